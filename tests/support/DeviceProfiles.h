#pragma once
// Device profiles built directly, for tests: install one with
// services::DeviceProfile::Scoped.
#include "platform/services/DeviceProfile.h"

namespace testsupport {

// Phone of 375 x 667 points at scale 2 ("iPhone10,4").
services::DeviceProfile phoneProfile();
// Large phone of 414 x 896 points at scale 3 ("iPhone12,5").
services::DeviceProfile largePhoneProfile();
// iPad of 768 x 1024 points at scale 2 ("iPad7,5"), portrait unless told.
services::DeviceProfile padProfile(
    services::DeviceOrientation orientation = services::DeviceOrientation::Portrait);

// A profile of any screen, for tables of cases.
services::DeviceProfile makeProfile(const std::string& model, services::DeviceIdiom idiom, double width,
                                    double height, double scale, double statusBarHeight = 20);

} // namespace testsupport
