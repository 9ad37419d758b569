#pragma once
// Time-driven changes of the UI layer, stepped once a frame by the host
// (tests step it by hand): view animations, the transitions of
// presentation, and the work queued for the next frame.
//
// View animations follow the platform: inside the animations function the
// views take their new values at once (what code reads afterwards); what is
// drawn moves from the old values to the new over the duration.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionCurveEaseInOut = 0 << 16,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
};

class Animator {
public:
    static Animator& shared();

    // A tween: `update` gets the eased progress 0..1 at each step from the
    // end of the delay on; `completion` gets whether it ran to its end
    // (false when cancelled). Duration 0 finishes at the next step.
    int run(double duration, double delay, unsigned options, std::function<void(double)> update,
            std::function<void(bool)> completion = {});
    void cancel(int id);

    // Runs `fn` at the next step (after the tweens of that step).
    void post(std::function<void()> fn);

    // Advances every tween by dt seconds (negative or NaN counts as 0).
    void step(double dt);
    bool idle() const { return tasks_.empty() && posted_.empty(); }
    // Drops everything without calling anything (tests, shutdown); what
    // waits on the dropped work is told through the reset hooks.
    void reset();
    // Runs at every reset from now on.
    void addResetHook(std::function<void()> hook);

    // The curve of the options at linear progress t.
    static double ease(unsigned options, double t);

private:
    struct Task {
        int id;
        double duration, delay, elapsed = 0;
        unsigned options;
        std::function<void(double)> update;
        std::function<void(bool)> completion;
        bool cancelled = false;
    };
    std::vector<Task> tasks_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> resetHooks_;
    int nextId_ = 1;
};

// View animations: animate(duration, delay, options, animations, completion).
// Animated are the centre, bounds, transform, alpha and background colour of
// every view the animations function changes; the completion gets true when
// the animation ran to its end.
void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
             std::function<void(bool)> completion = {});
inline void animate(double duration, const std::function<void()>& animations,
                    std::function<void(bool)> completion = {}) {
    animate(duration, 0, AnimationOptionCurveEaseInOut, animations, std::move(completion));
}

} // namespace ui
