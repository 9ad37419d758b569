/*
 * Turns the distance between the flare's position and the view's borders into a factor from 0 to 1
 * that drives size and opacity. A position update computes the factor and stores it in
 * triggerBrightnessFactor_; later edits reuse the stored value, so a flare away from the borders
 * stays dark while the user drags a slider.
 */
#include "effects/EdgeFlare.h"

#include <algorithm>
#include <cmath>

#include "effects/FlareRules.h"

void EdgeFlare::setCustomProperties() {
    e0_->rotateToSource = true;
    e0_->elementType = 8;
    e0_->elementName = "EdgeFlare";
}

// With tIn 20 and tOut 80, x = 5 gives 1 - 5/20 = 0.75 and x = -20 gives 1 - 20/80 = 0.75. The
// border itself belongs to the outer band, so x = 0 gives 1.
float EdgeFlare::edgeFactor(float x, float y, float w, float h, float tIn, float tOut) {
    float f = 0.0f;
    // Inside an edge: left, right, bottom, top.
    if (0.0f < x && x < tIn)
        f = 1.0f - x / tIn;
    else if (w - tIn < x && x < w)
        f = 1.0f - (w - x) / tIn;
    else if (0.0f < y && y < tIn)
        f = 1.0f - y / tIn;
    else if (h - tIn < y && y < h)
        f = 1.0f - (h - y) / tIn;
    // Outside an edge, in the same order; it wins over the inner band.
    if (-tOut < x && x <= 0.0f)
        f = 1.0f - std::fabs(x) / tOut;
    else if (w <= x && x < w + tOut)
        f = 1.0f - (x - w) / tOut;
    else if (-tOut < y && y <= 0.0f)
        f = 1.0f - std::fabs(y) / tOut;
    else if (h <= y && y < h + tOut)
        f = 1.0f - (y - h) / tOut;
    return std::max(f, 0.0f);
}

void EdgeFlare::updatePosition(Point p) {
    Element::updatePosition(p);
    // The position is measured from the view's centre; half the size moves it to the bottom-left
    // origin edgeFactor expects.
    const float w = static_cast<float>(viewSize_.width), h = static_cast<float>(viewSize_.height);
    const float x = static_cast<float>(p.x) + w / 2.0f;
    const float y = static_cast<float>(p.y) + h / 2.0f;
    triggerIn_ = 20.0f;
    triggerOut_ = 80.0f;
    triggerBrightnessFactor_ = edgeFactor(x, y, w, h, triggerIn(), triggerOut());
    const float t = triggerBrightnessFactor_;

    // For a recipe scale of 2, t = 0 gives 1, t = 0.5 gives 1.5 and t = 1 gives 2.
    e_->scaleXY = e0_->scaleXY * 0.5f + t * e0_->scaleXY * 0.5f;
    setScale(e_->scaleXY);
    if (e0_->rotateToSource) setRotation(FlareRules::rotationTowards(p));
    float v = std::min(t * e0_->brightness * e_->brightness * e_->edgeGlare * e_->artifactBrightness, 1.0f);
    setOpacity(toByte(std::min(v * 255.0f, 255.0f), ByteRule::Clamp));
}

void EdgeFlare::setElementProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->artifactBrightness = p.artifactBrightness;
    e_->edgeGlare = p.edgeGlare;
    float v = std::min(e_->brightness * 255.0f * e0_->brightness * triggerBrightnessFactor_ *
                           e_->artifactBrightness * e_->edgeGlare,
                       255.0f);
    setOpacity(toByte(v, ByteRule::Clamp));
    // No user aspect; the next move scales by e.scaleXY again.
    setScaleX(p.scaleXY * e0_->scaleXY * e0_->aspectRatio);
    setScaleY(p.scaleXY * e0_->scaleXY);
    e_->blurSize = p.blurSize;
}
