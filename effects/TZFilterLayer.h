#pragma once
// The colour-filter layer above the photo (canvas z 50): the overlay picture
// of the chosen preset, stretched over the photo. For now it keeps the
// preset id and its size; the overlay pictures come with the filter panel.
#include <cstdint>
#include <memory>

#include "effects/TZEffectLayer.h"
#include "platform/engine/Layer.h"
#include "platform/foundation/Geometry.h"

class TZFilterLayer : public engine::Layer {
public:
    static std::shared_ptr<TZFilterLayer> create(Size size);
    // Anchor (0.5, 0.5) ignored for positioning; content size and view size.
    bool init(Size size);

    // Preset id 0-16 (0 none).
    void setLensFilter(int64_t presetId) { lensFilterTypeID_ = presetId; }
    int64_t lensFilterTypeID() const { return lensFilterTypeID_; }
    // New content size and view size (the photo's size on screen).
    void updateSize(Size size);

    std::shared_ptr<TZEffectLayerHost> mainLayer() const { return mainLayer_.lock(); }
    void setMainLayer(std::weak_ptr<TZEffectLayerHost> mainLayer) { mainLayer_ = std::move(mainLayer); }
    float viewShift() const { return viewShift_; }
    void setViewShift(float v) { viewShift_ = v; }
    Size viewSize() const { return viewSize_; }
    void setViewSize(Size s) { viewSize_ = s; }

private:
    int64_t lensFilterTypeID_ = 0;
    std::weak_ptr<TZEffectLayerHost> mainLayer_;
    float viewShift_ = 0.0f;
    Size viewSize_;
};

using TZFilterLayerPtr = std::shared_ptr<TZFilterLayer>;
