#pragma once
// A flare that lights up where the flare axis reaches the view's edges: full
// on the border, fading over a band inside (triggerIn points) and outside
// (triggerOut points); half size away from the edges, full size on them.
#include "effects/Element.h"

class EdgeFlare : public ElementKind<EdgeFlare> {
public:
    void setCustomProperties() override;
    void updatePosition(Point p) override;
    void setElementProperties(const TZElementProperties& p) override;

    // Every position update sets them back to 20 and 80.
    float triggerIn() const { return triggerIn_; }
    void setTriggerIn(float v) { triggerIn_ = v; }
    float triggerOut() const { return triggerOut_; }
    void setTriggerOut(float v) { triggerOut_ = v; }

    // The edge factor of a position measured from the view's bottom-left
    // corner: the first inner band that holds, replaced by the first outer
    // band that holds, at least 0.
    static float edgeFactor(float x, float y, float width, float height, float tIn, float tOut);

private:
    float triggerIn_ = 0.0f;
    float triggerOut_ = 0.0f;
};
