#include <gtest/gtest.h>

#include <fstream>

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
        ui::Animator::shared().reset();
        previous_ = SystemServices::shared();
        SystemServices::setShared(fakes_.services());
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->makeKeyAndVisible();
        root_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root_);
        std::ofstream(path_, std::ios::binary) << "picture";
    }
    void TearDown() override {
        ui::Animator::shared().reset();
        SystemServices::setShared(previous_);
        std::remove(path_.c_str());
    }
    void settle() {
        for (int i = 0; i < 100 && (!ui::Animator::shared().idle() || loop_->pendingCount()); ++i) {
            loop_->runUntilIdle();
            ui::Animator::shared().step(0.05);
        }
    }
    // Presents a sheet; the report lands in `reported`.
    std::shared_ptr<ShareSheet> present(std::optional<std::string> text) {
        auto sheet = std::make_shared<ShareSheet>(ShareItems{path_, std::move(text)}, [this](ShareActivity a, bool ok) {
            reported.emplace_back(a, ok);
            stillPresented = root_->presentedViewController() != nullptr;
        });
        root_->presentViewController(sheet, true);
        settle();
        return sheet;
    }
    testsupport::ManualRunLoopScope loop_;
    FakeServices fakes_;
    SystemServices previous_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::string path_ = "/tmp/orv-share-" + std::to_string(getpid()) + ".png";
    std::vector<std::pair<ShareActivity, bool>> reported;
    bool stillPresented = true;
};

} // namespace

TEST_F(Sharing, OffersCopyTextOnlyWithAText) {
    using A = ShareActivity;
    EXPECT_EQ(present("Look!")->activities(), (std::vector<A>{A::SaveToFile, A::OpenWith, A::CopyImage, A::CopyText}));
    EXPECT_EQ(ShareSheet({path_, {}}, {}).activities(), (std::vector<A>{A::SaveToFile, A::OpenWith, A::CopyImage}));
}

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
        sheet->choose(ShareActivity::CopyText);   // a second tap while it goes
        settle();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], std::make_pair(c.activity, c.completed));
        EXPECT_FALSE(stillPresented);
    }
    EXPECT_EQ(fakes_.files->exported, std::vector<std::string>{path_});
    EXPECT_EQ(fakes_.files->openedWith, std::vector<std::string>{path_});
    std::optional<std::string> text;
    fakes_.pasteboard->readString([&](auto t) { text = t; });
    loop_->runUntilIdle();
    EXPECT_EQ(text, std::optional<std::string>("Look!"));
}

TEST_F(Sharing, ACancelledDialogReportsTheActivityNotCompleted) {
    fakes_.files->exportTo.reset();
    auto sheet = present({});
    sheet->choose(ShareActivity::SaveToFile);
    settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::make_pair(ShareActivity::SaveToFile, false));
    EXPECT_TRUE(fakes_.files->exported.empty());
}
