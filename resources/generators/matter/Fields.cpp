/*
 * Supplies the models with seeded noise and a black-body hue. The constructor shuffles a lookup
 * table, which the call operator hashes cell corners through to blend their gradients; fbm and
 * billow sum that operator over finer layers. Nothing changes the table after construction, so the
 * same seed and point give the same value.
 */
#include "resources/generators/matter/Fields.h"

#include <algorithm>

namespace gen::matter {

Noise::Noise(uint32_t seed) {
    uint8_t perm[256];
    for (int i = 0; i < 256; ++i) perm[i] = uint8_t(i);
    Rng rng(seed);
    for (int i = 255; i > 0; --i) std::swap(perm[i], perm[rng.next() % uint64_t(i + 1)]);
    // Stored twice so that corner lookups need no wrapping: the largest index is 255 + 255 + 1 =
    // 511.
    for (int i = 0; i < 512; ++i) p_[i] = perm[i & 255];
}

namespace {
inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float lerp(float a, float b, float t) { return a + t * (b - a); }
inline float grad(int h, float x, float y, float z) {
    h &= 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
} // namespace

float Noise::operator()(float x, float y, float z) const {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // The mask repeats the field every 256 units and keeps negative cells in range: -1 becomes
    // 255.
    const int X = int(fx) & 255, Y = int(fy) & 255, Z = int(fz) & 255;
    x -= fx, y -= fy, z -= fz;
    const float u = fade(x), v = fade(y), w = fade(z);
    const int A = p_[X] + Y, AA = p_[A] + Z, AB = p_[A + 1] + Z;
    const int B = p_[X + 1] + Y, BA = p_[B] + Z, BB = p_[B + 1] + Z;
    return lerp(lerp(lerp(grad(p_[AA], x, y, z), grad(p_[BA], x - 1, y, z), u),
                     lerp(grad(p_[AB], x, y - 1, z), grad(p_[BB], x - 1, y - 1, z), u), v),
                lerp(lerp(grad(p_[AA + 1], x, y, z - 1), grad(p_[BA + 1], x - 1, y, z - 1), u),
                     lerp(grad(p_[AB + 1], x, y - 1, z - 1), grad(p_[BB + 1], x - 1, y - 1, z - 1), u), v),
                w);
}

float Noise::fbm(float x, float y, float z, int octaves) const {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (*this)(x, y, z);
        norm += amp;
        // Gradient noise is zero at whole coordinates; the offsets and uneven factor stop the
        // layers' zeros from lining up.
        x = x * 2.03f + 17.1f, y = y * 2.03f + 3.7f, z = z * 2.03f + 9.3f;
        amp *= 0.5f;
    }
    // Needs at least one octave, or this divides zero by zero. The 1.4 stretches the contrast,
    // unclamped.
    return sum / norm * 1.4f;
}

float Noise::billow(float x, float y, float z, int octaves) const {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (1.0f - std::fabs((*this)(x, y, z)) * 1.6f);
        norm += amp;
        x = x * 2.07f + 5.3f, y = y * 2.07f + 11.9f, z = z * 2.07f + 1.7f;
        amp *= 0.52f;
    }
    return clamp01(sum / norm);
}

Rgb blackbodyColor(float kelvin) {
    // Fit of the Planck locus in display values.
    const float t = kelvin / 100.0f;
    float r = 255, g, b;
    if (t <= 66) {
        g = 99.4708025861f * std::log(t) - 161.1195681661f;
        // The logarithm needs t above 10; at 19 the fit is already about -0.7, so zero joins on
        // smoothly.
        b = t <= 19 ? 0 : 138.5177312231f * std::log(t - 10) - 305.0447927307f;
    } else {
        r = 329.698727446f * std::pow(t - 60, -0.1332047592f);
        g = 288.1221695283f * std::pow(t - 60, -0.0755148492f);
        b = 255;
    }
    auto byte = [](float c) { return clamp01(c / 255.0f); };
    Rgb c(byte(r), byte(g), byte(b));
    // Below the fit's range the green falls away too slowly: deep red embers.
    if (kelvin < 1900) c.g *= 0.55f + 0.45f * clamp01((kelvin - 1000) / 900);
    // Only hue is returned; blackbodyRadiance supplies brightness separately.
    const float m = std::max(c.max(), 1e-6f);
    return c * (1.0f / m);
}

} // namespace gen::matter
