/*
 * Turns mouse, pinch and touch screen events into sets of touches and hands each set to the sink
 * with its phase. The three sources are kept apart, so a pinch or a screen touch can live beside a
 * held button. Each goes from began through moved to ended or cancelled; calls for a gesture that
 * has not begun do nothing. State is updated before the sink is called, so a sink that calls back
 * sees the new state.
 */
#include "platform/host/InputMapper.h"

#include <cmath>

namespace host {

namespace {
constexpr int kMouseId = 1, kMirrorId = 2, kPinchIdA = 3, kPinchIdB = 4;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

InputMapper::InputMapper(Sink sink, Size windowPoints) : sink_(std::move(sink)), window_(windowPoints) {}

void InputMapper::emit(TouchPhase phase, const engine::TouchSet& set) {
    if (sink_ && !set.empty()) sink_(phase, set);
}

void InputMapper::buttonPressed(Point p, bool alt) {
    // A second press while the button's touches live is ignored, as are positions that are not
    // finite.
    if (!mouse_.empty() || !finite(p)) return;
    mouse_.push_back(std::make_shared<engine::Touch>(kMouseId, p));
    // In a window of 320 by 480 points, a press at (100, 50) puts the second finger at (220, 430).
    if (alt) mouse_.push_back(std::make_shared<engine::Touch>(kMirrorId, mirrored(p)));
    // The sink gets a copy, so a cancelAll() from inside it does not empty the set being
    // delivered.
    engine::TouchSet set = mouse_;
    emit(TouchPhase::Began, set);
}

void InputMapper::pointerMoved(Point p) {
    if (mouse_.empty() || !finite(p)) return;
    if (mouse_[0]->locationInView() == p) return;
    mouse_[0]->moveTo(p);
    if (mouse_.size() > 1) mouse_[1]->moveTo(mirrored(p));
    engine::TouchSet set = mouse_;
    emit(TouchPhase::Moved, set);
}

void InputMapper::buttonReleased(Point p) {
    if (mouse_.empty()) return;
    // A release away from the last position sends a Moved first, so that the Ended touches already
    // lie at the final point.
    if (finite(p) && !(mouse_[0]->locationInView() == p)) pointerMoved(p);
    engine::TouchSet set;
    set.swap(mouse_);
    emit(TouchPhase::Ended, set);
}

// The fingers lie on opposite sides of the centre: at scale 2 and angle 0 they are 100 points to
// its left and right, 200 apart.
void InputMapper::pinchPositions(Point& a, Point& b) const {
    double r = kPinchRadius * pinchScale_;
    Point d{r * std::cos(pinchAngle_), r * std::sin(pinchAngle_)};
    a = pinchCentre_ - d;
    b = pinchCentre_ + d;
}

void InputMapper::pinchBegan(Point pointer) {
    if (!pinch_.empty() || !finite(pointer)) return;
    pinchCentre_ = pointer;
    pinchScale_ = 1;
    pinchAngle_ = 0;
    Point a, b;
    pinchPositions(a, b);
    pinch_ = {std::make_shared<engine::Touch>(kPinchIdA, a), std::make_shared<engine::Touch>(kPinchIdB, b)};
    engine::TouchSet set = pinch_;
    emit(TouchPhase::Began, set);
}

void InputMapper::pinchUpdated(double scale, double angleDelta) {
    if (pinch_.empty()) return;
    // The scale replaces the last one while the angle adds up; an unusable value leaves its part
    // as it was.
    if (std::isfinite(scale) && scale > 0) pinchScale_ = scale;
    if (std::isfinite(angleDelta)) pinchAngle_ += angleDelta;
    Point a, b;
    pinchPositions(a, b);
    if (pinch_[0]->locationInView() == a && pinch_[1]->locationInView() == b) return;
    pinch_[0]->moveTo(a);
    pinch_[1]->moveTo(b);
    engine::TouchSet set = pinch_;
    emit(TouchPhase::Moved, set);
}

void InputMapper::pinchEnded(bool cancelled) {
    if (pinch_.empty()) return;
    engine::TouchSet set;
    set.swap(pinch_);
    emit(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, set);
}

void InputMapper::touchBegan(long sequence, Point p) {
    if (touches_.count(sequence) || !finite(p)) return;
    auto t = std::make_shared<engine::Touch>(nextTouchId_++, p);
    if (nextTouchId_ < 100) nextTouchId_ = 100;
    touches_[sequence] = t;
    emit(TouchPhase::Began, {t});
}

void InputMapper::touchMoved(long sequence, Point p) {
    auto it = touches_.find(sequence);
    if (it == touches_.end() || !finite(p) || it->second->locationInView() == p) return;
    it->second->moveTo(p);
    emit(TouchPhase::Moved, {it->second});
}

void InputMapper::touchEnded(long sequence, Point p, bool cancelled) {
    auto it = touches_.find(sequence);
    if (it == touches_.end()) return;
    // This reference keeps the touch alive once the map has let go of it.
    engine::TouchPtr t = it->second;
    touches_.erase(it);
    if (!cancelled && finite(p) && !(t->locationInView() == p)) {
        t->moveTo(p);
        emit(TouchPhase::Moved, {t});
    }
    emit(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, {t});
}

// All sources end in a single Cancelled event; with no live touch, emit() drops the empty set.
void InputMapper::cancelAll() {
    engine::TouchSet set;
    set.swap(mouse_);
    for (auto& t : pinch_) set.push_back(t);
    pinch_.clear();
    for (auto& [seq, t] : touches_) set.push_back(t);
    touches_.clear();
    emit(TouchPhase::Cancelled, set);
}

} // namespace host
