#pragma once
// Base of target-action controls (sliders, the colour wheel, steppers): a
// layer with enabled, selected and highlighted state, a table of actions
// keyed by event bits, and targeted touch handling (priority kTouchPriority,
// swallowing the touches it claims) while it is in the running scene.
// Subclasses claim touches in touchBegan.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Layer.h"

namespace engine {

using ControlEvents = uint32_t;

// Event bits. The program's sliders send TouchDown (1) when a drag starts,
// ValueChanged (256) for every value set, and bit 7 (128, the TouchCancel
// bit) when the finger is lifted after a drag.
enum : ControlEvents {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDragInside = 1u << 1,
    ControlEventTouchDragOutside = 1u << 2,
    ControlEventTouchDragEnter = 1u << 3,
    ControlEventTouchDragExit = 1u << 4,
    ControlEventTouchUpInside = 1u << 5,
    ControlEventTouchUpOutside = 1u << 6,
    ControlEventTouchCancel = 1u << 7,
    ControlEventValueChanged = 1u << 8,
};
constexpr int kControlEventTotalNumber = 9;

class Control : public Layer {
public:
    using Action = std::function<void(Control& sender)>;
    static constexpr int kTouchPriority = 1;

    // Enabled, not selected, touch-enabled; positioned by its anchor
    // (centre) like any node, the content size set by the subclass.
    Control();

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // Whether every ancestor is visible (the control itself not included).
    bool hasVisibleParents() const;

    // Registers `action` for each bit of `events`. With a target, the action
    // is skipped once the target is gone, and removal finds it by target.
    void addTargetWithActionForControlEvents(std::weak_ptr<void> target, Action action, ControlEvents events);
    void addTargetWithActionForControlEvents(Action action, ControlEvents events) {
        addTargetWithActionForControlEvents(std::weak_ptr<void>(), std::move(action), events);
    }
    // Removes the target's actions for those bits; an empty target removes
    // every action registered for them.
    void removeTargetWithActionForControlEvents(const std::weak_ptr<void>& target, ControlEvents events);
    // Calls, bit by bit from the lowest, every action registered for that
    // bit in registration order. Actions may add or remove actions, or drop
    // the control: removed ones are not called, added ones wait for the next
    // send.
    virtual void sendActionsForControlEvents(ControlEvents events);

    // The touch in the parent's space inside the control's bounding box.
    virtual bool isTouchInside(Touch& touch);
    // The touch in the control's own space.
    virtual Point locationFromTouch(Touch& touch);

    void registerWithTouchDispatcher() override;

private:
    struct Invocation {
        std::weak_ptr<void> target;
        bool hasTarget = false;
        Action action;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Invocation>> table_[kControlEventTotalNumber];
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

using ControlPtr = std::shared_ptr<Control>;

} // namespace engine
