/*
 * Turns the label's text and style into a Pango layout, then measures it, finds a caret in it or
 * draws it. The setters store the style and ask for a redraw; no layout is kept between calls.
 * sizeThatFits, caretPosition and drawRect each build a fresh one through makeLayout, use it and
 * release it. Because they share that builder, a change to fonts, wrapping or truncation belongs
 * there, or measured and drawn text drift apart.
 */
#include "platform/ui/Label.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Fonts.h"

namespace ui {

namespace {

constexpr double kMaxPoints = 4096;

// Points to Pango's fixed-point units, 1024 to a point: 17 becomes 17408. The clamp keeps the
// result within 4194304 either way, so it fits an int, and an infinite width counts as 4096
// points. NaN passes through the clamp, so callers test for it first.
int units(double points) { return int(std::lround(std::clamp(points, -kMaxPoints, kMaxPoints) * PANGO_SCALE)); }

// A layout of the label's text for `cr` (or for measuring when null), `width`
// the wrapping width in points (0: none). Null when the font map is missing.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Font& font, double kerning, int lines,
                        LineBreakMode mode, TextAlignment alignment, double width, double height) {
    engine::Fonts::ensureLoaded();
    PangoFontMap* map = engine::Fonts::fontMap();
    if (!map) return nullptr;
    PangoContext* context = pango_font_map_create_context(map);
    if (cr) pango_cairo_update_context(cr, context);
    // Unhinted metrics: a text measures the same at every scale it is drawn at.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    // The layout holds its own reference to the context.
    g_object_unref(context);

    PangoFontDescription* desc = pango_font_description_new();
    auto face = engine::Fonts::resolve(font.name);
    // A name that resolves to no face gets the system family at weight 400, even if the name asked
    // for bold.
    pango_font_description_set_family(desc, face ? face->family.c_str() : engine::Fonts::kSystemFamily);
    pango_font_description_set_weight(desc, PangoWeight(face ? face->weight : 400));
    double size = std::isfinite(font.pointSize) && font.pointSize > 0 ? std::min(font.pointSize, kMaxPoints) : 17;
    // An absolute size is in drawing units, not scaled by a resolution. As a plain Pango size, 17
    // at 96 dpi would come out as about 22.7 units.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    if (std::isfinite(kerning) && kerning != 0) pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(units(kerning)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    // Pango wants valid UTF-8, so bad bytes are replaced in a new string. The layout copies that
    // string, which is why it can be freed at once.
    gchar* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);

    pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
    // Without a width (zero, negative or NaN) the layout neither wraps nor truncates: each
    // paragraph is one line of its natural length.
    if (width > 0) {
        pango_layout_set_width(layout, units(width));
        bool wraps = lines != 1 && (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap ||
                                    lines > 1 || lines == 0);
        // WORD_CHAR breaks between words, and inside a word only when it is too wide for a line of
        // its own.
        if (wraps) pango_layout_set_wrap(layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        PangoEllipsizeMode e = mode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                               : mode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                               : mode == LineBreakMode::TruncateTail   ? PANGO_ELLIPSIZE_END
                                                                       : PANGO_ELLIPSIZE_NONE;
        // Unlimited lines truncate only what passes the height, when there is one.
        if (lines == 0 && !(height > 0)) e = PANGO_ELLIPSIZE_NONE;
        pango_layout_set_ellipsize(layout, e);
        // Pango reads a negative height as a number of lines per paragraph and a positive one as a
        // height in units: 3 lines give -3, while unlimited lines in 40 points give 40960.
        if (e != PANGO_ELLIPSIZE_NONE) pango_layout_set_height(layout, lines > 0 ? -lines : units(height));
    }
    // The caller owns this reference and must g_object_unref it.
    return layout;
}

// Uses the logical extents (advances and line heights), not the ink, and rounds up so that a frame
// of this size is not a fraction too small: 100.2 points give 101.
Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {std::ceil(double(logical.width) / PANGO_SCALE), std::ceil(double(logical.height) / PANGO_SCALE)};
}

} // namespace

std::shared_ptr<Label> Label::create(const Rect& frame) { return std::make_shared<Label>(frame); }

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
}

void Label::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    setNeedsDisplay();
}
void Label::setFont(Font f) {
    font_ = std::move(f);
    setNeedsDisplay();
}
void Label::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
// A negative count becomes 0, which means no limit.
void Label::setNumberOfLines(int n) {
    lines_ = std::max(0, n);
    setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode m) {
    lineBreak_ = m;
    setNeedsDisplay();
}
void Label::setKerning(double k) {
    kerning_ = std::isfinite(k) ? k : 0;
    setNeedsDisplay();
}

// A single line ignores the offered width and reports its natural one, so the caller has to cap
// it, as the navigation bar does with its title. Otherwise the text wraps at the offered width.
// The offered height plays no part.
Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    double width = lines_ == 1 ? 0 : (size.width > 0 ? size.width : 0);
    PangoLayout* layout = makeLayout(nullptr, text_, font_, kerning_, lines_, lineBreak_, alignment_, width, 0);
    if (!layout) return {0, 0};
    Size s = layoutSize(layout);
    g_object_unref(layout);
    return s;
}

double Label::caretPosition(size_t index) const {
    const Rect b = bounds();
    const double edge = alignment_ == TextAlignment::Left     ? b.minX()
                        : alignment_ == TextAlignment::Center ? b.midX()
                                                              : b.maxX();
    if (text_.empty()) return edge;
    // Laid out at the size of the bounds, so that alignment, wrapping and truncation shift the
    // caret as they shift the drawn text.
    PangoLayout* layout = makeLayout(nullptr, text_, font_, kerning_, lines_, lineBreak_, alignment_, b.size.width,
                                     b.size.height);
    if (!layout) return edge;
    PangoRectangle pos{};
    // An index past the end is taken as the end of the text.
    pango_layout_index_to_pos(layout, int(std::min(index, text_.size())), &pos);
    g_object_unref(layout);
    return b.minX() + double(pos.x) / PANGO_SCALE;
}

void Label::drawRect(gfx::DrawingContext& context, const Rect& rect) {
    cairo_t* cr = context.cairo();
    if (!cr || text_.empty()) return;
    PangoLayout* layout = makeLayout(cr, text_, font_, kerning_, lines_, lineBreak_, alignment_, rect.size.width,
                                     rect.size.height);
    if (!layout) return;
    Size s = layoutSize(layout);
    // Save and restore keep the clip and colour from leaking into later drawing on the same
    // context.
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, textColor_.r, textColor_.g, textColor_.b, textColor_.a);
    // Text 20 high in a rect 44 high starts 12 down. Text taller than the rect starts at its top,
    // so the clip cuts the last lines and not the first.
    cairo_move_to(cr, rect.origin.x, rect.origin.y + std::max(0.0, (rect.size.height - s.height) / 2));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

} // namespace ui
