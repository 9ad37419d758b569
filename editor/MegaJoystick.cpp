/*
 * Turns points and touches into a stick position, an angle and a velocity. Touches pass through
 * touchBegan, touchMoved and touchEnded into updateVelocity, which lets setJoystickPosition work
 * out the state before the callback reads it. setVelocity goes the other way, from polar values,
 * and both meet in place. The squared radii are kept beside the plain ones so that distance tests
 * need no square root. The node must be owned by a shared pointer and enter the scene before it
 * receives touches.
 */
#include "editor/MegaJoystick.h"

#include <cmath>

#include "platform/engine/Director.h"

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
} // namespace

std::shared_ptr<MegaJoystick> MegaJoystick::initWithRect(Rect rect, std::weak_ptr<void> target,
                                                         Callback::Selector selector) {
    auto joystick = std::make_shared<MegaJoystick>();
    joystick->setJoystickRadius(float(rect.size.width / 2));
    joystick->setThumbRadius(24);
    joystick->setDeadRadius(0);
    joystick->setPosition(rect.origin);
    joystick->callback_ = Callback(std::move(target), std::move(selector));
    return joystick;
}

// Switching the mode off leaves the dead radius at 10 until setDeadRadius changes it.
void MegaJoystick::setIsDPad(bool v) {
    isDPad_ = v;
    if (v) {
        hasDeadzone_ = true;
        setDeadRadius(10);
    }
}

void MegaJoystick::setJoystickRadius(float r) {
    joystickRadius_ = r;
    joystickRadiusSq_ = r * r;
}

void MegaJoystick::setThumbRadius(float r) {
    thumbRadius_ = r;
    thumbRadiusSq_ = r * r;
}

void MegaJoystick::setDeadRadius(float r) {
    deadRadius_ = r;
    deadRadiusSq_ = r * r;
}

// Stores the stick at (x, y) with its angle in radians, [0, 2 pi) or a
// rounding step over it.
void MegaJoystick::place(float x, float y, float angle) {
    // Velocity is a fraction of the radius, so callers must pass a point already held to the rim
    // to keep its length within 1.
    const float r = joystickRadius_;
    // A wheel without a picture (radius 0) has no velocity to give.
    velocity_ = r > 0 ? Point(x / r, y / r) : Point(0, 0);
    float deg = angle * 180.0f / kPi;
    // atan2 plus 2 pi rounds to exactly 360 for a touch just below the axis.
    if (deg >= 360.0f) deg -= 360.0f;
    degrees_ = deg;
    stickPosition_ = {x, y};
}

void MegaJoystick::setJoystickPosition(Point point) {
    float x = float(point.x), y = float(point.y);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float d2 = x * x + y * y;
    // With a dead radius of 0 only the exact centre ends here, where there is no direction to
    // take. The stick still follows the point while angle and velocity read zero.
    if (d2 <= deadRadiusSq_) {
        velocity_ = {0, 0};
        degrees_ = 0;
        stickPosition_ = {x, y};
        return;
    }
    float angle = std::atan2(y, x);
    if (angle < 0) angle += kTwoPi;
    if (isDPad_ && numberOfDirections_ > 0) {
        const float sector = (360.0f / float(numberOfDirections_)) * kPi / 180.0f;
        // With 4 directions a sector is 90 degrees: 350 / 90 = 3.89 rounds to 4, a full turn,
        // which is why place subtracts 360.
        angle = sector * std::round(angle / sector);
    }
    const float r = joystickRadius_;
    // A d-pad goes to the rim even for a short push. Otherwise only points outside are pulled in:
    // with radius 100, (300, 400) becomes (60, 80), velocity (0.6, 0.8).
    if (isDPad_ || d2 > joystickRadiusSq_) {
        x = std::cos(angle) * r;
        y = std::sin(angle) * r;
    }
    place(x, y, angle);
}

void MegaJoystick::updateVelocity(Point point) {
    setJoystickPosition(point);
    callback_(*this);
}

void MegaJoystick::setVelocity(Point polar) {
    float a = float(polar.x), m = float(polar.y);
    // A stored colour out of range (or not a number) lands inside the disc.
    if (!std::isfinite(a)) a = 0;
    // Written as a negated test so that a NaN length, which fails every comparison, also becomes
    // 0.
    if (!(m >= 0)) m = 0;
    if (m > 1) m = 1;
    // fmod keeps the sign, so a negative remainder needs one more turn. An angle of -pi/2 with
    // length 0.5 and radius 100 puts the stick at (0, -50), 270 degrees.
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    const float r = joystickRadius_;
    place(std::cos(a) * r * m, std::sin(a) * r * m, a);
}

bool MegaJoystick::containsTouchLocation(Touch& touch) const {
    const Point p = convertToNodeSpace(touch.location());
    const float x = float(p.x), y = float(p.y), r = joystickRadius_;
    if (x < -r - kRimMargin || y > r + kRimMargin || x > r + kRimMargin || y < -r - kRimMargin) return false;
    return x * x + y * y < joystickRadiusSq_ + kRimMargin * kRimMargin;
}

void MegaJoystick::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    auto self = std::dynamic_pointer_cast<MegaJoystick>(weak_from_this().lock());
    if (!self) return;
    auto& d = Director::sharedDirector().touchDispatcher();
    // The delegate pointer shares ownership with the node itself. The dispatcher is remembered
    // weakly, so onExit can deregister without keeping it alive.
    d.addTargetedDelegate(std::shared_ptr<TargetedTouchDelegate>(self, self.get()), kTouchPriority, true);
    dispatcher_ = d.weak_from_this();
}

void MegaJoystick::onExit() {
    if (auto d = dispatcher_.lock()) d->removeDelegate(this);
    dispatcher_.reset();
    trackedTouch_.reset();
    // A joystick that enters a scene again needs setCallback before a target hears from it.
    callback_.reset();
    Node::onExit();
}

bool MegaJoystick::touchBegan(Touch& touch) {
    if (trackedTouch_ || !containsTouchLocation(touch)) return false;
    trackedTouch_ = touch.id();
    updateVelocity(convertToNodeSpace(touch.location()));
    return true;
}

void MegaJoystick::touchMoved(Touch& touch) {
    // An empty trackedTouch_ differs from every id, so this also covers the idle state. A finger
    // outside the area is ignored but stays tracked, and steers again when it returns.
    if (trackedTouch_ != touch.id() || !containsTouchLocation(touch)) return;
    updateVelocity(convertToNodeSpace(touch.location()));
}

void MegaJoystick::touchEnded(Touch& touch) {
    if (trackedTouch_ != touch.id()) return;
    // Cleared before the callback can run, so code called from it finds no touch tracked.
    trackedTouch_.reset();
    if (autoCenter_) updateVelocity(convertToNodeSpace(touch.location()));
}

void MegaJoystick::touchCancelled(Touch& touch) { touchEnded(touch); }
