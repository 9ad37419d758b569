#pragma once
// A joystick with pictures: a background (z 0), a thumb (z 1) kept on the
// stick at every frame, and the joystick (z 2), all at the base's origin. The
// base's position is the wheel's centre: its content size is the
// background's, its anchor offset stays zero.
#include <memory>

#include "editor/MegaJoystick.h"
#include "platform/engine/Sprite.h"

class MegaJoystickSkinnedBase : public engine::Sprite {
public:
    static std::shared_ptr<MegaJoystickSkinnedBase> init();
    MegaJoystickSkinnedBase();

    const engine::SpritePtr& backgroundSprite() const { return backgroundSprite_; }
    const engine::SpritePtr& thumbSprite() const { return thumbSprite_; }
    const MegaJoystickPtr& joystick() const { return joystick_; }
    // Each replaces the previous one (removed with clean-up).
    void setBackgroundSprite(engine::SpritePtr sprite);
    void setThumbSprite(engine::SpritePtr sprite);
    void setJoystick(MegaJoystickPtr joystick);
    // Also the background's size and the joystick's radius (half the width).
    void setContentSize(Size size) override;
    // The thumb to the stick.
    void updatePositions();

private:
    template <class T>
    void replace(std::shared_ptr<T>& slot, std::shared_ptr<T> next, int z);
    engine::SpritePtr backgroundSprite_, thumbSprite_;
    MegaJoystickPtr joystick_;
};

using MegaJoystickSkinnedBasePtr = std::shared_ptr<MegaJoystickSkinnedBase>;
