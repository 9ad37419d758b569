#pragma once
// A scroll view: its bounds' origin is the content offset, so its subviews
// (the content) move against it. It pans with one or more fingers and, when
// its delegate names a view for zooming, zooms that view by a scale
// transform with a pinch (the view's top left kept at the content's
// origin, the content size following its scaled size).
//
// Offsets are kept within the content (0 .. contentSize - bounds size, 0
// where the content is smaller) except while a bouncing drag pulls past an
// edge; zoom scales within minimumZoomScale .. maximumZoomScale.
//
// Scroll indicators: thin dark-grey bars with round ends along the right
// and bottom edges, for each direction the content is larger than the
// bounds in; the bar's length is the visible part of the content, shorter
// past an edge. They show when the content scrolls, stay while a finger
// drags, and fade out shortly after the last move; moves made by code show
// them when animated.
#include <memory>

#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // `targetContentOffset` is where the scroll view goes once the finger
    // lifts; the delegate may change it.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point* /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double /*scale*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

    Point contentOffset() const { return bounds().origin; }
    // Sets the offset as given (no clamping); animated moves there in 0.3 s.
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    // Room around the content that scrolling can show (offsets reach
    // -top/-left and content - bounds + bottom/right).
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(EdgeInsets inset);
    // The smallest and largest offsets that stay within the content.
    Point minimumContentOffset() const { return {-inset_.left, -inset_.top}; }
    Point maximumContentOffset() const;
    Point clampedOffset(Point offset) const;

    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; keeps the middle of the visible content in the middle.
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s);
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s);
    // Zooms so that `rect` (the zooming view's coordinates) fills the bounds
    // as far as the zoom limits allow, centred on it, the offset clamped to
    // the content. Empty or non-finite rectangles are refused.
    void zoomToRect(const Rect& rect, bool animated);

    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    // Drags end on a multiple of the bounds' size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }

    bool isDragging() const { return dragging_; }
    bool isZooming() const { return zooming_; }
    bool isDecelerating() const { return decelerating_; }

    // A refresh control added as a subview (or here) follows the drags.
    RefreshControl* refreshControl() const { return refresh_; }
    void setRefreshControl(const std::shared_ptr<RefreshControl>& control);
    void didAddSubview(View* view) override;
    void willRemoveSubview(View* view) override;

    PanGestureRecognizer* panGestureRecognizer() const { return pan_.get(); }
    PinchGestureRecognizer* pinchGestureRecognizer() const { return pinch_.get(); }

    // The indicators' opacity now (0 hidden, 1 shown).
    double scrollIndicatorAlpha() const { return indicatorAlpha_; }

protected:
    // Subclasses follow the offset (table and collection views place cells).
    virtual void contentOffsetChanged() {}
    void drawOverlay(ViewRenderer& renderer) override;

private:
    struct Recognizers;
    View* zoomingView();
    void applyZoom(double scale, Point anchorInContent, Point anchorOnScreen);
    void moveTo(Point offset, bool animated, bool fromDrag);
    void handlePan();
    void handlePinch();
    void didScroll();
    // Shows the indicators; unless a finger drags, they fade after a while.
    void showIndicators();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets inset_;
    RefreshControl* refresh_ = nullptr;   // a subview
    double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
    bool bounces_ = true, bouncesZoom_ = true;
    bool alwaysBounceVertical_ = false, alwaysBounceHorizontal_ = false;
    bool showsHorizontal_ = true, showsVertical_ = true;
    bool scrollEnabled_ = true, pagingEnabled_ = false;
    bool dragging_ = false, zooming_ = false, decelerating_ = false;
    Point dragStartOffset_;
    double pinchStartScale_ = 1;
    Point pinchAnchor_;   // content point (unscaled) under the fingers
    int animation_ = 0;
    int indicatorFade_ = 0;
    double indicatorAlpha_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<Recognizers> recognizersDelegate_;
};

} // namespace ui
