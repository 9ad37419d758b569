/*
 * Expands the field list into the record's defaults, copying and archive handling. Writing and
 * reading share one table, so both sides agree on which keys exist and where each belongs.
 */
#include "effects/TZImageProperties.h"

namespace {

using Record = TZImageProperties;

constexpr auto kArchived = archiveTable<Record>({TZ_IMAGE_PROPERTIES_FIELDS(RECORD_ARCHIVED_FIELD)});
static_assert(kArchived.size() == Record::kArchivedKeyCount, "the record archives 24 keys");
static_assert(0 TZ_IMAGE_PROPERTIES_FIELDS(RECORD_COUNT_FIELD) == 29, "the record has 29 fields");

} // namespace

TZImageProperties::TZImageProperties() { initProperties(); }

std::shared_ptr<TZImageProperties> TZImageProperties::zeroed() {
    // make_shared could not reach the private tagged constructor, hence the plain new.
    return std::shared_ptr<TZImageProperties>(new TZImageProperties(ZeroTag{}));
}

void TZImageProperties::initProperties() { TZ_IMAGE_PROPERTIES_FIELDS(RECORD_INIT_FIELD) }

void TZImageProperties::resetProperties() { initProperties(); }

std::shared_ptr<TZImageProperties> TZImageProperties::getCopy() const {
    // The copy starts from the defaults; customHasAlpha is marked Keep, so the source's flag is
    // not carried over.
    auto copy = std::make_shared<TZImageProperties>();
    TZ_IMAGE_PROPERTIES_FIELDS(RECORD_COPY_FIELD)
    return copy;
}

void TZImageProperties::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    encodeArchivedFields(*this, kArchived, coder);
}

std::shared_ptr<TZImageProperties> TZImageProperties::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto r = zeroed();
    decodeArchivedFields(*r, kArchived, coder);
// Only Fixed rows assign here, which is why customGlowColor reads back as (0, 0.5, 0.8, 1), not
// its default.
#define TZ_DECODED_Fixed(n, v) r->n = v;
#define TZ_DECODED_Read(n, v)
#define TZ_DECODED_Zero(n, v)
#define TZ_DECODED(type, n, coder, position, def, init, copy, decode, decoded) TZ_DECODED_##decode(n, decoded)
    TZ_IMAGE_PROPERTIES_FIELDS(TZ_DECODED)
#undef TZ_DECODED
    return r;
}
