// Timers and per-frame updates on exact time steps through the director.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Action.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// These tests schedule timers, updates and actions on nodes, advance the director by chosen time
// steps and compare what was called, and in which order. Work on a node normally advances only
// while the node is in the running scene, so most tests attach nodes first, then schedule, then
// step. Callbacks write into locals of the test by reference, so those locals must outlive the
// steps that may call them. Several tests change the schedule from inside a callback, where
// removal has to take effect at once.
class SchedulerTest : public RunningSceneTest {
protected:
    NodePtr addNode() {
        auto n = Node::create();
        scene_->addChild(n);
        return n;
    }
};

// Calls update(dt) into a shared log.
class Updater : public Node {
public:
    // The log is not owned and must outlive the last update. Sharing one log between nodes is what
    // makes their order visible.
    Updater(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void update(float) override { log_->push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Tells when it is destroyed.
class Mortal : public Node {
public:
    // The destructor writes through this pointer, so the flag must outlive the node.
    explicit Mortal(bool* destroyed) : destroyed_(destroyed) {}
    ~Mortal() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// Only builds a list of equal time steps; it does not advance the director.
std::vector<float> steps(float dt, int n) { return std::vector<float>(size_t(n), dt); }

} // namespace

TEST_F(SchedulerTest, TimelinesFollowTheIntervalGrid) {
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first, so 2 gives three calls and 0 gives one.
        unsigned repeat;
        // Replaces the wait before the first call. With 0 the first call comes after one whole
        // interval.
        float delay;
        bool once;
        std::vector<float> dts;
        std::vector<int> fires;  // 1-based steps
    };
    // With a delay of 0.45 and steps of 0.05 the first call is at step 9, and each 0.15 after that
    // is three steps on: 12, 15, 18. The one-shot timer at 0.5 fires when steps of 0.2 reach 0.6,
    // at step 3. The long step ends at 0.35 and fires once for 0.1, 0.2 and 0.3; the next calls
    // come at 0.4 and 0.5, steps 3 and 5.
    const Case cases[] = {
        // Grid points 0.25, 0.5, 0.75, 1.0 fire on the first step reaching them.
        {"grid", 0.25f, kRepeatForever, 0, false, steps(0.1f, 10), {3, 5, 8, 10}},
        {"every frame", 0, kRepeatForever, 0, false, steps(0.1f, 3), {1, 2, 3}},
        {"repeat 2 is three calls", 0.1f, 2, 0, false, steps(0.1f, 6), {1, 2, 3}},
        {"first delay then repeat", 0.15f, kRepeatForever, 0.45f, false, steps(0.05f, 19), {9, 12, 15, 18}},
        {"one shot", 0, 0, 0.5f, true, steps(0.2f, 5), {3}},
        // A long step fires once and drops the missed points; the grid stays.
        {"long step", 0.1f, kRepeatForever, 0, false, {0.35f, 0.02f, 0.03f, 0.05f, 0.05f}, {1, 3, 5}},
        {"zero step", 0.1f, kRepeatForever, 0, false, {0.0f, 0.1f, 0.0f}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        std::vector<int> fired;
        int at = 0;
        auto fn = [&](float) { fired.push_back(at); };
        if (c.once)
            node->scheduleOnce("t", fn, c.delay);
        else
            node->schedule("t", fn, c.interval, c.repeat, c.delay);
        for (float dt : c.dts) {
            ++at;
            // Turned on just for a zero step and off again for the others, so it cannot swallow
            // the time of a later step.
            Director::sharedDirector().setNextDeltaTimeZero(dt == 0);
            step(dt);
        }
        EXPECT_EQ(fired, c.fires);
        // Otherwise the scene would keep the node, and its timer would run on into the next case
        // and write to locals that are gone.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, CallbackReceivesTimeSinceItsLastCall) {
    auto node = addNode();
    std::vector<float> since;
    node->schedule("t", [&](float dt) { since.push_back(dt); }, 0.25f);
    step(0.1f, 10);
    ASSERT_EQ(since.size(), 4u);
    // The 0.25 grid is met by the steps ending at 0.3, 0.5, 0.8 and 1.0. The callback gets the
    // real gaps between those times, not the nominal interval.
    const float expected[] = {0.3f, 0.2f, 0.3f, 0.2f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(since[i], expected[i], 1e-5) << i;
}

TEST_F(SchedulerTest, TimerUnschedulesItselfAndOthersFromItsCallback) {
    auto node = addNode();
    int ticks = 0, chained = 0;
    // Stops itself on its third call, like a blink that ends itself.
    node->schedule("blink", [&](float) {
        if (++ticks == 3) {
            node->unschedule("blink");
            // The key is gone at once, even while its own callback is still running.
            EXPECT_FALSE(node->isScheduled("blink"));
        }
    }, 0.05f);
    step(0.05f, 10);
    EXPECT_EQ(ticks, 3);

    // A one-shot timer that schedules its own key again from its call.
    std::function<void(float)> again = [&](float) {
        // The key must be free again by the time a one-shot callback runs, or this call could not
        // reuse it. Calls come at 0.1, 0.2 and 0.3, and the third schedules nothing.
        if (++chained < 3) node->scheduleOnce("chain", again, 0.1f);
    };
    node->scheduleOnce("chain", again, 0.1f);
    step(0.05f, 10);
    EXPECT_EQ(chained, 3);
    EXPECT_FALSE(node->isScheduled("chain"));

    // An earlier timer removes a later one due in the same step: it is not called.
    int victim = 0;
    // Both timers are due at 0.1 and run in the order they were scheduled, so this one gets to
    // remove the other first.
    node->schedule("first", [&](float) { node->unschedule("second"); }, 0.1f, 0, 0);
    node->schedule("second", [&](float) { ++victim; }, 0.1f);
    step(0.1f, 3);
    EXPECT_EQ(victim, 0);
}

TEST_F(SchedulerTest, TimerRemovesItsNodeFromTheSceneWithCleanup) {
    bool destroyed = false;
    int afterRemoval = 0, otherNode = 0, selfCalls = 0;
    {
        auto node = std::make_shared<Mortal>(&destroyed);
        scene_->addChild(node);  // only the scene owns it from here on
        // A raw pointer is captured because a shared one would make the callback a second owner of
        // the node.
        Node* self = node.get();
        node->schedule("remove", [&, self](float) {
            ++selfCalls;
            self->removeFromParent(true);
            EXPECT_FALSE(destroyed);  // kept until the callback returns
            EXPECT_FALSE(self->isScheduled("remove"));
        }, 0.1f);
        node->schedule("after", [&](float) { ++afterRemoval; }, 0.1f, kRepeatForever, 0.1f);
        addNode()->schedule("other", [&](float) { ++otherNode; }, 0.1f);
    }
    step(0.1f);  // "after" is not due yet
    // The local reference ended with the block and the scene's with the removal, so the node must
    // be gone once the step is over.
    EXPECT_TRUE(destroyed);
    step(0.1f, 3);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(afterRemoval, 0);
    // One call in the step of the removal and three after it: removing a node in the middle of a
    // step must not skip other nodes' timers.
    EXPECT_EQ(otherNode, 4);
}

TEST_F(SchedulerTest, TimersWaitWhileTheNodeIsOffStage) {
    auto node = Node::create();
    int calls = 0;
    node->schedule("t", [&](float) { ++calls; }, 0.1f);
    step(0.1f, 5);
    EXPECT_EQ(calls, 0);  // never entered a running scene

    scene_->addChild(node);
    // Half of the 0.1 interval passes on stage. The 0.5 spent off stage must not count, and the
    // next 0.05 completes the interval.
    step(0.05f);
    node->removeFromParent(false);  // leaves without clean-up: frozen at 0.05
    step(0.1f, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(node->isScheduled("t"));

    scene_->addChild(node);
    step(0.05f);
    EXPECT_EQ(calls, 1);  // the frozen half interval carried over
}

TEST_F(SchedulerTest, CleanupStopsTimersAndUpdatesOfTheNodeAndItsChildren) {
    std::vector<std::string> log;
    auto parent = std::make_shared<Updater>("parent", &log);
    auto child = std::make_shared<Updater>("child", &log);
    parent->addChild(child);
    scene_->addChild(parent);
    parent->scheduleUpdate();
    // Both updates have the same priority, so they run in the order they were scheduled, ahead of
    // the timer.
    child->scheduleUpdate();
    child->schedule("t", [&](float) { log.push_back("timer"); }, 0.1f);
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "timer"}));

    scene_->removeChild(parent, true);
    EXPECT_FALSE(child->isScheduled("t"));
    // Merely paused work would start again on re-entering the scene, so an empty log shows that
    // clean-up removed it, from the child too.
    scene_->addChild(parent);
    log.clear();
    step(0.1f, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, StepOrderIsActionsThenUpdatesByPriorityThenTimers) {
    std::vector<std::string> log;
    auto late = std::make_shared<Updater>("u1", &log);
    auto early = std::make_shared<Updater>("u-1", &log);
    auto mid = std::make_shared<Updater>("u0", &log);
    auto timers = addNode();
    // The nodes are added, and later scheduled, in an order that differs from their priorities, so
    // the expected order can come only from the priorities. The timers are scheduled before the
    // updates for the same reason.
    for (auto& n : {late, early, mid}) scene_->addChild(n);
    timers->schedule("t1", [&](float) { log.push_back("t1"); });
    timers->schedule("t2", [&](float) { log.push_back("t2"); });
    late->scheduleUpdateWithPriority(1);
    early->scheduleUpdateWithPriority(-1);
    mid->scheduleUpdate();
    timers->runAction(CallFunc::create([&] { log.push_back("action"); }));
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "u-1", "u0", "u1", "t1", "t2"}));

    // Unscheduling the update stops only the update.
    log.clear();
    mid->unscheduleUpdate();
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"u-1", "u1", "t1", "t2"}));
}

TEST_F(SchedulerTest, ADestroyedNodeIsNeverCalled) {
    // The callbacks share ownership of the counter, so it stays valid for as long as one of them
    // exists.
    auto calls = std::make_shared<int>(0);
    auto node = Node::create();
    node->schedule("t", [calls](float) { ++*calls; });
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([calls] { ++*calls; })));
    node->resumeSchedulerAndActions();  // runs although off-stage
    step(0.01f);
    // Only the timer has run: 0.01 has passed and the action waits for 0.05. Both would add to the
    // count in the later steps if they survived the node.
    EXPECT_EQ(*calls, 1);
    node.reset();
    step(0.1f, 3);
    EXPECT_EQ(*calls, 1);
}

TEST_F(SchedulerTest, NodesOutlivingTheDirectorAreLeftAlone) {
    auto node = Node::create();
    auto action = MoveBy::create(1.0f, {10, 0});
    node->runAction(action);
    node->schedule("t", [](float) {});
    // The test holds the node and the action itself, so both outlive the director. Their links to
    // it must be cut here, or they would point to destroyed objects.
    Director::resetSharedDirector();
    EXPECT_EQ(action->target(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node.reset();  // its destructor finds no director and touches nothing
}

// What the window asks before each frame: whether a step could change
// anything by itself.
TEST_F(SchedulerTest, PendingWorkIsWhatTheNextStepWouldRun) {
    auto& director = Director::sharedDirector();
    // A running scene alone is not pending work, so each later true comes from what was just
    // added.
    EXPECT_FALSE(director.hasPendingWork());

    auto node = addNode();
    node->schedule("tick", [](float) {}, 0.5f);
    EXPECT_TRUE(director.hasPendingWork());
    node->pauseSchedulerAndActions();
    EXPECT_FALSE(director.hasPendingWork()) << "a paused node's timer does not run";
    node->resumeSchedulerAndActions();
    EXPECT_TRUE(director.hasPendingWork());
    node->unschedule("tick");
    EXPECT_FALSE(director.hasPendingWork());

    node->scheduleOnce("once", [](float) {}, 0.1f);
    // One step of 0.2 passes the 0.1 delay, so the timer fires and is removed in the same step.
    step(0.2f);
    EXPECT_FALSE(director.hasPendingWork()) << "a fired one-shot timer is gone";

    node->scheduleUpdateWithPriority(0);
    EXPECT_TRUE(director.hasPendingWork());
    node->unscheduleUpdate();
    EXPECT_FALSE(director.hasPendingWork());

    node->runAction(MoveBy::create(0.25f, {10, 0}));
    EXPECT_TRUE(director.hasPendingWork());
    // Three steps make 0.3, which is past the action's 0.25.
    step(0.1f, 3);
    EXPECT_FALSE(director.hasPendingWork()) << "a finished action is gone";

    const int id = director.addFrameCallback([](float) {});
    EXPECT_TRUE(director.hasPendingWork()) << "another frame callback may change anything";
    director.removeFrameCallback(id);
    EXPECT_FALSE(director.hasPendingWork());

    node->schedule("tick", [](float) {}, 0.5f);
    director.pause();
    EXPECT_FALSE(director.hasPendingWork()) << "a paused director steps nothing";
    director.resume();
    EXPECT_TRUE(director.hasPendingWork());
}
