/*
 * Writes kind 11 into the recipe and leaves placement to placeFacingSource.
 */
#include "effects/RotateElement.h"

void RotateElement::setCustomProperties() {
    e0_->elementType = 11;
    e0_->elementName = "Rotate";
}

void RotateElement::updateSourcePosition(Point light) { placeFacingSource(light); }
