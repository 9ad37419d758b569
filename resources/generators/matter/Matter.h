#pragma once
// The light and matter pictures: fire, smoke, explosions, weapons, rays,
// atmosphere, celestial objects. Light (additive elements and glows) is
// rendered as light and encoded as the flare pictures are; matter
// (fire, smoke, dust drawn over the photo) as premultiplied colour with
// coverage. The full-resolution picture is the "-hd" variant, its half-size
// reduction the plain one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/generators/kit/Raster.h"

namespace gen::matter {

// Premultiplied colour and coverage, top row first.
struct Paint {
    Rgb c;
    float a = 0;
};

class Matter {
public:
    Matter(int width, int height) : w_(width), h_(height), px_(size_t(width) * size_t(height)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Paint& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Paint& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    Matter half() const;

private:
    int w_, h_;
    std::vector<Paint> px_;
};

// Straight RGBA8 for the engine to premultiply, dithered.
Rgba8 encodeMatter(const Matter& m, uint32_t seed);

enum class Model : uint8_t {
    Flame, Plasma, Smoke, Dust, Shadow, Fog, Explosion, Nuclear, Muzzle, Sparks, SmokeTrail,
    Beam, Bolts, Tracers, Arcs, Lightning, Splash, Exhaust, Glow, Moon, Sabre, Ray,
};

// What a picture's model reads; unused fields keep their defaults.
struct Look {
    Rgb color{1, 1, 1};
    Rgb second{1, 1, 1};
    float gain = 1;
    float size = 1;      // overall extent (fraction of the picture)
    float spread = 0.5f; // width, opening or phase
    float turb = 0.5f;   // turbulence
    float smoke = 0;     // smoke amount or density
    int count = 1;       // tongues, bolts, branches, moons
    int variant = 0;
    uint32_t seed = 1;
};

struct Picture {
    const char* name;
    int width, height;  // "-hd" pixels
    Model model;
    Look look;
};

std::span<const Picture> pictures();
const Picture* findPicture(const std::string& name);

// Renders one picture at its full size: light or matter (the other empty).
struct Rendered {
    Light light;
    Matter matter{0, 0};
};
Rendered render(const Picture& p);

// The effect ids and the pictures their icons show.
struct IconSource {
    int id;
    const char* picture;
};
std::span<const IconSource> icons();

} // namespace gen::matter
