#pragma once
// The root of the view tree: covers the screen, its coordinates are window
// points. It routes touches: each new touch goes to the view it hits; a
// touch that hits no view but the window itself is handed back for the
// engine's touch dispatcher. Later phases of a touch follow its first.
// Gesture recognisers of the hit view and its ancestors see each touch
// before the view (see GestureRecognizer.h). Layout runs after each event.
#include <map>
#include <vector>
#include <memory>

#include "platform/engine/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;
class GestureRecognizer;

class Window : public View {
public:
    static std::shared_ptr<Window> create(const Rect& frame);
    explicit Window(const Rect& frame) : View(frame) {}
    ~Window() override;

    // The window the program shows (the last made key), or null.
    static Window* keyWindow();
    void makeKeyAndVisible();

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    // Its view fills the window (following its size) under every other view;
    // it appears at once. The previous one's view leaves.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    enum class Phase { Began, Moved, Ended, Cancelled };
    // Delivers the touches the views take; returns the rest, in order.
    engine::TouchSet routeTouches(Phase phase, const engine::TouchSet& touches);
    // Touches now followed by a view.
    size_t trackedTouchCount() const { return tracked_.size(); }

private:
    struct Tracked {
        std::weak_ptr<View> view;
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;   // nearest view first
        bool viewCancelled = false;   // a recogniser took the touch from the view
    };
    void resolveRecognizers(const std::vector<std::shared_ptr<GestureRecognizer>>& involved);
    std::map<int, Tracked> tracked_;  // touch id
    std::shared_ptr<ViewController> rootViewController_;
};

} // namespace ui
