#pragma once
// A horizontal streak along the flare axis that stays at the light's height;
// it fades in as the light leaves the centre, flips to the light's side and
// shortens near the centre. Randomised dashes get a random size, brightness
// and colour at creation.
#include <memory>
#include <string>

#include "effects/Element.h"

class Dash : public ElementKind<Dash> {
public:
    using ElementKind<Dash>::createWithFile;

    // Randomised, white.
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY);
    // White; randomised when `random`.
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              bool random);
    // Not randomised; the RGB split is set after creation.
    static Ptr createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(const std::string& file, float depth,
                                                                                 float brightness, float scale,
                                                                                 float offsetY, engine::Color4F tint,
                                                                                 float aspectRatio, float RGBSplit);

    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
};
