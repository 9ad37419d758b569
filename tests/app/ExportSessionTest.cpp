// orvanta --export and the user's data: without FILE it exports what the
// window would show at launch; it never writes the session, the defaults or
// the version trail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "library/QLNVersionTracking.h"
#include "library/SessionManager.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ManualRunLoopScope.h"
#include "tests/support/TempHome.h"

namespace {

// Compares the user's data on disk before and after the program exports in a process of its own.
// storeSession plays an earlier launch inside the test process and leaves a session, defaults and
// a version record in the temporary home. exportTo then starts the program, which can know that
// session only from disk, so everything has to be written out before it runs. The exported picture
// is recognised by the colour at its centre.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportSessionTest : public testing::Test {
protected:
    // The session, the defaults and the version trail are shared by the whole process, and would
    // otherwise reach the next test. The temporary home still exists here, as members are
    // destroyed after TearDown.
    void TearDown() override {
        SessionManager::resetCurrentSession();
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
    }
    int exportTo(const std::string& out, const std::string& file = {}) {
        std::string command = std::string(ORVANTA_BINARY) + " --export '" + out + "'";
        if (!file.empty()) command += " '" + file + "'";
        // Both streams are thrown away: these tests judge by the exit status and by files alone.
        command += " 2>/dev/null >/dev/null";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The centre pixel of the exported picture.
    static std::array<int, 3> centre(const std::string& path) {
        gfx::DecodeResult d = gfx::decodeImageFile(path);
        // No pixel has this colour, so a picture that cannot be decoded is told apart from a black
        // one.
        if (!d) return {-1, -1, -1};
        const uint8_t* p = d.image->pixel(d.image->width() / 2, d.image->height() / 2);
        return {p[0], p[1], p[2]};
    }
    // A session of this program's version: a blue photo, no layers.
    void storeSession() {
        // The version must be on record, because a launch that finds a new version takes the start
        // photo in place of the session.
        QLNVersionTracking::reset();
        QLNVersionTracking::track();
        SessionManager s;
        s.initSession();
        s.setImage(solidImage(300, 200, 20, 40, 220, 255));
        s.saveImage();
        // Waits until the photo is on disk, since another process is going to read it.
        s.waitForWrites();
        s.setImageProperties(std::make_shared<TZImageProperties>());
        s.setEffectLayers(SessionManager::EffectLayers{});
        s.save();
        // Brings the defaults to disk too. Until then the saved state might be visible in this
        // process only.
        s.synchronize();
    }

    // Declared first, so it is set up before the other members and destroyed after them.
    testsupport::TempHome home_;
    testsupport::TempDir dir_;
    testsupport::ManualRunLoopScope loop_;
};

TEST_F(ExportSessionTest, WithoutAFileExportsTheRestoredSessionAndWritesNothing) {
    storeSession();
    const std::string defaults = foundation::Paths::preferencesDirectory() + "/defaults.plist";
    const std::string photo = foundation::Paths::documentsDirectory() + "/session/SessionImageCache.png";
    // Taken after the session is stored and before the first export, so the comparisons at the end
    // cover both runs.
    const std::string defaultsBefore = readAll(defaults), photoBefore = readAll(photo);
    // A photo missing before and after would compare equal.
    ASSERT_FALSE(photoBefore.empty());

    const std::string out = dir_.file("session.png");
    ASSERT_EQ(exportTo(out), 0);
    const auto c = centre(out);
    // The stored photo is 20, 40, 220. The limits leave room for small changes on the way and
    // still admit only a clearly blue pixel.
    EXPECT_LT(c[0], 60);
    EXPECT_GT(c[2], 180);

    // With a file: that photo; still nothing of the user's is written.
    const std::string grey = dir_.file("grey.png");
    writePNG(grey, solidImage(300, 200, 128, 128, 128, 255));
    ASSERT_EQ(exportTo(dir_.file("grey-out.png"), grey), 0);
    EXPECT_EQ(readAll(defaults), defaultsBefore);
    EXPECT_EQ(readAll(photo), photoBefore);
}

TEST_F(ExportSessionTest, FirstLaunchExportsTheStartPhotoAndRecordsNoVersion) {
    // No session was stored in this test, so the program finds an empty home, as on a first
    // launch.
    const std::string out = dir_.file("start.png");
    ASSERT_EQ(exportTo(out), 0);
    EXPECT_NE(centre(out)[0], -1);
    EXPECT_FALSE(foundation::FileSystem::fileExists(foundation::Paths::orvantaHome() + "/Preferences/defaults.plist"));
    EXPECT_FALSE(foundation::FileSystem::fileExists(foundation::Paths::orvantaHome() + "/Documents/session"));
}

} // namespace
