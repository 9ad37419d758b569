#pragma once
// A layer of menu items that tracks one touch at a time.
//
// The menu is a targeted touch delegate (priority kHandlerPriority,
// swallowing the touch it claims). A touch that begins on an enabled,
// visible item is claimed and the item highlighted; moving over another item
// moves the highlight (or removes it off every item); lifting the finger
// activates the highlighted item. A menu that is invisible, or has an
// invisible ancestor, declines touches. Hit tests are in each item's own
// space, so they follow its anchor, scale and rotation.
#include <memory>
#include <vector>

#include "platform/engine/Layer.h"
#include "platform/engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;
    enum class State { Waiting, TrackingTouch };

    // Window-sized, positioned by its origin at the window centre: items at
    // (0, 0) sit in the middle of the window.
    Menu();
    static std::shared_ptr<Menu> create();
    static std::shared_ptr<Menu> create(std::vector<MenuItemPtr> items);

    // One column centred on the menu's origin, top to bottom, items
    // `padding` apart (heights times vertical scale).
    virtual void alignItemsVertically(float padding = 5.0f);
    // One row centred on the origin, left to right (widths times scale).
    virtual void alignItemsHorizontally(float padding = 5.0f);

    State state() const { return state_; }
    // The highlighted item while tracking.
    MenuItemPtr selectedItem() const { return selectedItem_.lock(); }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;

    // Leaving the scene drops a tracked touch (highlight removed).
    void onExit() override;

protected:
    // The first enabled, visible item (in child order) under the touch.
    virtual MenuItemPtr itemForTouch(Touch& touch);
    // Whether this menu and all its ancestors are visible.
    bool isVisibleInTree() const;

    State state_ = State::Waiting;
    std::weak_ptr<MenuItem> selectedItem_;
};

using MenuPtr = std::shared_ptr<Menu>;

} // namespace engine
