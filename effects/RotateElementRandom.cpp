/*
 * Draws a random look if asked, then writes kind 11 over it.
 */
#include "effects/RotateElementRandom.h"

void RotateElementRandom::setCustomProperties() {
    if (e0_->randomize) drawRandomLook();
    e0_->elementType = 11;
    e0_->elementName = "Rotate";
}

void RotateElementRandom::updateSourcePosition(Point light) { placeFacingSource(light); }
