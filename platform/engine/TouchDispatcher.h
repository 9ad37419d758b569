#pragma once
// Touch dispatch. The host feeds each event's touches to the director's
// dispatcher, which hands them to two kinds of delegates:
//
// - targeted (one touch at a time): sorted by priority, lower first, ties in
//   registration order. Each gets touchBegan for every new touch and
//   claims it by returning true; the later phases of a claimed touch go to
//   its claimers only. A delegate that swallows withholds the touches it
//   claims from every delegate after it, targeted or standard.
// - standard (all at once): sorted the same way; they get, per event, the
//   set of touches that no swallowing targeted delegate claimed.
//
// Delegates are held weakly: one that is gone is skipped and dropped. A
// touch claimed by a swallowing delegate stays withheld from the others
// until it ends, even if that delegate is removed meanwhile.
// Adding or removing delegates from inside a callback is safe: a removed
// delegate is never called again, even later in the same event; one added
// during an event takes part from the next event on.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Touch.h"

namespace engine {

// Common base: identity for removal.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
};

class TargetedTouchDelegate : public virtual TouchDelegate {
public:
    // True claims the touch.
    virtual bool touchBegan(Touch&) { return false; }
    virtual void touchMoved(Touch&) {}
    virtual void touchEnded(Touch&) {}
    virtual void touchCancelled(Touch&) {}
};

class StandardTouchDelegate : public virtual TouchDelegate {
public:
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&) {}
};

class TouchDispatcher : public std::enable_shared_from_this<TouchDispatcher> {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate already registered in the same list is not added twice.
    void addTargetedDelegate(const std::shared_ptr<TargetedTouchDelegate>& delegate, int priority,
                             bool swallowsTouches);
    void addStandardDelegate(const std::shared_ptr<StandardTouchDelegate>& delegate, int priority);
    // Removes the delegate from both lists (also one added during the
    // current event). Safe from the delegate's own destructor.
    void removeDelegate(const TouchDelegate* delegate);
    void removeAllDelegates();

    bool hasTargetedDelegate(const TouchDelegate* delegate) const;
    bool hasStandardDelegate(const TouchDelegate* delegate) const;
    size_t targetedDelegateCount() const;
    size_t standardDelegateCount() const;

    // While off, events are dropped.
    bool isDispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }

    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        std::weak_ptr<TouchDelegate> delegate;
        const TouchDelegate* key = nullptr;
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        std::vector<int> claimed;  // touch ids
    };
    using List = std::vector<Handler>;

    void dispatch(const TouchSet& touches, Phase phase);
    void dispatchTargeted(Touch& touch, Phase phase, bool& swallowed);
    void add(List& list, List& pending, Handler h);
    void flush();
    void retire(Handler& h);
    static void insertSorted(List& list, Handler h);
    static bool contains(const List& list, const TouchDelegate* key);

    List targeted_, standard_;
    List pendingTargeted_, pendingStandard_;  // added during an event
    // Touches claimed by swallowing delegates that were removed since: still
    // withheld from standard delegates until they end.
    std::vector<int> orphaned_;
    int depth_ = 0;                            // events being dispatched
    bool dirty_ = false;                       // removed entries to erase
    bool dispatchEvents_ = true;
};

} // namespace engine
