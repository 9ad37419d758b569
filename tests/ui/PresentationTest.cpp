/*
 * Presents and dismisses view controllers in a window and checks the order of their callbacks,
 * their links to each other and the frames of their views. Controllers write to one log, which
 * take empties, so each check covers just the events since the last one. Transitions queue up and
 * advance with the shared animator; settle steps it until it is idle. Wide and narrow windows show
 * when sheets and popovers float and when they cover the presenter. One test without the fixture
 * checks the view animation by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// Logs its name with each callback, loading included, so a test can also tell that a refused
// controller did not get its view loaded.
class Screen : public ViewController {
public:
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " viewWillAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " viewDidAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " viewWillDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " viewDidDisappear"); }

private:
    std::string name_;
    Log& log_;
};

class Presentation : public testing::Test {
protected:
    // This width counts as narrow; tests for wide windows call open again with another size.
    void SetUp() override { open({0, 0, 375, 667}); }
    void TearDown() override { Animator::shared().reset(); }
    void open(const Rect& bounds) {
        // Drops animations and waiting transitions before the old window and controller are
        // replaced, so none of them runs on into the new scene.
        Animator::shared().reset();
        window_ = Window::create(bounds);
        window_->makeKeyAndVisible();
        a_ = make("A");
        window_->setRootViewController(a_);
        // Loading and showing A has been logged by now and is of no interest to the tests.
        log_.clear();
    }
    std::shared_ptr<Screen> make(const char* name) { return std::make_shared<Screen>(name, log_); }
    void settle() {
        // Stops as soon as the animator is idle. The limit of 100 steps, 5 seconds of its time,
        // keeps a transition that does not end from hanging the test.
        for (int i = 0; i < 100 && !Animator::shared().idle(); ++i) Animator::shared().step(0.05);
    }
    Log take() {
        Log out;
        // Swapping empties the log in place. The controllers hold a reference to this very object,
        // so it has to stay the same one.
        out.swap(log_);
        return out;
    }
    // Declared before the window and the controller, so it is destroyed after them and their
    // reference stays valid.
    Log log_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<Screen> a_;
};

} // namespace

TEST_F(Presentation, PresentAndDismissCallInOrderAndCompleteAfterTheTransition) {
    auto b = make("B");
    a_->presentViewController(b, false, [&] { log_.push_back("presented"); });
    // Even without animation the call runs only the first half; the "did" callbacks and the
    // completion need a step of the animator.
    EXPECT_EQ(take(), (Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"}));
    EXPECT_EQ(b->presentingViewController(), a_.get());
    EXPECT_EQ(a_->presentedViewController(), b);
    settle();
    EXPECT_EQ(take(), (Log{"A viewDidDisappear", "B viewDidAppear", "presented"}));
    // Full screen: the presenter's view left the window, the presented one covers it.
    EXPECT_EQ(a_->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), window_.get());
    EXPECT_EQ(b->view()->frame(), window_->bounds());

    // Dismissing the presented controller itself goes to its presenter.
    b->dismissViewControllerAnimated(true, [&] { log_.push_back("dismissed"); });
    // The presenter is about to appear again because the full-screen view had taken its own off
    // the window.
    EXPECT_EQ(take(), (Log{"B viewWillDisappear", "A viewWillAppear"}));
    settle();
    EXPECT_EQ(take(), (Log{"B viewDidDisappear", "A viewDidAppear", "dismissed"}));
    // Both ends of the link are cleared, so either controller can take part in a new presentation.
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(a_->presentedViewController(), nullptr);
    EXPECT_EQ(a_->view()->superview(), window_.get());
    EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(Presentation, ChainsCompleteInOrderAndADismissFromTheBottomTakesTheChainDown) {
    auto b = make("B");
    auto c = make("C");
    a_->presentViewController(b, false, [&] {
        log_.push_back("B presented");
        // Asked for from B's completion, when B has fully appeared, so it runs as a transition of
        // its own after the first.
        b->presentViewController(c, true, [&] { log_.push_back("C presented"); });
    });
    // One settle covers both presentations, because the second is requested before the animator
    // falls idle.
    settle();
    EXPECT_EQ(take(), (Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear", "A viewDidDisappear",
                           "B viewDidAppear", "B presented", "C viewDidLoad", "B viewWillDisappear",
                           "C viewWillAppear", "B viewDidDisappear", "C viewDidAppear", "C presented"}));

    a_->dismissViewControllerAnimated(true, [&] { log_.push_back("all dismissed"); });
    settle();
    // The callbacks go from the top of the chain downwards. B gets its pair although C had covered
    // it before, and A appears once for the whole chain.
    EXPECT_EQ(take(), (Log{"C viewWillDisappear", "B viewWillDisappear", "A viewWillAppear", "C viewDidDisappear",
                           "B viewDidDisappear", "A viewDidAppear", "all dismissed"}));
    // The views of B and C are both gone from the window, leaving A's alone.
    EXPECT_EQ(window_->subviews().size(), 1u);
    EXPECT_EQ(window_->subviews()[0], a_->view());
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
}

TEST_F(Presentation, RequestsDuringATransitionWaitTheirTurn) {
    auto b = make("B");
    a_->presentViewController(b, true, [&] { log_.push_back("presented"); });
    // Requested while B is still sliding in, so it is queued and not refused.
    a_->dismissViewControllerAnimated(false, [&] { log_.push_back("dismissed"); });
    // Discards the callbacks that ran when the first presentation started.
    take();
    EXPECT_TRUE(ViewController::transitionsPending());
    // Halfway the presented view is on its way up from below.
    Animator::shared().step(0.15);
    ASSERT_TRUE(b->view()->presentation().has_value());
    // Y grows downwards, so a larger drawn centre means that the view is still below its final
    // place, which center() reports already.
    EXPECT_GT(b->view()->presentation()->center.y, b->view()->center().y);
    EXPECT_TRUE(take().empty());
    settle();
    // The dismissal starts only after the completion "presented", so the two transitions do not
    // mix.
    EXPECT_EQ(take(), (Log{"A viewDidDisappear", "B viewDidAppear", "presented", "B viewWillDisappear",
                           "A viewWillAppear", "B viewDidDisappear", "A viewDidAppear", "dismissed"}));
    EXPECT_FALSE(ViewController::transitionsPending());
    // The drawn values exist only during an animation; afterwards the view is drawn from its own.
    EXPECT_FALSE(b->view()->presentation().has_value());
}

TEST_F(Presentation, RefusedRequestsChangeNothingAndDoNotBlockTheQueue) {
    auto b = make("B");
    auto c = make("C");
    a_->presentViewController(b, false);
    a_->presentViewController(c, false, [&] { log_.push_back("C presented"); });   // already presenting
    a_->presentViewController(a_, false);                                           // itself
    // B is in a presentation already, and it also names itself here.
    b->presentViewController(b, false);
    settle();
    EXPECT_EQ(a_->presentedViewController(), b);
    // A refused request does not get as far as loading the view.
    EXPECT_FALSE(c->isViewLoaded());
    take();
    // Nothing presented: dismissing does nothing, later requests still run.
    c->dismissViewControllerAnimated(false, [&] { log_.push_back("never"); });
    // The request before it had nothing to dismiss and dropped out without calling its completion,
    // so this one gets its turn.
    a_->dismissViewControllerAnimated(false, [&] { log_.push_back("dismissed"); });
    settle();
    EXPECT_EQ(take(), (Log{"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear", "A viewDidAppear",
                           "dismissed"}));
    // A presenter that went away while its request waited is skipped.
    auto gone = make("Gone");
    window_->addSubview(gone->view());
    // Asking for the view loaded it, which was logged.
    take();
    a_->presentViewController(b, true);
    // Waits behind B's slide, so the presenter can disappear before its turn comes.
    gone->presentViewController(c, false, [&] { log_.push_back("never"); });
    // Releases the test's reference. The queue must not keep the controller alive, or C would be
    // presented after all.
    gone.reset();
    settle();
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_EQ(a_->presentedViewController(), b);
}

TEST_F(Presentation, AResetDropsTheWaitingTransitionsAndLaterOnesRun) {
    auto b = make("B");
    a_->presentViewController(b, true, [&] { log_.push_back("never"); });
    a_->dismissViewControllerAnimated(false, [&] { log_.push_back("never"); });
    // Throws away the running presentation and the dismissal queued behind it, with their
    // completions.
    Animator::shared().reset();
    EXPECT_FALSE(ViewController::transitionsPending());
    auto c = make("C");
    auto d = make("D");
    c->presentViewController(d, false, [&] { log_.push_back("presented"); });
    settle();
    // The new request runs to its end, so the reset left no half-finished transition in its way.
    EXPECT_EQ(log_.back(), "presented");
}

TEST_F(Presentation, SheetsKeepThePresenterOnWideWindowsAndCoverNarrowOnes) {
    open({0, 0, 768, 1024});
    auto sheet = make("S");
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    a_->presentViewController(sheet, false);
    settle();
    // A has no entries here: the sheet leaves it visible, so it neither disappears nor, on
    // dismissal, appears again.
    EXPECT_EQ(take(), (Log{"S viewDidLoad", "S viewWillAppear", "S viewDidAppear"}));
    // The sheet is 540 x 620 and centred: (768 - 540) / 2 = 114 and (1024 - 620) / 2 = 202.
    EXPECT_EQ(sheet->view()->frame(), Rect(114, 202, 540, 620));
    EXPECT_EQ(a_->view()->superview(), window_.get());
    a_->dismissViewControllerAnimated(false);
    settle();
    EXPECT_EQ(take(), (Log{"S viewWillDisappear", "S viewDidDisappear"}));

    auto pop = make("P");
    pop->setModalPresentationStyle(ModalPresentationStyle::Popover);
    pop->setPreferredContentSize({414, 736});
    a_->presentViewController(pop, false);
    settle();
    // Without a source the popover takes its preferred size in the middle: (768 - 414) / 2 = 177
    // and (1024 - 736) / 2 = 144.
    EXPECT_EQ(pop->view()->frame(), Rect(177, 144, 414, 736));

    open({0, 0, 375, 667});
    auto narrow = make("N");
    narrow->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    a_->presentViewController(narrow, false);
    settle();
    // At 375 points the sheet is treated as full screen, so A gets its callbacks this time.
    EXPECT_EQ(take(), (Log{"N viewDidLoad", "A viewWillDisappear", "N viewWillAppear", "A viewDidDisappear",
                           "N viewDidAppear"}));
    EXPECT_EQ(narrow->view()->frame(), window_->bounds());
}

TEST_F(Presentation, ChildrenInTheViewShareTheAppearanceCallbacks) {
    auto child = make("K");
    auto detached = make("D");
    // Two things make a child follow its parent: being added as a child controller, and having its
    // view inside the parent's view. The second controller gets only the first of these.
    a_->addChildViewController(child);
    child->didMoveToParentViewController(a_.get());
    a_->view()->addSubview(child->view());
    a_->addChildViewController(detached);   // its view is not in A's
    EXPECT_EQ(child->parentViewController(), a_.get());
    take();
    auto b = make("B");
    a_->presentViewController(b, false);
    settle();
    // K follows directly after A at each stage, and D is missing because its view is not in A's.
    EXPECT_EQ(take(), (Log{"B viewDidLoad", "A viewWillDisappear", "K viewWillDisappear", "B viewWillAppear",
                           "A viewDidDisappear", "K viewDidDisappear", "B viewDidAppear"}));
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    // Only the detached child is left.
    EXPECT_EQ(a_->childViewControllers().size(), 1u);
}

TEST(ViewAnimation, ValuesChangeAtOnceWhileTheDrawnOnesMoveThere) {
    // No fixture here, so the test has to clear the shared animator itself.
    Animator::shared().reset();
    auto v = View::create({0, 0, 100, 100});
    bool finished = false;
    int completions = 0;
    // One second, no delay, linear, so the drawn values can be worked out as start plus elapsed
    // share of the way.
    animate(1.0, 0, AnimationOptionCurveLinear, [&] {
        v->setAlpha(0);
        v->setCenter({150, 50});
    }, [&](bool f) {
        finished = f;
        ++completions;
    });
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->center(), Point(150, 50));
    ASSERT_TRUE(v->presentation().has_value());
    // The drawn alpha starts from the old value, though the view already reports 0.
    EXPECT_EQ(v->presentation()->alpha, 1);
    Animator::shared().step(0.25);
    EXPECT_DOUBLE_EQ(v->presentation()->alpha, 0.75);
    // A quarter of the way from 50 to 150 is 75.
    EXPECT_DOUBLE_EQ(v->presentation()->center.x, 75);
    // A later animation of the same view takes over from where it is drawn.
    animate(0.5, 0, AnimationOptionCurveLinear, [&] { v->setCenter({0, 50}); });
    // Starting from the view's own centre would give 150 here, a visible jump.
    EXPECT_DOUBLE_EQ(v->presentation()->center.x, 75);
    Animator::shared().step(0.25);
    // Half of the 0.5 seconds has passed, so it is halfway from 75 to 0.
    EXPECT_DOUBLE_EQ(v->presentation()->center.x, 37.5);
    Animator::shared().step(0.3);
    // The second animation is over after 0.55 seconds. The first has run 0.8 of its second, but
    // its movement no longer keeps drawn values on the view.
    EXPECT_FALSE(v->presentation().has_value());
    Animator::shared().step(0.5);
    // Although it was overtaken, the first animation reports once and as finished.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);

    // Nothing changed, or no duration: the completion waits for the next step.
    completions = 0;
    animate(0, [&] { v->setAlpha(1); }, [&](bool f) { completions += f; });
    // Adding the flag counts only completions that report true, so a total of 2 means both
    // finished.
    animate(1, [] {}, [&](bool f) { completions += f; });
    EXPECT_FALSE(v->presentation().has_value());
    EXPECT_EQ(completions, 0);
    // A step of no time is enough to deliver completions that are due.
    Animator::shared().step(0);
    EXPECT_EQ(completions, 2);
}

namespace {
// Answers the popover's questions from its public fields, which a test may change between two
// presentations, and counts the calls.
class PopoverWatcher : public PopoverPresentationControllerDelegate {
public:
    ModalPresentationStyle adaptive = ModalPresentationStyle::FullScreen;
    bool allow = true;
    int asked = 0, dismissed = 0;
    ModalPresentationStyle adaptivePresentationStyleForPresentationController(PopoverPresentationController&) override {
        return adaptive;
    }
    bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) override {
        // Counted before answering, so refused taps are counted too.
        ++asked;
        return allow;
    }
    void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override { ++dismissed; }
};

void tapAt(Window& window, Point p) {
    auto t = std::make_shared<engine::Touch>(9, p);
    window.routeTouches(Window::Phase::Began, {t});
    window.routeTouches(Window::Phase::Ended, {t});
}
} // namespace

TEST_F(Presentation, PopoversSitBesideTheirSourceAndATapOutsideDismissesThem) {
    open({0, 0, 768, 1024});
    auto source = View::create({100, 100, 40, 30});
    a_->view()->addSubview(source);
    auto pop = make("P");
    pop->setModalPresentationStyle(ModalPresentationStyle::Popover);
    pop->setPreferredContentSize({300, 200});
    auto watcher = std::make_shared<PopoverWatcher>();
    // The controller has to be set to the popover style first; with the default style this is
    // null.
    PopoverPresentationController* pc = pop->popoverPresentationController();
    ASSERT_NE(pc, nullptr);
    pc->setSourceView(source);
    pc->setSourceRect(source->bounds());
    // An arrow pointing up puts the popover below its source. The source ends at y 130 and the
    // popover starts 10 lower, at 140. Centred on x 120, a width of 300 would start at -30, so it
    // is pushed in to 10.
    pc->setPermittedArrowDirections(PopoverArrowDirectionUp);
    pc->setDelegate(watcher);
    a_->presentViewController(pop, false);
    settle();
    EXPECT_EQ(take(), (Log{"P viewDidLoad", "P viewWillAppear", "P viewDidAppear"}));
    // Below the source, its middle over the source's, kept off the window's edge.
    EXPECT_EQ(pop->view()->frame(), Rect(10, 140, 300, 200));

    // A tap inside does nothing; outside, refused once, then dismissed.
    tapAt(*window_, {100, 200});
    settle();
    EXPECT_EQ(watcher->asked, 0);
    watcher->allow = false;
    // The popover covers x 10 to 310 and y 140 to 340, so this point is well outside.
    tapAt(*window_, {600, 800});
    settle();
    EXPECT_EQ(watcher->asked, 1);
    // The refusal leaves the presentation as it was, and a later tap asks again.
    EXPECT_EQ(a_->presentedViewController(), pop);
    watcher->allow = true;
    tapAt(*window_, {600, 800});
    settle();
    EXPECT_EQ(watcher->asked, 2);
    EXPECT_EQ(watcher->dismissed, 1);
    EXPECT_EQ(a_->presentedViewController(), nullptr);
    EXPECT_EQ(window_->subviews().size(), 1u);   // the backdrop went with it
    // A dismissal by code does not call the delegate.
    a_->presentViewController(pop, false);
    settle();
    a_->dismissViewControllerAnimated(false);
    settle();
    // Still 1 from the tap, so the second dismissal added nothing.
    EXPECT_EQ(watcher->dismissed, 1);
}

TEST_F(Presentation, NarrowWindowsAdaptPopoversAsTheDelegateSays) {
    auto watcher = std::make_shared<PopoverWatcher>();
    auto pop = make("P");
    pop->setModalPresentationStyle(ModalPresentationStyle::Popover);
    pop->setPreferredContentSize({200, 100});
    pop->popoverPresentationController()->setDelegate(watcher);
    a_->presentViewController(pop, false);
    settle();
    // The style asked for stays popover; this is the one actually used, as the delegate answered
    // for a narrow window.
    EXPECT_EQ(pop->shownPresentationStyle(), ModalPresentationStyle::FullScreen);
    EXPECT_EQ(pop->view()->frame(), window_->bounds());
    a_->dismissViewControllerAnimated(false);
    settle();

    // No arrow: centred on the source (here none: the window's middle).
    watcher->adaptive = ModalPresentationStyle::None;
    // Zero permits no direction at all, which leaves the popover without an arrow.
    pop->popoverPresentationController()->setPermittedArrowDirections(0);
    a_->presentViewController(pop, false);
    settle();
    // The delegate's new answer counts although the same controller was shown before, so it is
    // asked again for each presentation here.
    EXPECT_EQ(pop->shownPresentationStyle(), ModalPresentationStyle::Popover);
    // Centred in 375 x 667: (375 - 200) / 2 = 87.5 and (667 - 100) / 2 = 283.5.
    EXPECT_EQ(pop->view()->frame(), Rect(87.5, 283.5, 200, 100));
    EXPECT_EQ(a_->view()->superview(), window_.get());
    // A controller left at its default style has no popover controller.
    EXPECT_EQ(make("X")->popoverPresentationController(), nullptr);
}
