// The photographs and full-screen pictures the build writes into the bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/graphics/ImageCodec.h"

namespace {

// Pictures are decoded from the bundle directory and judged by their pixels, so a file that exists
// but was rendered wrongly still fails. The environment variable overrides the directory compiled
// in. The tests share load for decoding, lumaAt for brightness and the kPictures table for
// expected sizes.
std::string bundleDir() {
    const char* dir = std::getenv("ORVANTA_BUNDLE");
    return dir ? dir : ORVANTA_TEST_BUNDLE;
}

gfx::Image load(const std::string& name) {
    gfx::DecodeResult r = gfx::decodeImageFile(bundleDir() + "/" + name);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // an empty image returned; callers assert on that before touching pixels.
    EXPECT_TRUE(r) << name << ": " << r.error;
    return r ? *r.image : gfx::Image();
}

int lumaAt(const gfx::Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    // The weights add up to 256, so the shift brings white back to exactly 255. The result is
    // truncated: a blue of 13 alone gives 247 >> 8 = 0. Alpha is ignored.
    return (p[0] * 54 + p[1] * 183 + p[2] * 19) >> 8;
}

struct Picture {
    const char* name;
    int width, height;
    // Selects the picture for the tonal range test; overlays and gradients are not expected to
    // pass it.
    bool photograph;
};

const Picture kPictures[] = {
    {"startPhoto.jpg", 1536, 2048, true},
    {"futureCityDefault1.png", 1536, 2048, true},
    {"Default-568h@2x.png", 640, 1136, false},
    {"startupOverlay.png", 750, 1334, false},
    {"topGradient.png", 16, 512, false},
    {"demoPhoto1.jpg", 1536, 2048, true},      {"demoPhoto1_ipad.jpg", 2048, 1536, true},
    {"demoPhoto2.jpg", 1536, 2048, true},      {"demoPhoto2_ipad.jpg", 2048, 1536, true},
    {"demoPhoto3.jpg", 1536, 2048, true},      {"demoPhoto3_ipad.jpg", 2048, 1536, true},
    {"demoPhoto4.jpg", 1536, 2048, true},      {"demoPhoto4_ipad.jpg", 2048, 1536, true},
    {"demoPhoto5.jpg", 1536, 2048, true},      {"demoPhoto5_ipad.jpg", 2048, 1536, true},
};

TEST(BundlePictures, EachDecodesAtItsSize) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        gfx::Image img = load(p.name);
        ASSERT_FALSE(img.empty());
        EXPECT_EQ(img.width(), p.width);
        EXPECT_EQ(img.height(), p.height);
    }
}

TEST(BundlePictures, PhotographsHaveAFullTonalRange) {
    // A blank or washed-out render would pass the size check.
    for (const Picture& p : kPictures) {
        if (!p.photograph) continue;
        SCOPED_TRACE(p.name);
        gfx::Image img = load(p.name);
        ASSERT_FALSE(img.empty());
        int lo = 255, hi = 0;
        // Every seventh pixel each way is enough: 220 x 293 samples for a 1536 x 2048 photo.
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7) {
                int l = lumaAt(img, x, y);
                lo = std::min(lo, l);
                hi = std::max(hi, l);
            }
        EXPECT_LT(lo, 50);
        EXPECT_GT(hi, 200);
    }
}

TEST(BundlePictures, OverlayIsLightOnBlack) {
    // Drawn additively: the background must be black to leave the canvas alone.
    gfx::Image img = load("startupOverlay.png");
    ASSERT_FALSE(img.empty());
    // The four corners, and a point near the top in the middle.
    for (auto [x, y] : {std::pair{0, 0}, {img.width() - 1, 0}, {0, img.height() - 1},
                        {img.width() - 1, img.height() - 1}, {img.width() / 2, 20}})
        EXPECT_EQ(lumaAt(img, x, y), 0) << x << "," << y;
    int bright = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) bright += lumaAt(img, x, y) > 200;
    // About 0.2% of the 750 x 1334 pixels.
    EXPECT_GT(bright, 2000);   // words and arrows are there
}

TEST(BundlePictures, TopGradientFadesFromTopToClear) {
    gfx::Image img = load("topGradient.png");
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.pixel(0, 0)[3], 255);
    EXPECT_EQ(img.pixel(0, img.height() - 1)[3], 0);
    for (int y = 1; y < img.height(); ++y) {
        // Each row is compared with the one above, hence the start at 1. ASSERT stops at the first
        // row where alpha rises.
        ASSERT_LE(img.pixel(0, y)[3], img.pixel(0, y - 1)[3]) << "row " << y;
        EXPECT_EQ(img.pixel(img.width() - 1, y)[3], img.pixel(0, y)[3]);
        EXPECT_EQ(img.pixel(0, y)[0], 0);
    }
}

} // namespace
