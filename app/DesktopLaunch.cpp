#include "app/DesktopLaunch.h"

#include "library/SessionManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

DesktopLaunch::DesktopLaunch(services::DeviceProfile profile, std::optional<std::string> launchFile)
    : profile_(std::move(profile)), launchFile_(std::move(launchFile)) {
    // The session's photo and the start-up pictures decode while the window
    // and the editor are made.
    if (!launchFile_) SessionManager::currentSession().prefetchImage();
    prepared_ = HeadlessLaunch::prepare(profile_, HeadlessLaunch::Session::Stored);
    prepared_->keepLoadingCover();
}

DesktopLaunch::~DesktopLaunch() = default;

void DesktopLaunch::didFinishLaunching(host::Application& app) {
    std::string error;
    if (prepared_ && prepared_->build(error)) launch_ = std::move(prepared_);
    prepared_.reset();
    if (!launch_) {
        ORV_LOG("orvanta: the editor could not be started: %s", error.c_str());
        app.quit();
        return;
    }
    road_ = std::make_unique<LifecycleRoad>(launch_->hub());
    launch_->hub().setRestoreInBackground(true);
    launch_->hub().finishLaunching(launchFile_);
    // A stored session comes into the editor after the window's first frame.
    if (launch_->hub().restorePending()) {
        firstFrame_ = foundation::RunLoop::main().scheduleTimer(kFirstFrameCheck, true, [this, &app] {
            if (app.framesShown() == 0 || !launch_) return;
            firstFrame_.cancel();
            launch_->hub().restoreWhenRead();
        });
    }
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
    firstFrame_.cancel();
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
