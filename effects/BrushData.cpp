#include "effects/BrushData.h"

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
#define TZ_ENCODE_Points(n) coder.encodePoints(n, #n);
#define TZ_ENCODE_PointXY(n)                     \
    coder.encodeFloat(float(n.x), #n "X");       \
    coder.encodeFloat(float(n.y), #n "Y");
#define TZ_ENCODE_F(n) coder.encodeFloat(n, #n);
#define TZ_ENCODE_I(n) coder.encodeInt32(n, #n);
#define TZ_ENCODE_B(n) coder.encodeBool(n, #n);
#define TZ_ENCODE(type, n, coder) TZ_ENCODE_##coder(n)
    TZ_BRUSH_DATA_FIELDS(TZ_ENCODE)
#undef TZ_ENCODE
}

std::shared_ptr<BrushData> BrushData::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto b = std::make_shared<BrushData>();
#define TZ_DECODE_Points(n) b->n = coder.decodePoints(#n).value_or(PointList{});
#define TZ_DECODE_PointXY(n) b->n = Point(coder.decodeFloat(#n "X"), coder.decodeFloat(#n "Y"));
#define TZ_DECODE_F(n) b->n = coder.decodeFloat(#n);
#define TZ_DECODE_I(n) b->n = coder.decodeInt32(#n);
#define TZ_DECODE_B(n) b->n = coder.decodeBool(#n);
#define TZ_DECODE(type, n, coder) TZ_DECODE_##coder(n)
    TZ_BRUSH_DATA_FIELDS(TZ_DECODE)
#undef TZ_DECODE
    return b;
}
