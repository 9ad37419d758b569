#pragma once
// The colour-filter layer above the photo (canvas z 50): the overlay picture
// of the chosen preset, stretched over the photo and multiplying the picture
// below by its colour where it is opaque.
#include <cstdint>
#include <memory>

#include "effects/TZEffectLayer.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Sprite.h"
#include "platform/foundation/Geometry.h"

class TZFilterLayer : public engine::Layer {
public:
    static constexpr int kOverlayTag = 34;
    static constexpr int kPresetCount = 16;
    // Preset ids 0-16 as they are; any other id is 0 (none).
    static int knownPreset(int64_t presetId) {
        return presetId >= 0 && presetId <= kPresetCount ? static_cast<int>(presetId) : 0;
    }
    // The overlay picture of a preset, or null for none.
    static const char* overlayFile(int64_t presetId);

    static std::shared_ptr<TZFilterLayer> create(Size size);
    // Anchor (0.5, 0.5) ignored for positioning; content size and view size.
    bool init(Size size);

    // Replaces the overlay by the preset's (none for ids without one); sized
    // by the next updateSize.
    void setLensFilter(int64_t presetId);
    int64_t lensFilterTypeID() const { return lensFilterTypeID_; }
    // New content size and view size (the photo's size on screen); the
    // overlay is stretched to it.
    void updateSize(Size size);

    const engine::SpritePtr& lensFilter() const { return lensFilter_; }
    std::shared_ptr<TZEffectLayerHost> mainLayer() const { return mainLayer_.lock(); }
    void setMainLayer(std::weak_ptr<TZEffectLayerHost> mainLayer) { mainLayer_ = std::move(mainLayer); }
    float viewShift() const { return viewShift_; }
    void setViewShift(float v) { viewShift_ = v; }
    Size viewSize() const { return viewSize_; }
    void setViewSize(Size s) { viewSize_ = s; }

private:
    void stretchOverlay();

    engine::SpritePtr lensFilter_;
    int64_t lensFilterTypeID_ = 0;
    std::weak_ptr<TZEffectLayerHost> mainLayer_;
    float viewShift_ = 0.0f;
    Size viewSize_;
};

using TZFilterLayerPtr = std::shared_ptr<TZFilterLayer>;
