#pragma once
// The lens-flare pictures: one table of every picture the flare recipes draw
// (name, full-resolution pixel size, shape kind and its parameters) and the
// renderer that turns an entry into linear light. The full-resolution picture
// is written as the "-hd" variant, its half-size reduction under the plain name.
#include <cstdint>
#include <span>
#include <string>

#include "resources/generators/kit/Raster.h"

namespace gen::flares {

enum class Kind {
    Glow,      // soft radial glow: core, body and halo, optional faint rays
    Burst,     // glow with thin rays of seeded lengths and major spikes
    Streak,    // horizontal anamorphic line(s)
    Dash,      // horizontal capsule(s)
    Dots,      // row of round dots along x
    Blocks,    // row of rectangular digital blocks along x
    Ring,      // thin ring(s), chromatic or spectral
    Disc,      // flat disc / blob with rim, optionally cut in half
    Polygon,   // aperture ghost: regular polygon or iris, soft edge, brighter rim
    Arc,       // caustic arc(s) bowed towards the picture's bottom
    Cluster,   // scattered small sprites
};

// Shape parameters. Lengths are in units of half the picture's shorter side,
// measured from the centre (x right, y up); a square picture spans -1..1.
struct Params {
    Rgb color{1, 1, 1};   // main light colour
    Rgb core{1, 1, 1};    // hot centre, rim or second colour
    float gain = 1.0f;    // overall brightness
    float size = 0.5f;    // radius, half length or spread
    float width = 0.05f;  // line / ring / rim width, half thickness of bars, core size of glows
    float soft = 0.02f;   // edge softness
    float fill = 1.0f;    // body level
    float rim = 0.0f;     // rim or centre-line light
    float halo = 0.0f;    // soft glow around the shape
    float chroma = 0.0f;  // per-channel size spread: red larger, blue smaller (fringes)
    float spectral = 0.0f;  // hue running across the width (rings, arcs, streaks) or along rays
    float aspect = 1.0f;  // horizontal stretch of round shapes
    float angle = 0.0f;   // rotation, degrees counter-clockwise
    float curve = 0.0f;   // iris blade roundness, arc bulge, streak spread
    float spacing = 0.0f; // distance between repeated shapes
    float cut = -9.0f;    // discs: keep only y above this line
    float hot = 0.0f;     // polygons: hot centre spot (and its cross of glint rays with spikes 2)
    float falloff = 0.0f; // streaks: extra fade along the length, bright centre and dark ends
    int count = 0;        // sides, rays, lines, dots, blocks, rings, sprites
    int spikes = 0;       // major spikes of bursts; sprite shape of clusters (0 disc, n sides, -1 vertical bar)
    int mode = 0;         // cluster layout: 0 round, 1 along y, 2 along x
    uint32_t seed = 1;

#define ORV_PARAM(field, type) \
    constexpr Params field##_(type v) const { Params p = *this; p.field = v; return p; }
    ORV_PARAM(color, Rgb) ORV_PARAM(core, Rgb) ORV_PARAM(gain, float) ORV_PARAM(size, float)
    ORV_PARAM(width, float) ORV_PARAM(soft, float) ORV_PARAM(fill, float) ORV_PARAM(rim, float)
    ORV_PARAM(halo, float) ORV_PARAM(chroma, float) ORV_PARAM(spectral, float) ORV_PARAM(aspect, float)
    ORV_PARAM(angle, float) ORV_PARAM(curve, float) ORV_PARAM(spacing, float) ORV_PARAM(cut, float)
    ORV_PARAM(hot, float) ORV_PARAM(falloff, float)
    ORV_PARAM(count, int) ORV_PARAM(spikes, int) ORV_PARAM(mode, int) ORV_PARAM(seed, uint32_t)
#undef ORV_PARAM
};

struct Picture {
    const char* name;   // bundle file name (plain variant)
    int width, height;  // full-resolution ("-hd") pixel size
    Kind kind;
    Params p;
};

// Every flare picture, names unique.
std::span<const Picture> pictures();
const Picture* findPicture(const std::string& name);

// The picture's light at full resolution, zero on and near the border.
Light render(const Picture& picture);

} // namespace gen::flares

namespace gen::flares {

constexpr int kPngLevel = 2;

// One picture made: its full-resolution pixels and both PNG files.
struct Made {
    Rgba8 hd;                      // full resolution, straight RGBA
    std::vector<uint8_t> hdPng;    // "-hd" variant
    std::vector<uint8_t> plainPng; // plain name, half size
};
Made make(const Picture& picture);

struct WriteStats {
    int files = 0, written = 0, failed = 0;
    size_t bytes = 0;
};
// Makes the pictures (all, or those named) on `threads` workers and writes both
// variants of each into dir, leaving files whose bytes are unchanged alone.
WriteStats writePictures(const std::string& dir, unsigned threads, const std::vector<std::string>& only = {});

} // namespace gen::flares
