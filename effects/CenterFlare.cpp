/*
 * Works out one factor from the light's distance on each move, 1 at ratio 0 and 0 from 0.35
 * outwards, and uses it for both opacity and size.
 */
#include "effects/CenterFlare.h"

#include <algorithm>

#include "effects/FlareRules.h"

void CenterFlare::setCustomProperties() {
    // The halved scale is stored, so later moves build on it; a second run would halve it again.
    e0_->scaleXY *= 0.5f;
    setScale(e0_->scaleXY);
    horizontal_ = false;
    vertical_ = false;
    e0_->elementType = 5;
    e0_->elementName = "CenterFlare";
}

void CenterFlare::updatePosition(Point p) {
    Element::updatePosition(p);
    float r = FlareRules::ratio(p, viewSize_);
    triggerBrightnessFactor_ = r < 0.35f ? 1.0f - r / 0.35f : 0.0f;
    const float t = triggerBrightnessFactor_;
    setOpacity(toByte(e0_->brightness * e_->brightness * t * e_->artifactBrightness * e_->edgeGlare * 255.0f,
                      ByteRule::Clamp));
    if (e0_->rotateToSource) setRotation(FlareRules::rotationTowards(p) - 90.0f);
    // At ratio 0.175 t is 0.5, so the scale is 1.5 times scaleXY.
    float s = std::max(e0_->scaleXY + t * e0_->scaleXY, 0.0f);
    setScaleX(s * e0_->aspectRatio);
    setScaleY(s);
}
