/*
 * Implements the view tree: geometry, autoresizing, coordinate conversion, hit testing, layout and
 * the link to drawing. A view stores bounds, centre and transform, and frame() is worked out from
 * these. Parents own their subviews through shared pointers, while a subview points back with a
 * raw superview_, so code that edits the tree must keep both sides in step. Changes to geometry,
 * alpha and background call willChange() first, so the observer still sees the old value. Size
 * changes go through setBounds(), which marks layout as needed and resizes the subviews.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"

namespace ui {

namespace {
// One observer serves all views, and setting a new one replaces the old.
View::ChangeObserver g_changeObserver;
const Color kDefaultTint{0, 122.0 / 255, 1, 1};

bool isIdentity(const AffineTransform& t) { return t == AffineTransform::identity(); }

// One axis of autoresizing: leading margin, length, trailing margin.
void resizeAxis(double& lead, double& length, double oldTotal, double newTotal, bool flexLead, bool flexLength,
                bool flexTrail) {
    // Shares the change in the parent's size among the flexible parts in proportion to their
    // present size. With margins 20 and 20, length 60, and a parent growing from 100 to 150, a
    // flexible length and trailing margin total 80, so the length gains 50 * 60 / 80 = 37.5 and
    // becomes 97.5. The trailing margin takes the other 12.5 without being stored.
    double delta = newTotal - oldTotal;
    int count = int(flexLead) + int(flexLength) + int(flexTrail);
    if (count == 0 || delta == 0) return;
    double trail = oldTotal - lead - length;
    double parts[3] = {flexLead ? lead : 0, flexLength ? length : 0, flexTrail ? trail : 0};
    double sum = parts[0] + parts[1] + parts[2];
    auto share = [&](int i, bool flex) {
        if (!flex) return 0.0;
        // When the flexible parts add up to nothing there is no proportion to follow, so they
        // split the change evenly.
        return sum > 0 ? delta * parts[i] / sum : delta / count;
    };
    double dLead = share(0, flexLead), dLength = share(1, flexLength);
    lead += dLead;
    length = std::max(0.0, length + dLength);
}
} // namespace

Rect contentRect(ContentMode mode, Size content, const Rect& b) {
    double w = content.width, h = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Empty content has no aspect ratio and would divide by zero, so it becomes an empty
        // rectangle at the centre.
        if (w <= 0 || h <= 0) return {b.midX(), b.midY(), 0, 0};
        double sx = b.size.width / w, sy = b.size.height / h;
        // Content of 200 by 100 in bounds of 100 by 100 has ratios 0.5 and 1. Fit takes 0.5 and
        // gives 100 by 50 at y 25; fill takes 1 and gives 200 by 100 at x -50, overflowing both
        // sides.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s};
    }
    default:
        break;
    }
    // The remaining modes keep the content's size. Each starts centred and overrides just the axes
    // it names.
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    switch (mode) {
    case ContentMode::Top: y = b.minY(); break;
    case ContentMode::Bottom: y = b.maxY() - h; break;
    case ContentMode::Left: x = b.minX(); break;
    case ContentMode::Right: x = b.maxX() - w; break;
    case ContentMode::TopLeft: x = b.minX(), y = b.minY(); break;
    case ContentMode::TopRight: x = b.maxX() - w, y = b.minY(); break;
    case ContentMode::BottomLeft: x = b.minX(), y = b.maxY() - h; break;
    case ContentMode::BottomRight: x = b.maxX() - w, y = b.maxY() - h; break;
    default: break;
    }
    return {x, y, w, h};
}

// Layer.

void ViewLayer::setBorderWidth(double w) {
    borderWidth_ = std::isfinite(w) ? std::max(0.0, w) : 0;
    view_.contentChanged();
}
void ViewLayer::setBorderColor(const Color& c) {
    borderColor_ = c;
    view_.contentChanged();
}
void ViewLayer::setCornerRadius(double r) {
    cornerRadius_ = std::isfinite(r) ? std::max(0.0, r) : 0;
    view_.contentChanged();
}
// Masking has no state of its own in the layer; it is the view's clipsToBounds under another name.
bool ViewLayer::masksToBounds() const { return view_.clipsToBounds(); }
void ViewLayer::setMasksToBounds(bool on) { view_.setClipsToBounds(on); }

// View.

ViewPtr View::create(const Rect& frame) { return std::make_shared<View>(frame); }

// setFrame notifies the change observer, so an observer can meet a view that is still being built
// and that no shared_ptr owns yet.
View::View(const Rect& frame) { setFrame(frame); }

View::~View() {
    // Subviews and recognizers may outlive this view through other owners, so their raw back
    // pointers are cleared.
    for (auto& v : subviews_) v->superview_ = nullptr;
    for (auto& g : recognizers_) g->view_ = nullptr;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
    if (!g || g->view_ == this) return;
    // A recognizer belongs to one view at a time. Leaving the old view clears view_, so this has
    // to come before the new assignment.
    if (g->view_) g->view_->removeGestureRecognizer(g.get());
    g->view_ = this;
    recognizers_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == g; });
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

Rect View::frame() const {
    // The transform acts about the centre, so the rectangle is first placed around zero. A view of
    // 100 by 50 scaled by 2 with centre (100, 100) has the frame origin (0, 50) and size 200 by
    // 100.
    Rect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height};
    Rect r = transform_.applyRect(local);
    return {r.origin.x + center_.x, r.origin.y + center_.y, r.size.width, r.size.height};
}

void View::setFrame(const Rect& f) {
    Size size = bounds_.size;
    if (isIdentity(transform_)) {
        size = f.size;
    } else if (transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0) {
        // Undoes a pure scale: a frame 200 wide under a scale of 2 needs bounds 100 wide. With
        // rotation or skew a frame does not determine one size, so the size stays and just the
        // centre moves.
        size = {f.size.width / std::abs(transform_.a), f.size.height / std::abs(transform_.d)};
    }
    willChange();
    // The observer was told before this line and is told again by setBounds, when the centre is
    // already new.
    center_ = {f.midX(), f.midY()};
    setBounds({bounds_.origin, size});
}

void View::setChangeObserver(ChangeObserver observer) { g_changeObserver = std::move(observer); }

void View::willChange() {
    if (g_changeObserver) g_changeObserver(*this);
}

void View::setBounds(const Rect& b) {
    willChange();
    Size old = bounds_.size;
    Rect nb = b;
    // Written as a negated comparison so that NaN, which fails every comparison, becomes 0 along
    // with negative sizes.
    if (!(nb.size.width >= 0)) nb.size.width = 0;
    if (!(nb.size.height >= 0)) nb.size.height = 0;
    bounds_ = nb;
    // Moving the bounds origin alone, as scrolling does, needs no new layout and leaves the
    // subviews' frames untouched.
    if (!(old == nb.size)) {
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
        if (autoresizesSubviews_) resizeSubviews(old);
    }
}

void View::setTransform(const AffineTransform& t) {
    willChange();
    transform_ = t;
}

void View::resizeSubviews(Size old) {
    for (auto& v : subviews_) {
        unsigned m = v->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        Rect f = v->frame();
        double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        resizeAxis(x, w, old.width, bounds_.size.width, m & AutoresizingFlexibleLeftMargin,
                   m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin);
        resizeAxis(y, h, old.height, bounds_.size.height, m & AutoresizingFlexibleTopMargin,
                   m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin);
        // Goes through setBounds of the subview, so a changed size carries on down to its own
        // subviews.
        v->setFrame({x, y, w, h});
    }
}

Point View::pointToSuperview(Point p) const {
    // Makes the point relative to the centre of the bounds, which is where the transform applies.
    // With bounds origin (0, 20), size 100 by 100 and centre (50, 50), the point (10, 30) becomes
    // (-40, -40) and lands at (10, 10).
    Point local{p.x - bounds_.origin.x - bounds_.size.width / 2, p.y - bounds_.origin.y - bounds_.size.height / 2};
    return transform_.apply(local) + center_;
}

Point View::pointFromSuperview(Point p) const {
    Point local = transform_.inverted().apply(p - center_);
    return {local.x + bounds_.origin.x + bounds_.size.width / 2, local.y + bounds_.origin.y + bounds_.size.height / 2};
}

AffineTransform View::transformToRoot() const {
    AffineTransform t;
    // Stops at the root without applying the root's own centre and transform, so the result is in
    // the root's coordinates. Each step repeats pointToSuperview as a matrix and must stay in line
    // with it.
    for (const View* v = this; v->superview_; v = v->superview_) {
        AffineTransform toLocal = AffineTransform::translation(-v->bounds_.origin.x - v->bounds_.size.width / 2,
                                                              -v->bounds_.origin.y - v->bounds_.size.height / 2);
        t = t.concat(toLocal).concat(v->transform_).concat(AffineTransform::translation(v->center_.x, v->center_.y));
    }
    return t;
}

// Conversions go by way of the root, so both views should be in the same tree. A null view stands
// for the root's coordinates.
Point View::convertPointToView(Point p, const View* view) const {
    Point root = transformToRoot().apply(p);
    if (!view) return root;
    return view->transformToRoot().inverted().apply(root);
}

Point View::convertPointFromView(Point p, const View* view) const {
    Point root = view ? view->transformToRoot().apply(p) : p;
    return transformToRoot().inverted().apply(root);
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    AffineTransform t = transformToRoot();
    if (view) t = t.concat(view->transformToRoot().inverted());
    return t.applyRect(r);
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    AffineTransform t = view ? view->transformToRoot() : AffineTransform{};
    return t.concat(transformToRoot().inverted()).applyRect(r);
}

ViewPtr View::hitTest(Point p) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // Tested before the subviews, so a subview's part that sticks out of this view's bounds
    // receives no touches.
    if (!pointInside(p)) return nullptr;
    // Iterate over a copy: a subview's hitTest may change the tree.
    std::vector<ViewPtr> subs = subviews_;
    // The last subview is the front one, so going backwards lets the topmost view win.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(p))) return hit;
    }
    return shared_from_this();
}

bool View::pointInside(Point p) const {
    // The far edges are excluded, so two views that share an edge do not both claim a point on it.
    return p.x >= bounds_.minX() && p.x < bounds_.maxX() && p.y >= bounds_.minY() && p.y < bounds_.maxY();
}

void View::addSubview(const ViewPtr& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const ViewPtr& view, size_t index) {
    // Adding a view to itself or to one of its own descendants would make a loop that the walks up
    // superview_ could not leave.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    ViewPtr keep = view;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing shifts the later entries down by one. Moving A to index 2 in A, B, C inserts at
        // 1 and gives B, A, C. A move within the same parent calls none of the hooks.
        if (index > old) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        return;
    }
    view->willMoveToSuperview(this);
    // Detaching clears superview_, so it has to happen before the new parent is set. The did hooks
    // run last, when both sides of the link are in place.
    if (view->superview_) view->superview_->detach(view.get());
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    view->setNeedsLayout();
    setNeedsLayout();
    view->didMoveToSuperview();
    didAddSubview(view.get());
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) return insertSubview(view, i + 1);
    addSubview(view);
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) return insertSubview(view, i);
    // An unknown sibling puts the view in front, as it does in insertSubviewAbove.
    addSubview(view);
}

void View::detach(View* view) {
    // The hook runs while the view is still in the list. The callers handle the move hooks of the
    // view itself.
    willRemoveSubview(view);
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    ViewPtr keep = *it;
    subviews_.erase(it);
    view->superview_ = nullptr;
    setNeedsLayout();
}

void View::removeFromSuperview() {
    if (!superview_) return;
    // The parent may hold the last reference, and didMoveToSuperview still has to run on this
    // object after the parent lets go.
    ViewPtr keep = shared_from_this();
    willMoveToSuperview(nullptr);
    superview_->detach(this);
    didMoveToSuperview();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    ViewPtr v = *it;
    subviews_.erase(it);
    subviews_.push_back(v);
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    ViewPtr v = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), v);
}

bool View::isDescendantOfView(const View* view) const {
    // The walk starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

View* View::rootView() {
    View* v = this;
    while (v->superview_) v = v->superview_;
    return v;
}

const View* View::rootView() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return v;
}

View* View::viewWithTag(int tag) {
    // Searches depth first, the view itself before its subviews, so with duplicate tags the first
    // in that order is returned.
    if (tag_ == tag) return this;
    for (auto& v : subviews_)
        if (View* found = v->viewWithTag(tag)) return found;
    return nullptr;
}

void View::setAlpha(double a) {
    willChange();
    // NaN and infinities make the view opaque, not invisible.
    alpha_ = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0;
}

void View::setBackgroundColor(std::optional<Color> c) {
    willChange();
    backgroundColor_ = c;
    contentChanged();
}

Color View::tintColor() const {
    // The nearest view with a tint of its own wins, starting here and going up, so a tint set on a
    // parent reaches subviews without one.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return kDefaultTint;
}

void View::setTintColor(std::optional<Color> c) {
    tintColor_ = c;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode m) { contentMode_ = m; }

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a layout request made during layoutSubviews survives for the
        // next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // The subviews are visited even if this view was clean, as one of them may need layout. The
    // copy keeps the loop valid if a layout adds or removes views.
    std::vector<ViewPtr> subs = subviews_;
    for (auto& v : subs) v->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.origin, s});
}

void View::setNeedsDisplay() { needsDisplay_ = true; }

void View::contentChanged() { setNeedsDisplay(); }

void View::drawRect(gfx::DrawingContext&, const Rect&) {
    // Records that drawing reached this base version; an override that does not call it leaves the
    // flag alone. Without a render state there is nowhere to record it.
    if (render_) render_->baseDrawRectCalled = true;
}

Point View::locationInView(const engine::Touch& touch) const {
    // The touch position is taken as root coordinates, which is what the null view means here.
    return convertPointFromView(touch.locationInView(), nullptr);
}

Point View::previousLocationInView(const engine::Touch& touch) const {
    return convertPointFromView(touch.previousLocationInView(), nullptr);
}

View::RenderState& View::renderState() {
    // Made on first request, so a view whose render state is not asked for carries just a null
    // pointer.
    if (!render_) render_ = std::make_unique<RenderState>();
    return *render_;
}

} // namespace ui
