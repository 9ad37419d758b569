#pragma once
// A polygon that turns to face the light, with a random look when
// randomised. The look stays in the recipe record until later updates and
// pushes bring it to the sprite.
#include "effects/PolygonElement.h"

class RotateElementRandom : public PolygonKind<RotateElementRandom, PolygonElement> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
};
