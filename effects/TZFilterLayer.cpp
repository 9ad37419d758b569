/*
 * Shows one overlay sprite chosen by a preset id and keeps it stretched over the layer.
 * setLensFilter swaps the sprite but does not scale it, so updateSize has to follow before the new
 * overlay fits.
 */
#include "effects/TZFilterLayer.h"

#include "platform/engine/TextureCache.h"

namespace {
// The overlay multiplies the picture below by its colour.
constexpr engine::BlendFunc kOverlayBlend{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
} // namespace

// Presets 1, 4, 14 and 15 have no picture and give null, as 0 does.
const char* TZFilterLayer::overlayFile(int64_t presetId) {
    switch (presetId) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: return "softVignette.png";
    case 11: case 12: return "cyanotypeFilter.png";
    case 13: return "sepiaFilter.png";
    case 16: return "scanlinesGreen.png";
    default: return nullptr;
    }
}

std::shared_ptr<TZFilterLayer> TZFilterLayer::create(Size size) {
    auto layer = std::make_shared<TZFilterLayer>();
    if (!layer->init(size)) return nullptr;
    return layer;
}

bool TZFilterLayer::init(Size size) {
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(size);
    viewSize_ = size;
    return true;
}

void TZFilterLayer::setLensFilter(int64_t presetId) {
    lensFilterTypeID_ = knownPreset(presetId);
    if (lensFilter_) {
        removeChild(lensFilter_, true);
        lensFilter_.reset();
        // Comes after the sprite is removed and released, since a texture it still held would
        // count as used.
        engine::TextureCache::sharedTextureCache().removeUnusedTextures();
    }
    const char* file = overlayFile(lensFilterTypeID_);
    if (!file) return;
    engine::SpritePtr overlay = engine::Sprite::create(file);
    // The preset id stays stored even when its picture cannot be made.
    if (!overlay) return;
    overlay->setOpacityModifyRGB(false);
    overlay->setBlendFunc(kOverlayBlend);
    overlay->setPosition({0, 0});
    addChild(overlay, 0, kOverlayTag);
    lensFilter_ = std::move(overlay);
}

void TZFilterLayer::updateSize(Size size) {
    setContentSize(size);
    viewSize_ = size;
    stretchOverlay();
}

void TZFilterLayer::stretchOverlay() {
    if (!lensFilter_) return;
    const Size own = lensFilter_->contentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // An overlay 300 wide in a view 1200 wide gets scale 4; the axes are independent, so its
    // proportions may change.
    lensFilter_->setScaleX(static_cast<float>(viewSize_.width / own.width));
    lensFilter_->setScaleY(static_cast<float>(viewSize_.height / own.height));
}
