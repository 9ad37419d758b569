#pragma once
// The program in its window: the editor built on the window's GL context
// with the user's session, the file handed over at launch opened in place
// of the session, files opened later handed to the hub, and the window's
// events taken along the lifecycle road.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessLaunch.h"
#include "app/LifecycleRoad.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Application.h"

class DesktopLaunch : public host::ApplicationDelegate {
public:
    DesktopLaunch(services::DeviceProfile profile, std::optional<std::string> launchFile);
    ~DesktopLaunch() override;

    void didFinishLaunching(host::Application& app) override;
    void didBecomeActive() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didReceiveMemoryWarning() override;
    void willTerminate() override;
    void openFiles(const std::vector<std::string>& files) override;

    // Whether the launch built the editor.
    bool launched() const { return launch_ != nullptr; }

private:
    services::DeviceProfile profile_;
    std::optional<std::string> launchFile_;
    std::unique_ptr<HeadlessLaunch> prepared_;  // until the GL context is made
    std::unique_ptr<HeadlessLaunch> launch_;
    std::unique_ptr<LifecycleRoad> road_;
    // Waits for the first frame before the stored session is restored.
    static constexpr double kFirstFrameCheck = 0.002;
    foundation::TimerHandle firstFrame_;
};
