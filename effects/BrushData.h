#pragma once
// One recorded mask brush stroke: its dab positions and the brush settings it
// was painted with.
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/RecordFieldTable.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration order (columns as in RecordFieldTable.h):
//   X(type, name, coder, archive position)
#define TZ_BRUSH_DATA_FIELDS(X)         \
    X(PointList, points, Points, 1)     \
    X(Point, startPosition, XY, 2)      \
    X(float, viewScale, F, 3)           \
    X(int32_t, maskMode, I, 4)          \
    X(bool, eraseMode, B, 5)            \
    X(float, brushSize, F, 6)           \
    X(float, brushOpacity, F, 7)        \
    X(float, brushRotation, F, 8)

class BrushData : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "BrushData";
    using PointList = std::vector<Point>;

    TZ_BRUSH_DATA_FIELDS(RECORD_DECLARE_FIELD)

    // The effect's light position, scale and rotation the stroke was painted
    // under, archived under keys of their own; a stroke without them (from an
    // older archive) replays under the effect's placement of the moment.
    bool hasPlacement = false;
    Point placementLight;
    float placementScale = 1.0f;
    float placementRotation = 0.0f;

    // An empty stroke with every field zero (the plain base object).
    BrushData() = default;
    // A stroke about to begin at `point`: no points yet (the caller appends
    // the first), rotation 0.
    static std::shared_ptr<BrushData> initBrushProperties(Point point, float viewScale, int32_t maskMode,
                                                          bool eraseMode, float brushSize, float brushOpacity);

    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    static std::shared_ptr<BrushData> initWithCoder(foundation::KeyedUnarchiver& coder);
};
