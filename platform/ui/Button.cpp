/*
 * Shows a title, an image and a background image that depend on the control's state. The setters
 * fill one table per property, keyed by state bits, and call refresh(), which resolves the tables
 * for the present state and writes the results into three subviews. A change of state takes the
 * same path. Placing the subviews is left to the layout pass that refresh() asks for.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

namespace {
const Color kPressedShade{0.6, 0.6, 0.6, 1};
const Color kDisabledShade{1, 1, 1, 0.5};
const Color kPlain{1, 1, 1, 1};
const Color kSystemDisabledTitle{0.56, 0.56, 0.58, 1};
constexpr double kSystemPressedAlpha = 0.2;
} // namespace

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame) {
    return std::make_shared<Button>(type, frame);
}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    backgroundView_ = std::make_shared<ImageView>();
    imageView_ = std::make_shared<ImageView>();
    titleLabel_ = Label::create();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::systemFontOfSize(15));
    // Later subviews are drawn over earlier ones, so the background goes in first; refresh() needs
    // all three to exist.
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

// A stored empty optional or null image counts as missing and falls through to the next state,
// while an empty string counts as set. With the disabled and highlighted bits both on, it tries
// the pair, then disabled alone, then normal.
template <typename T>
T Button::lookup(const std::map<unsigned, T>& table, unsigned state) {
    // The exact state, then the state without highlighting, then normal.
    for (unsigned s : {state, state & ~unsigned(ControlStateHighlighted), unsigned(ControlStateNormal)}) {
        auto it = table.find(s);
        if (it != table.end() && it->second) return it->second;
    }
    return T{};
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    titles_[state] = std::move(title);
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

Color Button::titleColorForState(unsigned state) const {
    // A colour from the table wins, even one set only for normal while the button is disabled; the
    // defaults below apply when the lookup finds nothing.
    if (auto c = lookup(titleColors_, state)) return *c;
    if (type_ == ButtonType::System) return (state & ControlStateDisabled) ? kSystemDisabledTitle : tintColor();
    return {1, 1, 1, 1};
}

void Button::setImage(UIImagePtr image, unsigned state) {
    images_[state] = std::move(image);
    refresh();
}

UIImagePtr Button::imageForState(unsigned state) const { return lookup(images_, state); }

void Button::setBackgroundImage(UIImagePtr image, unsigned state) {
    backgrounds_[state] = std::move(image);
    refresh();
}

UIImagePtr Button::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state); }

void Button::setAdjustsImageWhenHighlighted(bool on) {
    adjustsWhenHighlighted_ = on;
    refresh();
}

void Button::setAdjustsImageWhenDisabled(bool on) {
    adjustsWhenDisabled_ = on;
    refresh();
}

void Button::stateChanged() { refresh(); }

void Button::refresh() {
    unsigned s = state();
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(titleColorForState(s));
    imageView_->setImage(currentImage());
    backgroundView_->setImage(currentBackgroundImage());

    Color shade = kPlain;
    bool highlighted = s & ControlStateHighlighted;
    // These look for the exact state and not through lookup(): a picture borrowed from the normal
    // state must still be darkened, or a press would not show.
    bool ownHighlight = images_.count(s) && images_.at(s);
    bool ownBackground = backgrounds_.count(s) && backgrounds_.at(s);
    if (!isEnabled() && adjustsWhenDisabled_) shade = kDisabledShade;
    if (type_ == ButtonType::Custom && highlighted && adjustsWhenHighlighted_) {
        imageView_->setDrawTint(ownHighlight ? kPlain : kPressedShade);
        backgroundView_->setDrawTint(ownBackground ? kPlain : kPressedShade);
    } else {
        imageView_->setDrawTint(shade);
        backgroundView_->setDrawTint(shade);
    }
    double fade = type_ == ButtonType::System && highlighted ? kSystemPressedAlpha : 1.0;
    imageView_->setAlpha(fade);
    titleLabel_->setAlpha(fade);
    setNeedsLayout();
}

Size Button::sizeThatFits(Size) const {
    Size image = imageView_->sizeThatFits({});
    Size title = titleLabel_->sizeThatFits({});
    // An image of 20 by 20 and a title of 50 by 18 give 70 by 20; a background of 100 by 30 raises
    // that to 100 by 30.
    Size s{image.width + title.width, std::max(image.height, title.height)};
    if (auto bg = currentBackgroundImage()) s = {std::max(s.width, bg->size().width), std::max(s.height, bg->size().height)};
    return s;
}

void Button::layoutSubviews() {
    titleLabel_->setTextColor(titleColorForState(state()));   // the tint may come from a new superview
    Rect b = bounds();
    backgroundView_->setFrame(b);
    Size image = imageView_->sizeThatFits({});
    Size title = titleLabel_->sizeThatFits({});
    // The image keeps its size and the title gives way: in bounds 100 wide, an image of 20 cuts a
    // title of 120 to 80. The outer max keeps the width from going negative when the image alone
    // is too wide.
    title.width = std::min(title.width, std::max(0.0, b.size.width - image.width));
    double x = b.midX() - (image.width + title.width) / 2;
    imageView_->setFrame({x, b.midY() - image.height / 2, image.width, image.height});
    titleLabel_->setFrame({x + image.width, b.midY() - title.height / 2, title.width, title.height});
}

} // namespace ui
