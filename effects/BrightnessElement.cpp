/*
 * Sets up an additive glow, and on new user settings stores the brightness in e_ first, because
 * the opacity is worked out from it before scale, offset and tint are applied.
 */
#include "effects/BrightnessElement.h"

#include <algorithm>

#include "effects/FlareRules.h"

void BrightnessElement::setCustomProperties() {
    setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    e0_->elementType = 3;
    e0_->elementName = "Brightness";
}

void BrightnessElement::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    const float b = e_->brightness;
    // Up to 1 the user value scales e0_'s brightness; above 1 the excess acts as a floor. With 0.4
    // in e0_, a user value of 0.5 gives 51, 1.2 gives 102 and 1.8 gives 204.
    float v = b > 1.0f ? std::max((b - 1.0f) * 255.0f, e0_->brightness * 255.0f)
                       : std::max(b * e0_->brightness * 255.0f, 0.0f);
    setOpacity(toByte(v, ByteRule::Clamp));
    // The user aspect is not taken here: the one e already holds applies.
    FlareRules::applyRecordScale(*this, p);
    FlareRules::applyOffset(*this, p);
    FlareRules::applyTint(*this, p);
}
