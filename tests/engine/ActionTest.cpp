// Actions on exact time steps through the director.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Action.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Supplies nodes inside a running scene, because actions only advance there. Time moves only
// through step, which takes the length of a step and optionally how many to run, so the expected
// values can be worked out by hand.
class ActionTest : public RunningSceneTest {
protected:
    // A node with opacity, in the running scene.
    LayerColorPtr addLayer(uint8_t opacity = 255) {
        auto l = LayerColor::create({255, 255, 255, opacity}, 10, 10);
        scene_->addChild(l);
        return l;
    }
};

// Tells when it is destroyed.
class Mortal : public LayerColor {
public:
    explicit Mortal(bool* destroyed) : destroyed_(destroyed) {}
    ~Mortal() override { *destroyed_ = true; }

private:
    // Not owned: the destructor writes through this pointer, so the flag has to outlive the node.
    bool* destroyed_;
};

} // namespace

TEST_F(ActionTest, IntervalActionsAtQuarterSteps) {
    // Each case sets the start state, builds its action and folds the result into one number, so
    // that one loop can check all kinds of action.
    struct Case {
        const char* name;
        std::function<void(LayerColor&)> prepare;
        std::function<ActionPtr()> make;
        std::function<double(const LayerColor&)> read;
        double expected[4];  // after 0.25, 0.5, 0.75, 1.0 s
    };
    // Where two values change, the second is scaled up to stay apart from the first: MoveTo after
    // a quarter is at (125, 10) and reads 10125, and ScaleTo 1 to 3 reads 1.5 + 150 = 151.5.
    // FadeTo goes from 255 to 127, so a quarter takes off 32 and leaves 223.
    const Case cases[] = {
        {"MoveTo", [](LayerColor& n) { n.setPosition({100, 0}); }, [] { return MoveTo::create(1, {200, 40}); },
         [](const LayerColor& n) { return n.position().x + n.position().y * 1000; },
         {125 + 10000, 150 + 20000, 175 + 30000, 200 + 40000}},
        {"MoveBy", [](LayerColor& n) { n.setPosition({10, 10}); }, [] { return MoveBy::create(1, {-40, 0}); },
         [](const LayerColor& n) { return n.position().x; }, {0, -10, -20, -30}},
        {"ScaleTo uniform", [](LayerColor& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 3); },
         [](const LayerColor& n) { return n.scaleX() + n.scaleY() * 100; }, {151.5, 202, 252.5, 303}},
        {"ScaleTo x/y", [](LayerColor& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 2, 0); },
         [](const LayerColor& n) { return n.scaleX() + n.scaleY() * 100; }, {76.25, 51.5, 26.75, 2}},
        // From 350 the short way to 10 crosses 360: the start reads as -10.
        {"RotateTo short way", [](LayerColor& n) { n.setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](const LayerColor& n) { return n.rotation(); }, {-5, 0, 5, 10}},
        {"FadeTo", [](LayerColor& n) { n.setOpacity(255); }, [] { return FadeTo::create(1, 127); },
         [](const LayerColor& n) { return n.opacity(); }, {223, 191, 159, 127}},
        {"FadeOut from current", [](LayerColor& n) { n.setOpacity(200); }, [] { return FadeOut::create(1); },
         [](const LayerColor& n) { return n.opacity(); }, {150, 100, 50, 0}},
        {"FadeIn from current", [](LayerColor& n) { n.setOpacity(55); }, [] { return FadeIn::create(1); },
         [](const LayerColor& n) { return n.opacity(); }, {105, 155, 205, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = addLayer();
        c.prepare(*layer);
        layer->runAction(c.make());
        for (int i = 0; i < 4; ++i) {
            step(0.25f);
            EXPECT_NEAR(c.read(*layer), c.expected[i], 1e-3) << "quarter " << i + 1;
        }
        // The last step ends exactly at the duration, and a finished action must leave the node's
        // list in that same step.
        EXPECT_EQ(layer->numberOfRunningActions(), 0u);
        layer->removeFromParent();
    }
}

TEST_F(ActionTest, TweenAndFadeOnANodeWithoutOpacity) {
    auto node = Node::create();
    scene_->addChild(node);
    std::vector<float> values;
    node->runAction(ActionTween::create(0.5f, 10, 20, [&](float v) { values.push_back(v); }));
    node->runAction(FadeTo::create(0.5f, 0));  // no opacity: runs and does nothing
    // The third step comes after both actions have ended and must not add another value.
    step(0.25f, 3);
    EXPECT_EQ(values, (std::vector<float>{15, 20}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EaseInOutAtQuarterPoints) {
    struct Case {
        float rate;
        double expected[4];
    };
    // The first half follows 0.5 * (2t)^rate and the second half mirrors it. With rate 2, t = 0.25
    // gives 0.125, or 125 of 1000, and t = 0.75 gives 875. Rate 1 is linear.
    const Case cases[] = {
        {2, {125, 500, 875, 1000}},
        {3, {62.5, 500, 937.5, 1000}},
        {1, {250, 500, 750, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto node = Node::create();
        scene_->addChild(node);
        node->runAction(EaseInOut::create(MoveTo::create(2, {1000, 0}), c.rate));
        for (int i = 0; i < 4; ++i) {
            step(0.5f);
            EXPECT_NEAR(node->position().x, c.expected[i], 1e-3);
        }
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, SequenceHandsTheRestOfAStepToTheNextAction) {
    auto node = Node::create();
    scene_->addChild(node);
    std::vector<std::string> log;
    // The two calls take no time, so they run while the sequence passes from the first move to the
    // second, in the order they are listed.
    node->runAction(Sequence::create(MoveBy::create(0.3f, {30, 0}), CallFunc::create([&] { log.push_back("a"); }),
                                     CallFuncN::create([&](Node* n) {
                                         // CallFuncN hands over the node that runs the sequence,
                                         // even though the call sits inside another action.
                                         EXPECT_EQ(n, node.get());
                                         log.push_back("b");
                                     }),
                                     MoveBy::create(0.3f, {0, 30}), CallFunc::create([&] { log.push_back("end"); })));
    // 0.2 of 0.3 s moves the node 20 of 30 points; the calls have to wait for the end of the move.
    step(0.2f);
    EXPECT_NEAR(node->position().x, 20, 1e-4);
    EXPECT_TRUE(log.empty());
    // Crosses the split at 0.3: the first move ends, both calls fire, the second move has 0.1 of its 0.3.
    step(0.2f);
    EXPECT_NEAR(node->position().x, 30, 1e-4);
    EXPECT_NEAR(node->position().y, 10, 1e-4);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The total reaches 0.6 s, which ends the second move and fires the last call in the same
    // step.
    step(0.2f);
    EXPECT_NEAR(node->position().y, 30, 1e-4);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // An instant call right after an interval action fires in the step where it ends.
    int fired = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++fired; })));
    step(0.25f);
    EXPECT_EQ(fired, 0);
    step(0.25f);
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionTest, MessageFadesAndRemovesItselfInItsLastAction) {
    // Together a scale to 1.0 over 0.1 s and a fade to 127 over 0.5 s; 2.0 s;
    // a fade to 0 over 0.7 s; then the label removes itself with clean-up.
    std::weak_ptr<Node> weak;
    // This long fade on another node shows whether the label's removal in the middle of a step
    // disturbs the remaining actions.
    auto other = addLayer(0);
    other->runAction(FadeTo::create(10, 255));
    int removals = 0;
    bool destroyed = false;
    {
        auto label = std::make_shared<Mortal>(&destroyed);
        label->setOpacity(0);
        scene_->addChild(label);
        label->setScale(1.1f);
        // Once the block ends, the scene holds the only lasting reference to the label, so
        // removing it from the scene can destroy it.
        weak = label;
        label->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.1f, 1.0f), FadeTo::create(0.5f, 127)),
                                          DelayTime::create(2.0f), FadeTo::create(0.7f, 0),
                                          CallFuncN::create([&](Node* n) {
                                              ++removals;
                                              // The node is taken out and its actions are stopped
                                              // while one of them is still executing. Both must
                                              // stay alive until the call returns, or the lines
                                              // after this one would touch a destroyed node.
                                              n->removeFromParent(true);
                                              EXPECT_FALSE(destroyed);  // kept until its call returns
                                              EXPECT_EQ(n->numberOfRunningActions(), 0u);
                                          })));
        label->runAction(MoveBy::create(10, {100, 0}));  // stopped by the clean-up too
    }
    // This takes a strong reference for the checks below. It must be released before the removal
    // step, or the label would outlive it and destroyed would stay false.
    auto label = std::dynamic_pointer_cast<LayerColor>(weak.lock());
    step(0.1f);
    EXPECT_NEAR(label->scale(), 1.0f, 1e-5);
    EXPECT_EQ(label->opacity(), 25);  // 127 x 0.2, rounded
    step(0.1f, 4);
    EXPECT_EQ(label->opacity(), 127);
    step(0.1f, 26);  // 3.1 s
    // The last fade starts at 0.5 + 2.0 = 2.5 s, so at 3.1 s it has run 0.6 of its 0.7 s.
    EXPECT_EQ(label->opacity(), 18);  // 127 x (1 - 0.6 / 0.7), rounded
    EXPECT_EQ(removals, 0);
    label.reset();
    step(0.1f);  // 3.2 s: the fade ends and the call runs in the same step
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(destroyed);
    // Further steps show that the call does not fire again once its node is gone.
    step(0.1f, 5);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(other->opacity(), 94);  // 255 x 3.7 / 10, the other node unaffected
}

TEST_F(ActionTest, AnActionRemovesAnotherNodeBeforeItsTurn) {
    auto first = Node::create();
    auto second = Node::create();
    scene_->addChild(first);
    scene_->addChild(second);
    // The lambda gets a weak pointer, since a strong one would keep the second node alive for as
    // long as the action exists.
    std::weak_ptr<Node> weak = second;
    int secondSteps = 0;
    // This fires in the first step, before the second node's turn. The engine must then skip a
    // node that still had an action due when the step began.
    first->runAction(CallFunc::create([&] { scene_->removeChild(weak.lock(), true); }));
    second->runAction(ActionTween::create(1, 0, 1, [&](float) { ++secondSteps; }));
    // From here the scene alone keeps the second node alive.
    second.reset();
    step(0.1f, 3);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(secondSteps, 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffStage) {
    auto node = Node::create();
    // An action may be given to a node outside the scene; it is kept and waits without using up
    // its time.
    node->runAction(MoveBy::create(1, {100, 0}));
    step(0.25f, 2);
    EXPECT_EQ(node->position().x, 0);  // not yet in a running scene

    scene_->addChild(node);
    step(0.25f);
    EXPECT_NEAR(node->position().x, 25, 1e-4);
    // Passing false keeps the action with the node. The full second stepped below does not count
    // for it, so the move later goes on from 25 to 50.
    node->removeFromParent(false);
    step(0.25f, 4);
    EXPECT_NEAR(node->position().x, 25, 1e-4);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    scene_->addChild(node);
    step(0.25f);
    EXPECT_NEAR(node->position().x, 50, 1e-4);

    // Removal with clean-up stops the node's actions and those of its children.
    auto child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1, {0, 100}));
    scene_->removeChild(node, true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    // Coming back into the scene does not revive actions that the clean-up stopped, neither the
    // node's nor the child's.
    scene_->addChild(node);
    step(0.25f, 4);
    EXPECT_NEAR(node->position().x, 50, 1e-4);
    EXPECT_EQ(child->position().y, 0);
}

TEST_F(ActionTest, StoppingByTagAndByAction) {
    auto node = Node::create();
    scene_->addChild(node);
    auto move = MoveBy::create(1, {100, 0});
    move->setTag(5);
    // The pulse never ends by itself, so the count of running actions stays predictable until it
    // is stopped.
    auto pulse = RepeatForever::create(Sequence::create(FadeTo::create(1, 0), FadeTo::create(1, 255)));
    pulse->setTag(6);
    node->runAction(move);
    node->runAction(pulse);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(6), pulse);
    EXPECT_EQ(node->getActionByTag(9), nullptr);

    // The same action cannot run twice at once.
    foundation::Log::Capture capture;
    node->runAction(move);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_TRUE(capture.contains("already running"));

    node->stopActionByTag(5);
    // Stopping clears the action's target, which leaves it free to be run again further down.
    EXPECT_EQ(move->target(), nullptr);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    step(0.5f);
    // The move was stopped before any step, so it has not shifted the node at all.
    EXPECT_EQ(node->position().x, 0);

    node->stopAction(pulse);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // A stopped action may run again, from the node's current state.
    node->runAction(move);
    // The stopped action begins again at time zero: half of its second gives 50 of 100 points.
    step(0.5f);
    EXPECT_NEAR(node->position().x, 50, 1e-4);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverOfASequenceStaysInPhase) {
    // The toolbar glow's pulse: to 0 over 1 s, back to 255 over 1 s, forever.
    auto glow = addLayer(255);
    int rounds = 0;
    glow->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1, 0), FadeTo::create(1, 255),
                                                           CallFunc::create([&] { ++rounds; }))));
    // A triangle wave with a period of 2 s: at t = 2.5 the phase is 0.5 and the opacity 127.5. The
    // checks allow a difference of 1, since the node holds whole numbers.
    auto expectedOpacity = [](double t) {
        double phase = std::fmod(t, 2.0);
        return phase < 1.0 ? 255.0 * (1.0 - phase) : 255.0 * (phase - 1.0);
    };
    // Steps that do not divide the period: 0.07 s for 60 s.
    double t = 0;
    for (int i = 1; i <= 857; ++i) {
        step(0.07f);
        // Adds the float value that step really received. Adding the double 0.07 would let the
        // expected time drift away from the engine's over hundreds of steps.
        t += double(0.07f);
        if (i % 50 == 0) {
            EXPECT_NEAR(glow->opacity(), expectedOpacity(t), 1.0) << "t=" << t;
        }
    }
    // 857 steps come to about 59.99 s, just short of the thirtieth round, so 29 rounds are
    // expected.
    EXPECT_EQ(rounds, int(t / 2.0));
    EXPECT_EQ(glow->numberOfRunningActions(), 1u);

    // A step longer than a round keeps the phase too.
    double before = t;
    // This step goes from about 59.99 to 64.49 s and passes the ends of three rounds, at 60, 62
    // and 64 s. The call has to fire for each of them, which brings the count to 32, and the time
    // left over has to carry into the next fade.
    step(4.5f);
    t = before + 4.5;
    EXPECT_NEAR(glow->opacity(), expectedOpacity(t), 1.0);
    EXPECT_EQ(rounds, int(t / 2.0));
}
