/*
 * Assembles an icon from sprites and fits its caption to the space between neighbouring icons.
 * captionLabel() has CaptionFitter choose one or two lines and their size, then turns them into
 * labels; makeCaption() goes through it again whenever the text or pitch changes. Fitting works in
 * the icon's own points, and captionFit() converts the parent's distances into them. Measured
 * widths and finished fits sit in static maps shared by all icons and used without a lock, so
 * captions have to be made on one thread.
 */
#include "editor/LensIcon.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/TextRenderer.h"

using namespace engine;

namespace {
constexpr float kPictureScale = 1.4286f;
constexpr float kSizeStep = 0.25f;
constexpr const char* kEllipsis = "\u2026";
// Fitted captions kept; past this many the store starts again.
constexpr size_t kMaxStored = 4096;

struct Line {
    std::string text;
    float size;
};
using Fit = std::vector<Line>;

// %a writes a double exactly, so two different sizes never share a key, and the separator keeps
// neighbouring numbers from running together. The caller adds the text last, where it needs no end
// mark.
std::string numbersKey(std::initializer_list<double> numbers) {
    std::string key;
    char buffer[32];
    for (double n : numbers) {
        std::snprintf(buffer, sizeof buffer, "%a\x1f", n);
        key += buffer;
    }
    return key;
}

// Caption widths in points, each text and size measured once (without
// drawing), and the fitted captions. A text whose font does not resolve is
// measured again next time, and no fit is kept from it.
class CaptionFitter {
public:
    explicit CaptionFitter(float contentScale) : scale_(contentScale) {}

    Fit fit(const std::string& text, float start, float floorSize, double room) {
        const std::string key = numbersKey({scale_, start, floorSize, room}) + text;
        if (auto it = fits_.find(key); it != fits_.end()) return it->second;
        // widthOf() clears this flag when the font does not resolve. The fit is then returned but
        // not stored, so a later call tries again.
        measured_ = true;
        Fit made = compute(text, start, floorSize, room);
        if (measured_) {
            if (fits_.size() >= kMaxStored) fits_.clear();
            fits_.emplace(key, made);
        }
        return made;
    }

private:
    Fit compute(const std::string& text, float start, float floorSize, double room) {
        // Tries, in order, the full size, a smaller size, two lines and an ellipsis. A room of
        // zero or less, or NaN, means no limit.
        if (!(room > 0) || widthOf(text, start) <= room) return {{text, start}};
        // fittingSize() also returns the floor when nothing fits, so the width has to be checked
        // again.
        if (const float size = fittingSize({text}, start, floorSize, room); widthOf(text, size) <= room)
            return {{text, size}};
        // The split is chosen at the floor size, then both lines grow back to the largest size
        // they can share. ellipsized() leaves a line alone if it fits and shortens it only if it
        // is too wide even at the floor.
        if (auto lines = twoLines(text, floorSize)) {
            const float both = fittingSize({lines->first, lines->second}, start, floorSize, room);
            return {{ellipsized(lines->first, both, room), both}, {ellipsized(lines->second, both, room), both}};
        }
        return {{ellipsized(text, floorSize, room), floorSize}};
    }

    // The width of a label of `text` at `size` points: its texture's pixels
    // (at least 1) over the content scale; 0 when the font does not resolve.
    double widthOf(const std::string& text, float size) {
        const std::string key = numbersKey({scale_, size}) + text;
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        // Measured at the pixel size and divided back: at scale 2 a text of 8.5 points is measured
        // at 17, and a result of 60 pixels counts as 30 points.
        const auto measured = TextRenderer::measure(text, LensIcon::kCaptionFont, size * scale_, 0);
        if (!measured) {
            // The 0 returned here fits any room, so with no font the caption stays whole at its
            // starting size.
            measured_ = false;
            return 0;
        }
        const double width = std::max(measured->width, 1.0) / scale_;
        if (widths_.size() >= kMaxStored) widths_.clear();
        widths_.emplace(key, width);
        return width;
    }

    // The largest size from `start` down to `floorSize` at which every text
    // fits `room`; `floorSize` when none does.
    float fittingSize(const std::vector<std::string>& texts, float start, float floorSize, double room) {
        double widest = 0;
        for (const std::string& t : texts) widest = std::max(widest, widthOf(t, start));
        // Also catches a widest of 0, which would otherwise be a divisor below.
        if (widest <= room) return start;
        // Width grows about in proportion to size: start there, then step down.
        float size = std::max(floorSize, std::min(start, float(start * room / widest)));
        // The clamp makes the loop end at the floor. From 8.5 with floor 6.5, room 60 and widest
        // 75, the first try is 8.5 * 60 / 75 = 6.8, then 6.55, then 6.5, which is returned whether
        // it fits or not.
        for (;; size = std::max(floorSize, size - kSizeStep)) {
            bool fits = true;
            for (const std::string& t : texts) fits = fits && widthOf(t, size) <= room;
            if (fits || size <= floorSize) return size;
        }
    }

    // Start of the UTF-8 character that ends at `end`.
    static size_t previousCharacter(const std::string& s, size_t end) {
        // `end` must be above 0, or the subtraction wraps round. Bytes of the form 10xxxxxx
        // continue a character, so a two-byte letter is stepped over whole and never cut in half.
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
            // Spaces before the cut go too, so "SOFT LIGHT" cut after its space gives "SOFT" and
            // the ellipsis with no gap. `end` itself is left alone for the next round.
            size_t cut = end;
            while (cut > 0 && text[cut - 1] == ' ') --cut;
            std::string shorter = text.substr(0, cut) + kEllipsis;
            // With nothing left to cut, the ellipsis alone is returned, even if it is wider than
            // the room.
            if (cut == 0 || widthOf(shorter, size) <= room) return shorter;
        }
        return kEllipsis;
    }

    // The split at a space whose longer line is the narrowest; none without a space.
    std::optional<std::pair<std::string, std::string>> twoLines(const std::string& text, float size) {
        std::optional<std::pair<std::string, std::string>> best;
        double bestWidth = 0;
        // "A B C" is tried as "A" over "B C" and "A B" over "C"; the space at the split is
        // dropped. A space at either end leaves an empty half and is passed over, and on a tie the
        // earlier split stays.
        for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
            std::string first = text.substr(0, at), second = text.substr(at + 1);
            if (first.empty() || second.empty()) continue;
            const double width = std::max(widthOf(first, size), widthOf(second, size));
            if (!best || width < bestWidth) best = std::pair{std::move(first), std::move(second)}, bestWidth = width;
        }
        return best;
    }

    // Static because captionLabel() makes a new fitter for each call. The content scale is part of
    // each key, so results for different scales do not mix.
    static inline std::unordered_map<std::string, double> widths_;
    static inline std::unordered_map<std::string, Fit> fits_;
    float scale_;
    bool measured_ = true;
};

LabelPtr line(const Line& l) {
    auto label = Label::cachedLabelWithString(l.text, LensIcon::kCaptionFont, l.size);
    // Anchored at the bottom centre; the positions worked out in captionLabel() depend on it.
    if (label) label->setAnchorPoint({0.5, 0});
    return label;
}

} // namespace

LabelPtr LensIcon::captionLabel(const std::string& text, float fontSize, double width, double gap, double room,
                                float floorSize) {
    const float c = Director::sharedDirector().contentScaleFactor();
    // A floor above the starting size would make the fitter enlarge the text, so it is capped: at
    // c = 2, size 17 starts at 8.5, and a floor of 13 becomes 8.5.
    const float start = fontSize / c, floor = std::min(start, floorSize);
    const Fit fit = CaptionFitter(c).fit(text, start, floor, room);
    LabelPtr label = line(fit.front());
    if (fit.size() > 1) {
        LabelPtr second = line(fit[1]);
        if (label && second) {
            // Relative to the first line's lower left corner: half its width centres the second
            // line, minus the second's height hangs it directly below. As a child it moves, and is
            // removed, with the first.
            second->setPosition({label->contentSize().width / 2, -second->contentSize().height});
            label->addChild(second);
        }
    }
    // The anchor is the lower edge, so the text's height is taken off as well: with gap 1 and
    // height 10, y is -11 and the text's top is at -1.
    if (label) label->setPosition({width / 2, -gap - label->contentSize().height});
    return label;
}

std::pair<double, float> LensIcon::captionFit(const Node& icon, double pitch) {
    const double scale = icon.scaleX();
    if (!(pitch > 0) || !(scale > 0)) return {0, 0};
    // Dividing by the icon's scale turns the parent's points into its own: pitch 110 at scale 0.5
    // gives a room of (110 - 4) / 0.5 = 212 and a floor of 13. The zero room returned above means
    // no limit to captionLabel().
    return {(pitch - kCaptionMargin) / scale, float(kCaptionFloor / scale)};
}

void LensIcon::setChildrenOpacity(Node& node, uint8_t opacity) {
    // Goes through nodes that have no opacity of their own as well, and reaches a caption's second
    // line, which is a child of the first.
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
    // The item handed to the callback is this very icon, so the downcast holds. Without a selector
    // no callback is set.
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
        // Hidden until draw() finds the icon pressed.
        glow->setVisible(false);
        glow->setBlendFunc({GL_ONE, GL_ONE});
        icon->addChild(glow);
    }
    if (iconText) {
        icon->text_ = *iconText;
        icon->hasCaption_ = true;
        // Made before the scale is set, which does no harm because the pitch is still 0 and the
        // caption unlimited. setCaptionPitch() reads the scale, so it belongs after this function;
        // a later change of scale does not refit the caption by itself.
        icon->makeCaption();
    }
    icon->setScale(Director::sharedDirector().contentScaleFactor() * 0.5f);
    return icon;
}

void LensIcon::makeCaption() {
    // The old label has to leave the icon first, or both captions would be drawn. Its second line
    // goes with it.
    if (textLabel_) textLabel_->removeFromParent(true);
    const auto [room, floor] = captionFit(*this, captionPitch_);
    textLabel_ = captionLabel(text_, 17, contentSize().width, 1, room, floor);
    if (textLabel_) addChild(textLabel_);
}

void LensIcon::setCaption(const std::string& text, double pitch) {
    text_ = text;
    hasCaption_ = true;
    captionPitch_ = pitch;
    makeCaption();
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
        // Tested first so that the walk over all children does not run on every frame.
        if (opacity() != kDisabledOpacity) setOpacity(kDisabledOpacity);
    }
    else if (selectedSprite_)
        selectedSprite_->setVisible(isSelected());
    MenuItemImage::draw();
}
