#pragma once
// The editor launched without a window: the launch steps that build the
// engine and the editing scene (director and high-resolution switch, the
// resource lookup, the effect catalogue, the main layer), on a headless GL
// context, for one device. The export command and the benchmarks drive the
// editor through it. Ending it tears the engine down again.
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "platform/services/DeviceProfile.h"

namespace gl {
class HeadlessContext;
}

class MainLayer;

class HeadlessLaunch {
public:
    // Uses the current GL context when there is one, else makes a headless
    // one. Null with `error` set when no context can be had.
    static std::unique_ptr<HeadlessLaunch> start(const services::DeviceProfile& profile, std::string& error);
    ~HeadlessLaunch();
    HeadlessLaunch(const HeadlessLaunch&) = delete;
    HeadlessLaunch& operator=(const HeadlessLaunch&) = delete;

    AppDelegate& hub() { return hub_; }
    MainLayer& mainLayer();

private:
    HeadlessLaunch() = default;
    bool launch(const services::DeviceProfile& profile, std::string& error);

    std::unique_ptr<gl::HeadlessContext> context_;
    std::optional<services::DeviceProfile::Scoped> device_;
    AppDelegate hub_;
    AppDelegate* previousHub_ = nullptr;
};
