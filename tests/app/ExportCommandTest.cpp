// orvanta --export end to end: the program run as a user runs it, and its
// option parser.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ExportCommand.h"
#include "app/HeadlessLaunch.h"
#include "effects/LayerElementFactory.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectFactory.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

namespace {

// Runs the built program through a shell and judges it by its exit status, its two output streams
// and the files it leaves behind. The fixture writes fresh input files into a temporary folder
// before each test, and its run() hands the arguments to runProgram, which fills one of these
// records. Pictures the program writes are decoded again and checked by size and by sampled
// pixels. One helper launches the editor inside the test process to search the effect list, and
// the last test calls the option parser directly, so neither of these starts the program.
struct Outcome {
    int status = -1;
    std::vector<std::string> errorLines;
    std::vector<std::string> outputLines;
};

// Newlines are dropped, and a last line without one still counts. A file that cannot be opened
// gives an empty list, the same as an empty file.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The program with the arguments (each quoted) after the shell commands in
// `before`: its exit status, stderr and stdout. A run that hangs is ended
// (status 124).
Outcome runProgram(const std::vector<std::string>& args, const std::string& folder, const std::string& before = {}) {
    // `before` brings its own separator. Commands such as "umask 027;" end in a semicolon, while
    // an assignment such as ORVANTA_BUNDLE='...' must have none: it then stands directly before
    // exec and goes into the program's environment.
    std::string command = before + " exec timeout 120 " ORVANTA_BINARY;
    // Single quotes keep the shell away from spaces and special characters in paths. An argument
    // must not hold a single quote itself, as that would end the quoting.
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>'" + folder + "/stderr.txt' >'" + folder + "/stdout.txt'";
    // A umask, ulimit or trap set in `before` is inherited by the program through exec and ends
    // with this shell, so the test process keeps its own settings.
    const int raw = std::system(("(" + command + ")").c_str());
    Outcome run;
    // WEXITSTATUS has a meaning only after a normal exit. A shell ended by a signal gives -1,
    // which no test expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Both captures are read before they are unlinked below. They have to go after each run,
    // because some tests compare the complete listing of this same folder.
    run.errorLines = readLines(folder + "/stderr.txt");
    run.outputLines = readLines(folder + "/stdout.txt");
    ::unlink((folder + "/stderr.txt").c_str());
    ::unlink((folder + "/stdout.txt").c_str());
    return run;
}

// The search moves on by one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A listed effect without a recipe, or 0 once every listed effect has one.
int listedEffectWithoutRecipe() {
    foundation::Log::Capture quiet;
    std::string error;
    // Launches inside the test process, because the effect list and the recipes are read from the
    // hub's factory and not from program output.
    auto launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
    EXPECT_NE(launch, nullptr) << error;
    const TZEffectFactory* factory = launch ? launch->hub().effectFactory() : nullptr;
    // A failed launch also answers 0, so the caller just leaves its case out. The EXPECT above has
    // already marked the test as failed.
    if (!factory || !factory->effectDefinitions()) return 0;
    // Takes the first match in list order. IDs of 0 and below are passed over, which keeps 0 free
    // to mean that there is none.
    for (const TZEffect& e : factory->effectIcons())
        if (e.effectID > 0 && !factory->effectDefinitions()->hasRecipe(e.effectID)) return e.effectID;
    return 0;
}

// Reads the bytes unchanged. A missing file gives an empty string, so two missing files compare
// equal unless the caller also checks for content.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test gets its own folder holding photo.png, grey.png, notes.txt, cut.jpg and fifo. The
// folder listings compared in two of the tests include these names, so a new input here has to be
// added there too.
class ExportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        // 300 x 200: a red top half over a grey bottom half.
        gfx::Image photo = solidImage(300, 200, 60, 60, 60, 255);
        // Only red and green are set. A pixel of 60, 60, 60 becomes 230, 20, 60, the colour the
        // tests look for in the upper half.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x) photo.pixel(x, y)[0] = 230, photo.pixel(x, y)[1] = 20;
        writePNG(dir_.file("photo.png"), photo);
        writePNG(dir_.file("grey.png"), solidImage(300, 200, 60, 60, 60, 255));
        writeFile(dir_.file("notes.txt"), {'h', 'e', 'l', 'l', 'o'});
        // A JPEG cut off after its first half.
        std::optional<gfx::Bytes> jpeg = gfx::encodeJPEG(photo, 0.9f);
        // A fatal failure in SetUp keeps the test body from running, and it guards the dereference
        // on the next line.
        ASSERT_TRUE(jpeg);
        // The opening bytes are kept, so the file still begins like a JPEG, which notes.txt does
        // not.
        writeFile(dir_.file("cut.jpg"), std::vector<uint8_t>(jpeg->begin(), jpeg->begin() + jpeg->size() / 2));
        // Nothing ever opens the other end. A program that simply opened this FIFO would wait
        // until the timeout and return 124 where the tests expect 1.
        ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    }
    Outcome run(std::vector<std::string> args, const std::string& before = {}) {
        return runProgram(args, dir_.path(), before);
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

    testsupport::TempDir dir_;
};

// Covers both output formats, and the two runs also give the options in a different order and one
// extension in capitals.
TEST_F(ExportCommandTest, WritesThePictureAtTheTierEdgeInEitherFormat) {
    // iPhone4,1 works at tier 1: longer edge 2048.
    Outcome png = run({"--export", file("out.png"), "--device", "iPhone4,1", file("photo.png")});
    // The message is built only when the check fails, and it looks for a first error line before
    // reading it.
    ASSERT_EQ(png.status, 0) << (png.errorLines.empty() ? "" : png.errorLines[0]);
    EXPECT_TRUE(png.errorLines.empty());
    gfx::DecodeResult picture = gfx::decodeImageFile(file("out.png"));
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.image->width(), 2048);
    // The 300 x 200 photo is scaled until its longer edge is 2048: 200 x 2048 / 300 = 1365.3,
    // which gives 1365 rows.
    EXPECT_EQ(picture.image->height(), 1365);
    // The colours meet near row 682. Rows 300 and 1100 lie well away from it, so the blending that
    // scaling causes at the edge does not reach the samples.
    EXPECT_TRUE(testsupport::pixelNear(*picture.image, 1024, 300, {230, 20, 60, 255}, 3));
    EXPECT_TRUE(testsupport::pixelNear(*picture.image, 1024, 1100, {60, 60, 60, 255}, 3));

    Outcome jpeg = run({"--device", "iPhone4,1", "--export", file("out.JPEG"), file("photo.png")});
    ASSERT_EQ(jpeg.status, 0);
    const std::string bytes = readAll(file("out.JPEG"));
    // Has to be fatal, since the bytes are indexed next.
    ASSERT_GT(bytes.size(), 3u);
    // A JPEG starts with FF D8. This shows the format really changed, as decodeImageFile reads PNG
    // files too. The cast is needed because a signed char would compare as -1 and not 0xFF.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    picture = gfx::decodeImageFile(file("out.JPEG"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.image->width(), 2048);
    EXPECT_EQ(picture.image->height(), 1365);
}

// Each export is a process of its own, so equal bytes can come only from the seed and the
// arguments, not from state carried over.
TEST_F(ExportCommandTest, OneSeedGivesTheSameFile) {
    const std::vector<std::string> common{"--device", "iPhone4,1", "--effect", "6001@-60,120", "--effect", "6004",
                                          "--seed", "7", file("photo.png")};
    std::vector<std::string> first{"--export", file("a.jpg")}, second{"--export", file("b.jpg")};
    first.insert(first.end(), common.begin(), common.end());
    second.insert(second.end(), common.begin(), common.end());
    ASSERT_EQ(run(first).status, 0);
    ASSERT_EQ(run(second).status, 0);
    const std::string a = readAll(file("a.jpg"));
    // Without this check two missing files would pass as equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readAll(file("b.jpg")));
}

TEST_F(ExportCommandTest, WithoutAFileTheStartPhotoIsExported) {
    Outcome r = run({"--export", file("start.png"), "--device", "iPhone4,1"});
    ASSERT_EQ(r.status, 0);
    gfx::DecodeResult picture = gfx::decodeImageFile(file("start.png"));
    ASSERT_TRUE(picture);
    // Nothing is assumed about the shape of the start photo, so only its longer edge is checked,
    // whichever side that is.
    EXPECT_EQ(std::max(picture.image->width(), picture.image->height()), 2048);
}

// A flat grey input makes every difference in brightness the work of the flare, and a fixed seed
// keeps the result the same from run to run.
TEST_F(ExportCommandTest, AFlareBrightensThePixelsAroundItsLight) {
    // Light 40 points right of the centre: the picture around it brightens,
    // the far corner much less.
    Outcome r = run({"--export", file("flare.png"), "--device", "iPhone4,1", "--effect", "6001@40,0", "--seed", "3",
                 file("grey.png")});
    ASSERT_EQ(r.status, 0) << (r.errorLines.empty() ? "" : r.errorLines[0]);
    gfx::DecodeResult picture = gfx::decodeImageFile(file("flare.png"));
    ASSERT_TRUE(picture);
    const gfx::Image& img = *picture.image;
    // Light at x = 1024 + 40 points x (2048 / 288 points shown): about 1308.
    auto mean = [&](int cx, int cy, int r) {
        // Averages the three channels over a square of 2r + 1 pixels a side, so r = 12 covers 625
        // pixels. The square must lie inside the picture: around 40, 40 it starts at 28.
        double sum = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x, ++n) {
                const uint8_t* p = img.pixel(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / n;
    };
    // Untouched grey is 60, so the light must at least double it. Row 682 is the middle of the
    // 1365 rows.
    EXPECT_GT(mean(1308, 682, 12), 120);
    // Compares with the corner as well, so a picture that was merely brightened all over does not
    // pass.
    EXPECT_GT(mean(1308, 682, 12), mean(40, 40, 12) + 40);
}

TEST_F(ExportCommandTest, FilterAndTextureAreAppliedAsThePanelsApplyThem) {
    // The red top half of the photo, sampled in the middle of the picture.
    auto redTop = [&](const std::vector<std::string>& extra) -> std::array<int, 3> {
        // All calls write the same lens.png, and a refused export leaves the older file in place.
        // The status check below is therefore what reveals a failed run.
        std::vector<std::string> args{"--export", file("lens.png"), "--device", "iPhone4,1"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file("photo.png"));
        Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << (r.errorLines.empty() ? "" : r.errorLines[0]);
        gfx::DecodeResult picture = gfx::decodeImageFile(file("lens.png"));
        if (!picture) return {-1, -1, -1};
        // On a picture of 2048 x 1365 this is column 1024, row 341, inside the red half.
        const uint8_t* p = picture.image->pixel(picture.image->width() / 2, picture.image->height() / 4);
        return {p[0], p[1], p[2]};
    };
    const auto plain = redTop({});
    // The plain pixel is near 230, 20, 60, a gap of about 210, so a margin of 150 leaves room for
    // rounding.
    EXPECT_GT(plain[0], plain[1] + 150);
    // Blueprint: no saturation left, a blue overlay.
    const auto blueprint = redTop({"--filter", "12"});
    // In the photo this pixel has far more red than blue, so blue above red can only come from the
    // filter.
    EXPECT_LT(blueprint[0], blueprint[2]);
    // A texture adds light; "none" for both leaves the picture as it is.
    const auto spots = redTop({"--texture", "23"});
    // Equal sums are accepted, because the texture may leave this one pixel as it was. Only a
    // darker pixel fails.
    EXPECT_GE(spots[0] + spots[1] + spots[2], plain[0] + plain[1] + plain[2]);
    EXPECT_EQ(redTop({"--filter", "0", "--texture", "0"}), plain);
}

TEST_F(ExportCommandTest, BadInputLeavesOutAsItWas) {
    const std::string keep = file("keep.png");
    struct Case {
        const char* what;
        std::vector<std::string> args;  // OUT is added in front
        // Text that the single error line has to contain.
        const char* says = "";
    };
    // Each row breaks one thing. The lights at 1e5 and -1e308 are finite numbers, so refusing them
    // takes a range limit and not just a test for infinity. Eleven effects are one more than the
    // ten effect slots of the canvas.
    std::vector<Case> cases = {
        {"missing file", {file("absent.png")}},
        {"unreadable file", {dir_.path()}},
        {"a FIFO", {file("fifo")}, "is not a regular file"},
        {"not an image", {file("notes.txt")}},
        {"truncated JPEG", {file("cut.jpg")}},
        {"unlisted effect", {"--effect", "99", file("photo.png")}},
        {"unknown device", {"--device", "Phone99,9", file("photo.png")}, "\"Phone99,9\" (from --device); see --list-devices"},
        {"bad light", {"--effect", "6001@1", file("photo.png")}},
        {"far light", {"--effect", "6001@0,1e5", file("photo.png")}, "bad effect \"6001@0,1e5\""},
        {"huge light", {"--effect", "6001@-1e308,0", file("photo.png")}, "bad effect \"6001@-1e308,0\""},
        {"endless light", {"--effect", "6001@inf,0", file("photo.png")}, "bad effect"},
        {"bad seed", {"--seed", "many", file("photo.png")}},
        {"filter outside the list", {"--filter", "17", file("photo.png")}, "bad filter \"17\" (expected 0 to 16)"},
        {"texture outside the list", {"--texture", "24", file("photo.png")}, "bad texture \"24\" (expected 0 to 23)"},
        {"negative texture", {"--texture", "-1", file("photo.png")}, "bad texture"},
        {"unknown option", {"--light", "1,2", file("photo.png")}},
        {"two files", {file("photo.png"), file("grey.png")}},
        {"eleven effects", {"--effect", "6001", "--effect", "6001", "--effect", "6001", "--effect", "6001",
                            "--effect", "6001", "--effect", "6001", "--effect", "6001", "--effect", "6001",
                            "--effect", "6001", "--effect", "6001", "--effect", "6001", file("photo.png")}},
    };
    // An effect the catalogue lists that makes nothing yet, while there is one.
    const int unbuilt = listedEffectWithoutRecipe();
    // The case below keeps only a pointer into this string, so the string must stay alive and
    // unchanged until the loop over the cases has ended.
    const std::string unbuiltLine = "effect " + std::to_string(unbuilt) + " (";
    // The effect in front is a good one, which shows that a single bad effect refuses the whole
    // export.
    if (unbuilt) cases.push_back({"effect without recipe", {"--effect", "6001", "--effect", std::to_string(unbuilt),
                                                             file("photo.png")}, unbuiltLine.c_str()});
    for (const Case& c : cases) {
        // Every case runs twice: without an OUT, where none may appear, and over an existing one,
        // which must keep its bytes.
        for (bool existing : {false, true}) {
            // Clears what the previous round left, so each round starts from a known state.
            foundation::FileSystem::removeItem(keep);
            if (existing) writeFile(keep, {'o', 'l', 'd'});
            std::vector<std::string> args{"--export", keep};
            args.insert(args.end(), c.args.begin(), c.args.end());
            Outcome r = run(args);
            // Status 1 means the program refused by itself. A hang would give 124 and a crash some
            // other value.
            EXPECT_EQ(r.status, 1) << c.what;
            // Exactly one line is allowed, and the check is fatal because that line is read next.
            ASSERT_EQ(r.errorLines.size(), 1u) << c.what;
            // rfind with position 0 looks only at the start of the string, so this is a test for a
            // prefix.
            EXPECT_EQ(r.errorLines[0].rfind("orvanta: ", 0), 0u) << r.errorLines[0];
            EXPECT_NE(r.errorLines[0].find(c.says), std::string::npos) << r.errorLines[0];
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
        {"a FIFO", file("fifo")},
    };
    // The photo and the device are good here, so only OUT can be the reason for the refusal.
    // Opening the FIFO for writing would wait for a reader and end in the timeout.
    for (const auto& [what, out] : outs) {
        Outcome r = run({"--export", out, "--device", "iPhone4,1", file("photo.png")});
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.errorLines.size(), 1u) << what;
    }
    EXPECT_FALSE(foundation::FileSystem::fileExists(file("out.gif")));
    EXPECT_FALSE(foundation::FileSystem::fileExists(file("out")));
    // keep.png is listed because the last round of the loop above began with an existing file,
    // which the refusal left alone. Any other extra name would be a leftover of the program.
    EXPECT_EQ(foundation::FileSystem::contentsOfDirectory(dir_.path()),
              (std::vector<std::string>{"cut.jpg", "fifo", "grey.png", "keep.png", "notes.txt", "photo.png"}))
        << "no temporary left";
}

// A flare whose pictures the bundle lacks adds nothing: refused by name.
TEST_F(ExportCommandTest, AnEffectWithoutItsPicturesIsRefused) {
    // Becomes a copy of the test bundle made of symbolic links, without the pictures that effect
    // 6001 needs.
    testsupport::TempDir bundle;
    std::vector<std::string> stems;
    for (const std::string& image : LayerElementFactory::recipeImages(6001))
        stems.push_back(image.substr(0, image.rfind('.')));
    // With no stems nothing would be left out, and the program would run on a complete bundle.
    ASSERT_FALSE(stems.empty());
    for (const std::string& name : foundation::FileSystem::contentsOfDirectory(ORVANTA_TEST_BUNDLE)) {
        std::string stem = name.substr(0, name.rfind('.'));
        // Both x.png and x-hd.png are reduced to x, so every variant of a needed picture is left
        // out, whatever its extension.
        if (stem.ends_with("-hd")) stem.resize(stem.size() - 3);
        if (std::find(stems.begin(), stems.end(), stem) != stems.end()) continue;
        // The target is resolved from the folder of the link, so ORVANTA_TEST_BUNDLE has to be an
        // absolute path.
        ASSERT_EQ(::symlink((std::string(ORVANTA_TEST_BUNDLE) + "/" + name).c_str(), bundle.file(name).c_str()), 0);
    }
    Outcome r = run({"--export", file("flare.png"), "--device", "iPhone4,1", "--effect", "6001", file("grey.png")},
                    "ORVANTA_BUNDLE='" + bundle.path() + "'");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.errorLines.size(), 1u);
    EXPECT_NE(r.errorLines[0].find("effect 6001 ("), std::string::npos) << r.errorLines[0];
    EXPECT_NE(r.errorLines[0].find("is not available: its pictures are missing: "), std::string::npos)
        << r.errorLines[0];
    EXPECT_FALSE(foundation::FileSystem::fileExists(file("flare.png")));
}

// OUT keeps its permissions, a new OUT follows the umask, a symlink OUT is
// written through; a failed write says so once and changes nothing.
TEST_F(ExportCommandTest, OutKeepsItsModeAndLinksAndAFailedWriteChangesNothing) {
    auto mode = [](const std::string& path) {
        // lstat describes a link itself where stat would follow it, which the S_ISLNK check below
        // depends on. A missing file gives 0, a mode without type or permissions.
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    };
    const std::vector<std::string> photo{"--device", "iPhone4,1", file("photo.png")};
    auto exportTo = [&](const std::string& out, const std::string& before = {}) {
        std::vector<std::string> args{"--export", out};
        args.insert(args.end(), photo.begin(), photo.end());
        return run(args, before);
    };
    writeFile(file("private.png"), {'o', 'l', 'd'});
    ::chmod(file("private.png").c_str(), 0600);
    ASSERT_EQ(exportTo(file("private.png")).status, 0);
    // The mask drops the file type and keeps the permission bits. A replacement file created with
    // ordinary permissions such as 0644 would fail here.
    EXPECT_EQ(mode(file("private.png")) & 0777, 0600u);
    ASSERT_EQ(exportTo(file("new.png"), "umask 027;").status, 0);
    // A new file asks for 0666, and the umask 027 set for this run takes away group write and all
    // access for others: 0640.
    EXPECT_EQ(mode(file("new.png")) & 0777, 0640u);

    ASSERT_TRUE(foundation::FileSystem::createDirectories(file("real")));
    // The relative target is resolved from the link's folder. real/picture.png does not exist yet,
    // so the export has to create it through a dangling link.
    ASSERT_EQ(::symlink("real/picture.png", file("link.png").c_str()), 0);
    ASSERT_EQ(exportTo(file("link.png")).status, 0);
    // Renaming a finished file onto the link's own path would have replaced the link with a plain
    // file.
    EXPECT_TRUE(S_ISLNK(mode(file("link.png"))));
    EXPECT_TRUE(gfx::decodeImageFile(file("real/picture.png")));

    // No file may grow beyond one block (the signal for it ignored).
    Outcome full = exportTo(file("private.png"), "ulimit -f 1; trap '' XFSZ;");
    // The signal sent at the size limit would normally end the program. Ignored, and still ignored
    // after exec, it turns into a failed write that the program can report. The error line also
    // goes to a file and has to fit within the same limit.
    EXPECT_EQ(full.status, 1);
    ASSERT_EQ(full.errorLines.size(), 1u);
    // The path may appear only once, so an inner and an outer message must not both name it.
    EXPECT_EQ(occurrences(full.errorLines[0], file("private.png")), 1u) << full.errorLines[0];
    EXPECT_NE(full.errorLines[0].find("cannot write"), std::string::npos) << full.errorLines[0];
    EXPECT_TRUE(gfx::decodeImageFile(file("private.png"))) << "the previous export stays";

    // Looks for leftovers in the folder the link points into as well, since that is where the
    // picture was written.
    EXPECT_EQ(foundation::FileSystem::contentsOfDirectory(file("real")), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(foundation::FileSystem::contentsOfDirectory(dir_.path()),
              (std::vector<std::string>{"cut.jpg", "fifo", "grey.png", "link.png", "new.png", "notes.txt",
                                        "photo.png", "private.png", "real"}));
}

TEST_F(ExportCommandTest, HelpAndTheDeviceListGoToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* firstLine;
        // A lower bound, so options and devices can be added without changing the test.
        size_t minLines;
    };
    // The second row gives --export together with -h, and help still wins. The space after
    // iPhone4,1 keeps a longer model name from matching.
    const Case cases[] = {
        {{"--help"}, 0, "usage: orvanta --export OUT", 9},
        {{"--export", "x.png", "-h"}, 0, "usage: orvanta --export OUT", 9},
        {{"--list-devices"}, 0, "iPhone4,1 ", 30},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_TRUE(r.errorLines.empty()) << testing::PrintToString(c.args);
        ASSERT_GE(r.outputLines.size(), c.minLines) << testing::PrintToString(c.args);
        EXPECT_EQ(r.outputLines[0].rfind(c.firstLine, 0), 0u) << r.outputLines[0];
    }
    Outcome help = run({"--help"});
    for (const char* option : {"--export OUT", "--device MODEL", "--effect ID[@X,Y]", "--filter ID", "--texture ID",
                               "--seed N", "--list-devices",
                               "-h, --help", "FILE"}) {
        // Skips the first two lines, so an option has to begin a line of its own after two spaces.
        // The fatal check on --help above already required nine lines, so begin() + 2 is in range.
        const bool described = std::any_of(help.outputLines.begin() + 2, help.outputLines.end(), [&](const std::string& l) {
            return l.rfind(std::string("  ") + option, 0) == 0;
        });
        EXPECT_TRUE(described) << option;
    }
    Outcome devices = run({"--list-devices"});
    EXPECT_NE(std::find_if(devices.outputLines.begin(), devices.outputLines.end(),
                           [](const std::string& l) { return l.rfind("iPad7,5 ", 0) == 0; }),
              devices.outputLines.end());
    // An unknown option without --export: the usage on standard error.
    Outcome stray = run({"--bogus"});
    EXPECT_EQ(stray.status, 1);
    EXPECT_TRUE(stray.outputLines.empty());
    ASSERT_FALSE(stray.errorLines.empty());
    // Without --export the first line is the usage, not a line with the "orvanta: " prefix that
    // refused exports give.
    EXPECT_EQ(stray.errorLines[0].rfind("usage: ", 0), 0u);
}

// With the diagnostics on, a photo that is no picture and an OUT that cannot
// be written are refused before the launch says anything; a good photo shows
// the launch's lines, then no error.
TEST_F(ExportCommandTest, ABadPhotoIsRefusedBeforeTheLaunchSpeaks) {
    // Set in the test process, from which every program started below inherits it.
    setenv("ORVANTA_LOG", "1", 1);
    Outcome bad = run({"--export", file("out.png"), file("cut.jpg")});
    Outcome nowhere = run({"--export", file("absent-folder/out.png"), file("photo.png")});
    Outcome good = run({"--export", file("out.png"), file("photo.png")});
    // Comes before the first ASSERT, which could leave the test early and keep the variable set
    // for the tests after it.
    unsetenv("ORVANTA_LOG");
    EXPECT_EQ(bad.status, 1);
    // A single line proves that the launch wrote nothing before the refusal.
    ASSERT_EQ(bad.errorLines.size(), 1u);
    EXPECT_NE(bad.errorLines[0].find("is not a picture"), std::string::npos) << bad.errorLines[0];
    // An OUT that cannot be written is refused before the launch.
    EXPECT_EQ(nowhere.status, 1);
    ASSERT_EQ(nowhere.errorLines.size(), 1u);
    EXPECT_NE(nowhere.errorLines[0].find("there is no folder"), std::string::npos) << nowhere.errorLines[0];
    EXPECT_EQ(good.status, 0);
    ASSERT_FALSE(good.errorLines.empty());
    // The launch's own line in the good run shows that the diagnostics were on, so the single
    // lines above are not just a silent log.
    EXPECT_NE(good.errorLines[0].find("mainScreen"), std::string::npos) << good.errorLines[0];
}

TEST(ExportCommandParse, ReadsEveryOption) {
    std::string error;
    auto options = ExportCommand::parse(
        {"--effect", "6001@-60.5,120", "--export", "out.jpg", "--seed", "4294967295", "--effect", "6004",
         "--device", "iPad7,5", "--filter", "16", "--texture", "0", "photo.png"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->filter, 16);
    EXPECT_EQ(options->texture, 0);
    EXPECT_EQ(options->output, "out.jpg");
    EXPECT_EQ(options->device, "iPad7,5");
    // The largest value of 32 bits. The list of bad arguments holds 4294967296, one more.
    EXPECT_EQ(options->seed, 4294967295u);
    EXPECT_EQ(options->file, "photo.png");
    ASSERT_EQ(options->effects.size(), 2u);
    EXPECT_EQ(options->effects[0].effectID, 6001);
    EXPECT_EQ(options->effects[0].light, (Point{-60.5, 120}));
    EXPECT_EQ(options->effects[1].effectID, 6004);
    // Without @X,Y the light is absent, which differs from a light at 0,0.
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
        {"--export", "a.png", "--effect", "6001@1,inf"},
        {"--export", "a.png", "--seed", "-1"},
        {"--export", "a.png", "--filter"},
        {"--export", "a.png", "--filter", "x"},
        {"--export", "a.png", "--texture", "2.5"},
        {"--export", "a.png", "--seed", "4294967296"},
    };
    for (const auto& args : bad) {
        // Cleared for each row, so a message left from the row before cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(ExportCommand::parse(args, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ExportCommand::formatForPath("a/b.JPG"), ExportCommand::Format::JPEG);
    EXPECT_EQ(ExportCommand::formatForPath("b.jpeg"), ExportCommand::Format::JPEG);
    EXPECT_EQ(ExportCommand::formatForPath("b.png"), ExportCommand::Format::PNG);
    // The only dots are in the folder name, and they must not count as the extension of the file
    // "out".
    EXPECT_FALSE(ExportCommand::formatForPath("b.png.d/out"));
    EXPECT_FALSE(ExportCommand::formatForPath("b.tiff"));
}

} // namespace
