#pragma once
// Actions: changes of a node over time, run by the director's action manager
// (Node::runAction).
//
// Timing: the manager steps every running action once per frame with the
// frame's dt; the first step already counts its dt, so an action of duration
// d run before a frame of dt shows progress dt / d after it. An interval
// action maps its elapsed time to t in [0, 1] and calls update(t); it ends on
// the step where elapsed reaches its duration (10 microseconds of float
// rounding allowed), and that step applies t = 1 exactly. Start values
// (position, scale, opacity, ...) are read when the action starts: at
// runAction, or inside a sequence when its turn comes.
//
// An action runs on one node at a time; target() is null when it is not
// running. Actions hold their node as a raw pointer: the manager stops them
// when the node is cleaned up or destroyed.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace engine {

class Node;
class RGBAProtocol;

class Action {
public:
    static constexpr int kInvalidTag = -1;

    Action() = default;
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Overrides call the base; after it target() is null.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    // Progress t in [0, 1].
    virtual void update(float) {}

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

using ActionPtr = std::shared_ptr<Action>;

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float duration);
    float duration_ = 0;
};

using FiniteTimeActionPtr = std::shared_ptr<FiniteTimeAction>;

class ActionInterval : public FiniteTimeAction {
public:
    float elapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;

protected:
    explicit ActionInterval(float duration);
    float elapsed_ = 0;

private:
    friend class RepeatForever;  // starts a new round with the overshoot
};

using ActionIntervalPtr = std::shared_ptr<ActionInterval>;

// Runs at once: its first step applies it and ends it.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;

protected:
    ActionInstant();
};

class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, Point to);
    static std::shared_ptr<MoveTo> create(float duration, Point to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point to_, from_, delta_;
};

class MoveBy : public ActionInterval {
public:
    MoveBy(float duration, Point delta);
    static std::shared_ptr<MoveBy> create(float duration, Point delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Point delta_, from_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float sx, float sy);
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Turns the short way (at most 180 degrees) and ends exactly at the given
// angle; the start is first brought to the equivalent angle within 180
// degrees of it.
class RotateTo : public ActionInterval {
public:
    RotateTo(float duration, float degrees);
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float to_, from_ = 0;
};

// Opacity from its value at the start to `opacity` (rounded to the nearest
// step). Does nothing on a node without opacity (not an RGBAProtocol).
class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, uint8_t opacity);
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    uint8_t to_, from_ = 0;
    RGBAProtocol* rgba_ = nullptr;
};

// Fade to 255 and to 0 from the current opacity.
struct FadeIn {
    static std::shared_ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static std::shared_ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration);
    static std::shared_ptr<DelayTime> create(float duration);
};

// Calls `setter` with from + (to - from) x t.
class ActionTween : public ActionInterval {
public:
    using Setter = std::function<void(float value)>;
    ActionTween(float duration, float from, float to, Setter setter);
    static std::shared_ptr<ActionTween> create(float duration, float from, float to, Setter setter);
    void update(float t) override;

private:
    float from_, to_;
    Setter setter_;
};

// The actions one after another, each taking its own share of the total
// duration. A step that crosses the end of one finishes it (t = 1) and gives
// the rest of the step to the next; instant actions run in the step that
// reaches them, right after the one before ends. Progress is expected to
// only grow.
class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<FiniteTimeActionPtr> actions);
    static std::shared_ptr<Sequence> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Sequence> create(std::shared_ptr<A>... actions) {
        return create(std::vector<FiniteTimeActionPtr>{std::move(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<float> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// The actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<FiniteTimeActionPtr> actions);
    static std::shared_ptr<Spawn> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Spawn> create(std::shared_ptr<A>... actions) {
        return create(std::vector<FiniteTimeActionPtr>{std::move(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<bool> finished_;
};

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn);
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Calls a function once with the node it runs on.
class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> fn);
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

// Restarts its action whenever it ends, handing the overshoot of the step to
// the new round, so it stays in phase. Never done.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionIntervalPtr inner);
    static std::shared_ptr<RepeatForever> create(ActionIntervalPtr inner);
    const ActionIntervalPtr& innerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    ActionIntervalPtr inner_;
};

// Eases its action in and out: t' = (2t)^rate / 2 for t < 1/2, then
// symmetric.
class EaseInOut : public ActionInterval {
public:
    EaseInOut(ActionIntervalPtr inner, float rate);
    static std::shared_ptr<EaseInOut> create(ActionIntervalPtr inner, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    static float ease(float t, float rate);

private:
    ActionIntervalPtr inner_;
    float rate_;
};

} // namespace engine
