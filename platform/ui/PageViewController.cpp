/*
 * Shows one current controller with its neighbours ready on either side, in a paging scroll view
 * of three page-wide slots, and draws the page dots. At rest the scroll offset sits on the middle
 * slot; when a swipe ends on an outer slot, settle makes that neighbour current, asks the data
 * source for new neighbours and moves the offset back to the middle. refreshNeighbours is the
 * shared path for setDataSource, setViewControllers and settle, and it ends by placing the pages
 * and updating the dots. Controllers may be set before the view is loaded, since loadView places
 * whatever is there.
 */
#include "platform/ui/PageViewController.h"

#include <algorithm>

#include "platform/ui/LayoutHookView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kDotSize = 7;
constexpr double kDotSpacing = 9;
constexpr double kDotsHeight = 37;
} // namespace

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) { return std::make_shared<PageControl>(frame); }

// Lowering the count pulls the current page back into range: 5 pages at index 4 cut to 3 leaves
// index 2. With no pages the index is 0.
void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setHidden(hidesForSinglePage_ && pages_ <= 1);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int p) {
    current_ = std::clamp(p, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool on) {
    hidesForSinglePage_ = on;
    setHidden(on && pages_ <= 1);
}

// Centres the row: 3 pages take 3 * 7 + 2 * 9 = 39, so in a width of 320 the first dot starts at
// 140.5 and the next at 156.5.
Rect PageControl::dotRect(int page) const {
    double total = pages_ * kDotSize + std::max(0, pages_ - 1) * kDotSpacing;
    double x = (bounds().size.width - total) / 2 + page * (kDotSize + kDotSpacing);
    return {x, (bounds().size.height - kDotSize) / 2, kDotSize, kDotSize};
}

void PageControl::drawRect(gfx::DrawingContext& context, const Rect&) {
    for (int i = 0; i < pages_; ++i) {
        context.setFillColor(i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
        context.beginPath();
        context.addEllipseInRect(dotRect(i));
        context.fillPath();
    }
}

// The pages' scroll view settles on a page: the controllers move along.
struct PageViewController::ScrollHandler : ScrollViewDelegate {
    PageViewController* owner = nullptr;
    void scrollViewDidEndDecelerating(ScrollView&) override { owner->settle(); }
    // A drag let go without momentum has no deceleration to wait for, so it settles here;
    // otherwise the end of the deceleration does it, and a swipe is not settled twice.
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        if (!decelerate) owner->settle();
    }
};

PageViewController::PageViewController() {
    handler_ = std::make_shared<ScrollHandler>();
    handler_->owner = this;
}

PageViewController::~PageViewController() = default;

void PageViewController::setDataSource(std::weak_ptr<PageViewControllerDataSource> d) {
    dataSource_ = std::move(d);
    refreshNeighbours();
}

std::vector<ViewControllerPtr> PageViewController::viewControllers() const {
    if (!current_) return {};
    return {current_};
}

void PageViewController::loadView() {
    Window* w = Window::keyWindow();
    Rect b = w ? w->bounds() : Rect{};
    setView(std::make_shared<LayoutHookView>(b, [this] { layout(); }));
    scroll_ = ScrollView::create({{}, b.size});
    scroll_->setPagingEnabled(true);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setDelegate(handler_);
    view()->addSubview(scroll_);
    dots_ = PageControl::create();
    dots_->setUserInteractionEnabled(false);
    view()->addSubview(dots_);
    placePages();
    updateDots();
}

void PageViewController::layout() {
    Size s = view()->bounds().size;
    bool dots = !dots_->isHidden();
    scroll_->setFrame({0, 0, s.width, s.height - (dots ? kDotsHeight : 0)});
    dots_->setFrame({0, s.height - kDotsHeight, s.width, kDotsHeight});
    placePages();
}

void PageViewController::setViewControllers(std::vector<ViewControllerPtr> controllers,
                                            PageViewControllerNavigationDirection, bool,
                                            std::function<void(bool)> completion) {
    std::erase(controllers, nullptr);
    if (controllers.empty()) {
        if (completion) completion(false);
        return;
    }
    // Just the first controller is used, and the swap is immediate. The old page leaves first; if
    // the data source then names it as a neighbour, refreshNeighbours adds it back as a child.
    ViewControllerPtr old = current_;
    current_ = controllers.front();
    if (old && old != current_) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    if (current_->parentViewController() != this) addChildViewController(current_);
    current_->didMoveToParentViewController(this);
    refreshNeighbours();
    if (completion) completion(true);
}

void PageViewController::refreshNeighbours() {
    auto ds = dataSource();
    auto drop = [this](ViewControllerPtr& c) {
        // A neighbour that has just become current must stay in the hierarchy, so just the
        // reference is dropped.
        if (c && c != current_) {
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            c->removeFromParentViewController();
        }
        c.reset();
    };
    drop(before_);
    drop(after_);
    if (ds && current_) {
        before_ = ds->viewControllerBeforeViewController(*this, *current_);
        after_ = ds->viewControllerAfterViewController(*this, *current_);
        // A data source may return the current page itself; it cannot fill two slots, so that side
        // then counts as empty.
        for (auto* c : {&before_, &after_})
            if (*c == current_) c->reset();
        if (before_) addChildViewController(before_);
        if (after_) addChildViewController(after_);
    }
    placePages();
    updateDots();
}

void PageViewController::placePages() {
    if (!isViewLoaded() || !scroll_) return;
    Size s = scroll_->bounds().size;
    double w = s.width;
    // With w = 320 the offset can run from 0 to 640; without a page before it starts at 320,
    // without one after it ends there.
    scroll_->setContentSize({3 * w, s.height});
    // Missing neighbours take their slot away from the scrolling range.
    scroll_->setContentInset({0, before_ ? 0 : -w, 0, after_ ? 0 : -w});
    ViewControllerPtr slots[3] = {before_, current_, after_};
    for (int i = 0; i < 3; ++i) {
        if (!slots[i]) continue;
        const ViewPtr& v = slots[i]->view();
        v->setFrame({i * w, 0, w, s.height});
        if (v->superview() != scroll_.get()) scroll_->addSubview(v);
    }
    if (!scroll_->isDragging() && !scroll_->isDecelerating()) scroll_->setContentOffset({w, 0});
}

void PageViewController::updateDots() {
    if (!dots_) return;
    auto ds = dataSource();
    int count = ds ? ds->presentationCountForPageViewController(*this) : 0;
    int index = ds ? ds->presentationIndexForPageViewController(*this) : -1;
    bool show = count > 0 && index >= 0;
    bool changed = dots_->isHidden() == show;
    dots_->setHidden(!show);
    if (show) {
        // The count goes in first, because setCurrentPage clamps against it.
        dots_->setNumberOfPages(count);
        dots_->setCurrentPage(index);
    }
    if (changed && isViewLoaded()) view()->setNeedsLayout();
}

void PageViewController::settle() {
    double w = scroll_->bounds().size.width;
    if (w <= 0) return;
    // Rounds to the nearest slot: offset 600 at width 320 gives 1.875, so slot 2, the page after.
    int page = int(std::lround(scroll_->contentOffset().x / w));
    ViewControllerPtr previous = current_;
    ViewControllerPtr next = page == 0 ? before_ : page == 2 ? after_ : nullptr;
    if (!next) {
        if (auto d = delegate()) d->didFinishAnimating(*this, true, {previous}, false);
        return;
    }
    current_ = next;
    refreshNeighbours();
    // placePages leaves the offset alone while the scroll view still reports movement, so the
    // return to the middle is made here in any case.
    scroll_->setContentOffset({w, 0});
    if (auto d = delegate()) d->didFinishAnimating(*this, true, {previous}, true);
}

} // namespace ui
