/*
 * Builds device profiles from plain numbers, without a table lookup that could fail. The named
 * profiles go through makeProfile, which derives the pixel size from points and scale: 414 x 896
 * at 3 gives 1242 x 2688.
 */
#include "tests/support/DeviceProfiles.h"

namespace testsupport {

using services::DeviceIdiom;
using services::DeviceProfile;

DeviceProfile makeProfile(const std::string& model, DeviceIdiom idiom, double width, double height, double scale,
                          double statusBarHeight) {
    DeviceProfile p;
    p.model = model;
    p.idiom = idiom;
    p.screenSize = {width, height};
    p.screenScale = scale;
    p.preferredModeSize = {width * scale, height * scale};
    p.statusBarHeight = statusBarHeight;
    p.orientation = services::DeviceOrientation::Portrait;
    return p;
}

DeviceProfile phoneProfile() {
    return makeProfile("iPhone10,4", DeviceIdiom::Phone, 375, 667, 2);
}

DeviceProfile largePhoneProfile() {
    return makeProfile("iPhone12,5", DeviceIdiom::Phone, 414, 896, 3, 44);
}

// Only the orientation field follows the argument; the size stays 768 x 1024 even for landscape.
DeviceProfile padProfile(services::DeviceOrientation orientation) {
    DeviceProfile p = makeProfile("iPad7,5", DeviceIdiom::Pad, 768, 1024, 2);
    p.orientation = orientation;
    return p;
}

} // namespace testsupport
