#pragma once
// The bars of a navigation controller: the navigation bar (back button,
// left items, title, right items of the top navigation item) and the
// toolbar (a row of items, flexible spaces sharing what is left). Both are
// 44 points tall; translucent bars let the content show through.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"

namespace ui {

// A bar's look: background (barTintColor, else a light grey), translucency,
// the items' colour (the view's tint colour).
class BarView : public View {
public:
    static constexpr double kHeight = 44;
    explicit BarView(const Rect& frame = {});
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c);

protected:
    // Places the item views left to right from x, in a row of the bar's
    // height; returns the x after them.
    double placeItems(const std::vector<BarButtonItemPtr>& items, double x, double spacing, double flexible);
    void removeItemViews();
    std::vector<ViewPtr> itemViews_;

private:
    void refreshBackground();
    bool translucent_ = true;
    std::optional<Color> barTint_;
};

struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

class NavigationBar : public BarView {
public:
    static std::shared_ptr<NavigationBar> create(const Rect& frame = {});
    explicit NavigationBar(const Rect& frame = {});

    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes a);
    // The item shown and the one below it (its title on the back button).
    void setItems(NavigationItem* top, NavigationItem* back);
    NavigationItem* topItem() const { return top_; }
    Label* titleLabel() const { return title_.get(); }
    // The back button's item, null when none is shown.
    const BarButtonItemPtr& backItem() const { return backShown_; }
    std::function<void()> onBack;

    void layoutSubviews() override;

private:
    NavigationItem* top_ = nullptr;
    NavigationItem* back_ = nullptr;
    BarButtonItemPtr backShown_;
    std::shared_ptr<Label> title_;
    TitleTextAttributes titleAttributes_;
};

class Toolbar : public BarView {
public:
    static std::shared_ptr<Toolbar> create(const Rect& frame = {});
    using BarView::BarView;
    const std::vector<BarButtonItemPtr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    void layoutSubviews() override;

private:
    std::vector<BarButtonItemPtr> items_;
};

} // namespace ui
