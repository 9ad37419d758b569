/*
 * Drives the share sheet against fake services: a sheet is presented on a root controller, an
 * activity is chosen, and the report is compared with what the fakes recorded. SetUp installs the
 * fakes and the window before a sheet is built, and TearDown puts the former services back.
 * Callbacks and animations are advanced by hand, so a choose needs a settle() after it before the
 * report is read, while present() settles by itself. The last test draws the window over a GL
 * scene and checks single pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/HeadlessGL.h"

#include "platform/services/FakeServices.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualRunLoopScope.h"

using namespace services;

namespace {

// A window with a root screen, fake services installed for the test.
class Sharing : public testing::Test {
protected:
    void SetUp() override {
        // The animator is shared by the process, so it is reset here and in TearDown to keep one
        // test's animations out of the next.
        ui::Animator::shared().reset();
        previous_ = SystemServices::shared();
        SystemServices::setShared(fakes_.services());
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->makeKeyAndVisible();
        root_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root_);
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before a sheet refers to it.
        std::ofstream(path_, std::ios::binary) << "picture";
    }
    void TearDown() override {
        ui::Animator::shared().reset();
        SystemServices::setShared(previous_);
        std::remove(path_.c_str());
    }
    // Alternates between queued callbacks and animation steps, as either may give rise to the
    // other. The limit of 100 rounds at 0.05 s covers 5 s of animation time; something that never
    // ends then meets the test's expectations instead of hanging it.
    void settle() {
        for (int i = 0; i < 100 && (!ui::Animator::shared().idle() || loop_->pendingCount()); ++i) {
            loop_->runUntilIdle();
            ui::Animator::shared().step(0.05);
        }
    }
    // Presents a sheet; the report lands in `reported`.
    std::shared_ptr<ShareSheet> present(std::optional<std::string> text) {
        // The callback captures the fixture, so it must not run after the test is over. It looks
        // at the root while the report is being made, since a check after settle() could not tell
        // whether the sheet had gone before or after the report.
        auto sheet = std::make_shared<ShareSheet>(ShareItems{path_, std::move(text)}, [this](ShareActivity a, bool ok) {
            reported.emplace_back(a, ok);
            stillPresented = root_->presentedViewController() != nullptr;
        });
        root_->presentViewController(sheet, true);
        settle();
        return sheet;
    }
    // Declared first, so it is built before the members below and destroyed after them.
    testsupport::ManualRunLoopScope loop_;
    FakeServices fakes_;
    SystemServices previous_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    // The process id keeps test processes running side by side from sharing a file.
    std::string path_ = "/tmp/orv-share-" + std::to_string(getpid()) + ".png";
    std::vector<std::pair<ShareActivity, bool>> reported;
    // Starts as true, so the expectation of false cannot be met before a report has come.
    bool stillPresented = true;
};

} // namespace

TEST_F(Sharing, OffersCopyTextOnlyWithAText) {
    using A = ShareActivity;
    EXPECT_EQ(present("Look!")->activities(), (std::vector<A>{A::SaveToFile, A::OpenWith, A::CopyImage, A::CopyText}));
    // This sheet is not presented, so the list has to be ready from construction. Leaving out the
    // text drops CopyText and keeps the order of the rest.
    EXPECT_EQ(ShareSheet({path_, {}}, {}).activities(), (std::vector<A>{A::SaveToFile, A::OpenWith, A::CopyImage}));
}

// One fixture serves five rounds: reported is cleared each time, while the fakes' records add up.
// The checks after the loop therefore expect a single export and a single opening over all rounds.
// None is reported like the others, but as not completed.
TEST_F(Sharing, EachActivityRunsThroughTheServicesAndIsReportedOnceTheSheetIsGone) {
    struct Case {
        ShareActivity activity;
        bool completed;
    };
    fakes_.files->exportTo = "/home/user/picture.png";
    for (Case c : {Case{ShareActivity::SaveToFile, true}, Case{ShareActivity::OpenWith, true},
                   Case{ShareActivity::CopyImage, true}, Case{ShareActivity::CopyText, true},
                   Case{ShareActivity::None, false}}) {
        SCOPED_TRACE(ShareSheet::titleOf(c.activity));
        reported.clear();
        auto sheet = present("Look!");
        sheet->choose(c.activity);
        // Only the first choice may count. If this one were taken too, there would be a second
        // report or one naming the wrong activity.
        sheet->choose(ShareActivity::CopyText);   // a second tap while it goes
        settle();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], std::make_pair(c.activity, c.completed));
        EXPECT_FALSE(stillPresented);
    }
    EXPECT_EQ(fakes_.files->exported, std::vector<std::string>{path_});
    EXPECT_EQ(fakes_.files->openedWith, std::vector<std::string>{path_});
    std::optional<std::string> text;
    // The text comes from the CopyText round: it replaced the image copied before it, and the None
    // round must leave it in place.
    fakes_.pasteboard->readString([&](auto t) { text = t; });
    loop_->runUntilIdle();
    EXPECT_EQ(text, std::optional<std::string>("Look!"));
}

TEST_F(Sharing, ACancelledDialogReportsTheActivityNotCompleted) {
    // Without a path to export to, the fake's dialog answers as cancelled, the opposite of the
    // path set in the test above.
    fakes_.files->exportTo.reset();
    auto sheet = present({});
    sheet->choose(ShareActivity::SaveToFile);
    settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::make_pair(ShareActivity::SaveToFile, false));
    EXPECT_TRUE(fakes_.files->exported.empty());
}

TEST_F(Sharing, TheSheetDrawsItsPanelsOverTheDimmedScreen) {
    // The director is a singleton of the process; resetting it here and at the end keeps scenes
    // from passing between tests.
    engine::Director::resetSharedDirector();
    ASSERT_NE(testsupport::HeadlessGL::ensure(375, 667), nullptr);
    auto& d = engine::Director::sharedDirector();
    d.setContentScaleFactor(1);
    // With a scale of 1, points and pixels are the same, so the positions checked below are also
    // layout positions.
    d.setViewSizeInPixels({375, 667});
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
    d.runWithScene(scene);
    present("Look!");
    ui::ViewRenderer renderer;
    // The order matters: the scene goes into the framebuffer first, and the window is blended over
    // it.
    d.step(1.0f / 60);
    renderer.draw(*window_, {375, 667}, 1);
    gfx::Image img = testsupport::readScreen();
    // A picture for looking at by eye, written only when the variable names a path; no expectation
    // depends on it.
    if (const char* out = std::getenv("ORVANTA_SHARE_SHEET_PNG")) {
        if (auto png = gfx::encodePNG(img)) foundation::FileSystem::writeFileAtomically(out, *png);
    }
    // The scene's red of 200 drops to 120, which is what black at 40 % gives: 200 x 0.6. Rows
    // count from the top here, so 667 - 36 = 631 lies 36 pixels above the bottom edge.
    EXPECT_TRUE(testsupport::pixelNear(img, 187, 100, {120, 0, 0, 255}, 3));    // dimmed
    EXPECT_TRUE(testsupport::pixelNear(img, 20, 667 - 36, {255, 255, 255, 255}));  // Cancel's panel
    EXPECT_TRUE(testsupport::pixelNear(img, 20, 667 - 90, {247, 247, 247, 255}, 4));  // the activities'
    renderer.releaseResources();
    engine::Director::resetSharedDirector();
}
