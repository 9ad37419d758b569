#pragma once
// Build-time picture kit: float light buffers, the additive RGBA encoding,
// PNG output, content-cached writes and a parallel runner. Used by the
// generators under resources/generators; not part of the program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gen {

struct Rgb {
    float r = 0, g = 0, b = 0;
    constexpr Rgb() = default;
    constexpr Rgb(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    constexpr Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    constexpr Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    constexpr Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
    Rgb& operator+=(Rgb o) { r += o.r; g += o.g; b += o.b; return *this; }
    constexpr float max() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

constexpr Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

// Linear light, top row first.
class Light {
public:
    Light() = default;
    Light(int width, int height) : w_(width), h_(height), px_(size_t(width) * size_t(height)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    std::vector<Rgb>& pixels() { return px_; }
    const std::vector<Rgb>& pixels() const { return px_; }

    // Half size, each pixel the mean of a 2x2 block (odd sides round down).
    Light half() const;

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> px_;
};

// Straight RGBA8, top row first, 4 bytes a pixel.
struct Rgba8 {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Encodes light for elements drawn with (source alpha, one) from a texture the
// engine premultiplies: what reaches the screen is rgb * alpha * alpha. Alpha is
// the cube root of the brightest channel (so alpha equals the largest straight
// channel) and rgb = light / alpha^2. Light above 0.75 rolls off towards 1 and
// whitens, as an overexposed core does. A seeded triangular dither of one step hides banding; exact zeros stay 0.
Rgba8 encodeAdditive(const Light& light, uint32_t seed);

// What an encoded picture adds to black, as linear light (for contact sheets).
Light decodeAdditive(const Rgba8& image);

// PNG (8-bit RGBA, or RGB when !alpha) at zlib `level` (0-9). `grey` (with
// !alpha) writes the red channel alone, for pictures whose channels are equal.
std::vector<uint8_t> encodePng(const Rgba8& image, int level, bool alpha = true, bool grey = false);

// Writes bytes to path unless the file already holds exactly them; writes go to
// a temporary name and are renamed. Returns 1 written, 0 unchanged, -1 failed.
int writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs fn(i) for i in [0, n) on `threads` workers (0: hardware threads).
void parallelFor(size_t n, unsigned threads, const std::function<void(size_t)>& fn);

// Integer hash and a small seeded generator (same numbers on every platform).
// The hashes are inline: per-pixel noise calls them millions of times.
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
    return hash32(a ^ hash32(b + 0x9e3779b9U * hash32(c + 0x85ebca6bU)));
}

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next();
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }   // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    float normal();   // standard normal (Box-Muller)
private:
    uint64_t s_;
};

// A closed rounded rectangle as a new sub-path.
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

// "name.png" with `suffix` before the extension ("name-hd.png").
std::string variantName(const std::string& name, const std::string& suffix);

// One cell of a contact sheet.
struct SheetEntry {
    std::string name;
    Rgba8 image;
};

// Contact sheet on black: each picture fitted into a cell x cell square (its
// added light shown times `gain`), in rows of `columns`, the name and pixel size
// under it when `labels`. 8-bit RGB.
Rgba8 contactSheet(const std::vector<SheetEntry>& entries, int cell, int columns, float gain, bool labels);

// Writes a picture under its three bundle names: NAME.ext (1 pixel a point),
// and the 2-pixels-a-point bytes as NAME-hd.ext (retina phones) and
// NAME-ipadhd.ext (retina iPads, which do not read the phones' pictures).
// False with `failed` set to the name that could not be written; `written`,
// when given, grows by the number of files whose bytes changed.
bool writeResolutions(const std::string& dir, const std::string& name, const std::vector<uint8_t>& plain,
                      const std::vector<uint8_t>& doubled, std::string& failed, int* written = nullptr);

// Straight RGBA of a cairo image surface (premultiplied native-endian ARGB),
// and a new surface of a straight RGBA picture (the caller destroys it).
Rgba8 fromCairoSurface(cairo_surface_t* surface);
cairo_surface_t* toCairoSurface(const Rgba8& image);

} // namespace gen
