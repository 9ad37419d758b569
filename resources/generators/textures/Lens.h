#pragma once
// Lens textures, colour-filter overlays and their icons: the pictures of the
// filter and texture panels. Textures are light on black, as dust, grease,
// water and scratches on a front element show when light falls on them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/generators/kit/Raster.h"

namespace lens {

constexpr int kTextureSide = 2048;
// Few workers: more only wait on each other on a busy machine.
constexpr unsigned kWorkers = 4;

// Mono light (display values, 0-1) with a colour applied on output.
class Field {
public:
    Field(int w, int h) : w_(w), h_(h), v_(size_t(w) * size_t(h), 0.0f) {}
    int width() const { return w_; }
    int height() const { return h_; }
    float& at(int x, int y) { return v_[size_t(y) * size_t(w_) + size_t(x)]; }
    float at(int x, int y) const { return v_[size_t(y) * size_t(w_) + size_t(x)]; }
    std::vector<float>& values() { return v_; }

private:
    int w_, h_;
    std::vector<float> v_;
};

struct Texture {
    const char* file;        // bundle name (.jpg or .png)
    int id;                  // lens texture id
    bool multiplyAdd;        // drawn with (dst colour, one) rather than (source alpha, one)
    gen::Rgb tint;           // colour of the light
    std::function<void(Field&, gen::Rng&)> make;
};

// The 23 textures in id order.
const std::vector<Texture>& textures();

// Smooth value noise in [0, 1] with lattice spacing `cell` pixels.
float valueNoise(float x, float y, float cell, uint32_t seed);
// Fractal sum of `octaves` value-noise layers, in [0, 1].
float fbm(float x, float y, float cell, int octaves, uint32_t seed);

} // namespace lens
