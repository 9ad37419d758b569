#pragma once
// Which resolution variants of a resource file the lookup tries, by device
// class, and the file-name suffix of each variant. The order is rebuilt by
// the high-resolution switch; the suffixes and the phone-resources-on-iPad
// switch may change afterwards and take effect at the next lookup. The list
// handed to the engine's file lookup always ends with the plain name.
//
// Suffixes until told otherwise: phone "" (the plain name), retina phone
// "-hd", tall phone "-wide", tall retina phone "-widehd", iPad "-ipad",
// retina iPad "-ipadhd". The bundle's generators make the plain and "-hd"
// pictures, and "-ipadhd" ones of the toolbar, the panels' glyphs, the
// controls and the effect icons; the other variants are found when a bundle
// provides them.
#include <array>
#include <optional>
#include <string>
#include <vector>

enum class ResolutionVariant { Phone, RetinaPhone, TallPhone, TallRetinaPhone, Pad, RetinaPad };

class ResolutionLookup {
public:
    static ResolutionLookup& shared();
    // Default suffixes, phone resources off on iPad, no order built; the
    // engine's file lookup is told.
    void reset();

    const std::string& suffix(ResolutionVariant variant) const;
    void setSuffix(ResolutionVariant variant, std::string suffix);
    bool phoneResourcesOnPad() const { return phoneResourcesOnPad_; }
    void setEnablePhoneResourcesOnPad(bool enable);

    // Rebuilds the order for the running device class.
    void buildSearchResolutionsOrder();
    // The variants tried, best first, before the plain name.
    std::vector<ResolutionVariant> order() const;
    // The same as file-name suffixes, as the engine's file lookup holds them
    // (up to the first empty one, which is the plain name).
    std::vector<std::string> suffixOrder() const;

    static std::vector<ResolutionVariant> orderForDeviceClass(long deviceClass, bool phoneResourcesOnPad);

private:
    ResolutionLookup();
    void apply() const;

    std::array<std::string, 6> suffixes_;
    bool phoneResourcesOnPad_ = false;
    std::optional<long> deviceClass_;  // class the order was built for
};
