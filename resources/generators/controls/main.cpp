// gen_controls OUT_DIR [--sheet FILE]: writes the editor's control pictures
// (slider track, ticks, progress, handle and glow; colour wheel and its thumb;
// icon borders and the grey-out overlay) as NAME.png (1 pixel a point) and
// NAME-hd.png / NAME-ipadhd.png (2 pixels a point), drawn as vector art with cairo. Thin, light
// and quiet, for a dark editor. Pictures drawn additively are light on black.
// Same bytes every run; files whose bytes are unchanged are left alone.
// With --sheet, also a contact sheet of both resolutions over the editor's
// dark grey, each picture blended the way the editor draws it.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "resources/generators/kit/Raster.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Blend { Normal, Additive };

struct Picture {
    std::string name;
    double width, height;  // points
    Blend blend;
    // Draws in points on a surface scaled to the resolution.
    std::function<void(cairo_t*, double w, double h)> draw;
    // Or fills pixels directly (scale = pixels a point); null when drawn.
    std::function<void(gen::Rgba8&, int scale)> fill;
};

// Track geometry shared by the track, its ticks and the progress image.
constexpr double kTrackW = 200, kTrackH = 8, kTrackLine = 1.5, kTrackInset = 1;

void trackLine(cairo_t* cr, double w, double h) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, kTrackInset + kTrackLine / 2, h / 2);
    cairo_line_to(cr, w - kTrackInset - kTrackLine / 2, h / 2);
}

void drawTrack(cairo_t* cr, double w, double h) {
    cairo_set_line_width(cr, kTrackLine);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    trackLine(cr, w, h);
    cairo_stroke(cr);
}

void drawTrackTicks(cairo_t* cr, double w, double h) {
    drawTrack(cr, w, h);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double x0 = kTrackInset + kTrackLine / 2, x1 = w - kTrackInset - kTrackLine / 2;
    for (int i = 0; i <= 10; ++i) {
        const double x = std::round(x0 + (x1 - x0) * i / 10.0 * 2) / 2;
        const double reach = i % 5 == 0 ? 3.0 : 2.0;
        cairo_set_source_rgba(cr, 1, 1, 1, i % 5 == 0 ? 0.30 : 0.20);
        cairo_move_to(cr, x, h / 2 - reach);
        cairo_line_to(cr, x, h / 2 + reach);
        cairo_stroke(cr);
    }
}

void drawProgress(cairo_t* cr, double w, double h) {
    // A faint halo under a lit line.
    cairo_set_line_width(cr, kTrackLine + 3);
    cairo_set_source_rgba(cr, 0.80, 0.88, 1.0, 0.10);
    trackLine(cr, w, h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, kTrackLine);
    cairo_set_source_rgba(cr, 0.94, 0.96, 1.0, 0.92);
    trackLine(cr, w, h);
    cairo_stroke(cr);
}

void drawHandle(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = 8;
    // Soft shadow around the knob.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy + 0.5, r - 1, cx, cy + 0.5, w / 2);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    cairo_arc(cr, cx, cy, w / 2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    // Light face with a barely lit top.
    cairo_pattern_t* face = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.93, 0.93, 0.94);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.80, 0.80, 0.82);
    cairo_set_source(cr, face);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 0.75);
    cairo_set_source_rgba(cr, 0.25, 0.25, 0.27, 0.9);
    cairo_stroke(cr);
}

// Light on black: a soft halo, cool white.
void fillGlow(gen::Rgba8& img, int) {
    const double n = img.width;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double px = (x + 0.5) / n * 2 - 1, py = (y + 0.5) / n * 2 - 1;
            const double r = std::min(std::hypot(px, py), 1.0);
            const double light = 0.40 * std::exp(-r * r * 2.5) * std::pow(1 - r, 1.6);
            uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            p[0] = byte(light * 0.86), p[1] = byte(light * 0.92), p[2] = byte(light), p[3] = 255;
        }
}

// Hue counter-clockwise from +x (0 red, 120 green, 240 blue), white at the
// centre to full saturation at the rim; the disc fills the square.
void fillWheel(gen::Rgba8& img, int) {
    const int n = img.width;
    const double radius = n / 2.0;
    constexpr int kSub = 4;
    auto hue = [](double degrees, double s, double rgb[3]) {
        const double h = degrees / 60.0;
        const int sector = int(std::floor(h)) % 6;
        const double f = h - std::floor(h);
        const double q = 1 - s * f, t = 1 - s * (1 - f), p = 1 - s;
        const double table[6][3] = {{1, t, p}, {q, 1, p}, {p, 1, t}, {p, q, 1}, {t, p, 1}, {1, p, q}};
        for (int i = 0; i < 3; ++i) rgb[i] = table[sector][i];
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double sum[3] = {0, 0, 0}, cover = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double dx = x + (sx + 0.5) / kSub - radius;
                    const double dy = radius - (y + (sy + 0.5) / kSub);  // up is +y
                    const double d = std::hypot(dx, dy);
                    if (d > radius) continue;
                    double degrees = std::atan2(dy, dx) * 180 / kPi;
                    if (degrees < 0) degrees += 360;
                    double rgb[3];
                    hue(degrees, std::min(d / radius, 1.0), rgb);
                    for (int i = 0; i < 3; ++i) sum[i] += rgb[i];
                    cover += 1;
                }
            uint8_t* p = &img.pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            for (int i = 0; i < 3; ++i) p[i] = cover > 0 ? uint8_t(std::lround(sum[i] / cover * 255)) : 0;
            p[3] = uint8_t(std::lround(cover / (kSub * kSub) * 255));
        }
}

void drawColorThumb(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = 6.5;
    // A dark outline keeps the white ring readable on the pale centre.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
}

// Light on black: a thin rounded frame.
std::function<void(cairo_t*, double, double)> frame(double light, double radius) {
    return [light, radius](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, light, light, light * 1.03);
        gen::roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, radius);
        cairo_stroke(cr);
    };
}

// Dark, translucent, with the icon frame's rounding.
void drawDisabled(cairo_t* cr, double w, double h) {
    cairo_set_source_rgba(cr, 0.03, 0.03, 0.035, 0.62);
    gen::roundedRectPath(cr, 1, 1, w - 2, h - 2, 5.5);
    cairo_fill(cr);
}

std::vector<Picture> pictures() {
    return {
        {"sliderTrack.png", kTrackW, kTrackH, Blend::Normal, drawTrack, nullptr},
        {"sliderTrackTicks.png", kTrackW, kTrackH, Blend::Normal, drawTrackTicks, nullptr},
        {"sliderProgress.png", kTrackW, kTrackH, Blend::Normal, drawProgress, nullptr},
        {"sliderHandle.png", 24, 24, Blend::Normal, drawHandle, nullptr},
        {"thumbGlow.png", 32, 32, Blend::Additive, nullptr, fillGlow},
        {"colorWheel.png", 160, 160, Blend::Normal, nullptr, fillWheel},
        {"colorThumb.png", 20, 20, Blend::Normal, drawColorThumb, nullptr},
        {"lensIconBorder.png", 54, 54, Blend::Additive, frame(0.40, 6), nullptr},
        {"iconBorder.png", 42, 42, Blend::Additive, frame(0.40, 5), nullptr},
        {"iconLayerDisabled.png", 42, 42, Blend::Normal, drawDisabled, nullptr},
    };
}

gen::Rgba8 render(const Picture& picture, int scale) {
    const int w = int(std::lround(picture.width * scale)), h = int(std::lround(picture.height * scale));
    if (picture.fill) {
        gen::Rgba8 img;
        img.width = w, img.height = h;
        img.pixels.assign(size_t(w) * size_t(h) * 4, 0);
        picture.fill(img, scale);
        return img;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    picture.draw(cr, picture.width, picture.height);
    cairo_destroy(cr);
    gen::Rgba8 img = gen::fromCairoSurface(s);
    cairo_surface_destroy(s);
    return img;
}

// Both resolutions side by side over the editor's dark grey, at 2 sheet
// pixels a picture pixel for the plain ones, and a slider put together.
bool writeSheet(const std::string& path) {
    const auto list = pictures();
    const int pad = 12, zoom = 2;
    int width = pad, height = pad;
    for (const Picture& p : list) {
        width = std::max(width, pad + int(p.width * zoom) + pad + int(p.width * 2) + pad);
        height += int(p.height * 2) + pad;
    }
    height += 40;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.11, 0.11, 0.12);
    cairo_paint(cr);
    auto place = [&](const gen::Rgba8& img, Blend blend, double x, double y, double magnify) {
        cairo_surface_t* s = gen::toCairoSurface(img);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, magnify, magnify);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_set_operator(cr, blend == Blend::Additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    };
    int y = pad;
    for (const Picture& p : list) {
        place(render(p, 1), p.blend, pad, y, zoom);
        place(render(p, 2), p.blend, pad + p.width * zoom + pad, y, 1);
        y += int(p.height * 2) + pad;
    }
    // A slider at 60 %, as the editor lays it out (hd pictures, 1:1).
    const Picture& track = list[0];
    const Picture& progress = list[2];
    const Picture& handle = list[3];
    const Picture& glow = list[4];
    const double cy = y + 20;
    place(render(track, 2), Blend::Normal, pad, cy - kTrackH, 1);
    gen::Rgba8 cut = render(progress, 2);
    const int keep = int(kTrackW * 2 * 0.6);
    for (int row = 0; row < cut.height; ++row)
        for (int col = keep; col < cut.width; ++col) cut.pixels[(size_t(row) * size_t(cut.width) + size_t(col)) * 4 + 3] = 0;
    place(cut, Blend::Normal, pad, cy - kTrackH, 1);
    place(render(glow, 2), Blend::Additive, pad + keep - glow.width * 2, cy - glow.height * 2, 2);
    place(render(handle, 2), Blend::Normal, pad + keep - handle.width * 0.8, cy - handle.height * 0.8, 0.8);
    cairo_destroy(cr);
    gen::Rgba8 out = gen::fromCairoSurface(sheet);
    cairo_surface_destroy(sheet);
    return gen::writeIfChanged(path, gen::encodePng(out, 6, false)) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--sheet") == 0)) {
        std::fprintf(stderr, "usage: gen_controls OUT_DIR [--sheet FILE]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "gen_controls: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const Picture& picture : pictures()) {
        std::string failed;
        if (!gen::writeResolutions(out.string(), picture.name, gen::encodePng(render(picture, 1), 9),
                                   gen::encodePng(render(picture, 2), 9), failed)) {
            std::fprintf(stderr, "gen_controls: cannot write %s\n", failed.c_str());
            return 1;
        }
    }
    if (argc == 4 && !writeSheet(argv[3])) {
        std::fprintf(stderr, "gen_controls: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
