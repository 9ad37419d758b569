#pragma once
// The menu of an icon strip. A tap tolerates the small movement of a scroll
// gesture (15 points sideways, 20 up or down) and the touch is never taken
// from the panel under the menu, which scrolls the strip: the menu is a
// one-touch delegate ahead of every other and does not swallow. Items are
// laid out in a row or in columns.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Menu.h"

class ScrollMenu : public engine::Menu {
public:
    static constexpr int kHandlerPriority = -2147483647;
    static constexpr double kTapSlopX = 15, kTapSlopY = 20;

    static std::shared_ptr<ScrollMenu> create(std::vector<engine::MenuItemPtr> items);

    // One row centred on the menu's position; stores paddingWidth and
    // totalWidth.
    void alignItemsHorizontally(float padding) override;
    // Entry k is the number of items in column k (paddingWidth and
    // paddingHeight apply). Counts that do not add up to the items are an
    // error of the caller: logged, nothing moved, false.
    bool alignItemsInColumnsWithArray(const std::vector<unsigned>& columns);

    int32_t paddingWidth() const { return paddingWidth_; }
    void setPaddingWidth(int32_t v) { paddingWidth_ = v; }
    int32_t paddingHeight() const { return paddingHeight_; }
    void setPaddingHeight(int32_t v) { paddingHeight_ = v; }
    int32_t totalWidth() const { return totalWidth_; }
    void setTotalWidth(int32_t v) { totalWidth_ = v; }
    int32_t totalHeight() const { return totalHeight_; }
    void setTotalHeight(int32_t v) { totalHeight_ = v; }
    Point prevTouch() const { return prevTouch_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch& touch) override;
    void touchMoved(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
    void touchCancelled(engine::Touch& touch) override;

protected:
    // The first child (in child order) whose box from its origin holds the
    // touch; items hidden or disabled included.
    engine::MenuItemPtr itemForTouch(engine::Touch& touch) override;

private:
    // Back to waiting, the highlight removed; the item, if any.
    engine::MenuItemPtr stopTracking();

    Point prevTouch_;
    int32_t paddingWidth_ = 0, paddingHeight_ = 0, totalWidth_ = 0, totalHeight_ = 0;
    std::optional<int> trackedTouch_;
};

using ScrollMenuPtr = std::shared_ptr<ScrollMenu>;
