#pragma once
// The icon of one effect in the effect picker: picture, additive border, a
// glow while pressed and a caption hanging below. A completed tap calls the
// target's operation with the icon. Files that do not load leave their
// sprite absent; the icon still works.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "editor/TargetAction.h"
#include "platform/engine/Label.h"
#include "platform/engine/MenuItem.h"

class LensIcon : public engine::MenuItemImage {
public:
    using Invocation = TargetAction<LensIcon>;
    static constexpr const char* kBorderFile = "lensIconBorder.png";
    static constexpr const char* kCaptionFont = "HelveticaNeue-Light";
    static constexpr uint8_t kDisabledOpacity = 127;

    // No caption when `iconText` is none.
    static std::shared_ptr<LensIcon> itemFromNormalImage(const std::string& normalImage,
                                                         const std::string& selectedImage,
                                                         const std::optional<std::string>& iconText, int32_t tag,
                                                         std::weak_ptr<void> target, Invocation::Selector selector);

    const engine::SpritePtr& iconImage() const { return iconImage_; }
    const engine::SpritePtr& border() const { return border_; }
    const engine::SpritePtr& selectedSprite() const { return selectedSprite_; }
    const engine::LabelPtr& textLabel() const { return textLabel_; }
    const std::string& text() const { return text_; }
    bool active() const { return active_; }

    // Every part of the icon takes the opacity.
    void setOpacity(uint8_t o) override;
    // Disabled: dimmed; else the glow shows while the icon is pressed.
    void draw() override;

    // Fits the caption to `pitch`, the distance from this icon to the next in
    // its parent's coordinates, now and whenever the caption is made again.
    void setCaptionPitch(double pitch);
    // Sets the caption and its pitch together, making the caption once.
    void setCaption(const std::string& text, double pitch);

    // Readable floor of a caption, in the parent's points.
    static constexpr double kCaptionFloor = 6.5;
    // Space kept free between neighbouring captions, in the parent's points.
    static constexpr double kCaptionMargin = 4;
    // A caption in kCaptionFont at `fontSize` points of texture (divided by
    // the content scale), centred `gap` points below an icon `width` wide.
    // With `room` > 0 it fits that width: a smaller size down to `floorSize`,
    // then a second line (a child label centred under the first), then an
    // ellipsis at the end of each line still too wide.
    static engine::LabelPtr captionLabel(const std::string& text, float fontSize, double width, double gap,
                                         double room = 0, float floorSize = 0);
    // Caption room and floor, in an icon's own points, for `pitch` in its
    // parent's points; none for a pitch of 0.
    static std::pair<double, float> captionFit(const engine::Node& icon, double pitch);
    // Sets the opacity of every descendant that has one.
    static void setChildrenOpacity(engine::Node& node, uint8_t opacity);

private:
    void makeCaption();
    engine::SpritePtr iconImage_, border_, selectedSprite_;
    engine::LabelPtr textLabel_;
    std::string text_;
    bool hasCaption_ = false;
    double captionPitch_ = 0;
    bool active_ = false;
};

using LensIconPtr = std::shared_ptr<LensIcon>;
