#pragma once
// The additive light source of a flare, also the glow child of fire. Its
// push takes brightness, shape and flips only and leaves the blend alone.
#include "effects/BlurElement.h"

class SourceElement : public ElementKind<SourceElement, BlurElement> {
public:
    void setCustomProperties() override;
    void setElementProperties(const TZElementProperties& p) override;
};

using SourceElementPtr = std::shared_ptr<SourceElement>;
