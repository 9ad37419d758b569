/*
 * Fades, turns and sizes the ring on each light move, and keeps the fade factor so that new user
 * settings can recompute the opacity without a move.
 */
#include "effects/ChromaRing.h"

#include <algorithm>

#include "effects/FlareRules.h"

void ChromaRing::setCustomProperties() {
    e0_->elementType = 6;
    e0_->elementName = "ChromaRing";
}

void ChromaRing::updatePosition(Point p) {
    Element::updatePosition(p);
    float r = FlareRules::ratio(p, viewSize_);
    // The ring is dark at the centre and full from ratio 0.15 on; 0.03 gives 0.2.
    triggerBrightnessFactor_ = r < 0.15f ? r / 0.15f : 1.0f;
    FlareRules::applyTriggerOpacity(*this);
    setRotation(FlareRules::rotationTowards(p) + 90.0f);
    setScale(FlareRules::spread(p, viewSize_) * e0_->scaleXY * e_->scaleXY * contentScale() * 2.0f);
}

void ChromaRing::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    float v = std::min(e_->brightness * 255.0f * e0_->brightness * triggerBrightnessFactor_, 255.0f);
    setOpacity(toByte(v, ByteRule::Clamp));
    e_->blurSize = p.blurSize;
}
