/*
 * Drives a white element's opacity from how far the user's colour offsets fall below zero,
 * starting invisible.
 */
#include "effects/WhiteElement.h"

#include <algorithm>

#include "effects/FlareRules.h"

void WhiteElement::setCustomProperties() {
    setOpacity(0);
    customColorShift_ = 0.0f;
    e0_->elementType = 13;
    e0_->elementName = "White";
}

void WhiteElement::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    // The user colour's distance from grey; the sprite's colour stays.
    FlareRules::takeTintOffsets(*this, p);
    // Only negative offsets count, and the largest wins: (0.1, -0.5, 0) gives 0.5, a strength of
    // 0.4 and v = 102.
    float distance = std::max({-e_->colorTintR, -e_->colorTintG, -e_->colorTintB, 0.0f});
    customColorShift_ = std::min(distance, 1.0f) * 0.8f;
    float v = customColorShift_ * 255.0f;
    // Brightness only dims: 0.5 turns 102 into 51, while 1 or more changes nothing.
    if (e_->brightness < 1.0f) v = std::min(customColorShift_ * 255.0f * e_->brightness, 255.0f);
    setOpacity(toByte(v, ByteRule::Clamp));
    FlareRules::applyRecordScale(*this, p);
    FlareRules::applyOffset(*this, p);
    e_->blurSize = p.blurSize;
    setRotation(p.angle + e0_->angle);
}
