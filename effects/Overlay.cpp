#include "effects/Overlay.h"

void Overlay::setCustomProperties() {
    // Undo the content scale the initializer applied.
    const float c = contentScale();
    setScaleX(scaleX() / c);
    setScaleY(scaleY() / c);
    if (isTablet()) {
        setScaleX(scaleX() * 2.0f);
        setScaleY(scaleY() * 2.0f);
    }
    // The record keeps the vertical scale.
    e0_->scaleXY = scaleY();
    e0_->elementType = 9;
    e0_->elementName = "Overlay";
}

void Overlay::updateSourcePosition(Point light) { (void)light; }
