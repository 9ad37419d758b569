/*
 * Draws small scenes into bitmap contexts and checks single pixels of the result. A test sets
 * colours, transforms, clips or shadows on a DrawingContext, draws, takes a picture with
 * makeImage() and compares pixels, often one just inside an edge and one just outside. The
 * constructor takes pixels while the drawing calls take points, so at scale 2 a 20 x 20 context
 * measures 10 x 10 points. Between scenes clear() empties the pixels but keeps the fill colour, so
 * later fills may rely on a colour set earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/graphics/DrawingContext.h"

using gfx::Color;
using gfx::DrawingContext;
using gfx::Image;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

struct Px { int r, g, b, a; };
Px at(const Image& img, int x, int y) {
    // The bytes are taken as stored, so pictures from makeImage() give premultiplied values.
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}
// The default tolerance of 1 absorbs rounding: 0.5 * 255 is 127.5 and may come out as 127 or 128.
bool is(const Image& img, int x, int y, Px want, int tolerance = 1) {
    Px p = at(img, x, y);
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance && std::abs(p.a - want.a) <= tolerance;
}
const Px kRedPx{255, 0, 0, 255}, kClearPx{0, 0, 0, 0};

} // namespace

TEST(DrawingContext, FillsInPointsFromTheTopLeftAndKeepsColourBytes) {
    DrawingContext ctx(20, 20, 2.0);
    ASSERT_TRUE(ctx.valid());
    EXPECT_EQ(ctx.size(), Size(10, 10));
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 5, 2));   // top left 10 x 4 pixels
    ctx.setFillColor(Color(1, 0.5, 0.25, 1));
    // Points 8 to 10 are pixels 16 to 19, so (19, 19) is the last corner. The green of 0.5 and the
    // blue of 0.25 give 127.5 and 63.75, close to 128 and 64.
    ctx.fillRect(Rect(8, 8, 2, 2));
    Image img = ctx.makeImage();
    EXPECT_TRUE(img.premultiplied());
    EXPECT_EQ(img.scale(), 2.0f);
    EXPECT_TRUE(is(img, 0, 0, kRedPx));
    EXPECT_TRUE(is(img, 9, 3, kRedPx));
    EXPECT_TRUE(is(img, 10, 3, kClearPx));
    EXPECT_TRUE(is(img, 9, 4, kClearPx));
    EXPECT_TRUE(is(img, 19, 19, {255, 128, 64, 255}));

    // Half alpha comes out premultiplied.
    ctx.clear();
    ctx.setAlpha(0.5);
    ctx.setFillColor(Color(1, 0.4, 0, 1));
    ctx.fillRect(Rect(0, 0, 10, 10));
    // Alpha 0.5 scales the colour as well: green is 0.4 * 255 = 102, halved to 51.
    EXPECT_TRUE(is(ctx.makeImage(), 5, 5, {128, 51, 0, 128}));
}

TEST(DrawingContext, PathsFillByRuleAndStroke) {
    DrawingContext ctx(30, 10);
    ctx.setFillColor(kRed);
    for (int i = 0; i < 2; ++i) {   // a square inside a square, same direction
        const double x = i * 10;
        ctx.moveTo(x, 0); ctx.lineTo(x + 10, 0); ctx.lineTo(x + 10, 10); ctx.lineTo(x, 10); ctx.closePath();
        // Points of the inner square lie inside two outlines running the same way, so their
        // winding number is 2: not zero, which fills them, but even, which leaves a hole.
        ctx.addRect(Rect(x + 3, 3, 4, 4));
        ctx.fillPath(i == 0 ? gfx::FillRule::NonZero : gfx::FillRule::EvenOdd);
    }
    ctx.setStrokeColor(kBlue);
    // A width of 2 around y = 5 covers pixel rows 4 and 5 exactly. The line starts at x = 21, so
    // column 20 stays clear unless a cap sticks out.
    ctx.setLineWidth(2);
    ctx.setLineCap(gfx::LineCap::Butt);
    ctx.moveTo(21, 5);
    ctx.lineTo(29, 5);
    ctx.strokePath();
    Image img = ctx.makeImage();
    EXPECT_TRUE(is(img, 5, 5, kRedPx));        // non-zero: inner square filled
    EXPECT_TRUE(is(img, 15, 5, kClearPx));     // even-odd: a hole
    EXPECT_TRUE(is(img, 11, 1, kRedPx));
    EXPECT_TRUE(is(img, 25, 4, {0, 0, 255, 255}));
    EXPECT_TRUE(is(img, 25, 5, {0, 0, 255, 255}));
    EXPECT_TRUE(is(img, 25, 7, kClearPx));
    EXPECT_TRUE(is(img, 20, 5, kClearPx));     // butt cap ends at the point

    // An ellipse is filled inside its rectangle only; the path was consumed.
    ctx.clear();
    ctx.addEllipseInRect(Rect(0, 0, 30, 10));
    ctx.fillPath();
    ctx.fillPath();   // empty path: nothing more
    img = ctx.makeImage();
    // The middle is inside the ellipse; the two corners checked next belong to its rectangle only.
    EXPECT_TRUE(is(img, 15, 5, kRedPx));
    EXPECT_TRUE(is(img, 0, 0, kClearPx));
    EXPECT_TRUE(is(img, 29, 9, kClearPx));
}

TEST(DrawingContext, TransformsAndClipsWithSaveRestore) {
    DrawingContext ctx(10, 10);
    ctx.setFillColor(kRed);
    ctx.save();
    ctx.translate(5, 5);
    ctx.rotate(M_PI / 2);   // +x turns to +y
    // The rotation acts on a point first and the translation second, so (x, y) lands on (5 - y, 5
    // + x). That takes (1, 0) to (5, 6) and turns the 3 x 1 rectangle below into a column 1 wide
    // and 3 high.
    Point p = ctx.transform().apply({1, 0});
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 6, 1e-9);
    ctx.fillRect(Rect(0, 0, 3, 1));   // covers x 4..5, y 5..8
    ctx.restore();
    EXPECT_EQ(ctx.transform(), AffineTransform());
    Image img = ctx.makeImage();
    EXPECT_TRUE(is(img, 4, 6, kRedPx));
    EXPECT_TRUE(is(img, 6, 5, kClearPx));
    EXPECT_TRUE(is(img, 4, 3, kClearPx));

    ctx.clear();
    ctx.save();
    ctx.clipToRect(Rect(0, 0, 5, 10));
    ctx.addEllipseInRect(Rect(6, 0, 4, 4));   // the current path survives clipToRect
    // A new clip is intersected with the one in force. The rectangle ends at x = 5 and the circle
    // starts at x = 6, so the fill below has nowhere to land.
    ctx.clip();                               // left half and that circle: nothing
    ctx.fillRect(Rect(0, 0, 10, 10));
    ctx.restore();
    ctx.save();
    ctx.clipToRect(Rect(0, 0, 5, 10));
    ctx.setFillColor(kGreen);
    ctx.fillRect(Rect(0, 0, 10, 10));
    ctx.restore();
    ctx.setFillColor(kBlue);   // clip gone after restore
    ctx.fillRect(Rect(8, 8, 2, 2));
    img = ctx.makeImage();
    EXPECT_TRUE(is(img, 2, 5, {0, 255, 0, 255}));
    EXPECT_TRUE(is(img, 7, 5, kClearPx));
    EXPECT_TRUE(is(img, 9, 9, {0, 0, 255, 255}));

    // A singular transform draws nothing and does not break the context.
    ctx.clear();
    ctx.save();
    // A factor of 0 flattens everything to a line and cannot be inverted. After restore() the same
    // fill must work again, still in the blue chosen earlier.
    ctx.scaleBy(0, 1);
    ctx.fillRect(Rect(0, 0, 10, 10));
    ctx.restore();
    EXPECT_TRUE(is(ctx.makeImage(), 5, 5, kClearPx));
    ctx.fillRect(Rect(0, 0, 10, 10));
    EXPECT_TRUE(is(ctx.makeImage(), 5, 5, {0, 0, 255, 255}));
}

TEST(DrawingContext, DrawsImagesUprightWithTransformAndQuality) {
    // Stored 2 x 1: red, blue. Turned clockwise it shows red above blue.
    Image img(2, 1);
    std::memcpy(img.pixel(0, 0), "\xff\x00\x00\xff", 4);
    std::memcpy(img.pixel(1, 0), "\x00\x00\xff\x80", 4);   // straight half-transparent blue
    img.setOrientation(gfx::OrientationRight);

    DrawingContext ctx(8, 8);
    ctx.setInterpolationQuality(gfx::Quality::None);
    // Turned, the picture is 1 x 2, so each stored pixel fills a 4 x 4 block: red in rows 0 to 3,
    // blue in rows 4 to 7.
    ctx.drawImage(img, Rect(0, 0, 4, 8));
    ctx.save();
    // Together with the scale below, x goes to 8 - x. The picture's left pixel, red, therefore
    // ends at columns 6 and 7, and blue at 4 and 5.
    ctx.translate(8, 0);
    ctx.scaleBy(-1, 1);   // mirrored into the right half
    img.setOrientation(gfx::OrientationUp);
    ctx.drawImage(img, Rect(0, 0, 4, 2));
    ctx.restore();
    Image out = ctx.makeImage();
    EXPECT_TRUE(is(out, 1, 1, kRedPx));
    EXPECT_TRUE(is(out, 1, 6, {0, 0, 128, 128}));   // premultiplied
    EXPECT_TRUE(is(out, 7, 0, kRedPx));
    EXPECT_TRUE(is(out, 4, 1, {0, 0, 128, 128}));
    EXPECT_TRUE(is(out, 5, 5, kClearPx));

    // Linear interpolation blends neighbours; none keeps them apart.
    Image wide(2, 1);
    std::memcpy(wide.pixel(0, 0), "\x00\x00\x00\xff", 4);
    std::memcpy(wide.pixel(1, 0), "\xff\xff\xff\xff", 4);
    // Spread over 16 pixels, the two source pixels have their centres at x = 4 and x = 12. Pixel 7
    // has its centre at 7.5, nearer to black, so without interpolation it is 0. Linear blending
    // gives (7.5 - 4) / 8 * 255, about 112, and the wide range leaves room for other filters.
    for (gfx::Quality q : {gfx::Quality::None, gfx::Quality::Low, gfx::Quality::High}) {
        DrawingContext c(16, 1);
        c.setInterpolationQuality(q);
        c.drawImage(wide, Rect(0, 0, 16, 1));
        Image o = c.makeImage();
        EXPECT_EQ(at(o, 0, 0).r, 0);
        EXPECT_EQ(at(o, 15, 0).r, 255);
        const int mid = at(o, 7, 0).r;
        if (q == gfx::Quality::None) EXPECT_EQ(mid, 0);
        else EXPECT_TRUE(mid > 60 && mid < 200) << int(q) << " " << mid;
    }
}

TEST(DrawingContext, GradientsGlowsAndRings) {
    DrawingContext ctx(40, 40);
    // A soft glow: white at the centre fading out by radius 20.
    ctx.drawRadialGradient({{0, kWhite}, {1, Color(1, 1, 1, 0)}}, {20, 20}, 0, {20, 20}, 20);
    Image glow = ctx.makeImage();
    EXPECT_GT(at(glow, 20, 20).a, 245);
    // The pixel's centre is about 10.5 from the middle, 0.53 of the radius, which leaves an alpha
    // near 121. The tolerance of 8 covers that.
    EXPECT_NEAR(at(glow, 30, 20).a, 128, 8);
    EXPECT_EQ(at(glow, 0, 0).a, 0);   // beyond the last circle, not extended

    ctx.clear();
    // A ring: opaque only around radius 10.
    ctx.drawRadialGradient({{0.4, Color(1, 0, 0, 0)}, {0.5, kRed}, {0.6, Color(1, 0, 0, 0)}}, {20, 20}, 0, {20, 20}, 20);
    Image ring = ctx.makeImage();
    // Distance 10.5 is location 0.525, a quarter of the way from the red stop at 0.5 to the clear
    // one at 0.6, so alpha is about 191.
    EXPECT_GT(at(ring, 30, 20).a, 180);   // 10.5 from the centre: 0.75
    EXPECT_LT(at(ring, 20, 20).a, 5);
    EXPECT_LT(at(ring, 36, 20).a, 5);

    DrawingContext line(10, 1);
    line.drawLinearGradient({{0, Color(0, 0, 0, 1)}, {1, kWhite}}, {2, 0}, {8, 0});
    Image l = line.makeImage();
    EXPECT_EQ(at(l, 0, 0).a, 0);   // before the start: nothing
    EXPECT_EQ(at(l, 9, 0).a, 0);
    EXPECT_LT(at(l, 3, 0).r, at(l, 6, 0).r);
    line.clear();
    // The last argument extends the end colours past the start and end points, so pixels 0 and 9,
    // empty before, turn black and white.
    line.drawLinearGradient({{0, Color(0, 0, 0, 1)}, {1, kWhite}}, {2, 0}, {8, 0}, true);
    l = line.makeImage();
    EXPECT_TRUE(is(l, 0, 0, {0, 0, 0, 255}));
    EXPECT_TRUE(is(l, 9, 0, {255, 255, 255, 255}));
}

TEST(DrawingContext, ShadowsFollowTheShapeOffsetAndBlurred) {
    DrawingContext ctx(40, 40, 2.0);
    // The offset is in points like the shape, so 3 becomes 6 pixels at scale 2.
    ctx.setShadow(Size(3, 3), 0, Color(0, 0, 0, 1));
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(2, 2, 10, 10));   // pixels 4..23, shadow 10..29
    Image sharp = ctx.makeImage();
    EXPECT_TRUE(is(sharp, 8, 8, kRedPx));
    EXPECT_TRUE(is(sharp, 27, 27, {0, 0, 0, 255}));
    // Column 27 is within the shadow's columns, but row 8 is above its first row, 10.
    EXPECT_TRUE(is(sharp, 27, 8, kClearPx));
    EXPECT_TRUE(is(sharp, 31, 20, kClearPx));

    ctx.clear();
    ctx.setShadow(Size(3, 3), 4, Color(0, 0, 0, 1));
    ctx.fillRect(Rect(2, 2, 10, 10));
    Image soft = ctx.makeImage();
    EXPECT_TRUE(is(soft, 8, 8, kRedPx));
    EXPECT_GT(at(soft, 20, 29).a, 40);   // the edge is soft
    EXPECT_LT(at(soft, 20, 29).a, 215);
    EXPECT_GT(at(soft, 20, 32).a, 0);    // and spreads past it
    ctx.clearShadow();
    ctx.clear();
    ctx.fillRect(Rect(2, 2, 10, 10));
    EXPECT_TRUE(is(ctx.makeImage(), 27, 27, kClearPx));
}

TEST(DrawingContext, OpaqueBlendModesAndInvalidContexts) {
    // The last argument makes the context opaque: it starts as solid black, and clearRect() brings
    // back black instead of transparency.
    DrawingContext opaque(4, 4, 1.0, true);
    opaque.setFillColor(Color(1, 1, 1, 0.5));
    opaque.fillRect(Rect(0, 0, 2, 4));
    opaque.clearRect(Rect(0, 0, 1, 1));
    Image o = opaque.makeImage();
    EXPECT_TRUE(is(o, 1, 1, {128, 128, 128, 255}));   // over black
    EXPECT_TRUE(is(o, 3, 3, {0, 0, 0, 255}));
    EXPECT_TRUE(is(o, 0, 0, {0, 0, 0, 255}));

    DrawingContext ctx(2, 1);
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 2, 1));
    // Plus adds the channels, so green over red gives yellow, with alpha held at 255. Copy
    // replaces the pixel together with its alpha, so no red is left under the half-transparent
    // blue.
    ctx.setBlendMode(gfx::BlendMode::Plus);
    ctx.setFillColor(kGreen);
    ctx.fillRect(Rect(0, 0, 1, 1));
    ctx.setBlendMode(gfx::BlendMode::Copy);
    ctx.setFillColor(Color(0, 0, 1, 0.5));
    ctx.fillRect(Rect(1, 0, 1, 1));
    Image img = ctx.makeImage();
    EXPECT_TRUE(is(img, 0, 0, {255, 255, 0, 255}));
    EXPECT_TRUE(is(img, 1, 0, {0, 0, 128, 128}));

    // A zero side, a negative one and one of 40000 are refused. The object exists all the same and
    // must take further calls: drawing and an unmatched restore() do nothing, and the picture is
    // empty.
    for (auto sides : {std::pair{0, 5}, std::pair{5, -1}, std::pair{40000, 2}}) {
        // Stands before the context because the constructor writes the message.
        foundation::Log::Capture log;
        DrawingContext bad(sides.first, sides.second);
        EXPECT_TRUE(log.contains("cannot make a"));
        EXPECT_FALSE(bad.valid());
        bad.fillRect(Rect(0, 0, 1, 1));
        bad.drawImage(img, Rect(0, 0, 1, 1));
        bad.restore();
        EXPECT_TRUE(bad.makeImage().empty());
    }
}
