/*
 * Pushes, pops and replaces view controllers in a navigation controller that is the root of a 320
 * x 480 window. Controllers that log their appearance callbacks show the order of events, and the
 * frames of bars and contents show the layout. Slides advance only when the shared animator is
 * stepped, so a test can look at the state before a slide ends, then settle and look again. Bar
 * and toolbar frames are read after a layout pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// Writes its name and the callback into a log shared by the controllers of a test, so the order
// between two controllers can be compared as one list.
class Logged : public ViewController {
public:
    Logged(std::string n, std::vector<std::string>& log) : name(std::move(n)), log_(log) {}
    void viewWillAppear(bool) override { log_.push_back(name + " will appear"); }
    void viewDidAppear(bool) override { log_.push_back(name + " did appear"); }
    void viewWillDisappear(bool) override { log_.push_back(name + " will disappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name + " did disappear"); }
    std::string name;

private:
    // A reference, so the log has to outlive the calls made to the controller.
    std::vector<std::string>& log_;
};

class Navigation : public testing::Test {
protected:
    void SetUp() override {
        Animator::shared().reset();
        window_ = Window::create({0, 0, 320, 480});
        window_->makeKeyAndVisible();
        root_ = std::make_shared<Logged>("A", log_);
        nav_ = NavigationController::initWithRootViewController(root_);
        window_->setRootViewController(nav_);
        window_->layoutIfNeeded();
        // Drops what showing the root has logged, so that a test sees only its own callbacks.
        log_.clear();
    }
    void TearDown() override { Animator::shared().reset(); }
    // Runs half a second in 30 steps, which is enough for a slide to finish, then lays out what
    // the slide left behind.
    void settle() {
        for (int i = 0; i < 30; ++i) Animator::shared().step(1.0 / 60);
        window_->layoutIfNeeded();
    }
    std::shared_ptr<Window> window_;
    std::vector<std::string> log_;
    std::shared_ptr<Logged> root_;
    std::shared_ptr<NavigationController> nav_;
};

} // namespace

TEST_F(Navigation, PushAndPopRunTheAppearanceCallbacksAroundTheSlide) {
    auto b = std::make_shared<Logged>("B", log_);
    nav_->pushViewController(b, true);
    EXPECT_EQ(nav_->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), nav_.get());
    // The stack has changed already, but only the "will" callbacks have run; the "did" pair waits
    // for the end of the slide.
    EXPECT_EQ(log_, (std::vector<std::string>{"A will disappear", "B will appear"}));
    settle();
    EXPECT_EQ(log_, (std::vector<std::string>{"A will disappear", "B will appear", "A did disappear", "B did appear"}));
    // A covered controller keeps its place in the stack while its view leaves the hierarchy.
    EXPECT_EQ(root_->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->frame(), nav_->contentFrame());

    log_.clear();
    auto popped = nav_->popViewControllerAnimated(false);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_EQ(b->parentViewController(), nullptr);
    // Without animation all four callbacks have run by the time the pop returns, so no settle is
    // needed.
    EXPECT_EQ(log_, (std::vector<std::string>{"B will disappear", "A will appear", "B did disappear", "A did appear"}));
    EXPECT_EQ(nav_->popViewControllerAnimated(false), nullptr);   // the root stays
}

TEST_F(Navigation, TheBarShowsTheTopItemsAndABackButtonThatPops) {
    int done = 0;
    root_->navigationItem().setTitle("Library");
    auto b = std::make_shared<Logged>("B", log_);
    b->navigationItem().setTitle("Detail");
    b->navigationItem().setRightBarButtonItem(
        BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Done, [&](BarButtonItem&) { ++done; }));
    nav_->pushViewController(b, false);
    window_->layoutIfNeeded();
    NavigationBar* bar = nav_->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "Detail");
    ASSERT_NE(bar->backItem(), nullptr);
    // The back item takes its text from the item below the top one, with "< " put in front.
    EXPECT_EQ(bar->backItem()->title(), "< Library");
    ViewPtr doneView = b->navigationItem().rightBarButtonItem()->view();
    EXPECT_EQ(doneView->superview(), bar);
    EXPECT_LE(doneView->frame().maxX(), 320);
    // The bar is 320 wide, so a left edge beyond 160 puts the whole button in the right half.
    EXPECT_GT(doneView->frame().minX(), 160);

    // A tap on the Done button runs its action; one on the back button pops.
    auto tap = [&](Point p) {
        auto t = std::make_shared<engine::Touch>(1, p);
        window_->routeTouches(Window::Phase::Began, {t});
        window_->routeTouches(Window::Phase::Ended, {t});
    };
    // Touches are routed in window points, so the button's bounds are converted first; a null
    // target view stands for the window.
    Rect df = doneView->convertRectToView(doneView->bounds(), nullptr);
    tap({df.midX(), df.midY()});
    EXPECT_EQ(done, 1);
    ViewPtr backView = bar->backItem()->view();
    Rect bf = backView->convertRectToView(backView->bounds(), nullptr);
    tap({bf.midX(), bf.midY()});
    // Gives a slide time to end before the stack and the bar are read.
    settle();
    EXPECT_EQ(nav_->topViewController(), root_.get());
    EXPECT_EQ(bar->titleLabel()->text(), "Library");
    // With only the root left there is nothing to go back to.
    EXPECT_EQ(bar->backItem(), nullptr);
}

TEST_F(Navigation, BarsLookAndHideAndTheToolbarCarriesTheTopItems) {
    NavigationBar* bar = nav_->navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(Color{0.1, 0.2, 0.3, 1});
    bar->setTitleTextAttributes({Font::fontWithName("Avenir Light", 20), Color{1, 1, 1, 1}});
    root_->navigationItem().setTitle("T");
    window_->layoutIfNeeded();
    EXPECT_EQ(bar->backgroundColor()->b, 0.3);
    EXPECT_EQ(bar->backgroundColor()->a, 1);
    EXPECT_EQ(bar->titleLabel()->font().name, "Avenir Light");
    EXPECT_EQ(bar->titleLabel()->textColor().r, 1);
    // Opaque bars: the content starts below the bar.
    EXPECT_EQ(root_->view()->frame(), (Rect{0, 44, 320, 436}));
    // Hiding the bar gives its 44 points back to the content, which grows from 436 to the full
    // 480.
    nav_->setNavigationBarHidden(true);
    window_->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(root_->view()->frame(), (Rect{0, 0, 320, 480}));

    // Toolbar: flexible spaces share what the items leave.
    auto flex = [] { return BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace); };
    auto a = BarButtonItem::initWithCustomView(View::create({0, 0, 40, 30}));
    auto c = BarButtonItem::initWithCustomView(View::create({0, 0, 40, 30}));
    // The item views are set before the toolbar is shown, and the layout pass below gives them
    // their places.
    root_->setToolbarItems({flex(), a, flex(), c, flex()});
    nav_->setToolbarHidden(false);
    window_->layoutIfNeeded();
    Toolbar* tb = nav_->toolbar();
    EXPECT_FALSE(tb->isHidden());
    // The toolbar is 44 high at the bottom of the window: 480 - 44 = 436.
    EXPECT_EQ(tb->frame(), (Rect{0, 436, 320, 44}));
    EXPECT_EQ(a->customView()->superview(), tb);
    // 320 - 16 margins - 80 items - 8 gap = 216 over three spaces.
    EXPECT_NEAR(a->customView()->frame().minX(), 8 + 72, 1e-9);
    // Margin 8, space 72, the first item with its gap 40 + 8, then space 72 again make 200. The
    // second item then ends at 240, and a last space of 72 and the margin of 8 reach exactly 320.
    // The gap is counted once, between the two items, and not around the spaces.
    EXPECT_NEAR(c->customView()->frame().minX(), 8 + 72 + 48 + 72, 1e-9);
}

TEST_F(Navigation, SetViewControllersReplacesTheStack) {
    auto b = std::make_shared<Logged>("B", log_);
    auto c = std::make_shared<Logged>("C", log_);
    nav_->setViewControllers({b, c});
    EXPECT_EQ(nav_->viewControllers(), (std::vector<ViewControllerPtr>{b, c}));
    EXPECT_EQ(root_->parentViewController(), nullptr);
    // The last controller of the list is the top one, so its view is the one shown.
    EXPECT_EQ(c->view()->superview(), nav_->view().get());
    EXPECT_EQ(root_->view()->superview(), nullptr);
    auto popped = nav_->popToRootViewControllerAnimated(false);
    // The new root is B, so C alone is popped and returned; the old root plays no part any more.
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(nav_->topViewController(), b.get());
}
