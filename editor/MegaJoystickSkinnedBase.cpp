/*
 * Keeps a joystick and its two pictures in step. Sizes flow from the pictures to the joystick's
 * radii when a part is set, and the stick position flows back to the thumb through the scheduled
 * updatePositions. The parts may be set in any order, because each setter checks which others
 * exist.
 */
#include "editor/MegaJoystickSkinnedBase.h"

using namespace engine;

MegaJoystickSkinnedBase::MegaJoystickSkinnedBase() {
    // The children sit at the origin, which is the base's position.
    setAnchorPoint({0, 0});
}

std::shared_ptr<MegaJoystickSkinnedBase> MegaJoystickSkinnedBase::init() {
    auto base = std::make_shared<MegaJoystickSkinnedBase>();
    // Only init schedules the update; a base built by the constructor alone leaves the thumb
    // still. Capturing a shared pointer here would keep the base alive as long as the function is
    // stored.
    base->schedule("updatePositions", [b = base.get()](float) { b->updatePositions(); });
    return base;
}

void MegaJoystickSkinnedBase::updatePositions() {
    if (joystick_ && thumbSprite_) thumbSprite_->setPosition(joystick_->stickPosition());
}

template <class T>
void MegaJoystickSkinnedBase::replace(std::shared_ptr<T>& slot, std::shared_ptr<T> next, int z) {
    // The new node is held by its own reference, so passing the one already in the slot removes it
    // and adds it again. Null just empties the slot.
    if (slot && slot->parent()) slot->removeFromParent(true);
    slot = std::move(next);
    if (slot) addChild(slot, z);
}

void MegaJoystickSkinnedBase::setBackgroundSprite(SpritePtr sprite) {
    replace(backgroundSprite_, std::move(sprite), 0);
    // Goes through the override below, which also passes the size to the joystick: a background
    // 200 wide gives radius 100. Clearing the background keeps the last size.
    if (backgroundSprite_) setContentSize(backgroundSprite_->contentSize());
}

void MegaJoystickSkinnedBase::setContentSize(Size size) {
    Sprite::setContentSize(size);
    if (backgroundSprite_) backgroundSprite_->setContentSize(size);
    if (joystick_) joystick_->setJoystickRadius(float(size.width / 2));
}

void MegaJoystickSkinnedBase::setThumbSprite(SpritePtr sprite) {
    replace(thumbSprite_, std::move(sprite), 1);
    if (thumbSprite_ && joystick_) joystick_->setThumbRadius(float(thumbSprite_->contentSize().width / 2));
}

void MegaJoystickSkinnedBase::setJoystick(MegaJoystickPtr joystick) {
    replace(joystick_, std::move(joystick), 2);
    if (!joystick_) return;
    joystick_->setThumbRadius(thumbSprite_ ? float(thumbSprite_->contentSize().width / 2) : 0.0f);
    // Without a background the joystick keeps the radius it came with.
    if (backgroundSprite_) joystick_->setJoystickRadius(float(backgroundSprite_->contentSize().width / 2));
}
