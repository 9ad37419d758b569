/*
 * Turns the distance between two touches into a scale: began takes the starting distance, moved
 * divides the present one by it, and ended finishes or fails the gesture. setScale starts a new
 * measurement from the present distance.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

namespace {
constexpr double kPinchHysteresis = 8;
}

double PinchGestureRecognizer::spread() const {
    if (touches().size() < 2) return startSpread_;
    return (touches()[1]->locationInView() - touches()[0]->locationInView()).length();
}

void PinchGestureRecognizer::setScale(double s) {
    if (!std::isfinite(s) || s <= 0) return;
    double now = spread();
    // From 100 to 150 gives 1.5; after setScale(1) there, 300 gives 2.
    startSpread_ = now;
    base_ = s;
    scale_ = s;
}

void PinchGestureRecognizer::began(const engine::TouchSet&) {
    if (touches().size() == 2 && !armed_) {
        startSpread_ = spread();
        base_ = 1;
        scale_ = 1;
        armed_ = true;
    }
}

void PinchGestureRecognizer::moved(const engine::TouchSet&) {
    if (!armed_ || touches().size() < 2) return;
    double now = spread();
    // Fingers that began on one spot give no ratio: measure from the first spread.
    if (startSpread_ <= 0) {
        startSpread_ = now;
        return;
    }
    // The scale includes the travel before the start: fingers 100 apart begin the gesture at 108,
    // with scale 1.08.
    scale_ = base_ * now / startSpread_;
    if (state() == GestureState::Possible) {
        if (std::abs(now - startSpread_) < kPinchHysteresis) return;
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PinchGestureRecognizer::ended(const engine::TouchSet&) {
    if (isActive()) setState(GestureState::Ended);
    else if (touches().size() <= 2) setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset() {
    armed_ = false;
    startSpread_ = 0;
    base_ = 1;
    scale_ = 1;
}

} // namespace ui
