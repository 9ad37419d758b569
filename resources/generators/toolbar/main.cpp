// gen_toolbar OUT_DIR [--sheet FILE] [--lists DIR]: writes the toolbar's,
// the effect picker's and the layer panel's pictures as NAME.png (1 pixel a
// point), NAME-hd.png and NAME-ipadhd.png (2 pixels a point), vector art
// drawn with cairo and Pango. One language for every glyph: thin light strokes with round ends;
// the pictures the editor adds (toggles, undo and redo, panel buttons, logo,
// category tabs, glows) are light on black, the others light on clear. Plain
// toggles are dim, the pressed ("_p") ones lit with a cool halo. The
// category tabs are named by TZEffectCategories.xml in the lists folder.
// Same bytes every run; files whose bytes are unchanged are left alone. With
// --sheet, also a contact sheet of the hd pictures over the editor's grey.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "resources/generators/kit/Raster.h"

namespace {

// Draws a list of named vector pictures and writes each at two scales. pictures() builds the list
// by wrapping small glyph functions into Draw closures that add background, caption and halo, and
// takes the tab names from the category list that main reads first. render() runs a closure on a
// fresh cairo surface, for the files and again for the sheet. Glyphs share one habit: they build a
// path and strokeInk or fillInk uses it up, so the next shape starts with an empty path. Unlike a
// batch that carries on, main stops at the first failure.
constexpr double kPi = 3.14159265358979323846;

// Used by the contact sheet to pick the cairo operator; the written PNG files do not record it.
enum class Blend { Normal, Additive };

using Draw = std::function<void(cairo_t*, double w, double h)>;

struct Picture {
    // The plain file name with ".png", from which the names of the three resolutions are made.
    std::string name;
    double width, height;  // points
    Blend blend;
    // Receives the size in points; render() has set the scale, so closures need not know the pixel
    // size.
    Draw draw;
};

// Stroke light of a glyph: dim for plain toggles, bright and cool for lit.
struct Ink {
    double r, g, b;
    double halo;  // strength of the soft halo under the strokes
};
// A halo of 0 skips the glow passes in strokeInk and text, so kDim and kPlain draw bare strokes.
constexpr Ink kDim{0.62, 0.63, 0.66, 0};
constexpr Ink kLit{0.80, 0.95, 1.00, 0.45};
constexpr Ink kPlain{0.86, 0.87, 0.89, 0};
constexpr Ink kPressed{1.0, 1.0, 1.0, 0.35};

constexpr double kLine = 1.5;

// Strokes the current path in the ink, with its halo first.
void strokeInk(cairo_t* cr, const Ink& ink, double width = kLine) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (ink.halo > 0) {
        // Three wide, faint strokes under the real one. At width 1.5 they are 8.1, 5.9 and 3.7
        // points wide; with kLit each has alpha 0.072, which adds up to about 0.2 next to the line
        // and thins outwards.
        for (int i = 3; i >= 1; --i) {
            cairo_set_line_width(cr, width + 2.2 * i);
            // Red is halved and green cut to 70 percent, so the glow is bluer than the stroke
            // itself.
            cairo_set_source_rgba(cr, ink.r * 0.5, ink.g * 0.7, ink.b, ink.halo * 0.16);
            cairo_stroke_preserve(cr);
        }
    }
    cairo_set_line_width(cr, width);
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    // This last stroke clears the path, after the halo passes preserved it. Callers count on that
    // when they begin the next shape with a bare arc.
    cairo_stroke(cr);
}

void fillInk(cairo_t* cr, const Ink& ink) {
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    cairo_fill(cr);
}

// Text centred on (cx, baseline band) in "Lato" of the given weight.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const char* weight,
          const Ink& ink, double spacing = 0) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string((std::string("Lato ") + weight).c_str());
    // An absolute size is in device units and does not depend on the font map's resolution, so
    // text keeps its proportion to the glyphs.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, s.c_str(), -1);
    if (spacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The list takes ownership of the attribute and the layout holds its own reference to the
        // list, so the list alone is released here.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(spacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    PangoRectangle ink_rect, logical;
    pango_layout_get_pixel_extents(layout, &ink_rect, &logical);
    // Centred on the ink, so that letter spacing and side bearings do not shift it.
    cairo_move_to(cr, cx - ink_rect.x - ink_rect.width / 2.0, cy - ink_rect.y - ink_rect.height / 2.0);
    // The text is turned into a path instead of being shown, so that the halo can stroke the same
    // outlines that fillInk then fills.
    pango_cairo_layout_path(cr, layout);
    if (ink.halo > 0) {
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgba(cr, ink.r * 0.5, ink.g * 0.7, ink.b, ink.halo * 0.25);
        cairo_stroke_preserve(cr);
    }
    fillInk(cr, ink);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Paints the whole surface whatever has been drawn, so it must come before the glyph.
void black(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
}

// A soft round halo of cool light on black, filling w x h.
void halo(cairo_t* cr, double w, double h, double strength) {
    black(cr);
    const double r = std::min(w, h) / 2;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Stretches the circle into an ellipse that touches the edges: for 64 x 48, r is 24 and x is
    // scaled by 1.33 while y stays at 1.
    cairo_scale(cr, w / (2 * r), h / (2 * r));
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        // A bell curve times (1 - t). The second factor brings the light to exactly 0 at the rim,
        // so the ellipse meets the black without an edge. At t 0.5 and strength 0.55 the light is
        // about 0.12.
        const double light = strength * std::exp(-t * t * 3.2) * (1 - t);
        cairo_pattern_add_color_stop_rgb(p, t, light * 0.70, light * 0.88, light);
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern as its source, so this one can be dropped
    // before the restore.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Glyphs, drawn in a box of side s centred on (cx, cy).
using Glyph = std::function<void(cairo_t*, double cx, double cy, double s, const Ink&)>;

void sparkle(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    auto star = [&](double x, double y, double r) {
        // Control points lie this close to the centre, which pulls the four sides inwards and
        // leaves long thin points.
        const double k = r * 0.22;
        cairo_move_to(cr, x, y - r);
        cairo_curve_to(cr, x + k * 0.3, y - k, x + k, y - k * 0.3, x + r, y);
        cairo_curve_to(cr, x + k, y + k * 0.3, x + k * 0.3, y + k, x, y + r);
        cairo_curve_to(cr, x - k * 0.3, y + k, x - k, y + k * 0.3, x - r, y);
        cairo_curve_to(cr, x - k, y - k * 0.3, x - k * 0.3, y - k, x, y - r);
        cairo_close_path(cr);
        strokeInk(cr, ink);
    };
    star(cx - s * 0.08, cy + s * 0.06, s * 0.36);
    star(cx + s * 0.30, cy - s * 0.28, s * 0.14);
    cairo_arc(cr, cx + s * 0.32, cy + s * 0.30, s * 0.035, 0, 2 * kPi);
    fillInk(cr, ink);
}

void sliders(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double knobs[3] = {0.30, 0.68, 0.45};
    for (int i = 0; i < 3; ++i) {
        const double x = cx + (i - 1) * s * 0.30;
        const double top = cy - s * 0.40, bottom = cy + s * 0.40;
        // Height of the knob, as a fraction of the track from the top: 0.30 lies near the top and
        // 0.68 below the middle.
        const double k = top + (bottom - top) * knobs[i];
        cairo_move_to(cr, x, top);
        // The track stops one knob radius short on both sides, so the ring stays hollow without
        // having to paint out a line behind it.
        cairo_line_to(cr, x, k - s * 0.09);
        cairo_move_to(cr, x, k + s * 0.09);
        cairo_line_to(cr, x, bottom);
        strokeInk(cr, ink);
        cairo_arc(cr, x, k, s * 0.09, 0, 2 * kPi);
        strokeInk(cr, ink);
    }
}

void brush(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With y pointing down, a positive angle turns clockwise: the handle ends at the upper right
    // and the tip points to the lower left.
    cairo_rotate(cr, kPi / 4);
    // Handle, ferrule and a tapering tip.
    cairo_move_to(cr, 0, -s * 0.48);
    cairo_line_to(cr, 0, -s * 0.06);
    strokeInk(cr, ink, kLine * 1.2);
    gen::roundedRectPath(cr, -s * 0.08, -s * 0.06, s * 0.16, s * 0.14, s * 0.02);
    strokeInk(cr, ink);
    cairo_move_to(cr, -s * 0.08, s * 0.08);
    cairo_curve_to(cr, -s * 0.10, s * 0.26, -s * 0.02, s * 0.36, 0, s * 0.44);
    cairo_curve_to(cr, s * 0.02, s * 0.36, s * 0.10, s * 0.26, s * 0.08, s * 0.08);
    strokeInk(cr, ink);
    // Back to unrotated axes, so that the painted stroke below runs level instead of following the
    // brush.
    cairo_restore(cr);
    // The stroke it leaves.
    cairo_move_to(cr, cx - s * 0.44, cy + s * 0.40);
    cairo_curve_to(cr, cx - s * 0.30, cy + s * 0.28, cx - s * 0.22, cy + s * 0.46, cx - s * 0.08, cy + s * 0.36);
    strokeInk(cr, ink);
}

void stackedSquares(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double side = s * 0.46;
    // From back to front: i = 2 sits up and to the right by 0.16 s, i = 0 down and to the left.
    // The order matters because each later square covers part of the earlier one.
    for (int i = 2; i >= 0; --i) {
        const double off = (i - 1) * s * 0.16;
        gen::roundedRectPath(cr, cx - side / 2 + off, cy - side / 2 - off, side, side, s * 0.05);
        if (i < 2) {
            // The square behind shows only outside the one in front.
            cairo_save(cr);
            // The path is not part of the state that save and restore handle, so it is still there
            // for strokeInk. The black fill assumes a black background.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill_preserve(cr);
            cairo_restore(cr);
        }
        strokeInk(cr, ink);
    }
}

void overlappingCircles(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double r = s * 0.22;
    const double d = s * 0.15;
    for (int i = 0; i < 3; ++i) {
        // Angles of -90, 30 and 150 degrees: one circle above and two below, evenly spaced.
        const double a = -kPi / 2 + i * 2 * kPi / 3;
        // Starts a separate subpath, so the arc is not joined to a current point by a straight
        // line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a) + s * 0.03, r, 0, 2 * kPi);
        strokeInk(cr, ink);
    }
}

void grainDots(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    // A fixed seed gives the same dots on each run. The order of the draws counts: another call to
    // rng in the loop would move the dots that follow.
    gen::Rng rng(7);
    gen::roundedRectPath(cr, cx - s * 0.40, cy - s * 0.40, s * 0.80, s * 0.80, s * 0.08);
    strokeInk(cr, ink);
    for (int i = 0; i < 22; ++i) {
        // Centres stay within 0.30 s and radii below 0.04 s, so the dots keep clear of the frame
        // at 0.40 s.
        const double x = cx + rng.range(-0.30f, 0.30f) * s, y = cy + rng.range(-0.30f, 0.30f) * s;
        cairo_arc(cr, x, y, s * rng.range(0.018f, 0.040f), 0, 2 * kPi);
        fillInk(cr, ink);
    }
}

void magnifier(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double r = s * 0.24;
    // The lens is moved up and left to make room for the handle at the lower right.
    const double x = cx - s * 0.07, y = cy - s * 0.07;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    strokeInk(cr, ink);
    // 0.72 r along both axes is about 1.02 r along the diagonal, so the handle starts on the rim
    // and does not enter the lens.
    cairo_move_to(cr, x + r * 0.72, y + r * 0.72);
    cairo_line_to(cr, cx + s * 0.34, cy + s * 0.34);
    strokeInk(cr, ink, kLine * 1.6);
    cairo_move_to(cr, x - r * 0.45, y);
    cairo_line_to(cr, x + r * 0.45, y);
    cairo_move_to(cr, x, y - r * 0.45);
    cairo_line_to(cr, x, y + r * 0.45);
    strokeInk(cr, ink);
}

// A curved arrow turning left (undo) or, mirrored, right (redo).
Glyph curvedArrow(bool right) {
    // Captures the flag by value, since the returned function is called long after curvedArrow has
    // ended.
    return [right](cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Mirrors the x axis, so redo uses the coordinates of undo; the stroke width keeps its
        // size under a factor of -1.
        if (right) cairo_scale(cr, -1, 1);
        const double r = s * 0.26;
        // The half circle goes from the top over the right side to the bottom, and the next line
        // carries it on to the left.
        cairo_arc(cr, s * 0.04, s * 0.04, r, -kPi / 2, kPi / 2);
        cairo_line_to(cr, -s * 0.24, s * 0.04 + r);
        cairo_new_sub_path(cr);
        // The upper shaft is a subpath of its own, ending where the arc began. Its left end is the
        // tip of the arrowhead drawn below.
        cairo_move_to(cr, -s * 0.30, s * 0.04 - r);
        cairo_line_to(cr, s * 0.04, s * 0.04 - r);
        strokeInk(cr, ink);
        cairo_move_to(cr, -s * 0.16, s * 0.04 - r - s * 0.13);
        cairo_line_to(cr, -s * 0.30, s * 0.04 - r);
        cairo_line_to(cr, -s * 0.16, s * 0.04 - r + s * 0.13);
        strokeInk(cr, ink);
        cairo_restore(cr);
    };
}

void folder(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double x = cx - s * 0.38, y = cy - s * 0.26, w = s * 0.76, h = s * 0.54;
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + w * 0.34, y);
    // The sloping piece is the folder's tab, stepping down 0.08 s to the body's top edge.
    cairo_line_to(cr, x + w * 0.42, y + s * 0.08);
    cairo_line_to(cr, x + w, y + s * 0.08);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    strokeInk(cr, ink);
    cairo_move_to(cr, x, y + s * 0.17);
    cairo_line_to(cr, x + w, y + s * 0.17);
    strokeInk(cr, ink);
}

void info(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, s * 0.36, 0, 2 * kPi);
    strokeInk(cr, ink);
    cairo_move_to(cr, cx, cy - s * 0.04);
    cairo_line_to(cr, cx, cy + s * 0.20);
    strokeInk(cr, ink, kLine * 1.2);
    cairo_arc(cr, cx, cy - s * 0.17, s * 0.035, 0, 2 * kPi);
    fillInk(cr, ink);
}

void leftArrow(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_move_to(cr, cx + s * 0.10, cy - s * 0.26);
    cairo_line_to(cr, cx - s * 0.16, cy);
    cairo_line_to(cr, cx + s * 0.10, cy + s * 0.26);
    strokeInk(cr, ink, kLine * 1.2);
}

void shareArrow(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    // The box is left open at the top between -0.12 s and 0.12 s, so the arrow's shaft passes
    // through without touching a line.
    cairo_move_to(cr, cx - s * 0.12, cy - s * 0.06);
    cairo_line_to(cr, cx - s * 0.28, cy - s * 0.06);
    cairo_line_to(cr, cx - s * 0.28, cy + s * 0.38);
    cairo_line_to(cr, cx + s * 0.28, cy + s * 0.38);
    cairo_line_to(cr, cx + s * 0.28, cy - s * 0.06);
    cairo_line_to(cr, cx + s * 0.12, cy - s * 0.06);
    strokeInk(cr, ink);
    cairo_move_to(cr, cx, cy + s * 0.14);
    cairo_line_to(cr, cx, cy - s * 0.38);
    cairo_move_to(cr, cx - s * 0.12, cy - s * 0.26);
    cairo_line_to(cr, cx, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.12, cy - s * 0.26);
    strokeInk(cr, ink);
}

void trash(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_move_to(cr, cx - s * 0.32, cy - s * 0.24);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.24);
    cairo_move_to(cr, cx - s * 0.10, cy - s * 0.24);
    cairo_line_to(cr, cx - s * 0.08, cy - s * 0.34);
    cairo_line_to(cr, cx + s * 0.08, cy - s * 0.34);
    cairo_line_to(cr, cx + s * 0.10, cy - s * 0.24);
    strokeInk(cr, ink);
    cairo_move_to(cr, cx - s * 0.24, cy - s * 0.16);
    cairo_line_to(cr, cx - s * 0.20, cy + s * 0.36);
    cairo_line_to(cr, cx + s * 0.20, cy + s * 0.36);
    cairo_line_to(cr, cx + s * 0.24, cy - s * 0.16);
    strokeInk(cr, ink);
    // Both slots go into one path and are stroked together after the loop.
    for (double x : {-0.08, 0.08}) {
        cairo_move_to(cr, cx + x * s, cy - s * 0.06);
        cairo_line_to(cr, cx + x * s, cy + s * 0.26);
    }
    strokeInk(cr, ink);
}

void slash(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_move_to(cr, cx - s * 0.36, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
    // A dark gap on both sides keeps the slash clear of the glyph.
    cairo_save(cr);
    // 4.8 points of black under a 1.5 point line leave about 1.65 points of gap on either side.
    // The path is preserved for strokeInk, and the black fits just pictures on a black ground.
    cairo_set_line_width(cr, kLine * 3.2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    strokeInk(cr, ink);
}

void eye(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double w = s * 0.42, h = s * 0.24;
    cairo_move_to(cr, cx - w, cy);
    // With both control points at 1.3 h, a cubic peaks at three quarters of that, so the lid rises
    // to about 0.98 h.
    cairo_curve_to(cr, cx - w * 0.5, cy - h * 1.3, cx + w * 0.5, cy - h * 1.3, cx + w, cy);
    cairo_curve_to(cr, cx + w * 0.5, cy + h * 1.3, cx - w * 0.5, cy + h * 1.3, cx - w, cy);
    cairo_close_path(cr);
    strokeInk(cr, ink);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, s * 0.12, 0, 2 * kPi);
    strokeInk(cr, ink);
    cairo_arc(cr, cx, cy, s * 0.045, 0, 2 * kPi);
    fillInk(cr, ink);
}

void photo(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    const double w = s * 0.80, h = s * 0.62;
    gen::roundedRectPath(cr, cx - w / 2, cy - h / 2, w, h, s * 0.05);
    strokeInk(cr, ink);
    // The ridge starts and ends 0.06 s inside the frame, so its round ends do not run into the
    // outline.
    cairo_move_to(cr, cx - w / 2 + s * 0.06, cy + h / 2 - s * 0.08);
    cairo_line_to(cr, cx - s * 0.10, cy - s * 0.04);
    cairo_line_to(cr, cx + s * 0.04, cy + s * 0.10);
    cairo_line_to(cr, cx + s * 0.14, cy + s * 0.02);
    cairo_line_to(cr, cx + w / 2 - s * 0.06, cy + h / 2 - s * 0.08);
    strokeInk(cr, ink);
    cairo_arc(cr, cx + s * 0.18, cy - s * 0.12, s * 0.05, 0, 2 * kPi);
    strokeInk(cr, ink);
}

// Two stacked squares and an arrow: the current one up to the front or down
// to the back.
Glyph reorder(bool front) {
    return [front](cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
        const double side = s * 0.40;
        const double ax = cx + s * 0.30;
        // Back square, then the front one over it.
        gen::roundedRectPath(cr, cx - s * 0.34, cy - s * 0.30, side, side, s * 0.04);
        // The shaded square stands for the current layer: in front when front is set, behind
        // otherwise. Here the back one is a mere outline.
        if (front) strokeInk(cr, ink);
        else {
            cairo_save(cr);
            cairo_set_source_rgb(cr, ink.r * 0.35, ink.g * 0.35, ink.b * 0.35);
            cairo_fill_preserve(cr);
            cairo_restore(cr);
            strokeInk(cr, ink);
        }
        gen::roundedRectPath(cr, cx - s * 0.20, cy - s * 0.10, side, side, s * 0.04);
        cairo_save(cr);
        // The front square must be filled in both cases, shaded or black, or the outline of the
        // back one would show through it.
        if (front) cairo_set_source_rgb(cr, ink.r * 0.35, ink.g * 0.35, ink.b * 0.35);
        else cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill_preserve(cr);
        cairo_restore(cr);
        strokeInk(cr, ink);
        const double top = cy - s * 0.34, bottom = cy + s * 0.30;
        cairo_move_to(cr, ax, top);
        cairo_line_to(cr, ax, bottom);
        // dir points from the tip back along the shaft: 1 puts the barbs below a tip at the top,
        // -1 above a tip at the bottom.
        const double tip = front ? top : bottom, dir = front ? 1 : -1;
        cairo_move_to(cr, ax - s * 0.10, tip + dir * s * 0.12);
        cairo_line_to(cr, ax, tip);
        cairo_line_to(cr, ax + s * 0.10, tip + dir * s * 0.12);
        strokeInk(cr, ink);
    };
}

// Light on black: the glyph in a box of the picture's height, a caption
// below it when given.
Draw additiveButton(Glyph glyph, Ink ink, std::string caption = {}, bool haloed = false) {
    // Copies glyph, ink and caption into the closure, as it is stored in a Picture and runs after
    // the arguments are gone.
    return [glyph, ink, caption, haloed](cairo_t* cr, double w, double h) {
        // Both branches paint the full surface, so this has to come before the glyph and the
        // caption.
        if (haloed) halo(cr, w, h, 0.22);
        else black(cr);
        // A caption shrinks the glyph and moves it up: at a height of 46 the box is about 25.8
        // points centred at 17.5, with the text at 38.2.
        const double box = caption.empty() ? h * 0.80 : h * 0.56;
        const double cy = caption.empty() ? h / 2 : h * 0.38;
        glyph(cr, w / 2, cy, box, ink);
        if (!caption.empty()) text(cr, caption, w / 2, h * 0.83, 8.0, "Semibold", ink, 0.6);
    };
}

// Light on clear, for the top bar's normal-blend buttons.
Draw clearButton(Glyph glyph, Ink ink) {
    // Paints no background, so the surface stays transparent around the strokes. Glyphs that cover
    // shapes with black, such as slash or stackedSquares, would leave black patches here.
    return [glyph, ink](cairo_t* cr, double w, double h) { glyph(cr, w / 2, h / 2, std::min(w, h) * 0.70, ink); };
}

Draw solid(double r, double g, double b, double a) {
    return [=](cairo_t* cr, double, double) {
        cairo_set_source_rgba(cr, r, g, b, a);
        cairo_paint(cr);
    };
}

// A light frame on black.
Draw frame(double light, double inset, double radius) {
    return [=](cairo_t* cr, double w, double h) {
        black(cr);
        // The line straddles this path: an inset of 1.5 with a width of 1 covers 1 to 2 points
        // from the edge.
        gen::roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, light, light, light * 1.03);
        cairo_stroke(cr);
    };
}

// A dark tile with a light glyph (the empty slot, the missing effect).
Draw tile(Glyph glyph) {
    return [glyph](cairo_t* cr, double w, double h) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.16, 0.18);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.09);
        cairo_set_source(cr, p);
        // Leaves the corners outside the rounding transparent, since nothing is painted there
        // beforehand.
        gen::roundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, 4);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        glyph(cr, w / 2, h / 2, std::min(w, h) * 0.62, kPlain);
    };
}

void plus(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_move_to(cr, cx - s * 0.30, cy);
    cairo_line_to(cr, cx + s * 0.30, cy);
    cairo_move_to(cr, cx, cy - s * 0.30);
    cairo_line_to(cr, cx, cy + s * 0.30);
    strokeInk(cr, ink, kLine * 1.1);
}

void noEffect(cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, s * 0.34, 0, 2 * kPi);
    strokeInk(cr, ink);
    // 0.24 s along both axes is about 0.34 s along the diagonal, so the bar ends on the circle.
    cairo_move_to(cr, cx - s * 0.24, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.24, cy - s * 0.24);
    strokeInk(cr, ink);
}

// Has the signature of Draw itself, so the list uses it directly, without a wrapper that builds a
// closure.
void wordmark(cairo_t* cr, double w, double h) {
    black(cr);
    text(cr, "ORVANTA", w / 2, h / 2, 11, "Light", Ink{0.90, 0.91, 0.93, 0}, 3.2);
}

// A labelled tab: a thin rounded outline with the name; lit, it glows and
// fills faintly.
Draw categoryTab(std::string label, bool lit) {
    return [label, lit](cairo_t* cr, double w, double h) {
        black(cr);
        const Ink ink = lit ? kLit : kDim;
        // A radius of half the height makes a pill: a 104 x 40 tab gets an outline of 98 x 30 with
        // radius 15.
        gen::roundedRectPath(cr, 3, 5, w - 6, h - 10, (h - 10) / 2);
        if (lit) {
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0.05, 0.13, 0.17);
            // Filled before the outline is stroked, so the fill does not cover the inner half of
            // the line or its halo.
            cairo_fill_preserve(cr);
            cairo_restore(cr);
        }
        strokeInk(cr, ink, 1.0);
        // Holds for up to 11 bytes of label. Beyond that it falls in proportion: 15 bytes give 12
        // * 11 / 15 = 8.8. Letters that take several bytes in UTF-8 count more than once.
        double size = 12;
        // Long names shrink to fit the tab.
        if (label.size() > 11) size = 12 * 11.0 / double(label.size());
        text(cr, label, w / 2, h / 2, size, lit ? "Bold" : "Semibold", ink, 0.8);
    };
}

// One tab: name becomes its label, and button and pressed are the file names of its two pictures.
struct Category {
    std::string name, button, pressed;
};

// Returns the text between the first opening tag and the next closing one, unchanged, or an empty
// string if either is missing. Tags must match exactly: one with attributes is not found, and
// entities are not decoded.
std::string tagText(const std::string& block, const std::string& tag) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const size_t a = block.find(open);
    if (a == std::string::npos) return {};
    const size_t b = block.find(close, a);
    if (b == std::string::npos) return {};
    return block.substr(a + open.size(), b - a - open.size());
}

std::vector<Category> readCategories(const std::string& listsDir) {
    std::ifstream in(listsDir + "/TZEffectCategories.xml");
    std::stringstream all;
    // A file that cannot be opened leaves the text empty, so the result is an empty list, which
    // main reports as an error.
    all << in.rdbuf();
    const std::string xml = all.str();
    std::vector<Category> out;
    size_t at = 0;
    while ((at = xml.find("<TZEffectCategory>", at)) != std::string::npos) {
        const size_t end = xml.find("</TZEffectCategory>", at);
        if (end == std::string::npos) break;
        const std::string block = xml.substr(at, end - at);
        Category c{tagText(block, "name"), tagText(block, "buttonPath"), tagText(block, "buttonPressedPath")};
        // Both values are used as output file names, so an entry lacking one is left out. A
        // missing name is let through and gives a tab without a label.
        if (!c.button.empty() && !c.pressed.empty()) out.push_back(c);
        // Continues from the closing tag, so the search moves forward and the loop ends; a block
        // that is never closed ends it earlier.
        at = end;
    }
    return out;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so a char that may be signed is
    // converted to unsigned first.
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Builds the complete list; its order is the order of writing and of the contact sheet. Button
// states come as separate pictures, the pressed one with "_p" before the extension.
std::vector<Picture> pictures(const std::vector<Category>& categories) {
    std::vector<Picture> list = {
        {"toolbarColorGrey.png", 8, 8, Blend::Normal, solid(0.085, 0.085, 0.095, 0.94)},
        {"panelColorGrey.png", 8, 8, Blend::Normal, solid(0.105, 0.105, 0.115, 0.90)},
        {"squareMask.png", 8, 8, Blend::Normal, solid(1, 1, 1, 1)},
        {"miniLogo.png", 96, 18, Blend::Additive, wordmark},
        {"effectsButton_glow.png", 64, 48, Blend::Additive, [](cairo_t* cr, double w, double h) { halo(cr, w, h, 0.55); }},
        {"lensIconGlow.png", 62, 46, Blend::Additive, [](cairo_t* cr, double w, double h) { halo(cr, w, h, 0.50); }},
        {"layerIconGlow.png", 50, 50, Blend::Additive, [](cairo_t* cr, double w, double h) { halo(cr, w, h, 0.60); }},
        {"layerIconBorder.png", 44, 44, Blend::Additive, frame(0.45, 1.5, 5)},
        {"iconAddEffect.png", 40.6, 40.6, Blend::Normal, tile(plus)},
        {"iconNO_EFFECT.png", 36, 36, Blend::Normal, tile(noEffect)},
    };
    struct Top {
        const char* name;
        Glyph glyph;
        bool additive;
    };
    const Top top[] = {
        {"loadIcon", folder, false},          {"infoIcon", info, false},
        {"leftArrowIcon", leftArrow, false},  {"shareIcon", shareArrow, false},
        {"zoomModeButton", magnifier, false},
    };
    for (const Top& t : top) {
        list.push_back({std::string(t.name) + ".png", 36, 36, Blend::Normal, clearButton(t.glyph, kPlain)});
        list.push_back({std::string(t.name) + "_p.png", 36, 36, Blend::Normal, clearButton(t.glyph, kLit)});
    }
    // Drawn once per direction in the bright ink with its halo; there is no "_p" picture for these
    // two.
    list.push_back({"undoIcon_old.png", 36, 36, Blend::Additive, additiveButton(curvedArrow(false), kPressed)});
    list.push_back({"redoIcon_old.png", 36, 36, Blend::Additive, additiveButton(curvedArrow(true), kPressed)});

    struct Toggle {
        const char* name;
        Glyph glyph;
        const char* caption;
    };
    const Toggle toggles[] = {
        {"effectsButton", sparkle, "EFFECTS"},     {"editButton", sliders, "EDIT"},
        {"maskButton", brush, "MASK"},             {"layersButton", stackedSquares, "LAYERS"},
        {"filtersButton", overlappingCircles, "FILTERS"}, {"texturesButton", grainDots, "TEXTURES"},
    };
    for (const Toggle& t : toggles) {
        list.push_back({std::string(t.name) + ".png", 58, 46, Blend::Additive, additiveButton(t.glyph, kDim, t.caption)});
        // The lit state differs in ink and background: the last argument replaces the plain black
        // with a round halo.
        list.push_back(
            {std::string(t.name) + "_p.png", 58, 46, Blend::Additive, additiveButton(t.glyph, kLit, t.caption, true)});
    }

    struct PanelButton {
        const char* name;
        Glyph glyph;
        const char* caption;
    };
    const PanelButton buttons[] = {
        {"toFrontButton", reorder(true), "TO FRONT"},
        {"toBackButton", reorder(false), "TO BACK"},
        {"deleteLayerButton", trash, "DELETE"},
    };
    for (const PanelButton& b : buttons) {
        list.push_back({std::string(b.name) + ".png", 58, 40, Blend::Additive, additiveButton(b.glyph, kPlain, b.caption)});
        list.push_back({std::string(b.name) + "_p.png", 58, 40, Blend::Additive,
                        additiveButton(b.glyph, kLit, b.caption, true)});
    }
    auto crossed = [](Glyph g) {
        return [g](cairo_t* cr, double cx, double cy, double s, const Ink& ink) {
            // The glyph beneath is dimmed to 70 percent and loses its halo, so that the slash, in
            // the full ink, stands out.
            Ink faint{ink.r * 0.7, ink.g * 0.7, ink.b * 0.7, 0};
            g(cr, cx, cy, s, faint);
            slash(cr, cx, cy, s * 0.9, ink);
        };
    };
    const struct {
        const char* name;
        Glyph glyph;
        const char* on;
        const char* off;
    } switches[] = {{"layerVisible", eye, "SHOWN", "HIDDEN"}, {"imageVisible", photo, "COLOUR", "NO COLOUR"}};
    for (const auto& sw : switches) {
        const std::string name = sw.name;
        // The crossed-out state has a single dim picture, while the On state also gets a pressed
        // one.
        list.push_back({name + "Off.png", 58, 40, Blend::Additive, additiveButton(crossed(sw.glyph), kDim, sw.off)});
        list.push_back({name + "On.png", 58, 40, Blend::Additive, additiveButton(sw.glyph, kPlain, sw.on)});
        list.push_back({name + "On_p.png", 58, 40, Blend::Additive, additiveButton(sw.glyph, kLit, sw.on, true)});
    }
    for (const Category& c : categories) {
        // File names are taken as they stand in the category list, so two categories sharing a
        // path would write the same file twice.
        list.push_back({c.button, 104, 40, Blend::Additive, categoryTab(upper(c.name), false)});
        list.push_back({c.pressed, 104, 40, Blend::Additive, categoryTab(upper(c.name), true)});
    }
    return list;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* render(const Picture& picture, int scale) {
    // Rounds to whole pixels and keeps at least one: 40.6 points give 41 pixels at scale 1 and 81
    // at scale 2.
    const int w = std::max(1, int(std::lround(picture.width * scale)));
    const int h = std::max(1, int(std::lround(picture.height * scale)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Uses the rounded size, not the scale asked for: 41 / 40.6 is about 1.01, so the drawing
    // reaches the bitmap's edges without a partly covered border.
    cairo_scale(cr, double(w) / picture.width, double(h) / picture.height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    picture.draw(cr, picture.width, picture.height);
    // Destroying the context leaves the surface alive, since the surface has its own reference.
    cairo_destroy(cr);
    return s;
}

// The hd pictures in rows over the editor's grey, each blended the way the
// editor draws it.
bool writeSheet(const std::vector<Picture>& list, const std::string& path) {
    const int pad = 10, rowWidth = 900;
    int x = pad, y = pad, rowHeight = 0, height = pad;
    struct Placed {
        const Picture* picture;
        int x, y;
    };
    std::vector<Placed> placed;
    for (const Picture& p : list) {
        const int w = int(p.width * 2), h = int(p.height * 2);
        // Starts a new row when the picture and its margin would pass 900 pixels; the row's height
        // is that of its tallest picture so far.
        if (x + w + pad > rowWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        // Keeps a pointer into the list, which must therefore stay unchanged until the sheet is
        // drawn.
        placed.push_back({&p, x, y});
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
        // Updated with each picture, so at the end it covers the last row and its margin and can
        // size the surface.
        height = y + rowHeight + pad;
    }
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rowWidth, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.20, 0.20, 0.21);
    cairo_paint(cr);
    for (const Placed& at : placed) {
        cairo_surface_t* s = render(*at.picture, 2);
        cairo_set_source_surface(cr, s, at.x, at.y);
        // Adding makes the black of additive pictures vanish over the grey; the others are laid
        // over it by their alpha.
        cairo_set_operator(cr, at.picture->blend == Blend::Additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
        cairo_surface_destroy(s);
    }
    cairo_destroy(cr);
    // Reads the pixels out before the surface, which owns them, is destroyed.
    gen::Rgba8 out = gen::fromCairoSurface(sheet);
    cairo_surface_destroy(sheet);
    return gen::writeIfChanged(path, gen::encodePng(out, 6, false)) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_toolbar OUT_DIR [--sheet FILE] [--lists DIR]\n");
        return 2;
    }
    std::string sheet, lists = "resources";
    // Steps through pairs of option and value. An unknown option ends the run before anything is
    // written.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sheet") == 0) sheet = argv[i + 1];
        else if (std::strcmp(argv[i], "--lists") == 0) lists = argv[i + 1];
        else {
            std::fprintf(stderr, "gen_toolbar: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    // The overload with an error code does not throw for file system errors, so the failure can be
    // reported and turned into exit code 1.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "gen_toolbar: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const std::vector<Category> categories = readCategories(lists);
    // An empty list is treated as an error, since the run would otherwise succeed without a single
    // tab picture.
    if (categories.empty()) {
        std::fprintf(stderr, "gen_toolbar: no categories in %s/TZEffectCategories.xml\n", lists.c_str());
        return 1;
    }
    const std::vector<Picture> list = pictures(categories);
    // The retina iPad looks for "-ipadhd" before the plain name: it gets the
    // 2x pictures too.
    for (const Picture& picture : list) {
        // Index 0 holds scale 1 and index 1 scale 2. Both are encoded before either is written.
        std::vector<uint8_t> bytes[2];
        for (int scale : {1, 2}) {
            cairo_surface_t* s = render(picture, scale);
            // The surface is converted and compressed before it is destroyed on the next line.
            bytes[scale - 1] = gen::encodePng(gen::fromCairoSurface(s), 9);
            cairo_surface_destroy(s);
        }
        std::string failed;
        if (!gen::writeResolutions(out.string(), picture.name, bytes[0], bytes[1], failed)) {
            std::fprintf(stderr, "gen_toolbar: cannot write %s\n", failed.c_str());
            return 1;
        }
    }
    // Comes after the pictures have been written, so a sheet that fails still leaves them in
    // place.
    if (!sheet.empty() && !writeSheet(list, sheet)) {
        std::fprintf(stderr, "gen_toolbar: cannot write %s\n", sheet.c_str());
        return 1;
    }
    return 0;
}
