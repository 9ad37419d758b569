/*
 * Feeds mouse, touchpad and touch-screen input to InputMapper and compares the touch events it
 * sends to its sink. Most tests record the events as text through Log, so one comparison covers
 * phase, ids, positions and order. The last test connects the sink to a TouchRouter instead, to
 * see whether a view or the canvas behind it receives the touch. That test uses the shared
 * Director and so resets it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/host/InputMapper.h"
#include "platform/host/TouchRouter.h"
#include "platform/ui/Window.h"

using host::InputMapper;
using host::TouchPhase;

namespace {

const char* phaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four enumerators. Without a default case, compilers can
    // warn when a new phase is not handled.
    return "?";
}

// One line per event: phase, then id:x,y<px,py for each touch.
std::string describe(TouchPhase phase, const engine::TouchSet& set) {
    std::string s = phaseName(phase);
    for (auto& t : set) {
        char buf[96];
        Point p = t->locationInView(), q = t->previousLocationInView();
        // Positions from a rotation carry tiny floating-point errors, since the cosine of M_PI / 2
        // is not exactly 0; rounding keeps the text comparable.
        std::snprintf(buf, sizeof buf, " %d:%g,%g<%g,%g", t->id(), std::round(p.x), std::round(p.y), std::round(q.x),
                      std::round(q.y));
        s += buf;
    }
    return s;
}

// Text is taken as each event arrives because the same touch object changes with later events. The
// pointers are kept so that a test can compare identity afterwards. The sink captures this, so a
// Log must outlive the mapper using it, which declaring it first ensures.
struct Log {
    std::vector<std::string> lines;
    std::vector<engine::TouchPtr> seen;
    InputMapper::Sink sink() {
        return [this](TouchPhase p, const engine::TouchSet& s) {
            lines.push_back(describe(p, s));
            for (auto& t : s) seen.push_back(t);
        };
    }
};

} // namespace

TEST(InputMapper, MouseDragIsOneFingerWithEveryMoveAndItsPreviousLocation) {
    Log log;
    InputMapper in(log.sink(), {375, 667});
    in.pointerMoved({5, 5});   // no button: nothing
    in.buttonPressed({10, 20}, false);
    in.pointerMoved({12, 24});
    in.pointerMoved({12, 24});   // no motion: no event
    in.pointerMoved({15, 30});
    // The pointer was last at 15,30, so the release first yields a moved event to 18,30 and then
    // the ended one, which still has 15,30 as its previous location.
    in.buttonReleased({18, 30});   // the last motion arrives with the release
    in.pointerMoved({40, 40});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"began 1:10,20<10,20", "moved 1:12,24<10,20",
                                                   "moved 1:15,30<12,24", "moved 1:18,30<15,30",
                                                   "ended 1:18,30<15,30"}));
    // One object from began to ended.
    for (auto& t : log.seen) EXPECT_EQ(t, log.seen.front());
}

TEST(InputMapper, AltDragIsTwoFingersMirroredAboutTheCentre) {
    Log log;
    InputMapper in(log.sink(), {400, 600});
    // The second finger is the first mirrored in the 400 x 600 view: 400 - 100 = 300 and 600 - 200
    // = 400.
    in.buttonPressed({100, 200}, true);
    in.pointerMoved({90, 180});
    // Released where the pointer already is, so no further moved event comes before ended.
    in.buttonReleased({90, 180});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"began 1:100,200<100,200 2:300,400<300,400",
                                                   "moved 1:90,180<100,200 2:310,420<300,400",
                                                   "ended 1:90,180<100,200 2:310,420<300,400"}));
    EXPECT_EQ(in.liveTouches(), 0u);
}

TEST(InputMapper, TouchpadPinchAndRotateAreTwoFingersAboutThePointer) {
    Log log;
    InputMapper in(log.sink(), {400, 600});
    // The fingers start 50 to the left and right of the pointer, at x = 150 and 250.
    in.pinchBegan({200, 300});
    in.pinchUpdated(2.0, 0);
    // Scale and angle count from the start of the pinch: a repeated 2.0 keeps the distance at 100
    // instead of doubling it again, and the quarter turn puts the fingers above and below the
    // pointer.
    in.pinchUpdated(2.0, M_PI / 2);
    in.pinchUpdated(NAN, NAN);   // nothing usable: no event
    in.pinchEnded();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"began 3:150,300<150,300 4:250,300<250,300",
                                                   "moved 3:100,300<150,300 4:300,300<250,300",
                                                   "moved 3:200,200<100,300 4:200,400<300,300",
                                                   "ended 3:200,200<100,300 4:200,400<300,300"}));
}

TEST(InputMapper, TouchScreenTouchesKeepTheirOwnIdsAndFocusLossCancelsAll) {
    Log log;
    InputMapper in(log.sink(), {400, 600});
    // The screen's ids 77 and 78 come out as 100 and 101, apart from the 1 to 4 seen for mouse and
    // pinch touches.
    in.touchBegan(77, {10, 10});
    in.touchBegan(78, {20, 20});
    in.touchMoved(77, {11, 12});
    in.touchEnded(78, {20, 20});
    in.buttonPressed({5, 5}, false);
    // Both live touches, the mouse's and finger 77's, are cancelled in one event; finger 78 has
    // already ended and is not in it.
    in.cancelAll();
    in.touchMoved(77, {30, 30});   // gone
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"began 100:10,10<10,10", "began 101:20,20<20,20", "moved 100:11,12<10,10",
                                        "ended 101:20,20<20,20", "began 1:5,5<5,5",
                                        "cancelled 1:5,5<5,5 100:11,12<10,10"}));
    EXPECT_EQ(in.liveTouches(), 0u);
}

namespace {
// Records full event text, as the test checks the positions the canvas gets; for Button, counts
// are enough.
class Canvas : public engine::StandardTouchDelegate {
public:
    std::vector<std::string> lines;
    void touchesBegan(const engine::TouchSet& s) override { lines.push_back(describe(TouchPhase::Began, s)); }
    void touchesMoved(const engine::TouchSet& s) override { lines.push_back(describe(TouchPhase::Moved, s)); }
    void touchesEnded(const engine::TouchSet& s) override { lines.push_back(describe(TouchPhase::Ended, s)); }
};

class Button : public ui::View {
public:
    using View::View;
    int began = 0, ended = 0;
    void touchesBegan(const engine::TouchSet&) override { ++began; }
    void touchesEnded(const engine::TouchSet&) override { ++ended; }
};
} // namespace

TEST(InputMapper, ATapOnAButtonOverTheCanvasDoesNotReachTheCanvas) {
    // The Director is shared by the whole process, so delegates left by another test would
    // otherwise still be registered.
    engine::Director::resetSharedDirector();
    auto window = ui::Window::create({0, 0, 375, 667});
    auto button = std::make_shared<Button>(Rect{20, 20, 60, 40});
    window->addSubview(button);
    auto canvas = std::make_shared<Canvas>();
    engine::Director::sharedDirector().touchDispatcher().addStandardDelegate(canvas, 0);
    host::TouchRouter router(window);
    InputMapper in(router.sink(), {375, 667});

    // The button covers x from 20 to 80 and y from 20 to 60, so 30,30 hits it and 200,300 below
    // misses it.
    in.buttonPressed({30, 30}, false);
    in.buttonReleased({30, 30});
    EXPECT_EQ(button->began, 1);
    EXPECT_EQ(button->ended, 1);
    EXPECT_TRUE(canvas->lines.empty());

    in.buttonPressed({200, 300}, false);
    in.pointerMoved({210, 300});
    in.buttonReleased({210, 300});
    EXPECT_EQ(canvas->lines, (std::vector<std::string>{"began 1:200,300<200,300", "moved 1:210,300<200,300",
                                                       "ended 1:210,300<200,300"}));
    // Still 1 from the first tap: the drag outside went to the canvas alone.
    EXPECT_EQ(button->began, 1);
    engine::Director::resetSharedDirector();
}
