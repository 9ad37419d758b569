#pragma once
// A virtual joystick: a touch inside a disc becomes a stick position (relative
// to the node's origin), an angle in degrees (0 <= degrees < 360, counter-
// clockwise from +x) and a velocity of length 0 to 1, each change reported
// to the target. The editor's colour wheel reads the angle as hue and the
// length as saturation. A d-pad mode snaps to a number of directions.
//
// One-touch delegate at priority 1, swallowing what it claims, from the end
// of its entry into the scene until it leaves (when it lets go of its target).
#include <cstdint>
#include <memory>
#include <optional>

#include "editor/TargetAction.h"
#include "platform/engine/Node.h"
#include "platform/engine/TouchDispatcher.h"

class MegaJoystick : public engine::Node, public engine::TargetedTouchDelegate {
public:
    using Callback = TargetAction<MegaJoystick>;
    static constexpr int kTouchPriority = 1;
    // Touches this far beyond the rim still steer the stick (to the rim).
    static constexpr float kRimMargin = 30;

    // Radius half the rectangle's width, thumb radius 24, no dead zone,
    // placed at the rectangle's origin.
    static std::shared_ptr<MegaJoystick> initWithRect(Rect rect, std::weak_ptr<void> target,
                                                      Callback::Selector selector);
    static std::shared_ptr<MegaJoystick> initWithRect(Rect rect, Callback::Selector selector) {
        return initWithRect(rect, std::weak_ptr<void>(), std::move(selector));
    }

    // Stick, angle and velocity from a point in the node's space, no callback.
    void setJoystickPosition(Point point);
    // setJoystickPosition, then the callback.
    void updateVelocity(Point point);
    // From polar values (x: angle in radians, y: length 0 to 1), no callback.
    void setVelocity(Point polar);
    bool containsTouchLocation(engine::Touch& touch) const;
    void reset() { updateVelocity({0, 0}); }

    Point stickPosition() const { return stickPosition_; }
    float degrees() const { return degrees_; }
    Point velocity() const { return velocity_; }

    bool autoCenter() const { return autoCenter_; }
    void setAutoCenter(bool v) { autoCenter_ = v; }
    bool isDPad() const { return isDPad_; }
    // On: also a dead zone of radius 10.
    void setIsDPad(bool v);
    bool hasDeadzone() const { return hasDeadzone_; }
    void setHasDeadzone(bool v) { hasDeadzone_ = v; }
    uint64_t numberOfDirections() const { return numberOfDirections_; }
    void setNumberOfDirections(uint64_t n) { numberOfDirections_ = n; }

    float joystickRadius() const { return joystickRadius_; }
    void setJoystickRadius(float r);
    float thumbRadius() const { return thumbRadius_; }
    void setThumbRadius(float r);
    float deadRadius() const { return deadRadius_; }
    void setDeadRadius(float r);
    float joystickRadiusSq() const { return joystickRadiusSq_; }
    float thumbRadiusSq() const { return thumbRadiusSq_; }
    float deadRadiusSq() const { return deadRadiusSq_; }

    void setCallback(std::weak_ptr<void> target, Callback::Selector selector) {
        callback_ = Callback(std::move(target), std::move(selector));
    }

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool touchBegan(engine::Touch& touch) override;
    void touchMoved(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
    void touchCancelled(engine::Touch& touch) override;

private:
    void place(float x, float y, float angle);

    Point stickPosition_, velocity_;
    float degrees_ = 0;
    bool autoCenter_ = true, isDPad_ = false, hasDeadzone_ = false;
    uint64_t numberOfDirections_ = 4;
    float joystickRadius_ = 0, thumbRadius_ = 0, deadRadius_ = 0;
    float joystickRadiusSq_ = 0, thumbRadiusSq_ = 0, deadRadiusSq_ = 0;
    Callback callback_;
    std::weak_ptr<engine::TouchDispatcher> dispatcher_;
    std::optional<int> trackedTouch_;
};

using MegaJoystickPtr = std::shared_ptr<MegaJoystick>;
