/*
 * Makes a fire element additive and swaps its covering glow for one of two thrust glows.
 */
#include "effects/GlowElement.h"

void GlowElement::setCustomProperties() {
    FireElement::setCustomProperties();
    setPlasmaGlow();
    makeAdditive();
    setKind(18, "GlowElement");
}

void GlowElement::setPlasmaGlow() { replaceGlowThrust("thrustGlow2.png"); }

void GlowElement::setFireGlow() { replaceGlowThrust("thrustGlow1.png"); }
