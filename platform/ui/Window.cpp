#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {

namespace {
Window* g_keyWindow = nullptr;
}

std::shared_ptr<Window> Window::create(const Rect& frame) { return std::make_shared<Window>(frame); }

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

Window* Window::keyWindow() { return g_keyWindow; }

void Window::makeKeyAndVisible() {
    g_keyWindow = this;
    setHidden(false);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    if (rootViewController_) {
        auto old = rootViewController_;
        old->viewWillDisappear(false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->viewDidDisappear(false);
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    const ViewPtr& v = rootViewController_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    rootViewController_->viewWillAppear(false);
    insertSubview(v, 0);
    rootViewController_->viewDidAppear(false);
}

engine::TouchSet Window::routeTouches(Phase phase, const engine::TouchSet& touches) {
    engine::TouchSet rest;
    // Per view, its touches of this event, in the order the views were first met.
    std::vector<std::pair<ViewPtr, engine::TouchSet>> groups;
    auto add = [&](const ViewPtr& v, const engine::TouchPtr& t) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == v; });
        if (it == groups.end()) groups.push_back({v, {t}});
        else it->second.push_back(t);
    };
    for (const auto& t : touches) {
        if (!t) continue;
        if (phase == Phase::Began) {
            ViewPtr hit = hitTest(t->locationInView());
            if (hit && hit.get() != this) {
                tracked_[t->id()] = hit;
                add(hit, t);
            } else {
                tracked_.erase(t->id());
                rest.push_back(t);
            }
            continue;
        }
        auto it = tracked_.find(t->id());
        if (it == tracked_.end()) {
            rest.push_back(t);
            continue;
        }
        ViewPtr v = it->second.lock();
        if (phase == Phase::Ended || phase == Phase::Cancelled) tracked_.erase(it);
        if (v) add(v, t);
    }
    for (auto& [view, set] : groups) {
        switch (phase) {
        case Phase::Began: view->touchesBegan(set); break;
        case Phase::Moved: view->touchesMoved(set); break;
        case Phase::Ended: view->touchesEnded(set); break;
        case Phase::Cancelled: view->touchesCancelled(set); break;
        }
    }
    layoutIfNeeded();
    return rest;
}

} // namespace ui
