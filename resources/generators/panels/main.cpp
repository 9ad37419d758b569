// gen_panels OUT_DIR [--sheet FILE]: writes the glyphs of the effect editor and
// mask panels as NAME.png (1 pixel a point) and NAME-hd.png / NAME-ipadhd.png
// (2 pixels a point), each plain and pressed ("_p"): thin light line icons on black, drawn
// additively over the panel's band, the pressed one lit with a soft halo; the
// "more" arrow is white on transparent. Same bytes every run; files whose
// bytes are unchanged are left alone. With --sheet, also a contact sheet of
// every picture at both resolutions over the panel's grey, blended the way
// the editor draws it.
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
constexpr double kLine = 1.4;          // points
constexpr double kCaptionSize = 7.5;   // points
constexpr const char* kCaptionFont = "Lato";

// How a glyph is lit: plain (dim) or pressed (bright, with a halo).
struct Style {
    double light;
    bool halo;
};
constexpr Style kPlain{0.62, false};
constexpr Style kPressed{1.0, true};

using Draw = std::function<void(cairo_t*, double w, double h, Style)>;

struct Picture {
    std::string name;
    double width, height;  // points
    bool additive;
    Draw draw;
    Style style;
};

void setLight(cairo_t* cr, double light, double alpha = 1) {
    cairo_set_source_rgba(cr, light * 0.97, light * 0.985, light, alpha);
}

// Strokes the current path in the style, a halo under it when pressed.
void strokeLit(cairo_t* cr, Style s, double width = kLine) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (s.halo)
        for (auto [extra, alpha] : {std::pair{5.0, 0.08}, std::pair{3.0, 0.14}, std::pair{1.6, 0.22}}) {
            cairo_set_line_width(cr, width + extra);
            setLight(cr, s.light * 0.75, alpha);
            cairo_stroke_preserve(cr);
        }
    cairo_set_line_width(cr, width);
    setLight(cr, s.light);
    cairo_stroke(cr);
}

// Fills the current path with a fraction of the style's light.
void fillLit(cairo_t* cr, Style s, double fraction) {
    setLight(cr, s.light * fraction);
    cairo_fill(cr);
}

void caption(cairo_t* cr, const char* text, double cx, double baseline, Style s) {
    cairo_select_font_face(cr, kCaptionFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kCaptionSize);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Letter-spaced, as the editor's captions.
    const double spacing = 0.6;
    const size_t n = std::strlen(text);
    double x = cx - (e.x_advance + spacing * double(n - 1)) / 2;
    setLight(cr, s.light * 0.88);
    for (size_t i = 0; i < n; ++i) {
        const char one[2] = {text[i], 0};
        cairo_text_extents_t ce;
        cairo_text_extents(cr, one, &ce);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, one);
        x += ce.x_advance + spacing;
    }
}

void black(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
}

// An open circular arrow turning anticlockwise, its head at the gap.
void circularArrow(cairo_t* cr, double cx, double cy, double r, Style s) {
    const double a0 = -kPi * 0.30, a1 = a0 + kPi * 1.65;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    strokeLit(cr, s);
    const double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
    // Tangent (direction of travel) at a1, and the normal.
    const double tx = -std::sin(a1), ty = std::cos(a1);
    const double head = r * 0.55;
    cairo_move_to(cr, hx - tx * head + ty * head * 0.6, hy - ty * head - tx * head * 0.6);
    cairo_line_to(cr, hx + tx * head * 0.15, hy + ty * head * 0.15);
    cairo_line_to(cr, hx - tx * head - ty * head * 0.6, hy - ty * head + tx * head * 0.6);
    strokeLit(cr, s);
}

void drawReset(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    circularArrow(cr, w / 2, h / 2 - 5, 10, s);
    caption(cr, "RESET", w / 2, h - 5, s);
}

// A chevron pointing right, white on transparent (shown at low opacity).
void drawMoreArrow(cairo_t* cr, double w, double h, Style) {
    cairo_move_to(cr, w * 0.30, h * 0.22);
    cairo_line_to(cr, w * 0.72, h * 0.50);
    cairo_line_to(cr, w * 0.30, h * 0.78);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
}

// Mirror about a dashed axis: an outlined triangle and its lit reflection.
// Vertical axis for flipX; the same turned a quarter for flipY.
void drawFlip(cairo_t* cr, double w, double h, Style s, bool vertical, const char* text) {
    black(cr);
    const double cx = w / 2, cy = h / 2 - 5;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (vertical) cairo_rotate(cr, kPi / 2);
    const double gap = 3, reach = 13, half = 10;
    auto triangle = [&](double dir) {
        cairo_move_to(cr, dir * gap, -half);
        cairo_line_to(cr, dir * gap, half);
        cairo_line_to(cr, dir * reach, half);
        cairo_close_path(cr);
    };
    triangle(-1);
    strokeLit(cr, s);
    triangle(1);
    cairo_path_t* path = cairo_copy_path(cr);
    fillLit(cr, s, 0.28);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    strokeLit(cr, s);
    const double dashes[] = {2.0, 2.5};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 0, -half - 4);
    cairo_line_to(cr, 0, half + 4);
    cairo_set_line_width(cr, 1);
    setLight(cr, s.light * 0.8);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_restore(cr);
    caption(cr, text, w / 2, h - 5, s);
}

// Additive: two circles of light whose overlap is brighter. Opaque: the
// front circle solid, hiding the back one.
void drawBlend(cairo_t* cr, double w, double h, Style s, bool opaque) {
    black(cr);
    const double cy = h / 2 - 6, r = 11, dx = 6.5;
    const double bx = w / 2 - dx, fx = w / 2 + dx;
    if (opaque) {
        // The back circle only where the front one does not cover it.
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, fx, cy, r + kLine * 1.2, 2 * kPi, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_arc(cr, bx, cy, r, 0, 2 * kPi);
        strokeLit(cr, s);
        cairo_restore(cr);
        cairo_arc(cr, fx, cy, r, 0, 2 * kPi);
        fillLit(cr, s, 0.55);
        cairo_arc(cr, fx, cy, r, 0, 2 * kPi);
        strokeLit(cr, s);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        for (double x : {bx, fx}) {
            cairo_arc(cr, x, cy, r, 0, 2 * kPi);
            fillLit(cr, s, 0.22);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (double x : {bx, fx}) {
            cairo_arc(cr, x, cy, r, 0, 2 * kPi);
            strokeLit(cr, s);
        }
    }
    caption(cr, opaque ? "OPAQUE" : "ADDITIVE", w / 2, h - 5, s);
}

// Mask glyphs sit above their caption in a 66 x 48 point button.
constexpr double kMaskW = 66, kMaskH = 48;
constexpr double kMaskGlyphY = 18;

void drawMaskReset(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    circularArrow(cr, w / 2, kMaskGlyphY, 9.5, s);
    caption(cr, "RESET", w / 2, h - 5, s);
}

void drawMaskSoft(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    const double cx = w / 2, cy = kMaskGlyphY, r = 12;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        const double v = s.light * 0.85 * std::pow(1 - t, 1.8);
        cairo_pattern_add_color_stop_rgb(g, t, v * 0.97, v * 0.985, v);
    }
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    caption(cr, "SOFT", w / 2, h - 5, s);
}

void drawMaskHard(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    cairo_arc(cr, w / 2, kMaskGlyphY, 10, 0, 2 * kPi);
    fillLit(cr, s, 0.35);
    cairo_arc(cr, w / 2, kMaskGlyphY, 10, 0, 2 * kPi);
    strokeLit(cr, s);
    caption(cr, "HARD", w / 2, h - 5, s);
}

void drawMaskSquare(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    cairo_rectangle(cr, w / 2 - 9, kMaskGlyphY - 9, 18, 18);
    fillLit(cr, s, 0.35);
    cairo_rectangle(cr, w / 2 - 9, kMaskGlyphY - 9, 18, 18);
    strokeLit(cr, s);
    caption(cr, "SQUARE", w / 2, h - 5, s);
}

// An eraser block tilted on a stroke it has wiped away.
void drawMaskErase(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    const double cx = w / 2, cy = kMaskGlyphY;
    cairo_move_to(cr, cx - 15, cy + 10.5);
    cairo_line_to(cr, cx + 15, cy + 10.5);
    cairo_set_line_width(cr, 1);
    setLight(cr, s.light * 0.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + 1, cy - 1);
    cairo_rotate(cr, -kPi / 4);
    cairo_rectangle(cr, -11, -5.5, 22, 11);
    strokeLit(cr, s);
    cairo_rectangle(cr, -11, -5.5, 8, 11);
    fillLit(cr, s, 0.45);
    cairo_restore(cr);
    caption(cr, "ERASE", w / 2, h - 5, s);
}

// A round brush with a stroke of light behind it.
void drawMaskRestore(cairo_t* cr, double w, double h, Style s) {
    black(cr);
    const double cx = w / 2, cy = kMaskGlyphY;
    cairo_move_to(cr, cx - 15, cy + 9);
    cairo_curve_to(cr, cx - 9, cy + 4, cx - 4, cy + 12, cx + 1, cy + 7);
    strokeLit(cr, s, 2.6);
    cairo_save(cr);
    cairo_translate(cr, cx + 2, cy + 4);
    cairo_rotate(cr, -kPi / 4);
    // Bristles, ferrule and handle.
    cairo_move_to(cr, -3, 0);
    cairo_curve_to(cr, -3, 3, 3, 3, 3, 0);
    cairo_line_to(cr, 3, -5);
    cairo_line_to(cr, -3, -5);
    cairo_close_path(cr);
    fillLit(cr, s, 0.6);
    cairo_rectangle(cr, -3, -9, 6, 4);
    strokeLit(cr, s);
    cairo_move_to(cr, 0, -9);
    cairo_line_to(cr, 0, -19);
    strokeLit(cr, s, 2.2);
    cairo_restore(cr);
    caption(cr, "RESTORE", w / 2, h - 5, s);
}

std::vector<Picture> pictures() {
    struct Glyph {
        const char* stem;
        double w, h;
        Draw draw;
    };
    const Glyph glyphs[] = {
        {"resetIcon", 50, 46, drawReset},
        {"flipXIcon", 54, 50, [](cairo_t* c, double w, double h, Style s) { drawFlip(c, w, h, s, false, "FLIP X"); }},
        {"flipYIcon", 54, 50, [](cairo_t* c, double w, double h, Style s) { drawFlip(c, w, h, s, true, "FLIP Y"); }},
        {"maskResetIcon", kMaskW, kMaskH, drawMaskReset},
        {"maskSoftIcon", kMaskW, kMaskH, drawMaskSoft},
        {"maskHardIcon", kMaskW, kMaskH, drawMaskHard},
        {"maskSquareIcon", kMaskW, kMaskH, drawMaskSquare},
        {"maskEraseIcon", kMaskW, kMaskH, drawMaskErase},
        {"maskRestoreIcon", kMaskW, kMaskH, drawMaskRestore},
    };
    std::vector<Picture> list;
    for (const Glyph& g : glyphs) {
        list.push_back({std::string(g.stem) + ".png", g.w, g.h, true, g.draw, kPlain});
        list.push_back({std::string(g.stem) + "_p.png", g.w, g.h, true, g.draw, kPressed});
    }
    auto blend = [](bool opaque) {
        return [opaque](cairo_t* c, double w, double h, Style s) { drawBlend(c, w, h, s, opaque); };
    };
    list.push_back({"opaqueOff.png", 58, 54, true, blend(false), kPlain});
    list.push_back({"opaqueOn.png", 58, 54, true, blend(true), kPlain});
    list.push_back({"opaqueOn_p.png", 58, 54, true, blend(true), kPressed});
    list.push_back({"moreArrow.png", 14, 36, false, drawMoreArrow, kPlain});
    return list;
}

cairo_surface_t* render(const Picture& picture, int scale) {
    const int w = int(std::lround(picture.width * scale)), h = int(std::lround(picture.height * scale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_font_options_t* font = cairo_font_options_create();
    cairo_font_options_set_hint_style(font, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(font, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(font, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, font);
    cairo_font_options_destroy(font);
    picture.draw(cr, picture.width, picture.height, picture.style);
    cairo_destroy(cr);
    return s;
}

// Every picture at both resolutions over the panel's grey, zoomed 2x for
// the plain resolution, additive ones added.
bool writeSheet(const std::string& path) {
    const auto list = pictures();
    const int pad = 10, columns = 4;
    double cellW = 0, cellH = 0;
    for (const Picture& p : list) cellW = std::max(cellW, p.width * 4 + pad), cellH = std::max(cellH, p.height * 2);
    const int rows = int((list.size() + columns - 1) / columns);
    const int width = int(pad + columns * (cellW + pad)), height = int(pad + rows * (cellH + pad));
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    cairo_paint(cr);
    for (size_t i = 0; i < list.size(); ++i) {
        const Picture& p = list[i];
        const double x = pad + double(i % columns) * (cellW + pad), y = pad + double(i / columns) * (cellH + pad);
        for (int scale : {1, 2}) {
            cairo_surface_t* s = render(p, scale);
            cairo_save(cr);
            cairo_translate(cr, x + (scale == 1 ? 0 : p.width * 2 + pad), y);
            cairo_scale(cr, 2.0 / scale, 2.0 / scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_set_operator(cr, p.additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
            if (p.additive) cairo_paint(cr);
            else cairo_paint_with_alpha(cr, 0.4);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        }
    }
    cairo_destroy(cr);
    gen::Rgba8 out = gen::fromCairoSurface(sheet);
    cairo_surface_destroy(sheet);
    return gen::writeIfChanged(path, gen::encodePng(out, 6, false)) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--sheet") == 0)) {
        std::fprintf(stderr, "usage: gen_panels OUT_DIR [--sheet FILE]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "gen_panels: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const Picture& picture : pictures()) {
        std::vector<uint8_t> bytes[2];
        for (int scale : {1, 2}) {
            cairo_surface_t* s = render(picture, scale);
            bytes[scale - 1] = gen::encodePng(gen::fromCairoSurface(s), 9);
            cairo_surface_destroy(s);
        }
        std::string failed;
        if (!gen::writeResolutions(out.string(), picture.name, bytes[0], bytes[1], failed)) {
            std::fprintf(stderr, "gen_panels: cannot write %s\n", failed.c_str());
            return 1;
        }
    }
    if (argc == 4 && !writeSheet(argv[3])) {
        std::fprintf(stderr, "gen_panels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
