#pragma once
// View controllers: a view loaded on first use, the appearance callbacks,
// modal presentation and dismissal, child containment and the orientation
// queries.
//
// Presenting and dismissing are transitions run by the Animator (0.3 s when
// animated, otherwise at the next step). One transition runs at a time;
// requests made meanwhile wait their turn in order, so that none is lost.
// A popover is dismissed by a tap outside it (see PopoverPresentationController).
// Order of the callbacks:
//   present B from A: A will disappear (full screen only), B will appear,
//     transition, A did disappear (full screen only), B did appear, completion;
//   dismiss B: B will disappear, A will appear (full screen only),
//     transition, B did disappear, A did appear (full screen only), completion.
// Dismissing a controller that presents nothing dismisses it from its
// presenter; dismissing one that presents a chain takes the whole chain
// down at once (the callbacks of each, top first), with one completion.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;
class NavigationController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// None: what an adaptive-style answer gives to keep the style as it is.
enum class ModalPresentationStyle { FullScreen, FormSheet, Popover, OverFullScreen, None };

// Bits of supportedInterfaceOrientations.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4),
    InterfaceOrientationMaskAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
    InterfaceOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first access: loadView, then viewDidLoad.
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(ViewPtr view);
    // Default: a plain view of the key window's size (or none's: zero).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }

    // Presentation.
    void presentViewController(const ViewControllerPtr& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentingViewController() const { return presenting_; }
    const ViewControllerPtr& presentedViewController() const { return presented_; }
    ModalPresentationStyle modalPresentationStyle() const { return style_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { style_ = s; }
    // The popover's placement and delegate (made on first use); null unless
    // the style is Popover.
    PopoverPresentationController* popoverPresentationController();
    // The style it is shown in now (a narrow window adapts sheets and
    // popovers); FullScreen when not presented.
    ModalPresentationStyle shownPresentationStyle() const { return shownStyle_; }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size s) { preferredContentSize_ = s; }
    // Whether a transition is running or waiting.
    static bool transitionsPending();

    // Containment.
    void addChildViewController(const ViewControllerPtr& child);
    void removeFromParentViewController();
    const std::vector<ViewControllerPtr>& childViewControllers() const { return children_; }
    ViewController* parentViewController() const { return parent_; }
    virtual void willMoveToParentViewController(ViewController*) {}
    virtual void didMoveToParentViewController(ViewController*) {}

    // What a navigation controller shows for this controller while on top.
    NavigationItem& navigationItem() { return navigationItem_; }
    const std::vector<BarButtonItemPtr>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    // The nearest navigation controller among this controller and its parents.
    NavigationController* navigationController() const;

    // Orientation.
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskAllButUpsideDown; }

protected:
    // Where the presented controller's view goes in the window (style,
    // window bounds); form sheets and popovers keep the presenter visible.
    virtual Rect frameForPresentedController(const ViewController& presented, const Rect& windowBounds) const;

private:
    friend class NavigationController;   // orders its stack of children
    struct Transition;
    static void runNextTransition();
    void doPresent(const ViewControllerPtr& controller, bool animated, std::function<void()> completion);
    void doDismiss(bool animated, std::function<void()> completion);
    ModalPresentationStyle adaptedStyle(const Rect& windowBounds);

    ViewPtr view_;
    std::string title_;
    ViewController* presenting_ = nullptr;
    ViewControllerPtr presented_;
    ModalPresentationStyle style_ = ModalPresentationStyle::FullScreen;
    ModalPresentationStyle shownStyle_ = ModalPresentationStyle::FullScreen;
    std::unique_ptr<PopoverPresentationController> popover_;
    ViewPtr backdrop_;   // catches taps outside a popover
    Size preferredContentSize_;
    std::vector<ViewControllerPtr> children_;
    ViewController* parent_ = nullptr;
    NavigationItem navigationItem_;
    std::vector<BarButtonItemPtr> toolbarItems_;
    bool hidPresenter_ = false;     // full screen: the presenter's view was taken out
    View* presenterSuperview_ = nullptr;
};

} // namespace ui
