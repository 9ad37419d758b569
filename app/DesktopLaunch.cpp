#include "app/DesktopLaunch.h"

#include "platform/foundation/Log.h"

DesktopLaunch::DesktopLaunch(services::DeviceProfile profile, std::optional<std::string> launchFile)
    : profile_(std::move(profile)), launchFile_(std::move(launchFile)) {}

DesktopLaunch::~DesktopLaunch() = default;

void DesktopLaunch::didFinishLaunching(host::Application& app) {
    std::string error;
    launch_ = HeadlessLaunch::start(profile_, error, HeadlessLaunch::Session::Stored);
    if (!launch_) {
        ORV_LOG("orvanta: the editor could not be started: %s", error.c_str());
        app.quit();
        return;
    }
    road_ = std::make_unique<LifecycleRoad>(launch_->hub());
    launch_->hub().finishLaunching(launchFile_);
}

void DesktopLaunch::didBecomeActive() {
    if (road_) road_->focusGained();
}

void DesktopLaunch::willResignActive() {
    if (road_) road_->focusLost();
}

void DesktopLaunch::didEnterBackground() {
    if (road_) road_->minimised();
}

void DesktopLaunch::willEnterForeground() {
    if (road_) road_->restored();
}

void DesktopLaunch::didReceiveMemoryWarning() {
    if (launch_) launch_->hub().applicationDidReceiveMemoryWarning();
}

void DesktopLaunch::willTerminate() {
    if (road_) road_->closing();
    road_.reset();
    // The editor goes while the window's context is current.
    launch_.reset();
}

void DesktopLaunch::openFiles(const std::vector<std::string>& files) {
    if (!launch_) return;
    for (const std::string& file : files) {
        // The launch's own file was opened by the launch.
        if (launchFile_ && file == *launchFile_) {
            launchFile_.reset();
            continue;
        }
        launch_->hub().handleURL(file);
    }
}
