#pragma once
// The view tree. Coordinates are points with the origin at the top left and
// y growing downwards. A view's geometry is its centre (in the superview's
// coordinates), its bounds (origin = the offset of its own coordinate space,
// size) and a transform about the centre; the frame follows from those three.
//
// Superviews own their subviews; a subview points back at its superview
// (cleared when removed). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Touch.h"
#include "platform/foundation/Geometry.h"
#include "platform/graphics/DrawingContext.h"

namespace ui {

class View;
class ViewRenderer;
class GestureRecognizer;
using ViewPtr = std::shared_ptr<View>;
using Color = gfx::Color;

// Bits of View::autoresizingMask.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` lies in `bounds` under `mode`.
Rect contentRect(ContentMode mode, Size contentSize, const Rect& bounds);

// What the view's layer draws besides the view: border, rounded corners,
// clipping to them. Changes redraw the view's content.
class ViewLayer {
public:
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    bool masksToBounds() const;
    void setMasksToBounds(bool on);

private:
    friend class View;
    explicit ViewLayer(View& view) : view_(view) {}
    View& view_;
    double borderWidth_ = 0;
    Color borderColor_{0, 0, 0, 1};
    double cornerRadius_ = 0;
};

class View : public std::enable_shared_from_this<View> {
public:
    static ViewPtr create(const Rect& frame = {});
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. Setting the frame with a transform that is not the identity
    // moves the centre to the frame's middle and, for a pure scale, sizes
    // the bounds to the frame divided by the scale; other transforms keep the
    // bounds' size.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);   // keeps the centre
    Point center() const { return center_; }
    void setCenter(Point c) {
        willChange();
        center_ = c;
    }
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    // Conversions between this view's coordinates and another view's in the
    // same tree (through every transform on the way); a null view is the
    // root of this view's tree.
    Point convertPointToView(Point p, const View* view) const;
    Point convertPointFromView(Point p, const View* view) const;
    Rect convertRectToView(const Rect& r, const View* view) const;
    Rect convertRectFromView(const Rect& r, const View* view) const;
    // This view's coordinates -> its superview's, and back.
    Point pointToSuperview(Point p) const;
    Point pointFromSuperview(Point p) const;
    // This view's coordinates -> the root's, as a transform.
    AffineTransform transformToRoot() const;

    // The deepest visible, interactive view containing the point (this
    // view's coordinates), front subviews first; null when none.
    virtual ViewPtr hitTest(Point p);
    // Bounds contain the point (right and bottom edges excluded).
    virtual bool pointInside(Point p) const;

    // Tree.
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, size_t index);
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    bool isDescendantOfView(const View* view) const;
    // The top of the tree this view is in (itself when it has no superview).
    View* rootView();
    const View* rootView() const;
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first of its descendants (depth first) with the tag.
    View* viewWithTag(int tag);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c);
    // Its own tint, else the nearest ancestor's, else the default blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> c);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on) { clipsToBounds_ = on; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m);
    ViewLayer& layer() { return layer_; }
    const ViewLayer& layer() const { return layer_; }

    // Autoresizing: when this view's bounds change size, each subview's
    // frame follows its mask (the change in an axis shared among the
    // flexible parts in proportion to their sizes).
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // Layout: setNeedsLayout marks the view; layoutIfNeeded runs
    // layoutSubviews on every marked view of this subtree, parents first.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size that fits the view's content (default: the current size).
    virtual Size sizeThatFits(Size) const { return bounds_.size; }
    void sizeToFit();

    // Drawing: drawRect draws the view's content in its own coordinates
    // into a context of the bounds' size (called again after
    // setNeedsDisplay, and when the size changes under ContentMode::Redraw).
    // The base draws nothing.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    virtual void drawRect(gfx::DrawingContext& context, const Rect& rect);

    // Recognisers see the touches that hit this view or its subviews first.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Touches: the ones this view was hit by, locations in window points
    // (engine::Touch::locationInView); locationInView converts.
    virtual void touchesBegan(const engine::TouchSet&) {}
    virtual void touchesMoved(const engine::TouchSet&) {}
    virtual void touchesEnded(const engine::TouchSet&) {}
    virtual void touchesCancelled(const engine::TouchSet&) {}
    Point locationInView(const engine::Touch& touch) const;
    Point previousLocationInView(const engine::Touch& touch) const;

    // Renderer's record of the view's content (texture, probe results).
    struct RenderState;
    RenderState& renderState();

    // What is drawn while an animation runs (the values above are the ones
    // the animation goes to).
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha = 1;
        std::optional<Color> backgroundColor;
        int animation = 0;   // the animation that drives it
    };
    Presentation modelState() const { return {center_, bounds_, transform_, alpha_, backgroundColor_}; }
    const std::optional<Presentation>& presentation() const { return presentation_; }
    void setPresentation(std::optional<Presentation> p) { presentation_ = std::move(p); }
    // Receives each view about to change an animatable value (view animations).
    using ChangeObserver = std::function<void(View&)>;
    static void setChangeObserver(ChangeObserver observer);

protected:
    // What the renderer draws for this view above its background and
    // drawRect content, before its subviews (image views add their picture).
    friend class ViewRenderer;
    virtual void drawExtra(ViewRenderer&) {}
    // Drawn above the subviews, within the view's clip (scroll indicators).
    virtual void drawOverlay(ViewRenderer&) {}

private:
    friend class ViewLayer;
    void resizeSubviews(Size oldSize);
    void detach(View* view);
    void contentChanged();
    void willChange();

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<ViewPtr> subviews_;
    int tag_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    ViewLayer layer_{*this};
    std::unique_ptr<RenderState> render_;
    std::optional<Presentation> presentation_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

} // namespace ui
