#pragma once
// Timers and per-frame updates of nodes, ticked by the director once per
// frame with the frame's time step.
//
// Timing rules:
// - A timer with interval i fires on the first step at which the time since
//   it last fired (or since it was scheduled, after its first delay) reaches
//   i. The remainder carries over, so firings stay on the grid
//   delay + k x i. A step fires a timer at most once: when one step crosses
//   several grid points the missed ones are dropped, the grid is kept.
// - Interval 0 fires at every step (with that step's dt). A first delay d
//   makes the first firing wait d, then the interval applies.
// - `repeat` counts firings after the first: a timer fires repeat + 1 times,
//   or forever with kRepeatForever. A one-shot timer is repeat 0.
// - The callback receives the time since the timer last fired.
// - Comparisons allow 10 microseconds for float rounding, so steps that sum
//   to an interval fire it on that step.
// - Within a step: per-frame updates first (lower priority first, ties in
//   scheduling order), then timers in scheduling order. Whatever is
//   scheduled during a step starts counting at the next step; whatever is
//   unscheduled during a step (the running timer itself included) is not
//   called again.
// - Timers are keyed by target node and name; scheduling a name again on the
//   same node replaces that timer (new callback and timing). Paused targets
//   keep their timers' elapsed time frozen.
// - A target is held as a raw pointer: nodes unregister in their destructor.
//   While a node's callback runs, the scheduler keeps the node alive, so the
//   callback may unschedule it or remove it from the scene with clean-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

inline constexpr unsigned kRepeatForever = 0xffffffffu;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Interval timer `key` on `target`. Negative or non-finite interval and
    // delay count as 0. `paused` applies when the target has nothing
    // scheduled yet; otherwise the target's current pause state holds.
    void schedule(Node* target, const std::string& key, Callback fn, float interval, unsigned repeat, float delay,
                  bool paused);
    void scheduleOnce(Node* target, const std::string& key, Callback fn, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;

    // Per-frame update of `target`; scheduling it again changes the callback
    // and priority.
    void scheduleUpdate(Node* target, int priority, Callback fn, bool paused);
    void unscheduleUpdate(Node* target);
    bool hasUpdate(const Node* target) const;

    // Timers and update of the target.
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame.
    void update(float dt);
    // Whether a timer or update would run at the next frame (its target not paused).
    bool hasActiveWork() const;

private:
    struct Timer;
    struct Update;
    struct Target;
    Target* find(const Node* target) const;
    Target& ensure(Node* target, bool paused);
    void dropIfEmpty(Node* target);

    std::unordered_map<const Node*, std::unique_ptr<Target>> targets_;
    // In scheduling order; removed entries are flagged and swept after a step.
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;  // sorted by priority, stable
    std::vector<std::shared_ptr<Timer>> timerPass_;
    std::vector<std::shared_ptr<Update>> updatePass_;
    bool updating_ = false;
    uint64_t nextOrder_ = 0;
};

} // namespace engine
