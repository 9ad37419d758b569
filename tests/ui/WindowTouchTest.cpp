/*
 * Checks how a window shares touches between its views and its caller. Routing a phase delivers
 * each touch to the view that took it when it began and returns the touches no view took. The test
 * follows several touches through their phases on one window, so each group needs the earlier ones
 * to have ended. A recording view supplies the evidence of what was delivered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Window.h"

using namespace ui;

namespace {
class Recorder : public View {
public:
    using View::View;
    std::vector<std::string> log;
    // Positions are logged in the view's own coordinates, cut to whole numbers, so a touch at (20,
    // 30) on a view at (10, 10) is logged as 10,20.
    void note(const char* phase, const engine::TouchSet& set) {
        for (auto& t : set) {
            Point p = locationInView(*t);
            log.push_back(std::string(phase) + " " + std::to_string(t->id()) + " " + std::to_string(int(p.x)) + "," +
                          std::to_string(int(p.y)));
        }
    }
    void touchesBegan(const engine::TouchSet& s) override { note("began", s); }
    void touchesMoved(const engine::TouchSet& s) override { note("moved", s); }
    void touchesEnded(const engine::TouchSet& s) override { note("ended", s); }
    void touchesCancelled(const engine::TouchSet& s) override { note("cancelled", s); }
};

std::vector<int> ids(const engine::TouchSet& set) {
    std::vector<int> out;
    for (auto& t : set) out.push_back(t->id());
    return out;
}
} // namespace

TEST(WindowTouches, ViewsTakeWhatTheyHitAndTheRestGoesOn) {
    auto window = Window::create({0, 0, 100, 100});
    auto button = std::make_shared<Recorder>(Rect{10, 10, 40, 40});
    window->addSubview(button);
    auto a = std::make_shared<engine::Touch>(1, Point{20, 30});
    auto b = std::make_shared<engine::Touch>(2, Point{80, 80});

    EXPECT_TRUE(window->routeTouches(Window::Phase::Began, {a, b}) == engine::TouchSet{b});
    a->moveTo({70, 70});   // leaves the button: still its touch
    b->moveTo({30, 30});   // enters it: still not its touch
    EXPECT_EQ(ids(window->routeTouches(Window::Phase::Moved, {a, b})), std::vector<int>{2});
    EXPECT_EQ(ids(window->routeTouches(Window::Phase::Ended, {a, b})), std::vector<int>{2});
    EXPECT_EQ(window->trackedTouchCount(), 0u);
    // Touch 1 keeps reporting after it leaves, with 70 - 10 = 60 beyond the view's 40 units. Touch
    // 2 is absent although it moved over the button.
    EXPECT_EQ(button->log, (std::vector<std::string>{"began 1 10,20", "moved 1 60,60", "ended 1 60,60"}));

    // Touches outside any view, and views that take no touches, pass on.
    button->setUserInteractionEnabled(false);
    auto c = std::make_shared<engine::Touch>(3, Point{20, 20});
    EXPECT_EQ(ids(window->routeTouches(Window::Phase::Began, {c})), std::vector<int>{3});
    EXPECT_EQ(ids(window->routeTouches(Window::Phase::Cancelled, {c})), std::vector<int>{3});

    // A view that goes away while touched gets nothing more, and its touch
    // does not turn up at the engine halfway.
    button->setUserInteractionEnabled(true);
    auto d = std::make_shared<engine::Touch>(4, Point{20, 20});
    // An empty result means the button took the touch, which the steps after its removal depend
    // on.
    EXPECT_TRUE(window->routeTouches(Window::Phase::Began, {d}).empty());
    button->removeFromSuperview();
    std::weak_ptr<Recorder> gone = button;
    button.reset();
    // Expiry shows that tracking a touch does not keep its view alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(window->routeTouches(Window::Phase::Moved, {d}).empty());
    // The end must still be routed after the view is gone, since it clears the record of the
    // touch.
    EXPECT_TRUE(window->routeTouches(Window::Phase::Ended, {d}).empty());
    EXPECT_EQ(window->trackedTouchCount(), 0u);
}
