#include "editor/LensIcon.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Director.h"

using namespace engine;

namespace {
constexpr float kPictureScale = 1.4286f;
constexpr float kSizeStep = 0.25f;
constexpr const char* kEllipsis = "\u2026";

LabelPtr line(const std::string& text, float size) {
    auto label = Label::labelWithString(text, LensIcon::kCaptionFont, size);
    if (label) label->setAnchorPoint({0.5, 0});
    return label;
}

double widthOf(const std::string& text, float size) {
    auto label = line(text, size);
    return label ? label->contentSize().width : 0;
}

// The largest size from `start` down to `floorSize` at which every text
// fits `room`; `floorSize` when none does.
float fittingSize(const std::vector<std::string>& texts, float start, float floorSize, double room) {
    double widest = 0;
    for (const std::string& t : texts) widest = std::max(widest, widthOf(t, start));
    if (widest <= room) return start;
    // Width grows about in proportion to size: start there, then step down.
    float size = std::max(floorSize, std::min(start, float(start * room / widest)));
    for (;; size = std::max(floorSize, size - kSizeStep)) {
        bool fits = true;
        for (const std::string& t : texts) fits = fits && widthOf(t, size) <= room;
        if (fits || size <= floorSize) return size;
    }
}

// Start of the UTF-8 character that ends at `end`.
size_t previousCharacter(const std::string& s, size_t end) {
    size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// `text` itself when it fits, else its longest head that fits with an
// ellipsis after it.
std::string ellipsized(const std::string& text, float size, double room) {
    if (widthOf(text, size) <= room) return text;
    size_t end = text.size();
    while (end > 0) {
        end = previousCharacter(text, end);
        size_t cut = end;
        while (cut > 0 && text[cut - 1] == ' ') --cut;
        std::string shorter = text.substr(0, cut) + kEllipsis;
        if (cut == 0 || widthOf(shorter, size) <= room) return shorter;
    }
    return kEllipsis;
}

// The split at a space whose longer line is the narrowest; none without a space.
std::optional<std::pair<std::string, std::string>> twoLines(const std::string& text, float size) {
    std::optional<std::pair<std::string, std::string>> best;
    double bestWidth = 0;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        std::string first = text.substr(0, at), second = text.substr(at + 1);
        if (first.empty() || second.empty()) continue;
        const double width = std::max(widthOf(first, size), widthOf(second, size));
        if (!best || width < bestWidth) best = std::pair{std::move(first), std::move(second)}, bestWidth = width;
    }
    return best;
}

} // namespace

LabelPtr LensIcon::captionLabel(const std::string& text, float fontSize, double width, double gap, double room,
                                float floorSize) {
    const float c = Director::sharedDirector().contentScaleFactor();
    const float start = fontSize / c, floor = std::min(start, floorSize);
    LabelPtr label;
    if (!(room > 0) || widthOf(text, start) <= room) {
        label = line(text, start);
    } else if (const float size = fittingSize({text}, start, floor, room); widthOf(text, size) <= room) {
        label = line(text, size);
    } else if (auto lines = twoLines(text, floor)) {
        const float both = fittingSize({lines->first, lines->second}, start, floor, room);
        label = line(ellipsized(lines->first, both, room), both);
        LabelPtr second = line(ellipsized(lines->second, both, room), both);
        if (label && second) {
            second->setPosition({label->contentSize().width / 2, -second->contentSize().height});
            label->addChild(second);
        }
    } else {
        label = line(ellipsized(text, floor, room), floor);
    }
    if (label) label->setPosition({width / 2, -gap - label->contentSize().height});
    return label;
}

std::pair<double, float> LensIcon::captionFit(const Node& icon, double pitch) {
    const double scale = icon.scaleX();
    if (!(pitch > 0) || !(scale > 0)) return {0, 0};
    return {(pitch - kCaptionMargin) / scale, float(kCaptionFloor / scale)};
}

void LensIcon::setChildrenOpacity(Node& node, uint8_t opacity) {
    for (const auto& child : node.children()) {
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child.get())) rgba->setOpacity(opacity);
        setChildrenOpacity(*child, opacity);
    }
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
        icon->hasCaption_ = true;
        icon->makeCaption();
    }
    icon->setScale(Director::sharedDirector().contentScaleFactor() * 0.5f);
    return icon;
}

void LensIcon::makeCaption() {
    if (textLabel_) textLabel_->removeFromParent(true);
    const auto [room, floor] = captionFit(*this, captionPitch_);
    textLabel_ = captionLabel(text_, 17, contentSize().width, 1, room, floor);
    if (textLabel_) addChild(textLabel_);
}

void LensIcon::setCaptionPitch(double pitch) {
    captionPitch_ = pitch;
    if (hasCaption_) makeCaption();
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
