#pragma once
// The desktop application: one GTK window showing the device's screen, a
// GL area (GLES 2.0) in which, at each tick of the frame clock, the director
// draws its frame and the UI window draws above it. Both draw into an
// offscreen framebuffer of the device's screen in pixels (the director's
// surface), which is then shown at the window's size: its own size on a
// HiDPI display, halved otherwise.
//
// Input becomes touches (InputMapper); the UI window takes the ones it hits
// and the rest go to the engine's touch dispatcher. Closing the window,
// Ctrl+Q, Ctrl+W, SIGINT and SIGTERM end the main loop cleanly. Focus,
// minimising and low memory reach the delegate.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/host/InputMapper.h"
#include "platform/services/DeviceProfile.h"
#include "platform/ui/Window.h"

namespace host {

class Application;

// The program's side of the lifecycle; every callback runs on the main loop.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // The GL context is current and the window about to show: set up the
    // director (size, scale) and the first scene and screens here.
    virtual void didFinishLaunching(Application&) {}
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    // The window was minimised, and shown again.
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // The system runs low on memory (GLib's memory monitor).
    virtual void didReceiveMemoryWarning() {}
    // The GL context is current for the last time.
    virtual void willTerminate() {}
    // Files handed to the program (the command line or another program).
    virtual void openFiles(const std::vector<std::string>&) {}
};

class Application {
public:
    struct Options {
        std::string applicationId = "org.orvanta.Orvanta";
        // One instance per session (files opened later go to the running
        // one); off, every run is its own.
        bool unique = true;
        std::string title = "Orvanta";
    };

    Application(const services::DeviceProfile& profile, ApplicationDelegate* delegate, Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads the GL driver and asks it whether it draws on the CPU; GTK's own
    // GL start then finds the driver loaded. Call before run(), on the
    // thread that runs it.
    // With a renderer that draws on the CPU the window is composed by cairo
    // (its GL compositor costs more there than it saves), unless
    // GSK_RENDERER names one.
    static void preloadGLDriver();

    // Runs the main loop until the window closes; the process's exit code.
    int run(int argc, char** argv);
    // Closes the window (the loop then ends).
    void quit();

    // The window's size in points of the device (the device's screen).
    Size screenPoints() const;
    // The UI window over the scene (made at launch, before didFinishLaunching).
    const std::shared_ptr<ui::Window>& uiWindow() const;
    InputMapper& input();
    // Frames shown so far.
    uint64_t framesShown() const;
    // The type name of the renderer composing the window; empty before the
    // window is made.
    std::string windowRenderer() const;

    // The window's size in logical pixels for a device profile: the screen's
    // pixels halved (a HiDPI display shows them one to one), at least its points.
    static Size windowSizeFor(const services::DeviceProfile& profile);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace host
