#pragma once
// Controls: target-action by event bits, the enabled/selected/highlighted
// state, and touch tracking of the first touch (inside = within 70 points
// of the bounds, as the platform allows for a finger).
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    explicit Control(const Rect& frame = {}) : View(frame) {}

    // The id removes it.
    int addTarget(Action action, unsigned events);
    void removeTarget(int id);
    void removeAllTargets() { targets_.clear(); }
    // Runs the actions registered for any of the events, in order of adding.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    unsigned state() const;
    bool isTracking() const { return tracking_ != nullptr; }
    bool isTouchInside() const { return touchInside_; }

    // Tracking hooks; returning false from the first two stops tracking.
    virtual bool beginTracking(const engine::Touch&) { return true; }
    virtual bool continueTracking(const engine::Touch&) { return true; }
    virtual void endTracking(const engine::Touch&) {}
    virtual void cancelTracking() {}

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;

protected:
    // The look follows the state.
    virtual void stateChanged() {}

private:
    struct Target {
        int id;
        Action action;
        unsigned events;
    };
    bool inside(const engine::Touch& t) const;
    engine::TouchPtr findTracked(const engine::TouchSet& touches) const;

    std::vector<Target> targets_;
    int nextId_ = 1;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    engine::TouchPtr tracking_;
    bool touchInside_ = false;
};

} // namespace ui
