#include "effects/TZImageProperties.h"

#include "effects/ArchiveOrder.h"

#include "platform/foundation/PlistValue.h"

#include <array>

namespace {

using T = TZImageProperties;

struct ArchivedField {
    int order;
    const char* key;
    char coder;  // 'F' float, 'B' bool, 'N' integer stored as a float
    bool orOne;  // absent key reads as 1.0
    float T::*f;
    bool T::*b;
    int64_t T::*i;
};

#define TZ_ARCHIVED_F(n, order, rule) ArchivedField{order, #n, 'F', TZ_OR_ONE_##rule, &T::n, nullptr, nullptr},
#define TZ_ARCHIVED_B(n, order, rule) ArchivedField{order, #n, 'B', TZ_OR_ONE_##rule, nullptr, &T::n, nullptr},
#define TZ_ARCHIVED_FI(n, order, rule) ArchivedField{order, #n, 'N', TZ_OR_ONE_##rule, nullptr, nullptr, &T::n},
#define TZ_ARCHIVED_None(n, order, rule)
#define TZ_OR_ONE_Read false
#define TZ_OR_ONE_ReadOrOne true
#define TZ_ARCHIVED(type, n, def, init, copy, coder, order, rule, decoded) TZ_ARCHIVED_##coder(n, order, rule)

constexpr auto kArchived = sortedByArchiveOrder(
    std::array<ArchivedField, T::kArchivedKeyCount>{{TZ_IMAGE_PROPERTIES_FIELDS(TZ_ARCHIVED)}});
static_assert(archivePositionsAreOneToCount(kArchived), "archive positions must be 1 to 24, each once");

#define TZ_COUNT(...) +1
static_assert(0 TZ_IMAGE_PROPERTIES_FIELDS(TZ_COUNT) == 29, "the record has 29 fields");
#undef TZ_COUNT

} // namespace

TZImageProperties::TZImageProperties() { initProperties(); }

std::shared_ptr<TZImageProperties> TZImageProperties::zeroed() {
    return std::shared_ptr<TZImageProperties>(new TZImageProperties(ZeroTag{}));
}

void TZImageProperties::initProperties() {
#define TZ_INIT_Init(n, def) n = def;
#define TZ_INIT_Keep(n, def)
#define TZ_INIT(type, n, def, init, ...) TZ_INIT_##init(n, def)
    TZ_IMAGE_PROPERTIES_FIELDS(TZ_INIT)
#undef TZ_INIT
#undef TZ_INIT_Keep
#undef TZ_INIT_Init
}

void TZImageProperties::resetProperties() { initProperties(); }

std::shared_ptr<TZImageProperties> TZImageProperties::getCopy() const {
    auto copy = std::make_shared<TZImageProperties>();
#define TZ_COPY_Copy(n) copy->n = n;
#define TZ_COPY_Keep(n)
#define TZ_COPY(type, n, def, init, copyRule, ...) TZ_COPY_##copyRule(n)
    TZ_IMAGE_PROPERTIES_FIELDS(TZ_COPY)
#undef TZ_COPY
#undef TZ_COPY_Keep
#undef TZ_COPY_Copy
    return copy;
}

void TZImageProperties::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    for (const ArchivedField& f : kArchived) {
        switch (f.coder) {
        case 'F': coder.encodeFloat(this->*f.f, f.key); break;
        case 'B': coder.encodeBool(this->*f.b, f.key); break;
        // The preset id is stored as a float.
        case 'N': coder.encodeFloat(float(this->*f.i), f.key); break;
        }
    }
}

std::shared_ptr<TZImageProperties> TZImageProperties::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto r = zeroed();
    for (const ArchivedField& f : kArchived) {
        switch (f.coder) {
        case 'F':
            r.get()->*f.f = f.orOne && !coder.containsValueForKey(f.key) ? 1.0f : coder.decodeFloat(f.key);
            break;
        case 'B': r.get()->*f.b = coder.decodeBool(f.key); break;
        // Truncated toward zero; decodeFloat gives finite values only.
        case 'N': r.get()->*f.i = foundation::clampToInt64(coder.decodeFloat(f.key)); break;
        }
    }
#define TZ_DECODED_Fixed(n, v) r->n = v;
#define TZ_DECODED_Read(n, v)
#define TZ_DECODED_ReadOrOne(n, v)
#define TZ_DECODED_Zero(n, v)
#define TZ_DECODED(type, n, def, init, copy, coder, order, rule, decoded) TZ_DECODED_##rule(n, decoded)
    TZ_IMAGE_PROPERTIES_FIELDS(TZ_DECODED)
#undef TZ_DECODED
    return r;
}
