/*
 * Moves, zooms and draws a scroll view by rewriting its bounds: the origin is the content offset,
 * so each move is a setBounds followed by didScroll, which tells the subclass, the refresh control
 * and the delegate in that order. Pan events go through handlePan and pinch events through
 * handlePinch, then applyZoom; calls from code enter by setContentOffset, setZoomScale and
 * zoomToRect. Those moves share one animation handle, animation_, where 0 means none, so a new
 * move cancels the running one before it starts. The dragging_ and zooming_ flags decide whether
 * offsets may pass the edges and whether the indicators stay lit.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/RefreshControl.h"

namespace ui {

namespace {
constexpr double kAnimationDuration = 0.3;
constexpr double kRubberBand = 0.5;   // a bouncing drag moves half as far past an edge
// Scroll indicators: points, seconds.
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorInset = 3;     // from the bounds' edges
constexpr double kIndicatorMinLength = 36;
constexpr double kIndicatorHold = 0.5;    // shown after the last move
constexpr double kIndicatorFade = 0.3;
const gfx::Color kIndicatorColor{0, 0, 0, 0.45};

// NaN compares false with everything, so a NaN width would slip through a plain "<= 0" test;
// callers check this first.
bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}
Point lerp(Point a, Point b, double t) { return a + (b - a) * t; }
} // namespace

// Pan and pinch of one scroll view go on together.
struct ScrollView::Recognizers : GestureRecognizerDelegate {
    // Not owning: the scroll view owns this object and sets the pointer before handing it to the
    // recognizers.
    ScrollView* owner = nullptr;
    // Both recognizers must belong to this scroll view, so its pan does not run together with,
    // say, the pan of a scroll view around it.
    bool shouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override {
        auto mine = [&](GestureRecognizer& g) {
            return &g == owner->pan_.get() || &g == owner->pinch_.get();
        };
        return mine(a) && mine(b);
    }
    // A pinch needs a view to zoom and a real range between the limits; with the default limits of
    // 1 and 1 it does not begin. Anything else asked about follows scrollEnabled_.
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
        if (&g == owner->pinch_.get()) return owner->zoomingView() && owner->maxZoom_ > owner->minZoom_;
        return owner->scrollEnabled_;
    }
};

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) { return std::make_shared<ScrollView>(frame); }

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    recognizersDelegate_ = std::make_shared<Recognizers>();
    recognizersDelegate_->owner = this;
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer&) { handlePinch(); });
    pan_->setDelegate(recognizersDelegate_);
    pinch_->setDelegate(recognizersDelegate_);
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

// The animator's callbacks capture this, so runs still going are cancelled before the members
// disappear.
ScrollView::~ScrollView() {
    if (indicatorFade_) Animator::shared().cancel(indicatorFade_);
    if (animation_) Animator::shared().cancel(animation_);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        ORV_LOG("ScrollView: refused a non-finite content offset");
        return;
    }
    moveTo(offset, animated, false);
}

// Negative sizes become 0 and non-finite ones are ignored. The current offset is left where it is,
// even if the new content is smaller.
void ScrollView::setContentSize(Size s) {
    if (!std::isfinite(s.width) || !std::isfinite(s.height)) return;
    contentSize_ = {std::max(0.0, s.width), std::max(0.0, s.height)};
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (!std::isfinite(inset.top) || !std::isfinite(inset.left) || !std::isfinite(inset.bottom) ||
        !std::isfinite(inset.right))
        return;
    inset_ = inset;
}

// Taking at least the minimum keeps the range valid for std::clamp when the content is smaller
// than the bounds. With height 200 in bounds of 480 and a top inset of 20, 200 - 480 = -280 is
// raised to -20, so both limits are -20 and the content rests below its inset.
Point ScrollView::maximumContentOffset() const {
    Size b = bounds().size;
    Point lo = minimumContentOffset();
    return {std::max(lo.x, contentSize_.width + inset_.right - b.width),
            std::max(lo.y, contentSize_.height + inset_.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    Point lo = minimumContentOffset(), m = maximumContentOffset();
    return {std::clamp(offset.x, lo.x, m.x), std::clamp(offset.y, lo.y, m.y)};
}

// Null only removes the present control. The pointer itself is stored and cleared in didAddSubview
// and willRemoveSubview, so adding a control directly as a subview has the same effect.
void ScrollView::setRefreshControl(const std::shared_ptr<RefreshControl>& control) {
    if (refresh_ && refresh_ != control.get()) refresh_->removeFromSuperview();
    if (control && control->superview() != this) insertSubview(control, 0);
}

void ScrollView::didAddSubview(View* view) {
    if (auto* r = dynamic_cast<RefreshControl*>(view)) {
        if (refresh_ && refresh_ != r) refresh_->removeFromSuperview();
        refresh_ = r;
        // Gives the new control the current offset at once instead of at the next scroll.
        r->scrollViewDidScroll(*this);
    }
}

// refresh_ is a plain pointer, so it must be dropped as the control leaves or later scrolls would
// use a stale one.
void ScrollView::willRemoveSubview(View* view) {
    if (view == refresh_) refresh_ = nullptr;
}

// Stops panning only; whether a pinch may begin does not depend on this flag.
void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    pan_->setEnabled(on);
}

// The limit applies from the next zoom on, and the current scale stays. The two limits may be set
// in either order, since a maximum below the minimum is read as the minimum wherever scales are
// clamped.
void ScrollView::setMinimumZoomScale(double s) {
    if (!std::isfinite(s) || s <= 0) return;
    minZoom_ = s;
}

void ScrollView::setMaximumZoomScale(double s) {
    if (!std::isfinite(s) || s <= 0) return;
    maxZoom_ = s;
}

// Asks the delegate afresh on each call and accepts only a direct subview, because applyZoom
// places the view in this scroll view's own coordinates. Null means zooming is off.
View* ScrollView::zoomingView() {
    auto d = delegate();
    View* v = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    return v && v->superview() == this ? v : nullptr;
}

// Call after the bounds have changed. The subclass goes first so that the delegate finds its
// content already following the new offset.
void ScrollView::didScroll() {
    contentOffsetChanged();
    if (refresh_) refresh_->scrollViewDidScroll(*this);
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// Each call restarts the wait: full opacity for 0.5 s, then a fade over 0.3 s. During a drag no
// fade is started, so handlePan must call this again once dragging_ is false.
void ScrollView::showIndicators() {
    if (indicatorFade_) Animator::shared().cancel(indicatorFade_);
    indicatorFade_ = 0;
    indicatorAlpha_ = 1;
    if (dragging_) return;
    std::weak_ptr<View> weak = weak_from_this();
    indicatorFade_ = Animator::shared().run(
        kIndicatorFade, kIndicatorHold, AnimationOptionCurveEaseInOut,
        [this, weak](double t) {
            if (!weak.expired()) indicatorAlpha_ = 1 - t;
        },
        [this, weak](bool done) {
            if (weak.expired()) return;
            indicatorFade_ = 0;
            if (done) indicatorAlpha_ = 0;
        });
}

void ScrollView::drawOverlay(ViewRenderer& renderer) {
    if (indicatorAlpha_ <= 0) return;
    // The bounds' origin moves with the content, so the bars are placed from minX, minY, maxX and
    // maxY to stay still on screen.
    const Rect b = bounds();
    const Point offset = b.origin, lo = minimumContentOffset(), hi = maximumContentOffset();
    const double contentW = contentSize_.width + inset_.left + inset_.right;
    const double contentH = contentSize_.height + inset_.top + inset_.bottom;
    const bool vertical = showsVertical_ && contentH > b.size.height;
    const bool horizontal = showsHorizontal_ && contentW > b.size.width;
    const Color color{kIndicatorColor.r, kIndicatorColor.g, kIndicatorColor.b, kIndicatorColor.a * indicatorAlpha_};
    // Along a track of `track` points: the bar's start and length for an
    // offset between lo and hi, shortened by how far it is past them.
    auto bar = [](double track, double visible, double content, double at, double lo, double hi, double& start,
                  double& length) {
        // Example: bounds 480 high, content 960, one bar, track 474. The length is 474 * 480 / 960
        // = 237, and at offset 240 of 0..480 the start is 0.5 * 237 = 118.5. At 520, 40 past the
        // end, the length shrinks to 197 and the start is 277, so the bar stays against the end of
        // its track.
        length = std::max(kIndicatorMinLength, track * visible / content);
        double past = at < lo ? lo - at : at > hi ? at - hi : 0;
        // std::clamp needs its lower limit, 6 points, to be no larger than the track; both callers
        // check this first.
        length = std::clamp(length - past, kIndicatorThickness * 2, track);
        double f = hi > lo ? std::clamp((at - lo) / (hi - lo), 0.0, 1.0) : 0;
        start = f * (track - length);
    };
    const double corner = kIndicatorInset + kIndicatorThickness;   // room left for the other bar
    double start = 0, length = 0;
    if (vertical) {
        double track = b.size.height - 2 * kIndicatorInset - (horizontal ? corner : 0);
        if (track > kIndicatorThickness * 2) {
            bar(track, b.size.height, contentH, offset.y, lo.y, hi.y, start, length);
            renderer.fillCapsule({b.maxX() - kIndicatorInset - kIndicatorThickness, b.minY() + kIndicatorInset + start,
                                  kIndicatorThickness, length},
                                 color);
        }
    }
    if (horizontal) {
        double track = b.size.width - 2 * kIndicatorInset - (vertical ? corner : 0);
        if (track > kIndicatorThickness * 2) {
            bar(track, b.size.width, contentW, offset.x, lo.x, hi.x, start, length);
            renderer.fillCapsule({b.minX() + kIndicatorInset + start, b.maxY() - kIndicatorInset - kIndicatorThickness,
                                  length, kIndicatorThickness},
                                 color);
        }
    }
}

// fromDrag marks the settling after a drag: it sets decelerating_ and ends with
// scrollViewDidEndDecelerating, while other animated moves end with
// scrollViewDidEndScrollingAnimation. A move without animation to the present offset notifies
// nobody.
void ScrollView::moveTo(Point offset, bool animated, bool fromDrag) {
    if (animation_) {
        Animator::shared().cancel(animation_);
        animation_ = 0;
    }
    if (!animated) {
        if (offset == contentOffset()) return;
        setBounds({offset, bounds().size});
        didScroll();
        return;
    }
    Point from = contentOffset();
    std::weak_ptr<View> weak = weak_from_this();
    if (fromDrag) decelerating_ = true;
    animation_ = Animator::shared().run(
        kAnimationDuration, 0, fromDrag ? AnimationOptionCurveEaseOut : AnimationOptionCurveEaseInOut,
        [this, weak, from, offset](double t) {
            if (weak.expired()) return;
            setBounds({lerp(from, offset, t), bounds().size});
            showIndicators();
            didScroll();
        },
        [this, weak, fromDrag](bool done) {
            // The weak pointer is tested before this is touched. A run that did not finish reports
            // no end and leaves animation_ alone, as it may already hold a newer run.
            if (weak.expired() || !done) return;
            animation_ = 0;
            auto d = delegate();
            if (fromDrag) {
                decelerating_ = false;
                if (d) d->scrollViewDidEndDecelerating(*this);
            } else if (d) {
                d->scrollViewDidEndScrollingAnimation(*this);
            }
        });
}

// anchorInContent is an unscaled content point that should end up at anchorOnScreen, measured from
// the bounds' top left. For anchor 50, scale 2 and screen position 30 the offset is 50 * 2 - 30 =
// 70.
void ScrollView::applyZoom(double scale, Point anchorInContent, Point anchorOnScreen) {
    View* zv = zoomingView();
    if (!zv) return;
    Size s = zv->bounds().size;
    zv->setTransform(AffineTransform::scaling(scale, scale));
    // Half the scaled size as centre puts the top left at the origin: a 200 x 100 view at scale 2
    // gets centre (200, 100).
    zv->setCenter({s.width * scale / 2, s.height * scale / 2});
    // Must be set before the offset below, since clampedOffset reads it.
    contentSize_ = {s.width * scale, s.height * scale};
    zoomScale_ = scale;
    Point offset = anchorInContent * scale - anchorOnScreen;
    // Only a bouncing pinch in progress may leave the content's edges; all other zooms are
    // clamped.
    setBounds({zooming_ && bounces_ ? offset : clampedOffset(offset), bounds().size});
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
    didScroll();
}

void ScrollView::setZoomScale(double scale, bool animated) {
    if (!std::isfinite(scale) || !zoomingView()) return;
    scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    Point mid{bounds().size.width / 2, bounds().size.height / 2};
    // The content point in the middle of the bounds, unscaled. At scale 1, offset 100 and width
    // 320 it is 260; zooming to 2 gives offset 260 * 2 - 160 = 360, if the content reaches that
    // far.
    Point anchor = (contentOffset() + mid) * (1 / zoomScale_);
    if (!animated) {
        applyZoom(scale, anchor, mid);
        return;
    }
    double from = zoomScale_;
    std::weak_ptr<View> weak = weak_from_this();
    if (animation_) Animator::shared().cancel(animation_);
    animation_ = Animator::shared().run(kAnimationDuration, 0, AnimationOptionCurveEaseInOut,
                                        [this, weak, from, scale, anchor, mid](double t) {
                                            if (!weak.expired()) applyZoom(from + (scale - from) * t, anchor, mid);
                                        },
                                        [this, weak](bool done) {
                                            if (!weak.expired() && done) animation_ = 0;
                                        });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (!finite(rect) || rect.size.width <= 0 || rect.size.height <= 0) {
        ORV_LOG("ScrollView: refused to zoom to an empty or non-finite rectangle");
        return;
    }
    View* zv = zoomingView();
    if (!zv) return;
    Size b = bounds().size;
    // The smaller ratio makes the whole rectangle fit: 100 x 100 in bounds of 320 x 480 gives 3.2,
    // not 4.8.
    double scale = std::min(b.width / rect.size.width, b.height / rect.size.height);
    scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    // The rectangle's middle in content coordinates at the new scale.
    Point mid{(rect.midX() - zv->bounds().origin.x) * scale, (rect.midY() - zv->bounds().origin.y) * scale};
    // The offset limits come from the view's size at the new scale, because contentSize_ still
    // belongs to the old one.
    Size s = zv->bounds().size;
    Point maxOffset{std::max(0.0, s.width * scale - b.width), std::max(0.0, s.height * scale - b.height)};
    Point target{std::clamp(mid.x - b.width / 2, 0.0, maxOffset.x), std::clamp(mid.y - b.height / 2, 0.0, maxOffset.y)};
    if (animation_) {
        Animator::shared().cancel(animation_);
        animation_ = 0;
    }
    // One step from offset o0 at scale from to o1 at scale to; both scales must be above zero.
    // From 1 to 2 with offsets 100 and 300, t = 0.5 gives scale 1.5 and offset (100 + 150) / 2 *
    // 1.5 = 187.5. The empty screen anchor makes applyZoom use that offset directly.
    auto finish = [this](double t, double from, double to, Point o0, Point o1) {
        double sc = from + (to - from) * t;
        // Offsets interpolate in content units of the scale reached.
        Point o = lerp(o0 * (1 / from), o1 * (1 / to), t) * sc;
        applyZoom(sc, o * (1 / sc), {});
    };
    if (!animated) {
        finish(1, zoomScale_, scale, contentOffset(), target);
        if (auto d = delegate()) d->scrollViewDidEndZooming(*this, zv, zoomScale_);
        return;
    }
    double from = zoomScale_;
    Point o0 = contentOffset();
    std::weak_ptr<View> weak = weak_from_this();
    animation_ = Animator::shared().run(
        kAnimationDuration, 0, AnimationOptionCurveEaseInOut,
        [weak, finish, from, scale, o0, target](double t) {
            if (!weak.expired()) finish(t, from, scale, o0, target);
        },
        [this, weak](bool done) {
            if (weak.expired() || !done) return;
            animation_ = 0;
            if (auto d = delegate()) d->scrollViewDidEndZooming(*this, zoomingView(), zoomScale_);
        });
}

void ScrollView::handlePan() {
    GestureState s = pan_->state();
    auto d = delegate();
    if (s == GestureState::Began) {
        // A touch catches content that is still moving, and the drag starts from wherever it had
        // got to.
        if (animation_) {
            Animator::shared().cancel(animation_);
            animation_ = 0;
            decelerating_ = false;
        }
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (d) d->scrollViewWillBeginDragging(*this);
        return;
    }
    if (!dragging_) return;
    if (s == GestureState::Changed) {
        // The start is moved along so that start minus translation equals the current offset;
        // otherwise the content would jump when the pinch ends and the pan takes over.
        if (zooming_) {
            // The pinch moves the content with the fingers.
            dragStartOffset_ = contentOffset() + pan_->translationInView(nullptr);
            return;
        }
        Point t = pan_->translationInView(nullptr);
        Point wanted = dragStartOffset_ - t;
        Point lo = minimumContentOffset(), m = maximumContentOffset();
        // A direction in which the content fits stays at its start offset unless it is told to
        // bounce anyway.
        if (contentSize_.width <= bounds().size.width && !alwaysBounceHorizontal_) wanted.x = dragStartOffset_.x;
        if (contentSize_.height <= bounds().size.height && !alwaysBounceVertical_) wanted.y = dragStartOffset_.y;
        Point c = clampedOffset(wanted);
        if (bounces_) {
            // Halves the distance past an edge: with a limit of 500, a wanted 540 becomes 520.
            auto band = [](double w, double lo, double hi) {
                if (w < lo) return lo - (lo - w) * kRubberBand;
                if (w > hi) return hi + (w - hi) * kRubberBand;
                return w;
            };
            c = {band(wanted.x, lo.x, m.x), band(wanted.y, lo.y, m.y)};
            // An axis that has not moved keeps its exact offset. Without this, a drag begun at -20
            // with the limit at 0 would snap to -10.
            if (wanted.x == dragStartOffset_.x) c.x = dragStartOffset_.x;
            if (wanted.y == dragStartOffset_.y) c.y = dragStartOffset_.y;
        }
        if (!(c == contentOffset())) {
            setBounds({c, bounds().size});
            showIndicators();
            didScroll();
        }
        return;
    }
    // Ended or cancelled: settle on the target, within the content.
    dragging_ = false;
    if (indicatorAlpha_ > 0) showIndicators();
    Point target = contentOffset();
    if (pagingEnabled_) {
        Size b = bounds().size;
        Point t = pan_->translationInView(nullptr);
        // Turns at most one page from where the drag began, once the finger has moved over a fifth
        // of the size. With width 320, start 320 and a movement of -70 (past 64), page 1 becomes 2
        // and the target 640; a shorter drag returns to 320.
        auto page = [](double start, double moved, double size) {
            if (size <= 0) return start;
            double p = std::round(start / size);
            if (moved < -size * 0.2) p += 1;
            else if (moved > size * 0.2) p -= 1;
            return p * size;
        };
        target = {page(dragStartOffset_.x, t.x, b.width), page(dragStartOffset_.y, t.y, b.height)};
    }
    if (d) d->scrollViewWillEndDragging(*this, {0, 0}, &target);
    // The delegate may have written anything into the target. Non-finite values fall back to the
    // current offset, and the clamp then also brings content pulled past an edge back inside.
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) target = contentOffset();
    target = clampedOffset(target);
    bool moves = !(target == contentOffset());
    if (refresh_) refresh_->scrollViewDidEndDragging(*this);
    if (d) d->scrollViewDidEndDragging(*this, moves);
    if (moves) moveTo(target, true, true);
}

void ScrollView::handlePinch() {
    View* zv = zoomingView();
    if (!zv) return;
    GestureState s = pinch_->state();
    auto d = delegate();
    Point fingers = pinch_->locationInView(this);   // scroll-view coordinates = content coordinates
    // locationInView includes the content offset, so subtracting it gives the position on screen:
    // fingers at 260 with offset 100 are at 160.
    Point onScreen = fingers - contentOffset();
    if (s == GestureState::Began) {
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        pinchAnchor_ = fingers * (1 / zoomScale_);
        if (d) d->scrollViewWillBeginZooming(*this, zv);
        return;
    }
    if (!zooming_) return;
    // Applied to the scale at the start of the pinch, not to the last one, so the resistance below
    // does not build up from event to event.
    double scale = pinchStartScale_ * pinch_->scale();
    if (!std::isfinite(scale)) return;
    if (s == GestureState::Changed) {
        double lo = minZoom_, hi = std::max(minZoom_, maxZoom_);
        if (bouncesZoom_) {
            // Past a limit the excess ratio is reduced to its square root: with a maximum of 4, a
            // pinch to 9 shows 4 * sqrt(2.25) = 6.
            if (scale < lo) scale = lo * std::pow(scale / lo, kRubberBand);
            if (scale > hi) scale = hi * std::pow(scale / hi, kRubberBand);
        } else {
            scale = std::clamp(scale, lo, hi);
        }
        applyZoom(scale, pinchAnchor_, onScreen);
        showIndicators();
        return;
    }
    // Cleared before applyZoom so that the offset is clamped too; scale and offset return to their
    // limits in one step, without animation.
    zooming_ = false;
    scale = std::clamp(zoomScale_, minZoom_, std::max(minZoom_, maxZoom_));
    applyZoom(scale, pinchAnchor_, onScreen);
    if (indicatorAlpha_ > 0) showIndicators();
    if (d) d->scrollViewDidEndZooming(*this, zv, zoomScale_);
}

} // namespace ui
