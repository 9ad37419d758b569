/*
 * Derives opacity, rotation and stretch from the light's position. A move stores
 * triggerBrightnessFactor_, which setElementProperties uses again, so a change of settings keeps
 * the fade of the last move.
 */
#include "effects/Caustic.h"

#include <algorithm>

#include "effects/FlareRules.h"

void Caustic::setCustomProperties() {
    e0_->rotateToSource = true;
    e0_->elementType = 4;
    e0_->elementName = "Caustic";
}

void Caustic::updatePosition(Point p) {
    Element::updatePosition(p);
    triggerBrightnessFactor_ = FlareRules::fadeIn(p, viewSize_);
    FlareRules::applyTriggerOpacity(*this);
    if (e0_->rotateToSource) setRotation(FlareRules::rotationTowards(p) - 90.0f);
    float k = FlareRules::spread(p, viewSize_);
    // The aspect ratio goes into x alone, which makes the streak: k 2, e0_ scale 0.5, aspect ratio
    // 3 and user scale 1 give 3 by 1.
    setScaleX(k * e0_->scaleXY * e0_->aspectRatio * e_->scaleXY);
    setScaleY(k * e0_->scaleXY * e_->scaleXY);
}

void Caustic::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    e_->artifactBrightness = p.artifactBrightness;
    float v = std::min(e_->brightness * 255.0f * e0_->brightness * triggerBrightnessFactor_ * e_->artifactBrightness,
                       255.0f);
    setOpacity(toByte(v, ByteRule::Clamp));
    // The scale lasts until the next move, which scales by e.scaleXY.
    FlareRules::applyRecordScale(*this, p);
    FlareRules::applyOffset(*this, p);
    e_->blurSize = p.blurSize;
}
