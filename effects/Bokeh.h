#pragma once
// A round out-of-focus disc at a fixed random angle around the view centre,
// at depth times the light's distance from it; it fades in as the light
// leaves the centre. Mask brush events dim or restore it.
#include <cstdint>
#include <optional>

#include "effects/Element.h"

class Bokeh : public ElementKind<Bokeh> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
    // A brush event at a point of the layer: erasing dims the disc (hard
    // brush: out), restoring brings it back up to its first brightness.
    // Nothing happens outside the disc's bounding box.
    void maskTouch(Point point, int32_t maskMode, bool eraseMode);
    void maskReset() override;
    // The kept mask state of a disc is its brightness.
    bool keepMask() override;
    bool hasKeptMask() const override { return kept_.has_value(); }
    void restoreKeptMask() override;
    void dropKeptMask() override { kept_.reset(); }

    float originalBrightness() const { return originalBrightness_; }

private:
    float originalBrightness_ = 0.0f;
    std::optional<float> kept_;
};
