/*
 * Runs the blur element's setup, then sets its own kind over it, and stores its fields before
 * applyShadedEdits pushes them.
 */
#include "effects/SourceElement.h"

void SourceElement::setCustomProperties() {
    BlurElement::setCustomProperties();
    setKind(12, "SourceElement");
}

void SourceElement::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    e_->sourceBrightness = p.sourceBrightness;
    e_->flipX = p.flipX;
    e_->flipY = p.flipY;
    applyShadedEdits(p);
}
