/*
 * Turns the light's position into the opacity, scale, angle and place of flare elements. The small
 * functions work only from a vector and the view size. The apply functions combine an element's e0
 * and e records, some with a pushed record p, and write the result to the element. placeDash draws
 * on both groups. Nothing is stored here, though uniformDraw advances the shared random stream.
 */
#include "effects/FlareRules.h"

#include <algorithm>
#include <cmath>

#include "effects/Element.h"
#include "platform/foundation/RandomSource.h"

float FlareRules::length(Point v) {
    float x = static_cast<float>(v.x), y = static_cast<float>(v.y);
    return std::sqrt(x * x + y * y);
}

float FlareRules::radius(Size view) {
    return std::max(static_cast<float>(view.width) / 2.0f, static_cast<float>(view.height) / 2.0f);
}

float FlareRules::ratio(Point v, Size view) { return length(v) / radius(view); }

float FlareRules::halfDiagonal(Size view) {
    return length({static_cast<float>(view.width) / 2.0f, static_cast<float>(view.height) / 2.0f});
}

float FlareRules::spread(Point v, Size view) {
    float hd = halfDiagonal(view);
    // This reduces to 2.5 * |v| / hd and is not clamped. In an 800 x 600 view hd is 500, so it is
    // 0 at the centre, 1 at a distance of 200 and 2.5 in a corner.
    return 1.0f - (hd - 2.5f * length(v)) / hd;
}

float FlareRules::fadeIn(Point v, Size view) {
    float r = ratio(v, view);
    // In an 800 x 600 view the radius is 400, so a light 70 from the centre has ratio 0.175, q 0.5
    // and result 0.25. The curve meets 1 at distance 140 without a jump.
    if (r < 0.35f) {
        float q = r / 0.35f;
        return q * q;
    }
    return 1.0f;
}

float FlareRules::direction(Point v) {
    return std::atan2(static_cast<float>(v.y), static_cast<float>(v.x));
}

float FlareRules::rotationTowards(Point v) { return direction(v) * -kDegreesPerRadian; }

float FlareRules::uniformDraw() {
    // A draw of 2147483647 rounds up to 2^31 as a float and would give exactly 1, so an index made
    // from the result needs an upper bound.
    constexpr float kScale = 1.0f / 2147483648.0f;
    return static_cast<float>(foundation::RandomSource::shared().random()) * kScale;
}

void FlareRules::applyTriggerOpacity(Element& element) {
    const TZElementProperties& e0 = *element.e0();
    const TZElementProperties& e = *element.e();
    float v = e0.brightness * e.brightness * element.triggerBrightnessFactor() * e.artifactBrightness * 255.0f;
    element.setOpacity(Element::toByte(v, Element::ByteRule::Clamp));
}

void FlareRules::applyRecordScale(Element& element, const TZElementProperties& p) {
    const TZElementProperties& e0 = *element.e0();
    const TZElementProperties& e = *element.e();
    element.setScaleX(p.scaleXY * e0.scaleXY * e0.aspectRatio * e.aspectRatio);
    element.setScaleY(p.scaleXY * e0.scaleXY);
}

void FlareRules::applyOffset(Element& element, const TZElementProperties& p) {
    TZElementProperties& e = *element.e();
    // Moving by the change alone keeps the rest of the position and makes a repeated push
    // harmless. With e0.offsetY 4, going from scale 1 to 1.5 takes the offset from 4 to 6 and
    // moves the sprite by 2.
    float oldOffsetY = e.offsetY;
    e.offsetY = p.scaleXY * element.e0()->offsetY;
    Point pos = element.position();
    element.setPosition({pos.x, pos.y + (e.offsetY - oldOffsetY)});
}

void FlareRules::takeTintOffsets(Element& element, const TZElementProperties& p) {
    // p may be e itself: read every channel before writing.
    float m = std::max({p.colorTintR, p.colorTintG, p.colorTintB});
    // The strongest channel becomes 0 and the others negative: (1, 0.5, 0.25) gives (0, -0.5,
    // -0.75). On a white recipe applyTint turns that into 255, 127 and 63.
    float r = std::max(p.colorTintR - m, -1.0f);
    float g = std::max(p.colorTintG - m, -1.0f);
    float b = std::max(p.colorTintB - m, -1.0f);
    TZElementProperties& e = *element.e();
    e.colorTintR = r;
    e.colorTintG = g;
    e.colorTintB = b;
}

void FlareRules::applyTint(Element& element, const TZElementProperties& p) {
    takeTintOffsets(element, p);
    const TZElementProperties& e0 = *element.e0();
    const TZElementProperties& e = *element.e();
    auto channel = [](float recipe, float edit) {
        return Element::toByte(std::max(std::min(recipe * 255.0f + edit * 255.0f, 255.0f), 0.0f),
                               Element::ByteRule::Clamp);
    };
    element.setColor({channel(e0.colorTintR, e.colorTintR), channel(e0.colorTintG, e.colorTintG),
                      channel(e0.colorTintB, e.colorTintB)});
}

void FlareRules::placeDash(Element& dash, Point light, bool mirrored) {
    const TZElementProperties& e0 = *dash.e0();
    const TZElementProperties& e = *dash.e();
    const float lx = static_cast<float>(light.x), ly = static_cast<float>(light.y);
    // Depth scales only x, so dashes of different depths line up level with the light, apart from
    // their offsets.
    dash.setPosition({lx * e0.depth + e0.offsetX, ly + e0.offsetY});
    // The factor has to be set before applyTriggerOpacity, which multiplies by it.
    dash.setTriggerBrightnessFactor(fadeIn(light, dash.viewSize()));
    applyTriggerOpacity(dash);
    // A dash keeps its angle right of the centre, a mirrored one left of it;
    // elsewhere (the centre included) it turns by 180 degrees.
    const bool keep = mirrored ? lx < 0.0f : lx > 0.0f;
    dash.setRotation(keep ? e0.angle : e0.angle + 180.0f);
    // j is 1 at the centre, 0 at 0.4 of the half diagonal and -1.5 in a corner. With a trigger
    // scale of 0.5 the dash has 0.5, 1 and 1.75 times its normal size at those points.
    const float j = 1.0f - spread(light, dash.viewSize());
    dash.setScaleX((1.0f - e0.triggerScaleX * j) * e0.scaleXY * e0.aspectRatio * e.scaleXY);
    dash.setScaleY((1.0f - e0.triggerScaleY * j) * e0.scaleXY * e.scaleXY);
}
