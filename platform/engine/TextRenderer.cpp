/*
 * Lays text out with Pango, rasterises it with cairo into an 8-bit coverage surface, and expands
 * that to grey-and-alpha pixels. Measuring and both forms of rendering build the same short-lived
 * Layout, which holds the font, spacing, wrapping and cleaned-up text and tests false when it
 * could not be made. Rendering then passes it to draw(), which chooses the bitmap size, places the
 * text and copies the pixels. Failures come back as an empty optional.
 */
#include "platform/engine/TextRenderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Fonts.h"
#include "platform/foundation/Log.h"

namespace engine {

namespace {

// Bounds the size handed to Pango: 4096 pixels times PANGO_SCALE (1024) is 4194304 units, well
// inside an int.
constexpr double kMaxFontSize = 4096;
constexpr double kMaxSpacing = 4096;

// Gives 1 for 0 or 1, keeps exact powers and rounds others up, so 300 becomes 512. The argument
// must not exceed 2^30, or the shift would overflow; draw() limits it to kMaxSide first.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Pixels rounded up from Pango units (never negative).
int ceilPixels(int units) { return units <= 0 ? 0 : (units + PANGO_SCALE - 1) / PANGO_SCALE; }

// The clamp keeps the product within int range before rounding; 1.5 pixels become 1536 units. The
// input must not be NaN, which the clamp would let through, so callers test for finite values
// first.
int toPangoUnits(double pixels) {
    double v = std::clamp(pixels, -kMaxSpacing, kMaxSpacing) * PANGO_SCALE;
    return static_cast<int>(std::lround(v));
}

// A layout of the text in the font, or null when the font does not resolve
// or the size is unusable.
class Layout {
public:
    // Each early return leaves layout_ null, which operator bool reports, so callers must test the
    // object before using get() or size().
    Layout(const std::string& text, const std::string& fontName, float fontSize, double letterSpacing,
           double wrapWidth) {
        if (!std::isfinite(fontSize) || fontSize <= 0 || fontSize > kMaxFontSize) {
            ORV_LOG("Text: font size %g is not usable", double(fontSize));
            return;
        }
        if (!Fonts::resolve(fontName)) return;
        PangoContext* context = Fonts::context();
        if (!context) return;
        layout_ = pango_layout_new(context);

        PangoFontDescription* desc = pango_font_description_new();
        // The named font must exist; the text itself is set in the system font
        // at the named font's size.
        pango_font_description_set_family(desc, Fonts::kSystemFamily);
        // An absolute size is in device units, so the result does not depend on a font resolution
        // setting as a size in typographic points would.
        pango_font_description_set_absolute_size(desc, double(fontSize) * PANGO_SCALE);
        pango_layout_set_font_description(layout_, desc);
        // The layout keeps its own copy of the description, so this one can be freed.
        pango_font_description_free(desc);

        PangoAttrList* attrs = pango_attr_list_new();
        if (!std::isfinite(letterSpacing)) letterSpacing = 0;
        // The list takes over the attribute, which by default covers the whole text. The layout
        // then holds its own reference to the list, so ours is dropped below.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(toPangoUnits(letterSpacing)));
        pango_layout_set_attributes(layout_, attrs);
        pango_attr_list_unref(attrs);

        if (wrapWidth > 0 && std::isfinite(wrapWidth)) {
            pango_layout_set_width(layout_, toPangoUnits(std::min(wrapWidth, double(TextRenderer::kMaxSide))));
            pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        }
        // Pango expects valid UTF-8; invalid bytes are replaced rather than making the whole text
        // fail. The layout copies the string, so the temporary one is freed right after.
        gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout_, valid, -1);
        g_free(valid);
        empty_ = text.empty();
    }
    ~Layout() {
        if (layout_) g_object_unref(layout_);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    explicit operator bool() const { return layout_ != nullptr; }
    PangoLayout* get() const { return layout_; }

    Size size() const {
        // Pango gives even an empty layout the height of one line, so empty text is answered here
        // as 0 x 0.
        if (empty_) return {};
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        return {double(ceilPixels(logical.width)), double(ceilPixels(logical.height))};
    }

private:
    PangoLayout* layout_ = nullptr;
    bool empty_ = true;
};

std::optional<TextBitmap> draw(const Layout& layout, Size dimensions, VerticalTextAlignment vAlignment) {
    // The negated comparisons also reject NaN, which would pass a test written as width <= 0.
    if (!(dimensions.width > 0) || !(dimensions.height > 0) || dimensions.width > TextRenderer::kMaxSide ||
        dimensions.height > TextRenderer::kMaxSide) {
        ORV_LOG("Text: dimensions %g x %g are not usable", dimensions.width, dimensions.height);
        return std::nullopt;
    }
    TextBitmap bitmap;
    // Content of 300 x 40 gets a 512 x 64 bitmap; contentSize records the used part.
    bitmap.pixelsWide = nextPowerOfTwo(static_cast<int>(std::ceil(dimensions.width)));
    bitmap.pixelsHigh = nextPowerOfTwo(static_cast<int>(std::ceil(dimensions.height)));
    bitmap.contentSize = dimensions;

    Size text = layout.size();
    Rect rect{0, 0, text.width, text.height};
    // Top alignment uses the measured rectangle at the origin. The others span the full width and
    // move down: with dimensions 100 high and text 30 high, y is 70 for Bottom and 35 for Center.
    // Text taller than the dimensions gives a negative y, so its first lines fall outside the
    // surface.
    if (vAlignment != VerticalTextAlignment::Top) {
        rect.size.width = dimensions.width;
        rect.origin.y = dimensions.height - text.height;
        if (vAlignment == VerticalTextAlignment::Center) rect.origin.y /= 2;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bitmap.pixelsWide, bitmap.pixelsHigh);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        ORV_LOG("Text: no memory for a %d x %d bitmap", bitmap.pixelsWide, bitmap.pixelsHigh);
        // On failure cairo returns an error surface rather than null, and it still has to be
        // destroyed.
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    if (rect.size.width > 0 && rect.size.height > 0) {
        cairo_t* cr = cairo_create(surface);
        // The clip cuts off ink that reaches beyond the rectangle, such as a slanted glyph's
        // overhang.
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, rect.origin.x, rect.origin.y);
        pango_cairo_show_layout(cr, layout.get());
        cairo_destroy(cr);
    }
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);

    const unsigned char* src = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each row start is computed from the stride and not from the width.
    int stride = cairo_image_surface_get_stride(surface);
    bitmap.pixels.resize(static_cast<size_t>(bitmap.pixelsWide) * bitmap.pixelsHigh * 2);
    uint8_t* dst = bitmap.pixels.data();
    for (int y = 0; y < bitmap.pixelsHigh; ++y) {
        const unsigned char* row = src + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bitmap.pixelsWide; ++x) {
            *dst++ = 255;
            *dst++ = row[x];
        }
    }
    cairo_surface_destroy(surface);
    return bitmap;
}

} // namespace

uint64_t TextBitmap::coverage() const {
    // 64 bits are needed: a full 16384 x 16384 bitmap sums to about 68 billion.
    uint64_t sum = 0;
    for (size_t i = 1; i < pixels.size(); i += 2) sum += pixels[i];
    return sum;
}

std::optional<Size> TextRenderer::measure(const std::string& text, const std::string& fontName, float fontSize,
                                          double letterSpacing, double wrapWidth) {
    Layout layout(text, fontName, fontSize, letterSpacing, wrapWidth);
    if (!layout) return std::nullopt;
    return layout.size();
}

std::optional<TextBitmap> TextRenderer::render(const std::string& text, const std::string& fontName, float fontSize,
                                               double letterSpacing) {
    Layout layout(text, fontName, fontSize, letterSpacing, 0);
    if (!layout) return std::nullopt;
    Size size = layout.size();
    // Empty text measures 0 x 0, which draw() would refuse; raising each side to 1 yields a 1 x 1
    // bitmap with zero alpha instead.
    size.width = std::max(size.width, 1.0);
    size.height = std::max(size.height, 1.0);
    return draw(layout, size, VerticalTextAlignment::Top);
}

std::optional<TextBitmap> TextRenderer::render(const std::string& text, Size dimensions, TextAlignment,
                                               VerticalTextAlignment vAlignment, LineBreakMode,
                                               const std::string& fontName, float fontSize, double letterSpacing) {
    // draw() makes the same test, but doing it here avoids building a layout that could not be
    // drawn.
    if (!(dimensions.width > 0) || !(dimensions.height > 0)) {
        ORV_LOG("Text: dimensions %g x %g are not usable", dimensions.width, dimensions.height);
        return std::nullopt;
    }
    Layout layout(text, fontName, fontSize, letterSpacing, dimensions.width);
    if (!layout) return std::nullopt;
    return draw(layout, dimensions, vAlignment);
}

} // namespace engine
