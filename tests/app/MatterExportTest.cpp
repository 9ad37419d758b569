// Light and matter effects exported end to end: an explosion, a laser and a
// moon each change the photo around where they stand and leave the rest.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

namespace {

// Mean difference from the plain export over a square of side 2r + 1.
double meanChange(const gfx::Image& a, const gfx::Image& b, int cx, int cy, int r) {
    double sum = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])) / 3.0;
    return sum / n;
}

TEST(MatterExport, EachEffectChangesThePhotoOnlyAroundWhereItStands) {
    testsupport::TempDir dir;
    writePNG(dir.file("grey.png"), solidImage(300, 200, 60, 60, 60, 255));
    auto exportWith = [&](const std::string& out, const std::string& effect) {
        std::string command = std::string(ORVANTA_BINARY) + " --export '" + dir.file(out) +
                              "' --device iPhone4,1 --seed 5 " + (effect.empty() ? "" : "--effect " + effect) + " '" +
                              dir.file("grey.png") + "' 2>/dev/null >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << effect;
        gfx::DecodeResult picture = gfx::decodeImageFile(dir.file(out));
        EXPECT_TRUE(picture) << picture.error;
        return picture ? *picture.image : gfx::Image();
    };
    const gfx::Image plain = exportWith("plain.png", "");
    ASSERT_EQ(plain.width(), 2048);
    // 2048 pixels show 288 points: a point is about 7.1 pixels; y 682 is the
    // middle row.
    struct Case {
        const char* effect;
        int atX, atY;    // where it stands
        int farX, farY;  // well away from it
    };
    const Case cases[] = {
        {"1001@-60,0", 597, 682, 1900, 682},   // explosion, left of the centre
        {"5010@0,0", 1024, 682, 1024, 80},     // red laser, across the middle
        {"700004@60,0", 1451, 682, 150, 682},  // moon, right of the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const gfx::Image with = exportWith(std::string("with") + std::to_string(&c - cases) + ".png", c.effect);
        ASSERT_EQ(with.width(), plain.width());
        EXPECT_GT(meanChange(with, plain, c.atX, c.atY, 10), 20.0);
        EXPECT_LT(meanChange(with, plain, c.farX, c.farY, 10), 1.0);
    }
}

} // namespace
