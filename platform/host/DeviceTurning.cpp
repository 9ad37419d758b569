/*
 * Keeps the current device profile's orientation in step with the window's shape and with quarter
 * turns. Both routes end in one setter that changes the profile first and posts the notification
 * after, so an observer already reads the new orientation. For a device that does not turn, both
 * only report the current one.
 */
#include "platform/host/DeviceTurning.h"

#include "platform/foundation/NotificationCenter.h"

namespace host {

using services::DeviceOrientation;

const char* const kOrientationDidChange = "UIDeviceOrientationDidChangeNotification";

DeviceOrientation DeviceTurning::turned(DeviceOrientation o, bool left) {
    // Counter-clockwise order: portrait, landscape left, upside down, landscape right.
    static constexpr DeviceOrientation ring[] = {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft,
                                                 DeviceOrientation::PortraitUpsideDown,
                                                 DeviceOrientation::LandscapeRight};
    int i = 0;
    for (int k = 0; k < 4; ++k)
        if (ring[k] == o) i = k;
    // Adding 3 modulo 4 is one step back without a negative index: from Portrait (0), left gives
    // 1, LandscapeLeft, and right gives 3, LandscapeRight.
    return ring[(i + (left ? 1 : 3)) % 4];
}

void DeviceTurning::apply(DeviceOrientation o) {
    // An unchanged orientation posts nothing.
    if (services::DeviceProfile::current().orientation == o) return;
    services::DeviceProfile::setCurrentOrientation(o);
    foundation::NotificationCenter::defaultCenter().post(kOrientationDidChange);
}

DeviceOrientation DeviceTurning::windowResized(Size size) {
    DeviceOrientation now = services::DeviceProfile::current().orientation;
    if (!turns_) return now;
    bool landscape = size.width > size.height;
    // Only the shape is compared, so LandscapeRight stays while the window remains wide; a square
    // window counts as not landscape.
    if (landscape != services::isLandscape(now))
        apply(landscape ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
    return services::DeviceProfile::current().orientation;
}

DeviceOrientation DeviceTurning::turn(bool left) {
    if (!turns_) return services::DeviceProfile::current().orientation;
    DeviceOrientation now = services::DeviceProfile::current().orientation;
    if (!services::isLandscape(now) && !services::isPortrait(now)) now = DeviceOrientation::Portrait;
    apply(turned(now, left));
    return services::DeviceProfile::current().orientation;
}

} // namespace host
