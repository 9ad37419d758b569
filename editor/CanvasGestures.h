#pragma once
// The canvas's touches. In effect mode one finger drags the current effect's
// light and two fingers move, pinch and twist the effect; with the mask
// panel open one finger paints the mask target's mask and two fingers pan
// and zoom the view. In zoom mode one finger pans the view and two fingers
// pan and zoom it. Touches that begin in the bottom band are ignored. Also
// the view's lift when a panel opens on phones.
//
// A part of its MainLayer (it keeps a reference to it): it moves and scales
// the canvas layer and keeps the canvas's view zoom and shift. Main thread.
#include <cstdint>

#include "platform/engine/Touch.h"
#include "platform/foundation/Geometry.h"

class MainLayer;
class TZEffectLayer;

class CanvasGestures {
public:
    static constexpr double kBottomBand = 300;
    static constexpr float kMinStep = 0.1f;
    static constexpr float kMinViewScale = 0.5f;
    static constexpr float kDegreesPerRadian = 57.29578f;
    static constexpr double kPanelMargin = 80;
    static constexpr double kPanelCap = 0.2;
    // The toolbar's view state while the mask panel is open.
    static constexpr int32_t kMaskPanelState = 9;

    explicit CanvasGestures(MainLayer& canvas) : canvas_(canvas) {}
    CanvasGestures(const CanvasGestures&) = delete;
    CanvasGestures& operator=(const CanvasGestures&) = delete;

    // Idle, unit scales, no angle.
    void reset();

    void touchesBegan(const engine::TouchSet& touches);
    void touchesMoved(const engine::TouchSet& touches);
    // Cancelled touches end the gesture as lifted ones do.
    void touchesEnded(const engine::TouchSet& touches);

    // Effect mode: divided by the canvas layer's scale; zoom mode: as is.
    Point transformPoint(Point p) const;
    // Midpoint of the current locations minus midpoint of the previous ones.
    static Point getMiddleDelta(const engine::Touch& touch1, const engine::Touch& touch2);
    // s + (c - l) / l within 0.1 and zoomMax; s itself when l is 0.
    float getTouchScale(float scale, float currentDistance, float lastDistance) const;
    // The point in the canvas layer's unscaled coordinates from its centre.
    Point canvasPoint(Point p) const;

    // Lifts the view above a panel on phones while the view is not zoomed.
    void panelViewShift();
    // Lifts the view, while it is not zoomed, until the photo's lower edge is
    // at `floorY` (window points), never its upper edge past `ceilingY`;
    // never lowers it. For the iPad, whose panels the phone lift leaves over
    // the photo.
    void panelViewLift(double floorY, double ceilingY);
    // Back to the centre unless zoomed in.
    void panelViewReset();

    int32_t touchState() const { return touchState_; }
    int32_t firstTouchState() const { return firstTouchState_; }
    float touchEffectScale() const { return touchEffectScale_; }
    float touchViewScale() const { return touchViewScale_; }
    float rotationFactor() const { return rotationFactor_; }
    float zoomMax() const { return zoomMax_; }

private:
    bool maskPanelOpen() const;
    bool effectMode() const;
    // The canvas layer moved by d, the view shift following it.
    void moveView(Point d);
    void twoFingerMove(const engine::Touch& t0, const engine::Touch& t1);

    MainLayer& canvas_;
    int32_t touchState_ = 0;
    int32_t firstTouchState_ = 0;
    float touchEffectScale_ = 1.0f;
    float touchViewScale_ = 1.0f;
    float rotationFactor_ = 0.0f;
    float zoomMax_ = 5.0f;
};
