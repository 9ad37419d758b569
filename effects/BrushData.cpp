#include "effects/BrushData.h"

namespace {

using Record = BrushData;

constexpr auto kArchived = archiveTable<Record>({TZ_BRUSH_DATA_FIELDS(RECORD_ARCHIVED_FIELD)});

} // namespace

std::shared_ptr<BrushData> BrushData::initBrushProperties(Point point, float viewScale, int32_t maskMode,
                                                          bool eraseMode, float brushSize, float brushOpacity) {
    auto b = std::make_shared<BrushData>();
    b->startPosition = point;
    b->viewScale = viewScale;
    b->maskMode = maskMode;
    b->eraseMode = eraseMode;
    b->brushSize = brushSize;
    b->brushOpacity = brushOpacity;
    b->brushRotation = 0;
    return b;
}

void BrushData::encodeWithCoder(foundation::KeyedArchiver& coder) const { encodeArchivedFields(*this, kArchived, coder); }

std::shared_ptr<BrushData> BrushData::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto b = std::make_shared<BrushData>();
    decodeArchivedFields(*b, kArchived, coder);
    return b;
}
