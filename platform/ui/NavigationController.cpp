/*
 * Keeps a stack of child controllers and shows the last one's view beneath the two bars. A change
 * to the stack is made first and then handed to transition, which refreshes the bars, swaps the
 * views, runs the appearance callbacks and slides when asked. layout places the bars and the top
 * view, both from the root view's layout pass and directly after changes. The two sides meet in
 * sliding_: while it is above zero, layout leaves the top view's frame to the running slide.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Animator.h"
#include "platform/ui/LayoutHookView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kSlideDuration = 0.3;
}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(const ViewControllerPtr& root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({root});
    return nav;
}

// The bars are made here and not in loadView, so they can be styled and filled before the view
// exists.
NavigationController::NavigationController() {
    bar_ = NavigationBar::create();
    toolbar_ = Toolbar::create();
    toolbar_->setHidden(true);
    bar_->onBack = [this] { popViewControllerAnimated(true); };
}

NavigationController::~NavigationController() = default;

ViewController* NavigationController::topViewController() const {
    auto& c = childViewControllers();
    return c.empty() ? nullptr : c.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController().get();
    return top;
}

void NavigationController::loadView() {
    Window* w = Window::keyWindow();
    // The root view's layout pass calls layout(). Without a key window it starts with an empty
    // frame and is laid out once it gets a size.
    setView(std::make_shared<LayoutHookView>(w ? w->bounds() : Rect{}, [this] { layout(); }));
    view()->addSubview(bar_);
    view()->addSubview(toolbar_);
    // Index 0 puts the content beneath both bars, which are already subviews.
    if (ViewController* top = topViewController()) view()->insertSubview(top->view(), 0);
    updateBars();
    layout();
}

bool NavigationController::inWindow() {
    return isViewLoaded() && dynamic_cast<Window*>(view()->rootView()) != nullptr;
}

// In a 320 by 480 view two opaque bars leave y 44 and height 392; an opaque toolbar alone leaves
// height 436. Hidden or translucent bars take nothing away. A view shorter than its bars gets
// height 0, not a negative one.
Rect NavigationController::contentFrame() const {
    Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Rect{};
    Rect r{{}, b.size};
    if (!barHidden_ && !bar_->isTranslucent()) {
        r.origin.y += BarView::kHeight;
        r.size.height -= BarView::kHeight;
    }
    if (!toolbarHidden_ && !toolbar_->isTranslucent()) r.size.height -= BarView::kHeight;
    r.size.height = std::max(0.0, r.size.height);
    return r;
}

void NavigationController::layout() {
    if (!isViewLoaded()) return;
    Size s = view()->bounds().size;
    bar_->setFrame({0, 0, s.width, BarView::kHeight});
    bar_->setHidden(barHidden_);
    toolbar_->setFrame({0, s.height - BarView::kHeight, s.width, BarView::kHeight});
    toolbar_->setHidden(toolbarHidden_);
    // During a slide the views carry transforms, so the frame is left alone; the slide's
    // completion calls layout() again.
    if (ViewController* top = topViewController(); top && top->isViewLoaded() && sliding_ == 0)
        top->view()->setFrame(contentFrame());
}

void NavigationController::updateBars() {
    auto& c = childViewControllers();
    NavigationItem* top = c.empty() ? nullptr : &c.back()->navigationItem();
    NavigationItem* back = c.size() > 1 ? &c[c.size() - 2]->navigationItem() : nullptr;
    // Controllers that are now covered must not trigger bar layouts, so the hooks of the whole
    // stack are cleared before the top one gets its own.
    for (auto& child : c) child->navigationItem().onChange = nullptr;
    if (top) {
        // The navigation item belongs to its controller and may outlive this bar, hence the weak
        // pointer.
        std::weak_ptr<View> weakBar = bar_;
        top->onChange = [weakBar] {
            if (auto b = weakBar.lock()) b->setNeedsLayout();
        };
    }
    bar_->setItems(top, back);
    toolbar_->setItems(c.empty() ? std::vector<BarButtonItemPtr>{} : c.back()->toolbarItems());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (barHidden_ == hidden) return;
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    // A bar that appears starts clear and fades in. Hiding is immediate even when animated,
    // because layout() hides the bar before the animation starts.
    if (animated && !hidden) bar_->setAlpha(0);
    layout();
    if (animated) animate(kSlideDuration, [this] { bar_->setAlpha(1); });
    view()->setNeedsLayout();
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
    if (toolbarHidden_ == hidden) return;
    toolbarHidden_ = hidden;
    if (!isViewLoaded()) return;
    if (animated && !hidden) toolbar_->setAlpha(0);
    layout();
    if (animated) animate(kSlideDuration, [this] { toolbar_->setAlpha(1); });
}

// Expects the stack to be changed already. The bars are refreshed even if no view is loaded or the
// top stays the same, since the item below may have changed; the views and callbacks are left
// alone in those cases.
void NavigationController::transition(ViewController* from, ViewController* to, bool forward, bool animated) {
    updateBars();
    if (!isViewLoaded() || from == to) return;
    bool visible = inWindow();
    // A popped controller is no longer in the stack and may have no other owner, so these
    // references keep both alive until the slide ends.
    ViewControllerPtr keepFrom = from ? from->shared_from_this() : nullptr;
    ViewControllerPtr keepTo = to ? to->shared_from_this() : nullptr;
    if (visible) {
        if (from) from->viewWillDisappear(animated);
        if (to) to->viewWillAppear(animated);
    }
    Rect content = contentFrame();
    double w = content.size.width;
    if (to) {
        const ViewPtr& v = to->view();
        v->setFrame(content);
        // A pushed view goes right below the navigation bar, over the leaving one. On a pop the
        // arriving view goes beneath the leaving one, which uncovers it as it moves away.
        if (forward || !from) view()->insertSubviewBelow(v, bar_.get());
        else view()->insertSubviewBelow(v, from->view().get());
    }
    // visible and animated are captured at the start, so the "did" callbacks match the "will" ones
    // even if the window changes during the slide.
    auto finish = [this, keepFrom, keepTo, visible, animated](bool) {
        // A controller popped and pushed again before its slide ends is the top once more, and its
        // view must stay.
        if (keepFrom && keepFrom.get() != topViewController()) {
            keepFrom->view()->removeFromSuperview();
            keepFrom->view()->setTransform({});
        }
        if (visible) {
            if (keepFrom) keepFrom->viewDidDisappear(animated);
            if (keepTo) keepTo->viewDidAppear(animated);
        }
    };
    if (!animated || !from || !to) {
        finish(true);
        return;
    }
    // The arriving view slides in over the leaving one from the side it comes from.
    ViewPtr fv = from->view(), tv = to->view();
    // At a width of 320 a push brings the new view in from 320 while the old one drifts to about
    // -107. A pop runs the same path backwards: in from -107, out to 320.
    tv->setTransform(AffineTransform::translation(forward ? w : -w / 3, 0));
    std::weak_ptr<ViewController> weak = weak_from_this();
    // A count and not a flag, since a second push or pop can start before the first slide ends.
    ++sliding_;
    animate(kSlideDuration, 0, AnimationOptionCurveEaseInOut, [&] {
        tv->setTransform({});
        fv->setTransform(AffineTransform::translation(forward ? -w / 3 : w, 0));
    }, [weak, this, finish, tv](bool done) {
        // The controller may be gone by now, and everything below uses this.
        if (weak.expired()) return;
        --sliding_;
        tv->setTransform({});
        finish(done);
        // Has to follow the decrement, or layout() would still skip the content frame; this
        // catches up with any size change made during the slide.
        layout();
    });
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller || controller.get() == this) return;
    auto& c = childViewControllers();
    // A controller has one view and one parent, so it can't stand in the stack twice.
    if (std::find(c.begin(), c.end(), controller) != c.end()) return;
    // Read before the child is added, which changes the top.
    ViewController* from = topViewController();
    addChildViewController(controller);
    transition(from, controller.get(), true, animated);
    // Sent as soon as transition returns, so an animated slide is still running.
    controller->didMoveToParentViewController(this);
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    // A copy, so that the indices below still hold after the removal: with A, B, C the popped one
    // is C and c[1] is still B. The root can't be popped.
    auto c = childViewControllers();
    if (c.size() < 2) return nullptr;
    ViewControllerPtr popped = c.back();
    popped->willMoveToParentViewController(nullptr);
    // Out of the stack at once, as callers read it; its view leaves after the slide.
    popped->removeFromParentViewController();
    transition(popped.get(), c[c.size() - 2].get(), false, animated);
    return popped;
}

// Of A, B, C it returns B and C in stack order. C slides away to show A; B leaves without
// appearance callbacks, as it was covered.
std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
    auto c = childViewControllers();
    if (c.size() < 2) return {};
    std::vector<ViewControllerPtr> popped(c.begin() + 1, c.end());
    for (auto& p : popped) {
        p->willMoveToParentViewController(nullptr);
        p->removeFromParentViewController();
    }
    transition(popped.back().get(), c.front().get(), false, animated);
    return popped;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
    std::erase(controllers, nullptr);
    std::erase_if(controllers, [this](auto& c) { return c.get() == this; });
    // This copy serves the comparisons after children_ is cleared, and keeps the old top alive for
    // transition, which gets it as a plain pointer.
    std::vector<ViewControllerPtr> previous = children_;
    ViewController* from = topViewController();
    auto has = [](const std::vector<ViewControllerPtr>& list, const ViewControllerPtr& c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    for (auto& old : previous)
        if (!has(controllers, old)) old->willMoveToParentViewController(nullptr);
    for (auto& n : controllers)
        if (!has(previous, n)) {
            if (n->parentViewController()) n->removeFromParentViewController();
            n->willMoveToParentViewController(this);
        }
    // Writes children_ and parent_ directly, so the move callbacks are sent by hand around it.
    // Going from A, B to A, C, B and C hear "will move", B hears "did move", the views change, and
    // C hears "did move"; A hears nothing.
    children_.clear();
    for (auto& n : controllers) {
        // A controller listed twice keeps its first place: A, B, A becomes A, B.
        if (has(children_, n)) continue;
        n->parent_ = this;
        children_.push_back(n);
    }
    for (auto& old : previous)
        if (!has(controllers, old)) {
            old->parent_ = nullptr;
            old->didMoveToParentViewController(nullptr);
        }
    // Runs as a push even if the new stack is shorter, and slides only if something was shown
    // before.
    transition(from, topViewController(), true, animated && from);
    for (auto& n : controllers)
        if (!has(previous, n)) n->didMoveToParentViewController(this);
}

// This and the next three pass the navigation controller's own appearance on to the top
// controller; covered ones hear nothing.
void NavigationController::viewWillAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillAppear(animated);
}
void NavigationController::viewDidAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidAppear(animated);
}
void NavigationController::viewWillDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillDisappear(animated);
}
void NavigationController::viewDidDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidDisappear(animated);
}

// The top controller decides about rotation; an empty stack falls back to the base class.
bool NavigationController::shouldAutorotate() const {
    ViewController* top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    ViewController* top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

} // namespace ui
