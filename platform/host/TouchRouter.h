#pragma once
// Where the host's touches go: the UI window hit-tests first; the touches it
// does not take go to the engine's touch dispatcher.
#include <memory>

#include "platform/engine/Touch.h"
#include "platform/engine/TouchDispatcher.h"
#include "platform/host/InputMapper.h"
#include "platform/ui/Window.h"

namespace host {

class TouchRouter {
public:
    // `window` may be null (everything goes to the engine); it is held weakly.
    // The dispatcher is looked up at each event when none is given.
    explicit TouchRouter(std::weak_ptr<ui::Window> window = {}, engine::TouchDispatcher* dispatcher = nullptr)
        : window_(std::move(window)), dispatcher_(dispatcher) {}
    void setWindow(std::weak_ptr<ui::Window> window) { window_ = std::move(window); }

    void route(TouchPhase phase, const engine::TouchSet& touches);
    InputMapper::Sink sink() {
        return [this](TouchPhase p, const engine::TouchSet& s) { route(p, s); };
    }

private:
    std::weak_ptr<ui::Window> window_;
    engine::TouchDispatcher* dispatcher_;
};

} // namespace host
