#pragma once
// A streak that points at the light and lengthens with the light's distance
// from the view centre.
#include "effects/Element.h"

class Caustic : public ElementKind<Caustic> {
public:
    void setCustomProperties() override;
    void updatePosition(Point p) override;
    void setElementProperties(const TZElementProperties& p) override;
};
