#pragma once
// One recorded mask brush stroke: its dab positions and the brush settings it
// was painted with.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration (and archive) order: X(type, name, coder)
// coder: Points = a list of point values under the field's name; PointXY = two
//        floats under name+"X" and name+"Y"; F float; I integer; B bool.
#define TZ_BRUSH_DATA_FIELDS(X)     \
    X(PointList, points, Points)    \
    X(Point, startPosition, PointXY) \
    X(float, viewScale, F)          \
    X(int32_t, maskMode, I)         \
    X(bool, eraseMode, B)           \
    X(float, brushSize, F)          \
    X(float, brushOpacity, F)       \
    X(float, brushRotation, F)

class BrushData : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "BrushData";
    using PointList = std::vector<Point>;

#define TZ_BRUSH_DATA_DECLARE(type, name, coder) type name{};
    TZ_BRUSH_DATA_FIELDS(TZ_BRUSH_DATA_DECLARE)
#undef TZ_BRUSH_DATA_DECLARE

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
