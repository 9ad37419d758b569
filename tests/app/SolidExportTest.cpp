// A solid object through `orvanta --export`: it changes the photo where it
// stands and leaves the rest of the photo as it was.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

namespace {

std::string bundleDir() {
    const char* dir = std::getenv("ORVANTA_BUNDLE");
    return dir ? dir : ORVANTA_TEST_BUNDLE;
}

int exportPhoto(const testsupport::TempDir& dir, const std::string& out, const std::string& effect) {
    std::string command = std::string(ORVANTA_BINARY) + " --export '" + dir.file(out) +
                          "' --device iPhone4,1 --seed 1";
    if (!effect.empty()) command += " --effect " + effect;
    command += " '" + dir.file("grey.png") + "' >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(SolidExport, TheObjectChangesThePhotoWhereItStandsAndNowhereElse) {
    if (!std::filesystem::exists(std::filesystem::path(bundleDir()) / "trex1.png"))
        GTEST_SKIP() << "the bundle has no trex1.png";
    testsupport::TempHome home;
    testsupport::TempDir dir;
    writePNG(dir.file("grey.png"), solidImage(300, 200, 90, 110, 140, 255));
    ASSERT_EQ(exportPhoto(dir, "plain.png", ""), 0);
    ASSERT_EQ(exportPhoto(dir, "trex.png", "2018@0,0"), 0);
    gfx::DecodeResult plain = gfx::decodeImageFile(dir.file("plain.png"));
    gfx::DecodeResult trex = gfx::decodeImageFile(dir.file("trex.png"));
    ASSERT_TRUE(plain && trex);
    const gfx::Image &a = *plain.image, &b = *trex.image;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());

    // The picture stands centred on the light and is much wider than tall: the
    // middle of the photo changes, the rows along its top and bottom do not.
    const int w = a.width(), h = a.height();
    size_t changedEdges = 0, changedMiddle = 0, middle = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
            const bool changed = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6;
            const double dx = std::abs(x - w / 2.0) / w, dy = std::abs(y - h / 2.0) / h;
            if (dy > 0.42) changedEdges += changed;
            if (dx < 0.1 && dy < 0.08) {
                ++middle;
                changedMiddle += changed;
            }
        }
    }
    EXPECT_EQ(changedEdges, 0u);
    EXPECT_GT(double(changedMiddle) / double(middle), 0.5);
}

} // namespace
