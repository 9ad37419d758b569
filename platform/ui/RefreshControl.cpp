/*
 * Drives pull to refresh from the scroll view's callbacks. While a finger drags,
 * scrollViewDidScroll fades the spinner in with the pull and, at the trigger distance, calls
 * beginRefreshing and sends the action; endRefreshing undoes the inset and the spinner. armed_
 * lasts until the drag ends, so one drag triggers at most once.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

namespace ui {

std::shared_ptr<RefreshControl> RefreshControl::create() { return std::make_shared<RefreshControl>(); }

RefreshControl::RefreshControl() : Control(Rect{0, -kTriggerDistance, 320, kTriggerDistance}) {
    spinner_ = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    spinner_->setHidesWhenStopped(false);
    spinner_->setAlpha(0);
    addSubview(spinner_);
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void RefreshControl::place(ScrollView& scroll) {
    double w = scroll.bounds().size.width;
    setFrame({0, -kTriggerDistance, w, kTriggerDistance});
    spinner_->setCenter({w / 2, kTriggerDistance / 2});
}

void RefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    spinner_->setAlpha(1);
    spinner_->startAnimating();
    if (auto* scroll = dynamic_cast<ScrollView*>(superview())) {
        scroll->setContentInset({kTriggerDistance, 0, 0, 0});
        // A drag in progress keeps its offset; the inset alone decides where the content comes to
        // rest.
        if (!scroll->isDragging() && scroll->contentOffset().y > -kTriggerDistance)
            scroll->setContentOffset({scroll->contentOffset().x, -kTriggerDistance}, true);
    }
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    spinner_->setAlpha(0);
    if (auto* scroll = dynamic_cast<ScrollView*>(superview())) {
        scroll->setContentInset({});
        if (!scroll->isDragging() && scroll->contentOffset().y < 0)
            scroll->setContentOffset({scroll->contentOffset().x, 0}, true);
    }
}

void RefreshControl::scrollViewDidScroll(ScrollView& scroll) {
    if (frame().size.width != scroll.bounds().size.width) place(scroll);
    // Scrolling without a finger, such as the animated return, neither fades the spinner nor
    // triggers.
    if (refreshing_ || !scroll.isDragging()) return;
    double pulled = -scroll.contentOffset().y;
    spinner_->setAlpha(std::clamp(pulled / kTriggerDistance, 0.0, 1.0));
    if (pulled >= kTriggerDistance && !armed_) {
        // Without this, a handler that calls endRefreshing at once would let the next scroll of
        // the same drag trigger again.
        armed_ = true;
        beginRefreshing();
        sendActionsForControlEvents(ControlEventValueChanged);
    }
}

void RefreshControl::scrollViewDidEndDragging(ScrollView&) { armed_ = false; }

} // namespace ui
