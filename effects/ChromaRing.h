#pragma once
// A coloured ring turned across the light's direction that grows with the
// light's distance from the view centre.
#include "effects/Element.h"

class ChromaRing : public ElementKind<ChromaRing> {
public:
    void setCustomProperties() override;
    void updatePosition(Point p) override;
    // Takes only the brightness and blur: the size follows e.scaleXY.
    void setElementProperties(const TZElementProperties& p) override;
};
