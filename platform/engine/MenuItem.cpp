/*
 * Implements items that run a callback when activated: a plain one, one showing a normal, selected
 * or disabled image, one that loads those images by name, and a toggle that steps through
 * sub-items. State changes go to the MenuItem base first; the image item then recomputes which
 * sprite is visible, while the toggle forwards the change to its sub-items. Activation ends in
 * MenuItem::activate, which checks the enabled flag and calls the callback.
 */
#include "platform/engine/MenuItem.h"

#include "platform/foundation/Log.h"

namespace engine {

// MenuItem

MenuItem::MenuItem() { setAnchorPoint({0.5, 0.5}); }

std::shared_ptr<MenuItem> MenuItem::create(Callback callback) {
    auto item = std::make_shared<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

// The box in the parent's space, without scale or rotation: a 40 x 20 item anchored at its centre
// and placed at (100, 50) has its origin at (80, 40).
Rect MenuItem::rect() const {
    Point a = anchorPointInPoints();
    Size s = contentSize();
    return {position().x - a.x, position().y - a.y, s.width, s.height};
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // A copy: the callback may replace itself or drop the item.
    Callback cb = callback_;
    cb(*this);
}

// MenuItemSprite

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(SpritePtr normal, SpritePtr selectedImage, Callback callback) {
    return create(std::move(normal), std::move(selectedImage), nullptr, std::move(callback));
}

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(SpritePtr normal, SpritePtr selectedImage, SpritePtr disabled,
                                                       Callback callback) {
    auto item = std::make_shared<MenuItemSprite>();
    item->initWithSprites(std::move(normal), std::move(selectedImage), std::move(disabled), std::move(callback));
    return item;
}

void MenuItemSprite::initWithSprites(SpritePtr normal, SpritePtr selectedImage, SpritePtr disabled, Callback callback) {
    setCallback(std::move(callback));
    setNormalImage(std::move(normal));
    setSelectedImage(std::move(selectedImage));
    setDisabledImage(std::move(disabled));
}

// Swaps the sprite held in one slot and keeps the child list in step with it. A null image just
// empties the slot; the same image is left alone, since it is already a child.
void MenuItemSprite::replaceImage(SpritePtr& slot, SpritePtr image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = std::move(image);
    if (!slot) return;
    // A node can have one parent only, so an attached sprite is refused and the slot stays empty,
    // the old image being gone already. Using one sprite for both normal and selected ends here on
    // the second call.
    if (slot->parent()) {
        ORV_LOG("MenuItemSprite: image already has a parent");
        slot.reset();
        return;
    }
    // A common corner at the item's origin keeps the images aligned when visibility switches
    // between them.
    slot->setAnchorPoint({0, 0});
    slot->setPosition({0, 0});
    addChild(slot);
}

void MenuItemSprite::setNormalImage(SpritePtr image) {
    replaceImage(normalImage_, std::move(image));
    // The normal image alone sets the item's size, and with it the area Menu tests for touches; a
    // larger selected image does not extend it.
    setContentSize(normalImage_ ? normalImage_->contentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(SpritePtr image) {
    replaceImage(selectedImage_, std::move(image));
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(SpritePtr image) {
    replaceImage(disabledImage_, std::move(image));
    updateImagesVisibility();
}

// Picks one slot to show from the enabled and selected flags. It must run after each change of a
// flag or an image, because a newly added sprite brings its own visibility.
void MenuItemSprite::updateImagesVisibility() {
    auto show = [](const SpritePtr& s, bool v) {
        if (s) s->setVisible(v);
    };
    // A disabled item without a disabled image falls through to the last branch and shows its
    // normal one; the isEnabled test in the second branch keeps the selected image hidden then.
    if (!isEnabled() && disabledImage_) {
        show(normalImage_, false);
        show(selectedImage_, false);
        show(disabledImage_, true);
    } else if (isSelected() && selectedImage_ && isEnabled()) {
        show(normalImage_, false);
        show(selectedImage_, true);
        show(disabledImage_, false);
    } else {
        show(normalImage_, true);
        show(selectedImage_, false);
        show(disabledImage_, false);
    }
}

void MenuItemSprite::selected() {
    // The base call stores the flag that updateImagesVisibility reads, so it has to come first.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Asks the normal sprite, so a colour set directly on it is reported too; color_ answers only when
// that slot is empty.
Color3B MenuItemSprite::color() const { return normalImage_ ? normalImage_->color() : color_; }

void MenuItemSprite::setColor(Color3B c) {
    color_ = c;
    for (const SpritePtr* s : {&normalImage_, &selectedImage_, &disabledImage_})
        if (*s) (*s)->setColor(c);
}

uint8_t MenuItemSprite::opacity() const { return normalImage_ ? normalImage_->opacity() : opacity_; }

void MenuItemSprite::setOpacity(uint8_t o) {
    opacity_ = o;
    for (const SpritePtr* s : {&normalImage_, &selectedImage_, &disabledImage_})
        if (*s) (*s)->setOpacity(o);
}

// MenuItemImage

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                                     Callback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                                     const std::string& disabledFile, Callback callback) {
    auto item = std::make_shared<MenuItemImage>();
    item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback));
    return item;
}

void MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    // An empty name yields a null sprite and so an empty slot, which is how the overload without a
    // disabled file works.
    auto load = [](const std::string& name) -> SpritePtr { return name.empty() ? nullptr : Sprite::create(name); };
    initWithSprites(load(normalFile), load(selectedFile), load(disabledFile), std::move(callback));
}

// MenuItemToggle

std::shared_ptr<MenuItemToggle> MenuItemToggle::create(std::vector<std::shared_ptr<MenuItem>> items,
                                                       Callback callback) {
    auto t = std::make_shared<MenuItemToggle>();
    t->setCallback(std::move(callback));
    for (auto& i : items) t->addSubItem(std::move(i));
    return t;
}

void MenuItemToggle::addSubItem(std::shared_ptr<MenuItem> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    // Nothing is shown until a sub-item has been attached, so the first one added appears at once.
    if (!shown_) setSelectedIndex(index_);
}

std::shared_ptr<MenuItem> MenuItemToggle::selectedItem() const {
    return index_ < items_.size() ? items_[index_] : nullptr;
}

// Replaces the attached sub-item with the one at index and takes over its size. An index out of
// range is ignored.
void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= items_.size()) return;
    // The shown_ test matters for the first item: its index may equal index_ already although
    // nothing is attached yet.
    if (shown_ && index == index_) return;
    // items_ still owns the removed sub-item, so it can be shown again later.
    if (shown_) removeChild(items_[index_], false);
    index_ = index;
    const auto& item = items_[index_];
    if (item->parent()) {
        ORV_LOG("MenuItemToggle: sub-item already has a parent");
        // Tells the next switch that there is no attached child to remove.
        shown_ = false;
        return;
    }
    addChild(item);
    shown_ = true;
    Size s = item->contentSize();
    setContentSize(s);
    // Sub-items have a centred anchor by default, so half the size makes such an item fill the
    // toggle's box exactly.
    item->setPosition({s.width / 2, s.height / 2});
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (auto i = selectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (auto i = selectedItem()) i->unselected();
}

void MenuItemToggle::activate() {
    // Checked here as well as in the base, which would stop the callback only after the index had
    // moved.
    if (!isEnabled()) return;
    // Advances before the callback, which therefore sees the new choice. With three items, index 2
    // goes to 3 % 3 = 0; the empty check prevents a modulo by zero. The sub-items' own callbacks
    // are not called.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers hidden sub-items too, so that a later switch shows one in the right state.
    for (auto& i : items_) i->setEnabled(enabled);
}

void MenuItemToggle::setColor(Color3B c) {
    color_ = c;
    // Sub-items without RGBAProtocol are passed over.
    for (auto& i : items_)
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(i.get())) rgba->setColor(c);
}

void MenuItemToggle::setOpacity(uint8_t o) {
    opacity_ = o;
    for (auto& i : items_)
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(i.get())) rgba->setOpacity(o);
}

} // namespace engine
