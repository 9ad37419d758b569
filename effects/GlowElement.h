#pragma once
// An additive fire element with a thrust glow at its left part.
#include "effects/FireElement.h"

class GlowElement : public ElementKind<GlowElement, FireElement> {
public:
    void setCustomProperties() override;
    // Replace the glow child by the second or the first thrust glow.
    void setPlasmaGlow();
    void setFireGlow();
};
