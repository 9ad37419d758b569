#include "effects/TZElementProperties.h"

#include <array>
#include <charconv>
#include <cmath>

#include <pugixml.hpp>

#include "effects/XMLDictionary.h"
#include "platform/foundation/Log.h"

namespace {

using Record = TZElementProperties;

constexpr auto kArchived = archiveTable<Record>({TZ_ELEMENT_PROPERTIES_FIELDS(RECORD_ARCHIVED_FIELD)});
static_assert(kArchived.size() == Record::kArchivedKeyCount, "the record archives 65 keys");
static_assert(0 TZ_ELEMENT_PROPERTIES_FIELDS(RECORD_COUNT_FIELD) == 70, "the record has 70 fields");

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

void TZElementProperties::initProperties() { TZ_ELEMENT_PROPERTIES_FIELDS(RECORD_INIT_FIELD) }

void TZElementProperties::resetProperties() {
#define TZ_RESET_FIELD(type, n, coder, position, def, init, copy, reset, ...) RECORD_RULE_##reset(n, def)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_RESET_FIELD)
#undef TZ_RESET_FIELD
    // A draggable or centred object goes back to the centre.
    if (dragSupport || centerObject) {
        lightPositionX = 0;
        lightPositionY = 0;
    }
}

std::shared_ptr<TZElementProperties> TZElementProperties::getCopy() const {
    auto copy = std::make_shared<TZElementProperties>();
    TZ_ELEMENT_PROPERTIES_FIELDS(RECORD_COPY_FIELD)
    return copy;
}

void TZElementProperties::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    encodeArchivedFields(*this, kArchived, coder);
}

std::shared_ptr<TZElementProperties> TZElementProperties::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto r = zeroed();
    decodeArchivedFields(*r, kArchived, coder);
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
#define TZ_XML(type, n, coder, position, def, init, copy, reset, xml) TZ_XML_##xml(n, def)
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_XML)
#undef TZ_XML
    return true;
}
