#pragma once
// Desktop input to touches, in window points (origin top left):
// - mouse button 1: one finger (id 1);
// - Alt held at the press: two fingers (ids 1 and 2), the second mirrored
//   about the window centre, so that dragging pinches and twists;
// - touchpad pinch and rotate: two fingers (ids 3 and 4) about the pointer,
//   their distance following the pinch scale and their direction the angle;
// - touch screens: their own touches (ids from 100 on).
// Each event becomes one touch event: touches are never coalesced, and each
// keeps the same object from began to ended with its previous location.
// Independent of the window toolkit, so that tests script it.
#include <functional>
#include <map>
#include <memory>

#include "platform/engine/Touch.h"
#include "platform/foundation/Geometry.h"

namespace host {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class InputMapper {
public:
    using Sink = std::function<void(TouchPhase, const engine::TouchSet&)>;
    // Half the distance between the pinch fingers at scale 1, in points.
    static constexpr double kPinchRadius = 50;

    InputMapper(Sink sink, Size windowPoints);
    void setWindowSize(Size points) { window_ = points; }

    void buttonPressed(Point p, bool alt);
    void pointerMoved(Point p);
    void buttonReleased(Point p);

    void pinchBegan(Point pointer);
    // Scale since the pinch began; angle delta in radians since the last update.
    void pinchUpdated(double scale, double angleDelta);
    void pinchEnded(bool cancelled = false);

    void touchBegan(long sequence, Point p);
    void touchMoved(long sequence, Point p);
    void touchEnded(long sequence, Point p, bool cancelled = false);

    // Cancels every live touch (the window lost focus or closed).
    void cancelAll();
    size_t liveTouches() const { return mouse_.size() + pinch_.size() + touches_.size(); }

private:
    Point mirrored(Point p) const { return {window_.width - p.x, window_.height - p.y}; }
    void pinchPositions(Point& a, Point& b) const;
    void emit(TouchPhase phase, const engine::TouchSet& set);

    Sink sink_;
    Size window_;
    engine::TouchSet mouse_;   // one or two
    engine::TouchSet pinch_;   // none or two
    Point pinchCentre_;
    double pinchScale_ = 1, pinchAngle_ = 0;
    std::map<long, engine::TouchPtr> touches_;
    int nextTouchId_ = 100;
};

} // namespace host
