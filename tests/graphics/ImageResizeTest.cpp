/*
 * Checks gfx::resizeImage and gfx::resizeImageToFit on painted bitmaps whose correct result can be
 * worked out by hand. Each test fills its input, resizes it and reads single output bytes, stored
 * as red, green, blue, alpha. Flat colour is compared exactly, while filtered detail gets a
 * tolerance. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/ImageResize.h"

using gfx::Image;
using gfx::Quality;

namespace {

Image filled(int w, int h, const uint8_t rgba[4]) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(img.pixel(x, y), rgba, 4);
    return img;
}

} // namespace

TEST(ImageResize, FlatColourStaysExactAtEveryQualityAndFactor) {
    const uint8_t colour[4] = {10, 200, 30, 255};
    const Image img = filled(800, 400, colour);
    struct Case { int w, h; };
    // Covers an uneven reduction, exact reductions by 40 and by 2, an enlargement by 1.25, and 801
    // x 399, which grows by one column while losing one row.
    const Case sizes[] = {{37, 23}, {20, 10}, {400, 200}, {1000, 500}, {801, 399}};
    for (Quality q : {Quality::None, Quality::Low, Quality::High})
        for (const Case& c : sizes) {
            Image out = gfx::resizeImage(img, c.w, c.h, q);
            // The size assertions stop the test before the loop could read pixels outside a
            // wrongly sized result.
            ASSERT_EQ(out.width(), c.w);
            ASSERT_EQ(out.height(), c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    ASSERT_EQ(std::memcmp(out.pixel(x, y), colour, 4), 0)
                        << c.w << "x" << c.h << " quality " << int(q) << " at " << x << "," << y;
        }
}

TEST(ImageResize, FitKeepsAspectAndAppliesOrientation) {
    // Stored 40 x 20: left half red, right half blue. Turned clockwise, the
    // left side is on top.
    Image img(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Sets a single colour byte and relies on a new Image being zero-filled for the
            // others.
            p[x < 20 ? 0 : 2] = 255;
            p[3] = 255;
        }
    img.setOrientation(gfx::OrientationRight);
    img.setScale(2);
    // Turned, the picture shows as 20 x 40, so the 10 x 10 box allows min(10/20, 10/40) = 0.25,
    // giving 5 x 10. The scale of 2 plays no part, as sizes here are pixels.
    EXPECT_EQ(gfx::aspectFitPixelSize(img, Size(10, 10)), Size(5, 10));
    EXPECT_EQ(gfx::aspectFitPixelSize(img, Size(4096, 4096)), Size(2048, 4096));

    Image out = gfx::resizeImageToFit(img, Size(10, 10));
    ASSERT_EQ(out.width(), 5);
    ASSERT_EQ(out.height(), 10);
    // The turn is now in the pixels themselves; a kept orientation would turn the picture a second
    // time when shown.
    EXPECT_EQ(out.orientation(), 0);
    EXPECT_EQ(out.scale(), 2.0f);
    // Rows 1 and 8 lie well away from the red-blue edge between rows 4 and 5, where filtering may
    // mix the colours.
    EXPECT_GT(out.pixel(2, 1)[0], 250);
    EXPECT_LT(out.pixel(2, 1)[2], 5);
    EXPECT_GT(out.pixel(2, 8)[2], 250);
    EXPECT_LT(out.pixel(2, 8)[0], 5);

    // The width limits here: min(100/20, 1000/40) = 5, so fitting also enlarges.
    Image up = gfx::resizeImageToFit(img, Size(100, 1000));
    EXPECT_EQ(up.width(), 100);
    EXPECT_EQ(up.height(), 200);
}

// A one-pixel checkerboard reduced by four: filtered, it is an even grey;
// nearest-pixel sampling keeps only one of the two colours.
TEST(ImageResize, ReductionFiltersFineDetail) {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Any 4 x 4 block holds eight pixels of 255 and eight of 0, a mean of 127.5, hence the
            // check for 128 within 3.
            p[0] = p[1] = p[2] = ((x + y) & 1) ? 255 : 0;
            p[3] = 255;
        }
    for (Quality q : {Quality::Low, Quality::High}) {
        Image out = gfx::resizeImage(img, 64, 64, q);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_NEAR(out.pixel(x, y)[0], 128, 3) << int(q) << " at " << x << "," << y;
    }
    Image nearest = gfx::resizeImage(img, 64, 64, Quality::None);
    EXPECT_TRUE(nearest.pixel(10, 10)[0] == 0 || nearest.pixel(10, 10)[0] == 255);
}

// Colour under transparent pixels must not bleed into visible ones; the
// result keeps the input's straight or premultiplied form.
TEST(ImageResize, ResamplesPremultipliedColour) {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = img.pixel(x, y);
            if (x < 32) { p[0] = 255; p[3] = 0; }        // invisible red
            else { p[2] = 255; p[3] = 255; }             // opaque blue
        }
    Image out = gfx::resizeImage(img, 16, 16, Quality::High);
    EXPECT_FALSE(out.premultiplied());
    for (int x = 0; x < 16; ++x) {
        const uint8_t* p = out.pixel(x, 8);
        // Where alpha is 0 the colour is invisible, so its bytes are not checked.
        if (p[3] > 0) {
            EXPECT_LE(p[0], 1) << x;
            EXPECT_GE(p[2], 250) << x;
        }
    }
    EXPECT_EQ(out.pixel(2, 8)[3], 0);
    EXPECT_EQ(out.pixel(13, 8)[3], 255);

    Image pre = img;
    pre.premultiply();
    Image outPre = gfx::resizeImage(pre, 16, 16, Quality::High);
    EXPECT_TRUE(outPre.premultiplied());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = outPre.pixel(x, y);
            // A filter with negative weights can overshoot at the edge and push a colour above its
            // alpha.
            ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]);   // valid premultiplied colour
        }
}

TEST(ImageResize, RefusesEmptyTargets) {
    const uint8_t c[4] = {1, 2, 3, 255};
    EXPECT_TRUE(gfx::resizeImage(filled(4, 4, c), 0, 5).empty());
    EXPECT_TRUE(gfx::resizeImage(Image(), 5, 5).empty());
    EXPECT_TRUE(gfx::resizeImageToFit(filled(4, 4, c), Size(0, 10)).empty());
}
