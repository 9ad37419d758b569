/*
 * Answers device questions from the current services::DeviceProfile: the model string decides the
 * tier, the display name and the full-resolution list, while idiom and screen bounds decide the
 * screen shape. The tier rules search for parts of the model string, so their order matters; the
 * name and full-resolution lookups compare the whole string. Nothing is cached here, so answers
 * follow a change of the current profile.
 */
#include "app/UIDeviceHardware.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/gl/Context.h"
#include "platform/services/DeviceProfile.h"

using services::DeviceIdiom;
using services::DeviceProfile;

namespace {

bool contains(const std::string& m, const std::string& part) {
    return m.find(part) != std::string::npos;
}

bool containsAny(const std::string& m, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (contains(m, p)) return true;
    return false;
}

// Any of prefix + n for n in [from, to].
bool containsNumbered(const std::string& m, const char* prefix, int from, int to) {
    for (int n = from; n <= to; ++n)
        if (contains(m, prefix + std::to_string(n))) return true;
    return false;
}

// A device that does not answer the idiom query counts as a phone.
bool isPhoneIdiom(DeviceIdiom idiom) {
    return idiom == DeviceIdiom::Phone || idiom == DeviceIdiom::Unspecified;
}

} // namespace

const char* UIDeviceHardware::resolutionName(std::int32_t tier) {
    switch (tier) {
    case LOW_RESOLUTION: return "LOW_RESOLUTION";
    case MEDIUM_RESOLUTION: return "MEDIUM_RESOLUTION";
    case HIGH_RESOLUTION: return "HIGH_RESOLUTION";
    case FULL_RESOLUTION: return "FULL_RESOLUTION";
    default: return nullptr;
    }
}

std::string UIDeviceHardware::platform() const {
    return DeviceProfile::current().model;
}

std::int32_t UIDeviceHardware::resolutionSupported() const {
    const std::string m = platform();
    if (m == "i386" || m == "x86_64") return HIGH_RESOLUTION;
    // Two-digit generations must be caught before the rules below, which would find a one-digit
    // part inside them: iPad20,1 contains iPad2 and iPhone10,4 contains iPhone1. So iPhone10,4
    // stops at the 7 to 20 test as FULL_RESOLUTION, while iPhone1,2 passes it and ends as
    // LOW_RESOLUTION.
    if (containsNumbered(m, "iPad", 5, 20) || containsNumbered(m, "iPod", 5, 20)) return FULL_RESOLUTION;
    if (containsAny(m, {"iPad2", "iPad3", "iPad4"})) return HIGH_RESOLUTION;
    if (containsNumbered(m, "iPhone", 7, 20)) return FULL_RESOLUTION;
    if (containsAny(m, {"iPhone5", "iPhone6"})) return HIGH_RESOLUTION;
    if (containsAny(m, {"iPhone1", "iPhone2", "iPod1", "iPod2", "iPod3", "iPad1"})) return LOW_RESOLUTION;
    // Reached by iPhone3, iPhone4 and iPod4 models, and by unknown or empty strings.
    return MEDIUM_RESOLUTION;
}

bool UIDeviceHardware::isEdgetoEdge() const {
    const DeviceProfile& d = DeviceProfile::current();
    const Rect bounds = d.screenBounds();
    if (!isPhoneIdiom(d.idiom)) {
        float w = static_cast<float>(bounds.size.width);
        float h = static_cast<float>(bounds.size.height);
        float longer = std::max(w, h), shorter = std::min(w, h);
        // Sorting the sides makes this hold in either orientation: 1024 x 768 gives 1.33 and is
        // false, 1194 x 834 gives 1.43 and is true.
        return longer / shorter > 1.4;
    }
    // The sides are not sorted here, so portrait bounds are expected: 375 x 812 gives 2.17, 375 x
    // 667 gives 1.78.
    return bounds.size.height / bounds.size.width > 2.0;
}

bool UIDeviceHardware::oldiPhoneScreen() const {
    const DeviceProfile& d = DeviceProfile::current();
    // A height of 480 counts as old, 568 no longer does.
    return isPhoneIdiom(d.idiom) && d.screenBounds().size.height < 568;
}

std::string UIDeviceHardware::platformString() const {
    static const std::pair<const char*, const char*> names[] = {
        {"iPhone1,1", "iPhone 1G"},     {"iPhone1,2", "iPhone 3G"},     {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},      {"iPhone3,3", "Verizon iPhone 4"}, {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone5"},       {"iPod1,1", "iPod Touch 1G"},   {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},   {"iPod4,1", "iPod Touch 4G"},   {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad2 WiFi"},      {"iPad2,2", "iPad2 GSM"},       {"iPad2,3", "iPad2 CDMAV"},
        {"iPad2,4", "iPad2 CDMAS"},     {"iPad3,1", "iPad3 WiFi"},      {"iPad3,2", "iPad3 GSM"},
        {"iPad3,3", "iPad3 CDMA"},      {"i386", "Simulator"},          {"x86_64", "Simulator"},
    };
    const std::string m = platform();
    // A model outside the table, such as iPhone5,2, comes back unchanged.
    for (const auto& [model, name] : names)
        if (m == model) return name;
    return m;
}

bool UIDeviceHardware::supportsFullRes() const {
    const std::string m = platform();
    for (const char* model : {"iPhone4,1", "iPhone5,1", "iPad3,1", "iPad3,2", "iPad3,3"})
        if (m == model) return true;
    return false;
}

bool UIDeviceHardware::checkES2() const { return gl::Context::canCreateES2(); }
