// orvanta --export end to end: the program run as a user runs it, and its
// option parser.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ExportCommand.h"
#include "app/HeadlessLaunch.h"
#include "effects/TZEffectLayer.h"
#include "platform/engine/FileUtils.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

namespace {

struct Outcome {
    int status = -1;
    std::vector<std::string> errorLines;
};

// The program with the arguments (each quoted), its exit status and stderr.
Outcome runProgram(const std::vector<std::string>& args, const std::string& errorFile) {
    std::string command = ORVANTA_BINARY;
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>'" + errorFile + "' >/dev/null";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errorFile);
    for (std::string line; std::getline(in, line);) run.errorLines.push_back(line);
    return run;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        // 300 x 200: a red top half over a grey bottom half.
        gfx::Image photo = solidImage(300, 200, 60, 60, 60, 255);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x) photo.pixel(x, y)[0] = 230, photo.pixel(x, y)[1] = 20;
        writePNG(dir_.file("photo.png"), photo);
        writePNG(dir_.file("grey.png"), solidImage(300, 200, 60, 60, 60, 255));
        writeFile(dir_.file("notes.txt"), {'h', 'e', 'l', 'l', 'o'});
        // A JPEG cut off after its first half.
        std::optional<gfx::Bytes> jpeg = gfx::encodeJPEG(photo, 0.9f);
        ASSERT_TRUE(jpeg);
        writeFile(dir_.file("cut.jpg"), std::vector<uint8_t>(jpeg->begin(), jpeg->begin() + jpeg->size() / 2));
    }
    Outcome run(std::vector<std::string> args) { return runProgram(args, dir_.file("stderr.txt")); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    testsupport::TempDir dir_;
};

TEST_F(ExportCommandTest, WritesThePictureAtTheTierEdgeInEitherFormat) {
    // iPhone4,1 works at tier 1: longer edge 2048.
    Outcome png = run({"--export", file("out.png"), "--device", "iPhone4,1", file("photo.png")});
    ASSERT_EQ(png.status, 0) << (png.errorLines.empty() ? "" : png.errorLines[0]);
    EXPECT_TRUE(png.errorLines.empty());
    gfx::DecodeResult picture = gfx::decodeImageFile(file("out.png"));
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.image->width(), 2048);
    EXPECT_EQ(picture.image->height(), 1365);
    EXPECT_TRUE(testsupport::pixelNear(*picture.image, 1024, 300, {230, 20, 60, 255}, 3));
    EXPECT_TRUE(testsupport::pixelNear(*picture.image, 1024, 1100, {60, 60, 60, 255}, 3));

    Outcome jpeg = run({"--device", "iPhone4,1", "--export", file("out.JPEG"), file("photo.png")});
    ASSERT_EQ(jpeg.status, 0);
    const std::string bytes = readAll(file("out.JPEG"));
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    picture = gfx::decodeImageFile(file("out.JPEG"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.image->width(), 2048);
    EXPECT_EQ(picture.image->height(), 1365);
}

TEST_F(ExportCommandTest, OneSeedGivesTheSameFile) {
    const std::vector<std::string> common{"--device", "iPhone4,1", "--effect", "6001@-60,120", "--effect", "6004",
                                          "--seed", "7", file("photo.png")};
    std::vector<std::string> first{"--export", file("a.jpg")}, second{"--export", file("b.jpg")};
    first.insert(first.end(), common.begin(), common.end());
    second.insert(second.end(), common.begin(), common.end());
    ASSERT_EQ(run(first).status, 0);
    ASSERT_EQ(run(second).status, 0);
    const std::string a = readAll(file("a.jpg"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readAll(file("b.jpg")));
}

TEST_F(ExportCommandTest, WithoutAFileTheStartPhotoIsExported) {
    if (!engine::FileUtils::sharedFileUtils().fullPathForFilename("startPhoto.jpg"))
        GTEST_SKIP() << "the bundle has no startPhoto.jpg yet";
    Outcome r = run({"--export", file("start.png"), "--device", "iPhone4,1"});
    ASSERT_EQ(r.status, 0);
    gfx::DecodeResult picture = gfx::decodeImageFile(file("start.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::max(picture.image->width(), picture.image->height()), 2048);
}

// Turns on once the catalogue builds real lens flares.
TEST_F(ExportCommandTest, AFlareBrightensThePixelsAroundItsLight) {
    {
        std::string error;
        auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
        ASSERT_NE(launch, nullptr) << error;
        auto layer = TZEffectLayer::create({300, 200});
        layer->createEffect(6001);
        if (layer->childrenCount() == 0) GTEST_SKIP() << "the catalogue builds no lens flare 6001 yet";
    }
    // Light 40 points right of the centre: the picture around it brightens,
    // the far corner much less.
    Outcome r = run({"--export", file("flare.png"), "--device", "iPhone4,1", "--effect", "6001@40,0", "--seed", "3",
                 file("grey.png")});
    ASSERT_EQ(r.status, 0);
    gfx::DecodeResult picture = gfx::decodeImageFile(file("flare.png"));
    ASSERT_TRUE(picture);
    const gfx::Image& img = *picture.image;
    // Light at x = 1024 + 40 points x (2048 / 288 points shown): about 1308.
    auto mean = [&](int cx, int cy, int r) {
        double sum = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x, ++n) {
                const uint8_t* p = img.pixel(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / n;
    };
    EXPECT_GT(mean(1308, 682, 12), 120);
    EXPECT_GT(mean(1308, 682, 12), mean(40, 40, 12) + 40);
}

TEST_F(ExportCommandTest, BadInputLeavesOutAsItWas) {
    const std::string keep = file("keep.png");
    struct Case {
        const char* what;
        std::vector<std::string> args;  // OUT is added in front
    };
    const Case cases[] = {
        {"missing file", {file("absent.png")}},
        {"unreadable file", {dir_.path()}},
        {"not an image", {file("notes.txt")}},
        {"truncated JPEG", {file("cut.jpg")}},
        {"unlisted effect", {"--effect", "99", file("photo.png")}},
        {"unknown device", {"--device", "Phone99,9", file("photo.png")}},
        {"bad light", {"--effect", "6001@1", file("photo.png")}},
        {"bad seed", {"--seed", "many", file("photo.png")}},
        {"unknown option", {"--light", "1,2", file("photo.png")}},
        {"two files", {file("photo.png"), file("grey.png")}},
        {"eleven effects", {"--effect", "6001", "--effect", "6001", "--effect", "6001", "--effect", "6001",
                            "--effect", "6001", "--effect", "6001", "--effect", "6001", "--effect", "6001",
                            "--effect", "6001", "--effect", "6001", "--effect", "6001", file("photo.png")}},
    };
    for (const Case& c : cases) {
        for (bool existing : {false, true}) {
            foundation::FileSystem::removeItem(keep);
            if (existing) writeFile(keep, {'o', 'l', 'd'});
            std::vector<std::string> args{"--export", keep};
            args.insert(args.end(), c.args.begin(), c.args.end());
            Outcome r = run(args);
            EXPECT_EQ(r.status, 1) << c.what;
            ASSERT_EQ(r.errorLines.size(), 1u) << c.what;
            EXPECT_EQ(r.errorLines[0].rfind("orvanta: ", 0), 0u) << r.errorLines[0];
            if (existing) EXPECT_EQ(readAll(keep), "old") << c.what;
            else EXPECT_FALSE(foundation::FileSystem::fileExists(keep)) << c.what;
        }
    }

    // Where OUT cannot be written.
    const std::pair<const char*, std::string> outs[] = {
        {"unwritable folder", file("absent-folder/out.png")},
        {"unknown extension", file("out.gif")},
        {"no extension", file("out")},
        {"a folder", dir_.path()},
    };
    for (const auto& [what, out] : outs) {
        Outcome r = run({"--export", out, "--device", "iPhone4,1", file("photo.png")});
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.errorLines.size(), 1u) << what;
    }
    EXPECT_FALSE(foundation::FileSystem::fileExists(file("out.gif")));
    EXPECT_FALSE(foundation::FileSystem::fileExists(file("out")));
    EXPECT_EQ(foundation::FileSystem::contentsOfDirectory(dir_.path()).size(), 6u);  // no temporary left
}

// With the diagnostics on, a photo that is no picture is refused before the
// launch says anything; a good one shows the launch's lines, then no error.
TEST_F(ExportCommandTest, ABadPhotoIsRefusedBeforeTheLaunchSpeaks) {
    setenv("ORVANTA_LOG", "1", 1);
    Outcome bad = run({"--export", file("out.png"), file("cut.jpg")});
    Outcome good = run({"--export", file("out.png"), file("photo.png")});
    unsetenv("ORVANTA_LOG");
    EXPECT_EQ(bad.status, 1);
    ASSERT_EQ(bad.errorLines.size(), 1u);
    EXPECT_NE(bad.errorLines[0].find("is not a picture"), std::string::npos) << bad.errorLines[0];
    EXPECT_EQ(good.status, 0);
    ASSERT_FALSE(good.errorLines.empty());
    EXPECT_NE(good.errorLines[0].find("mainScreen"), std::string::npos) << good.errorLines[0];
}

TEST(ExportCommandParse, ReadsEveryOption) {
    std::string error;
    auto options = ExportCommand::parse(
        {"--effect", "6001@-60.5,120", "--export", "out.jpg", "--seed", "4294967295", "--effect", "6004",
         "--device", "iPad7,5", "photo.png"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->output, "out.jpg");
    EXPECT_EQ(options->device, "iPad7,5");
    EXPECT_EQ(options->seed, 4294967295u);
    EXPECT_EQ(options->file, "photo.png");
    ASSERT_EQ(options->effects.size(), 2u);
    EXPECT_EQ(options->effects[0].effectID, 6001);
    EXPECT_EQ(options->effects[0].light, (Point{-60.5, 120}));
    EXPECT_EQ(options->effects[1].effectID, 6004);
    EXPECT_FALSE(options->effects[1].light);

    const std::vector<std::vector<std::string>> bad{
        {},
        {"photo.png"},
        {"--export"},
        {"--export", "a.png", "--export", "b.png"},
        {"--export", "a.png", "--effect"},
        {"--export", "a.png", "--effect", "0"},
        {"--export", "a.png", "--effect", "x"},
        {"--export", "a.png", "--effect", "6001@"},
        {"--export", "a.png", "--effect", "6001@1,"},
        {"--export", "a.png", "--effect", "6001@nan,1"},
        {"--export", "a.png", "--seed", "-1"},
        {"--export", "a.png", "--seed", "4294967296"},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(ExportCommand::parse(args, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ExportCommand::formatForPath("a/b.JPG"), ExportCommand::Format::JPEG);
    EXPECT_EQ(ExportCommand::formatForPath("b.jpeg"), ExportCommand::Format::JPEG);
    EXPECT_EQ(ExportCommand::formatForPath("b.png"), ExportCommand::Format::PNG);
    EXPECT_FALSE(ExportCommand::formatForPath("b.png.d/out"));
    EXPECT_FALSE(ExportCommand::formatForPath("b.tiff"));
}

} // namespace
