#pragma once
// The icon of one colour filter, lens texture or effect-layer slot: picture,
// optional border, a glow while pressed or toggled on, a grey-out overlay and
// a caption below; picture, border and caption can be swapped in place. The
// panels set toggleOn and greyedOut; the icon never changes them.
#include <memory>
#include <optional>
#include <string>

#include "editor/TargetAction.h"
#include "platform/engine/Label.h"
#include "platform/engine/MenuItem.h"

class LensTextureIcon : public engine::MenuItemImage {
public:
    using Invocation = TargetAction<LensTextureIcon>;
    static constexpr const char* kBorderFile = "iconBorder.png";
    static constexpr const char* kDisabledFile = "iconLayerDisabled.png";
    static constexpr uint8_t kDisabledOpacity = 127;
    static constexpr int kPictureZ = 10, kBorderZ = 100, kOverlayZ = 101;

    // With a border.
    static std::shared_ptr<LensTextureIcon> itemFromNormalImage(const std::string& normalImage,
                                                                const std::string& selectedImage,
                                                                const std::optional<std::string>& iconText,
                                                                int32_t tag, std::weak_ptr<void> target,
                                                                Invocation::Selector selector);
    static std::shared_ptr<LensTextureIcon> itemFromNormalImage(const std::string& normalImage,
                                                                const std::string& selectedImage,
                                                                const std::optional<std::string>& iconText,
                                                                int32_t tag, std::weak_ptr<void> target,
                                                                Invocation::Selector selector, bool showBorder);
    static std::shared_ptr<LensTextureIcon> itemFromNormalImage(const std::string& normalImage,
                                                                const std::string& selectedImage,
                                                                const std::optional<std::string>& iconText,
                                                                int32_t tag, std::weak_ptr<void> target,
                                                                Invocation::Selector selector, bool showBorder,
                                                                float iconScale);
    // The designated form; the icon scale is not used.
    static std::shared_ptr<LensTextureIcon> itemFromNormalImageIconScale(
        const std::string& normalImage, const std::string& selectedImage, const std::optional<std::string>& iconText,
        int32_t tag, std::weak_ptr<void> target, Invocation::Selector selector, float iconScale, bool showBorder);

    // A file that does not load keeps the current picture or border (logged).
    void updateNormalImage(const std::string& file);
    void updateBorderImage(const std::string& file);
    // Fitted to the caption pitch when one is set.
    void updateText(const std::string& text, float fontSize);
    // Fits the caption to `pitch`, the distance from this icon to the next in
    // its parent's coordinates, now and on every updateText.
    void setCaptionPitch(double pitch);

    const engine::SpritePtr& iconImage() const { return iconImage_; }
    const engine::SpritePtr& iconBorder() const { return iconBorder_; }
    const engine::SpritePtr& iconDisabled() const { return iconDisabled_; }
    const engine::SpritePtr& selectedSprite() const { return selectedSprite_; }
    const engine::LabelPtr& textLabel() const { return textLabel_; }
    const std::string& text() const { return text_; }
    bool toggleOn() const { return toggleOn_; }
    void setToggleOn(bool v) { toggleOn_ = v; }
    bool greyedOut() const { return greyedOut_; }
    void setGreyedOut(bool v) { greyedOut_ = v; }
    float layerID() const { return layerID_; }
    void setLayerID(float v) { layerID_ = v; }
    float effectID() const { return effectID_; }
    void setEffectID(float v) { effectID_ = v; }
    bool active() const { return active_; }
    void setActive(bool v) { active_ = v; }
    float initScale() const { return initScale_; }

    void setOpacity(uint8_t o) override;
    // Glow while pressed or toggled on (dimmed when disabled); the overlay
    // follows greyedOut.
    void draw() override;

private:
    Point centre() const;
    engine::SpritePtr iconImage_, iconBorder_, iconDisabled_, selectedSprite_;
    engine::LabelPtr textLabel_;
    std::string text_;
    bool toggleOn_ = false, greyedOut_ = false, active_ = false;
    float layerID_ = -1, effectID_ = 0, initScale_ = 1;
    float captionSize_ = 0;
    double captionPitch_ = 0;
};

using LensTextureIconPtr = std::shared_ptr<LensTextureIcon>;
