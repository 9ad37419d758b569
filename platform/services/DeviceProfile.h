#pragma once
// The device the program runs as, in place of the system's device queries:
// the hardware model string ("hw.machine"), the idiom, the main screen and the
// device orientation. Profiles come from a table of known models, chosen by
// `--device MODEL` or $ORVANTA_DEVICE; the machine we actually run on plays
// no part. Tests build profiles directly and install them. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace services {

// As the system numbers them. Unspecified: a device that does not answer the
// idiom query, which the program takes for a phone; Other: any further idiom.
enum class DeviceIdiom : int { Unspecified = -1, Phone = 0, Pad = 1, Other = 2 };

// As the system numbers them.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

bool isLandscape(DeviceOrientation orientation);
bool isPortrait(DeviceOrientation orientation);

struct DeviceProfile {
    std::string model = "iPhone10,4";
    DeviceIdiom idiom = DeviceIdiom::Phone;
    Size screenSize{375, 667};          // main screen in points, portrait
    double screenScale = 2;             // points to pixels
    Size preferredModeSize{750, 1334};  // the screen's preferred mode, pixels, portrait
    double statusBarHeight = 20;        // points, portrait
    DeviceOrientation orientation = DeviceOrientation::Portrait;

    // The main screen's bounds in points, portrait, origin (0, 0). Turning
    // them with the interface orientation is the interface layer's business.
    Rect screenBounds() const { return {0, 0, screenSize.width, screenSize.height}; }

    // The model the program runs as when none is chosen.
    static constexpr const char* kDefaultModel = "iPhone10,4";

    static std::optional<DeviceProfile> forModel(const std::string& model);
    static std::vector<std::string> knownModels();

    // The profile named by the `--device` argument when given, else by
    // $ORVANTA_DEVICE when set and not empty, else the default model. An
    // unknown model gives nullopt and one line for the user in `error`.
    static std::optional<DeviceProfile> select(const std::optional<std::string>& deviceArgument,
                                               std::string& error);

    // The profile every device query answers from (the default model until set).
    static const DeviceProfile& current();
    static void setCurrent(const DeviceProfile& profile);
    // The device turned (on a pad, a window resized to landscape).
    static void setCurrentOrientation(DeviceOrientation orientation);

    class Scoped;
};

// Installs a profile as the current one for the life of the object, then
// restores the previous one.
class DeviceProfile::Scoped {
public:
    explicit Scoped(const DeviceProfile& profile);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    DeviceProfile previous_;
};

} // namespace services
