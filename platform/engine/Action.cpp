/*
 * Turns frame time into changes of a node. An interval action's step adds dt to its elapsed time
 * and passes the fraction done to update, which works from values read in startWithTarget, so a
 * start has to come first. Sequence, Spawn and EaseInOut drive their children through update, not
 * step, while RepeatForever steps its inner action. target_ doubles as the running flag: a
 * callback may stop the very action it is called from, so the containers test target_ again before
 * they go on.
 */
#include "platform/engine/Action.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"

namespace engine {

namespace {
// Frame times summed in float can land just short of a duration; without this slack the end would
// slip to the next frame.
constexpr float kTolerance = 1e-5f;  // seconds

// NaN, infinite and negative durations become 0, which makes an interval action done on its first
// step.
float sanitizeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }

float clamp01(float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float sumDurations(const std::vector<FiniteTimeActionPtr>& actions) {
    float sum = 0;
    for (auto& a : actions) sum += a->duration();
    return sum;
}

float maxDuration(const std::vector<FiniteTimeActionPtr>& actions) {
    float m = 0;
    for (auto& a : actions) m = std::max(m, a->duration());
    return m;
}

std::vector<FiniteTimeActionPtr> withoutNulls(std::vector<FiniteTimeActionPtr> actions) {
    std::erase(actions, nullptr);
    return actions;
}
} // namespace

FiniteTimeAction::FiniteTimeAction(float duration) : duration_(sanitizeDuration(duration)) {}

// Interval actions

ActionInterval::ActionInterval(float duration) : FiniteTimeAction(duration) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ + kTolerance >= duration_; }

void ActionInterval::step(float dt) {
    // A dt that is 0, negative or not finite adds no time, yet update still runs; RepeatForever
    // relies on this with its step(0).
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    // A duration of 0 is done at once, so the division never sees a zero divisor. Duration 2 with
    // elapsed 0.5 gives 0.25.
    update(isDone() ? 1.0f : clamp01(elapsed_ / duration_));
}

ActionInstant::ActionInstant() : FiniteTimeAction(0) {}

void ActionInstant::step(float) { update(1.0f); }

// Placement

MoveTo::MoveTo(float duration, Point to) : ActionInterval(duration), to_(to) {}

std::shared_ptr<MoveTo> MoveTo::create(float duration, Point to) { return std::make_shared<MoveTo>(duration, to); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->position();
    delta_ = to_ - from_;
}

void MoveTo::update(float t) {
    // The end point is set as given, since from_ + delta_ may miss it by float rounding.
    if (target_) target_->setPosition(t >= 1.0f ? to_ : from_ + delta_ * t);
}

MoveBy::MoveBy(float duration, Point delta) : ActionInterval(duration), delta_(delta) {}

std::shared_ptr<MoveBy> MoveBy::create(float duration, Point delta) {
    return std::make_shared<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->position();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(from_ + delta_ * t);
}

ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    float x = lerp(fromX_, toX_, t), y = lerp(fromY_, toY_, t);
    if (x == y) {
        target_->setScale(x);
    } else {
        target_->setScaleX(x);
        target_->setScaleY(y);
    }
}

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), to_(degrees) {}

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod leaves diff strictly between -360 and 360, so one correction brings it within 180
    // either way. From 350 to 10, diff is -340 and becomes 20, from_ becomes -10, and the node
    // turns 20 degrees forward instead of 340 back.
    float diff = std::fmod(to_ - target->rotation(), 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    from_ = to_ - diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1.0f ? to_ : lerp(from_, to_, t));
}

// Opacity

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rgba_ = dynamic_cast<RGBAProtocol*>(target);
    from_ = rgba_ ? rgba_->opacity() : 0;
}

void FadeTo::update(float t) {
    // The 0.5 rounds to the nearest step: from 0 to 255 at t = 0.25 gives 63.75, then 64.25,
    // stored as 64.
    if (target_ && rgba_) rgba_->setOpacity(clampToByte(lerp(float(from_), float(to_), t) + 0.5f));
}

void FadeTo::stop() {
    // Points into the node just as target_ does, so it must not outlast the run.
    rgba_ = nullptr;
    ActionInterval::stop();
}

// Time and values

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }

ActionTween::ActionTween(float duration, float from, float to, Setter setter)
    : ActionInterval(duration), from_(from), to_(to), setter_(std::move(setter)) {}

std::shared_ptr<ActionTween> ActionTween::create(float duration, float from, float to, Setter setter) {
    return std::make_shared<ActionTween>(duration, from, to, std::move(setter));
}

void ActionTween::update(float t) {
    if (target_ && setter_) setter_(t >= 1.0f ? to_ : lerp(from_, to_, t));
}

// Sequence

Sequence::Sequence(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(sumDurations(withoutNulls(actions))), actions_(withoutNulls(std::move(actions))) {
    // The base is built first, from a filtered copy, so only the later actions_ initialiser may
    // move the list. Durations 1, 0 and 2 give starts 0, 1 and 1.
    float at = 0;
    for (auto& a : actions_) {
        starts_.push_back(at);
        at += a->duration();
    }
}

std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    // Any of these calls may stop this sequence (its node cleaned up from
    // inside a callback): target_ then turns null and nothing more runs.
    const bool atEnd = t >= 1.0f;
    // With durations 1, 0 and 2 at t = 0.5, now is 1.5: the first is finished, the instant one
    // runs, and the third gets (1.5 - 1) / 2 = 0.25, all in this call.
    const float now = t * duration_;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction& a = *actions_[current_];
        if (!currentStarted_) {
            // Set before the start, so that a stop() arriving from inside it also stops this
            // child.
            currentStarted_ = true;
            a.startWithTarget(target_);
            if (!target_) return;
        }
        const float start = starts_[current_], d = a.duration();
        if (atEnd || now + kTolerance >= start + d) {
            a.update(1.0f);
            if (!target_) return;
            a.stop();
            ++current_;
            currentStarted_ = false;
        } else {
            // A child may be entered up to kTolerance before its start, which makes the fraction
            // slightly negative; clamp01 turns that into 0.
            a.update(d > 0 ? clamp01((now - start) / d) : 1.0f);
            return;
        }
    }
}

void Sequence::stop() {
    // Earlier children were stopped in update and later ones have not started, so at most the
    // current one is running.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Spawn

Spawn::Spawn(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(maxDuration(withoutNulls(actions))), actions_(withoutNulls(std::move(actions))) {}

std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Must come before the children start: stop() passes over indices beyond finished_, so a stop
    // during the loop would leave them running.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) {
        a->startWithTarget(target);
        if (!target_) return;
    }
}

void Spawn::update(float t) {
    const bool atEnd = t >= 1.0f;
    // Each child is timed from 0 on the same clock: with durations 1 and 4 at t = 0.5, now is 2,
    // so the first ends and the second gets 0.5.
    const float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction& a = *actions_[i];
        const float d = a.duration();
        if (atEnd || now + kTolerance >= d) {
            finished_[i] = true;
            a.update(1.0f);
            if (!target_) return;
            a.stop();
        } else {
            a.update(clamp01(now / d));
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    finished_.clear();
    ActionInterval::stop();
}

// Calls

CallFunc::CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
}

void CallFunc::update(float) {
    if (target_ && fn_) fn_();
}

CallFuncN::CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}

std::shared_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return std::make_shared<CallFuncN>(std::move(fn));
}

void CallFuncN::update(float) {
    if (target_ && fn_) fn_(target_);
}

// Repeat forever

RepeatForever::RepeatForever(ActionIntervalPtr inner) : inner_(std::move(inner)) {}

std::shared_ptr<RepeatForever> RepeatForever::create(ActionIntervalPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_ && inner_->target()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    // One long frame can span several rounds. With an inner duration of 1 and a dt of 2.5, the
    // first round ends with 1.5 over, the second is played to its end and leaves 0.5, and the
    // third shows t = 0.5. A round of duration 0 is done again right after its restart, so without
    // the early return the loop would not end.
    while (target_ && inner_->isDone()) {
        const float over = inner_->elapsed() - inner_->duration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round too short to measure runs once per step.
        if (inner_->duration() < kTolerance) return;
        inner_->elapsed_ = over;  // may be a rounding hair below 0
        // Shows the overshoot in this same frame; a value just below 0 is clamped to t = 0.
        inner_->step(0.0f);
    }
}

// Easing

EaseInOut::EaseInOut(ActionIntervalPtr inner, float rate)
    : ActionInterval(inner ? inner->duration() : 0.0f), inner_(std::move(inner)), rate_(rate) {}

std::shared_ptr<EaseInOut> EaseInOut::create(ActionIntervalPtr inner, float rate) {
    return std::make_shared<EaseInOut>(std::move(inner), rate);
}

// With rate 2, t = 0.25 gives 0.5 x 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. For t in
// [0, 1] neither pow gets a negative base.
float EaseInOut::ease(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

void EaseInOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseInOut::update(float t) {
    // The inner action is not stepped, so its own isDone plays no part; the exact 1 makes it apply
    // its end state.
    if (target_ && inner_) inner_->update(t >= 1.0f ? 1.0f : ease(t, rate_));
}

void EaseInOut::stop() {
    if (inner_ && inner_->target()) inner_->stop();
    ActionInterval::stop();
}

} // namespace engine
