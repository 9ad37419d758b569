#include "editor/LensIcon.h"

#include "platform/engine/Director.h"

using namespace engine;

namespace {
constexpr float kPictureScale = 1.4286f;
} // namespace

LabelPtr LensIcon::captionLabel(const std::string& text, float fontSize, double width, double gap) {
    const float c = Director::sharedDirector().contentScaleFactor();
    auto label = Label::labelWithString(text, kCaptionFont, fontSize / c);
    if (!label) return nullptr;
    label->setAnchorPoint({0.5, 0});
    label->setPosition({width / 2, -gap - label->contentSize().height});
    return label;
}

void LensIcon::setChildrenOpacity(Node& node, uint8_t opacity) {
    for (const auto& child : node.children())
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child.get())) rgba->setOpacity(opacity);
}

std::shared_ptr<LensIcon> LensIcon::itemFromNormalImage(const std::string& normalImage,
                                                        const std::string& selectedImage,
                                                        const std::optional<std::string>& iconText, int32_t tag,
                                                        std::weak_ptr<void> target, Invocation::Selector selector) {
    auto icon = std::make_shared<LensIcon>();
    if (selector) {
        Invocation call(std::move(target), std::move(selector));
        icon->setCallback([call](MenuItem& item) { call(static_cast<LensIcon&>(item)); });
    }
    icon->selectedSprite_ = Sprite::create(selectedImage);
    icon->iconImage_ = Sprite::create(normalImage);
    if (icon->iconImage_) icon->iconImage_->setScale(kPictureScale);

    // The glow's box; without a glow, the picture's.
    Size size;
    if (icon->selectedSprite_)
        size = icon->selectedSprite_->contentSize();
    else if (icon->iconImage_)
        size = {icon->iconImage_->contentSize().width * kPictureScale,
                icon->iconImage_->contentSize().height * kPictureScale};
    icon->setContentSize(size);
    icon->border_ = Sprite::create(kBorderFile);
    if (icon->border_) icon->border_->setBlendFunc({GL_ONE, GL_ONE});
    icon->setTag(tag);

    const Point centre{size.width / 2, size.height / 2};
    for (const SpritePtr& part : {icon->iconImage_, icon->border_}) {
        if (!part) continue;
        part->setPosition(centre);
        icon->addChild(part);
    }
    if (auto& glow = icon->selectedSprite_) {
        glow->setPosition(centre);
        glow->setVisible(false);
        glow->setBlendFunc({GL_ONE, GL_ONE});
        icon->addChild(glow);
    }
    if (iconText) {
        icon->text_ = *iconText;
        icon->textLabel_ = captionLabel(*iconText, 17, size.width, 1);
        if (icon->textLabel_) icon->addChild(icon->textLabel_);
    }
    icon->setScale(Director::sharedDirector().contentScaleFactor() * 0.5f);
    return icon;
}

void LensIcon::setOpacity(uint8_t o) {
    MenuItemImage::setOpacity(o);
    setChildrenOpacity(*this, o);
}

void LensIcon::draw() {
    if (!isEnabled()) {
        if (opacity() != kDisabledOpacity) setOpacity(kDisabledOpacity);
    }
    else if (selectedSprite_)
        selectedSprite_->setVisible(isSelected());
    MenuItemImage::draw();
}
