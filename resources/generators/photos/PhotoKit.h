#pragma once
// Small procedural renderer for the bundle's photographs: vectors, hashed
// noise, a linear-light float canvas, parallel rows and the finishing steps
// (bloom, vignette, tone curve, grain) that turn a scene into 8-bit pixels.
// Everything is a pure function of its inputs, so every run gives the same
// bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/Image.h"

namespace photos {

struct Vec3 {
    float r = 0, g = 0, b = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    constexpr explicit Vec3(float v) : r(v), g(v), b(v) {}
    Vec3& operator+=(const Vec3& o) { r += o.r; g += o.g; b += o.b; return *this; }
    Vec3& operator*=(float s) { r *= s; g *= s; b *= s; return *this; }
};
inline Vec3 operator+(Vec3 a, const Vec3& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Vec3 operator-(Vec3 a, const Vec3& b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Vec3 operator*(Vec3 a, const Vec3& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float luma(const Vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Colour given as 8-bit sRGB, returned in linear light.
Vec3 srgb(int r, int g, int b);

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline float fract(float x) { return x - std::floor(x); }

// Integer hashing; the seeds keep separate uses apart.
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16; x *= 0x7feb352du;
    x ^= x >> 15; x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
inline uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
    return hash32(static_cast<uint32_t>(x) * 0x8da6b343u ^ hash32(static_cast<uint32_t>(y) * 0xd8163841u ^ seed));
}
inline float rand01(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }
inline float rand2(int32_t x, int32_t y, uint32_t seed) { return rand01(hash2(x, y, seed)); }

// Deterministic number stream for laying out scenes.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    float next() { state_ = hash32(state_ + 0x9e3779b9u); return rand01(state_); }
    float range(float a, float b) { return a + (b - a) * next(); }
    uint32_t bits() { state_ = hash32(state_ + 0x9e3779b9u); return state_; }

private:
    uint32_t state_;
};

// Smooth noise in [-1, 1] (1D value noise, 2D gradient noise) and their sums.
float noise1(float x, uint32_t seed);
float noise2(float x, float y, uint32_t seed);
float fbm1(float x, int octaves, uint32_t seed, float gain = 0.5f);
float fbm2(float x, float y, int octaves, uint32_t seed, float gain = 0.5f);
// Ridged sum in about [0, 1]: sharp crests, for mountain ridges.
float ridged1(float x, int octaves, uint32_t seed);

// Box-filtered coverage of the region y > edge over a pixel of height pix
// centred at y.
inline float coverBelow(float y, float edge, float pix) { return clamp01((y - edge) / pix + 0.5f); }
// Fraction of [a, b] covered by the pulse train "fract(t) < duty".
float pulseCoverage(float a, float b, float duty);

// A function of u sampled finely once and read back by interpolation, for
// silhouettes that every row of a picture asks for again.
struct Profile {
    float u0 = 0, step = 1;
    std::vector<float> values;
    void build(const std::function<float(float)>& fn, float uMin, float uMax, float du);
    float at(float u) const;
};

// Runs fn(y) for every row, spread over the machine's cores.
void parallelRows(int height, const std::function<void(int)>& fn);

// Linear-light picture.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Vec3> px;
    Canvas() = default;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {}
    Vec3& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Vec3& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    // Bilinear read with clamped edges, (x, y) in pixel units.
    Vec3 sample(float x, float y) const;
};

// A scene gives the colour at (u, v): v runs 0 (top) to 1 (bottom) over the
// frame's height, u is horizontal in the same unit with 0 at the centre;
// pix is the size of one pixel in those units.
using SceneFn = std::function<Vec3(float u, float v, float pix)>;

Canvas renderScene(int w, int h, const SceneFn& scene);

// Sun shafts: the bright parts of `opening` (sky where nothing stands in
// front, rendered at a quarter of the frame's size) smeared toward the light
// at full-size pixel (lx, ly), and returned at full size w x h.
Canvas lightShafts(const Canvas& opening, int w, int h, float lx, float ly, float decay, float length);

struct Finish {
    float exposure = 1.0f;
    float bloom = 0.06f;          // strength of the wide glow of bright parts
    float bloomThreshold = 0.9f;  // linear level where glow starts
    float vignette = 0.25f;       // darkening at the corners
    float grain = 0.018f;         // film grain amplitude (display units)
    float contrast = 1.0f;        // S-curve around mid grey after the tone curve
    float saturation = 1.0f;
    Vec3 lift{0, 0, 0};           // added to the shadows after the tone curve
    uint32_t seed = 1;
};

// Bloom, vignette, tone curve, grain, 8-bit sRGB; opaque RGBA.
gfx::Image finish(const Canvas& c, const Finish& f);

} // namespace photos
