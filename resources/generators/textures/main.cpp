// gen_textures OUT_DIR [--sheet FILE] [--preview DIR]: writes the 23 lens
// textures (2048 px, light on black), the four colour-filter overlays, the
// filter and texture icons (each the look on a small photo, 36 points) and
// the glyphs of the filter and texture panels, these under their plain, "-hd"
// and "-ipadhd" names. The icons are made from
// "demoPhoto1.jpg" of OUT_DIR. Same bytes every run; files whose bytes are
// unchanged are left alone. --sheet writes a contact sheet of the textures
// and filters over the photo; --preview writes each texture full size over
// the photo into DIR.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "resources/generators/textures/Lens.h"

namespace {

// Paints and encodes pictures in one pass of main. The photo is decoded first, because the icons
// are built on it, and cut to a square at two sizes. applyPreset and applyTexture then work on
// float Pictures, which toImage clamps back to bytes for the encoders. A preset finds its overlay
// by file name in the same list that is written out as bitmaps, so icon and overlay share one
// formula. Glyphs take a separate path through cairo. Failures of the files in OUT_DIR gather in
// one flag, so one bad file does not stop the rest.
constexpr double kPi = 3.14159265358979323846;
// iconGlow builds on this size with numbers of its own: its inner half-width of 18 points is half
// of 36, so the two must change together.
constexpr int kIconPoints = 36;
constexpr const char* kIconPhoto = "demoPhoto1.jpg";

struct Rgbf {
    float r, g, b;
};

float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
// Smoothstep: 0 up to e0, 1 from e1 on, with a flat slope at both ends. smooth(0.3, 1.0, 0.65) has
// t = 0.5 and gives 0.5. e0 and e1 must differ, as their difference is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// lround(clamp01(v) * 255) without the library call: the fraction of a
// non-negative float below 2^23 is exact.
uint8_t byteOf(float v) {
    // The clamp keeps the cast below within 0 to 255. An input of 0.5 becomes 127.5, whole is 127,
    // and the fraction of 0.5 rounds it up to 128.
    const float x = clamp01(v) * 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// An empty optional means the encoder failed and a negative result that the file could not be
// written; both end in the same message and a false that the caller can fold into its exit code.
bool write(const std::filesystem::path& dir, const std::string& name, const std::optional<gfx::Bytes>& bytes) {
    if (!bytes || gen::writeIfChanged((dir / name).string(), *bytes) < 0) {
        std::fprintf(stderr, "gen_textures: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

// ---- Textures ----

gfx::Image textureImage(const lens::Texture& t) {
    lens::Field f(lens::kTextureSide, lens::kTextureSide);
    // The seed depends on the texture's id alone, so adding or reordering textures leaves the
    // marks of the others as they were.
    gen::Rng rng(uint64_t(t.id) * 7919u);
    t.make(f, rng);
    gfx::Image img(f.width(), f.height());
    // A one-step dither keeps the faint falloffs from banding.
    float dither[256];
    // Entry 0 is -0.5/255 and entry 255 is +0.5/255, so the noise shifts a value by at most half a
    // byte step before byteOf rounds it.
    for (int n = 0; n < 256; ++n) dither[n] = (float(n) / 255.0f - 0.5f) / 255.0f;
    const gen::Rgb tint = t.tint;
    // Each row writes its own pixels and keeps its own noise state, and the field and the dither
    // table are just read, so the result does not depend on how rows are shared among the workers.
    gen::parallelFor(size_t(f.height()), lens::kWorkers, [&](size_t row) {
        const int y = int(row);
        uint32_t noise = gen::hash32(uint32_t(y) + 5u);
        // One row pointer: taking each pixel's writes the shared image's state.
        uint8_t* p = img.pixel(0, y);
        const float* v = &f.at(0, y);
        for (int x = 0; x < f.width(); ++x, p += 4) {
            // A linear congruential step; the 32-bit wrap is intended. The index comes from the
            // top eight bits because the low bits of such a generator repeat after short periods.
            noise = noise * 1664525u + 1013904223u;
            const float d = dither[noise >> 24];
            // The same d goes into the three channels. With an equal tint they therefore come out
            // as equal bytes, which encodeFor needs when it stores a single channel.
            p[0] = byteOf(v[x] * tint.r + d);
            p[1] = byteOf(v[x] * tint.g + d);
            p[2] = byteOf(v[x] * tint.b + d);
            p[3] = 255;
        }
    });
    return img;
}

// The encoder follows the extension in the texture's file name: a lower-case ".png" gives PNG and
// everything else gives JPEG at quality 0.92.
std::optional<gfx::Bytes> encodeFor(const lens::Texture& t, const gfx::Image& img) {
    const std::string name = t.file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        // Grain barely compresses: a fast level, no alpha, one channel when
        // the light has no colour.
        gen::Rgba8 rgba{img.width(), img.height(), {}};
        // Copies the bitmap as one range, which relies on rows lying back to back at four bytes a
        // pixel.
        rgba.pixels.assign(img.pixel(0, 0), img.pixel(0, 0) + size_t(img.width()) * size_t(img.height()) * 4);
        const bool grey = t.tint.r == t.tint.g && t.tint.g == t.tint.b;
        return gen::encodePng(rgba, 1, false, grey);
    }
    return gfx::encodeJPEG(img, 0.92f);
}

// ---- Pictures in float ----

struct Picture {
    int w = 0, h = 0;
    // Rows from the top, w pixels each. Values may pass 1 while pictures are combined; they are
    // clamped when toImage turns them into bytes.
    std::vector<Rgbf> px;
    Picture() = default;
    // The vector zeroes its elements, so a new picture is black.
    Picture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)) {}
    // No bounds check: x must be in 0 to w - 1 and y in 0 to h - 1, which is why the crops clamp
    // their coordinates first.
    Rgbf& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgbf& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Maps byte 255 to 1.0 and drops alpha, so a trip through Picture and toImage yields an opaque
// image.
Picture fromImage(const gfx::Image& img) {
    Picture p(img.width(), img.height());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* s = img.pixel(x, y);
            p.at(x, y) = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f};
        }
    return p;
}

gfx::Image toImage(const Picture& p) {
    gfx::Image img(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            uint8_t* d = img.pixel(x, y);
            const Rgbf c = p.at(x, y);
            d[0] = byteOf(c.r), d[1] = byteOf(c.g), d[2] = byteOf(c.b), d[3] = 255;
        }
    return img;
}

// Area-averaged crop of the source rectangle (sx, sy, side) into n x n.
Picture cropSquare(const Picture& src, float sx, float sy, float side, int n) {
    Picture out(n, n);
    const float step = side / float(n);
    // Samples per axis in one output pixel, at least one source pixel apart or closer. Shrinking
    // 72 to 36 gives step 2 and sub 2, so output pixel 0 reads source pixels 0 and 1 and averages
    // a 2 x 2 block. When enlarging, sub is 1 and the nearest pixel is taken.
    const int sub = std::max(1, int(std::ceil(step)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgbf sum{0, 0, 0};
            for (int j = 0; j < sub; ++j)
                for (int i = 0; i < sub; ++i) {
                    // Samples sit in the middle of their sub-cells. A rectangle reaching over the
                    // border repeats the edge pixels instead of reading outside the picture.
                    const int px = std::clamp(int(sx + (float(x) + (float(i) + 0.5f) / float(sub)) * step), 0, src.w - 1);
                    const int py = std::clamp(int(sy + (float(y) + (float(j) + 0.5f) / float(sub)) * step), 0, src.h - 1);
                    const Rgbf c = src.at(px, py);
                    sum.r += c.r, sum.g += c.g, sum.b += c.b;
                }
            const float k = 1.0f / float(sub * sub);
            out.at(x, y) = {sum.r * k, sum.g * k, sum.b * k};
        }
    return out;
}

// cropSquare read straight from the bitmap.
Picture fromImageCrop(const gfx::Image& img, float sx, float sy, float side, int n) {
    Picture out(n, n);
    // For a texture icon, side 1024 and n 72 give a step of about 14.2 and 15 x 15 samples a
    // pixel. Reading the bytes directly avoids a float copy of the whole 2048 px texture.
    const float step = side / float(n);
    const int sub = std::max(1, int(std::ceil(step)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float r = 0, g = 0, b = 0;
            for (int j = 0; j < sub; ++j)
                for (int i = 0; i < sub; ++i) {
                    const int px = std::clamp(int(sx + (float(x) + (float(i) + 0.5f) / float(sub)) * step), 0, img.width() - 1);
                    const int py = std::clamp(int(sy + (float(y) + (float(j) + 0.5f) / float(sub)) * step), 0, img.height() - 1);
                    const uint8_t* p = img.pixel(px, py);
                    r += p[0], g += p[1], b += p[2];
                }
            // Averages and scales from bytes to 0..1 in one factor, because the sums above are in
            // byte units.
            const float k = 1.0f / (255.0f * float(sub * sub));
            out.at(x, y) = {r * k, g * k, b * k};
        }
    return out;
}

// ---- Colour-filter overlays ----

struct Overlay {
    // Serves both as the output file name and as the key a Preset uses to find its overlay, so
    // renaming one means renaming the other.
    const char* name;
    // Takes a position from 0 to 1, v running down, and returns straight, not premultiplied,
    // colour. An implementation must set the four outputs, since the callers pass uninitialised
    // variables.
    std::function<void(float u, float v, float& r, float& g, float& b, float& a)> at;
};

constexpr int kOverlaySide = 512;

// Distance from the centre, scaled so that a corner is 1; the middle of an edge is about 0.71.
float cornerDistance(float u, float v) {
    const float x = u * 2 - 1, y = v * 2 - 1;
    return std::sqrt(x * x + y * y) / std::sqrt(2.0f);
}

// Built once on first use and unchanged afterwards, so applyPreset can hold a pointer to an entry.
const std::vector<Overlay>& overlays() {
    static const std::vector<Overlay> list = {
        {"softVignette.png",
         [](float u, float v, float& r, float& g, float& b, float& a) {
             r = g = b = 0;
             // Clear out to a distance of 0.35, then black that grows to an alpha of about 0.61 in
             // the corners; the power of 1.4 holds the onset back.
             a = 0.62f * std::pow(smooth(0.35f, 1.05f, cornerDistance(u, v)), 1.4f);
         }},
        {"cyanotypeFilter.png",
         [](float u, float v, float& r, float& g, float& b, float& a) {
             // Prussian blue paper, the brushed edges printing deeper.
             const float edge = smooth(0.55f, 1.0f, cornerDistance(u, v));
             const float tooth = lens::fbm(u * 900, v * 900, 40, 3, 211);
             r = 0.28f + 0.08f * tooth, g = 0.52f + 0.06f * tooth, b = 0.86f;
             // Alpha runs from 0.78 in the middle to 0.96 where edge is 1, so the paper colour
             // weighs more on the photo near the border.
             a = 0.78f + 0.18f * edge;
         }},
        {"sepiaFilter.png",
         [](float u, float v, float& r, float& g, float& b, float& a) {
             const float edge = smooth(0.45f, 1.05f, cornerDistance(u, v));
             const float stain = lens::fbm(u * 700, v * 700, 120, 3, 221);
             r = 1.0f, g = 0.82f - 0.04f * stain, b = 0.6f - 0.06f * stain;
             a = 0.7f + 0.25f * edge;
             // Besides the higher alpha, the colour itself darkens outwards. Blue loses the most,
             // 45 percent against 35 for red, so the border turns browner and not just darker.
             r *= 1 - 0.35f * edge, g *= 1 - 0.4f * edge, b *= 1 - 0.45f * edge;
         }},
        {"scanlinesGreen.png",
         [](float u, float v, float& r, float& g, float& b, float& a) {
             // Phosphor green; every other line darker; the tube's round edge.
             const int row = int(v * kOverlaySide);
             const float line = (row % 2 == 0) ? 1.0f : 0.72f;
             const float tube = 1 - 0.7f * smooth(0.6f, 1.0f, cornerDistance(u, v) * 1.1f);
             r = 0.28f * line * tube, g = 1.0f * line * tube, b = 0.36f * line * tube;
             // Fully opaque: applyPreset's layer formula then reduces to a plain multiplication by
             // this colour.
             a = 1.0f;
         }},
    };
    return list;
}

gfx::Image overlayImage(const Overlay& o) {
    gfx::Image img(kOverlaySide, kOverlaySide);
    for (int y = 0; y < kOverlaySide; ++y)
        for (int x = 0; x < kOverlaySide; ++x) {
            float r, g, b, a;
            // Half a pixel is added so that the pattern is sampled at pixel centres and stays
            // symmetric about the middle of the bitmap.
            o.at((float(x) + 0.5f) / kOverlaySide, (float(y) + 0.5f) / kOverlaySide, r, g, b, a);
            uint8_t* p = img.pixel(x, y);
            p[0] = byteOf(r), p[1] = byteOf(g), p[2] = byteOf(b), p[3] = byteOf(a);
        }
    return img;
}

// ---- The photo presets, as the photo shader and the filter layer draw them ----

struct Preset {
    // saturation 0 is grey and 1 unchanged; tr, tg and tb are a tint with 0.5 as neutral;
    // topGradient and vignette are the share of light taken away at the top edge and in the
    // corners.
    float gamma, saturation, exposure, tr, tg, tb, topGradient, vignette;
    // An Overlay name, or null for a preset without a layer.
    const char* overlay;
};

// The index is the filter id and the number in "filterIconN.png", so rows must keep their places,
// and main's loop over 0 to 16 must match the count. Row 0 leaves the photo unchanged: its factors
// are 1 and its tint is neutral.
const Preset kPresets[17] = {
    {1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, nullptr},
    {0.97f, 1, 0.97f, 0.353f, 0.498f, 0.608f, 0.3f, 0, nullptr},
    {0.97f, 1, 0.97f, 0.549f, 0.506f, 0.388f, 0.3f, 0, "softVignette.png"},
    {0.97f, 1, 1, 0.58f, 0.471f, 0.471f, 0.3f, 0, "softVignette.png"},
    {1, 1, 1, 0.38f, 0.31f, 0.5f, 0.3f, 0, nullptr},
    {1, 1, 1, 0.36f, 0.55f, 0.6f, 0.3f, 0, "softVignette.png"},
    {0.97f, 0, 1, 0.5f, 0.5f, 0.5f, 0.3f, 0, "softVignette.png"},
    {0.8f, 0, 0.97f, 0.5f, 0.5f, 0.5f, 0.4f, 0.3f, "softVignette.png"},
    {0.9f, 0.4f, 1, 0.392f, 0.435f, 0.412f, 0.3f, 0, "softVignette.png"},
    {0.94f, 0.3f, 1, 0.18f, 0.239f, 0.247f, 0.3f, 0, "softVignette.png"},
    {0.89f, 0.8f, 1, 0.392f, 0.435f, 0.431f, 0.3f, 0, "softVignette.png"},
    {1, 0.5f, 1, 0.484f, 0.5f, 0.5f, 0.1f, 0, "cyanotypeFilter.png"},
    {1, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0, "cyanotypeFilter.png"},
    {0.97f, 0, 0.97f, 0.5f, 0.5f, 0.5f, 0, 0, "sepiaFilter.png"},
    {0.97f, 0.97f, 1, 0.5f, 0.5f, 0.5f, 0.4f, 0.75f, nullptr},
    {1, 1, 1, 0.5f, 0.5f, 0.5f, 0.6f, 0.3f, nullptr},
    {0.97f, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0, "scanlinesGreen.png"},
};

float overlayBlend(float base, float blend) {
    return base < 0.5f ? 2 * base * blend : 1 - 2 * (1 - base) * (1 - blend);
}

// Works per pixel in a fixed order: exposure and gamma, saturation, tint, vignette with top
// gradient, and last the overlay. The steps do not commute, so reordering them changes the look.
// id must be 0 to 16.
Picture applyPreset(const Picture& src, int id) {
    const Preset& p = kPresets[id];
    // Squeezes the tint into 0.125 to 0.875 with 0.5 staying put, so that even an extreme tint
    // cannot push a channel fully to black or white.
    const float t[3] = {0.75f * p.tr + 0.125f, 0.75f * p.tg + 0.125f, 0.75f * p.tb + 0.125f};
    const Overlay* overlay = nullptr;
    for (const Overlay& o : overlays())
        if (p.overlay && std::strcmp(o.name, p.overlay) == 0) overlay = &o;
    Picture out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const Rgbf s = src.at(x, y);
            float c[3] = {s.r, s.g, s.b};
            // The floor on gamma keeps the exponent finite. A gamma below 1 darkens the midtones:
            // at 0.8 the exponent is 1.25 and 0.5 becomes about 0.42.
            for (float& v : c) v = std::pow(clamp01(v * p.exposure), 1.0f / std::max(p.gamma, 0.01f));
            // Rec. 601 luma weights. With a saturation of 0 the next step replaces the three
            // channels by this value.
            const float luma = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
            for (int k = 0; k < 3; ++k) c[k] = overlayBlend(clamp01(luma + (c[k] - luma) * p.saturation), t[k]);
            const float u = (float(x) + 0.5f) / float(src.w), v = (float(y) + 0.5f) / float(src.h);
            const float r = cornerDistance(u, v), fall = smooth(0.3f, 1.0f, r);
            // fall is already a smoothstep and is put through the same curve again for a steeper
            // shoulder. In a corner it is 1, so a vignette of 0.75 leaves a quarter of the light.
            const float vig = clamp01(1 - p.vignette * fall * fall * (3 - 2 * fall));
            // Strongest at the top edge and gone from 65 percent of the height down: a topGradient
            // of 0.3 leaves 0.7 of the light at the top.
            const float grad = clamp01(1 - p.topGradient * (1 - smooth(0.0f, 0.65f, v)));
            for (float& ch : c) ch *= vig * grad;
            if (overlay) {
                float orr, og, ob, oa;
                overlay->at(u, v, orr, og, ob, oa);
                // A multiply layer weighted by its alpha: at 0 the factor is 1, at 1 it is the
                // overlay's colour. Black with alpha 0.6 leaves 0.4 of the channel.
                c[0] *= 1 - oa + orr * oa, c[1] *= 1 - oa + og * oa, c[2] *= 1 - oa + ob * oa;
            }
            out.at(x, y) = {c[0], c[1], c[2]};
        }
    return out;
}

// The texture over the photo as the texture layer draws it at opacity o.
Picture applyTexture(const Picture& photo, const Picture& texture, bool multiplyAdd, float o) {
    Picture out(photo.w, photo.h);
    // Both pictures are walked with one index, so the texture must have the photo's width and
    // height; the callers crop or stretch it first.
    for (size_t i = 0; i < photo.px.size(); ++i) {
        const Rgbf d = photo.px[i], s = texture.px[i];
        // multiplyAdd brightens in proportion to the photo and leaves its blacks black; the other
        // case adds light everywhere. For d 0.5, s 0.4 and o 1.2 the results are 0.74 and 0.98.
        out.px[i] = multiplyAdd ? Rgbf{d.r + d.r * s.r * o, d.g + d.g * s.g * o, d.b + d.b * s.b * o}
                                : Rgbf{d.r + s.r * o, d.g + s.g * o, d.b + s.b * o};
    }
    return out;
}

// ---- Glyphs ----

struct Glyph {
    std::string name;
    double side;  // points
    // Draws in points: renderGlyph sets the scale beforehand and passes the glyph's side as s.
    std::function<void(cairo_t*, double s, bool pressed)> draw;
};

void glyphColour(cairo_t* cr, bool pressed, double alpha = 1) {
    if (pressed) cairo_set_source_rgba(cr, 0.55, 0.82, 1.0, alpha);
    else cairo_set_source_rgba(cr, 0.92, 0.94, 0.97, alpha * 0.85);
}

// A photo frame with `shade` (a pattern in the glyph's colour) inside it.
void framedShade(cairo_t* cr, double s, bool pressed, cairo_pattern_t* shade, double from, double to) {
    glyphColour(cr, pressed);
    cairo_set_line_width(cr, s * 0.04);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_rectangle(cr, s * 0.18, s * 0.24, s * 0.64, s * 0.52);
    cairo_stroke(cr);
    // The same colours as in glyphColour, needed as numbers for the stops; change them together.
    // The alpha here is from and to alone, without the 0.85 of the plain state.
    const double r = pressed ? 0.55 : 0.92, g = pressed ? 0.82 : 0.94, b = pressed ? 1.0 : 0.97;
    cairo_pattern_add_color_stop_rgba(shade, 0, r, g, b, from);
    cairo_pattern_add_color_stop_rgba(shade, 1, r, g, b, to);
    cairo_set_source(cr, shade);
    // Inset by half the line width, so the shade begins at the inner edge of the frame's stroke.
    cairo_rectangle(cr, s * 0.2, s * 0.26, s * 0.6, s * 0.48);
    cairo_fill(cr);
    // Takes over the caller's reference: the glyphs create the pattern inside the call and must
    // not use it afterwards.
    cairo_pattern_destroy(shade);
}

const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> list = {
        {"brightnessIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             glyphColour(cr, p);
             cairo_set_line_width(cr, s * 0.045);
             cairo_arc(cr, s / 2, s / 2, s * 0.14, 0, 2 * kPi);
             cairo_fill(cr);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             for (int i = 0; i < 8; ++i) {
                 const double a = i * kPi / 4;
                 cairo_move_to(cr, s / 2 + s * 0.22 * std::cos(a), s / 2 + s * 0.22 * std::sin(a));
                 cairo_line_to(cr, s / 2 + s * 0.32 * std::cos(a), s / 2 + s * 0.32 * std::sin(a));
             }
             cairo_stroke(cr);
         }},
        {"saturationIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             glyphColour(cr, p);
             cairo_set_line_width(cr, s * 0.04);
             // A drop, its right half filled.
             auto drop = [&] {
                 cairo_move_to(cr, s / 2, s * 0.16);
                 cairo_curve_to(cr, s * 0.62, s * 0.36, s * 0.74, s * 0.5, s * 0.74, s * 0.6);
                 // The arc starts at (0.74 s, 0.6 s), where the first curve ends, and passes the
                 // bottom to (0.26 s, 0.6 s), where the second one starts, so the outline closes
                 // without stray lines.
                 cairo_arc(cr, s / 2, s * 0.6, s * 0.24, 0, kPi);
                 cairo_curve_to(cr, s * 0.26, s * 0.5, s * 0.38, s * 0.36, s / 2, s * 0.16);
                 cairo_close_path(cr);
             };
             drop();
             cairo_stroke(cr);
             cairo_save(cr);
             // Stroking used up the path, so it is built again as a clip; the rectangle over the
             // right half then fills just inside the drop. The restore afterwards lifts the clip.
             drop();
             cairo_clip(cr);
             cairo_rectangle(cr, s / 2, 0, s / 2, s);
             cairo_fill(cr);
             cairo_restore(cr);
         }},
        {"vignetteIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             framedShade(cr, s, p, cairo_pattern_create_radial(s / 2, s / 2, s * 0.12, s / 2, s / 2, s * 0.4), 0, 0.8);
         }},
        {"topGradientIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             framedShade(cr, s, p, cairo_pattern_create_linear(0, s * 0.26, 0, s * 0.74), 0.85, 0);
         }},
        {"texturesIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             // A lens with dust on it.
             glyphColour(cr, p);
             cairo_set_line_width(cr, s * 0.04);
             cairo_arc(cr, s / 2, s / 2, s * 0.3, 0, 2 * kPi);
             cairo_stroke(cr);
             const double dots[][3] = {{0.42, 0.4, 0.045}, {0.6, 0.46, 0.03}, {0.5, 0.62, 0.038}, {0.36, 0.56, 0.022},
                                       {0.62, 0.64, 0.02}};
             for (const auto& d : dots) {
                 cairo_arc(cr, s * d[0], s * d[1], s * d[2], 0, 2 * kPi);
                 cairo_fill(cr);
             }
         }},
        {"smallFiltersIcon", 44,
         [](cairo_t* cr, double s, bool p) {
             // Three overlapping filter discs.
             cairo_set_line_width(cr, s * 0.035);
             const double c[][2] = {{0.4, 0.42}, {0.6, 0.42}, {0.5, 0.6}};
             for (const auto& d : c) {
                 glyphColour(cr, p, 0.3);
                 cairo_arc(cr, s * d[0], s * d[1], s * 0.17, 0, 2 * kPi);
                 // Keeps the circle for the outline below. The faint fills add up, so overlaps
                 // look denser.
                 cairo_fill_preserve(cr);
                 glyphColour(cr, p);
                 cairo_stroke(cr);
             }
         }},
    };
    return list;
}

gfx::Image renderGlyph(const Glyph& g, int scale, bool pressed) {
    const int n = int(g.side * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    g.draw(cr, g.side, pressed);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush is required before reading the surface's memory
    // directly.
    cairo_surface_flush(surface);
    gfx::Image img(n, n);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint32_t v;
            // ARGB32 pixels are native-endian 32-bit words, so the shifts below find the channels
            // on either byte order. Rows are stepped by stride, which may exceed n * 4.
            std::memcpy(&v, data + y * stride + x * 4, 4);
            const uint8_t a = uint8_t(v >> 24);
            uint8_t* p = img.pixel(x, y);
            auto un = [&](int shift) {
                // Cairo stores colour premultiplied; this divides it back with rounding. A channel
                // of 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 yields 0 and avoids
                // the division.
                const int c = int((v >> shift) & 0xFF);
                return a ? uint8_t(std::min(255, (c * 255 + a / 2) / a)) : uint8_t(0);
            };
            p[0] = un(16), p[1] = un(8), p[2] = un(0), p[3] = a;
        }
    cairo_surface_destroy(surface);
    return img;
}

// The glow behind a chosen icon: a soft light frame around the picture.
gfx::Image iconGlow(int scale) {
    const int n = 56 * scale;
    gfx::Image img(n, n);
    const float half = float(n) / 2, inner = 18.0f * float(scale), reach = 9.0f * float(scale);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // dx and dy are zero over the icon's square, so d is the distance to its edge and the
            // glow rounds the corners.
            const float dx = std::max(std::fabs(float(x) + 0.5f - half) - inner, 0.0f);
            const float dy = std::max(std::fabs(float(y) + 0.5f - half) - inner, 0.0f);
            const float d = std::sqrt(dx * dx + dy * dy) / reach;
            // Full light right outside the square, down to about 0.08 one reach away, and a steady
            // 0.35 beneath the icon.
            const float v = std::exp(-d * d * 2.5f) * (dx > 0 || dy > 0 ? 1.0f : 0.35f);
            uint8_t* p = img.pixel(x, y);
            p[0] = byteOf(0.55f * v), p[1] = byteOf(0.8f * v), p[2] = byteOf(1.0f * v), p[3] = 255;
        }
    return img;
}

// A picture at 1 and 2 pixels a point under its three bundle names (the
// retina iPad reads its own "-ipadhd" name, not the phones' "-hd").
bool writeScales(const std::filesystem::path& dir, const std::string& name,
                 const std::function<std::optional<gfx::Bytes>(int scale)>& make) {
    const std::optional<gfx::Bytes> plain = make(1), doubled = make(2);
    // Preset to the name because a failed encoding skips writeResolutions, and the message still
    // has to say which picture it was.
    std::string failed = name;
    if (!plain || !doubled || !gen::writeResolutions(dir.string(), name, *plain, *doubled, failed)) {
        std::fprintf(stderr, "gen_textures: cannot write %s\n", failed.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_textures OUT_DIR [--sheet FILE] [--preview DIR]\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::string sheet, preview;
    // Options come as pairs; a last flag without its value is not looked at.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sheet") == 0) sheet = argv[i + 1];
        else if (std::strcmp(argv[i], "--preview") == 0) preview = argv[i + 1];
    }
    std::filesystem::create_directories(out);
    bool ok = true;

    gfx::DecodeResult photoFile = gfx::decodeImageFile((out / kIconPhoto).string());
    if (!photoFile) {
        std::fprintf(stderr, "gen_textures: cannot read %s: %s\n", kIconPhoto, photoFile.error.c_str());
        return 1;
    }
    const gfx::Image& photo = *photoFile.image;
    // The icons' photo: a square from the middle of the picture.
    const float side = float(std::min(photo.width(), photo.height()));
    // Centres the square: a 1200 x 800 photo gives side 800, sx 200 and sy 0.
    const float sx = (float(photo.width()) - side) / 2, sy = (float(photo.height()) - side) / 2;
    // Indexed by scale - 1 in the callbacks below: 36 px first, 72 px second.
    const Picture iconPhoto[2] = {fromImageCrop(photo, sx, sy, side, kIconPoints),
                                  fromImageCrop(photo, sx, sy, side, 2 * kIconPoints)};
    // The full-size float copy takes twelve bytes a pixel, so it is made just when a sheet or
    // previews are asked for.
    const bool reviewing = !sheet.empty() || !preview.empty();
    const Picture photoFull = reviewing ? fromImage(photo) : Picture();

    // The &= evaluates its right side even when ok is already false, so later files are still
    // written after a failure.
    for (const Overlay& o : overlays()) ok &= write(out, o.name, gfx::encodePNG(overlayImage(o)));

    std::vector<gen::SheetEntry> entries;
    for (int id = 0; id <= 16; ++id) {
        ok &= writeScales(out, "filterIcon" + std::to_string(id) + ".png",
                          [&](int s) { return gfx::encodePNG(toImage(applyPreset(iconPhoto[s - 1], id))); });
        if (!sheet.empty()) {
            const gfx::Image img = toImage(applyPreset(cropSquare(photoFull, sx, sy, side, 256), id));
            entries.push_back({"filter " + std::to_string(id), {img.width(), img.height(), {}}});
            entries.back().image.pixels.assign(img.pixel(0, 0), img.pixel(0, 0) + size_t(img.width()) * img.height() * 4);
        }
    }
    ok &= writeScales(out, "textureIcon0.png", [&](int s) { return gfx::encodePNG(toImage(iconPhoto[s - 1])); });

    for (const lens::Texture& t : lens::textures()) {
        const gfx::Image img = textureImage(t);
        ok &= write(out, t.file, encodeFor(t, img));
        // The icon shows a stretch of the texture at a size where its marks
        // read, over the photo.
        const Picture tex = fromImageCrop(img, 512, 512, 1024, 2 * kIconPoints);
        ok &= writeScales(out, "textureIcon" + std::to_string(t.id) + ".png", [&](int s) {
            // The 36 px crop is a 2 x 2 average of the 72 px one, which saves sampling the big
            // texture again.
            const Picture crop = s == 2 ? tex : cropSquare(tex, 0, 0, float(2 * kIconPoints), kIconPoints);
            return gfx::encodePNG(toImage(applyTexture(iconPhoto[s - 1], crop, t.multiplyAdd, 1.2f)));
        });
        if (reviewing) {
            const Picture texFull = fromImage(img);
            // The photo covered as the layer does: the texture scaled over its long side.
            Picture cover(photo.width(), photo.height());
            // One factor for both axes keeps the texture's proportions. For a 1200 x 800 photo it
            // is about 1.71; the last column reads texel 2046 and the rows end at 1363, inside the
            // 2048 px texture.
            const float k = float(lens::kTextureSide) / float(std::max(photo.width(), photo.height()));
            for (int y = 0; y < cover.h; ++y)
                for (int x = 0; x < cover.w; ++x) cover.at(x, y) = texFull.at(int(float(x) * k), int(float(y) * k));
            const Picture shown = applyTexture(photoFull, cover, t.multiplyAdd, 0.8f);
            const gfx::Image shownImg = toImage(shown);
            if (!preview.empty()) {
                std::filesystem::create_directories(preview);
                // Cuts the last four characters, so a texture's file name must end in a dot and
                // three letters.
                write(preview, std::string(t.file).substr(0, std::strlen(t.file) - 4) + "-over.jpg",
                      gfx::encodeJPEG(shownImg, 0.9f));
            }
            if (!sheet.empty()) {
                const Picture small = cropSquare(shown, 0, 0, float(std::min(shown.w, shown.h)), 256);
                const gfx::Image si = toImage(small);
                entries.push_back({t.file, {si.width(), si.height(), {}}});
                entries.back().image.pixels.assign(si.pixel(0, 0), si.pixel(0, 0) + size_t(si.width()) * si.height() * 4);
            }
        }
    }

    for (const Glyph& g : glyphs())
        for (bool pressed : {false, true})
            ok &= writeScales(out, g.name + (pressed ? "_p" : "") + ".png",
                              [&](int s) { return gfx::encodePNG(renderGlyph(g, s, pressed)); });
    ok &= writeScales(out, "filterIconGlow.png", [](int s) { return gfx::encodePNG(iconGlow(s)); });

    if (!sheet.empty()) {
        // Made last, when the filter and texture thumbnails have been gathered; 256 matches the
        // side they were cropped to.
        const gen::Rgba8 contact = gen::contactSheet(entries, 256, 8, 1.0f, true);
        ok &= gen::writeIfChanged(sheet, gen::encodePng(contact, 6, false)) >= 0;
    }
    return ok ? 0 : 1;
}
