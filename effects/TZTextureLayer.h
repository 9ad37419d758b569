#pragma once
// The lens-texture layer (canvas z 1100): an effect layer holding one
// full-photo Overlay element that covers the photo (cropped on the longer
// side), at the layer record's brightness as opacity, mirrored by the
// record's flips.
#include <cstdint>
#include <memory>

#include "effects/Element.h"
#include "effects/TZEffectLayer.h"

class TZTextureLayer : public TZEffectLayer {
public:
    static constexpr int kTextureTag = 33;
    static constexpr int kTextureCount = 23;
    static constexpr float kChosenOpacity = 0.8f;
    // Texture ids 0-23 as they are; any other id is 0 (none).
    static int knownTexture(int64_t textureId) {
        return textureId >= 0 && textureId <= kTextureCount ? static_cast<int>(textureId) : 0;
    }
    // The picture of a texture id, or null for none.
    static const char* textureFile(int64_t textureId);
    // Ids 1-3 (grain) draw with blend mode 2, the others with mode 0.
    static int32_t blendModeOf(int64_t textureId) { return textureId >= 1 && textureId <= 3 ? 2 : 0; }

    static std::shared_ptr<TZTextureLayer> create(Size size);

    // Starts decoding the picture of a texture id on a worker, for the next
    // setLensTexture of it (main thread).
    static void prefetchLensTexture(int64_t textureId);
    // Waits for the pictures still decoding and forgets them and the cells
    // of those loaded (when the texture cache is emptied).
    static void discardPrefetchedLensTextures();

    // Replaces the texture (0 removes it); a new texture starts from a reset
    // record at opacity 0.8.
    void setLensTexture(int64_t textureId);
    int64_t lensTextureTypeID() const { return lensTextureTypeID_; }
    const std::shared_ptr<Element>& lensTexture() const { return lensTexture_; }

    // The effect layer's resize, then the texture's cover scale (mirrored as
    // the record says).
    void updateSize(Size size);
    // The texture panel's opacity and flip edits: the record's brightness
    // (which becomes the custom opacity too), flipX and flipY; nothing
    // without a texture.
    void setEffectProperties(std::shared_ptr<TZElementProperties> p);

    // The texture's opacity; also the layer record's brightness.
    float customOpacity() const { return customOpacity_; }
    void setCustomOpacity(float opacity);

    // Whether every pixel below the texture is opaque when it draws (the
    // final picture of an opaque photo): the texture then draws only where
    // its picture has colour.
    void setOpaqueBackdrop(bool opaque);

    Size imageSize() const { return imageSize_; }
    void setImageSize(Size s) { imageSize_ = s; }

private:
    // Opacity from the record's brightness, scale signs from its flips.
    void applyRecord();

    std::shared_ptr<Element> lensTexture_;
    int64_t lensTextureTypeID_ = 0;
    float customOpacity_ = 0.0f;
    bool opaqueBackdrop_ = false;
    Size imageSize_;
};

using TZTextureLayerPtr = std::shared_ptr<TZTextureLayer>;
