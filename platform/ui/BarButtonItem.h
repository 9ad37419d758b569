#pragma once
// Items of navigation bars and toolbars: system items (Done, Cancel, Add,
// ...), titled or pictured items, spaces and items holding a custom view;
// and the navigation item a controller shows in a navigation bar.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

namespace ui {

enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Action, Trash, Refresh };
enum class BarButtonItemStyle { Plain, Bordered, Done };

class BarButtonItem;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;
    static BarButtonItemPtr initWithBarButtonSystemItem(BarButtonSystemItem item, Action action = {});
    static BarButtonItemPtr initWithTitle(std::string title, BarButtonItemStyle style, Action action = {});
    static BarButtonItemPtr initWithImage(UIImagePtr image, BarButtonItemStyle style, Action action = {});
    static BarButtonItemPtr initWithCustomView(ViewPtr view);
    BarButtonItem() = default;

    std::optional<BarButtonSystemItem> systemItem() const { return system_; }
    bool isSpace() const;
    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const UIImagePtr& image() const { return image_; }
    BarButtonItemStyle style() const { return style_; }
    const ViewPtr& customView() const { return custom_; }
    void setCustomView(ViewPtr v);
    // Fixed spaces and items of a set width (0: their natural width).
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> c);
    int tag = 0;
    void setAction(Action a) { action_ = std::move(a); }
    // Runs the action (what a tap on the item's view does).
    void activate();

    // What the bar shows: the custom view, or a button made on first use;
    // null for spaces.
    ViewPtr view();

private:
    void refresh();
    std::optional<BarButtonSystemItem> system_;
    std::string title_;
    UIImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    ViewPtr custom_;
    ViewPtr button_;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tint_;
    Action action_;
};

// What a controller shows in a navigation bar while it is on top.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); changed(); }
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr v) { titleView_ = std::move(v); changed(); }
    BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
    // The first is outermost (at the right edge).
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool on) { hidesBack_ = on; changed(); }
    // What the next controller's back button shows (default: this title).
    const BarButtonItemPtr& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(BarButtonItemPtr item) { back_ = std::move(item); changed(); }

    // Told of every change (the bar that shows it).
    std::function<void()> onChange;

private:
    void changed() { if (onChange) onChange(); }
    std::string title_;
    ViewPtr titleView_;
    std::vector<BarButtonItemPtr> left_, right_;
    bool hidesBack_ = false;
    BarButtonItemPtr back_;
};

} // namespace ui
