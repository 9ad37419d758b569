#pragma once
// A polygon that turns to face the light; never randomised.
#include "effects/PolygonElement.h"

class RotateElement : public PolygonKind<RotateElement, PolygonElement> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
};
