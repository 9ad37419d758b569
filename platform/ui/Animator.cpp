/*
 * Runs timed tasks on a clock that moves only when step is called, and builds view animations on
 * top of them. run queues a task; step advances it, passes eased progress to its update and ends
 * it with completion(true), while cancel ends it with completion(false). animate lets the block
 * change the views' model state at once and then covers the change with presentation states that
 * move from the old look to the new one. Posted functions run at the end of a step, after the
 * tasks.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

namespace ui {

Animator& Animator::shared() {
    static Animator a;
    return a;
}

double Animator::ease(unsigned options, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Bits 16 and 17 of the options select the curve, and 0 falls through to the default. At t =
    // 0.25 ease in gives 0.0625, ease out 0.4375, linear 0.25 and the default about 0.156.
    switch ((options >> 16) & 3) {
    case 1: return t * t;                           // ease in
    case 2: return 1 - (1 - t) * (1 - t);           // ease out
    case 3: return t;                               // linear
    default: return t * t * (3 - 2 * t);            // ease in and out
    }
}

int Animator::run(double duration, double delay, unsigned options, std::function<void(double)> update,
                  std::function<void(bool)> completion) {
    Task t;
    t.id = nextId_++;
    // Negative, infinite and NaN durations become 0, so the division by the duration in step is
    // reached only with a positive, finite one.
    t.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    t.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    t.options = options;
    t.update = std::move(update);
    t.completion = std::move(completion);
    tasks_.push_back(std::move(t));
    return tasks_.back().id;
}

void Animator::cancel(int id) {
    for (auto& t : tasks_) {
        if (t.id != id || t.cancelled) continue;
        // The entry is only marked here and erased at the end of step, which may be in the middle
        // of its tasks when a callback cancels one.
        t.cancelled = true;
        auto done = std::move(t.completion);
        if (done) done(false);
    }
}

void Animator::post(std::function<void()> fn) {
    if (fn) posted_.push_back(std::move(fn));
}

void Animator::step(double dt) {
    // A bad time step counts as no time passing, yet tasks without a duration still finish and
    // posted functions still run.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    // Tasks added by callbacks of this step start at the next one.
    std::vector<int> running;
    for (auto& t : tasks_) running.push_back(t.id);
    for (int id : running) {
        // Looked up by id for each task because callbacks may add tasks or reset the list, which
        // would invalidate a kept iterator.
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.id == id; });
        if (it == tasks_.end() || it->cancelled) continue;
        it->elapsed += dt;
        double active = it->elapsed - it->delay;
        if (active < 0 && it->duration > 0) continue;
        bool finished = it->duration <= 0 || active >= it->duration;
        // With a delay of 0.1 and a duration of 0.4, an elapsed time of 0.3 makes active 0.2, so
        // ease gets 0.5. The last call passes exactly 1.
        double progress = finished ? 1.0 : ease(it->options, active / it->duration);
        // Called through a copy, since the callback may grow or clear tasks_ and destroy the
        // stored function while it runs.
        auto update = it->update;
        if (update) update(progress);
        if (!finished) continue;
        // The update may have cancelled this task or reset the animator; then completion(true)
        // must not follow.
        it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.id == id; });
        if (it == tasks_.end() || it->cancelled) continue;
        it->cancelled = true;
        auto done = std::move(it->completion);
        if (done) done(true);
    }
    std::erase_if(tasks_, [](const Task& t) { return t.cancelled; });
    std::vector<std::function<void()>> posted;
    // Swapped out first, so a function posted by one of these waits for the next step instead of
    // growing the list being walked.
    posted.swap(posted_);
    for (auto& fn : posted) fn();
}

// Drops tasks and posted functions without calling them, so pending completions never run. The
// hooks stay registered for the next reset.
void Animator::reset() {
    tasks_.clear();
    posted_.clear();
    for (auto& hook : resetHooks_) hook();
}

void Animator::addResetHook(std::function<void()> hook) {
    if (hook) resetHooks_.push_back(std::move(hook));
}

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Color lerpColor(std::optional<Color> a, std::optional<Color> b, double t) {
    // A missing colour is taken as the other one with alpha 0, so the fade keeps its hue: from
    // none to opaque red, halfway is red at alpha 0.5.
    Color ca = a ? *a : Color{b ? b->r : 0, b ? b->g : 0, b ? b->b : 0, 0};
    Color cb = b ? *b : Color{ca.r, ca.g, ca.b, 0};
    return {lerp(ca.r, cb.r, t), lerp(ca.g, cb.g, t), lerp(ca.b, cb.b, t), lerp(ca.a, cb.a, t)};
}

View::Presentation lerpState(const View::Presentation& a, const View::Presentation& b, double t) {
    View::Presentation p;
    p.center = {lerp(a.center.x, b.center.x, t), lerp(a.center.y, b.center.y, t)};
    p.bounds = {lerp(a.bounds.origin.x, b.bounds.origin.x, t), lerp(a.bounds.origin.y, b.bounds.origin.y, t),
                lerp(a.bounds.size.width, b.bounds.size.width, t), lerp(a.bounds.size.height, b.bounds.size.height, t)};
    p.transform = {lerp(a.transform.a, b.transform.a, t),   lerp(a.transform.b, b.transform.b, t),
                   lerp(a.transform.c, b.transform.c, t),   lerp(a.transform.d, b.transform.d, t),
                   lerp(a.transform.tx, b.transform.tx, t), lerp(a.transform.ty, b.transform.ty, t)};
    p.alpha = lerp(a.alpha, b.alpha, t);
    if (a.backgroundColor || b.backgroundColor) p.backgroundColor = lerpColor(a.backgroundColor, b.backgroundColor, t);
    return p;
}

bool sameState(const View::Presentation& a, const View::Presentation& b) {
    return a.center == b.center && a.bounds == b.bounds && a.transform == b.transform && a.alpha == b.alpha &&
           a.backgroundColor.has_value() == b.backgroundColor.has_value() &&
           (!a.backgroundColor || (a.backgroundColor->r == b.backgroundColor->r &&
                                   a.backgroundColor->g == b.backgroundColor->g &&
                                   a.backgroundColor->b == b.backgroundColor->b &&
                                   a.backgroundColor->a == b.backgroundColor->a));
}

struct Change {
    std::weak_ptr<View> view;
    View::Presentation from, to;
};

} // namespace

void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
             std::function<void(bool)> completion) {
    auto changes = std::make_shared<std::vector<Change>>();
    std::vector<View*> seen;
    View::setChangeObserver([&](View& v) {
        // Only a view's first change in the block counts, as a later one would record a
        // half-changed state as the start.
        if (std::find(seen.begin(), seen.end(), &v) != seen.end()) return;
        seen.push_back(&v);
        std::weak_ptr<View> weak;
        try {
            weak = v.shared_from_this();
        } catch (const std::bad_weak_ptr&) {
            return;   // not shared yet: nothing draws it
        }
        // A view still in flight starts from what it shows now, not from its model state, so it
        // does not jump when a new animation takes over.
        changes->push_back({weak, v.presentation() ? *v.presentation() : v.modelState(), {}});
    });
    if (animations) animations();
    // The observer refers to locals of this call, so it must be gone before they are.
    View::setChangeObserver({});
    // The end state can be read only after the whole block has run. Views that died or ended up
    // where they began are dropped.
    std::erase_if(*changes, [](Change& c) {
        auto v = c.view.lock();
        if (!v) return true;
        c.to = v->modelState();
        return sameState(c.from, c.to);
    });
    // Written as a negation so that a NaN duration also lands here. Any presentation left by an
    // earlier animation is removed, and the new model state shows at once.
    if (!(duration > 0) || changes->empty()) {
        for (auto& c : *changes)
            if (auto v = c.view.lock()) v->setPresentation(std::nullopt);
        // The completion still waits for the next step, as an animation's would.
        Animator::shared().run(0, 0, options, {}, std::move(completion));
        return;
    }
    // A later animation of the same view takes it over.
    static int tokens = 0;
    int token = ++tokens;
    // Tells whether this animation still controls the view. A later animate writes its own token,
    // after which this one neither moves the view nor clears its presentation.
    auto mine = [token](const View& v) { return v.presentation() && v.presentation()->animation == token; };
    for (auto& c : *changes) {
        c.from.animation = token;
        // Set before the first step so that the old look stays on screen through the delay,
        // although the model already holds the new values.
        if (auto v = c.view.lock()) v->setPresentation(c.from);
    }
    Animator::shared().run(
        duration, delay, options,
        [changes, token, mine](double t) {
            for (auto& c : *changes) {
                auto v = c.view.lock();
                if (!v || !mine(*v)) continue;
                View::Presentation p = lerpState(c.from, c.to, t);
                p.animation = token;
                v->setPresentation(p);
            }
        },
        [changes, mine, completion = std::move(completion)](bool finished) {
            // Runs after a cancel too, so a cancelled animation leaves its views showing their
            // final model state.
            for (auto& c : *changes)
                if (auto v = c.view.lock(); v && mine(*v)) v->setPresentation(std::nullopt);
            if (completion) completion(finished);
        });
}

} // namespace ui
