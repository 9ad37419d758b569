/*
 * Offers each touch of an event to the targeted delegates in priority order, then hands the
 * touches nobody swallowed to the standard delegates as one set. A targeted delegate that claims a
 * touch at its beginning gets that touch's later phases, tracked by id in its Handler. While
 * depth_ is above zero, additions wait in pending lists and removals only mark entries, so indexes
 * hold during callbacks; flush settles both afterwards. orphaned_ holds ids claimed by removed
 * swallowing delegates, which keeps those touches from the standard delegates until they end.
 */
#include "platform/engine/TouchDispatcher.h"

#include <algorithm>

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

namespace engine {

TouchDispatcher& Director::touchDispatcher() {
    // Must be owned by a shared_ptr, or the weak_from_this in dispatch would have nothing to lock.
    if (!touchDispatcher_) touchDispatcher_ = std::make_shared<TouchDispatcher>();
    return *touchDispatcher_;
}

namespace {
// An entry may outlast its use: it was removed during an event, or its delegate was destroyed
// without being removed.
bool live(const auto& h) { return !h.removed && !h.delegate.expired(); }
} // namespace

bool TouchDispatcher::contains(const List& list, const TouchDelegate* key) {
    // Skipping dead entries lets a delegate removed during an event be added again before flush
    // erases the old entry.
    return std::any_of(list.begin(), list.end(), [&](const Handler& h) { return h.key == key && live(h); });
}

void TouchDispatcher::insertSorted(List& list, Handler h) {
    // Lower values come first, and equal ones keep the order they were added: 0 put into {-1, 0,
    // 5} lands at index 2.
    auto at = std::upper_bound(list.begin(), list.end(), h.priority,
                               [](int p, const Handler& e) { return p < e.priority; });
    list.insert(at, std::move(h));
}

void TouchDispatcher::add(List& list, List& pending, Handler h) {
    if (!h.key) return;
    // Entries of delegates that are gone may share an address with a new one.
    for (auto& e : list)
        if (!e.removed && e.delegate.expired()) {
            // Marked, not erased, since a dispatch further up the stack may be walking this list
            // by index.
            e.removed = true;
            dirty_ = true;
        }
    // Checks one kind only, so a delegate may be registered both as targeted and as standard.
    if (contains(list, h.key) || contains(pending, h.key)) {
        ORV_LOG("TouchDispatcher: delegate already added");
        return;
    }
    if (depth_ > 0) {
        // The newcomer gets no calls until the outermost dispatch has ended, not even for later
        // touches of the same set.
        pending.push_back(std::move(h));
        return;
    }
    flush();
    insertSorted(list, std::move(h));
}

void TouchDispatcher::addTargetedDelegate(const std::shared_ptr<TargetedTouchDelegate>& delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    Handler h;
    h.delegate = std::shared_ptr<TouchDelegate>(delegate);
    // key is the base-class address that lookups and removal compare. The typed pointer spares a
    // cast in dispatch and is used only after the weak delegate has been locked.
    h.key = delegate.get();
    h.targeted = delegate.get();
    h.priority = priority;
    h.swallows = swallowsTouches;
    add(targeted_, pendingTargeted_, std::move(h));
}

void TouchDispatcher::addStandardDelegate(const std::shared_ptr<StandardTouchDelegate>& delegate, int priority) {
    if (!delegate) return;
    Handler h;
    h.delegate = std::shared_ptr<TouchDelegate>(delegate);
    h.key = delegate.get();
    h.standard = delegate.get();
    h.priority = priority;
    add(standard_, pendingStandard_, std::move(h));
}

void TouchDispatcher::retire(Handler& h) {
    // If touch 7 was claimed by a swallowing delegate, its moves and its end still count as
    // swallowed after the removal. Without this the standard delegates would see a touch whose
    // beginning they never got.
    if (h.swallows) orphaned_.insert(orphaned_.end(), h.claimed.begin(), h.claimed.end());
    h.claimed.clear();
    h.removed = true;
    dirty_ = true;
}

void TouchDispatcher::removeDelegate(const TouchDelegate* delegate) {
    if (!delegate) return;
    for (List* list : {&targeted_, &standard_})
        for (auto& h : *list)
            if (h.key == delegate && !h.removed) retire(h);
    // Pending entries are not being walked by any dispatch, so they can be erased at once.
    for (List* list : {&pendingTargeted_, &pendingStandard_})
        std::erase_if(*list, [&](const Handler& h) { return h.key == delegate; });
    if (depth_ == 0) flush();
}

void TouchDispatcher::removeAllDelegates() {
    for (List* list : {&targeted_, &standard_})
        for (auto& h : *list)
            if (!h.removed) retire(h);
    dirty_ = true;
    pendingTargeted_.clear();
    pendingStandard_.clear();
    if (depth_ == 0) flush();
}

bool TouchDispatcher::hasTargetedDelegate(const TouchDelegate* d) const {
    // True from the moment of adding, even while the entry is still pending.
    return contains(targeted_, d) || contains(pendingTargeted_, d);
}

bool TouchDispatcher::hasStandardDelegate(const TouchDelegate* d) const {
    return contains(standard_, d) || contains(pendingStandard_, d);
}

size_t TouchDispatcher::targetedDelegateCount() const {
    auto n = std::count_if(targeted_.begin(), targeted_.end(), [](const Handler& h) { return live(h); });
    return size_t(n) + pendingTargeted_.size();
}

size_t TouchDispatcher::standardDelegateCount() const {
    auto n = std::count_if(standard_.begin(), standard_.end(), [](const Handler& h) { return live(h); });
    return size_t(n) + pendingStandard_.size();
}

// Erases removed entries and merges those added during the event; only
// outside of every dispatch.
void TouchDispatcher::flush() {
    // Erasing comes before merging, so a delegate removed and added again in one event is left
    // with just its new entry.
    if (dirty_) {
        auto gone = [](const Handler& h) { return h.removed || h.delegate.expired(); };
        std::erase_if(targeted_, gone);
        std::erase_if(standard_, gone);
        dirty_ = false;
    }
    for (auto& h : pendingTargeted_) insertSorted(targeted_, std::move(h));
    for (auto& h : pendingStandard_) insertSorted(standard_, std::move(h));
    pendingTargeted_.clear();
    pendingStandard_.clear();
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) { dispatch(touches, Phase::Began); }
void TouchDispatcher::touchesMoved(const TouchSet& touches) { dispatch(touches, Phase::Moved); }
void TouchDispatcher::touchesEnded(const TouchSet& touches) { dispatch(touches, Phase::Ended); }
void TouchDispatcher::touchesCancelled(const TouchSet& touches) { dispatch(touches, Phase::Cancelled); }

void TouchDispatcher::dispatchTargeted(Touch& touch, Phase phase, bool& swallowed) {
    const int id = touch.id();
    // A new touch may reuse an id whose end never arrived; the stale entry would swallow its later
    // phases.
    if (phase == Phase::Began && !orphaned_.empty()) std::erase(orphaned_, id);
    // The list does not grow or shrink during an event: index is stable.
    const size_t n = targeted_.size();
    for (size_t i = 0; i < n && !swallowed; ++i) {
        if (targeted_[i].removed) continue;
        // Later phases only concern the claimers: look the claim up first.
        std::vector<int>::iterator claim;
        if (phase != Phase::Began) {
            auto& ids = targeted_[i].claimed;
            claim = std::find(ids.begin(), ids.end(), id);
            if (claim == ids.end()) continue;
        }
        // Holds the delegate through the callback, even if that callback drops its last other
        // owner.
        std::shared_ptr<TouchDelegate> keep = targeted_[i].delegate.lock();
        if (!keep) {
            // Its swallowed claims move to orphaned_, so the check after the loop still catches
            // this very touch.
            retire(targeted_[i]);
            continue;
        }
        TargetedTouchDelegate* d = targeted_[i].targeted;
        bool claimed = false;
        if (phase == Phase::Began) {
            claimed = d->touchBegan(touch);
            // Looked up after the call because touchBegan may have removed its own delegate.
            Handler& h = targeted_[i];
            if (claimed && h.removed) {
                // Removed during its own call: the claim still swallows.
                if (h.swallows) orphaned_.push_back(id);
            } else if (claimed && std::find(h.claimed.begin(), h.claimed.end(), id) == h.claimed.end()) {
                h.claimed.push_back(id);
            }
        } else {
            claimed = true;
            // Erased before the callback, which may remove the delegate: retire clears claimed and
            // would leave this iterator invalid.
            if (phase != Phase::Moved) targeted_[i].claimed.erase(claim);
            switch (phase) {
            case Phase::Moved: d->touchMoved(touch); break;
            case Phase::Ended: d->touchEnded(touch); break;
            default: d->touchCancelled(touch); break;
            }
        }
        // A claimer that does not swallow lets the loop go on, so several delegates can claim one
        // touch.
        if (claimed && targeted_[i].swallows) swallowed = true;
    }
    // At the beginning there is nothing to look up: an id added to orphaned_ during this call is
    // meant for the phases to come.
    if (phase == Phase::Began || orphaned_.empty()) return;
    auto it = std::find(orphaned_.begin(), orphaned_.end(), id);
    if (it == orphaned_.end()) return;
    swallowed = true;
    // Moves keep the entry, because more events of this touch follow; its end or cancel drops it.
    if (phase != Phase::Moved) orphaned_.erase(it);
}

void TouchDispatcher::dispatch(const TouchSet& touches, Phase phase) {
    if (!dispatchEvents_ || touches.empty()) return;
    // Keeps the dispatcher alive should a callback reset the director.
    std::shared_ptr<TouchDispatcher> self = weak_from_this().lock();
    // A callback may feed in another event, so this is a count and not a flag.
    ++depth_;

    TouchSet left;
    bool anySwallowed = false;
    // orphaned_ counts too: once the last targeted delegate is gone, the touches it swallowed must
    // still be held back.
    if (!targeted_.empty() || !orphaned_.empty()) {
        for (size_t k = 0; k < touches.size(); ++k) {
            if (!touches[k]) continue;
            bool swallowed = false;
            dispatchTargeted(*touches[k], phase, swallowed);
            if (swallowed && !anySwallowed) {
                anySwallowed = true;
                // Copying starts at the first swallowed touch: of A, B and C with B swallowed, A
                // is taken here and C by the branch below. With nothing swallowed the host's set
                // is passed on uncopied.
                left.assign(touches.begin(), touches.begin() + static_cast<std::ptrdiff_t>(k));
            } else if (!swallowed && anySwallowed) {
                left.push_back(touches[k]);
            }
        }
    }
    const TouchSet& rest = anySwallowed ? left : touches;

    // When every touch was swallowed, the standard delegates are not called at all.
    if (!rest.empty()) {
        const size_t n = standard_.size();
        for (size_t i = 0; i < n; ++i) {
            if (standard_[i].removed) continue;
            std::shared_ptr<TouchDelegate> keep = standard_[i].delegate.lock();
            if (!keep) {
                // Standard delegates claim nothing, so marking the entry is enough and retire is
                // not needed.
                standard_[i].removed = true;
                dirty_ = true;
                continue;
            }
            StandardTouchDelegate* d = standard_[i].standard;
            switch (phase) {
            case Phase::Began: d->touchesBegan(rest); break;
            case Phase::Moved: d->touchesMoved(rest); break;
            case Phase::Ended: d->touchesEnded(rest); break;
            case Phase::Cancelled: d->touchesCancelled(rest); break;
            }
        }
    }

    // Only the outermost dispatch flushes; an inner one would shift entries under the loops still
    // running.
    if (--depth_ == 0) flush();
}

} // namespace engine
