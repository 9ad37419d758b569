/*
 * Sorts the running device into a numeric class from its profile's idiom and screen sizes together
 * with the director's content scale, while the phone test needs the idiom alone.
 */
#include "editor/DeviceConfiguration.h"

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/services/DeviceProfile.h"

using services::DeviceIdiom;
using services::DeviceProfile;

namespace {

long classify(const DeviceProfile& device, float contentScale) {
    switch (device.idiom) {
    case DeviceIdiom::Pad:
        return contentScale == 2.0f ? DeviceConfiguration::kRetinaPad : DeviceConfiguration::kPad;
    case DeviceIdiom::Phone:
    case DeviceIdiom::Unspecified: {
        const bool tallMode = device.preferredModeSize.width == 640 && device.preferredModeSize.height == 1136;
        // A first pick only: the screen mode outranks the scale here, but the tests below can
        // still replace it, as they do for a tall phone at scale 3.
        long cls = tallMode ? DeviceConfiguration::kTallPhone
                            : (contentScale == 2.0f ? DeviceConfiguration::kRetinaPhone : DeviceConfiguration::kPhone);
        // Scale 3 is enough by itself. At scale 2 the shape decides: 414 x 896 gives 2.16 and
        // counts as large, 375 x 667 gives 1.78 and keeps the pick above. The width test keeps the
        // division from a zero width.
        if (contentScale == 3.0f) cls = DeviceConfiguration::kLargePhone;
        else if (contentScale == 2.0f && device.screenSize.width > 0 &&
                 device.screenSize.height / device.screenSize.width > 2.0)
            cls = DeviceConfiguration::kLargePhone;
        return cls;
    }
    case DeviceIdiom::Other: break;
    }
    return DeviceConfiguration::kUnknownDevice;
}

} // namespace

long DeviceConfiguration::deviceClass() {
    const float scale = engine::Director::sharedDirector().contentScaleFactor();
    ORV_LOG("////////////////////////////// contentScale:%f", scale);
    const long cls = classify(DeviceProfile::current(), scale);
    ORV_LOG("device = %ld", cls);
    return cls;
}

bool DeviceConfiguration::isPhoneIdiom() {
    const DeviceIdiom idiom = DeviceProfile::current().idiom;
    return idiom == DeviceIdiom::Phone || idiom == DeviceIdiom::Unspecified;
}
