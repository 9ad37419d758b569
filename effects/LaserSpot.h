#pragma once
// A spot that turns to a new random whole-degree angle at every move.
#include "effects/Element.h"

class LaserSpot : public ElementKind<LaserSpot> {
public:
    void updatePosition(Point p) override;
};
