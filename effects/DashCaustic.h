#pragma once
// A dash anchored at its left end, placed like a dash with the turn mirrored
// and shortened fully at the centre.
#include "effects/Element.h"

class DashCaustic : public ElementKind<DashCaustic> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
};
