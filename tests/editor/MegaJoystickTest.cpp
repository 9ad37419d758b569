// The colour wheel's joystick: acceptance box and disc, the stick held on the
// rim, angles in [0, 360), polar setting without a callback, the d-pad, the
// release with and without auto-centre, and the skinned base.
#include <cmath>

#include "editor/MegaJoystick.h"
#include "editor/MegaJoystickSkinnedBase.h"
#include "tests/editor/ControlsTestSupport.h"

using namespace engine;

namespace {

// Drives the joystick with injected touches and with direct setters, and checks the stick, the
// velocity, the angle and the number of callbacks. A touch passes through the dispatcher first: an
// accepted one moves the stick and calls back, a refused one falls through to the canvas. Velocity
// is the stick divided by the radius, so its length stays within 1. Touches are given relative to
// the wheel's centre and shifted to window points by the fixture. A finger owns the wheel until it
// ends or is cancelled, so the tests lift each finger before expecting the next to steer.
constexpr double kPi = 3.14159265358979323846;
const Point kCentre{160, 240};

class JoystickTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Its value is unused; what matters is how long it lives, since a callback is made only
        // while its target exists.
        target = std::make_shared<int>(0);
        // R = 100, centred on the window.
        joystick = MegaJoystick::initWithRect({0, 0, 200, 200}, target, [this](MegaJoystick&) { ++callbacks; });
        holder = Node::create();
        holder->setPosition(kCentre);
        holder->addChild(joystick);
        scene_->addChild(holder);
    }
    Point at(Point local) const { return {kCentre.x + local.x, kCentre.y + local.y}; }
    Point polar(double degrees, double length) const {
        return {length * std::cos(degrees * kPi / 180), length * std::sin(degrees * kPi / 180)};
    }

    std::shared_ptr<int> target;
    MegaJoystickPtr joystick;
    NodePtr holder;
    int callbacks = 0;
};

TEST_F(JoystickTest, StartsAsTheRectangleSays) {
    EXPECT_FLOAT_EQ(joystick->joystickRadius(), 100);
    EXPECT_FLOAT_EQ(joystick->joystickRadiusSq(), 10000);
    EXPECT_FLOAT_EQ(joystick->thumbRadius(), 24);
    EXPECT_FLOAT_EQ(joystick->deadRadius(), 0);
    EXPECT_TRUE(joystick->autoCenter());
    EXPECT_FALSE(joystick->isDPad());
    EXPECT_EQ(joystick->numberOfDirections(), 4u);
    EXPECT_EQ(joystick->stickPosition(), Point(0, 0));
    EXPECT_TRUE(Director::sharedDirector().touchDispatcher().hasTargetedDelegate(joystick.get()));
}

TEST_F(JoystickTest, AcceptsTouchesOnTheWheelAndHoldsTheStickOnTheRim) {
    // Acceptance reaches slightly beyond the rim: (104, 0) gives 10816, under 10900, so it is
    // taken and the stick is pulled back to (100, 0). (-60, -80) lies exactly on the rim at length
    // 100, and its angle is 180 + 53.13 degrees.
    struct Case {
        Point touch;
        bool accepted;
        Point stick, velocity;
        float degrees;
    } cases[] = {
        {{50, 0}, true, {50, 0}, {0.5, 0}, 0},
        {{0, -150}, false, {}, {}, 0},     // below the square
        {{110, 0}, false, {}, {}, 0},      // in the square, 12100 not below 10900
        {{104, 0}, true, {100, 0}, {1, 0}, 0},
        {{-60, -80}, true, {-60, -80}, {-0.6, -0.8}, 233.13f},
        {{0, 103}, true, {0, 100}, {0, 1}, 90},
        {{-131, 0}, false, {}, {}, 0},     // left of the square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.touch.x << "," << c.touch.y);
        // Clears what the previous case left behind; setting the velocity makes no callback, so
        // the count starts from zero either way.
        joystick->setVelocity({0, 0});
        callbacks = 0;
        const int fallen = canvas_->began;
        touches_.began(1, at(c.touch));
        EXPECT_EQ(callbacks, c.accepted ? 1 : 0);
        // Each touch has one receiver: the canvas's count rises only when the wheel refuses.
        EXPECT_EQ(canvas_->began - fallen, c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_NEAR(joystick->stickPosition().x, c.stick.x, 1e-4);
            EXPECT_NEAR(joystick->stickPosition().y, c.stick.y, 1e-4);
            EXPECT_NEAR(joystick->velocity().x, c.velocity.x, 1e-6);
            EXPECT_NEAR(joystick->velocity().y, c.velocity.y, 1e-6);
            EXPECT_NEAR(joystick->degrees(), c.degrees, 0.005);
        }
        // Without this the wheel would still be held and would refuse the next case's finger.
        touches_.ended(1);
    }
}

TEST_F(JoystickTest, AnglesStayBelow360) {
    // Single-precision atan2 plus 2 pi gives exactly 360 here.
    for (Point p : {Point(100, -1e-6), Point(50, -1e-7), Point(1e-3, -1e-12)}) {
        joystick->setJoystickPosition(p);
        EXPECT_GE(joystick->degrees(), 0);
        EXPECT_LT(joystick->degrees(), 360) << p.y;
    }
    joystick->setVelocity({2 * kPi, 1});
    EXPECT_LT(joystick->degrees(), 360);
    joystick->setVelocity({-1e-9, 1});
    EXPECT_LT(joystick->degrees(), 360);
}

TEST_F(JoystickTest, PolarValuesPlaceTheStickWithoutACallback) {
    // setVelocity takes an angle in radians and a length as a fraction of the radius, while
    // velocity() returns x and y. Here -pi/2 becomes 270 degrees, and 0.5 of radius 100 puts the
    // stick at (0, -50).
    joystick->setVelocity({-kPi / 2, 0.5});
    EXPECT_EQ(callbacks, 0);
    EXPECT_NEAR(joystick->degrees(), 270, 1e-3);
    EXPECT_NEAR(joystick->stickPosition().x, 0, 1e-4);
    EXPECT_NEAR(joystick->stickPosition().y, -50, 1e-4);
    EXPECT_NEAR(joystick->velocity().y, -0.5, 1e-6);
    // A stored length beyond the rim (or not a number) stays on the disc.
    joystick->setVelocity({0, 3});
    EXPECT_NEAR(joystick->velocity().x, 1, 1e-6);
    // NaN compares false with everything, so limiting the length to 1 by comparison alone need not
    // catch it; it has to end as a centred stick.
    joystick->setVelocity({0, std::nan("")});
    EXPECT_EQ(joystick->velocity(), Point(0, 0));
    EXPECT_EQ(callbacks, 0);
}

TEST_F(JoystickTest, TheDPadSnapsToItsDirectionsOnTheRim) {
    // Switching the d-pad on also brings a dead zone of radius 10, where the plain stick had 0.
    joystick->setIsDPad(true);
    EXPECT_TRUE(joystick->hasDeadzone());
    EXPECT_FLOAT_EQ(joystick->deadRadius(), 10);
    // With four directions the angle goes to the nearest multiple of 90: 40 falls to 0 and 50
    // rises to 90. 350 / 90 is 3.9, which rounds to 4, a full turn that must read as 0. Beyond the
    // dead zone the distance no longer counts, so a touch at length 50 or 80 alike gives full
    // velocity.
    struct Case {
        Point touch;
        float degrees;
        Point velocity;
    } cases[] = {
        {polar(40, 60), 0, {1, 0}},
        {polar(50, 60), 90, {0, 1}},
        {polar(200, 30), 180, {-1, 0}},
        {polar(350, 80), 0, {1, 0}},  // rounds up to a full turn
        {polar(30, 9), 0, {0, 0}},    // dead zone
    };
    for (const auto& c : cases) {
        touches_.began(1, at(c.touch));
        EXPECT_NEAR(joystick->degrees(), c.degrees, 1e-3);
        EXPECT_NEAR(joystick->velocity().x, c.velocity.x, 1e-5);
        EXPECT_NEAR(joystick->velocity().y, c.velocity.y, 1e-5);
        // In the dead zone the stick is not pushed to the rim, so that case is left out.
        if (c.velocity != Point(0, 0)) {
            EXPECT_NEAR(std::hypot(joystick->stickPosition().x, joystick->stickPosition().y), 100, 1e-3);
        }
        touches_.ended(1);
    }
}

TEST_F(JoystickTest, TheReleaseIsReportedOnlyWithAutoCentre) {
    touches_.began(1, at({30, 40}));
    touches_.moved(1, at({200, 0}));  // off the wheel: the stick stays
    EXPECT_NEAR(joystick->stickPosition().x, 30, 1e-4);
    touches_.moved(1, at({0, 60}));
    // One call for the touch-down and one for this move; the move to (200, 0) made none.
    EXPECT_EQ(callbacks, 2);
    touches_.ended(1, at({0, 70}));
    EXPECT_EQ(callbacks, 3);  // the release location, not the centre
    EXPECT_NEAR(joystick->stickPosition().y, 70, 1e-4);

    joystick->setAutoCenter(false);
    touches_.began(2, at({-50, 0}));
    const Point stick = joystick->stickPosition();
    const float degrees = joystick->degrees();
    touches_.ended(2, at({0, -20}));
    // Only the touch-down at (-50, 0) added to the count. The release at (0, -20) neither calls
    // back nor steers, so the last choice stands.
    EXPECT_EQ(callbacks, 4);
    EXPECT_EQ(joystick->stickPosition(), stick);
    EXPECT_EQ(joystick->degrees(), degrees);

    // A cancelled touch ends the drag too; the next finger steers again, a
    // second finger meanwhile does not.
    touches_.began(3, at({10, 0}));
    touches_.began(4, at({-10, 0}));
    EXPECT_NEAR(joystick->stickPosition().x, 10, 1e-4);
    touches_.cancelled(3);
    // Finger 4 was down throughout but never owned the wheel, so lifting it changes nothing;
    // finger 5 steers because the cancel freed the wheel.
    touches_.ended(4);
    touches_.began(5, at({0, 10}));
    EXPECT_NEAR(joystick->stickPosition().y, 10, 1e-4);
    touches_.ended(5);
}

TEST_F(JoystickTest, LeavingTheSceneLetsGoOfTheTargetAndTheTouches) {
    holder->removeFromParent();
    EXPECT_FALSE(Director::sharedDirector().touchDispatcher().hasTargetedDelegate(joystick.get()));
    // Coming back registers for touches again but does not bring the callback back: the stick
    // moves and the count stays at 0.
    scene_->addChild(holder);
    touches_.began(1, at({50, 0}));
    EXPECT_NEAR(joystick->velocity().x, 0.5, 1e-6);
    EXPECT_EQ(callbacks, 0);
    touches_.ended(1);
    // A target that is gone is not called.
    joystick->setCallback(target, [this](MegaJoystick&) { ++callbacks; });
    target.reset();
    touches_.tap(2, at({50, 0}));
    EXPECT_EQ(callbacks, 0);
}

TEST_F(JoystickTest, TheSkinnedBaseSizesTheWheelAndKeepsTheThumbOnTheStick) {
    auto base = MegaJoystickSkinnedBase::init();
    base->setPosition({100, 100});
    auto stick = MegaJoystick::initWithRect({0, 0, 0, 0}, nullptr);
    // The joystick goes in before any sprite, so the later sprite setters have to pass their sizes
    // on to it.
    base->setJoystick(stick);
    // Without a picture the wheel has radius 0 and reports no velocity.
    stick->setJoystickPosition({5, 5});
    EXPECT_EQ(stick->velocity(), Point(0, 0));
    EXPECT_FALSE(std::isnan(stick->degrees()));

    auto wheel = Sprite::create("colorWheel.png");
    auto thumb = Sprite::create("colorThumb.png");
    ASSERT_TRUE(wheel && thumb);
    base->setBackgroundSprite(wheel);
    base->setThumbSprite(thumb);
    EXPECT_EQ(base->contentSize(), wheel->contentSize());
    EXPECT_FLOAT_EQ(stick->joystickRadius(), float(wheel->contentSize().width / 2));
    EXPECT_FLOAT_EQ(stick->thumbRadius(), float(thumb->contentSize().width / 2));
    EXPECT_EQ(base->convertToWorldSpace({0, 0}), Point(100, 100));  // the origin is the centre
    EXPECT_EQ(wheel->zOrder(), 0);
    EXPECT_EQ(thumb->zOrder(), 1);
    EXPECT_EQ(stick->zOrder(), 2);

    scene_->addChild(base);
    touches_.began(1, {110, 120});
    // The thumb follows the stick when a frame runs, not at the touch itself. With the base at
    // (100, 100), the touch at (110, 120) is (10, 20) from the centre.
    step(1 / 60.0f);
    EXPECT_EQ(thumb->position(), Point(10, 20));
    touches_.ended(1);

    // A new background replaces the old one.
    auto other = Sprite::create("colorThumb.png");
    // The thumb's picture serves as a wheel of another size, so the radius shows whether the
    // joystick was resized again.
    base->setBackgroundSprite(other);
    EXPECT_EQ(wheel->parent(), nullptr);
    EXPECT_FLOAT_EQ(stick->joystickRadius(), float(other->contentSize().width / 2));
}

} // namespace
