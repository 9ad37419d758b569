/*
 * Runs the fire element's setup first, then replaces its glow and kind.
 */
#include "effects/PlasmaElement.h"

void PlasmaElement::setCustomProperties() {
    FireElement::setCustomProperties();
    replaceGlowCovering("fp_plasmaGlow.png");
    setKind(18, "PlasmaElement");
}
