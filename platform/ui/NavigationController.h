#pragma once
// A stack of controllers (its children) under a navigation bar, with a
// toolbar below showing the top controller's toolbar items. Pushing and
// popping slide the views in 0.3 s when animated; the appearance callbacks
// of the two controllers run around the slide while the navigation
// controller's view is in a window. Translucent bars lay the content under
// them; opaque ones beside them.
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> initWithRootViewController(const ViewControllerPtr& root);
    NavigationController();
    ~NavigationController() override;

    std::vector<ViewControllerPtr> viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
    ViewController* topViewController() const;
    // The top controller's presented controller, else the top controller.
    ViewController* visibleViewController() const;
    void pushViewController(const ViewControllerPtr& controller, bool animated);
    // The root stays; returns what was popped.
    ViewControllerPtr popViewControllerAnimated(bool animated);
    std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);

    NavigationBar* navigationBar() const { return bar_.get(); }
    Toolbar* toolbar() const { return toolbar_.get(); }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // The bars show the top controller's items.
    void updateBars();
    // Where the top controller's view goes.
    Rect contentFrame() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    void layout();
    bool inWindow();
    void transition(ViewController* from, ViewController* to, bool forward, bool animated);

    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false, toolbarHidden_ = true;
    int sliding_ = 0;   // slides running
};

} // namespace ui
