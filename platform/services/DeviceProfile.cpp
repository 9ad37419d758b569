/*
 * Looks a hardware model string up in a fixed table of screens and builds a full profile from the
 * matching row. At startup a caller would pass the outcome of select() to setCurrent(), since
 * select() itself installs nothing. The installed profile is one object inside currentProfile(),
 * which current(), both setters and Scoped share without a lock.
 */
#include "platform/services/DeviceProfile.h"

#include <cstdlib>
#include <utility>

namespace services {

namespace {

// One screen shared by a group of models. A profile's pixel size is not stored here, because
// forModel() derives it from the points and the scale.
struct ScreenRow {
    std::vector<const char*> models;
    DeviceIdiom idiom;
    double width, height;  // points, portrait
    double scale;
    double statusBar;
};

constexpr DeviceIdiom kPhone = DeviceIdiom::Phone;
constexpr DeviceIdiom kPad = DeviceIdiom::Pad;

// Built on the first call and then kept, so references to its rows stay valid. A model added here
// is at once accepted by forModel() and listed by knownModels().
const std::vector<ScreenRow>& knownScreens() {
    static const std::vector<ScreenRow> rows = {
        // phones
        {{"iPhone4,1"}, kPhone, 320, 480, 2, 20},
        {{"iPhone5,1", "iPhone5,2", "iPhone5,3", "iPhone5,4", "iPhone6,1", "iPhone6,2", "iPhone8,4"},
         kPhone, 320, 568, 2, 20},
        {{"iPhone7,2", "iPhone8,1", "iPhone9,1", "iPhone9,3", "iPhone10,1", "iPhone10,4", "iPhone12,8",
          "iPhone14,6"},
         kPhone, 375, 667, 2, 20},
        {{"iPhone7,1", "iPhone8,2", "iPhone9,2", "iPhone9,4", "iPhone10,2", "iPhone10,5"}, kPhone, 414, 736, 3, 20},
        {{"iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone12,3"}, kPhone, 375, 812, 3, 44},
        {{"iPhone11,4", "iPhone11,6", "iPhone12,5"}, kPhone, 414, 896, 3, 44},
        {{"iPhone11,8", "iPhone12,1"}, kPhone, 414, 896, 2, 48},
        {{"iPhone13,2", "iPhone13,3", "iPhone14,2", "iPhone14,5", "iPhone14,7"}, kPhone, 390, 844, 3, 47},
        {{"iPhone13,4", "iPhone14,3", "iPhone14,8"}, kPhone, 428, 926, 3, 47},
        {{"iPhone15,2", "iPhone15,4", "iPhone16,1"}, kPhone, 393, 852, 3, 54},
        {{"iPhone15,3", "iPhone15,5", "iPhone16,2"}, kPhone, 430, 932, 3, 54},
        // music players
        {{"iPod5,1", "iPod7,1", "iPod9,1"}, kPhone, 320, 568, 2, 20},
        // pads
        {{"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4", "iPad2,5", "iPad2,6", "iPad2,7"}, kPad, 768, 1024, 1, 20},
        {{"iPad3,1", "iPad3,2", "iPad3,3", "iPad3,4", "iPad3,5", "iPad3,6", "iPad4,1", "iPad4,2", "iPad4,3",
          "iPad4,4", "iPad4,5", "iPad4,6", "iPad4,7", "iPad4,8", "iPad4,9", "iPad5,1", "iPad5,2", "iPad5,3",
          "iPad5,4", "iPad6,3", "iPad6,4", "iPad6,11", "iPad6,12", "iPad7,5", "iPad7,6", "iPad11,1",
          "iPad11,2"},
         kPad, 768, 1024, 2, 20},
        {{"iPad7,11", "iPad7,12", "iPad11,6", "iPad11,7", "iPad12,1", "iPad12,2"}, kPad, 810, 1080, 2, 20},
        {{"iPad7,3", "iPad7,4", "iPad11,3", "iPad11,4"}, kPad, 834, 1112, 2, 20},
        {{"iPad6,7", "iPad6,8", "iPad7,1", "iPad7,2"}, kPad, 1024, 1366, 2, 20},
        {{"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4", "iPad8,9", "iPad8,10", "iPad13,4", "iPad13,5", "iPad13,6",
          "iPad13,7"},
         kPad, 834, 1194, 2, 24},
        {{"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8", "iPad8,11", "iPad8,12", "iPad13,8", "iPad13,9",
          "iPad13,10", "iPad13,11"},
         kPad, 1024, 1366, 2, 24},
        {{"iPad13,1", "iPad13,2", "iPad13,16", "iPad13,17", "iPad13,18", "iPad13,19"}, kPad, 820, 1180, 2, 24},
        {{"iPad14,1", "iPad14,2"}, kPad, 744, 1133, 2, 24},
    };
    return rows;
}

// The single installed profile, made on first use from the member defaults in the header. Those
// defaults repeat the table's row for iPhone10,4, so a change to that row or to the default model
// must be made in both places.
DeviceProfile& currentProfile() {
    static DeviceProfile profile;
    return profile;
}

} // namespace

// FaceUp, FaceDown and Unknown are neither landscape nor portrait, so a false result here doesn't
// imply that isPortrait() is true.
bool isLandscape(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
}

bool isPortrait(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::Portrait || orientation == DeviceOrientation::PortraitUpsideDown;
}

std::optional<DeviceProfile> DeviceProfile::forModel(const std::string& model) {
    for (const ScreenRow& row : knownScreens()) {
        for (const char* m : row.models) {
            // The whole string must match, case included: "iPhone10" finds nothing although
            // "iPhone10,4" is listed.
            if (model != m) continue;
            DeviceProfile p;
            p.model = model;
            p.idiom = row.idiom;
            p.screenSize = {row.width, row.height};
            p.screenScale = row.scale;
            // Points times scale: iPhone7,1 has 414 x 736 at 3, which gives 1242 x 2208 pixels.
            p.preferredModeSize = {row.width * row.scale, row.height * row.scale};
            p.statusBarHeight = row.statusBar;
            p.orientation = DeviceOrientation::Portrait;
            return p;
        }
    }
    return std::nullopt;
}

std::vector<std::string> DeviceProfile::knownModels() {
    std::vector<std::string> models;
    for (const ScreenRow& row : knownScreens())
        for (const char* m : row.models) models.emplace_back(m);
    return models;
}

std::optional<DeviceProfile> DeviceProfile::select(const std::optional<std::string>& deviceArgument,
                                                   std::string& error) {
    std::string model = kDefaultModel;
    std::string origin;
    // An argument that is present but empty still counts as a choice: it doesn't fall through to
    // the environment, and fails because no row has an empty model.
    if (deviceArgument) {
        model = *deviceArgument;
        origin = "--device";
    } else if (const char* env = std::getenv("ORVANTA_DEVICE"); env && *env) {
        model = env;
        origin = "ORVANTA_DEVICE";
    }
    // On success `error` is left as the caller passed it, so test the returned optional and not
    // the text.
    if (auto profile = forModel(model)) return profile;

    error = "unknown device model \"" + model + "\" (from " + origin + ")";
    return std::nullopt;
}

// The reference is to the shared object and not a snapshot: a later setCurrent() changes what it
// reads. Copy the profile to keep the old values.
const DeviceProfile& DeviceProfile::current() {
    return currentProfile();
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    currentProfile() = profile;
}

// Only the orientation field changes; screenSize and preferredModeSize keep their portrait values.
void DeviceProfile::setCurrentOrientation(DeviceOrientation orientation) {
    currentProfile().orientation = orientation;
}

// previous_ is a copy taken before the new profile goes in; a reference would be overwritten by
// setCurrent().
DeviceProfile::Scoped::Scoped(const DeviceProfile& profile) : previous_(current()) {
    setCurrent(profile);
}

// Puts back the whole profile, so an orientation set during the scope is undone too. Nested scopes
// must end in reverse order, as locals do, for the outermost to restore the original.
DeviceProfile::Scoped::~Scoped() {
    setCurrent(previous_);
}

} // namespace services
