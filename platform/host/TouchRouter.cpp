/*
 * Offers each set of touches to the UI window and passes what it leaves over to the engine's
 * dispatcher under the same phase. Without a living window the whole set goes to the engine.
 */
#include "platform/host/TouchRouter.h"

#include "platform/engine/Director.h"

namespace host {

void TouchRouter::route(TouchPhase phase, const engine::TouchSet& touches) {
    engine::TouchSet rest = touches;
    if (auto window = window_.lock()) {
        // Indexed by the phase's number, so the order must match host::TouchPhase.
        static constexpr ui::Window::Phase kPhases[] = {ui::Window::Phase::Began, ui::Window::Phase::Moved,
                                                        ui::Window::Phase::Ended, ui::Window::Phase::Cancelled};
        rest = window->routeTouches(kPhases[int(phase)], touches);
    }
    if (rest.empty()) return;
    engine::TouchDispatcher& d = dispatcher_ ? *dispatcher_ : engine::Director::sharedDirector().touchDispatcher();
    switch (phase) {
    case TouchPhase::Began: d.touchesBegan(rest); break;
    case TouchPhase::Moved: d.touchesMoved(rest); break;
    case TouchPhase::Ended: d.touchesEnded(rest); break;
    case TouchPhase::Cancelled: d.touchesCancelled(rest); break;
    }
}

} // namespace host
