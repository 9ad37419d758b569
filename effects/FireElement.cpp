/*
 * Pairs a shaded element with a glow picture kept as its child, and passes touches, mask strokes
 * and kept-mask calls to both so that their masks stay in step. One of the two replace methods
 * sizes a new glow and attachGlow swaps it in at opacity 0; setElementProperties then sets the
 * opacity from the record. The glow is null when its picture did not load, so each forwarding
 * method tests the pointer after the base call.
 */
#include "effects/FireElement.h"

#include <algorithm>
#include <cmath>

void FireElement::attachGlow(SourceElementPtr glow) {
    // Removing by tag first makes a later call replace the glow instead of stacking a second one.
    // GlowElement needs this, because its base setup has already attached the covering glow.
    removeChildByTag(kGlowTag, true);
    fireGlow_ = std::move(glow);
    // With a null glow the element simply has none, as the old child is already gone.
    if (!fireGlow_) return;
    fireGlow_->setOpacity(0);
    addChild(fireGlow_, 1, kGlowTag);
}

void FireElement::replaceGlowCovering(const char* file) {
    SourceElementPtr glow = SourceElement::createWithFile(file, 1, 1, 1);
    if (glow) {
        Size own = contentSize(), theirs = glow->contentSize();
        // For an element 100 wide and a picture 50 wide the scale is 2 * 100 / 50 = 4, so the glow
        // spans 200.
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
        // The vertical scale comes from the horizontal one, so the element's height plays no part:
        // width 100 and a picture 50 wide give 0.8 across and 0.96 up.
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
    // The record takes the intensity even without a glow; only the opacity below needs one.
    e_->glowIntensity = p.glowIntensity;
    if (fireGlow_) fireGlow_->setOpacity(toByte(e_->glowIntensity * 255.0f, ByteRule::Clamp));
    applyShadedEdits(p);
    applyShadedBlend(p);
}

void FireElement::touchStart() {
    SolidElement::touchStart();
    if (fireGlow_) fireGlow_->touchStart();
}

void FireElement::touchEnd() {
    SolidElement::touchEnd();
    if (fireGlow_) fireGlow_->touchEnd();
}

void FireElement::hideMaskCursor() {
    SolidElement::hideMaskCursor();
    if (fireGlow_) fireGlow_->hideMaskCursor();
}

// The glow paints the same stroke in its own mask: the point is taken into
// the fire's content, where the glow stands, and the zoom takes the fire's
// scale so that the brush covers the same part of the screen, but never less
// than two of the glow's mask points (a thinner stamp could fall between the
// coarse mask's pixels and leave the glow shining). Only the fire's cursor
// shows.
void FireElement::setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                                  float brushOpacity) {
    SolidElement::setMaskPosition(point, viewScale, maskMode, eraseMode, brushSize, brushOpacity);
    if (!fireGlow_) return;
    const engine::SpritePtr& brush = maskMode == 0   ? fireGlow_->softEraseBrush()
                                     : maskMode == 2 ? fireGlow_->squareEraseBrush()
                                                     : fireGlow_->hardEraseBrush();
    const double glowScale = std::fabs(double(fireGlow_->scaleX()));
    double glowViewScale = double(viewScale) * std::fabs(double(scaleX()));
    if (brush && glowScale > 0) {
        constexpr double kMinimumWidth = 2.0;
        // A stamp is brush width * 0.25 * brushSize / (zoom * glowScale) mask points wide, and
        // this solves for the zoom that makes it 2. A 64-wide brush at size 1 on a glow scaled by
        // 4 gives 16 / 8 = 2, so a larger zoom is cut to 2.
        const double widest = brush->contentSize().width * 0.25 * double(brushSize) / (kMinimumWidth * glowScale);
        glowViewScale = std::min(glowViewScale, widest);
    }
    // A brush size of 0 makes the cap 0, and the glow then gets no stroke. The fire's own stroke
    // has already been made above.
    if (!std::isfinite(glowViewScale) || glowViewScale <= 0.0) return;
    fireGlow_->setMaskPosition(parentToNodeTransform().apply(point), float(glowViewScale), maskMode, eraseMode,
                               brushSize, brushOpacity);
    fireGlow_->hideMaskCursor();
}

void FireElement::maskReset() {
    SolidElement::maskReset();
    if (fireGlow_) fireGlow_->maskReset();
}

size_t FireElement::maskBytes() const {
    return SolidElement::maskBytes() + (fireGlow_ ? fireGlow_->maskBytes() : 0);
}

bool FireElement::keepMask() {
    const bool kept = SolidElement::keepMask();
    // The glow is asked before the fire's result is tested, so a failure in the fire does not
    // leave the glow's mask unkept.
    return (!fireGlow_ || fireGlow_->keepMask()) && kept;
}

bool FireElement::hasKeptMask() const {
    return SolidElement::hasKeptMask() && (!fireGlow_ || fireGlow_->hasKeptMask());
}

void FireElement::restoreKeptMask() {
    SolidElement::restoreKeptMask();
    if (fireGlow_) fireGlow_->restoreKeptMask();
}

void FireElement::dropKeptMask() {
    SolidElement::dropKeptMask();
    if (fireGlow_) fireGlow_->dropKeptMask();
}

void FireElement::beginMaskBatch() {
    SolidElement::beginMaskBatch();
    if (fireGlow_) fireGlow_->beginMaskBatch();
}

void FireElement::endMaskBatch() {
    SolidElement::endMaskBatch();
    if (fireGlow_) fireGlow_->endMaskBatch();
}
