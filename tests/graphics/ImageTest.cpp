#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/graphics/Image.h"

using gfx::Image;

namespace {

// A 3 x 2 picture whose pixels are the letters
//   A B C
//   D E F
// in the red byte, so each orientation shows as a small grid of letters.
Image letters() {
    Image img(3, 2);
    const char* s = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        uint8_t* p = img.pixel(i % 3, i / 3);
        p[0] = uint8_t(s[i]);
        p[3] = 255;
    }
    return img;
}

std::string grid(const Image& img) {
    std::string out;
    for (int y = 0; y < img.height(); ++y) {
        if (y) out += '/';
        for (int x = 0; x < img.width(); ++x) out += char(img.pixel(x, y)[0]);
    }
    return out;
}

} // namespace

TEST(Image, ConstructionZeroFillsAndRefusesNonPositiveSides) {
    Image img(5, 3);
    ASSERT_EQ(img.byteCount(), 5u * 3 * 4);
    for (size_t i = 0; i < img.byteCount(); ++i) ASSERT_EQ(img.data()[i], 0);
    EXPECT_TRUE(Image(0, 4).empty());
    EXPECT_TRUE(Image(4, -1).empty());
    EXPECT_EQ(Image(0, 4).byteCount(), 0u);
}

// Each code turns the stored pixels the way photos carry it: EXIF 1, 3, 8, 6,
// 2, 4, 5, 7 in that order.
TEST(Image, OrientedAppliesEveryCode) {
    struct Case { int code; const char* shown; };
    const Case cases[] = {
        {gfx::OrientationUp, "ABC/DEF"},
        {gfx::OrientationDown, "FED/CBA"},
        {gfx::OrientationLeft, "CF/BE/AD"},           // turned 90 degrees counter-clockwise
        {gfx::OrientationRight, "DA/EB/FC"},          // turned 90 degrees clockwise
        {gfx::OrientationUpMirrored, "CBA/FED"},
        {gfx::OrientationDownMirrored, "DEF/ABC"},
        {gfx::OrientationLeftMirrored, "AD/BE/CF"},   // transposed
        {gfx::OrientationRightMirrored, "FC/EB/DA"},
    };
    for (const Case& c : cases) {
        Image img = letters();
        img.setOrientation(c.code);
        img.setScale(2);
        Image shown = img.oriented();
        EXPECT_EQ(grid(shown), c.shown) << "code " << c.code;
        EXPECT_EQ(shown.orientation(), 0);
        EXPECT_EQ(shown.scale(), 2.0f);
        EXPECT_EQ(img.orientedPixelSize(), Size(shown.width(), shown.height())) << "code " << c.code;
        EXPECT_EQ(img.pointSize(), Size(shown.width() / 2.0, shown.height() / 2.0)) << "code " << c.code;
    }
}

TEST(Image, OrientationOutOfRangeIsUp) {
    Image img = letters();
    img.setOrientation(9);
    EXPECT_EQ(img.orientation(), 0);
    img.setOrientation(-1);
    EXPECT_EQ(img.orientation(), 0);
}

// Rounded conversion; un-premultiplying then premultiplying gives back every
// valid premultiplied pixel.
TEST(Image, PremultiplyRoundsAndInvertsExactly) {
    Image img(256, 256);   // x = colour, y = alpha
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint8_t* p = img.pixel(c, a);
            p[0] = p[1] = p[2] = uint8_t(c);
            p[3] = uint8_t(a);
        }
    Image pre = img;
    pre.premultiply();
    EXPECT_TRUE(pre.premultiplied());
    EXPECT_EQ(pre.pixel(255, 128)[0], 128);
    EXPECT_EQ(pre.pixel(200, 0)[0], 0);
    EXPECT_EQ(pre.pixel(77, 255)[0], 77);
    EXPECT_EQ(pre.pixel(1, 128)[0], 1);   // 0.502 rounds up
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(pre.pixel(c, a)[0], (c * a + 127) / 255) << c << " " << a;

    pre.premultiply();   // already premultiplied: no change
    EXPECT_EQ(pre.pixel(255, 128)[0], 128);

    // Every valid premultiplied value (colour <= alpha) survives the round trip.
    Image valid(256, 256);
    valid.setPremultiplied(true);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c) {
            uint8_t* p = valid.pixel(c, a);
            p[0] = p[1] = p[2] = uint8_t(c);
            p[3] = uint8_t(a);
        }
    Image back = valid;
    back.unpremultiply();
    EXPECT_FALSE(back.premultiplied());
    EXPECT_EQ(back.pixel(64, 128)[0], 128);
    back.premultiply();
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c) ASSERT_EQ(back.pixel(c, a)[0], c) << c << " " << a;
    // Opaque pixels are untouched both ways.
    for (int c = 0; c < 256; ++c) ASSERT_EQ(back.pixel(c, 255)[0], c);
}

TEST(Image, CroppedClipsToTheBitmap) {
    Image img = letters();
    img.setOrientation(gfx::OrientationDown);
    img.setScale(3);
    Image c = img.cropped(1, 0, 5, 1);   // runs past the right edge
    EXPECT_EQ(c.width(), 2);
    EXPECT_EQ(c.height(), 1);
    EXPECT_EQ(c.pixel(0, 0)[0], 'B');
    EXPECT_EQ(c.pixel(1, 0)[0], 'C');
    EXPECT_EQ(c.orientation(), gfx::OrientationDown);
    EXPECT_EQ(c.scale(), 3.0f);
    EXPECT_EQ(img.cropped(-1, -1, 2, 2).pixel(0, 0)[0], 'A');
    EXPECT_TRUE(img.cropped(3, 0, 1, 1).empty());
    EXPECT_TRUE(img.cropped(0, 0, 0, 2).empty());
    EXPECT_TRUE(img.cropped(-2147483647, 0, 2147483647, 2).empty());
}

// Large images hand their memory on: the next image of about that size starts
// zeroed in it, two buffers at most are kept, small images keep nothing.
TEST(Image, LargePixelMemoryIsReusedZeroed) {
    gfx::Image::releaseRecycledPixels();
    const uint8_t* first = nullptr;
    {
        gfx::Image big(2100, 2048);  // 17 MB
        std::memset(big.data(), 0xAB, big.byteCount());
        first = big.data();
        gfx::Image small(64, 64);
    }
    EXPECT_EQ(gfx::Image::recycledPixelBuffers(), 1u);
    {
        gfx::Image again(2048, 2048);
        EXPECT_EQ(again.data(), first);
        EXPECT_EQ(gfx::Image::recycledPixelBuffers(), 0u);
        EXPECT_TRUE(std::all_of(again.data(), again.data() + again.byteCount(), [](uint8_t b) { return b == 0; }));
        gfx::Image other(4096, 2048);  // twice the size: fresh memory
        EXPECT_NE(other.data(), first);
        gfx::Image copy = again;  // copies and moves keep working
        gfx::Image moved = std::move(copy);
        EXPECT_EQ(moved.byteCount(), again.byteCount());
    }
    EXPECT_EQ(gfx::Image::recycledPixelBuffers(), 2u);
    gfx::Image::releaseRecycledPixels();
    EXPECT_EQ(gfx::Image::recycledPixelBuffers(), 0u);
}

// An image marked opaque answers so until something may write its pixels;
// crops and turns of it keep the mark, and an uninitialized image of a
// recycled size takes the kept memory.
TEST(Image, OpaqueMarkHoldsUntilAWritingAccess) {
    Image img = letters();
    img.pixel(1, 1)[3] = 0;
    const Image& view = img;
    EXPECT_FALSE(view.isOpaque());
    img.markOpaque();  // wrongly, on purpose: the mark is taken as said
    EXPECT_TRUE(view.isOpaque());
    EXPECT_EQ(view.firstTranslucentOffset(), view.byteCount());
    EXPECT_TRUE(view.cropped(0, 0, 2, 2).isOpaque());
    img.setOrientation(gfx::OrientationRight);
    EXPECT_TRUE(view.oriented().isOpaque());
    EXPECT_EQ(view.pixel(1, 1)[3], 0);  // reading keeps it
    EXPECT_TRUE(view.isOpaque());
    img.data();  // a writing access forgets it
    EXPECT_FALSE(view.isOpaque());
    EXPECT_EQ(view.firstTranslucentOffset(), size_t(4 * 4));
    img.markOpaque();
    img.pixel(0, 0);
    EXPECT_FALSE(view.isOpaque());

    gfx::Image::releaseRecycledPixels();
    const uint8_t* kept = nullptr;
    {
        gfx::Image big(2100, 2048);
        kept = big.data();
    }
    gfx::Image reused = gfx::Image::uninitialized(2048, 2048);
    EXPECT_EQ(reused.data(), kept);
    EXPECT_EQ(reused.byteCount(), 2048u * 2048 * 4);
    EXPECT_FALSE(reused.isOpaque());
    EXPECT_TRUE(gfx::Image::uninitialized(0, 3).empty());
    gfx::Image::releaseRecycledPixels();
}
