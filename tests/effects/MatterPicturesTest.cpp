// The light and matter pictures as the bundle ships them: both variants of
// every picture their recipes draw and of their icons, each with a clear
// border (an element's edge never shows as a rim), and light drawn as light:
// an additive picture keeps its saturated pixels to a small hot core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "effects/RecipeBook.h"
#include "platform/graphics/ImageCodec.h"

namespace {

std::string bundleDir() {
    const char* dir = std::getenv("ORVANTA_BUNDLE");
    return dir ? dir : ORVANTA_TEST_BUNDLE;
}

bool inMatterRanges(int id) {
    return (id >= 1001 && id <= 1026) || (id >= 5001 && id <= 5030) || (id >= 9001 && id <= 9030) ||
           (id >= 11001 && id <= 11024) || (id >= 700001 && id <= 700007);
}

// Solid objects, made with the other solid objects; the glows of the fire
// kinds, made with the brushes.
const std::set<std::string> kMadeElsewhere = {"missile1.png", "missile2.png", "missile3.png", "bombs1.png",
                                              "fp_plasmaGlow.png", "thrustGlow1.png", "thrustGlow2.png"};

std::string hd(const std::string& name) { return name.substr(0, name.rfind('.')) + "-hd.png"; }

TEST(MatterPictures, BothVariantsWithAClearBorderAndLightWithoutClipping) {
    std::set<std::string> pictures;
    std::set<std::string> additive;
    for (int id : RecipeBook::program().effectIDs()) {
        if (!inMatterRanges(id)) continue;
        for (const RecipeStep& step : RecipeBook::program().find(id)->steps) {
            if (!step.image || kMadeElsewhere.count(step.image)) continue;
            pictures.insert(step.image);
            if (step.kind == ElementClass::BlurElement || step.kind == ElementClass::SourceElement)
                additive.insert(step.image);
        }
    }
    ASSERT_EQ(pictures.size(), 110u);
    const std::filesystem::path dir(bundleDir());
    for (const std::string& name : pictures) {
        for (const std::string& file : {name, hd(name)}) {
            SCOPED_TRACE(file);
            gfx::DecodeResult decoded = gfx::decodeImageFile((dir / file).string());
            ASSERT_TRUE(decoded) << decoded.error;
            const gfx::Image& image = *decoded.image;
            int edge = 0, clipped = 0, lit = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const uint8_t* p = image.pixel(x, y);
                    if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) edge = std::max<int>(edge, p[3]);
                    lit += p[3] > 0;
                    clipped += p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255;
                }
            EXPECT_EQ(edge, 0);
            EXPECT_GT(lit, image.width() * image.height() / 100) << "nearly empty";
            if (additive.count(name)) {
                EXPECT_LT(clipped, lit / 50 + 16) << "a flat white area";
            }
        }
    }
    for (int id : RecipeBook::program().effectIDs()) {
        if (!inMatterRanges(id) || (id >= 5018 && id <= 5021)) continue;
        const std::string icon = "icon" + std::to_string(id) + ".png";
        for (const std::string& file : {icon, hd(icon)})
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / file)) << file;
    }
}

// Clouds of smoke and explosions end inside their pictures: nothing reaches
// the outer band where the border would cut them off in a straight line.
TEST(MatterPictures, SmokeAndExplosionsEndInsideTheirPictures) {
    const std::filesystem::path dir(bundleDir());
    for (const char* name : {"explosion1.png", "explosion4.png", "fp_explosion4.png", "smoke3.png", "smoke5.png",
                             "smokeHit1.png", "fp_smoke4.png", "smokeTrail1.png"}) {
        const std::string file = hd(name);
        SCOPED_TRACE(file);
        gfx::DecodeResult decoded = gfx::decodeImageFile((dir / file).string());
        ASSERT_TRUE(decoded) << decoded.error;
        const gfx::Image& image = *decoded.image;
        const int bx = image.width() * 6 / 100, by = image.height() * 6 / 100;
        int band = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (x < bx || y < by || x >= image.width() - bx || y >= image.height() - by)
                    band = std::max<int>(band, image.pixel(x, y)[3]);
        EXPECT_LE(band, 8);
    }
}

// Smoke, dust and fog are soft all the way to their outline: no two
// neighbouring pixels differ sharply in coverage, as a drawn rim would.
TEST(MatterPictures, SmokeDustAndFogHaveSoftOutlines) {
    const std::filesystem::path dir(bundleDir());
    for (const char* name : {"smoke1.png", "smoke4.png", "smokeHit2.png", "fp_smoke1.png", "fp_smoke4.png",
                             "smokeTrail1.png", "dustCloud1.png", "dustCloud4.png", "fog1.png", "shadow1.png"}) {
        const std::string file = hd(name);
        SCOPED_TRACE(file);
        gfx::DecodeResult decoded = gfx::decodeImageFile((dir / file).string());
        ASSERT_TRUE(decoded) << decoded.error;
        const gfx::Image& image = *decoded.image;
        int steepest = 0;
        for (int y = 1; y < image.height(); ++y)
            for (int x = 1; x < image.width(); ++x) {
                const int a = image.pixel(x, y)[3];
                steepest = std::max({steepest, std::abs(a - image.pixel(x - 1, y)[3]), std::abs(a - image.pixel(x, y - 1)[3])});
            }
        EXPECT_LE(steepest, 64);
    }
}

} // namespace
