/*
 * Builds a menu icon out of separate sprites stacked on one node and keeps them in step with its
 * state. The shorter factory forms funnel into one function that loads the sprites, sizes the icon
 * from its picture, centres the other parts on it and adds the caption. The swapping methods load
 * the new sprite before dropping the old one. Pressed, toggled, disabled and grey-out state
 * becomes visibility and opacity when the icon is drawn, not when the state is set.
 */
#include "editor/LensTextureIcon.h"

#include "editor/LensIcon.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

using namespace engine;

using Ptr = std::shared_ptr<LensTextureIcon>;

Ptr LensTextureIcon::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                         const std::optional<std::string>& iconText, int32_t tag,
                                         std::weak_ptr<void> target, Invocation::Selector selector) {
    return itemFromNormalImageIconScale(normalImage, selectedImage, iconText, tag, std::move(target),
                                        std::move(selector), 2.0f, true);
}

Ptr LensTextureIcon::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                         const std::optional<std::string>& iconText, int32_t tag,
                                         std::weak_ptr<void> target, Invocation::Selector selector, bool showBorder) {
    return itemFromNormalImageIconScale(normalImage, selectedImage, iconText, tag, std::move(target),
                                        std::move(selector), 2.0f, showBorder);
}

Ptr LensTextureIcon::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                         const std::optional<std::string>& iconText, int32_t tag,
                                         std::weak_ptr<void> target, Invocation::Selector selector, bool showBorder,
                                         float iconScale) {
    return itemFromNormalImageIconScale(normalImage, selectedImage, iconText, tag, std::move(target),
                                        std::move(selector), iconScale, showBorder);
}

// A sprite that does not load is left out and the icon is still returned, so the result is never
// null but each part has to be tested before use.
Ptr LensTextureIcon::itemFromNormalImageIconScale(const std::string& normalImage, const std::string& selectedImage,
                                                  const std::optional<std::string>& iconText, int32_t tag,
                                                  std::weak_ptr<void> target, Invocation::Selector selector,
                                                  float /*iconScale*/, bool showBorder) {
    auto icon = std::make_shared<LensTextureIcon>();
    // An empty selector leaves the item without a callback. The cast below relies on the callback
    // being handed this same icon.
    if (selector) {
        Invocation call(std::move(target), std::move(selector));
        icon->setCallback([call](MenuItem& item) { call(static_cast<LensTextureIcon&>(item)); });
    }
    icon->selectedSprite_ = Sprite::create(selectedImage);
    icon->iconImage_ = Sprite::create(normalImage);
    icon->setTag(tag);
    // The picture's box; without a picture, the glow's.
    if (auto& picture = icon->iconImage_) {
        picture->setAnchorPoint({0, 0});
        picture->setPosition({0, 0});
        icon->addChild(picture);
        icon->setContentSize(picture->contentSize());
    } else if (icon->selectedSprite_) {
        icon->setContentSize(icon->selectedSprite_->contentSize());
    }
    // Read after the content size is set, because the other parts are placed by it: a 120 by 120
    // picture gives (60, 60).
    const Point centre = icon->centre();
    if (auto& glow = icon->selectedSprite_) {
        glow->setPosition(centre);
        glow->setVisible(false);
        // Adds the glow's colour to what lies beneath, so its black parts change nothing.
        glow->setBlendFunc({GL_ONE, GL_ONE});
        icon->addChild(glow);
    }
    if (showBorder && (icon->iconBorder_ = Sprite::create(kBorderFile))) {
        icon->iconBorder_->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
        icon->iconBorder_->setPosition(centre);
        icon->addChild(icon->iconBorder_, kBorderZ);
    }
    // Made with or without a border, and hidden until draw() finds greyedOut_ set.
    if ((icon->iconDisabled_ = Sprite::create(kDisabledFile))) {
        icon->iconDisabled_->setPosition(centre);
        icon->iconDisabled_->setVisible(false);
        icon->addChild(icon->iconDisabled_, kOverlayZ);
    }
    // Without a text no label is made. The pitch is still 0 here; setCaptionPitch refits the
    // caption later.
    if (iconText) icon->updateText(*iconText, 18);

    const float c = Director::sharedDirector().contentScaleFactor();
    icon->setScale(c * 0.5f);
    // Cancels the icon's own scale for these two parts: at factor 1 the icon is at 0.5 and the
    // parts at 2, at factor 2 both are at 1, so the net scale is 1 either way.
    const float partScale = c == 1.0f ? 2.0f : 1.0f;
    for (const SpritePtr& part : {icon->iconBorder_, icon->iconDisabled_})
        if (part) part->setScale(partScale);
    icon->initScale_ = icon->scale();
    return icon;
}

Point LensTextureIcon::centre() const { return {contentSize().width / 2, contentSize().height / 2}; }

// The icon's content size stays that of the first picture, so the border and caption keep their
// fit whatever the new picture measures.
void LensTextureIcon::updateNormalImage(const std::string& file) {
    auto picture = Sprite::create(file);
    if (!picture) {
        ORV_LOG("LensTextureIcon: picture %s not loaded, the icon keeps its own", file.c_str());
        return;
    }
    if (iconImage_) iconImage_->removeFromParent(true);
    iconImage_ = std::move(picture);
    iconImage_->setPosition(centre());
    addChild(iconImage_, kPictureZ);
}

void LensTextureIcon::updateBorderImage(const std::string& file) {
    auto border = Sprite::create(file);
    if (!border) {
        ORV_LOG("LensTextureIcon: border %s not loaded, the icon keeps its own", file.c_str());
        return;
    }
    if (iconBorder_) iconBorder_->removeFromParent(true);
    iconBorder_ = std::move(border);
    iconBorder_->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    iconBorder_->setPosition(centre());
    // kBorderZ is above kPictureZ, so the border stays on top whichever of the two was swapped
    // last.
    addChild(iconBorder_, kBorderZ);
}

void LensTextureIcon::updateText(const std::string& text, float fontSize) {
    if (textLabel_) textLabel_->removeFromParent(true);
    // Text and size are kept so that setCaptionPitch can build the same caption again.
    text_ = text;
    captionSize_ = fontSize;
    const auto [room, floor] = LensIcon::captionFit(*this, captionPitch_);
    textLabel_ = LensIcon::captionLabel(text, fontSize, contentSize().width, 2, room, floor);
    if (textLabel_) addChild(textLabel_);
}

void LensTextureIcon::setCaptionPitch(double pitch) {
    captionPitch_ = pitch;
    // Passes text_ itself, which updateText then assigns to text_; assigning a string to itself
    // leaves it unchanged. With no label yet, the stored pitch waits for the next updateText.
    if (textLabel_) updateText(text_, captionSize_);
}

void LensTextureIcon::setOpacity(uint8_t o) {
    MenuItemImage::setOpacity(o);
    LensIcon::setChildrenOpacity(*this, o);
}

void LensTextureIcon::draw() {
    if (!isEnabled()) {
        // The comparison keeps a disabled icon from walking its children again on every frame.
        if (opacity() != kDisabledOpacity) setOpacity(kDisabledOpacity);
    } else if (selectedSprite_) {
        selectedSprite_->setVisible(isSelected() || toggleOn_);
    }
    if (iconDisabled_) iconDisabled_->setVisible(greyedOut_);
    MenuItemImage::draw();
}
