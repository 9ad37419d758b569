/*
 * Runs the solid element's setup first, then makes the element additive and sets its own kind.
 */
#include "effects/BlurElement.h"

void BlurElement::setCustomProperties() {
    SolidElement::setCustomProperties();
    makeAdditive();
    setKind(16, "BlurElement");
}
