#pragma once
// A glow whose user brightness above 1 brightens it up to full, whatever the
// recipe's brightness.
#include "effects/Element.h"

class BrightnessElement : public ElementKind<BrightnessElement> {
public:
    void setCustomProperties() override;
    void setElementProperties(const TZElementProperties& p) override;
};
