// The editor's control pictures in the built bundle: both variants of each,
// the "-hd" one twice the plain one; the wheel's hues at the angles the
// editor reads (counter-clockwise from +x, white at the centre, saturated at
// the rim); the pictures drawn additively black where they show nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/graphics/ImageCodec.h"

namespace {

// Reads a picture from the bundle named by the environment, or from the one set at build time. A
// file that cannot be opened yields no bytes, so it shows up as a failed decode and not as an
// error of its own.
std::optional<gfx::Image> bundlePicture(const std::string& name) {
    const char* b = std::getenv("ORVANTA_BUNDLE");
    std::ifstream in(std::string(b ? b : ORVANTA_TEST_BUNDLE) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    gfx::DecodeResult decoded = gfx::decodePNG(bytes);
    if (!decoded) return std::nullopt;
    return std::move(decoded.image);
}

TEST(ControlPictures, EveryPictureHasBothVariants) {
    const char* names[] = {"sliderTrack", "sliderTrackTicks", "sliderProgress", "sliderHandle", "thumbGlow",
                           "colorWheel", "colorThumb", "lensIconBorder", "iconBorder", "iconLayerDisabled"};
    // Taken as std::string so that the suffixes can be appended with +.
    for (const std::string name : names) {
        auto plain = bundlePicture(name + ".png"), hd = bundlePicture(name + "-hd.png");
        ASSERT_TRUE(plain && hd) << name;
        EXPECT_EQ(hd->width(), 2 * plain->width()) << name;
        EXPECT_EQ(hd->height(), 2 * plain->height()) << name;
    }
    // The progress image covers the track exactly.
    auto track = bundlePicture("sliderTrack-hd.png"), progress = bundlePicture("sliderProgress-hd.png");
    ASSERT_TRUE(track && progress);
    EXPECT_EQ(track->width(), progress->width());
    EXPECT_EQ(track->height(), progress->height());
}

TEST(ControlPictures, TheWheelShowsTheHueOfItsAngleAndTheSaturationOfItsRadius) {
    auto wheel = bundlePicture("colorWheel-hd.png");
    ASSERT_TRUE(wheel);
    const int n = wheel->width();
    // One radius serves both axes below, so the picture has to be square.
    ASSERT_EQ(wheel->height(), n);
    const double c = n / 2.0;
    // Pixel at `degrees` counter-clockwise from +x and `radius` (0 to 1).
    auto at = [&](double degrees, double radius) {
        const double a = degrees * M_PI / 180, r = radius * c;
        // Rows count downwards, so the sine is subtracted to make angles run counter-clockwise. In
        // a picture 200 wide, 90 degrees at radius 0.5 reads the pixel at (100, 50).
        const uint8_t* p = wheel->pixel(int(c + r * std::cos(a)), int(c - r * std::sin(a)));
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        double degrees;
        std::array<int, 3> rim;
    } cases[] = {{0, {255, 0, 0}}, {60, {255, 255, 0}}, {120, {0, 255, 0}}, {180, {0, 255, 255}},
                 {240, {0, 0, 255}}, {300, {255, 0, 255}}};
    for (const auto& k : cases) {
        // Just inside the rim and half a degree past the pure hue. At radius 0.97 a channel of 0
        // rises to about 8, and the half degree adds some 2 more, both within the tolerance of 16.
        const auto p = at(k.degrees + 0.5, 0.97);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[size_t(i)], k.rim[size_t(i)], 16) << k.degrees << " channel " << i;
        EXPECT_EQ(p[3], 255);
        // Half way out: half saturated.
        const auto half = at(k.degrees + 0.5, 0.5);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(half[size_t(i)], 255 - (255 - k.rim[size_t(i)]) / 2, 10) << k.degrees << " channel " << i;
    }
    // No pixel lies exactly on the centre of a picture with an even width, so near white is
    // accepted.
    const auto centre = at(0, 0);
    EXPECT_GE(std::min({centre[0], centre[1], centre[2]}), 250);
    // The corner is about 1.4 radii from the centre and must be fully transparent.
    EXPECT_EQ(wheel->pixel(0, 0)[3], 0);  // outside the disc
}

// Adding black changes nothing on the screen, so these pictures need no transparency: they are
// opaque everywhere, black where nothing shows, and lit over a small part only.
TEST(ControlPictures, AdditivePicturesAreLightOnBlack) {
    for (const char* name : {"thumbGlow-hd.png", "lensIconBorder-hd.png", "iconBorder-hd.png"}) {
        auto img = bundlePicture(name);
        ASSERT_TRUE(img) << name;
        int lit = 0;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x) {
                const uint8_t* p = img->pixel(x, y);
                EXPECT_EQ(p[3], 255) << name;
                // A pixel counts as lit when its brightest channel is above 40, so a faint fringe
                // is left out. Lit pixels must stay below a third of the area, at most 3071 in a
                // 96x96 picture.
                if (std::max({p[0], p[1], p[2]}) > 40) ++lit;
                // Stops at the first bad pixel, which would otherwise be followed by a message for
                // each one after it.
                if (HasFailure()) return;
            }
        const uint8_t* corner = img->pixel(0, 0);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << name;
        EXPECT_GT(lit, 0) << name;
        EXPECT_LT(lit, img->width() * img->height() / 3) << name << " is not quiet";
    }
}

} // namespace
