/*
 * Keeps one list of invocations per event bit and calls them when a subclass sends events.
 * Registration, removal and sending all walk the same bits, and the removed flag shared through
 * each Invocation lets a removal take effect in the middle of a send.
 */
#include "platform/engine/Control.h"

namespace engine {

namespace {
// Tells a pointer that was never set from one whose object has died; expired() is true for both.
bool isEmpty(const std::weak_ptr<void>& w) {
    std::weak_ptr<void> none;
    return !w.owner_before(none) && !none.owner_before(w);
}
// Compares ownership, not addresses, so it still works after the target has died.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

Control::Control() {
    // Placed by its anchor, unlike a plain layer.
    setIgnoreAnchorPointForPosition(false);
    setTouchEnabled(true);
}

bool Control::hasVisibleParents() const {
    for (const Node* p = parent(); p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

void Control::registerWithTouchDispatcher() { addSelfAsTargetedDelegate(kTouchPriority, true); }

void Control::addTargetWithActionForControlEvents(std::weak_ptr<void> target, Action action, ControlEvents events) {
    if (!action) return;
    bool hasTarget = !isEmpty(target);
    if (hasTarget && target.expired()) return;
    // Each bit gets its own Invocation: events 257 fills bits 0 and 8, and removing one leaves the
    // other.
    for (int bit = 0; bit < kControlEventTotalNumber; ++bit) {
        if (!(events & (1u << bit))) continue;
        auto inv = std::make_shared<Invocation>();
        inv->target = target;
        inv->hasTarget = hasTarget;
        inv->action = action;
        table_[bit].push_back(std::move(inv));
    }
}

void Control::removeTargetWithActionForControlEvents(const std::weak_ptr<void>& target, ControlEvents events) {
    bool all = isEmpty(target);
    for (int bit = 0; bit < kControlEventTotalNumber; ++bit) {
        if (!(events & (1u << bit))) continue;
        std::erase_if(table_[bit], [&](const std::shared_ptr<Invocation>& inv) {
            bool match = all || (inv->hasTarget && sameOwner(inv->target, target));
            // A send in progress walks a copy of the list, so erasing alone would not stop the
            // call.
            if (match) inv->removed = true;
            return match;
        });
    }
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // The control may be dropped by an action: keep it until we are done.
    auto self = weak_from_this().lock();
    for (int bit = 0; bit < kControlEventTotalNumber; ++bit) {
        if (!(events & (1u << bit)) || table_[bit].empty()) continue;
        auto calls = table_[bit];
        for (const auto& inv : calls) {
            if (inv->removed) continue;
            std::shared_ptr<void> keep;
            if (inv->hasTarget) {
                // Holds the target alive for the length of the call.
                keep = inv->target.lock();
                if (!keep) continue;
            }
            inv->action(*this);
        }
    }
}

bool Control::isTouchInside(Touch& touch) {
    Point p = touch.location();
    // boundingBox is in the parent's space, so the point has to be too.
    if (parent()) p = parent()->convertToNodeSpace(p);
    return boundingBox().contains(p);
}

Point Control::locationFromTouch(Touch& touch) { return convertToNodeSpace(touch.location()); }

} // namespace engine
