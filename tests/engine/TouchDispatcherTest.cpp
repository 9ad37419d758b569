// Touch dispatch: priority order, claims and swallowing, co-delivery to
// all-at-once delegates, changes to the delegate lists from inside a
// callback, cancellation, weak holding, and the layer hooks.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Control.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TouchDispatcher.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TouchInjector.h"

using namespace engine;
using testsupport::TouchInjector;

namespace {

using Log = std::vector<std::string>;

// Records "<name>:<phase><touch id>" for each call; claims by a predicate.
class Targeted : public TargetedTouchDelegate {
public:
    // The flag only seeds the claim predicate, so a test can replace claim later and decide touch
    // by touch. The log is kept by reference and has to outlive the delegate.
    Targeted(std::string name, Log& log, bool claims = true) : name_(std::move(name)), log_(log) {
        claim = [claims](Touch&) { return claims; };
    }
    // Records first, runs the hook second and asks the predicate last, so a hook can change the
    // delegate lists before the dispatcher learns whether this delegate claims the touch.
    bool touchBegan(Touch& t) override {
        record("b", t);
        if (onBegan) onBegan(t);
        return claim(t);
    }
    void touchMoved(Touch& t) override { record("m", t); }
    void touchEnded(Touch& t) override {
        record("e", t);
        if (onEnded) onEnded(t);
    }
    void touchCancelled(Touch& t) override { record("c", t); }

    // Called without a check for emptiness, unlike the two hooks below, so it must hold a function
    // whenever a touch begins.
    std::function<bool(Touch&)> claim;
    std::function<void(Touch&)> onBegan, onEnded;

private:
    void record(const char* phase, Touch& t) { log_.push_back(name_ + ":" + phase + std::to_string(t.id())); }
    std::string name_;
    Log& log_;
};

// Records "<name>:<phase>{ids}" for each call.
class Standard : public StandardTouchDelegate {
public:
    Standard(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void touchesBegan(const TouchSet& s) override {
        record("B", s);
        if (onBegan) onBegan();
    }
    void touchesMoved(const TouchSet& s) override { record("M", s); }
    void touchesEnded(const TouchSet& s) override { record("E", s); }
    void touchesCancelled(const TouchSet& s) override { record("C", s); }
    std::function<void()> onBegan;

private:
    // Ids are joined without a separator, in the order the set yields them: touches 1 and 2 read
    // "{12}". A touch with id 12 would read the same, so the tests keep to single-digit ids.
    void record(const char* phase, const TouchSet& s) {
        std::string ids;
        for (auto& t : s) ids += std::to_string(t->id());
        log_.push_back(name_ + ":" + phase + "{" + ids + "}");
    }
    std::string name_;
    Log& log_;
};

// Works on the shared director's dispatcher, fetched anew on each call so that a test may reset
// the director in between. The helpers create a delegate, register it and hand back the owning
// pointer; the dispatcher holds it weakly, so a test must keep the result for as long as the
// delegate should receive touches.
class TouchDispatcherTest : public EngineTest {
protected:
    TouchDispatcher& dispatcher() { return Director::sharedDirector().touchDispatcher(); }
    std::shared_ptr<Targeted> targeted(const std::string& name, int priority, bool swallows, bool claims = true) {
        auto d = std::make_shared<Targeted>(name, log, claims);
        dispatcher().addTargetedDelegate(d, priority, swallows);
        return d;
    }
    std::shared_ptr<Standard> standard(const std::string& name, int priority) {
        auto d = std::make_shared<Standard>(name, log);
        dispatcher().addStandardDelegate(d, priority);
        return d;
    }
    // A member rather than a local of each test, so it is still there when the delegates that
    // refer to it are destroyed at the end of the test body.
    Log log;
};

// Everyone declines, so the touch travels the whole way. Targeted delegates sort to B (-1), D (0),
// then A and C, which tie at 5 and keep their registration order. S0 has the lowest number of all,
// -10, yet comes after them, because priority only ranks delegates within their own kind.
TEST_F(TouchDispatcherTest, TargetedDelegatesRunByPriorityThenRegistrationOrderBeforeStandardOnes) {
    auto s1 = standard("S1", 5);
    auto a = targeted("A", 5, false, false);
    auto b = targeted("B", -1, false, false);
    auto c = targeted("C", 5, false, false);
    auto s0 = standard("S0", -10);
    auto d = targeted("D", 0, false, false);
    TouchInjector touches;
    touches.began(1, {10, 10});
    EXPECT_EQ(log, (Log{"B:b1", "D:b1", "A:b1", "C:b1", "S0:B{1}", "S1:B{1}"}));
}

// A claims and/or swallows; B (after it) claims every touch; S is standard.
TEST_F(TouchDispatcherTest, ClaimsAndSwallowingDecideWhoSeesEachPhase) {
    // Each row gives A's two settings and the full log of one touch that begins, moves and ends.
    struct Case {
        bool aClaims, aSwallows;
        Log expected;
    } cases[] = {
        // Claimed and swallowed: nobody after A sees the touch.
        {true, true, {"A:b1", "A:m1", "A:e1"}},
        // Claimed without swallowing: B claims too, S sees every phase.
        {true, false, {"A:b1", "B:b1", "S:B{1}", "A:m1", "B:m1", "S:M{1}", "A:e1", "B:e1", "S:E{1}"}},
        // Declined: A only sees began; a swallowing flag alone changes nothing.
        {false, true, {"A:b1", "B:b1", "S:B{1}", "B:m1", "S:M{1}", "B:e1", "S:E{1}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "claims " << c.aClaims << " swallows " << c.aSwallows);
        // Starts each row with empty lists and an empty log, so that one row's outcome can't leak
        // into the next.
        dispatcher().removeAllDelegates();
        log.clear();
        // Priority 0 puts A ahead of B at 1. S also has 0 but is a standard delegate, so it is
        // served after both and only with touches that nobody swallowed.
        auto a = targeted("A", 0, c.aSwallows, c.aClaims);
        auto b = targeted("B", 1, false, true);
        auto s = standard("S", 0);
        TouchInjector touches;
        touches.began(1, {5, 5});
        touches.moved(1, {6, 6});
        touches.ended(1);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchDispatcherTest, StandardDelegatesGetTheTouchesLeftOfEachMultiTouchEvent) {
    // A claims and swallows touches on the left half only.
    auto a = targeted("A", 0, true);
    // Replaces the predicate set by the constructor. Of the three touches below, those at x 50 and
    // x 20 are claimed and swallowed, and the one at x 150 is left for S.
    a->claim = [](Touch& t) { return t.location().x < 100; };
    auto s = standard("S", 0);
    TouchInjector touches;
    touches.began({{1, {50, 50}}, {2, {150, 50}}, {3, {20, 80}}});
    EXPECT_EQ(log, (Log{"A:b1", "A:b2", "A:b3", "S:B{2}"}));

    log.clear();
    // Touch 1 leaves the left half (x 160) and touch 2 enters it (x 10). If the predicate were
    // asked again on a move, the two would change hands.
    touches.moved({{1, {160, 50}}, {2, {10, 50}}, {3, {30, 80}}});
    // Claims are made on began: touch 1 stays A's wherever it goes.
    EXPECT_EQ(log, (Log{"A:m1", "A:m3", "S:M{2}"}));

    log.clear();
    touches.ended({1, 3});
    EXPECT_EQ(log, (Log{"A:e1", "A:e3"}));  // nothing left: S is not called
    log.clear();
    touches.ended(2);
    EXPECT_EQ(log, (Log{"S:E{2}"}));
}

TEST_F(TouchDispatcherTest, CancelledTouchesReachClaimersAndStandardDelegates) {
    auto a = targeted("A", 0, true);
    // Splits the pair by id: touch 1 becomes A's and is swallowed, touch 2 goes to S. Each side
    // must then hear of the cancellation of its own touch only.
    a->claim = [](Touch& t) { return t.id() == 1; };
    auto s = standard("S", 0);
    TouchInjector touches;
    touches.began({{1, {1, 1}}, {2, {2, 2}}});
    log.clear();
    touches.cancelled({1, 2});
    EXPECT_EQ(log, (Log{"A:c1", "S:C{2}"}));

    // The claim ended with the cancellation: a later touch with the same id
    // starts afresh.
    log.clear();
    // A now declines. Had the old claim on id 1 survived the cancellation, the move below would
    // reach A and be withheld from S.
    a->claim = [](Touch&) { return false; };
    touches.began(1, {1, 1});
    touches.moved(1, {2, 2});
    EXPECT_EQ(log, (Log{"A:b1", "S:B{1}", "S:M{1}"}));
}

TEST_F(TouchDispatcherTest, ARemovedDelegateIsNeverCalledAgainEvenInTheSameEvent) {
    auto a = targeted("A", 0, false, true);
    auto b = targeted("B", 1, false, true);
    auto s = standard("S", 0);
    auto s2 = standard("S2", 1);
    // A removes B and S as the first touch begins; S2 removes itself.
    a->onBegan = [&](Touch&) {
        // This runs while touch 1 is being offered down the list with B next in line, so the
        // removal must count at once and not from the next event. The hook runs again for touch 2,
        // when B and S are already gone, so removing an absent delegate has to do nothing.
        dispatcher().removeDelegate(b.get());
        dispatcher().removeDelegate(s.get());
    };
    // S2 is removed during its own call. It has already been given both touches, so "{12}" is
    // logged, but the end of those touches no longer reaches it.
    s2->onBegan = [&] { dispatcher().removeDelegate(s2.get()); };
    TouchInjector touches;
    touches.began({{1, {1, 1}}, {2, {2, 2}}});
    touches.ended({1, 2});
    EXPECT_EQ(log, (Log{"A:b1", "A:b2", "S2:B{12}", "A:e1", "A:e2"}));
    // Only A is left. The counts show that the entries were really dropped from the lists and not
    // just skipped.
    EXPECT_EQ(dispatcher().targetedDelegateCount(), 1u);
    EXPECT_EQ(dispatcher().standardDelegateCount(), 0u);
}

TEST_F(TouchDispatcherTest, TouchesOfARemovedSwallowingDelegateStayWithheldUntilTheyEnd) {
    auto a = targeted("A", 0, true, true);
    auto s = standard("S", 0);
    TouchInjector touches;
    // Removed while claiming: no later phase reaches it, nor the canvas.
    a->onBegan = [&](Touch&) { dispatcher().removeDelegate(a.get()); };
    // A removes itself in the hook and then still returns true. The claim counts all the same: S
    // sees no phase of this touch, although the claimer is gone.
    touches.began(1, {1, 1});
    touches.moved(1, {2, 2});
    touches.ended(1);
    EXPECT_EQ(log, (Log{"A:b1"}));

    // Removed between phases (or destroyed): the same.
    log.clear();
    // B takes over the role of A, which removed itself above. It claims and swallows both touches
    // of the next call before it is removed.
    auto b = targeted("B", 0, true, true);
    touches.began({{2, {1, 1}}, {3, {1, 1}}});
    dispatcher().removeDelegate(b.get());
    touches.moved(2, {3, 3});
    touches.cancelled(2);
    // Touch 2 finishes while the removed delegate still exists, touch 3 only after the object is
    // destroyed. Neither may fall through to S.
    b.reset();
    touches.ended(3);
    EXPECT_EQ(log, (Log{"B:b2", "B:b3"}));

    // A new touch is delivered as usual.
    log.clear();
    // Id 2 is used again after its cancellation. Nothing may be left of the earlier withholding,
    // and with no targeted delegate registered the touch goes straight to S.
    touches.began(2, {1, 1});
    EXPECT_EQ(log, (Log{"S:B{2}"}));
}

TEST_F(TouchDispatcherTest, DelegatesAddedDuringAnEventJoinFromTheNextOne) {
    // Declared outside the hook because the dispatcher holds delegates weakly: as locals of the
    // lambda they would be gone before the next event.
    std::shared_ptr<Targeted> late;
    std::shared_ptr<Standard> lateStandard;
    auto a = targeted("A", 0, false, false);
    a->onBegan = [&](Touch&) {
        // The second began runs this hook again; without the check it would build and register a
        // second pair.
        if (late) return;
        late = std::make_shared<Targeted>("L", log);
        // Priority -5 would place L ahead of A, which is already being called. L therefore has to
        // wait for touch 2, where it does come first.
        dispatcher().addTargetedDelegate(late, -5, false);
        lateStandard = std::make_shared<Standard>("LS", log);
        dispatcher().addStandardDelegate(lateStandard, 0);
        // Added and removed within the event: never joins.
        auto gone = std::make_shared<Standard>("G", log);
        dispatcher().addStandardDelegate(gone, 0);
        dispatcher().removeDelegate(gone.get());
    };
    TouchInjector touches;
    touches.began(1, {1, 1});
    // LS was added before the standard delegates had their turn, and it is still left out of this
    // event.
    EXPECT_EQ(log, (Log{"A:b1"}));
    log.clear();
    touches.began(2, {1, 1});
    // L claims by default but doesn't swallow, so A and LS see touch 2 as well.
    EXPECT_EQ(log, (Log{"L:b2", "A:b2", "LS:B{2}"}));
    EXPECT_EQ(dispatcher().standardDelegateCount(), 1u);
}

TEST_F(TouchDispatcherTest, DelegatesAreHeldWeaklyAndAddedOnce) {
    auto a = targeted("A", 0, false);
    auto s = standard("S", 0);
    dispatcher().addTargetedDelegate(a, 3, true);  // ignored: already there
    EXPECT_EQ(dispatcher().targetedDelegateCount(), 1u);
    // These are the only owners, so both delegates are destroyed without ever being removed. The
    // counts must leave such expired entries out.
    a.reset();
    s.reset();
    EXPECT_EQ(dispatcher().targetedDelegateCount(), 0u);
    EXPECT_EQ(dispatcher().standardDelegateCount(), 0u);
    auto b = targeted("B", 0, false);
    TouchInjector touches;
    touches.began(1, {1, 1});
    EXPECT_EQ(log, (Log{"B:b1"}));
}

TEST_F(TouchDispatcherTest, TouchesKeepTheirIdentityAndConvertFromViewToEnginePoints) {
    // The height drives the conversion: view points count y from the top and engine points from
    // the bottom, so y 30 becomes 480 - 30 = 450 and y 40 becomes 440, while x stays.
    Director::sharedDirector().setViewSizeInPixels({320, 480});
    // Holds addresses only, to show that the same Touch object is passed at the start and at the
    // end. The pointer t below keeps it alive for the comparison.
    std::vector<Touch*> seen;
    auto a = targeted("A", 0, true);
    a->claim = [&](Touch& t) {
        seen.push_back(&t);
        return true;
    };
    a->onEnded = [&](Touch& t) { seen.push_back(&t); };
    TouchInjector touches(TouchInjector::Space::View);
    auto t = touches.began(7, {10, 30});
    EXPECT_EQ(t->locationInView(), Point(10, 30));
    EXPECT_EQ(t->location(), Point(10, 450));
    // A touch that has just begun has no earlier position, so the previous location equals the
    // current one.
    EXPECT_EQ(t->previousLocation(), Point(10, 450));
    touches.moved(7, {15, 40});
    EXPECT_EQ(t->previousLocationInView(), Point(10, 30));
    EXPECT_EQ(t->location(), Point(15, 440));
    EXPECT_EQ(t->previousLocation(), Point(10, 450));
    touches.ended(7, {20, 40});
    // The end carries a position too, so the previous location advances to that of the last move,
    // (15, 440).
    EXPECT_EQ(t->previousLocation(), Point(15, 440));
    // One entry comes from the claim predicate and one from onEnded; the move adds none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], t.get());
    EXPECT_EQ(seen[1], t.get());
    EXPECT_EQ(t->id(), 7);
}

// Layer hooks

class RecordingLayer : public Layer {
public:
    explicit RecordingLayer(Log& log, bool targetedMode = false) : log_(log), targetedMode_(targetedMode) {}
    // The hook by which a layer chooses its kind of registration. The targeted form uses priority
    // -3 and swallows; the other keeps the base class behaviour, which the test below shows to be
    // a standard delegate.
    void registerWithTouchDispatcher() override {
        if (targetedMode_)
            addSelfAsTargetedDelegate(-3, true);
        else
            Layer::registerWithTouchDispatcher();
    }
    // Claims every touch, which together with the swallowing registration keeps touches from
    // standard delegates. Only the began phase is recorded, so a whole tap leaves one entry.
    bool touchBegan(Touch&) override {
        log_.push_back("layer:b");
        return true;
    }
    void touchesBegan(const TouchSet&) override { log_.push_back("layer:B"); }

private:
    Log& log_;
    bool targetedMode_;
};

TEST_F(TouchDispatcherTest, TouchEnabledLayersRegisterOnEnterAndLeaveOnExit) {
    auto scene = Scene::create();
    Director::sharedDirector().runWithScene(scene);
    auto layer = std::make_shared<RecordingLayer>(log);
    layer->setTouchEnabled(true);
    EXPECT_FALSE(dispatcher().hasStandardDelegate(layer.get()));  // not running yet
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher().hasStandardDelegate(layer.get()));
    TouchInjector touches;
    touches.tap(1, {1, 1});
    EXPECT_EQ(log, (Log{"layer:B"}));

    // Switching while running takes effect at once.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher().hasStandardDelegate(layer.get()));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher().hasStandardDelegate(layer.get()));

    // Leaving the scene ends the registration but not the setting: the layer stays touch-enabled
    // without being a delegate.
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher().hasStandardDelegate(layer.get()));
    EXPECT_TRUE(layer->isTouchEnabled());

    // An override registers it as a targeted delegate instead.
    auto targetedLayer = std::make_shared<RecordingLayer>(log, true);
    targetedLayer->setTouchEnabled(true);
    scene->addChild(targetedLayer);
    EXPECT_TRUE(dispatcher().hasTargetedDelegate(targetedLayer.get()));
    EXPECT_FALSE(dispatcher().hasStandardDelegate(targetedLayer.get()));
    log.clear();
    // Stands for whatever lies behind the layer. It would log the tap if the layer claimed without
    // swallowing.
    auto canvas = standard("S", 0);
    touches.tap(2, {1, 1});
    EXPECT_EQ(log, (Log{"layer:b"}));  // claimed and swallowed

    // Menus and controls register themselves as targeted delegates.
    auto menu = Menu::create();
    auto control = std::make_shared<Control>();
    scene->addChild(menu);
    scene->addChild(control);
    EXPECT_TRUE(dispatcher().hasTargetedDelegate(menu.get()));
    EXPECT_TRUE(dispatcher().hasTargetedDelegate(control.get()));
    // Takes the targeted layer, the menu and the control off the scene together; each must end its
    // own registration for the count to reach zero.
    scene->removeAllChildren();
    EXPECT_EQ(dispatcher().targetedDelegateCount(), 0u);
}

TEST_F(TouchDispatcherTest, ResettingTheDirectorWithRegisteredLayersIsSafe) {
    auto scene = Scene::create();
    Director::sharedDirector().runWithScene(scene);
    auto layer = std::make_shared<RecordingLayer>(log);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // Gives up the test's reference while the layer stays held here, so the layer outlives both
    // the scene and the old director.
    scene.reset();
    Director::resetSharedDirector();
    // Asks the dispatcher of the director that exists after the reset. The old layer must not be
    // registered there and must have been stopped.
    EXPECT_EQ(dispatcher().standardDelegateCount(), 0u);
    EXPECT_FALSE(layer->isRunning());
}

} // namespace
