/*
 * Drives tap, pan, long press and rotation recognition as small state machines. handleTouches
 * keeps the list of touches and passes each phase to the subclass hooks, which measure movement
 * and report progress through setState, and that in turn runs the actions. Taps and long presses
 * also use Animator runs as timers. After a gesture finishes, resetIfFinished must run once the
 * touches are gone before another can be recognised.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

namespace ui {

namespace {
constexpr double kTapSlop = 10;
constexpr double kPanHysteresis = 10;
constexpr double kTapInterval = 0.35;
constexpr double kRotationThreshold = 0.05;
constexpr double kPi = 3.14159265358979323846;

double distance(Point a, Point b) { return (a - b).length(); }
} // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Going through setState lets the actions hear that a gesture in progress was cut short.
    if (!on && isActive()) setState(GestureState::Cancelled);
}

Point GestureRecognizer::centroid() const {
    if (touches_.empty()) return {};
    Point sum;
    for (auto& t : touches_) sum = sum + t->locationInView();
    return sum * (1.0 / double(touches_.size()));
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point c = centroid();
    return view ? view->convertPointFromView(c, nullptr) : c;
}

void GestureRecognizer::setState(GestureState s) {
    if (s == GestureState::Began && state_ == GestureState::Possible) {
        // The delegate is asked when a gesture goes from Possible to Began; a refusal fails it
        // without running the actions. A tap goes straight to Ended, so it does not ask.
        if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = s;
    if (s == GestureState::Possible || s == GestureState::Failed) return;
    // An action may release the recogniser or add targets, so the object is held and a copy of the
    // list is walked.
    auto keep = weak_from_this().lock();
    std::vector<Action> actions = actions_;
    for (auto& a : actions) a(*this);
}

void GestureRecognizer::fail() {
    // Before it begins, a recogniser fails silently; one in progress is cancelled, which its
    // actions hear about. A finished state is left alone.
    if (state_ == GestureState::Possible) state_ = GestureState::Failed;
    else if (isActive()) setState(GestureState::Cancelled);
}

bool GestureRecognizer::finished() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
}

void GestureRecognizer::resetIfFinished() {
    // While a finger is still down the finished state stays, so the rest of that touch cannot
    // start a new gesture.
    if (!touches_.empty()) return;
    if (finished()) {
        state_ = GestureState::Possible;
        reset();
    }
}

void GestureRecognizer::handleTouches(int phase, const engine::TouchSet& set) {
    if (!enabled_) return;
    if (phase == 0) {
        // New touches join the list before the hook runs and lifted ones leave it afterwards, so
        // began() counts the new fingers and ended() still sees those being lifted.
        for (auto& t : set)
            if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
    }
    auto keep = weak_from_this().lock();
    // A finished recogniser gets no more hooks, but its touches are still removed below so that it
    // can be reset.
    bool live = state_ == GestureState::Possible || isActive();
    if (live) {
        switch (phase) {
        case 0: began(set); break;
        case 1: moved(set); break;
        case 2: ended(set); break;
        default: cancelled(set); break;
        }
    }
    if (phase >= 2)
        for (auto& t : set) std::erase(touches_, t);
}

// Tap.

TapGestureRecognizer::~TapGestureRecognizer() {
    if (timer_) Animator::shared().cancel(timer_);
}

void TapGestureRecognizer::began(const engine::TouchSet&) {
    if (timer_) {
        Animator::shared().cancel(timer_);
        timer_ = 0;
    }
    // The highest count is kept because fingers may lift one by one: a two-finger tap has one
    // touch left at its last lift, yet this still holds 2.
    maxTouches_ = std::max(maxTouches_, touches().size());
    start_ = centroid();
    if (int(touches().size()) > numberOfTouchesRequired) setState(GestureState::Failed);
}

void TapGestureRecognizer::moved(const engine::TouchSet&) {
    if (distance(centroid(), start_) > kTapSlop) setState(GestureState::Failed);
}

void TapGestureRecognizer::ended(const engine::TouchSet& set) {
    if (touches().size() > set.size()) return;   // not all lifted yet
    if (int(maxTouches_) != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    maxTouches_ = 0;
    // With two taps required, the first makes this 1 and starts the timer, and the second makes it
    // 2 and ends the gesture.
    if (++taps_ < numberOfTapsRequired) {
        // The next tap must come soon.
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        timer_ = Animator::shared().run(kTapInterval, 0, AnimationOptionCurveLinear, {}, [weak, this](bool done) {
            // The weak pointer is checked before any member is used, since the recogniser may be
            // gone. A run that did not finish is ignored.
            if (!done || weak.expired()) return;
            timer_ = 0;
            // The wait ran out with no new touch, so the series fails and the reset clears the tap
            // count.
            fail();
            resetIfFinished();
        });
        return;
    }
    setState(GestureState::Ended);
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    maxTouches_ = 0;
    if (timer_) {
        int id = timer_;
        timer_ = 0;
        Animator::shared().cancel(id);
    }
}

// Pan.

Point PanGestureRecognizer::translationInView(const View* view) const {
    if (!tracking_) return offset_;
    Point now = centroid();
    if (!view) return now - start_ + offset_;
    // Both ends are converted and subtracted, so the view's origin drops out and the result is a
    // distance in its coordinates.
    return view->convertPointFromView(now, nullptr) - view->convertPointFromView(start_, nullptr) + offset_;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Measuring restarts here. An action that sets zero after each change therefore reads just the
    // movement since the last one.
    start_ = centroid();
    offset_ = translation;
    (void)view;
}

void PanGestureRecognizer::began(const engine::TouchSet&) {
    if (touches().size() > maximumNumberOfTouches) {
        if (isActive()) setState(GestureState::Ended);
        else setState(GestureState::Failed);
        return;
    }
    // A finger added or lifted moves the centroid: measure from the new one.
    Point t = translationInView(nullptr);
    start_ = centroid();
    offset_ = isActive() ? t : Point{};
    tracking_ = true;
}

void PanGestureRecognizer::moved(const engine::TouchSet&) {
    if (touches().size() < minimumNumberOfTouches) return;
    if (state() == GestureState::Possible) {
        if (distance(centroid(), start_) < kPanHysteresis) return;
        // The distance spent on the threshold is not counted: a finger going from x 100 to 112
        // begins with translation 0, and at 115 it reads 3.
        start_ = centroid();
        offset_ = {};
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::ended(const engine::TouchSet& set) {
    if (touches().size() > set.size()) {
        // Some fingers stay: go on from their centroid.
        Point t = translationInView(nullptr);
        engine::TouchSet rest;
        for (auto& x : touches())
            if (std::find(set.begin(), set.end(), x) == set.end()) rest.push_back(x);
        Point sum;
        for (auto& x : rest) sum = sum + x->locationInView();
        // The centroid jumps when a finger lifts, but the translation must not. With fingers at x
        // 100 and 200 and a translation of 30, lifting the second moves start_ to 100 and keeps 30
        // as the offset.
        start_ = sum * (1.0 / double(rest.size()));
        offset_ = t;
        return;
    }
    if (isActive()) setState(GestureState::Ended);
    else setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
    tracking_ = false;
    offset_ = {};
}

// Long press.

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    if (timer_) Animator::shared().cancel(timer_);
}

void LongPressGestureRecognizer::began(const engine::TouchSet&) {
    // An extra finger does not restart a press that has already begun.
    if (isActive()) return;
    start_ = centroid();
    if (timer_) {
        Animator::shared().cancel(timer_);
        timer_ = 0;
    }
    // The old timer is already cancelled, so with the wrong number of fingers no press can begin.
    if (touches().size() != numberOfTouchesRequired) return;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = Animator::shared().run(minimumPressDuration, 0, AnimationOptionCurveLinear, {}, [weak, this](bool done) {
        if (!done || weak.expired()) return;
        timer_ = 0;
        // The gesture may have failed while the timer ran, so it begins from Possible alone.
        if (state() == GestureState::Possible) setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::moved(const engine::TouchSet&) {
    if (isActive()) {
        setState(GestureState::Changed);
        return;
    }
    if (distance(centroid(), start_) > allowableMovement) {
        // The timer is stopped first so that it does not outlive the failed press.
        reset();
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::ended(const engine::TouchSet&) {
    if (isActive()) {
        setState(GestureState::Ended);
        return;
    }
    reset();
    setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset() {
    if (timer_) {
        int id = timer_;
        timer_ = 0;
        Animator::shared().cancel(id);
    }
}

// Rotation.

double RotationGestureRecognizer::angleNow() const {
    // With fewer than two touches there is no line to measure, and the start angle makes raw()
    // zero.
    if (touches().size() < 2) return startAngle_;
    Point d = touches()[1]->locationInView() - touches()[0]->locationInView();
    return std::atan2(d.y, d.x);
}

double RotationGestureRecognizer::raw() const {
    // atan2 jumps at half a turn, so the difference is brought back within it: from 3.0 to -3.0
    // gives -6.0, which becomes about 0.28.
    double a = angleNow() - startAngle_;
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

void RotationGestureRecognizer::began(const engine::TouchSet&) {
    // The start angle is taken once per gesture; a third finger does not change it.
    if (touches().size() == 2 && !armed_) {
        startAngle_ = angleNow();
        base_ = 0;
        rotation_ = 0;
        armed_ = true;
    }
}

void RotationGestureRecognizer::moved(const engine::TouchSet&) {
    if (!armed_ || touches().size() < 2) return;
    // base_ carries what setRotation asked for. The value is stored before setState so that the
    // actions read the current angle.
    rotation_ = base_ + raw();
    if (state() == GestureState::Possible) {
        if (std::abs(raw()) < kRotationThreshold) return;
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void RotationGestureRecognizer::ended(const engine::TouchSet&) {
    // Lifting any finger ends a rotation in progress. Otherwise it fails, unless more than two
    // touches were down.
    if (isActive()) setState(GestureState::Ended);
    else if (touches().size() <= 2) setState(GestureState::Failed);
}

void RotationGestureRecognizer::reset() {
    armed_ = false;
    rotation_ = 0;
    base_ = 0;
}

} // namespace ui
