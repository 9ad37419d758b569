// The control base: the action table by event bits, the touch test and
// location, targeted registration at priority 1 with swallowing, and the
// visibility of ancestors.
#include <string>
#include <vector>

#include "platform/engine/Control.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TouchInjector.h"

using namespace engine;
using testsupport::TouchInjector;

namespace {

// A drag control as the program's sliders use the base: claims touches
// inside it while enabled and shown, sends 1 at the start, 256 per move and
// 128 at the release.
class DragControl : public Control {
public:
    // Claims the touch only if each test passes, and changes nothing before that, so a declined
    // touch sends no action, leaves the selection alone and stays available to later delegates.
    // The control's own visible flag and those of its ancestors are asked separately, because a
    // control can be shown itself while a layer above it is hidden.
    bool touchBegan(Touch& t) override {
        if (!isTouchInside(t) || !isEnabled() || !visible() || !hasVisibleParents()) return false;
        last = locationFromTouch(t);
        setSelected(true);
        sendActionsForControlEvents(ControlEventTouchDown);
        return true;
    }
    void touchMoved(Touch& t) override {
        last = locationFromTouch(t);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    // The release goes out under ControlEventTouchCancel (128), so an action meant for the release
    // has to be registered under that bit. The selection is cleared first, so actions see the
    // control unselected, and no member is used after the send.
    void touchEnded(Touch&) override {
        setSelected(false);
        sendActionsForControlEvents(ControlEventTouchCancel);
    }
    // The latest touch position in the control's own coordinates. It is set when a touch is
    // claimed or moved; a release leaves it as it was.
    Point last;
};

// Stands behind the controls as a standard delegate at priority 0. Its counter rises only when a
// touch start gets past the targeted delegates, so it shows whether a touch was swallowed.
class Canvas : public StandardTouchDelegate {
public:
    void touchesBegan(const TouchSet&) override { ++began; }
    int began = 0;
};

class ControlTest : public EngineTest {
protected:
    // The scene runs before a test adds anything to it, so a node added later enters at once. The
    // control is left without a parent here: some tests use only its action table, the others
    // choose where it goes. Its 100 x 20 size is the basis of the boxes worked out below.
    void SetUp() override {
        EngineTest::SetUp();
        Director::sharedDirector().setViewSizeInPixels({320, 480});
        scene = Scene::create();
        Director::sharedDirector().runWithScene(scene);
        Director::sharedDirector().touchDispatcher().addStandardDelegate(canvas, 0);
        control = std::make_shared<DragControl>();
        control->setContentSize({100, 20});
    }
    // Records "<name><bits>" for each call.
    Control::Action record(const std::string& name, ControlEvents bits) {
        // The bits only label the entry; they are not the event that caused the call. An action
        // registered for several bits therefore logs the same text for each of them.
        return [this, name, bits](Control&) { calls.push_back(name + std::to_string(bits)); };
    }
    ScenePtr scene;
    std::shared_ptr<Canvas> canvas = std::make_shared<Canvas>();
    std::shared_ptr<DragControl> control;
    std::vector<std::string> calls;
    TouchInjector touches;
};

TEST_F(ControlTest, SendsEachBitsActionsFromTheLowestBitInRegistrationOrder) {
    // The bits the program's controls rely on.
    EXPECT_EQ(ControlEventTouchDown, 1u);
    EXPECT_EQ(ControlEventTouchCancel, 128u);
    EXPECT_EQ(ControlEventValueChanged, 256u);

    auto target = std::make_shared<int>(0);
    control->addTargetWithActionForControlEvents(target, record("a", 256), ControlEventValueChanged);
    // Registered without a target, so neither removal by target nor the end of the target's life
    // affects it.
    control->addTargetWithActionForControlEvents(record("b", 1), ControlEventTouchDown);
    control->addTargetWithActionForControlEvents(target, record("c", 257),
                                                 ControlEventTouchDown | ControlEventValueChanged);
    // Bit 1 runs b and then c, bit 128 has no actions, and bit 256 runs a and then c. So c is
    // called twice, once for each of its bits, and the order in which the flags are written here
    // plays no part.
    control->sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchDown | ControlEventTouchCancel);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "c257", "a256", "c257"}));

    // Removal by target and bit leaves the rest.
    calls.clear();
    // Takes away a altogether and the 256 half of c. The half of c under bit 1 stays, which is why
    // c257 still follows b1.
    control->removeTargetWithActionForControlEvents(target, ControlEventValueChanged);
    control->sendActionsForControlEvents(ControlEventTouchDown | ControlEventValueChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "c257"}));

    // A target that is gone is skipped; an empty target removes every action.
    calls.clear();
    // This was the only strong reference to the target. The table must not keep the target alive
    // itself, or c257 would still be logged.
    target.reset();
    control->sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1"}));
    control->removeTargetWithActionForControlEvents({}, ControlEventTouchDown);
    control->sendActionsForControlEvents(ControlEventTouchDown);
    // The list was not cleared after the send before, so the one entry is still that b1 and the
    // last send added nothing.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ControlTest, ActionsMayChangeTheTableOrDropTheControlWhileSending) {
    auto panel = Layer::create();
    panel->addChild(control);
    scene->addChild(panel);
    std::weak_ptr<DragControl> weak = control;
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    // The first release action removes the second and drops the control with
    // its panel; the value action after it still runs, the one added does not.
    control->addTargetWithActionForControlEvents(first, [&](Control& c) {
        calls.push_back("first");
        c.removeTargetWithActionForControlEvents(second, ControlEventTouchCancel);
        c.addTargetWithActionForControlEvents(record("late", 128), ControlEventTouchCancel);
        panel->removeFromParent();
        panel.reset();
    }, ControlEventTouchCancel);
    control->addTargetWithActionForControlEvents(second, record("second", 128), ControlEventTouchCancel);
    control->addTargetWithActionForControlEvents(first, record("after", 256), ControlEventValueChanged);

    // With the fixture's reference gone, the panel is the control's owner, and the first action
    // destroys the panel. The send has to keep the control alive until it has finished with the
    // table, and the weak pointer then shows that no owner is left over.
    DragControl* raw = control.get();
    control.reset();
    raw->sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchCancel);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after256"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(ControlTest, TouchInsideUsesTheBoundingBoxInTheParentAndLocationsAreLocal) {
    auto parent = Layer::create();
    parent->setPosition({50, 100});
    parent->addChild(control);
    scene->addChild(parent);
    control->setPosition({100, 100});  // centred: box 50..150 x 90..110 in the parent
    // The parent's offset of (50, 100) puts the plain box at 100..200 x 190..210 in the world. The
    // first point is its lower left corner, so edges count as inside, and the second lies one
    // point past the right edge. The last point would hit the unturned box but misses the turned
    // one.
    struct Case {
        float scale, rotation;
        Point world;
        bool inside;
    } cases[] = {
        {1, 0, {100, 190}, true},
        {1, 0, {201, 200}, false},
        {2, 0, {245, 200}, true},   // scaled box 0..200
        {1, 90, {150, 245}, true},  // turned box 140..160 x 150..250 in world
        {1, 90, {195, 200}, false},
    };
    for (const auto& c : cases) {
        control->setScale(c.scale);
        control->setRotation(c.rotation);
        // The cases are written in world points with y upwards, while a touch carries view
        // coordinates with y downwards, hence the conversion.
        Touch t(1, Director::sharedDirector().convertToUI(c.world));
        EXPECT_EQ(control->isTouchInside(t), c.inside) << c.world.x << "," << c.world.y;
    }
    // The last case left the control turned by 90 degrees. Unscaled and upright again, its lower
    // left corner is at (100, 190), so (110, 195) becomes (10, 5).
    control->setScale(1);
    control->setRotation(0);
    Touch t(1, Director::sharedDirector().convertToUI({110, 195}));
    EXPECT_EQ(control->locationFromTouch(t), Point(10, 5));
}

TEST_F(ControlTest, RegistersOnEnterAtPriorityOneAndSwallowsWhatItClaims) {
    auto& d = Director::sharedDirector().touchDispatcher();
    // With the anchor in the corner, a local position is the world position minus (100, 100): the
    // move to (160, 110) gives (60, 10).
    control->setAnchorPoint({0, 0});
    control->setPosition({100, 100});  // box 100..200 x 100..120
    control->addTargetWithActionForControlEvents(record("start", 1), ControlEventTouchDown);
    control->addTargetWithActionForControlEvents(record("value", 256), ControlEventValueChanged);
    control->addTargetWithActionForControlEvents(record("release", 128), ControlEventTouchCancel);
    EXPECT_FALSE(d.hasTargetedDelegate(control.get()));
    scene->addChild(control);
    EXPECT_TRUE(d.hasTargetedDelegate(control.get()));
    EXPECT_TRUE(control->isEnabled());

    touches.began(1, {150, 110});
    EXPECT_TRUE(control->isSelected());
    touches.moved(1, {160, 110});
    EXPECT_EQ(control->last, Point(60, 10));
    touches.ended(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start1", "value256", "release128"}));
    EXPECT_FALSE(control->isSelected());
    EXPECT_EQ(canvas->began, 0);

    // A menu (priority -128) over the control gets the touch first.
    calls.clear();
    int menuTaps = 0;
    auto item = MenuItem::create([&](MenuItem&) { ++menuTaps; });
    item->setContentSize({20, 20});
    auto menu = Menu::create({item});
    menu->setPosition({150, 110});
    scene->addChild(menu);
    touches.tap(2, {150, 110});
    EXPECT_EQ(menuTaps, 1);
    EXPECT_TRUE(calls.empty());
    // The item lies over (150, 110), where later taps land, so it has to go or it would claim them
    // ahead of the control.
    menu->removeFromParent();

    // Declined touches fall through: outside, disabled, hidden ancestor.
    touches.tap(3, {150, 150});
    control->setEnabled(false);
    touches.tap(4, {150, 110});
    // Enabled again so that the hidden ancestor is the only reason left for declining the fifth
    // touch.
    control->setEnabled(true);
    auto hider = Layer::create();
    control->removeFromParent();
    EXPECT_FALSE(d.hasTargetedDelegate(control.get()));
    hider->addChild(control);
    scene->addChild(hider);
    hider->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    touches.tap(5, {150, 110});
    // Touches 3, 4 and 5 came through. Touches 1 and 2 were swallowed by the control and the menu
    // and do not count.
    EXPECT_EQ(canvas->began, 3);
    EXPECT_TRUE(calls.empty());
}

} // namespace
