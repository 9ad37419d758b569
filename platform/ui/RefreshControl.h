#pragma once
// Pull to refresh: added to a scroll view, it sits above the content; a
// drag that pulls the content 60 points past its top begins refreshing
// and sends value-changed once; the spinner turns until endRefreshing.
// While refreshing the content rests 60 points down.
#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"

namespace ui {

class ScrollView;

class RefreshControl : public Control {
public:
    static constexpr double kTriggerDistance = 60;
    static std::shared_ptr<RefreshControl> create();
    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    // Shows the refreshing state without sending value-changed.
    void beginRefreshing();
    void endRefreshing();
    Color tintColorOverride() const { return spinner_->color(); }
    void setSpinnerColor(const Color& c) { spinner_->setColor(c); }

    // From its scroll view.
    void scrollViewDidScroll(ScrollView& scroll);
    void scrollViewDidEndDragging(ScrollView& scroll);

private:
    void place(ScrollView& scroll);
    bool refreshing_ = false;
    bool armed_ = false;   // pulled far enough during this drag
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

} // namespace ui
