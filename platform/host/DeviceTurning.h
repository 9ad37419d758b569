#pragma once
// How a pad turns with its window: wider than tall is landscape; a turn key
// turns the device a quarter (left: counter-clockwise). Each change sets the
// current profile's orientation and posts kOrientationDidChange. Phones do
// not turn.
#include "platform/foundation/Geometry.h"
#include "platform/services/DeviceProfile.h"

namespace host {

// Posted by the default notification centre after the device turned.
extern const char* const kOrientationDidChange;   // "UIDeviceOrientationDidChangeNotification"

class DeviceTurning {
public:
    explicit DeviceTurning(bool turns) : turns_(turns) {}

    // The window now has this size: the orientation it stands for (the last
    // landscape or portrait one of that shape, else left landscape or
    // portrait); applied and posted when it changed. Returns it.
    services::DeviceOrientation windowResized(Size size);
    // The orientation after a quarter turn (applied and posted); the window
    // is to take the turned size.
    services::DeviceOrientation turn(bool left);

    static services::DeviceOrientation turned(services::DeviceOrientation o, bool left);

private:
    void apply(services::DeviceOrientation o);
    bool turns_;
};

} // namespace host
