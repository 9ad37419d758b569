/*
 * Turns touches on the canvas into changes of the view, the current effect or a mask stroke. The
 * main view state and the mask panel decide which of these a gesture drives. touchesBegan() loads
 * the current scales and rotation, touchesMoved() adds each event's step to them and writes the
 * result back, and touchesEnded() closes the gesture. touchState_ links the calls: 0 is idle, 2 a
 * one-finger gesture and 3 a two-finger one. The panel methods at the end move the same canvas
 * layer to make room for a panel, but leave a view zoomed beyond 1 alone.
 */
#include "editor/CanvasGestures.h"

#include <algorithm>
#include <cmath>

#include "editor/DeviceConfiguration.h"
#include "editor/MainLayer.h"

namespace {

// Replaces NaN only; infinities pass through, so the slope of a vertical line stays infinite.
float notNaN(float v) { return std::isnan(v) ? 0.0f : v; }

float distance(Point a, Point b) { return static_cast<float>((a - b).length()); }

// dy / dx, 0 when that is no number.
float slope(Point d) { return notNaN(static_cast<float>(d.y / d.x)); }

} // namespace

void CanvasGestures::reset() {
    touchState_ = 0;
    firstTouchState_ = 0;
    touchEffectScale_ = 1.0f;
    touchViewScale_ = 1.0f;
    rotationFactor_ = 0.0f;
    zoomMax_ = 5.0f;
}

bool CanvasGestures::maskPanelOpen() const {
    MainLayerToolbar* bar = canvas_.toolbar();
    return bar && bar->viewState() == kMaskPanelState;
}

bool CanvasGestures::effectMode() const { return canvas_.mainViewState_ == 0; }

// Divides by the canvas layer's scale in effect mode: at scale 2, (300, 100) becomes (150, 50).
// The layer's position is not taken out here; canvasPoint() does that.
Point CanvasGestures::transformPoint(Point p) const {
    if (!effectMode()) return p;
    const double s = canvas_.canvasLayer_->scale();
    return {p.x / s, p.y / s};
}

// Works in undivided touch coordinates. If one finger moves 10 and the other rests, the middle
// moves 5.
Point CanvasGestures::getMiddleDelta(const engine::Touch& touch1, const engine::Touch& touch2) {
    const Point now = (touch1.location() + touch2.location()) * 0.5;
    const Point before = (touch1.previousLocation() + touch2.previousLocation()) * 0.5;
    return now - before;
}

float CanvasGestures::getTouchScale(float scale, float currentDistance, float lastDistance) const {
    // Two previous locations that coincide give no step.
    if (!(lastDistance != 0)) return scale;
    // Adds the relative change to the scale instead of multiplying: from scale 2, fingers going
    // from 100 to 110 apart give 2.1, not 2.2.
    const float s = scale + (currentDistance - lastDistance) / lastDistance;
    if (s > zoomMax_) return zoomMax_;
    if (s < kMinStep) return kMinStep;
    return s;
}

// Gives a point relative to the canvas centre, without zoom and shift. In effect mode, with a 400
// wide window, scale 2 and shift 20, x = 300 gives 150 - 100 - 20 / 2 = 40.
Point CanvasGestures::canvasPoint(Point p) const {
    const Size win = canvas_.winSize();
    const Point t = transformPoint(p) - transformPoint({win.width / 2, win.height / 2});
    const double v = canvas_.viewScale_;
    return {t.x - canvas_.viewShift_.x / v, t.y - canvas_.viewShift_.y / v};
}

void CanvasGestures::moveView(Point d) {
    const Size win = canvas_.winSize();
    const engine::LayerPtr& layer = canvas_.canvasLayer_;
    layer->setPosition(layer->position() + d);
    // Derived from the layer's new position rather than summed separately, so the two agree after
    // every move.
    canvas_.viewShift_ = layer->position() - Point{win.width / 2, win.height / 2};
}

void CanvasGestures::touchesBegan(const engine::TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    // A gesture starting in the bottom band changes no state, so from idle its one-finger moves
    // are ignored too.
    if (touches.front()->location().y < kBottomBand) return;

    if (!effectMode()) {
        touchViewScale_ = canvas_.viewScale_;
    } else {
        if (TZEffectLayerPtr layer = canvas_.currentEffectLayer()) {
            touchEffectScale_ = layer->getCustomScale();
            rotationFactor_ = notNaN(layer->getCustomRotation());
        }
        // With the mask panel open, a pinch zooms the view even in effect mode, so its starting
        // scale is needed as well.
        if (maskPanelOpen()) touchViewScale_ = canvas_.viewScale_;
    }
    firstTouchState_ = 1;

    if (touches.size() == 1 && touchState_ == 0) {
        touchState_ = 2;
        if (effectMode() && maskPanelOpen()) {
            if (TZEffectLayerPtr target = canvas_.maskTargetLayer()) {
                target->touchStart();
                target->maskStart(canvasPoint(touches.front()->location()), canvas_.viewScale_);
            }
        }
    } else if (touches.size() == 2) {
        touchState_ = 3;
    }
}

void CanvasGestures::touchesMoved(const engine::TouchSet& touches) {
    if (touches.size() == 2 && touches[0] && touches[1]) {
        twoFingerMove(*touches[0], *touches[1]);
        return;
    }
    if (touches.size() != 1 || !touches.front() || touchState_ != 2) return;
    // The first one-finger move after a touch begins is dropped, its step included; dragging
    // starts with the second.
    if (firstTouchState_ == 1) {
        firstTouchState_ = 2;
        return;
    }
    const engine::Touch& touch = *touches.front();
    const Point d = touch.location() - touch.previousLocation();
    if (!effectMode()) {
        moveView(d);
    } else if (maskPanelOpen()) {
        if (TZEffectLayerPtr target = canvas_.maskTargetLayer())
            target->maskSet(canvasPoint(touch.location()), canvas_.viewScale_);
    } else if (TZEffectLayerPtr layer = canvas_.currentEffectLayer()) {
        layer->setEffectDragPosition(d);
    }
}

void CanvasGestures::twoFingerMove(const engine::Touch& t0, const engine::Touch& t1) {
    // Once two fingers have moved, a single remaining finger does nothing until touchesEnded()
    // returns the state to 0.
    touchState_ = 3;
    // All four points are converted before the pinch changes the layer's scale, so old and new
    // distances share one divisor.
    const Point a0 = transformPoint(t0.location()), a1 = transformPoint(t1.location());
    const Point b0 = transformPoint(t0.previousLocation()), b1 = transformPoint(t1.previousLocation());
    const Point m = getMiddleDelta(t0, t1);
    const bool onEffect = effectMode() && !maskPanelOpen();
    TZEffectLayerPtr layer = canvas_.currentEffectLayer();
    TZEffectLayerPtr target = canvas_.maskTargetLayer();

    // Move
    if (onEffect) {
        if (layer) layer->setEffectDragPosition(m);
    } else {
        moveView(m);
        if (effectMode() && target) target->hideMaskCursor();
    }

    // Pinch
    const float l = distance(b0, b1), c = distance(a0, a1);
    if (onEffect) {
        touchEffectScale_ = getTouchScale(touchEffectScale_, c, l);
        if (layer) layer->setCustomScale(touchEffectScale_);
    } else {
        touchViewScale_ = std::max(getTouchScale(touchViewScale_, c, l), kMinViewScale);
        canvas_.viewScale_ = touchViewScale_;
        // The layer's scale and viewScale_ are set together because canvasPoint() divides by both.
        canvas_.canvasLayer_->setScale(touchViewScale_);
        if (target) target->hideMaskCursor();
    }

    // Twist
    const Point dp = b1 - b0, dc = a1 - a0;
    const double dot = dc.x * dp.x + dc.y * dp.y;
    // Parallel lines can round to a cosine just above 1, and coinciding fingers give 0 / 0. Both
    // make NaN, which counts as no rotation.
    const float theta = notNaN(std::acos(static_cast<float>(dot / (dc.length() * dp.length()))));
    const float sign = slope(dc) > slope(dp) ? 1.0f : -1.0f;
    // For a finger line turning from (100, 0) to (100, 10), theta is about 0.0997 and the slope
    // grows, so the factor falls by 0.0997 * kDegreesPerRadian.
    rotationFactor_ = notNaN(rotationFactor_ + sign * theta * -kDegreesPerRadian);
    if (onEffect && layer) layer->setCustomRotation(rotationFactor_);
}

void CanvasGestures::touchesEnded(const engine::TouchSet& touches) {
    (void)touches;
    touchState_ = 0;
    TZEffectLayerPtr layer = canvas_.currentEffectLayer();
    if (layer) layer->touchEnd();
    // A stroke painted on a mask target other than the current layer ends too.
    TZEffectLayerPtr target = canvas_.maskTargetLayer();
    // The comparison keeps a layer that is both current and mask target from being ended twice.
    if (target && target != layer) target->touchEnd();
    if (MainLayerToolbar* bar = canvas_.toolbar()) bar->updateUndoMenu();
}

void CanvasGestures::panelViewShift() {
    if (!DeviceConfiguration::isPhoneIdiom() || canvas_.viewScale_ > 1) return;
    const Size win = canvas_.winSize();
    double h = 0;
    // Without a photo h stays 0. The absolute value keeps the height positive for a photo flipped
    // by a negative scale.
    if (TZImagePtr photo = canvas_.mainImage())
        h = photo->contentSize().height * std::fabs(photo->scaleY()) * canvas_.viewScale_;
    const double dy = std::min((win.height - h) / 2 - kPanelMargin, kPanelCap * win.height);
    canvas_.viewShift_.y = dy;
    canvas_.canvasLayer_->setPosition({win.width / 2, win.height / 2 + dy});
}

void CanvasGestures::panelViewLift(double floorY, double ceilingY) {
    if (canvas_.viewScale_ > 1) return;
    TZImagePtr photo = canvas_.mainImage();
    if (!photo) return;
    const Size win = canvas_.winSize();
    const double h = photo->contentSize().height * std::fabs(photo->scaleY()) * canvas_.viewScale_;
    const double bottom = (win.height - h) / 2, top = (win.height + h) / 2;
    // Lifts the photo's bottom edge to floorY, but not so far that its top passes ceilingY, and
    // never downwards. With edges at 200 and 600, floor 300 and ceiling 650, the lift is min(100,
    // 50) = 50.
    const double dy = std::max(0.0, std::min(floorY - bottom, ceilingY - top));
    // Infinite limits can give an infinite lift; the view then stays where it is.
    if (!std::isfinite(dy)) return;
    canvas_.viewShift_.y = dy;
    canvas_.canvasLayer_->setPosition({win.width / 2, win.height / 2 + dy});
}

void CanvasGestures::panelViewReset() {
    if (canvas_.viewScale_ > 1) return;
    const Size win = canvas_.winSize();
    canvas_.viewShift_ = {};
    canvas_.canvasLayer_->setPosition({win.width / 2, win.height / 2});
}
