/*
 * Creates mask strokes and moves them to and from a keyed archive. The fields of the macro table
 * go through shared table functions both ways. The placement is optional and written by hand under
 * four keys, so that decoding can tell a stroke with a placement from one without.
 */
#include "effects/BrushData.h"

namespace {

using Record = BrushData;

// Encoding and decoding use this one table, so the two cannot disagree about the fields.
constexpr auto kArchived = archiveTable<Record>({TZ_BRUSH_DATA_FIELDS(RECORD_ARCHIVED_FIELD)});

// The order is fixed: both directions index this array as x, y, scale, rotation.
constexpr const char* kPlacementKeys[] = {"placementLightX", "placementLightY", "placementScale",
                                          "placementRotation"};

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

void BrushData::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    encodeArchivedFields(*this, kArchived, coder);
    if (!hasPlacement) return;
    coder.encodeFloat(float(placementLight.x), kPlacementKeys[0]);
    coder.encodeFloat(float(placementLight.y), kPlacementKeys[1]);
    coder.encodeFloat(placementScale, kPlacementKeys[2]);
    coder.encodeFloat(placementRotation, kPlacementKeys[3]);
}

std::shared_ptr<BrushData> BrushData::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto b = std::make_shared<BrushData>();
    decodeArchivedFields(*b, kArchived, coder);
    // One missing key is enough to return the stroke with its table fields read and hasPlacement
    // false.
    for (const char* key : kPlacementKeys)
        if (!coder.containsValueForKey(key)) return b;
    const float scale = coder.decodeFloat(kPlacementKeys[2]);
    // A zero, negative or NaN scale drops the whole placement. None of it has been stored by then,
    // so the defaults stand.
    if (!(scale > 0)) return b;
    b->hasPlacement = true;
    b->placementLight = Point(coder.decodeFloat(kPlacementKeys[0]), coder.decodeFloat(kPlacementKeys[1]));
    b->placementScale = scale;
    b->placementRotation = coder.decodeFloat(kPlacementKeys[3]);
    return b;
}
