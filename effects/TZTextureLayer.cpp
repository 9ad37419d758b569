#include "effects/TZTextureLayer.h"

#include <algorithm>
#include <cmath>

#include "effects/Overlay.h"
#include "platform/engine/TextureCache.h"

namespace {

constexpr const char* kTextureFiles[] = {
    "filmGrain1.png",
    "filmGrain2.png",
    "filmGrain3.png",
    "anamorphicDustTexture.jpg",
    "bigRoundSpotsTexture.jpg",
    "bigSpotsTexture.jpg",
    "curvedGlassTexture.jpg",
    "discDustTexture.jpg",
    "dustyGlareTexture.jpg",
    "hexDustSmallTexture.jpg",
    "hexDustTexture.jpg",
    "metal2Texture.jpg",
    "metal3Texture.jpg",
    "metalTexture.jpg",
    "octagonsTexture.jpg",
    "raindropsTexture.jpg",
    "scanlinesTexture.jpg",
    "scratchesTexture.jpg",
    "smudgesTexture.jpg",
    "softSpotsTexture.jpg",
    "tinyHexTexture.jpg",
    "tinyOctagonsTexture.jpg",
    "tinySpecksTexture.jpg",
};
static_assert(sizeof(kTextureFiles) / sizeof(kTextureFiles[0]) == TZTextureLayer::kTextureCount);

// 255 x brightness, held within 0-255 (no number gives 0).
uint8_t opacityOf(float brightness) {
    const float v = std::min(255.0f * brightness, 255.0f);
    return v > 0.0f ? static_cast<uint8_t>(v) : 0;
}

} // namespace

const char* TZTextureLayer::textureFile(int64_t textureId) {
    return textureId >= 1 && textureId <= kTextureCount ? kTextureFiles[textureId - 1] : nullptr;
}

std::shared_ptr<TZTextureLayer> TZTextureLayer::create(Size size) {
    auto layer = std::make_shared<TZTextureLayer>();
    if (!layer->initSize(size)) return nullptr;
    return layer;
}

void TZTextureLayer::setLensTexture(int64_t textureId) {
    if (lensTexture_) {
        removeChild(lensTexture_, true);
        lensTexture_.reset();
        engine::TextureCache::sharedTextureCache().removeUnusedTextures();
    }
    lensTextureTypeID_ = knownTexture(textureId);
    const char* file = textureFile(lensTextureTypeID_);
    if (!file) return;
    std::shared_ptr<Element> texture = Overlay::createWithFile(file, 0.0f, 1.0f, 1.0f);
    if (!texture) return;
    addChild(texture, 0, kTextureTag);
    lensTexture_ = std::move(texture);
    initElements();
    elementProperties_->resetProperties();
    updateSize(contentSize());
    setCustomOpacity(kChosenOpacity);
    lensTexture_->setBlendMode(blendModeOf(lensTextureTypeID_));
}

void TZTextureLayer::updateSize(Size size) {
    TZEffectLayer::updateSize(size);
    if (!lensTexture_) return;
    const Size own = lensTexture_->contentSize();
    if (own.width <= 0 || own.height <= 0) return;
    const float cover = static_cast<float>(std::max(size.width / own.width, size.height / own.height));
    lensTexture_->setScaleX(cover);
    lensTexture_->setScaleY(cover);
    applyRecord();
}

void TZTextureLayer::setEffectProperties(std::shared_ptr<TZElementProperties> p) {
    if (!lensTexture_ || !p) return;
    elementProperties_->brightness = p->brightness;
    // One opacity: what the panel sets is what the layer reports.
    customOpacity_ = p->brightness;
    elementProperties_->flipX = p->flipX;
    elementProperties_->flipY = p->flipY;
    applyRecord();
}

void TZTextureLayer::setCustomOpacity(float opacity) {
    customOpacity_ = opacity;
    elementProperties_->brightness = opacity;
    if (lensTexture_) lensTexture_->setOpacity(opacityOf(opacity));
}

void TZTextureLayer::applyRecord() {
    const TZElementProperties& record = *elementProperties_;
    lensTexture_->setOpacity(opacityOf(record.brightness));
    const float sx = std::fabs(lensTexture_->scaleX()), sy = std::fabs(lensTexture_->scaleY());
    lensTexture_->setScaleX(record.flipX ? -sx : sx);
    lensTexture_->setScaleY(record.flipY ? -sy : sy);
}
