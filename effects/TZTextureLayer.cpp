#include "effects/TZTextureLayer.h"

std::shared_ptr<TZTextureLayer> TZTextureLayer::create(Size size) {
    auto layer = std::make_shared<TZTextureLayer>();
    if (!layer->initSize(size)) return nullptr;
    return layer;
}

void TZTextureLayer::updateSize(Size size) { TZEffectLayer::updateSize(size); }

void TZTextureLayer::setEffectProperties(std::shared_ptr<TZElementProperties> p) {
    // No texture element yet: the panel's edits have nothing to act on.
    (void)p;
}

void TZTextureLayer::setCustomOpacity(float opacity) {
    customOpacity_ = opacity;
    elementProperties_->brightness = opacity;
}
