#pragma once
// A white core that shows as the user's colour moves away from grey;
// invisible until the first record push.
#include "effects/Element.h"

class WhiteElement : public ElementKind<WhiteElement> {
public:
    void setCustomProperties() override;
    void setElementProperties(const TZElementProperties& p) override;

    // The last strength of the core, 0 to 0.8.
    float customColorShift() const { return customColorShift_; }

private:
    float customColorShift_ = 0.0f;
};
