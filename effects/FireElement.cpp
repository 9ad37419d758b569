#include "effects/FireElement.h"

void FireElement::attachGlow(SourceElementPtr glow) {
    removeChildByTag(kGlowTag, true);
    fireGlow_ = std::move(glow);
    if (!fireGlow_) return;
    fireGlow_->setOpacity(0);
    addChild(fireGlow_, 1, kGlowTag);
}

void FireElement::replaceGlowCovering(const char* file) {
    SourceElementPtr glow = SourceElement::createWithFile(file, 1, 1, 1);
    if (glow) {
        Size own = contentSize(), theirs = glow->contentSize();
        glow->setScaleX(float(2 * own.width / theirs.width));
        glow->setScaleY(float(2 * own.height / theirs.height));
        glow->setAnchorPoint({0.5, 0.5});
        glow->setPosition({own.width / 2, own.height / 2});
    }
    attachGlow(std::move(glow));
}

void FireElement::replaceGlowThrust(const char* file) {
    SourceElementPtr glow = SourceElement::createWithFile(file, 1, 1, 1);
    if (glow) {
        Size own = contentSize(), theirs = glow->contentSize();
        glow->setScaleX(float(own.width / theirs.width * 0.4));
        glow->setScaleY(glow->scaleX() * 1.2f);
        glow->setPosition({0.2 * own.width, 0.5 * own.height});
    }
    attachGlow(std::move(glow));
}

void FireElement::setCustomProperties() {
    setUpShading();
    replaceGlowCovering("fireElementGlow.png");
    setKind(18, "FireElement");
}

void FireElement::setElementProperties(const TZElementProperties& p) {
    takeShadedFields(p);
    e_->glowIntensity = p.glowIntensity;
    if (fireGlow_) fireGlow_->setOpacity(toByte(e_->glowIntensity * 255.0f, ByteRule::Clamp));
    applyShadedEdits(p);
    applyShadedBlend(p);
}
