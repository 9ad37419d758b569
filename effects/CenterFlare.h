#pragma once
// A flare at the view centre, brightest and twice its size when the light is
// there, fading out as the light moves away.
#include "effects/Element.h"

class CenterFlare : public ElementKind<CenterFlare> {
public:
    void setCustomProperties() override;
    void updatePosition(Point p) override;

    // Stored flags; nothing reads them.
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void setVertical(bool v) { vertical_ = v; }

private:
    bool horizontal_ = false;
    bool vertical_ = false;
};
