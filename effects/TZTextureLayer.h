#pragma once
// The lens-texture layer (canvas z 1100): an effect layer that will hold one
// full-photo texture element. For now it keeps the chosen texture id, its
// custom opacity and the layer record's brightness; the texture pictures
// come with the texture panel.
#include <cstdint>
#include <memory>

#include "effects/TZEffectLayer.h"

class TZTextureLayer : public TZEffectLayer {
public:
    static std::shared_ptr<TZTextureLayer> create(Size size);

    // Texture id 0-23 (0 none).
    void setLensTexture(int64_t textureId) { lensTextureTypeID_ = textureId; }
    int64_t lensTextureTypeID() const { return lensTextureTypeID_; }

    // The effect layer's resize (content size, view size, element positions).
    void updateSize(Size size);
    // The texture panel's opacity and flip edits; nothing without a texture.
    void setEffectProperties(std::shared_ptr<TZElementProperties> p);

    // The opacity last given; also the layer record's brightness.
    float customOpacity() const { return customOpacity_; }
    void setCustomOpacity(float opacity);

    Size imageSize() const { return imageSize_; }
    void setImageSize(Size s) { imageSize_ = s; }

private:
    int64_t lensTextureTypeID_ = 0;
    float customOpacity_ = 0.0f;
    Size imageSize_;
};

using TZTextureLayerPtr = std::shared_ptr<TZTextureLayer>;
