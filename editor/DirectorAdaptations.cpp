/*
 * Gives the director its portrait size rules and switches it to the screen's own content scale.
 * The size rules change nothing outside the phone idioms. The switch keeps a fixed order of scale,
 * resource search order and layout factors, because the later steps follow the new scale.
 */
#include "editor/DirectorAdaptations.h"

#include <algorithm>

#include "editor/DeviceConfiguration.h"
#include "editor/ResolutionLookup.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/services/DeviceProfile.h"

void DirectorAdaptations::install() {
    auto& director = engine::Director::sharedDirector();
    director.setWinSizePolicy(&DirectorAdaptations::portraitWindowSize);
    director.setSurfaceSizePolicy(&DirectorAdaptations::drawingSurfaceSize);
}

bool DirectorAdaptations::enableHighResolution(bool enabled) {
    auto& director = engine::Director::sharedDirector();
    if (director.contentScaleFactor() == 1.0f && !enabled) return true;
    // Our drawing surfaces always take a content scale.
    const float screenScale = static_cast<float>(services::DeviceProfile::current().screenScale);
    // A zero, negative or NaN scale is refused like a scale of 1, before anything on the director
    // has changed.
    if (!(screenScale > 0.0f) || screenScale == 1.0f) return false;

    ORV_LOG(">>>>>>>>>>>>>>>>>>[[UIScreen mainScreen] scale] %f", screenScale);
    director.setContentScaleFactor(screenScale);
    ResolutionLookup::shared().buildSearchResolutionsOrder();

    // The class is computed from the content scale set above. Asked earlier, a scale 3 phone still
    // running at 1 would not be classed as large and would get factors of 1.0.
    if (DeviceConfiguration::deviceClass() == DeviceConfiguration::kLargePhone)
        director.setLayoutFactors(kLargePhonePixelFactor, kLargePhonePointFactor);
    else
        director.setLayoutFactors(1.0f, 1.0f);
    return true;
}

Size DirectorAdaptations::portraitWindowSize(Size kept) {
    if (!DeviceConfiguration::isPhoneIdiom()) return kept;
    // Only a wider than tall size is turned: 896 x 414 becomes 414 x 896, and a square stays as it
    // is.
    if (static_cast<float>(kept.width) > static_cast<float>(kept.height)) return {kept.height, kept.width};
    return kept;
}

Size DirectorAdaptations::drawingSurfaceSize(Size proposed) {
    if (!DeviceConfiguration::isPhoneIdiom()) return proposed;
    return {std::min(proposed.width, proposed.height), std::max(proposed.width, proposed.height)};
}
