#pragma once
// A full-view picture that stays where its creator put it, at its given
// scale in points (doubled on a tablet).
#include "effects/Element.h"

class Overlay : public ElementKind<Overlay> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
};
