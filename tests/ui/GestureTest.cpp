/*
 * Feeds touches by hand into a window holding one view and checks what its gesture recognisers
 * make of them. Two logs are compared: the states seen by a recogniser's action, and the touch
 * callbacks that reached the view. Together they show when a gesture takes a touch away from the
 * view. Time passes only through steps of the shared animator, so tap intervals and press
 * durations are exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records which callbacks the view gets. A "cancelled" in place of "ended" means that a recogniser
// took the touch.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const engine::TouchSet&) override { log.push_back("began"); }
    void touchesMoved(const engine::TouchSet&) override { log.push_back("moved"); }
    void touchesEnded(const engine::TouchSet&) override { log.push_back("ended"); }
    void touchesCancelled(const engine::TouchSet&) override { log.push_back("cancelled"); }
};

const char* name(GestureState s) {
    switch (s) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets the
    // compiler warn when a state is added.
    return "?";
}

class Gestures : public testing::Test {
protected:
    void SetUp() override {
        Animator::shared().reset();
        window_ = Window::create({0, 0, 400, 400});
        view_ = std::make_shared<TouchLog>(Rect{0, 0, 400, 400});
        window_->addSubview(view_);
    }
    void TearDown() override { Animator::shared().reset(); }
    template <typename G>
    std::shared_ptr<G> attach(std::vector<std::string>& log) {
        // The action reads the state at the moment it is called. It holds the log by reference, so
        // the log has to outlive the events sent to the recogniser.
        auto g = std::make_shared<G>([&log](GestureRecognizer& r) { log.push_back(name(r.state())); });
        view_->addGestureRecognizer(g);
        return g;
    }
    engine::TouchPtr down(int id, Point p) {
        auto t = std::make_shared<engine::Touch>(id, p);
        // Kept under its id so that move and up send this same object again. Reusing an id
        // replaces the old touch, which starts a fresh one.
        live_[id] = t;
        window_->routeTouches(Window::Phase::Began, {t});
        return t;
    }
    // Moves every listed touch first and sends them in one call, so a two-finger gesture sees both
    // new places at once and not a half-made turn. Each id must have gone through down, since an
    // unknown one would give a null touch.
    void move(std::vector<std::pair<int, Point>> moves) {
        engine::TouchSet set;
        for (auto& [id, p] : moves) {
            live_[id]->moveTo(p);
            set.push_back(live_[id]);
        }
        window_->routeTouches(Window::Phase::Moved, set);
    }
    void up(std::vector<int> ids) {
        engine::TouchSet set;
        for (int id : ids) set.push_back(live_[id]);
        window_->routeTouches(Window::Phase::Ended, set);
    }
    void tap(Point p) {
        down(1, p);
        up({1});
    }
    std::shared_ptr<Window> window_;
    std::shared_ptr<TouchLog> view_;
    std::map<int, engine::TouchPtr> live_;
};

} // namespace

TEST_F(Gestures, TapsAreRecognisedOnLiftAndCancelTheViewsTouch) {
    std::vector<std::string> log;
    auto tapper = attach<TapGestureRecognizer>(log);
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
    // The view hears of the touch at once, before the tap is decided; the lift then reaches it as
    // a cancel.
    EXPECT_EQ(view_->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tapper->state(), GestureState::Possible);   // ready for the next

    // Moving too far fails the tap; the view keeps its touch.
    log.clear();
    view_->log.clear();
    down(1, {100, 100});
    // Thirty points is too far for a tap, so the action stays silent.
    move({{1, {130, 100}}});
    up({1});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view_->log, (std::vector<std::string>{"began", "moved", "ended"}));

    // Two taps: within the interval they count, after it they start over.
    tapper->numberOfTapsRequired = 2;
    log.clear();
    tap({100, 100});
    // Half a second is too long between taps, so the second tap counts as a new first one.
    Animator::shared().step(0.5);
    tap({100, 100});
    EXPECT_TRUE(log.empty());
    // The third tap follows that one after 0.2 seconds and completes the pair, hence a single
    // "ended" for three taps.
    Animator::shared().step(0.2);
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
}

TEST_F(Gestures, PansBeginPastTheirHysteresisAndMeasureFromThere) {
    std::vector<std::string> log;
    auto pan = attach<PanGestureRecognizer>(log);
    down(1, {100, 100});
    // Five points are still within the hysteresis, so this move goes to the view.
    move({{1, {105, 100}}});
    EXPECT_TRUE(log.empty());
    move({{1, {115, 100}}});
    EXPECT_EQ(pan->state(), GestureState::Began);
    // The translation starts at the point where the pan began, (115, 100), not where the finger
    // came down.
    EXPECT_EQ(pan->translationInView(nullptr), Point(0, 0));
    move({{1, {140, 120}}});
    // From (115, 100) to (140, 120) is 25 across and 20 down. The view fills the window, so its
    // coordinates and the window's agree.
    EXPECT_EQ(pan->translationInView(view_.get()), Point(25, 20));
    // Makes the current point (140, 120) the new zero, so moving to x 150 measures 10 and not 35.
    // The reset sends no event of its own, as the log below shows.
    pan->setTranslation({0, 0}, view_.get());
    move({{1, {150, 120}}});
    EXPECT_EQ(pan->translationInView(nullptr), Point(10, 0));
    up({1});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "changed", "changed", "ended"}));
    EXPECT_EQ(view_->log, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(Gestures, LongPressesWaitTheirDurationAndFailWhenMovedOrLifted) {
    std::vector<std::string> log;
    attach<LongPressGestureRecognizer>(log);
    down(1, {100, 100});
    Animator::shared().step(0.3);
    up({1});
    // Together with the 0.3 before the lift this passes the press duration, so a timer left
    // running after the lift would show up here.
    Animator::shared().step(0.5);
    EXPECT_TRUE(log.empty());

    down(1, {100, 100});
    // Moving 25 points before the duration is over fails the press for good, even though the
    // finger stays down.
    move({{1, {125, 100}}});
    Animator::shared().step(0.6);
    up({1});
    EXPECT_TRUE(log.empty());

    down(1, {100, 100});
    Animator::shared().step(0.6);
    // After the press has begun, a longer move of 50 points is reported as a change and no longer
    // fails it.
    move({{1, {150, 100}}});
    up({1});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "changed", "ended"}));
}

TEST_F(Gestures, RotationsAndTheSimultaneousDelegate) {
    std::vector<std::string> rlog, plog;
    auto rotation = attach<RotationGestureRecognizer>(rlog);
    auto pan = attach<PanGestureRecognizer>(plog);
    // Two fingers turn a quarter clockwise about their middle, which moves too.
    down(1, {100, 200});
    down(2, {200, 200});
    // The line between the fingers turns from pointing right to pointing down, a quarter turn
    // clockwise as y grows downwards. Their middle stays at (150, 200), so there is nothing to pan
    // yet.
    move({{1, {150, 150}}, {2, {150, 250}}});
    EXPECT_NEAR(rotation->rotation(), kPi / 2, 1e-9);
    EXPECT_EQ(rotation->state(), GestureState::Began);
    // Both fingers shift 20 to the right: the angle stays and only the middle moves, which would
    // be enough to begin a pan.
    move({{1, {170, 150}}, {2, {170, 250}}});
    EXPECT_EQ(pan->state(), GestureState::Failed);   // the rotation took the touches
    up({1, 2});
    EXPECT_EQ(rlog, (std::vector<std::string>{"began", "changed", "ended"}));
    // Failing does not call the action.
    EXPECT_TRUE(plog.empty());

    // With the delegate's consent both go on.
    struct Both : GestureRecognizerDelegate {
        bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
    };
    auto both = std::make_shared<Both>();
    // Only the rotation gets the delegate, so the consent of one side is enough.
    rotation->setDelegate(both);
    rlog.clear();
    down(1, {100, 200});
    down(2, {200, 200});
    move({{1, {150, 150}}, {2, {150, 250}}});
    move({{1, {170, 150}}, {2, {170, 250}}});
    up({1, 2});
    EXPECT_EQ(rlog, (std::vector<std::string>{"began", "changed", "ended"}));
    // The turn left the middle in place, so the pan begins with the second move and is lifted
    // before it can change.
    EXPECT_EQ(plog, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Gestures, RecognisersOfAncestorsSeeTouchesAndDisabledOnesDoNot) {
    std::vector<std::string> log;
    auto tapper = attach<TapGestureRecognizer>(log);
    auto child = std::make_shared<TouchLog>(Rect{10, 10, 50, 50});
    view_->addSubview(child);
    // The point lies in the child, which gets the touches, while the recogniser sits on its
    // parent.
    tap({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(child->log, (std::vector<std::string>{"began", "cancelled"}));
    tapper->setEnabled(false);
    tap({20, 20});
    EXPECT_EQ(log.size(), 1u);
    // With the recogniser disabled nothing cancels the touch, so the child sees its normal end.
    EXPECT_EQ(child->log.back(), "ended");
    // A recogniser whose view went away is dropped with it.
    std::weak_ptr<GestureRecognizer> weak = tapper;
    // Removal clears the recogniser's link to the view and gives up the view's reference. The
    // test's own pointer is then the last one, so resetting it must destroy the recogniser.
    view_->removeGestureRecognizer(tapper.get());
    EXPECT_EQ(tapper->view(), nullptr);
    tapper.reset();
    EXPECT_TRUE(weak.expired());
}
