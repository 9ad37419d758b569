/*
 * Tests the desktop services on real files in a throw-away home, and the pasteboard, URL and
 * rating logic with a manual run loop. TempHome points HOME and XDG_CONFIG_HOME at a fresh
 * directory, so folders resolve there and not in the user's own home. Results come through
 * callbacks, so tests run the loop before they look at them. For the rating tests, RatingRig ties
 * a defaults file, the fakes and a store page together.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/UserDefaults.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/FakeServices.h"
#include "tests/support/ManualRunLoopScope.h"

using namespace services;
namespace fs = std::filesystem;

namespace {

// The environment belongs to the whole process, so tests on this fixture must not run in parallel
// threads.
class TempHome : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/orv-services-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const char* home = std::getenv("HOME");
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv can invalidate the pointers. No value means the variable was
        // absent, and restore then removes it instead of setting it empty.
        oldHome_ = home ? std::optional<std::string>(home) : std::nullopt;
        oldConfig_ = config ? std::optional<std::string>(config) : std::nullopt;
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    }
    void TearDown() override {
        restore("HOME", oldHome_);
        restore("XDG_CONFIG_HOME", oldConfig_);
        // Reaches dir_ itself only, not the folders in it. A test that takes write permission from
        // a deeper folder has to give it back, or remove_all cannot empty that folder.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    static void restore(const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    }
    // A file that cannot be opened reads as an empty string, so it shows up as a failed comparison
    // and not as an error of its own.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string dir_;
    std::optional<std::string> oldHome_, oldConfig_;
};

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Fake services, defaults in `path` and the store page they open.
struct RatingRig {
    // The order of these members matters: s takes its services from fakes, and store takes its
    // opener from s, so each must be declared after the one it uses. Destruction runs the other
    // way round.
    testsupport::ManualRunLoopScope loop;
    foundation::UserDefaults defaults;
    FakeServices fakes;
    SystemServices s = fakes.services();
    StoreReview store{*s.urlOpener, "https://store.example.com/orvanta"};
    explicit RatingRig(const std::string& path) : defaults(path) {}
};

} // namespace

TEST_F(TempHome, LibraryIsTheOrvantaFolderOfThePicturesFolder) {
    // Not configured: ~/Pictures.
    EXPECT_EQ(DesktopServices::libraryFolder(), dir_ + "/Pictures/Orvanta");
    // The configuration appears after the first call, so the second one passes only if the folder
    // is worked out again and not remembered. $HOME inside the file must be expanded, giving dir_
    // + "/Bilder".
    fs::create_directories(dir_ + "/config");
    std::ofstream(dir_ + "/config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(DesktopServices::libraryFolder(), dir_ + "/Bilder/Orvanta");
}

// A taken name gets a number before the extension, starting at 2, so the second "Orvanta 1"
// becomes "Orvanta 1 2.jpg". The extension is part of the comparison, which leaves the png its
// plain name. The folder does not exist at first; saving has to create it and its parent.
TEST_F(TempHome, SavedPicturesGetNewNamesAndNeverReplaceAFile) {
    std::string folder = dir_ + "/Pictures/Orvanta";
    SaveResult a = DesktopServices::saveUniqueFile(folder, "Orvanta 1", "jpg", bytes("first"));
    SaveResult b = DesktopServices::saveUniqueFile(folder, "Orvanta 1", "jpg", bytes("second"));
    SaveResult c = DesktopServices::saveUniqueFile(folder, "Orvanta 1", "png", bytes("third"));
    ASSERT_TRUE(a.ok && b.ok && c.ok) << a.error << b.error << c.error;
    EXPECT_EQ(a.path, folder + "/Orvanta 1.jpg");
    EXPECT_EQ(b.path, folder + "/Orvanta 1 2.jpg");
    EXPECT_EQ(c.path, folder + "/Orvanta 1.png");
    EXPECT_EQ(read(a.path), "first");
    EXPECT_EQ(read(b.path), "second");

    // A folder it cannot write to: an error, nothing written or lost.
    if (geteuid() != 0) {
        // Done only when not root, since permission bits do not stop root from writing and the
        // save would succeed.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        SaveResult d = DesktopServices::saveUniqueFile(folder, "Orvanta 2", "jpg", bytes("x"));
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.error.find(folder), std::string::npos);
        // Given back before TearDown, which could not delete the files inside otherwise.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_FALSE(fs::exists(folder + "/Orvanta 2.jpg"));
        EXPECT_EQ(read(a.path), "first");
    }
    // A file where the folder should be.
    std::ofstream(dir_ + "/plain") << "keep";
    // No folder can be made below a regular file, so the save must fail and leave that file's
    // contents alone.
    EXPECT_FALSE(DesktopServices::saveUniqueFile(dir_ + "/plain/Orvanta", "x", "jpg", bytes("x")).ok);
    EXPECT_EQ(read(dir_ + "/plain"), "keep");
}

TEST_F(TempHome, TheDesktopLibrarySavesInTheBackgroundAndCompletesOnTheMainLoop) {
    testsupport::ManualRunLoopScope loop;
    auto services = DesktopServices::make();
    std::optional<SaveResult> result;
    services.photoLibrary->savePicture(bytes("jpeg"), "jpg", [&](SaveResult r) { result = r; });
    // Even if the write has already finished, the result may not arrive before the main loop runs.
    EXPECT_FALSE(result);
    // Has to cover the background write as well, because the result is demanded right after it.
    loop->runUntilIdle();
    ASSERT_TRUE(result && result->ok) << (result ? result->error : "");
    EXPECT_EQ(fs::path(result->path).parent_path(), fs::path(dir_ + "/Pictures/Orvanta"));
    EXPECT_EQ(read(result->path), "jpeg");
}

// Puts the same questions to the desktop opener and the fake, so the two agree on refusals. A
// refused open must still answer: opened starts without a value, and only a callback with false
// satisfies the check.
TEST(URLOpening, ASchemeWithoutAProgramCannotBeOpened) {
    testsupport::ManualRunLoopScope loop;
    auto desktop = DesktopServices::make();
    FakeURLOpener fake;
    for (URLOpener* opener : {desktop.urlOpener.get(), static_cast<URLOpener*>(&fake)}) {
        EXPECT_FALSE(opener->canOpenURL("orvanta-no-such-scheme:thing"));
        EXPECT_FALSE(opener->canOpenURL("not a url"));
        std::optional<bool> opened;
        opener->openURL("orvanta-no-such-scheme:thing", [&](bool ok) { opened = ok; });
        loop->runUntilIdle();
        EXPECT_EQ(opened, std::optional<bool>(false));
    }
    EXPECT_TRUE(fake.canOpenURL("mailto:someone@example.com"));
    // Neither asking about an address nor a refused open may leave an entry in the record.
    EXPECT_TRUE(fake.opened.empty());
}

// The name is the identity: asking for "effects" twice gives the same object. Setting either kind
// of content replaces the other.
TEST(Pasteboards, NamedOnesAreSharedByNameAndHoldOneThing) {
    testsupport::ManualRunLoopScope loop;
    auto a = NamedPasteboard::withName("effects");
    EXPECT_EQ(a, NamedPasteboard::withName("effects"));
    EXPECT_NE(a, NamedPasteboard::withName("other"));
    std::optional<std::string> text;
    std::optional<Bytes> image;
    a->setString("flare");
    a->readString([&](auto t) { text = t; });
    a->readImage([&](auto i) { image = i; });
    loop->runUntilIdle();
    EXPECT_EQ(text, std::optional<std::string>("flare"));
    EXPECT_FALSE(image);
    a->setImage(bytes("png"));
    a->readString([&](auto t) { text = t; });
    a->readImage([&](auto i) { image = i; });
    loop->runUntilIdle();
    // The variable still holds "flare" from the first round, so this passes only if the reader was
    // called back with no value.
    EXPECT_FALSE(text);
    EXPECT_EQ(image, std::optional<Bytes>(bytes("png")));
}

// With a threshold of 3, uses one and two only count, the third asks, the fourth finds the dialog
// open and the fifth comes after the answer. Uses are counted even when nothing is asked, hence
// the total of 5.
TEST_F(TempHome, RatingPromptAsksOnceAfterEnoughUsesAndRateOpensTheStore) {
    RatingRig rig(dir_ + "/defaults.plist");
    // The names bind to the rig's members by position, so adding or moving a member of RatingRig
    // means changing this line.
    auto& [loop, defaults, fakes, s, store] = rig;
    RatingPrompt prompt(defaults, 3, s.ratingDialog, store);
    EXPECT_FALSE(prompt.recordUse());
    EXPECT_FALSE(prompt.recordUse());
    EXPECT_TRUE(prompt.recordUse());
    EXPECT_FALSE(prompt.recordUse());   // while its dialog shows
    // The fake's answer is delivered here, which is why the dialog still counted as open one call
    // earlier.
    loop->runUntilIdle();
    EXPECT_EQ(fakes.ratingDialogs, 1);
    EXPECT_EQ(fakes.urls->opened, std::vector<std::string>{"https://store.example.com/orvanta"});
    EXPECT_FALSE(prompt.recordUse());
    EXPECT_EQ(prompt.useCount(), 5);
    // The count and the answer are kept in the defaults' file.
    foundation::UserDefaults again(dir_ + "/defaults.plist");
    // Read through a second object on the same path, so the values must have reached the file and
    // not just the first object's memory.
    EXPECT_EQ(again.integerForKey(RatingPrompt::kUseCountKey), 5);
    EXPECT_TRUE(again.boolForKey(RatingPrompt::kAnsweredKey));

    // "Not now" ends the asking too; without a page the store opens nothing.
    foundation::UserDefaults fresh(dir_ + "/fresh.plist");
    fakes.rate = false;
    StoreReview none(*s.urlOpener, "");
    EXPECT_FALSE(none.open());
    RatingPrompt declined(fresh, 1, s.ratingDialog, none);
    EXPECT_TRUE(declined.recordUse());
    loop->runUntilIdle();
    EXPECT_FALSE(declined.recordUse());
    // Still the one page opened by the first prompt; declining added none.
    EXPECT_EQ(fakes.urls->opened.size(), 1u);
}

// The prompt is destroyed while its answer waits in the loop. The later delivery must notice this
// and neither touch the dead prompt nor open the store, which outlives it in the rig and would
// leave a trace in the fake's record.
TEST_F(TempHome, AnAnswerAfterThePromptWentIsDropped) {
    RatingRig rig(dir_ + "/defaults.plist");
    auto& [loop, defaults, fakes, s, store] = rig;
    {
        RatingPrompt prompt(defaults, 1, s.ratingDialog, store);
        EXPECT_TRUE(prompt.recordUse());
    }
    loop->runUntilIdle();
    EXPECT_TRUE(fakes.urls->opened.empty());
}
