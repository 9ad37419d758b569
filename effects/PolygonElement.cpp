/*
 * Gives a ghost its look once and places it again for each light position. Setup draws the random
 * look into e0_ before initProperties runs, and both placement methods multiply the light position
 * by the depth, so depth 0 leaves only the offsets.
 */
#include "effects/PolygonElement.h"

#include <cmath>

#include "effects/FlareRules.h"

// Scale and brightness multiply what e0_ holds, so a second call would compound them; the tint is
// overwritten. Draws of 0.5 give scale times 0.85, brightness times 0.45 and red (250 - 55) / 255.
void PolygonElement::drawRandomLook() {
    TZElementProperties& r = *e0_;
    r.scaleXY *= FlareRules::uniformDraw() * 0.5f + 0.6f;
    r.brightness *= FlareRules::uniformDraw() * 0.3f + 0.3f;
    float kR = std::floor(FlareRules::uniformDraw() * 110.0f);
    float kG = std::floor(FlareRules::uniformDraw() * 110.0f);
    float kB = std::floor(FlareRules::uniformDraw() * 110.0f);
    r.colorTintR = (250.0f - kR) / 255.0f;
    r.colorTintG = (250.0f - kG) / 255.0f;
    r.colorTintB = (255.0f - kB) / 255.0f;
}

void PolygonElement::setCustomProperties() {
    if (e0_->randomize) {
        drawRandomLook();
        initProperties();
    }
    e0_->elementType = 10;
    e0_->elementName = "Polygon";
}

void PolygonElement::updateSourcePosition(Point light) {
    const float lx = static_cast<float>(light.x), ly = static_cast<float>(light.y);
    // The offsets come from e_ here, but from e0_ in placeFacingSource.
    setPosition({lx * e0_->depth + e_->offsetX, ly * e0_->depth + e_->offsetY});
    triggerBrightnessFactor_ = FlareRules::fadeIn(light, viewSize_);
    FlareRules::applyTriggerOpacity(*this);
}

void PolygonElement::placeFacingSource(Point light) {
    const float lx = static_cast<float>(light.x), ly = static_cast<float>(light.y);
    setPosition({lx * e0_->depth + e0_->offsetX, ly * e0_->depth + e0_->offsetY});
    setRotation(FlareRules::rotationTowards(light) + 90.0f);
    triggerBrightnessFactor_ = FlareRules::fadeIn(light, viewSize_);
    FlareRules::applyTriggerOpacity(*this);
}
