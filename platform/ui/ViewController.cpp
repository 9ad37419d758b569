/*
 * Runs modal presentation and dismissal for view controllers, loads their views on demand and
 * keeps the links between parents and children. Requests become closures in one queue shared by
 * all controllers. A started closure has to reach endTransition, on failure as well as on success,
 * or the queue stays blocked. doPresent and doDismiss set the links, send the first callbacks and
 * place the views, then pass the second half to slide, which runs it when the Animator is done.
 * The queue state has no lock, so calls belong on the main thread, as for the views.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <deque>
#include <typeinfo>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr double kTransitionDuration = 0.3;
constexpr double kCompactWidthLimit = 600;   // narrower windows present sheets full screen

// Transitions that have not started, oldest first. The running one has already been taken out, so
// an empty queue does not mean idle: g_running tells that.
std::deque<std::function<void()>> g_queue;
bool g_running = false;

enum class Appearance { WillAppear, DidAppear, WillDisappear, DidDisappear };

// The callback on the controller and on its children whose views are in its view.
void notify(ViewController& vc, Appearance what, bool animated) {
    switch (what) {
    case Appearance::WillAppear: vc.viewWillAppear(animated); break;
    case Appearance::DidAppear: vc.viewDidAppear(animated); break;
    case Appearance::WillDisappear: vc.viewWillDisappear(animated); break;
    case Appearance::DidDisappear: vc.viewDidDisappear(animated); break;
    }
    // A copy, because a callback may add or remove children while the loop runs; it also keeps
    // each child alive until its turn.
    std::vector<ViewControllerPtr> children = vc.childViewControllers();
    for (auto& child : children) {
        // isViewLoaded comes before view(), which would otherwise load a view just to find that it
        // is not on show.
        if (child->isViewLoaded() && vc.isViewLoaded() && child->view()->isDescendantOfView(vc.view().get()))
            notify(*child, what, animated);
    }
}

// Falls back to the key window when the view is not loaded or hangs in no window, as for a
// presenter whose view a full-screen presentation took out. The result can be null.
Window* windowOf(ViewController& vc) {
    if (vc.isViewLoaded())
        if (auto* w = dynamic_cast<Window*>(vc.view()->rootView())) return w;
    return Window::keyWindow();
}

// Covers the window under a popover: a tap on it dismisses the popover.
class PopoverBackdrop : public View {
public:
    // The controller owns its backdrop through backdrop_, so a strong pointer back would keep both
    // alive for good.
    PopoverBackdrop(const Rect& frame, std::weak_ptr<ViewController> popover) : View(frame), popover_(std::move(popover)) {}
    void touchesEnded(const engine::TouchSet&) override {
        auto vc = popover_.lock();
        // dismissing_ stops a second tap during the slide from queueing another dismissal. It
        // needs no reset, since doPresent makes a new backdrop each time, and it is set after the
        // delegate has agreed, so a refused tap can be tried again.
        if (!vc || !vc->presentingViewController() || dismissing_) return;
        PopoverPresentationController* pc = vc->popoverPresentationController();
        auto delegate = pc ? pc->delegate() : nullptr;
        if (delegate && !delegate->popoverPresentationControllerShouldDismissPopover(*pc)) return;
        dismissing_ = true;
        std::weak_ptr<ViewController> weak = vc;
        // Asked of the presenter, so that the popover goes together with whatever it presents
        // itself. Asked of the popover, a controller above it would be dismissed in its place.
        vc->presentingViewController()->dismissViewControllerAnimated(true, [weak] {
            auto gone = weak.lock();
            if (!gone) return;
            PopoverPresentationController* p = gone->popoverPresentationController();
            if (auto d = p ? p->delegate() : nullptr) d->popoverPresentationControllerDidDismissPopover(*p);
        });
    }

private:
    std::weak_ptr<ViewController> popover_;
    bool dismissing_ = false;
};

// The next transition starts from a posted call, not from inside the one that is ending. A new
// request may get in before that call and start the queue itself, hence the second look at
// g_running there.
void endTransition() {
    g_running = false;
    Animator::shared().post([] {
        if (!g_running && !g_queue.empty()) {
            g_running = true;
            // Taken out of the queue before it runs, because a request that fails ends its
            // transition at once.
            auto next = std::move(g_queue.front());
            g_queue.pop_front();
            next();
        }
    });
}

void enqueue(std::function<void()> fn) {
    // A reset of the Animator drops the running transition: the queue goes with it.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Animator::shared().addResetHook([] {
            g_queue.clear();
            g_running = false;
        });
    }
    // Added at the back before the front is taken. If X still waits for its posted start when Y is
    // requested, this call starts X and leaves Y queued, so the order holds.
    g_queue.push_back(std::move(fn));
    if (g_running) return;
    g_running = true;
    auto next = std::move(g_queue.front());
    g_queue.pop_front();
    next();
}

// Slides the view in from below (or out), over the transition's time.
void slide(const ViewPtr& view, double height, bool in, bool animated, std::function<void()> done) {
    // Without animation the end still comes through the Animator, so callers have one path to
    // completion.
    if (!animated) {
        Animator::shared().run(0, 0, 0, {}, [done = std::move(done)](bool) { done(); });
        return;
    }
    // The animation does not keep the view alive. If the view goes away the steps do nothing, but
    // done still runs, as the queue depends on it.
    std::weak_ptr<View> weak = view;
    auto place = [weak, height, in](double t) {
        auto v = weak.lock();
        if (!v) return;
        // Each step starts again from the model state, so offsets do not add up and a frame set
        // during the slide is followed. With a height of 800 and t = 0.25, a view coming in is 600
        // below its place and one going out is 200 below.
        View::Presentation p = v->modelState();
        double offset = in ? (1 - t) * height : t * height;
        p.center.y += offset;
        p.animation = -1;
        v->setPresentation(p);
    };
    // Places the view before the first Animator step; a view coming in could otherwise be drawn
    // once at its final position.
    place(0);
    Animator::shared().run(kTransitionDuration, 0, in ? AnimationOptionCurveEaseOut : AnimationOptionCurveEaseIn,
                           place, [weak, done = std::move(done)](bool) {
                               if (auto v = weak.lock()) v->setPresentation(std::nullopt);
                               done();
                           });
}

} // namespace

// Children and the presented controller may have other owners and outlive this one; their pointers
// back are raw and would dangle.
ViewController::~ViewController() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

// viewDidLoad runs once view_ is set, so it can call view() itself. A loadView override must use
// setView instead: calling view() while view_ is still null would recurse. After setView(nullptr)
// the next call loads again.
const ViewPtr& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) view_ = View::create();
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) { view_ = std::move(view); }

void ViewController::loadView() {
    Window* w = Window::keyWindow();
    view_ = View::create(w ? w->bounds() : Rect{});
}

bool ViewController::transitionsPending() { return g_running || !g_queue.empty(); }

PopoverPresentationController* ViewController::popoverPresentationController() {
    // Tests the requested style, not the shown one, so a popover adapted to full screen still
    // reaches its delegate.
    if (style_ != ModalPresentationStyle::Popover) return nullptr;
    if (!popover_) popover_ = std::make_unique<PopoverPresentationController>();
    return popover_.get();
}

ModalPresentationStyle ViewController::adaptedStyle(const Rect& wb) {
    // A width of 599 is compact, 600 is not.
    bool compact = wb.size.width < kCompactWidthLimit;
    switch (style_) {
    case ModalPresentationStyle::FormSheet:
        return compact ? ModalPresentationStyle::FullScreen : style_;
    case ModalPresentationStyle::Popover: {
        if (!compact) return style_;
        // The call also makes popover_ when there is none yet, which the dereference on the next
        // line relies on.
        auto delegate = popoverPresentationController()->delegate();
        ModalPresentationStyle s = delegate ? delegate->adaptivePresentationStyleForPresentationController(*popover_)
                                            : ModalPresentationStyle::FullScreen;
        // None and Popover both keep the popover, OverFullScreen is taken as it is, and another
        // answer such as FormSheet becomes FullScreen.
        if (s == ModalPresentationStyle::None || s == ModalPresentationStyle::Popover) return ModalPresentationStyle::Popover;
        return s == ModalPresentationStyle::OverFullScreen ? s : ModalPresentationStyle::FullScreen;
    }
    case ModalPresentationStyle::None:
        return ModalPresentationStyle::FullScreen;
    default:
        return style_;
    }
}

Rect ViewController::frameForPresentedController(const ViewController& presented, const Rect& wb) const {
    ModalPresentationStyle style = presented.shownStyle_;
    if (style != ModalPresentationStyle::FormSheet && style != ModalPresentationStyle::Popover) return wb;
    Size s = presented.preferredContentSize_;
    // Written as a negation so that a NaN size also gets the default.
    if (!(s.width > 0 && s.height > 0)) s = style == ModalPresentationStyle::FormSheet ? Size{540, 620} : Size{320, 480};
    // adaptedStyle does not make popover_ in a wide window, so a popover whose presentation object
    // was never asked for is centred like a sheet.
    if (style == ModalPresentationStyle::Popover && presented.popover_) return presented.popover_->frameForSize(s, wb);
    // In a 700 x 500 window a default form sheet shrinks from 540 x 620 to 540 x 500 and lands at
    // (80, 0).
    s = {std::min(s.width, wb.size.width), std::min(s.height, wb.size.height)};
    return {wb.midX() - s.width / 2, wb.midY() - s.height / 2, s.width, s.height};
}

void ViewController::presentViewController(const ViewControllerPtr& controller, bool animated,
                                           std::function<void()> completion) {
    // The queued request holds the new controller but not the presenter, which may go away while
    // waiting. The request is checked when its turn comes, and a refused one is logged without
    // calling its completion.
    std::weak_ptr<ViewController> self = weak_from_this();
    enqueue([self, controller, animated, completion = std::move(completion)]() mutable {
        auto me = self.lock();
        if (!me) {
            ORV_LOG("present: the presenting controller is gone");
            endTransition();
            return;
        }
        me->doPresent(controller, animated, std::move(completion));
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // What there is to dismiss is looked up when the turn comes, so a dismissal requested right
    // after a presentation finds the controller presented.
    std::weak_ptr<ViewController> self = weak_from_this();
    enqueue([self, animated, completion = std::move(completion)]() mutable {
        auto me = self.lock();
        if (!me) {
            ORV_LOG("dismiss: the controller is gone");
            endTransition();
            return;
        }
        me->doDismiss(animated, std::move(completion));
    });
}

void ViewController::doPresent(const ViewControllerPtr& c, bool animated, std::function<void()> completion) {
    if (!c || c.get() == this || c->presenting_ || c->parent_) {
        ORV_LOG("present: %s cannot be presented", c ? typeid(*c).name() : "nothing");
        endTransition();
        return;
    }
    if (presented_) {
        ORV_LOG("present: %s is already presenting %s", typeid(*this).name(), typeid(*presented_).name());
        endTransition();
        return;
    }
    Window* window = windowOf(*this);
    if (!window) {
        ORV_LOG("present: %s is not in a window", typeid(*this).name());
        endTransition();
        return;
    }
    // Captured below so that the presenter lives until the transition ends.
    auto keep = shared_from_this();
    // The links and the shown style are set before view() may load the view: viewDidLoad can then
    // read them, and frameForPresentedController needs shownStyle_.
    presented_ = c;
    c->presenting_ = this;
    c->shownStyle_ = c->adaptedStyle(window->bounds());
    bool full = c->shownStyle_ == ModalPresentationStyle::FullScreen;
    const ViewPtr& cv = c->view();
    cv->setFrame(frameForPresentedController(*c, window->bounds()));
    if (c->shownStyle_ == ModalPresentationStyle::Popover) {
        // Added before the popover's view, so it lies under it and over the rest of the window.
        c->backdrop_ = std::make_shared<PopoverBackdrop>(window->bounds(), c);
        window->addSubview(c->backdrop_);
    }
    if (full) notify(*this, Appearance::WillDisappear, animated);
    notify(*c, Appearance::WillAppear, animated);
    window->addSubview(cv);
    // Lays the new view out before the slide shows it.
    window->layoutIfNeeded();
    slide(cv, window->bounds().size.height, true, animated,
          [keep, c, full, animated, completion = std::move(completion)]() {
              // The presenter's view leaves once the new one covers it. Its superview is
              // remembered, and hidPresenter_ tells doDismiss to put it back.
              if (full && keep->isViewLoaded() && keep->view()->superview()) {
                  keep->presenterSuperview_ = keep->view()->superview();
                  keep->view()->removeFromSuperview();
                  c->hidPresenter_ = true;
              }
              if (full) notify(*keep, Appearance::DidDisappear, animated);
              notify(*c, Appearance::DidAppear, animated);
              // Runs while the transition still counts as running, so a request made in it waits
              // in the queue.
              if (completion) completion();
              endTransition();
          });
}

void ViewController::doDismiss(bool animated, std::function<void()> completion) {
    if (!presented_) {
        // Handed on within the same transition; a new request would wait for this one to end.
        if (presenting_) return presenting_->doDismiss(animated, std::move(completion));
        ORV_LOG("dismiss: %s presents nothing", typeid(*this).name());
        endTransition();
        return;
    }
    auto keep = shared_from_this();
    // The chain above this controller, top first.
    std::vector<ViewControllerPtr> chain;
    // If A presents B and B presents C, dismissing from A gives {C, B}.
    for (ViewControllerPtr c = presented_; c; c = c->presented_) chain.insert(chain.begin(), c);
    const ViewControllerPtr& top = chain.front();
    bool reveal = presented_->hidPresenter_;
    for (auto& c : chain) notify(*c, Appearance::WillDisappear, animated);
    if (reveal) notify(*this, Appearance::WillAppear, animated);
    Window* window = windowOf(*top);
    // Views under the top one go at once; the presenter's comes back under them.
    for (size_t i = 1; i < chain.size(); ++i)
        if (chain[i]->isViewLoaded()) chain[i]->view()->removeFromSuperview();
    if (reveal && presenterSuperview_ && isViewLoaded()) {
        // Goes below the departing view when both share a superview, so the slide uncovers it.
        View* under = top->isViewLoaded() && top->view()->superview() == presenterSuperview_ ? top->view().get()
                                                                                           : nullptr;
        if (under) presenterSuperview_->insertSubviewBelow(view_, under);
        else presenterSuperview_->addSubview(view_);
        presenterSuperview_ = nullptr;
    }
    double height = window ? window->bounds().size.height : 0;
    ViewPtr topView = top->isViewLoaded() ? top->view() : nullptr;
    // Holds the whole chain, so no controller dies when the links between them are cut.
    auto finish = [keep, chain, reveal, animated, completion = std::move(completion)]() {
        for (auto& c : chain) {
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            if (c->backdrop_) c->backdrop_->removeFromSuperview();
            c->backdrop_.reset();
            notify(*c, Appearance::DidDisappear, animated);
        }
        // A second pass, so the callbacks above still see the whole chain linked.
        for (auto& c : chain) {
            c->presented_.reset();
            c->presenting_ = nullptr;
            c->hidPresenter_ = false;
            c->presenterSuperview_ = nullptr;
            c->shownStyle_ = ModalPresentationStyle::FullScreen;
        }
        keep->presented_.reset();
        if (reveal) notify(*keep, Appearance::DidAppear, animated);
        if (completion) completion();
        endTransition();
    };
    if (topView) slide(topView, height, false, animated, std::move(finish));
    else Animator::shared().run(0, 0, 0, {}, [finish = std::move(finish)](bool) { finish(); });
}

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    // Adding a child to its present parent again does nothing, so it gets no duplicate entry or
    // callback.
    if (!child || child.get() == this || child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    // Called while parent_ is still null. The matching didMoveToParentViewController is not sent
    // from here, and the child's view is not added to any view.
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(child);
}

void ViewController::setToolbarItems(std::vector<BarButtonItemPtr> items, bool) {
    std::erase(items, nullptr);
    toolbarItems_ = std::move(items);
    if (auto* nav = navigationController()) nav->updateBars();
}

NavigationController* ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller gets the one around it, not itself.
    for (const ViewController* c = parent_; c; c = c->parent_)
        if (auto* nav = dynamic_cast<const NavigationController*>(c)) return const_cast<NavigationController*>(nav);
    return nullptr;
}

void ViewController::removeFromParentViewController() {
    if (!parent_) return;
    // The parent's list may hold the last owning pointer; without this the erase could destroy the
    // controller before its callback.
    auto keep = shared_from_this();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

} // namespace ui
