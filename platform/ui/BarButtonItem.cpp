/*
 * Builds the items that fill navigation bars and toolbars, and keeps the lists a navigation item
 * shows on each side. An item holds its own state and makes a button from it only when its view is
 * first asked for; later changes of title, tint or enabled state are pushed into that button. A
 * tap comes back from the button to the item's action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace ui {

namespace {
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Action: return "Share";
    case BarButtonSystemItem::Trash: return "Delete";
    case BarButtonSystemItem::Refresh: return "Refresh";
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: break;
    }
    return "";
}
} // namespace

BarButtonItemPtr BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem item, Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->system_ = item;
    b->title_ = systemTitle(item);
    b->style_ = item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain;
    b->action_ = std::move(action);
    return b;
}

BarButtonItemPtr BarButtonItem::initWithTitle(std::string title, BarButtonItemStyle style, Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->title_ = std::move(title);
    b->style_ = style;
    b->action_ = std::move(action);
    return b;
}

BarButtonItemPtr BarButtonItem::initWithImage(UIImagePtr image, BarButtonItemStyle style, Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->image_ = std::move(image);
    b->style_ = style;
    b->action_ = std::move(action);
    return b;
}

BarButtonItemPtr BarButtonItem::initWithCustomView(ViewPtr view) {
    auto b = std::make_shared<BarButtonItem>();
    b->custom_ = std::move(view);
    return b;
}

// An item without a system kind holds an empty optional, which equals neither value, so titled,
// pictured and custom items answer false.
bool BarButtonItem::isSpace() const {
    return system_ == BarButtonSystemItem::FlexibleSpace || system_ == BarButtonSystemItem::FixedSpace;
}

void BarButtonItem::setTitle(std::string t) {
    title_ = std::move(t);
    refresh();
}

void BarButtonItem::setCustomView(ViewPtr v) {
    // The old view has to leave its bar here, since the item forgets it next; setting the same
    // view again leaves it in place.
    if (custom_ && custom_ != v) custom_->removeFromSuperview();
    custom_ = std::move(v);
}

void BarButtonItem::setEnabled(bool on) {
    enabled_ = on;
    refresh();
}

void BarButtonItem::setTintColor(std::optional<Color> c) {
    tint_ = c;
    refresh();
}

void BarButtonItem::activate() {
    if (!enabled_ || !action_) return;
    // The action may replace itself or release the last other reference to this item, so the item
    // and a copy of the action are held until the call returns.
    auto keep = shared_from_this();
    Action a = action_;
    a(*this);
}

ViewPtr BarButtonItem::view() {
    if (custom_) return custom_;
    if (isSpace()) return nullptr;
    if (!button_) {
        auto b = Button::create(ButtonType::System);
        // The item owns the button and the button holds this handler, so a strong reference would
        // keep both alive for ever.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        b->addTarget([weak](Control&) {
            if (auto item = weak.lock()) item->activate();
        }, ControlEventTouchUpInside);
        button_ = b;
        // Has to follow the assignment, as refresh() works on button_ and returns early while it
        // is null.
        refresh();
    }
    return button_;
}

void BarButtonItem::refresh() {
    auto b = std::dynamic_pointer_cast<Button>(button_);
    if (!b) return;
    if (image_) b->setImage(image_);
    b->setTitle(image_ ? std::optional<std::string>{} : std::optional<std::string>{title_});
    if (auto* l = b->titleLabel())
        l->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    b->setTintColor(tint_);
    b->setEnabled(enabled_);
    b->sizeToFit();
    Rect f = b->frame();
    // A set width wins over the fitted one, with a floor of 30: a natural width of 22 becomes 30,
    // a set width of 50 stays 50.
    b->setFrame({f.origin, {std::max(width_ > 0 ? width_ : f.size.width, 30.0), 44}});
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    // With nulls dropped here and in the single setters, the lists hold only real items.
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}

} // namespace ui
