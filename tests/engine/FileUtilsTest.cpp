// Resource lookup: search paths in order, resolution suffixes before the
// plain name, none when nothing is found.
#include <cstdlib>
#include <filesystem>

#include "platform/engine/FileUtils.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

using namespace engine;

namespace {

// Two folders with overlapping names: a.png is in both, b.png is plain in the first and has only
// its -hd form in the second, and d.png is in the second alone. The overlaps show whether folder
// order or suffix order wins.
class FileUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* f : {"a.png", "a-hd.png", "b.png", "noext", "noext-hd", "sub/c.png"}) touch(first.file(f));
        for (const char* f : {"b-hd.png", "d.png", "a.png"}) touch(second.file(f));
        // Has to follow the base SetUp(), whose reset() puts the search paths back to the bundle
        // root.
        files.setSearchPaths({first.path(), second.path()});
    }
    static void touch(const std::string& path) {
        // Needed for sub/c.png, whose folder doesn't exist yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The single byte 1 is what the readText() check in the last test expects back.
        writeFile(path, {1});
    }
    testsupport::TempDir first, second;
    FileUtils& files = FileUtils::sharedFileUtils();
};

TEST_F(FileUtilsTest, SuffixesAreTriedBeforeThePlainNameInEachPath) {
    struct Case {
        const char* name;
        std::vector<std::string> order;
        std::string expected;  // "1/..." first folder, "2/..." second, "" none
    };
    const Case cases[] = {
        {"a.png", {}, "1/a.png"},
        {"a.png", {"-hd"}, "1/a-hd.png"},
        {"a.png", {"-ipadhd", "-hd"}, "1/a-hd.png"},
        {"b.png", {"-hd"}, "1/b.png"},  // the first folder wins with its plain name
        {"d.png", {"-hd"}, "2/d.png"},
        {"noext", {"-hd"}, "1/noext-hd"},
        {"sub/c.png", {"-hd"}, "1/sub/c.png"},
        {"missing.png", {"-hd"}, ""},
        {"", {}, ""},
        {"../a.png", {}, ""},
        {"sub/../a.png", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.setSearchResolutionsOrder(c.order);
        auto path = files.fullPathForFilename(c.name);
        if (c.expected.empty()) {
            EXPECT_FALSE(path.has_value());
            EXPECT_FALSE(files.resolutionSuffixForFilename(c.name).has_value());
            continue;
        }
        // "2/d.png" picks the second folder by its first character, and substr(2) leaves "d.png".
        const auto& dir = c.expected[0] == '1' ? first : second;
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, dir.file(c.expected.substr(2)));
    }
    // A file found under its plain name reports an empty suffix, which differs from the missing
    // value checked above for a name that isn't found at all.
    files.setSearchResolutionsOrder({"-hd"});
    EXPECT_EQ(files.resolutionSuffixForFilename("a.png"), "-hd");
    EXPECT_EQ(files.resolutionSuffixForFilename("d.png"), "");
}

TEST_F(FileUtilsTest, AbsolutePathsAndTheBundleRoot) {
    files.setSearchResolutionsOrder({"-hd"});
    // An absolute path skips the search folders but still gets the suffixes: a.png turns into its
    // -hd neighbour, while d.png has none and stays as it is.
    EXPECT_EQ(files.fullPathForFilename(first.file("a.png")), first.file("a-hd.png"));
    EXPECT_EQ(files.fullPathForFilename(second.file("d.png")), second.file("d.png"));
    EXPECT_FALSE(files.fullPathForFilename(second.file("zz.png")).has_value());
    // Folders are not files.
    EXPECT_FALSE(files.fullPathForFilename("sub").has_value());

    // reset() goes back to $ORVANTA_BUNDLE with no suffixes.
    std::string saved = std::getenv("ORVANTA_BUNDLE") ? std::getenv("ORVANTA_BUNDLE") : "";
    // The variable must be set before reset(), which takes the search path from it. The final 1
    // lets setenv() replace an existing value.
    setenv("ORVANTA_BUNDLE", second.path().c_str(), 1);
    files.reset();
    EXPECT_EQ(files.searchPaths(), std::vector<std::string>{second.path()});
    EXPECT_TRUE(files.searchResolutionsOrder().empty());
    EXPECT_EQ(files.fullPathForFilename("a.png"), second.file("a.png"));
    files.setBundleRoot(first.path());
    EXPECT_EQ(files.fullPathForFilename("a.png"), first.file("a.png"));
    // The environment belongs to the whole process, so it is put back for the tests that run
    // later.
    if (saved.empty()) unsetenv("ORVANTA_BUNDLE");
    else setenv("ORVANTA_BUNDLE", saved.c_str(), 1);

    EXPECT_EQ(FileUtils::readText(first.file("a.png")), std::string("\x01"));
    EXPECT_FALSE(FileUtils::readText(first.file("none")).has_value());
}

} // namespace
