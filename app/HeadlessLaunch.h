#pragma once
// The editor launched without a window: the launch steps that build the
// engine and the editing scene (director and high-resolution switch, the
// resource lookup, the effect catalogue, the main layer), on a headless GL
// context, for one device. The export command and the benchmarks drive the
// editor through it; the window builds its editor through it too. Ending it
// tears the engine down again.
//
// The hub saves into a store of the launch's own that reads the user's
// session and never writes it, unless the launch is the window's.
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "platform/services/DeviceProfile.h"

namespace gl {
class HeadlessContext;
}

class MainLayer;
class SessionManager;

class HeadlessLaunch {
public:
    // Uses the current GL context when there is one, else makes a headless
    // one. Null with `error` set when no context can be had.
    enum class Session { ReadOnly, Stored };
    static std::unique_ptr<HeadlessLaunch> start(const services::DeviceProfile& profile, std::string& error,
                                                 Session session = Session::ReadOnly);
    // The launch in two steps: prepare runs the steps that need no GL (the
    // director's sizes, the tier, the resource lookup) and starts decoding
    // the start-up pictures on workers; build then makes the rest on the
    // current GL context (or a headless one). The window prepares before
    // GTK starts and builds once its GL context is made.
    static std::unique_ptr<HeadlessLaunch> prepare(const services::DeviceProfile& profile,
                                                   Session session = Session::ReadOnly);
    bool build(std::string& error);
    // On phones the start-up cover stays over the editor built until the hub
    // takes it down with the launch's first photo (the window's launch);
    // otherwise build takes it down.
    void keepLoadingCover() { keepsCover_ = true; }
    ~HeadlessLaunch();
    HeadlessLaunch(const HeadlessLaunch&) = delete;
    HeadlessLaunch& operator=(const HeadlessLaunch&) = delete;

    AppDelegate& hub() { return hub_; }
    MainLayer& mainLayer();
    // What the window shows at launch without a file: the version trail and
    // the session read (the first-launch rule included), the restored
    // session or else the start photo. False when no photo is installed.
    bool installLaunchPhoto();

private:
    HeadlessLaunch() = default;
    void configure(const services::DeviceProfile& profile);

    std::unique_ptr<gl::HeadlessContext> context_;
    std::optional<services::DeviceProfile::Scoped> device_;
    std::unique_ptr<SessionManager> readOnlySession_;
    AppDelegate hub_;
    AppDelegate* previousHub_ = nullptr;
    bool built_ = false;
    bool keepsCover_ = false;
};
