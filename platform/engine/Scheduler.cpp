/*
 * Runs callbacks for nodes, with each entry held in two places: a Target record per node, for
 * lookup and pausing, and a list across all nodes, for order. update walks copies of the lists,
 * updates before timers, so callbacks may change the lists themselves. Removal takes an entry out
 * of its Target and sets its removed flag, which the passes check before a call; during a step the
 * lists keep flagged entries until the end.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-5;  // seconds

// Zero is meaningful to both users: no first delay, or an interval that fires at every step.
double sanitize(float v) { return std::isfinite(v) && v > 0 ? double(v) : 0.0; }

// Gives null instead of throwing when no shared_ptr owns the node; the callback then runs without
// this protection.
std::shared_ptr<Node> keepAlive(Node* n) { return n->weak_from_this().lock(); }
} // namespace

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    Callback fn;
    double interval = 0, delay = 0;
    unsigned repeat = 0;
    unsigned fired = 0;
    double elapsed = 0;     // since the last grid point
    double sinceFired = 0;  // since the last call (or since scheduling)
    bool delayPending = false;
    bool removed = false;
};

struct Scheduler::Update {
    Node* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    Callback fn;
    bool removed = false;
};

// Exists only while it holds a timer or an update, so the pause state is lost with the last entry.
struct Scheduler::Target {
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<Update> update;
};

Scheduler::Scheduler() = default;

// Goes through unscheduleAll so that callbacks are destroyed while the member containers are empty
// but still usable.
Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::Target* Scheduler::find(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

Scheduler::Target& Scheduler::ensure(Node* target, bool paused) {
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<Target>();
        slot->paused = paused;
    }
    return *slot;
}

void Scheduler::dropIfEmpty(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second->timers.empty() && !it->second->update) targets_.erase(it);
}

// Timers

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target || !fn) return;
    // Keeps a key unique within its target, which lets unschedule stop at the first match.
    unschedule(target, key);
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = sanitize(interval);
    t->delay = sanitize(delay);
    t->delayPending = t->delay > 0;
    t->repeat = repeat;
    // Both lists share one Timer, so a removed flag set through the Target is seen by a running
    // pass.
    ensure(target, paused).timers.push_back(t);
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(Node* target, const std::string& key, Callback fn, float delay, bool paused) {
    // With no delay, the zero interval makes it due the first time a timer pass reaches it
    // unpaused.
    schedule(target, key, std::move(fn), 0.0f, 0, delay, paused);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    Target* t = find(target);
    if (!t) return;
    auto it = std::find_if(t->timers.begin(), t->timers.end(), [&](const auto& tm) { return tm->key == key; });
    if (it == t->timers.end()) return;
    std::shared_ptr<Timer> timer = *it;  // the callback may own the last reference to its own node
    timer->removed = true;
    t->timers.erase(it);
    if (!updating_) std::erase(timers_, timer);
    dropIfEmpty(target);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    Target* t = find(target);
    if (!t) return false;
    return std::any_of(t->timers.begin(), t->timers.end(), [&](const auto& tm) { return tm->key == key; });
}

// Per-frame updates

void Scheduler::scheduleUpdate(Node* target, int priority, Callback fn, bool paused) {
    if (!target || !fn) return;
    unscheduleUpdate(target);
    auto u = std::make_shared<Update>();
    u->target = target;
    u->priority = priority;
    u->order = nextOrder_++;
    u->fn = std::move(fn);
    ensure(target, paused).update = u;
    // upper_bound lands after equal priorities: adding 0 to 0, 0, 5 gives index 2, behind the
    // older zeros.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::shared_ptr<Update>& e) { return p < e->priority; });
    updates_.insert(at, std::move(u));
}

void Scheduler::unscheduleUpdate(Node* target) {
    Target* t = find(target);
    if (!t || !t->update) return;
    // Moving it out leaves the Target's slot null for dropIfEmpty, and keeps the callback alive
    // until the lists are consistent.
    std::shared_ptr<Update> u = std::move(t->update);
    u->removed = true;
    if (!updating_) std::erase(updates_, u);
    dropIfEmpty(target);
}

bool Scheduler::hasUpdate(const Node* target) const {
    Target* t = find(target);
    return t && t->update;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::unique_ptr<Target> t = std::move(it->second);
    targets_.erase(it);
    // The flags matter even though the record is gone, since a running pass holds its own
    // references to these entries.
    for (auto& tm : t->timers) tm->removed = true;
    if (t->update) t->update->removed = true;
    if (!updating_) {
        std::erase_if(timers_, [](const auto& tm) { return tm->removed; });
        std::erase_if(updates_, [](const auto& u) { return u->removed; });
    }
    // `t` goes last: its callbacks may hold nodes whose destructors come back here.
}

void Scheduler::unscheduleAll() {
    // Emptying the members before anything is destroyed lets a node destructor, run by a dying
    // callback, call back in and find nothing to do.
    auto targets = std::move(targets_);
    auto timers = std::move(timers_);
    auto updates = std::move(updates_);
    targets_.clear();
    timers_.clear();
    updates_.clear();
    for (auto& tm : timers) tm->removed = true;
    for (auto& u : updates) u->removed = true;
}

// Pausing

void Scheduler::pauseTarget(Node* target) {
    // A node with nothing scheduled has no record, so pausing it has no effect and is not
    // remembered.
    if (Target* t = find(target)) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (Target* t = find(target)) t->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    Target* t = find(target);
    return t && t->paused;
}

bool Scheduler::hasActiveWork() const {
    auto live = [this](Node* target, bool removed) {
        if (removed) return false;
        const Target* t = find(target);
        return t && !t->paused;
    };
    for (const auto& u : updates_)
        if (live(u->target, u->removed)) return true;
    for (const auto& tm : timers_)
        if (live(tm->target, tm->removed)) return true;
    return false;
}

// One frame

void Scheduler::update(float step) {
    if (updating_) return;  // a step from inside a callback does nothing
    double dt = std::isfinite(step) && step > 0 ? double(step) : 0.0;
    updating_ = true;

    // The copy keeps the loop valid when a callback edits updates_, and keeps a callback alive
    // while it unschedules itself. Updates added during the pass wait for the next step.
    updatePass_ = updates_;
    for (auto& u : updatePass_) {
        if (u->removed) continue;
        // Looked up for each entry, because an earlier callback may have paused the target or
        // dropped its record.
        Target* t = find(u->target);
        if (!t || t->paused) continue;
        auto keep = keepAlive(u->target);
        u->fn(float(dt));
    }
    updatePass_.clear();

    timerPass_ = timers_;
    for (auto& tm : timerPass_) {
        if (tm->removed) continue;
        Target* t = find(tm->target);
        if (!t || t->paused) continue;
        tm->elapsed += dt;
        tm->sinceFired += dt;
        double due = tm->delayPending ? tm->delay : tm->interval;
        if (tm->elapsed + kTolerance < due) continue;
        double since = tm->sinceFired;
        tm->sinceFired = 0;
        // Only the time due is taken off, so the rest counts towards the next firing. With
        // interval 1 and 3.2 elapsed, 2.2 remains, the two missed points go and 0.2 is kept: one
        // call now, the next 0.8 later. A firing within the tolerance may leave a tiny negative
        // rest, which keeps the grid.
        tm->elapsed -= due;
        tm->delayPending = false;
        // Every-step timers have no grid, and this branch also avoids dividing by zero below.
        if (tm->interval <= 0)
            tm->elapsed = 0;
        else if (tm->elapsed + kTolerance >= tm->interval)  // missed grid points are dropped
            tm->elapsed -= tm->interval * std::floor((tm->elapsed + kTolerance) / tm->interval);
        // Compared before fired is raised: with repeat 2, the calls at fired 0 and 1 are not last
        // and the third is.
        bool last = tm->repeat != kRepeatForever && tm->fired >= tm->repeat;
        ++tm->fired;
        auto keep = keepAlive(tm->target);
        if (last) {
            // Gone before its last call, so the callback may schedule the key again.
            tm->removed = true;
            // dropIfEmpty may free the record, so t must not be used after it. The Timer itself
            // lives on in timerPass_ for the call below.
            std::erase(t->timers, tm);
            dropIfEmpty(tm->target);
        }
        tm->fn(float(since));
    }
    timerPass_.clear();

    updating_ = false;
    std::erase_if(timers_, [](const auto& tm) { return tm->removed; });
    std::erase_if(updates_, [](const auto& u) { return u->removed; });
}

} // namespace engine
