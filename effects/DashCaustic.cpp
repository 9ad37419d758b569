/*
 * Anchors the sprite at its left middle with unit trigger scales, then leaves placement on light
 * moves to FlareRules::placeDash.
 */
#include "effects/DashCaustic.h"

#include "effects/FlareRules.h"

void DashCaustic::setCustomProperties() {
    setAnchorPoint({0.0, 0.5});
    e0_->triggerScaleX = 1.0f;
    e0_->triggerScaleY = 1.0f;
    e0_->elementType = 1;
    e0_->elementName = "DashCaustic";
}

void DashCaustic::updateSourcePosition(Point light) { FlareRules::placeDash(*this, light, true); }
