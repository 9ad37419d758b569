#include "effects/TZElementProperties.h"

#include "effects/ArchiveOrder.h"

#include <array>
#include <charconv>
#include <cmath>

#include <pugixml.hpp>

#include "effects/XMLDictionary.h"
#include "platform/foundation/Log.h"

namespace {

using T = TZElementProperties;

// One archived key: its position, name, coder and field.
struct ArchivedField {
    int order;
    const char* key;
    char coder;
    float T::*f;
    int64_t T::*i;
    bool T::*b;
    std::optional<std::string> T::*o;
};

#define TZ_ARCHIVED_F(n, order) ArchivedField{order, #n, 'F', &T::n, nullptr, nullptr, nullptr},
#define TZ_ARCHIVED_I(n, order) ArchivedField{order, #n, 'I', nullptr, &T::n, nullptr, nullptr},
#define TZ_ARCHIVED_B(n, order) ArchivedField{order, #n, 'B', nullptr, nullptr, &T::n, nullptr},
#define TZ_ARCHIVED_O(n, order) ArchivedField{order, #n, 'O', nullptr, nullptr, nullptr, &T::n},
#define TZ_ARCHIVED_None(n, order)
#define TZ_ARCHIVED(type, n, def, init, reset, copy, coder, order, xml) TZ_ARCHIVED_##coder(n, order)

constexpr auto kArchived = sortedByArchiveOrder(
    std::array<ArchivedField, T::kArchivedKeyCount>{{TZ_ELEMENT_PROPERTIES_FIELDS(TZ_ARCHIVED)}});
static_assert(archivePositionsAreOneToCount(kArchived), "archive positions must be 1 to 65, each once");

#define TZ_COUNT(...) +1
static_assert(0 TZ_ELEMENT_PROPERTIES_FIELDS(TZ_COUNT) == 70, "the record has 70 fields");
#undef TZ_COUNT

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The leading decimal number of a text, 0 when there is none or it is not
// finite (so "12abc" is 12, "abc" and "1e999" are 0).
float leadingFloat(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) return 0;
    float v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) return 0;
    return negative ? -v : v;
}

// The leading whole number of a text, saturating, 0 when there is none.
int64_t leadingInteger(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        int digit = s[i] - '0';
        if (v > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

// The name of the document's root element ("" when there is none).
std::string rootElementName(const std::string& text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) return {};
    return document.document_element().name();
}

} // namespace

TZElementProperties::TZElementProperties() { initProperties(); }

std::shared_ptr<TZElementProperties> TZElementProperties::zeroed() {
    return std::shared_ptr<TZElementProperties>(new TZElementProperties(ZeroTag{}));
}

void TZElementProperties::initProperties() {
#define TZ_INIT_Init(n, def) n = def;
#define TZ_INIT_Keep(n, def)
#define TZ_INIT(type, n, def, init, ...) TZ_INIT_##init(n, def)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_INIT)
#undef TZ_INIT
#undef TZ_INIT_Keep
#undef TZ_INIT_Init
}

void TZElementProperties::resetProperties() {
#define TZ_RESET_Reset(n, def) n = def;
#define TZ_RESET_Keep(n, def)
#define TZ_RESET(type, n, def, init, reset, ...) TZ_RESET_##reset(n, def)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_RESET)
#undef TZ_RESET
#undef TZ_RESET_Keep
#undef TZ_RESET_Reset
    // A draggable or centred object goes back to the centre.
    if (dragSupport || centerObject) {
        lightPositionX = 0;
        lightPositionY = 0;
    }
}

std::shared_ptr<TZElementProperties> TZElementProperties::getCopy() const {
    auto copy = std::make_shared<TZElementProperties>();
#define TZ_COPY_Copy(n) copy->n = n;
#define TZ_COPY_Keep(n)
#define TZ_COPY(type, n, def, init, reset, copyRule, ...) TZ_COPY_##copyRule(n)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_COPY)
#undef TZ_COPY
#undef TZ_COPY_Keep
#undef TZ_COPY_Copy
    return copy;
}

void TZElementProperties::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    for (const ArchivedField& f : kArchived) {
        switch (f.coder) {
        case 'F': coder.encodeFloat(this->*f.f, f.key); break;
        case 'I': coder.encodeInt64(this->*f.i, f.key); break;
        case 'B': coder.encodeBool(this->*f.b, f.key); break;
        case 'O': coder.encodeString(this->*f.o, f.key); break;
        }
    }
}

std::shared_ptr<TZElementProperties> TZElementProperties::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto r = zeroed();
    for (const ArchivedField& f : kArchived) {
        switch (f.coder) {
        case 'F': r.get()->*f.f = coder.decodeFloat(f.key); break;
        case 'I': r.get()->*f.i = coder.decodeInt64(f.key); break;
        case 'B': r.get()->*f.b = coder.decodeBool(f.key); break;
        case 'O': r.get()->*f.o = coder.decodeString(f.key); break;
        }
    }
    return r;
}

bool TZElementProperties::parseXML(const std::string& text) {
    std::optional<XMLValue> doc = XMLDictionary::dictionaryForXMLString(text);
    if (!doc) {
        ORV_LOG("TZElementProperties parseXML: unreadable XML");
        return false;
    }
    const XMLValue* root = doc->find("TZElementProperties");
    // An empty root element is left out of the dictionary: every field is missing.
    static const XMLValue kEmptyRoot;
    if (!root && doc->entries().empty() && rootElementName(text) == "TZElementProperties") root = &kEmptyRoot;
    if (!root) {
        ORV_LOG("TZElementProperties parseXML: no TZElementProperties element");
        return false;
    }
    // A child that is missing, repeated or holds more than text reads as none.
#define TZ_XML_XmlFloat(n, def) n = leadingFloat(root->textFor(#n).value_or(""));
#define TZ_XML_XmlText(n, def) n = root->textFor(#n);
#define TZ_XML_XmlFlag(n, def) n = leadingInteger(root->textFor(#n).value_or("")) == 1;
#define TZ_XML_XmlDefault(n, def) n = def;
#define TZ_XML_XmlKeep(n, def)
#define TZ_XML(type, n, def, init, reset, copy, coder, order, xml) TZ_XML_##xml(n, def)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_XML)
#undef TZ_XML
    return true;
}
