/*
 * Turns a device class, a switch and six suffixes into the list of file-name suffixes given to the
 * engine's file lookup. The setters, reset and buildSearchResolutionsOrder each change the state
 * and then call apply, which derives the list afresh through order and suffixOrder. Until
 * buildSearchResolutionsOrder has run there is no device class and the list is empty.
 */
#include "editor/ResolutionLookup.h"

#include "editor/DeviceConfiguration.h"
#include "platform/engine/FileUtils.h"

namespace {
// The enum value is the array index, so a new variant also needs a larger suffixes_ array and a
// default in reset.
size_t indexOf(ResolutionVariant v) { return static_cast<size_t>(v); }
} // namespace

ResolutionLookup& ResolutionLookup::shared() {
    static ResolutionLookup lookup;
    return lookup;
}

// The first use of shared() therefore already replaces the engine's search list.
ResolutionLookup::ResolutionLookup() { reset(); }

void ResolutionLookup::reset() {
    suffixes_[indexOf(ResolutionVariant::Phone)] = "";
    suffixes_[indexOf(ResolutionVariant::RetinaPhone)] = "-hd";
    suffixes_[indexOf(ResolutionVariant::TallPhone)] = "-wide";
    suffixes_[indexOf(ResolutionVariant::TallRetinaPhone)] = "-widehd";
    suffixes_[indexOf(ResolutionVariant::Pad)] = "-ipad";
    suffixes_[indexOf(ResolutionVariant::RetinaPad)] = "-ipadhd";
    phoneResourcesOnPad_ = false;
    deviceClass_.reset();
    apply();
}

const std::string& ResolutionLookup::suffix(ResolutionVariant variant) const { return suffixes_[indexOf(variant)]; }

void ResolutionLookup::setSuffix(ResolutionVariant variant, std::string suffix) {
    suffixes_[indexOf(variant)] = std::move(suffix);
    apply();
}

void ResolutionLookup::setEnablePhoneResourcesOnPad(bool enable) {
    phoneResourcesOnPad_ = enable;
    apply();
}

void ResolutionLookup::buildSearchResolutionsOrder() {
    // The class is read only here; later changes to suffixes or the switch reuse the stored one.
    deviceClass_ = DeviceConfiguration::deviceClass();
    apply();
}

std::vector<ResolutionVariant> ResolutionLookup::orderForDeviceClass(long deviceClass, bool phoneResourcesOnPad) {
    using V = ResolutionVariant;
    std::vector<V> order;
    switch (deviceClass) {
    case DeviceConfiguration::kPhone: order = {V::Phone}; break;
    case DeviceConfiguration::kRetinaPhone: order = {V::RetinaPhone, V::Phone}; break;
    case DeviceConfiguration::kTallPhone:
    case DeviceConfiguration::kLargePhone:
        order = {V::TallRetinaPhone, V::RetinaPhone, V::TallPhone, V::Phone};
        break;
    case DeviceConfiguration::kPad: order = {V::Pad}; break;
    case DeviceConfiguration::kRetinaPad: order = {V::RetinaPad, V::Pad}; break;
    // An unknown class gets no variants, which leaves only the plain name.
    default: break;
    }
    // Phone pictures go behind the iPad ones, so they serve only as a fallback. A retina iPad with
    // the switch on and default suffixes tries "-ipadhd", "-ipad", "-widehd", "-hd". On phones the
    // switch has no effect.
    if (phoneResourcesOnPad &&
        (deviceClass == DeviceConfiguration::kPad || deviceClass == DeviceConfiguration::kRetinaPad)) {
        order.push_back(V::TallRetinaPhone);
        order.push_back(V::RetinaPhone);
    }
    return order;
}

std::vector<ResolutionVariant> ResolutionLookup::order() const {
    if (!deviceClass_) return {};
    return orderForDeviceClass(*deviceClass_, phoneResourcesOnPad_);
}

std::vector<std::string> ResolutionLookup::suffixOrder() const {
    std::vector<std::string> out;
    for (ResolutionVariant v : order()) {
        // An empty suffix is the plain name: nothing after it is reached.
        const std::string& s = suffix(v);
        if (s.empty()) break;
        out.push_back(s);
    }
    return out;
}

// Const because only the engine's list changes. A new setter must end with this call, or the
// engine keeps the old list.
void ResolutionLookup::apply() const { engine::FileUtils::sharedFileUtils().setSearchResolutionsOrder(suffixOrder()); }
