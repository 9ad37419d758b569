// The lens-flare pictures in the built bundle: every picture of the table in
// both resolution variants, straight RGBA whose light fades out before the
// border, made the same way on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/graphics/ImageCodec.h"
#include "resources/generators/flares/FlarePictures.h"

namespace {

using gen::flares::Picture;

std::string bundleDir() {
    const char* b = std::getenv("ORVANTA_BUNDLE");
    return b ? b : ORVANTA_TEST_BUNDLE;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG colour type byte of the IHDR chunk (6 = RGBA).
int pngColorType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

// Outer band that must be black: 1 % of a side, at least one pixel.
int zeroBand(int side) { return std::max(1, side / 100); }

TEST(FlarePictures, TableHoldsEveryRecipePictureOnceWithUsableSizes) {
    std::set<std::string> names;
    for (const Picture& p : gen::flares::pictures()) {
        EXPECT_TRUE(names.insert(p.name).second) << "twice: " << p.name;
        EXPECT_TRUE(std::string(p.name).ends_with(".png")) << p.name;
        // the plain variant is exactly half the "-hd" one
        EXPECT_TRUE(p.width % 2 == 0 && p.height % 2 == 0 && p.width >= 64 && p.height >= 64) << p.name;
        EXPECT_LE(p.width, 1024) << p.name;
    }
    EXPECT_EQ(names.size(), 171u);
    // The six pictures the recipes name by role, and names whose case matters.
    for (const char* n : {"spriteCluster.png", "streak.png", "dash.png", "doubleDash.png", "greenBlob.png", "blob.png",
                          "GlowBallRed2.png", "Iris10blur.png", "digitalDashBlock_red.png", "ChromaRingX.png", "SpecPurple.png"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(FlarePictures, BundleHasBothVariantsAsRgbaFadingToBlackBeforeTheBorder) {
    const std::string dir = bundleDir();
    for (const Picture& p : gen::flares::pictures()) {
        for (const std::string suffix : {"-hd", ""}) {
            const std::string file = gen::variantName(p.name, suffix);
            const std::vector<uint8_t> bytes = readBytes(dir + "/" + file);
            ASSERT_FALSE(bytes.empty()) << "missing from the bundle: " << file;
            EXPECT_EQ(pngColorType(bytes), 6) << file;
            const gfx::DecodeResult decoded = gfx::decodePNG(bytes);
            ASSERT_TRUE(decoded) << file << ": " << decoded.error;
            const gfx::Image& img = *decoded.image;
            const int div = suffix.empty() ? 2 : 1;
            EXPECT_EQ(img.width(), p.width / div) << file;
            EXPECT_EQ(img.height(), p.height / div) << file;

            const int bx = zeroBand(img.width()), by = zeroBand(img.height());
            int maxAlpha = 0, badBorder = 0, badTaper = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const uint8_t* px = img.pixel(x, y);
                    const int a = px[3], m = std::max({px[0], px[1], px[2]});
                    maxAlpha = std::max(maxAlpha, a);
                    const bool border = x < bx || y < by || x >= img.width() - bx || y >= img.height() - by;
                    if (border && (a != 0 || m != 0)) ++badBorder;
                    // colour and alpha fade together: alpha is the largest straight
                    // channel, up to the dither of both (a few steps)
                    if ((a == 0 && m != 0) || std::abs(m - a) > 6) ++badTaper;
                }
            EXPECT_GE(maxAlpha, 100) << file << " is nearly empty";
            EXPECT_EQ(badBorder, 0) << file << " has light on its border";
            EXPECT_EQ(badTaper, 0) << file << " has alpha apart from its colour";
        }
    }
}

TEST(FlarePictures, MadeIdenticallyOnEveryRunAndAsTheBundleHoldsThem) {
    const std::string dir = bundleDir();
    for (const char* name : {"glowPurple.png", "laserRing.png", "digitalDashDots.png", "Iris9Small.png"}) {
        const Picture* p = gen::flares::findPicture(name);
        ASSERT_NE(p, nullptr) << name;
        const gen::flares::Made first = gen::flares::make(*p), second = gen::flares::make(*p);
        EXPECT_EQ(first.hdPng, second.hdPng) << name;
        EXPECT_EQ(first.plainPng, second.plainPng) << name;
        EXPECT_EQ(first.hdPng, readBytes(dir + "/" + gen::variantName(name, "-hd"))) << name;
        EXPECT_EQ(first.plainPng, readBytes(dir + "/" + name)) << name;
    }
}

TEST(FlarePictures, AdditiveEncodingGivesBackTheLightWithoutSteps) {
    // A slow ramp of blue light: what the encoded picture adds (rgb x alpha x
    // alpha) follows the ramp; exact black stays black, overexposure whitens.
    gen::Light ramp(512, 4);
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 4; ++y) ramp.at(x, y) = gen::Rgb(0.2f, 0.4f, 1.0f) * (float(x) / 1023.0f);
    ramp.at(0, 0) = gen::Rgb();
    ramp.at(511, 3) = gen::Rgb(0.5f, 1.0f, 3.0f);
    const gen::Light back = gen::decodeAdditive(gen::encodeAdditive(ramp, 7));
    EXPECT_EQ(back.at(0, 0).max(), 0.0f);
    for (int x = 1; x < 511; ++x) {
        const float want = float(x) / 1023.0f;
        EXPECT_NEAR(back.at(x, 1).b, want, 0.004f + want * 0.01f) << x;
        EXPECT_NEAR(back.at(x, 1).r / std::max(back.at(x, 1).b, 1e-6f), 0.2f, x > 40 ? 0.03f : 0.5f) << x;
    }
    const gen::Rgb hot = back.at(511, 3);
    EXPECT_LE(hot.max(), 1.0f);
    EXPECT_GT(hot.r / hot.b, 0.5f / 3.0f);   // the overexposed core turns towards white
}

} // namespace
