#pragma once
// Menu items: nodes that a Menu hit-tests and activates.
//
// - MenuItem: target-action through a callback that receives the item;
//   enabled, selected (highlighted while a finger is on it), activate().
// - MenuItemSprite: normal, selected and disabled sprites, shown by state.
// - MenuItemImage: a MenuItemSprite made from image files.
// - MenuItemToggle: sub-items of which one shows; activate advances to the
//   next one (wrapping) and then calls the action.
//
// The callback may remove the item, its menu or the menu's owner from the
// scene; the menu keeps what it needs alive until the callback returns.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem&)>;

    MenuItem();
    static std::shared_ptr<MenuItem> create(Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& callback() const { return callback_; }

    // The item's box in its parent's space, unscaled: origin at position
    // minus the anchor in points, size the content size.
    Rect rect() const;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    // Highlight on (finger down over the item) and off.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the callback when enabled.
    virtual void activate();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem, public RGBAProtocol {
public:
    // The content size follows the normal image; missing images are allowed
    // (the item still works, showing nothing for that state).
    static std::shared_ptr<MenuItemSprite> create(SpritePtr normal, SpritePtr selectedImage, Callback callback = {});
    static std::shared_ptr<MenuItemSprite> create(SpritePtr normal, SpritePtr selectedImage, SpritePtr disabled,
                                                  Callback callback = {});
    // For subclasses built with make_shared.
    void initWithSprites(SpritePtr normal, SpritePtr selectedImage, SpritePtr disabled, Callback callback);

    const SpritePtr& normalImage() const { return normalImage_; }
    const SpritePtr& selectedImage() const { return selectedImage_; }
    const SpritePtr& disabledImage() const { return disabledImage_; }
    // Each replaces the previous image (removed with clean-up).
    void setNormalImage(SpritePtr image);
    void setSelectedImage(SpritePtr image);
    void setDisabledImage(SpritePtr image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Colour and opacity apply to every image; read from the normal one.
    Color3B color() const override;
    void setColor(Color3B c) override;
    uint8_t opacity() const override;
    void setOpacity(uint8_t o) override;

protected:
    // Shows the image of the current state.
    void updateImagesVisibility();

private:
    void replaceImage(SpritePtr& slot, SpritePtr image);
    SpritePtr normalImage_, selectedImage_, disabledImage_;
    Color3B color_;
    uint8_t opacity_ = 255;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Images through the texture cache; an empty name means no image, and a
    // file that does not load leaves that image absent (logged).
    static std::shared_ptr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                                 Callback callback = {});
    static std::shared_ptr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                                 const std::string& disabledFile, Callback callback = {});
    void initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);
};

class MenuItemToggle : public MenuItem, public RGBAProtocol {
public:
    static std::shared_ptr<MenuItemToggle> create(std::vector<std::shared_ptr<MenuItem>> items,
                                                  Callback callback = {});

    const std::vector<std::shared_ptr<MenuItem>>& subItems() const { return items_; }
    void addSubItem(std::shared_ptr<MenuItem> item);
    // Out of range is ignored. The shown item is centred in the toggle, whose
    // content size becomes the item's.
    size_t selectedIndex() const { return index_; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<MenuItem> selectedItem() const;

    void selected() override;
    void unselected() override;
    // Advances the index (wrapping), then calls the action; when enabled.
    void activate() override;
    void setEnabled(bool enabled) override;

    Color3B color() const override { return color_; }
    void setColor(Color3B c) override;
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override;

private:
    std::vector<std::shared_ptr<MenuItem>> items_;
    size_t index_ = 0;
    bool shown_ = false;  // items_[index_] is our child
    Color3B color_;
    uint8_t opacity_ = 255;
};

using MenuItemPtr = std::shared_ptr<MenuItem>;
using MenuItemSpritePtr = std::shared_ptr<MenuItemSprite>;
using MenuItemImagePtr = std::shared_ptr<MenuItemImage>;
using MenuItemTogglePtr = std::shared_ptr<MenuItemToggle>;

} // namespace engine
