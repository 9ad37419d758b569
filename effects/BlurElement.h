#pragma once
// A shaded element that adds its light (source alpha, one), without alpha
// support.
#include "effects/SolidElement.h"

class BlurElement : public ElementKind<BlurElement, SolidElement> {
public:
    void setCustomProperties() override;
};
