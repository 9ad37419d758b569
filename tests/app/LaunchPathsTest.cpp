// The launch's first photo (a file handed over, the restored session, the
// start photo) across launches, and the lifecycle road's saves.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/LifecycleRoad.h"
#include "library/QLNVersionTracking.h"
#include "library/SessionManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/editor/CanvasTestSupport.h"
#include "tests/support/ManualRunLoopScope.h"

namespace {

// The hub with its lifecycle answers recorded.
class RecordingHub : public AppDelegate {
public:
    // Each override notes the event before it passes the call on. A save made inside the base
    // method is therefore listed after the event that caused it, as in "resign", "save".
    void applicationWillResignActive() override {
        events.push_back("resign");
        AppDelegate::applicationWillResignActive();
    }
    void applicationDidEnterBackground() override {
        events.push_back("background");
        AppDelegate::applicationDidEnterBackground();
    }
    void applicationDidBecomeActive() override {
        events.push_back("active");
        AppDelegate::applicationDidBecomeActive();
    }
    void applicationWillTerminate() override {
        events.push_back("terminate");
        AppDelegate::applicationWillTerminate();
    }
    // Saves that the base class starts arrive here too, since the call is virtual.
    void updateSessionState() override {
        events.push_back("save");
        AppDelegate::updateSessionState();
    }
    // Fills up during the launch as well, so a test clears it before the part it checks.
    std::vector<std::string> events;
};

class LaunchPathsTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // Photos are told apart by their green value: 200 is the start photo, and the opened files
        // use other values.
        writePNG(bundle_.file("startPhoto.jpg"), solidImage(40, 30, 10, 200, 10, 255));
        app_ = std::make_unique<RecordingHub>();
    }
    void TearDown() override {
        // Comes first, since it still needs the current session and the defaults that are reset
        // next.
        endLaunch();
        SessionManager::resetCurrentSession();
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
        // Takes back the version that launch() set, so later tests do not run under it.
        QLNVersionTracking::setCurrentVersionForTesting(std::nullopt, std::nullopt);
        CanvasTest::TearDown();
    }
    // One launch of the program: a fresh editor, defaults, store and trail.
    bool launch(const std::optional<std::string>& file, const std::string& version = "1.0",
                bool inBackground = false) {
        // Finishes the previous launch before anything is replaced, so its writes are on disk for
        // this one to read.
        endLaunch();
        app_ = std::make_unique<RecordingHub>();
        useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
        // Drops the defaults held in memory. What one launch knows of the last has to come from
        // the home folder, as it would in a new process.
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
        QLNVersionTracking::setCurrentVersionForTesting(version, version + ".0");
        AppDelegate::install(app_.get());
        app_->setMainLayer(canvas_);
        // Has to be chosen before finishLaunching, which decides how the first photo comes in.
        app_->setRestoreInBackground(inBackground);
        return app_->finishLaunching(file);
    }
    // The process ends: the photo written, the defaults on disk.
    void endLaunch() {
        // Tests, launch() and TearDown all call this, so a second call in a row finds no hub and
        // does nothing.
        if (!app_) return;
        // The writes have to finish while this session still exists; it is reset a few lines
        // below.
        SessionManager::currentSession().waitForWrites();
        SessionManager::currentSession().synchronize();
        app_->setMainLayer(nullptr);
        // Another hub is installed before app_ is destroyed, so the installed pointer does not
        // outlive its object.
        AppDelegate::install(&hub_);
        SessionManager::resetCurrentSession();
        app_.reset();
    }
    // Two effects placed and saved, as the editor does after a change.
    void editAndSave() {
        // replaceCurrentEffect works on the current slot, so the slot is chosen first. This leaves
        // slot 1001 current and filter 4 set, which the restoring launch is expected to bring
        // back.
        canvas_->setCurrentEffectLayerID(1000);
        canvas_->replaceCurrentEffect(6003);
        canvas_->setCurrentEffectLayerID(1001);
        canvas_->replaceCurrentEffect(6005);
        canvas_->setLensFilter(4);
        app_->updateSessionState();
    }
    // The colour at the centre of the installed photo's texture source.
    static uint8_t photoGreen() {
        auto photo = SessionManager::currentSession().image();
        // A session without a photo gives 0, so no test photo should use a green of 0. Index 1 is
        // the green channel.
        return photo ? photo->pixel(photo->width() / 2, photo->height() / 2)[1] : 0;
    }
    // Always ten entries in the order of slots 1000 to 1009, with 0 for a slot that holds no
    // effect.
    std::vector<int> slotEffects() const {
        std::vector<int> ids;
        for (int slot = 1000; slot < 1010; ++slot)
            ids.push_back(int(canvas_->effectLayer(slot)->elementProperties()->effectID));
        return ids;
    }
    // The slots' effects other than 0, bottom to top as the canvas draws them.
    std::vector<int> stackedEffects() const {
        std::vector<TZEffectLayerPtr> stack;
        for (const engine::NodePtr& child : canvas_->canvasLayer()->children())
            if (child->tag() >= 1000 && child->tag() < 1010)
                if (auto layer = std::dynamic_pointer_cast<TZEffectLayer>(child)) stack.push_back(layer);
        // Layers with the same z order are drawn in order of arrival, so that settles a tie.
        std::sort(stack.begin(), stack.end(), [](const TZEffectLayerPtr& a, const TZEffectLayerPtr& b) {
            return a->zOrder() != b->zOrder() ? a->zOrder() < b->zOrder() : a->orderOfArrival() < b->orderOfArrival();
        });
        std::vector<int> ids;
        for (const TZEffectLayerPtr& layer : stack)
            if (const int id = int(layer->elementProperties()->effectID)) ids.push_back(id);
        return ids;
    }
    // The file is 30 x 40 where the start photo is 40 x 30, so the installed size shows which of
    // them is in use, along with the green value.
    std::string pictureFile(const std::string& name, uint8_t green) {
        std::string path = files_.file(name);
        writePNG(path, solidImage(30, 40, 0, green, 0, 255));
        return path;
    }

    // Stays the same for all launches of one test, which is how a session passes from one launch
    // to the next.
    testsupport::TempHome home_;
    testsupport::TempDir files_;
    testsupport::ManualRunLoopScope loop_;
    std::unique_ptr<RecordingHub> app_;
};

const std::vector<int> kNoEffects(10, 0);

TEST_F(LaunchPathsTest, FirstPhotoAcrossLaunches) {
    // First launch ever: the start photo, which becomes the session.
    ASSERT_TRUE(launch(std::nullopt));
    // 40 x 30 is scaled to a longer edge of 2048: 30 x 2048 / 40 = 1536.
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{2048, 1536}));
    SessionManager::currentSession().waitForWrites();
    EXPECT_EQ(photoGreen(), 200);
    editAndSave();
    endLaunch();

    // Same version: restored, layers in slots from 1000, the last current.
    ASSERT_TRUE(launch(std::nullopt));
    std::vector<int> restored = kNoEffects;
    restored[0] = 6003, restored[1] = 6005;
    EXPECT_EQ(slotEffects(), restored);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1001);
    EXPECT_EQ(canvas_->currentFilterID(), 4);
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{2048, 1536}));

    // A file that cannot be opened: nothing is lost, the session path runs.
    const std::string text = files_.file("notes.jpg");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the launch reads it.
    std::ofstream(text) << "not a picture";
    for (const std::string& bad : {text, files_.file("missing.png")}) {
        SCOPED_TRACE(bad);
        foundation::Log::Capture log;
        ASSERT_TRUE(launch(bad));
        EXPECT_EQ(slotEffects(), restored);
        // The capture is created before the launch, so it holds what that launch logs.
        EXPECT_TRUE(log.contains("not opened"));
    }

    // A file at launch: opened, no restore; it is the session now.
    ASSERT_TRUE(launch(pictureFile("photo.png", 99)));
    EXPECT_EQ(slotEffects(), kNoEffects);
    // Upright now: the 30 x 40 file gives 1536 x 2048.
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{1536, 2048}));
    SessionManager::currentSession().waitForWrites();
    EXPECT_EQ(photoGreen(), 99);
    // Puts effects into the stored session, so that the launch under the new version has something
    // to discard.
    editAndSave();
    endLaunch();

    // A new version: the start photo replaces the old session.
    ASSERT_TRUE(launch(std::nullopt, "1.1"));
    EXPECT_EQ(slotEffects(), kNoEffects);
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{2048, 1536}));
    endLaunch();
    // Version 1.1 is no longer new, so this launch restores. It finds the start photo without
    // effects, which shows that the old session was really replaced.
    ASSERT_TRUE(launch(std::nullopt, "1.1"));
    EXPECT_EQ(slotEffects(), kNoEffects);
    EXPECT_EQ(photoGreen(), 200);
}

TEST_F(LaunchPathsTest, WindowLaunchRestoresTheSessionOnceItsPhotoIsRead) {
    ASSERT_TRUE(launch(std::nullopt));
    editAndSave();
    endLaunch();
    std::vector<int> restored = kNoEffects;
    restored[0] = 6003, restored[1] = 6005;
    auto storedLayers = [] {
        return foundation::UserDefaults::standardUserDefaults().dataForKey(SessionManager::kEffectLayersKey);
    };

    // The editor still shows the last launch's canvas; while the session is
    // read no save stores it, and the session comes in on the main queue.
    canvas_->replaceEffect(1002, 6003);
    // The effect just placed in slot 1002 was never saved, so a save of the canvas at this point
    // would change the stored layers.
    ASSERT_TRUE(launch(std::nullopt, "1.0", true));
    EXPECT_TRUE(app_->restorePending());
    auto storedOrder = [] {
        return foundation::UserDefaults::standardUserDefaults().arrayForKey(AppDelegate::kSessionLayerOrderKey);
    };
    const auto before = storedLayers();
    const auto orderBefore = storedOrder();
    // Without a stored order the comparison below would only show that nothing equals nothing.
    ASSERT_TRUE(orderBefore);
    app_->updateSessionState();
    SessionManager::currentSession().waitForWrites();
    EXPECT_EQ(storedLayers(), before);
    EXPECT_EQ(storedOrder(), orderBefore);
    app_->restoreWhenRead();
    // The session arrives through the main queue, which moves on only when runPending is called
    // here. The limit of 10000 turns of at least 1 ms, about ten seconds, makes a lost restore
    // fail below and not hang.
    for (int i = 0; i < 10000 && app_->restorePending(); ++i) {
        loop_->runPending();
        usleep(1000);
    }
    EXPECT_FALSE(app_->restorePending());
    EXPECT_EQ(slotEffects(), restored);
    EXPECT_EQ(canvas_->currentFilterID(), 4);
    EXPECT_EQ(photoGreen(), 200);

    // A file opened before the session is read replaces it for good.
    ASSERT_TRUE(launch(std::nullopt, "1.0", true));
    EXPECT_TRUE(app_->handleURL(pictureFile("opened.png", 77)));
    EXPECT_FALSE(app_->restorePending());
    SessionManager::currentSession().waitForWrites();
    // Gives a late restore the chance to arrive. The opened file must still be in place
    // afterwards.
    loop_->runUntilIdle();
    EXPECT_EQ(slotEffects(), kNoEffects);
    EXPECT_EQ(photoGreen(), 77);
}

TEST_F(LaunchPathsTest, WindowFirstLaunchInstallsTheStartPhotoOnceRead) {
    auto waitWhilePending = [&] {
        for (int i = 0; i < 10000 && app_->restorePending(); ++i) {
            loop_->runPending();
            usleep(1000);
        }
    };
    // Read and sized on a worker; the editor keeps what it shows, and no save
    // stores anything, until restoreWhenRead brings the photo in.
    auto freshHome = [&] {
        // Has to come before the emptying, because ending a launch writes to the home folder. The
        // folder itself stays and only its contents go.
        endLaunch();
        for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
            std::filesystem::remove_all(entry.path());
    };
    freshHome();
    ASSERT_TRUE(launch(std::nullopt, "1.0", true));
    // Kept to compare by identity, so even an equal picture installed anew would be noticed.
    const TZImagePtr before = canvas_->mainImage();
    auto covered = [&] { return canvas_->getChildByTag(MainLayer::kLoadingCoverTag) != nullptr; };
    EXPECT_TRUE(app_->restorePending());
    // Runs all that is waiting on the main queue. The photo must still stay out, as
    // restoreWhenRead has not been called.
    loop_->runUntilIdle();
    EXPECT_EQ(canvas_->mainImage(), before);
    EXPECT_TRUE(covered());
    app_->updateSessionState();
    EXPECT_FALSE(SessionManager::currentSession().image());
    app_->restoreWhenRead();
    waitWhilePending();
    EXPECT_FALSE(app_->restorePending());
    EXPECT_NE(canvas_->mainImage(), before);
    EXPECT_FALSE(covered());
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{2048, 1536}));
    EXPECT_EQ(slotEffects(), kNoEffects);
    // The session keeps the photo as decoded, not as sized for the editor.
    ASSERT_TRUE(SessionManager::currentSession().image());
    // 40 is the width of the file itself, while the canvas holds the photo at 2048.
    EXPECT_EQ(SessionManager::currentSession().image()->width(), 40);
    EXPECT_EQ(photoGreen(), 200);

    // A file opened while the start photo is read wins.
    freshHome();
    ASSERT_TRUE(launch(std::nullopt, "1.0", true));
    EXPECT_TRUE(covered());
    EXPECT_TRUE(app_->handleURL(pictureFile("opened.png", 77)));
    EXPECT_FALSE(app_->restorePending());
    EXPECT_FALSE(covered());
    // Called after the file was opened, when there must be nothing left to bring in.
    app_->restoreWhenRead();
    SessionManager::currentSession().waitForWrites();
    // About 50 ms of turns, in which a start photo still being read could come in late and replace
    // the opened file.
    for (int i = 0; i < 50; ++i) {
        loop_->runPending();
        usleep(1000);
    }
    EXPECT_EQ(photoGreen(), 77);
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{1536, 2048}));
}

TEST_F(LaunchPathsTest, OpenedLaterAPictureReplacesTheWorkAndABadFileChangesNothing) {
    ASSERT_TRUE(launch(std::nullopt));
    editAndSave();
    int dismissals = 0;
    app_->setDismissPresented([&] { ++dismissals; });
    app_->setLoadLayerDisplayed(true);
    std::string why;
    EXPECT_FALSE(app_->handleURL(files_.file("missing.png"), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(app_->handleURL(files_.file("project.nmb"), &why));
    EXPECT_EQ(slotEffects()[0], 6003);
    EXPECT_TRUE(app_->loadLayerDisplayed());
    EXPECT_TRUE(app_->handleURL(pictureFile("later.png", 77)));
    // One dismissal for three opens: the two failed ones closed nothing.
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(app_->loadLayerDisplayed());
    EXPECT_EQ(slotEffects(), kNoEffects);
}

TEST_F(LaunchPathsTest, ClosingResignsGoesToTheBackgroundAndTerminatesSavingEachOnce) {
    ASSERT_TRUE(launch(std::nullopt));
    canvas_->replaceEffect(1000, 6003);
    // Forgets the launch's own events, so the list below starts with the closing.
    app_->events.clear();
    LifecycleRoad road(*app_);
    road.closing();
    road.closing();
    // The second closing() adds nothing. Resigning and going to the background each save once, and
    // terminating saves no more.
    EXPECT_EQ(app_->events, (std::vector<std::string>{"resign", "save", "background", "save", "terminate"}));
    EXPECT_FALSE(engine::Director::sharedDirector().isAnimating());
    // On disk: a fresh read of the defaults holds the layer.
    foundation::UserDefaults onDisk(foundation::Paths::preferencesDirectory() + "/defaults.plist");
    // This object reads the plist by its path, so values that exist only in the shared defaults in
    // memory would not be seen.
    EXPECT_TRUE(onDisk.dataForKey(SessionManager::kEffectLayersKey));
    EXPECT_TRUE(onDisk.boolForKey(SessionManager::kSessionAvailableKey));

    // Focus and minimising: each change once.
    app_->events.clear();
    // A new road, because the first one has already been closed.
    LifecycleRoad window(*app_);
    window.focusLost();
    window.focusLost();
    window.minimised();
    window.restored();
    window.focusGained();
    // Minimising does not resign again, since losing the focus already did, and coming back is
    // reported as active once.
    EXPECT_EQ(app_->events, (std::vector<std::string>{"resign", "save", "background", "save", "active"}));
    EXPECT_TRUE(engine::Director::sharedDirector().isAnimating());
}

TEST_F(LaunchPathsTest, TheStackingOrderComesBackWithTheSessionAndABadOneLeavesTheDefault) {
    using Array = foundation::PlistValue::Array;
    // Placed in slots 1001, 1003 and 1004, restored into 1000-1002.
    const std::vector<int> placed{6003, 6005, 6007};
    struct Case {
        const char* name;
        std::optional<foundation::PlistValue> stored;  // over what the quit wrote; None removes it
        // The expected effects from bottom to top. The rows with an unusable order expect
        // `placed`, the plain order of the slots.
        std::vector<int> stack;
    };
    // A stored order names the slots as they are after restoring. 1002, 1000, 1001 means the
    // third, first and second placed effects: 6007, 6003, 6005.
    const Case cases[] = {
        {"as left", std::nullopt, {6005, 6007, 6003}},
        {"another order", Array{1002, 1000, 1001}, {6007, 6003, 6005}},
        {"missing", foundation::PlistValue(), placed},
        {"not a list", foundation::PlistValue(1001), placed},
        {"too short", Array{1001, 1002}, placed},
        {"too long", Array{1001, 1002, 1000, 1003}, placed},
        {"out of range", Array{1001, 1002, 1003}, placed},
        {"below range", Array{999, 1001, 1002}, placed},
        {"duplicate", Array{1001, 1001, 1000}, placed},
        {"not integers", Array{"1001", 1002.0, 1000}, placed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(launch(std::nullopt));
        ASSERT_TRUE(app_->handleURL(pictureFile("photo.png", 90)));
        canvas_->replaceEffect(1001, 6003, false);
        canvas_->replaceEffect(1003, 6005, false);
        canvas_->replaceEffect(1004, 6007, false);
        canvas_->bringToFront(1001);
        // 1001 was brought to the front, so its 6003 is drawn last. Checked here so that a wrong
        // order after the restore is not blamed on the setup.
        ASSERT_EQ(stackedEffects(), (std::vector<int>{6005, 6007, 6003}));
        LifecycleRoad(*app_).closing();
        // The stored order is changed after closing(), whose saves would overwrite it, and before
        // endLaunch(), which writes the defaults to disk for the next launch.
        foundation::UserDefaults& d = foundation::UserDefaults::standardUserDefaults();
        if (c.stored && c.stored->isNone()) d.removeObjectForKey(AppDelegate::kSessionLayerOrderKey);
        else if (c.stored) d.setObject(*c.stored, AppDelegate::kSessionLayerOrderKey);
        endLaunch();

        foundation::Log::Capture quiet;
        ASSERT_TRUE(launch(std::nullopt));
        std::vector<int> restored = kNoEffects;
        // The gaps at 1000 and 1002 close up: the effects of 1001, 1003 and 1004 come back in
        // 1000, 1001 and 1002, and the other slots stay at 0.
        std::copy(placed.begin(), placed.end(), restored.begin());
        EXPECT_EQ(slotEffects(), restored);
        EXPECT_EQ(stackedEffects(), c.stack);
        if (!c.stored) {
            std::vector<int> z;
            for (int slot = 1000; slot < 1010; ++slot) z.push_back(canvas_->effectLayer(slot)->zOrder());
            std::sort(z.begin(), z.end());
            // Sorted, because the stacking decides which slot has which value. Ten different
            // values from 100 to 109 mean that no two slots share a z order after the restore.
            EXPECT_EQ(z, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
        }
    }
}

} // namespace
