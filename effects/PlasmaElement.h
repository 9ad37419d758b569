#pragma once
// A fire element with the plasma glow.
#include "effects/FireElement.h"

class PlasmaElement : public ElementKind<PlasmaElement, FireElement> {
public:
    void setCustomProperties() override;
};
