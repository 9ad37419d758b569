/*
 * Implements the window at the root of a view tree: it installs a root controller's view and
 * routes touch events to views and gesture recognisers. When a touch begins, a hit test fixes its
 * view and the recognisers on the path up from it, and tracked_ keeps them under the touch's id
 * until it ends or is cancelled. In every event the recognisers go first, conflicts between them
 * are settled, and their states then decide whether the views hear of the touch. Touches that
 * belong to no subview are handed back to the caller.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {
// Not an owner: the window's destructor clears it, so that keyWindow() gives null rather than a
// dangling pointer.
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

// Setting the same controller again does nothing, and null only takes the old one out. The new
// view gets its frame before viewWillAppear, and is in the tree by viewDidAppear.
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

// Order in `involved` breaks ties: if A and B share a touch and both are in Began, the earlier one
// makes the other fail. The state is read at each one's turn, so an earlier fail() counts.
void Window::resolveRecognizers(const std::vector<std::shared_ptr<GestureRecognizer>>& involved) {
    // The first recogniser that has taken its touches makes the others
    // that share them fail, unless a delegate lets both go on.
    auto shares = [&](const GestureRecognizer& a, const GestureRecognizer& b) {
        // One touch in common is enough: with A on touches 1 and 2 and B on 2 and 3, they share
        // touch 2.
        for (auto& [id, tr] : tracked_) {
            bool hasA = false, hasB = false;
            for (auto& w : tr.recognizers) {
                auto g = w.lock();
                hasA |= g.get() == &a;
                hasB |= g.get() == &b;
            }
            if (hasA && hasB) return true;
        }
        return false;
    };
    auto simultaneous = [](GestureRecognizer& a, GestureRecognizer& b) {
        auto da = a.delegate(), db = b.delegate();
        // A yes from either delegate is enough; each is asked with its own recogniser first.
        return (da && da->shouldRecognizeSimultaneously(a, b)) || (db && db->shouldRecognizeSimultaneously(b, a));
    };
    for (auto& winner : involved) {
        GestureState s = winner->state();
        if (s != GestureState::Began && s != GestureState::Changed && s != GestureState::Ended) continue;
        for (auto& other : involved) {
            if (other == winner || other->finished()) continue;
            if (!shares(*winner, *other) || simultaneous(*winner, *other)) continue;
            other->fail();
        }
    }
}

engine::TouchSet Window::routeTouches(Phase phase, const engine::TouchSet& touches) {
    engine::TouchSet rest;
    const int phaseIndex = int(phase);
    // Per view and per recogniser, their touches of this event, in the order first met.
    std::vector<std::pair<ViewPtr, engine::TouchSet>> groups;
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, engine::TouchSet>> recognizerGroups;
    auto add = [](auto& list, const auto& key, const engine::TouchPtr& t) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& g) { return g.first == key; });
        if (it == list.end()) list.push_back({key, {t}});
        else it->second.push_back(t);
    };
    std::vector<int> ids;
    for (const auto& t : touches) {
        if (!t) continue;
        if (phase == Phase::Began) {
            ViewPtr hit = hitTest(t->locationInView());
            if (!hit || hit.get() == this) {
                // Drops an entry left under the same id, so that later phases of this touch go to
                // the caller too.
                tracked_.erase(t->id());
                rest.push_back(t);
                continue;
            }
            Tracked tr;
            tr.view = hit;
            // Collects from the hit view upwards, so the deepest view's recognisers come first.
            // The list is fixed here: one enabled later in the touch does not get it.
            for (View* v = hit.get(); v; v = v->superview())
                for (auto& g : v->gestureRecognizers())
                    if (g->isEnabled()) tr.recognizers.push_back(g);
            tracked_[t->id()] = std::move(tr);
        }
        auto it = tracked_.find(t->id());
        if (it == tracked_.end()) {
            rest.push_back(t);
            continue;
        }
        ids.push_back(t->id());
        for (auto& w : it->second.recognizers)
            if (auto g = w.lock()) add(recognizerGroups, g, t);
    }

    std::vector<std::shared_ptr<GestureRecognizer>> involved;
    for (auto& [g, set] : recognizerGroups) {
        // Called once per event with all of the recogniser's touches, so two moving fingers arrive
        // as one set of two.
        g->handleTouches(phaseIndex, set);
        involved.push_back(g);
    }
    // Must run after every recogniser has handled the event and before the loop below, which reads
    // their states.
    resolveRecognizers(involved);

    // The views get what no recogniser took; a taken touch is cancelled for its view once.
    std::vector<std::pair<ViewPtr, engine::TouchSet>> cancelledGroups;
    for (const auto& t : touches) {
        if (!t) continue;
        auto it = tracked_.find(t->id());
        if (it == tracked_.end() || std::find(ids.begin(), ids.end(), t->id()) == ids.end()) continue;
        Tracked& tr = it->second;
        ViewPtr v = tr.view.lock();
        bool taken = false;
        for (auto& w : tr.recognizers) {
            auto g = w.lock();
            if (!g || !g->cancelsTouchesInView()) continue;
            GestureState s = g->state();
            taken |= s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
        }
        if (v && !tr.viewCancelled) {
            // The view has already heard of this touch, so it gets a cancel in place of the event.
            // If a recogniser reaches Ended as the finger lifts, the view receives
            // touchesCancelled, not touchesEnded.
            if (taken && phase != Phase::Began) {
                tr.viewCancelled = true;
                add(cancelledGroups, v, t);
            } else if (!taken) {
                add(groups, v, t);
            } else {
                tr.viewCancelled = true;   // taken at its first event: the view never hears of it
            }
        }
    }
    for (auto& [view, set] : cancelledGroups) view->touchesCancelled(set);
    for (auto& [view, set] : groups) {
        switch (phase) {
        case Phase::Began: view->touchesBegan(set); break;
        case Phase::Moved: view->touchesMoved(set); break;
        case Phase::Ended: view->touchesEnded(set); break;
        case Phase::Cancelled: view->touchesCancelled(set); break;
        }
    }
    // Entries go only after delivery, since the loop above still needs them.
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (int id : ids) tracked_.erase(id);
        for (auto& g : involved) g->resetIfFinished();
    }
    layoutIfNeeded();
    return rest;
}

} // namespace ui
