/*
 * Lays out the navigation bar and the toolbar from their bar button items. The setters store items
 * and ask for a layout; layoutSubviews then takes the previous item views out and places the
 * current ones again. itemViews_ records what a pass placed, so the next pass knows what to
 * remove. The navigation bar works inward from both edges and gives the title what is left, while
 * the toolbar measures its items first to learn how much its flexible spaces share.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kMargin = 8;
constexpr double kSpacing = 8;
constexpr double kTranslucentAlpha = 0.85;
const Color kDefaultBar{0.97, 0.97, 0.97, 1};
} // namespace

BarView::BarView(const Rect& frame) : View(frame) { refreshBackground(); }

void BarView::setTranslucent(bool on) {
    translucent_ = on;
    refreshBackground();
    // The content beside the bar moves.
    if (superview()) superview()->setNeedsLayout();
}

void BarView::setBarTintColor(std::optional<Color> c) {
    barTint_ = c;
    refreshBackground();
}

// Worked out afresh from barTint_, so repeated calls don't fade the bar further. A tint with alpha
// 0.5 gives 0.425 when translucent.
void BarView::refreshBackground() {
    Color c = barTint_.value_or(kDefaultBar);
    if (translucent_) c.a *= kTranslucentAlpha;
    setBackgroundColor(c);
}

void BarView::removeItemViews() {
    // A view that has since moved to another parent is left there.
    for (auto& v : itemViews_)
        if (v->superview() == this) v->removeFromSuperview();
    itemViews_.clear();
}

// Items must not be null. Spaces add their width without the usual spacing, and an item without a
// view takes no room. The returned x includes the spacing after the last view: from x 8, one view
// 50 wide with spacing 8 gives 66.
double BarView::placeItems(const std::vector<BarButtonItemPtr>& items, double x, double spacing, double flexible) {
    for (auto& item : items) {
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += flexible;
            continue;
        }
        if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
            x += item->width();
            continue;
        }
        ViewPtr v = item->view();
        if (!v) continue;
        Size s = v->frame().size;
        v->setFrame({x, (bounds().size.height - s.height) / 2, s.width, s.height});
        if (v->superview() != this) addSubview(v);
        itemViews_.push_back(v);
        x += s.width + spacing;
    }
    return x;
}

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    return std::make_shared<NavigationBar>(frame);
}

NavigationBar::NavigationBar(const Rect& frame) : BarView(frame) {
    title_ = Label::create();
    title_->setTextAlignment(TextAlignment::Center);
    title_->setFont(Font::boldSystemFontOfSize(17));
    // The label stays a subview for good; it isn't in itemViews_, so layout passes don't remove
    // it.
    addSubview(title_);
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes a) {
    titleAttributes_ = std::move(a);
    setNeedsLayout();
}

// The bar keeps plain pointers and owns neither item, so both must outlive their use here or be
// replaced by another call. NavigationController does this through updateBars whenever its stack
// changes.
void NavigationBar::setItems(NavigationItem* top, NavigationItem* back) {
    top_ = top;
    back_ = back;
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    removeItemViews();
    Size size = bounds().size;
    title_->setFont(titleAttributes_.font.value_or(Font::boldSystemFontOfSize(17)));
    title_->setTextColor(titleAttributes_.color.value_or(Color{0, 0, 0, 1}));
    if (!top_) {
        title_->setText("");
        backShown_.reset();
        return;
    }
    // The back button stands where no left item does; it is kept while
    // its title holds, so that a touch on it survives a layout pass.
    std::vector<BarButtonItemPtr> left = top_->leftBarButtonItems();
    if (back_ && left.empty() && !top_->hidesBackButton()) {
        BarButtonItemPtr b = back_->backBarButtonItem();
        std::string title = "< " + (back_->title().empty() ? std::string("Back") : back_->title());
        // The lower item's own back item comes first, then the button already shown if it has the
        // same title, then a new one.
        if (!b) b = backShown_ && !backShown_->customView() && backShown_->title() == title ? backShown_
                    : BarButtonItem::initWithTitle(title, BarButtonItemStyle::Plain);
        // The button item may outlive the bar, so the action checks the weak pointer before it
        // touches this.
        std::weak_ptr<View> weak = weak_from_this();
        b->setAction([weak, this](BarButtonItem&) {
            if (!weak.expired() && onBack) onBack();
        });
        backShown_ = b;
        left.push_back(b);
    } else {
        backShown_.reset();
    }
    double leftEnd = placeItems(left, kMargin, kSpacing, 0);
    // Right items: the first at the right edge.
    double x = size.width - kMargin;
    for (auto& item : top_->rightBarButtonItems()) {
        ViewPtr v = item->view();
        // An item without a view, such as a space, just moves the next one left by its width.
        if (!v) {
            x -= item->width();
            continue;
        }
        Size s = v->frame().size;
        x -= s.width;
        v->setFrame({x, (size.height - s.height) / 2, s.width, s.height});
        if (v->superview() != this) addSubview(v);
        itemViews_.push_back(v);
        x -= kSpacing;
    }
    double rightStart = x;
    // The title is centred in the bar when it fits between the items.
    ViewPtr tv = top_->titleView();
    title_->setHidden(tv != nullptr);
    // A title view keeps its size and stands at the bar's centre whatever room the items leave.
    if (tv) {
        Size s = tv->frame().size;
        tv->setCenter({size.width / 2, size.height / 2});
        tv->setBounds({{}, s});
        if (tv->superview() != this) addSubview(tv);
        itemViews_.push_back(tv);
        return;
    }
    title_->setText(top_->title());
    Size fit = title_->sizeThatFits({size.width, size.height});
    double room = std::max(0.0, rightStart - leftEnd);
    double w = std::min(fit.width, room);
    // In a bar 320 wide with leftEnd 108 and rightStart 254, a title 120 wide can't centre on 160:
    // the clamp moves it to 168, so it runs from 108 to 228. A title 200 wide is cut to the 146
    // available and truncated by the label.
    double cx = std::clamp(size.width / 2, leftEnd + w / 2, rightStart - w / 2);
    title_->setFrame({cx - w / 2, 0, w, size.height});
}

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) { return std::make_shared<Toolbar>(frame); }

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, bool) {
    // Both layout loops dereference the items without a test.
    std::erase(items, nullptr);
    items_ = std::move(items);
    setNeedsLayout();
}

// With a width of 320 and a flexible space between two views 50 wide, fixed is 100, gaps 8 and
// slack 196. The first view stands at 8 and the second at 262, ending 8 short of the right edge.
// Two flexible spaces would get 98 each; when the items are too wide, slack is 0 and they run on
// past the edge.
void Toolbar::layoutSubviews() {
    removeItemViews();
    double fixed = 0;
    int flexible = 0, placed = 0;
    for (auto& item : items_) {
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) ++flexible;
        else if (item->systemItem() == BarButtonSystemItem::FixedSpace) fixed += item->width();
        else if (ViewPtr v = item->view()) fixed += v->frame().size.width, ++placed;
    }
    double gaps = placed > 1 ? kSpacing * (placed - 1) : 0;
    double slack = std::max(0.0, bounds().size.width - 2 * kMargin - fixed - gaps);
    placeItems(items_, kMargin, kSpacing, flexible ? slack / flexible : 0);
}

} // namespace ui
