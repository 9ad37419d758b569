/*
 * Converts hue and saturation to RGB by splitting the hue circle into six sectors of 60 degrees,
 * and back from the largest channel and its distance to the smallest.
 */
#include "editor/TintColor.h"

#include <algorithm>
#include <cmath>

TintRGB TintColor::fromHueSaturation(float hue, float saturation) {
    // The negated test also turns a NaN saturation into white.
    if (!(saturation > 0) || !std::isfinite(hue)) return {1, 1, 1};
    const float s = std::min(saturation, 1.0f);
    float h = std::fmod(hue, 360.0f);
    if (h < 0) h += 360.0f;
    const float sector = h / 60.0f;
    // A tiny negative hue plus 360 can round to 360, which is sector 6. The clamp keeps it in
    // sector 5 with f at 1, which still gives red.
    const int i = std::clamp(int(std::floor(sector)), 0, 5);
    const float f = sector - float(i);
    const float p = 1 - s, q = 1 - f * s, t = 1 - (1 - f) * s;
    // Hue 90 at saturation 1 is sector 1.5, so i is 1, q is 0.5 and the colour is {0.5, 1, 0}.
    switch (i) {
    case 0: return {1, t, p};
    case 1: return {q, 1, p};
    case 2: return {p, 1, t};
    case 3: return {p, q, 1};
    case 4: return {t, p, 1};
    default: return {1, p, q};
    }
}

HueSaturation TintColor::toHueSaturation(float r, float g, float b) {
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min;
    if (!(max > 0) || !(delta > 0)) return {0, 0};
    float hue;
    if (max == r) hue = 60.0f * std::fmod((g - b) / delta, 6.0f);
    else if (max == g) hue = 60.0f * ((b - r) / delta + 2);
    else hue = 60.0f * ((r - g) / delta + 4);
    if (hue < 0) hue += 360.0f;
    if (hue >= 360.0f) hue -= 360.0f;
    return {hue, std::min(delta / max, 1.0f)};
}
