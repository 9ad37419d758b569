#pragma once
// Noise, black-body colour and small shape helpers of the matter models.
#include <cmath>
#include <cstdint>

#include "resources/generators/kit/Raster.h"

namespace gen::matter {

// Gradient noise in three dimensions, about -1..1, seeded.
class Noise {
public:
    explicit Noise(uint32_t seed);
    float operator()(float x, float y, float z) const;
    // Sum of `octaves` layers, each twice the frequency and half the amplitude.
    float fbm(float x, float y, float z, int octaves) const;
    // Billows: folded layers (bulbous clouds), about 0..1.
    float billow(float x, float y, float z, int octaves) const;

private:
    uint8_t p_[512];
};

// Colour of a black body at `kelvin`, brightest channel 1.
Rgb blackbodyColor(float kelvin);
// Its visible radiance relative to 2500 K.
inline float blackbodyRadiance(float kelvin) { return std::pow(kelvin / 2500.0f, 6.0f); }

inline float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float gauss(float d, float sigma) { return std::exp(-0.5f * d * d / (sigma * sigma)); }

// Distance from p to the segment a-b.
inline float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float* along = nullptr) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = clamp01(t);
    if (along) *along = t;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace gen::matter
