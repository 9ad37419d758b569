/*
 * Turns raw touches into control events and a visual state. One touch at a time is followed from
 * press to lift or cancellation; along the way the highlight changes, the tracking hooks are
 * consulted and matching events go to the registered targets. The enabled, selected and
 * highlighted setters call stateChanged only on a real change.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kTouchSlop = 70;
}

// Ids start at 1, so 0 tells the caller that nothing was added, either for an empty action or for
// an empty event mask.
int Control::addTarget(Action action, unsigned events) {
    if (!action || events == 0) return 0;
    targets_.push_back({nextId_, std::move(action), events});
    return nextId_++;
}

void Control::removeTarget(int id) {
    std::erase_if(targets_, [&](const Target& t) { return t.id == id; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Actions may add or remove targets, or release the control: walk a copy.
    auto keep = weak_from_this().lock();
    std::vector<Target> targets = targets_;
    for (auto& t : targets) {
        if (!(t.events & events)) continue;
        // An earlier action in this loop may have removed this target, so its id is looked up in
        // the live list first. Targets added meanwhile wait for the next send.
        bool present = std::any_of(targets_.begin(), targets_.end(), [&](const Target& x) { return x.id == t.id; });
        if (present) t.action(*this);
    }
}

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Disabling during a touch drops it without sending an event. The highlight is cleared
    // directly, so the single stateChanged below covers both changes.
    if (!on && tracking_) {
        tracking_.reset();
        highlighted_ = false;
        cancelTracking();
    }
    stateChanged();
}

void Control::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    stateChanged();
}

void Control::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    stateChanged();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

bool Control::inside(const engine::Touch& t) const {
    Point p = locationInView(t);
    Rect b = bounds();
    // For bounds 100 wide starting at 0, x from -70 to 170 counts as inside.
    return p.x >= b.minX() - kTouchSlop && p.x <= b.maxX() + kTouchSlop && p.y >= b.minY() - kTouchSlop &&
           p.y <= b.maxY() + kTouchSlop;
}

engine::TouchPtr Control::findTracked(const engine::TouchSet& touches) const {
    for (auto& t : touches)
        if (t == tracking_) return t;
    return nullptr;
}

void Control::touchesBegan(const engine::TouchSet& touches) {
    if (!enabled_ || tracking_ || touches.empty()) return;
    auto keep = weak_from_this().lock();
    engine::TouchPtr t = touches.front();
    touchInside_ = true;
    // The hook can refuse the touch before anything is highlighted or sent.
    if (!beginTracking(*t)) return;
    tracking_ = t;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const engine::TouchSet& touches) {
    engine::TouchPtr t = findTracked(touches);
    if (!t) return;
    auto keep = weak_from_this().lock();
    bool was = touchInside_;
    touchInside_ = inside(*t);
    setHighlighted(touchInside_);
    if (!continueTracking(*t)) {
        tracking_.reset();
        setHighlighted(false);
        return;
    }
    unsigned events = touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds a bit to the drag event, so a target registered for both DragOutside
    // and DragExit runs once for the move.
    if (was != touchInside_) events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const engine::TouchSet& touches) {
    engine::TouchPtr t = findTracked(touches);
    if (!t) return;
    auto keep = weak_from_this().lock();
    // Tracking ends before the hook and the actions run, so they see isTracking() as false while
    // isTouchInside() tells where the touch lifted.
    tracking_.reset();
    touchInside_ = inside(*t);
    setHighlighted(false);
    endTracking(*t);
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const engine::TouchSet& touches) {
    if (!findTracked(touches)) return;
    auto keep = weak_from_this().lock();
    tracking_.reset();
    setHighlighted(false);
    cancelTracking();
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace ui
