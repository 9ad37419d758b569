// The launch cover, the start-up overlay of canvas gestures and the photo
// shader's top-gradient texture. Text and line art go through cairo and
// pango; the cover's glow is rendered like the photographs.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>

#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/PhotoKit.h"

namespace photos {

namespace {

// Text layout goes one picture at a time.
std::mutex textLock;

// A cairo surface over a copy of an opaque picture, and back.
struct Surface {
    // The struct owns both handles. The context draws on the surface, so pixels are only read back
    // through image() while the object is alive.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    // Copies the colour bytes and forces alpha to 255, so the picture's own alpha is ignored.
    // Bytes 10, 20, 30 become the word 0xFF0A141E. Cairo's ARGB32 is a native-endian 32-bit word
    // with premultiplied colour, and at full alpha premultiplied and plain colour are equal.
    explicit Surface(const gfx::Image& img) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
        // Cairo requires a flush before its pixels are touched directly, and the matching
        // mark_dirty afterwards so that it drops whatever it cached.
        cairo_surface_flush(surface);
        unsigned char* d = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < img.height(); ++y) {
            // The stride counts bytes and may exceed width times 4, so the row offset is added
            // before the cast to 32-bit words.
            auto* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * stride);
            const uint8_t* p = img.pixel(0, y);
            for (int x = 0; x < img.width(); ++x, p += 4)
                row[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
        cairo_surface_mark_dirty(surface);
        cr = cairo_create(surface);
    }
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would destroy the same two handles twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Reads the drawing back as RGBA bytes. Alpha is written as a constant 255: the surface starts
    // opaque, and cairo's default operator keeps it so, which means the colours need no division
    // by alpha.
    gfx::Image image() {
        cairo_surface_flush(surface);
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        const unsigned char* d = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        gfx::Image img(w, h);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride);
            uint8_t* p = img.pixel(0, y);
            for (int x = 0; x < w; ++x, p += 4) {
                p[0] = static_cast<uint8_t>(row[x] >> 16);
                p[1] = static_cast<uint8_t>(row[x] >> 8);
                p[2] = static_cast<uint8_t>(row[x]);
                p[3] = 255;
            }
        }
        return img;
    }
};

// Draws one line or paragraph of text centred on x with its top at y.
// `spacing` is extra letter spacing in pixels.
double text(cairo_t* cr, const std::string& s, const char* font, double px, double x, double y,
            double spacing = 0, double width = -1) {
    // Layout and attributes are built afresh for each call and released before returning, so no
    // text state carries over. The colour is the source set on the context by the caller.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    // An absolute size is in device units, so px means pixels whatever the font resolution; the
    // font string therefore carries no size.
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoAttrList* attrs = pango_attr_list_new();
    // The list takes ownership of the attribute, and the layout holds its own reference to the
    // list, so only the list is released here. Pango counts in units of 1/PANGO_SCALE pixel.
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(spacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    if (width > 0) {
        // Only a positive width turns on wrapping. The default of -1 leaves the text on one line,
        // however long.
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Trailing letter spacing would push the line off centre.
    double w = width > 0 ? width : logical.width - spacing;
    // With a width, Pango centres the lines inside that box, so the box itself is centred: 560
    // wide at x 375 starts at 95. Without one, a logical width of 406 with spacing 6 counts as 400
    // and starts 200 left of x.
    cairo_move_to(cr, x - w / 2.0, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return logical.height;
}

// --- launch cover -----------------------------------------------------------

Vec3 coverGlow(float u, float v) {
    // Dark blue-black ground, lighter toward the middle.
    Vec3 c = mix(srgb(10, 13, 28), srgb(2, 3, 9), smoothstep(0.1f, 1.0f, v));
    // A soft bluish pool centred at u 0, v 0.47, falling off somewhat faster down the frame than
    // across it.
    c += srgb(24, 30, 60) * std::exp(-((u * u) * 6.0f + (v - 0.47f) * (v - 0.47f) * 9.0f));
    // Light source above the title with a wide anamorphic streak.
    const float lu = 0.1f, lv = 0.385f;
    float du = u - lu, dv = v - lv;
    float d = std::sqrt(du * du + dv * dv);
    // Three falloffs are stacked: a tight core, a warm halo and a wide blue haze. At the centre
    // red reaches 3.35 + 0.036, far above 1, and the core has dropped to about a third only 0.006
    // away.
    c += Vec3(1.0f, 0.85f, 0.7f) * (3.0f * std::exp(-d / 0.006f) + 0.35f * std::exp(-d / 0.03f)) +
         Vec3(0.3f, 0.35f, 0.6f) * (0.12f * std::exp(-d / 0.12f));
    // The streak fades over 0.0016 vertically but 0.22 horizontally, which draws it out into a
    // thin horizontal line.
    c += Vec3(0.35f, 0.55f, 1.0f) * (0.9f * std::exp(-std::fabs(dv) / 0.0016f) * std::exp(-std::fabs(du) / 0.22f));
    // Faint ghosts along the line through the centre of the frame.
    const float ghosts[][5] = {{-0.5f, 0.028f, 0.5f, 0.9f, 0.6f}, {-1.1f, 0.05f, 0.3f, 0.8f, 1.0f},
                               {0.45f, 0.016f, 1.0f, 0.6f, 0.3f}, {-1.7f, 0.09f, 0.6f, 0.4f, 1.0f}};
    for (const auto& g : ghosts) {
        // The first number scales the light's offset from the centre (0, 0.5), and a negative one
        // lands on the opposite side. For -0.5 the ghost sits at u -0.05, v 0.5575.
        float gu = g[0] * lu, gv = 0.5f + g[0] * (lv - 0.5f);
        float gd = std::sqrt((u - gu) * (u - gu) + (v - gv) * (v - gv));
        // The falling edge order makes the disc full inside 85% of its radius and zero beyond it.
        // The second factor rises from half at the centre to full at the rim, so ghosts look
        // slightly hollow.
        float disc = smoothstep(g[1], g[1] * 0.85f, gd) * (0.5f + 0.5f * smoothstep(0.0f, g[1], gd));
        c += Vec3(g[2], g[3], g[4]) * (0.05f * disc);
    }
    // A thin ring of radius 0.19 around the light itself, not around the frame's centre.
    float ring = std::exp(-std::pow((d - 0.19f) / 0.012f, 2.0f));
    c += Vec3(0.4f, 0.3f, 0.7f) * (0.03f * ring);
    return c;
}

// --- overlay line art --------------------------------------------------------

void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    // The tip lies at (x, y) and both arms run back from it, so callers pass the end point and the
    // heading. Angle 0 points right and M_PI / 2 points down, as y grows downward. Colour, line
    // width and caps come from the caller, and the saved state undoes the rotation.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -size, -size * 0.6);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -size, size * 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Leaves its own colour and a line width of 3 on the context, so callers set theirs again before
// the next stroke.
void touchPoint(cairo_t* cr, double x, double y) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, 40);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, x, y, 30, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// The rays start at 21, leaving a gap of 8 around the disc of radius 13. All eight are collected
// in one path and stroked together.
void sunSymbol(cairo_t* cr, double x, double y) {
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_arc(cr, x, y, 13, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_move_to(cr, x + std::cos(a) * 21, y + std::sin(a) * 21);
        cairo_line_to(cr, x + std::cos(a) * 31, y + std::sin(a) * 31);
    }
    cairo_stroke(cr);
}

} // namespace

// The glow is rendered and finished first and the lettering drawn on top, so vignette and grain do
// not touch the text. The lock is taken only after the rendering, which lets other pictures render
// meanwhile.
gfx::Image launchCover() {
    const int w = 640, h = 1136;
    Canvas c = renderScene(w, h, [](float u, float v, float) { return coverGlow(u, v); });
    Finish f;
    f.bloom = 0.05f;
    f.vignette = 0.35f;
    f.grain = 0.006f;
    f.seed = 8001;
    std::lock_guard<std::mutex> lock(textLock);
    Surface s(finish(c, f));
    cairo_t* cr = s.cr;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.94);
    text(cr, "Orvanta", "Lato Light", 118, w / 2.0, 500, 6);
    // A hairline under the name and a quiet line of what it does.
    cairo_pattern_t* line = cairo_pattern_create_linear(w / 2.0 - 150, 0, w / 2.0 + 150, 0);
    cairo_pattern_add_color_stop_rgba(line, 0.0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(line, 0.5, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(line, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, line);
    // The line spans x 170 to 470, exactly the gradient's range, so both ends fade out to nothing.
    cairo_rectangle(cr, w / 2.0 - 150, 658, 300, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(line);
    cairo_set_source_rgba(cr, 0.78, 0.82, 0.95, 0.7);
    text(cr, "LENS FLARES  \u00B7  PHOTO EFFECTS", "Lato", 19, w / 2.0, 680, 5);
    return s.image();
}

gfx::Image startupOverlay() {
    const int w = 750, h = 1334;
    gfx::Image black(w, h);
    // Starting at byte 3 in steps of 4 touches the alpha bytes only.
    for (size_t i = 3; i < black.byteCount(); i += 4) black.data()[i] = 255;
    std::lock_guard<std::mutex> lock(textLock);
    Surface s(black);
    cairo_t* cr = s.cr;
    // Cap and join stay set for the whole overlay; arrowHead and the curves below rely on them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double cx = w / 2.0;

    // One finger: drag the light source.
    touchPoint(cr, 250, 350);
    sunSymbol(cr, 510, 300);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 292, 336);
    // The curve starts about 44 pixels from the touch point, just outside its 40 pixel glow, and
    // ends short of the sun's rays. The arrow tip goes 2 pixels further to cover the line's end.
    cairo_curve_to(cr, 360, 300, 420, 296, 466, 302);
    cairo_stroke(cr);
    arrowHead(cr, 468, 302, 0.08, 16);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    text(cr, "ONE FINGER", "Lato Bold", 22, cx, 420, 6);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    text(cr, "Drag to move the light source", "Lato Light", 36, cx, 456);

    // Two fingers: move, pinch and twist the effect.
    const double ty = 680;
    touchPoint(cr, 300, ty + 30);
    touchPoint(cr, 450, ty - 30);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 3);
    // Pinch: arrows apart along the fingers' line.
    const double ax = 150, ay = -60, len = std::sqrt(ax * ax + ay * ay);
    const double ux = ax / len, uy = ay / len;
    cairo_move_to(cr, 450 + ux * 44, ty - 30 + uy * 44);
    cairo_line_to(cr, 450 + ux * 96, ty - 30 + uy * 96);
    cairo_stroke(cr);
    arrowHead(cr, 450 + ux * 98, ty - 30 + uy * 98, std::atan2(uy, ux), 14);
    cairo_move_to(cr, 300 - ux * 44, ty + 30 - uy * 44);
    cairo_line_to(cr, 300 - ux * 96, ty + 30 - uy * 96);
    cairo_stroke(cr);
    arrowHead(cr, 300 - ux * 98, ty + 30 - uy * 98, std::atan2(-uy, -ux), 14);
    // Twist: two arcs round the pair, turning the same way.
    const double r = 138;
    // The arcs start half a turn apart. Growing angles run clockwise on screen, so the heading at
    // each end is the tangent, a1 plus a quarter turn.
    for (double a0 : {M_PI * 0.28, M_PI * 1.28}) {
        const double a1 = a0 + M_PI * 0.36;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 375, ty, r, a0, a1);
        cairo_stroke(cr);
        arrowHead(cr, 375 + r * std::cos(a1), ty + r * std::sin(a1), a1 + M_PI / 2, 14);
    }
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    text(cr, "TWO FINGERS", "Lato Bold", 22, cx, 850, 6);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    text(cr, "Move, pinch to scale and twist to rotate the effect", "Lato Light", 36, cx, 886, 0, 560);

    // The layers button in the bottom bar.
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    text(cr, "Tap LAYERS to add more effects", "Lato Light", 36, cx, 1030);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 470, 1090);
    cairo_curve_to(cr, 500, 1120, 512, 1150, 514, 1196);
    cairo_stroke(cr);
    arrowHead(cr, 514, 1198, M_PI / 2, 16);
    return s.image();
}

// Each row has one alpha, sampled at its centre. Row 0 gets 255, row 166 lies halfway down the
// ramp and gets 127, and from row 333 on alpha is 0.
gfx::Image topGradient() {
    // Black whose coverage falls from full at the top edge to none past the
    // middle; the shader darkens the photo by alpha times the adjustment.
    const int w = 16, h = 512;
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        float a = 1.0f - smoothstep(0.0f, 0.65f, v);
        auto alpha = static_cast<uint8_t>(std::lround(a * 255.0f));
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = alpha;
        }
    }
    return img;
}

} // namespace photos
