/*
 * Draws a random angle, size, brightness and tint into e0_ at setup, then places the disc from
 * them on each light move. Mask strokes edit the brightness in e0_ directly, so the fade with the
 * light multiplies whatever the mask has left.
 */
#include "effects/Bokeh.h"

#include <algorithm>
#include <cmath>

#include "effects/FlareRules.h"

void Bokeh::setCustomProperties() {
    TZElementProperties& r = *e0_;
    r.angle = static_cast<float>(static_cast<double>(FlareRules::uniformDraw()) * 6.283185307179586);
    r.scaleXY *= FlareRules::uniformDraw() * 0.5f + 0.6f;
    r.brightness *= FlareRules::uniformDraw() * 0.3f + 0.3f;
    // A pale tint: each channel 0-29 below full, red, green, blue.
    float* channels[] = {&r.colorTintR, &r.colorTintG, &r.colorTintB};
    for (float* channel : channels) {
        float k = std::floor(FlareRules::uniformDraw() * 30.0f);
        *channel = (255.0f - k) / 255.0f;
    }
    initProperties();
    // Taken after the random dimming, so restoring stops at the drawn brightness.
    originalBrightness_ = r.brightness;
    r.elementType = 2;
    r.elementName = "Bokeh";
}

void Bokeh::updateSourcePosition(Point light) {
    Point v = light - centerPoint_;
    float d = FlareRules::length(v);
    triggerBrightnessFactor_ = FlareRules::fadeIn(light, viewSize_);
    setOpacity(toByte(e0_->brightness * e_->brightness * triggerBrightnessFactor_ * 255.0f, ByteRule::Clamp));
    float phi = FlareRules::direction(light);
    float a = e0_->angle - phi;
    // Sine and cosine of one angle keep the disc d * depth from the origin: 100 at depth 0.5 gives
    // 50.
    setPosition({std::sin(a) * d * e0_->depth, std::cos(a) * d * e0_->depth});
}

void Bokeh::maskTouch(Point point, int32_t maskMode, bool eraseMode) {
    if (!boundingBox().contains(point)) return;
    float& b = e0_->brightness;
    const bool hard = maskMode == 1;
    if (eraseMode) {
        b = hard ? 0.0f : b * 0.8f;
    } else if (hard) {
        b = originalBrightness_;
    } else {
        // Multiplying cannot lift 0, so a disc that was erased completely restarts from 0.05 and
        // is at 0.06 after this dab.
        if (b == 0.0f) b = 0.05f;
        b = std::min(b * 1.2f, originalBrightness_);
    }
    setBrightness();
}

bool Bokeh::keepMask() {
    kept_ = e0_->brightness;
    return true;
}

void Bokeh::restoreKeptMask() {
    // kept_ stays set afterwards, so the same state can be restored again.
    if (!kept_) return;
    e0_->brightness = *kept_;
    setBrightness();
}

void Bokeh::maskReset() {
    kept_.reset();
    e0_->brightness = originalBrightness_;
    setBrightness();
}
