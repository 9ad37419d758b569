/*
 * Checks how a bundle finds resources below its root, how it reads string tables and how the main
 * bundle is chosen. Each test builds its own FixtureBundle on disk and points a Bundle at it, so
 * the real file system is exercised. Lookups that fail give an empty path or hand back the key,
 * and damaged tables keep the entries read before the damage. The last test changes the process
 * environment and the main bundle shared by the whole process, and must put both back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "tests/support/TempHome.h"

using foundation::Bundle;
using foundation::FileSystem;

namespace {

// A failed assertion only leaves this helper, not the test that called it; the test is marked as
// failed but runs on.
void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, text.data(), text.size()));
}

// A small bundle: two resources, a string table, a nested resource bundle.
struct FixtureBundle {
    testsupport::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string root = dir.file("bundle");
    FixtureBundle() {
        FileSystem::createDirectories(root + "/KvPhotoCropEditor.bundle");
        write(root + "/TZLensFilters.txt", "id\tname\n");
        write(root + "/TZImageShader.fsh", "void main() {}\n");
        // Placed beside the bundle, not in it. The lookups that climb out of the root thus aim at
        // a file that exists, and can only fail because they leave the bundle.
        write(dir.file("outside.txt"), "secret");
        // Backslashes are doubled so that the table on disk holds the escapes and the parser has
        // to decode them. The entries cover comments, escaped quotes, a surrogate pair that must
        // join into one character, unquoted words, and a key without a value, which stands for
        // itself.
        write(root + "/Localizable.strings",
              "/* Busy panel */\n"
              "\"Rendering\" = \"Rendering…\";\n"
              "// line comment\n"
              "\"Quote \\\"this\\\"\" = \"Tab\\there\\nline\";\n"
              "\"Accent\" = \"caf\\U00e9 \\U0001\";\n"
              "\"Pair\" = \"\\UD83D\\UDE00\";\n"
              "Bare_Key = bare.value;\n"
              "\"Self\";\n");
        write(root + "/KvPhotoCropEditor.bundle/Localizable.strings", "\"Cancel\" = \"Abbrechen\";");
    }
};

} // namespace

TEST(Bundle, ResourcePathsByNameAndType) {
    FixtureBundle f;
    // The trailing slash must be dropped, or the paths built from the root would differ from the
    // expected ones.
    Bundle bundle(f.root + "/");
    EXPECT_EQ(bundle.bundlePath(), f.root);
    // A type may be given apart, with or without its dot, or as part of the name. The rows that
    // must not be found include an empty name, relative paths that climb out and an absolute path.
    struct Case {
        std::string name, type;
        bool found;
    } cases[] = {
        {"TZLensFilters", "txt", true},
        {"TZLensFilters.txt", "", true},
        {"TZLensFilters", ".txt", true},
        {"TZImageShader.fsh", "", true},
        {"KvPhotoCropEditor", "bundle", true},
        {"KvPhotoCropEditor.bundle/Localizable", "strings", true},
        {"TZLensFilters", "xml", false},
        {"Missing", "txt", false},
        {"", "", false},
        {"../outside", "txt", false},
        {"KvPhotoCropEditor.bundle/../../outside.txt", "", false},
        {f.dir.file("outside.txt"), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.type);
        auto path = bundle.pathForResource(c.name, c.type);
        EXPECT_EQ(path.has_value(), c.found);
        if (path) {
            EXPECT_TRUE(FileSystem::fileExists(*path));
        }
    }
    EXPECT_EQ(bundle.pathForResource("TZLensFilters", "txt"), f.root + "/TZLensFilters.txt");
}

TEST(Bundle, StringTablesFallBackToTheKey) {
    FixtureBundle f;
    Bundle bundle(f.root);
    EXPECT_EQ(bundle.localizedString("Rendering"), "Rendering…");
    EXPECT_EQ(bundle.localizedString("Rendering", "Localizable"), "Rendering…");
    EXPECT_EQ(bundle.localizedString("Quote \"this\""), "Tab\there\nline");
    EXPECT_EQ(bundle.localizedString("Accent"), "caf\u00e9 \u0001");
    EXPECT_EQ(bundle.localizedString("Pair"), "\U0001F600");
    EXPECT_EQ(bundle.localizedString("Bare_Key"), "bare.value");
    EXPECT_EQ(bundle.localizedString("Self"), "Self");
    EXPECT_EQ(bundle.localizedString("No entry"), "No entry");
    // A table that doesn't exist acts like a missing entry: the key comes back.
    EXPECT_EQ(bundle.localizedString("Rendering", "WqWebViewControllerLocalizable"), "Rendering");

    auto crop = bundle.pathForResource("KvPhotoCropEditor", "bundle");
    ASSERT_TRUE(crop);
    Bundle cropBundle(*crop);
    EXPECT_EQ(cropBundle.localizedString("Cancel", "Localizable"), "Abbrechen");
    // The key exists in the outer bundle only. A nested bundle doesn't look there, so the key
    // itself is returned.
    EXPECT_EQ(cropBundle.localizedString("Rendering"), "Rendering");
}

TEST(Bundle, BrokenOrUTF16TablesAreReadAsFarAsPossible) {
    std::string error;
    auto entries = Bundle::parseStringTable("\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", &error);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries["a"], "1");
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    // Each text breaks within its first entry, so nothing can be kept and an error must be set.
    for (const char* text : {"\"open = \"x\";", "/* never closed", "\"k\" = ;", "\"k\" \"v\";"}) {
        error.clear();
        EXPECT_TRUE(Bundle::parseStringTable(text, &error).empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }

    // UTF-16 little-endian with its byte-order mark, as such tables often are.
    std::string utf16 = "\xFF\xFE";
    // Appends each ASCII character as its byte followed by a zero byte, which is its little-endian
    // UTF-16 form.
    for (char c : std::string("\"Done\" = \"Fertig\";")) utf16 += std::string{c, '\0'};
    entries = Bundle::parseStringTable(utf16, &error);
    EXPECT_EQ(entries["Done"], "Fertig");

    FixtureBundle f;
    write(f.root + "/Broken.strings", "\"a\" = \"1\";\n\"b\" = ");
    // Has to exist before the lookups below, since reading the broken table is what writes the
    // message.
    foundation::Log::Capture capture;
    Bundle bundle(f.root);
    EXPECT_EQ(bundle.localizedString("a", "Broken"), "1");
    EXPECT_EQ(bundle.localizedString("b", "Broken"), "b");
    EXPECT_TRUE(capture.contains("Broken.strings"));
}

TEST(Bundle, MainBundleFollowsTheEnvironment) {
    FixtureBundle f;
    // Copied into a string because the pointer from getenv may not outlive the setenv below.
    std::optional<std::string> previous;
    if (const char* p = std::getenv("ORVANTA_BUNDLE")) previous = p;
    setenv("ORVANTA_BUNDLE", f.root.c_str(), 1);
    // Needed after each change of the settings, so that the next mainBundle() call works out its
    // path afresh.
    Bundle::resetMainBundle();
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), f.root);
    EXPECT_EQ(Bundle::mainBundle().localizedString("Rendering"), "Rendering…");

    unsetenv("ORVANTA_BUNDLE");
    Bundle::setDefaultMainBundlePath(f.root + "/KvPhotoCropEditor.bundle");
    Bundle::resetMainBundle();
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), f.root + "/KvPhotoCropEditor.bundle");

    // If the variable wasn't set before, the unsetenv above has already restored that state.
    if (previous) setenv("ORVANTA_BUNDLE", previous->c_str(), 1);
    Bundle::setDefaultMainBundlePath({});
    Bundle::resetMainBundle();
}
