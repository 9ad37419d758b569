/*
 * Draws paths, rectangles, images and gradients into a cairo bitmap and copies the result out as
 * an Image. Transform, clip, path and line settings live in the cairo context, while colours,
 * alpha, blend mode, quality and shadow live in state_, so save() and restore() move both stacks
 * together. Painting goes through composite(), which applies the blend mode and, when a shadow is
 * set, draws into a group from which paintShadow() makes a blurred mask. The clear calls bypass
 * it. Non-finite numbers are turned away or replaced before they reach cairo, whose context stops
 * working after an error.
 */
#include "platform/graphics/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageOrientation.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 32767;   // cairo's own limit for image surfaces

bool finite(double v) { return std::isfinite(v); }
// Checks the arguments one by one, so a single NaN or infinity rejects the whole call.
template <typename... T> bool finite(double v, T... rest) { return std::isfinite(v) && finite(rest...); }

cairo_operator_t cairoOperator(BlendMode m) {
    switch (m) {
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Plus: return CAIRO_OPERATOR_ADD;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Normal: break;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_filter_t cairoFilter(Quality q) {
    switch (q) {
    case Quality::None: return CAIRO_FILTER_NEAREST;
    case Quality::Low: return CAIRO_FILTER_BILINEAR;
    case Quality::High: break;
    }
    return CAIRO_FILTER_GOOD;   // area filtering when reducing
}

// Gives the same area with non-negative sizes: x 10 with width -4 becomes x 6 with width 4.
Rect standardized(const Rect& r) {
    Rect s = r;
    if (s.size.width < 0) { s.origin.x += s.size.width; s.size.width = -s.size.width; }
    if (s.size.height < 0) { s.origin.y += s.size.height; s.size.height = -s.size.height; }
    return s;
}

// NaN and both infinities become 0, not the nearest end: 1.7 gives 1, but +infinity gives 0.
double clamp01(double v) { return finite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
Color clamped(const Color& c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// Rounded c * a / 255 without a division. For c 200 and a 128, t is 25728, and (25728 + 100) >> 8
// is 100, the rounded value of 100.39.
inline uint32_t premul(uint32_t c, uint32_t a) {
    const uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// The stored pixels as cairo's premultiplied native-endian ARGB32.
cairo_surface_t* surfaceFromImage(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may work from stale data.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool pre = img.premultiplied();
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* p = img.pixel(0, y);
        uint8_t* d = data + size_t(y) * stride;
        for (int x = 0; x < img.width(); ++x, p += 4, d += 4) {
            uint32_t r = p[0], g = p[1], b = p[2];
            const uint32_t a = p[3];
            // Opaque pixels need no scaling, and already premultiplied ones must not be scaled a
            // second time, which would darken them.
            if (!pre && a != 255) {
                r = premul(r, a);
                g = premul(g, a);
                b = premul(b, a);
            }
            // Built with shifts and copied as a whole word, so the bytes land in the machine's own
            // order, as cairo expects.
            const uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
            std::memcpy(d, &v, 4);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Three passes of a box blur along one direction of an 8-bit mask.
void boxBlur(uint8_t* data, int count, int length, ptrdiff_t lineStep, ptrdiff_t step, int radius) {
    std::vector<uint8_t> line(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < count; ++l) {
        uint8_t* base = data + l * lineStep;
        for (int pass = 0; pass < 3; ++pass) {
            // The pass reads from this copy, because the pixels in `base` are overwritten while
            // the window still needs their old values.
            for (int i = 0; i < length; ++i) line[i] = base[i * step];
            int sum = 0;
            // The window around pixel 0, cut off at the end of a short line.
            for (int i = 0; i <= std::min(radius, length - 1); ++i) sum += line[i];
            for (int i = 0; i < length; ++i) {
                base[i * step] = uint8_t((sum + window / 2) / window);
                const int in = i + radius + 1, out = i - radius;
                if (in < length) sum += line[in];
                if (out >= 0) sum -= line[out];
            }
        }
    }
}

} // namespace

DrawingContext::DrawingContext(int pixelWidth, int pixelHeight, double scale, bool opaque)
    : scale_(finite(scale) && scale > 0 ? scale : 1.0), opaque_(opaque) {
    // On a refused size the constructor returns before creating cr_, and the drawing methods then
    // do nothing.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide ||
        int64_t(pixelWidth) * pixelHeight > kMaxImagePixels) {
        ORV_LOG("drawing context: cannot make a %d x %d bitmap", pixelWidth, pixelHeight);
        return;
    }
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        ORV_LOG("drawing context: cannot make a %d x %d bitmap", pixelWidth, pixelHeight);
        cairo_surface_destroy(surface_);
        // Reset so that the destructor does not destroy the surface a second time.
        surface_ = nullptr;
        return;
    }
    width_ = pixelWidth;
    height_ = pixelHeight;
    cr_ = cairo_create(surface_);
    // Callers work in units of 1 / scale_ pixels from here on; transform() takes this factor out
    // again.
    cairo_scale(cr_, scale_, scale_);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_miter_limit(cr_, 10.0);
}

DrawingContext::~DrawingContext() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// ---------------------------------------------------------------- state

void DrawingContext::save() {
    if (!cr_) return;
    cairo_save(cr_);
    // Pushed together with cairo_save() so that both stacks keep the same depth.
    stack_.push_back(state_);
}

void DrawingContext::restore() {
    // A restore() without a matching save() is ignored; passed on, it would put the cairo context
    // into a lasting error state.
    if (!cr_ || stack_.empty()) return;
    cairo_restore(cr_);
    state_ = stack_.back();
    stack_.pop_back();
}

void DrawingContext::translate(double x, double y) {
    if (usable() && finite(x, y)) cairo_translate(cr_, x, y);
}

void DrawingContext::scaleBy(double sx, double sy) {
    if (!usable() || !finite(sx, sy)) return;
    if (sx == 0 || sy == 0) {
        // A zero scale has no inverse, and cairo would go into a lasting error over it. The flag
        // records the collapse instead, and as part of state_ it is undone by restore().
        state_.degenerate = true;
        return;
    }
    cairo_scale(cr_, sx, sy);
}

void DrawingContext::rotate(double radians) {
    if (usable() && finite(radians)) cairo_rotate(cr_, radians);
}

void DrawingContext::concat(const AffineTransform& t) {
    if (!usable() || !finite(t.a, t.b, t.c, t.d, t.tx, t.ty)) return;
    // A zero determinant squashes the plane to a line or a point: a 2, b 4, c 1, d 2 gives 2 * 2 -
    // 4 * 1 = 0.
    if (t.a * t.d - t.b * t.c == 0) {
        state_.degenerate = true;
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

AffineTransform DrawingContext::transform() const {
    if (!cr_) return {};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const double k = 1.0 / scale_;
    // Dividing by scale_ leaves only what the caller applied. At scale 2, translate(10, 0) puts 20
    // in x0, and 10 is returned. Cairo's xx, yx, xy, yy correspond to a, b, c, d.
    return {m.xx * k, m.yx * k, m.xy * k, m.yy * k, m.x0 * k, m.y0 * k};
}

void DrawingContext::setFillColor(const Color& c) { state_.fill = clamped(c); }
void DrawingContext::setStrokeColor(const Color& c) { state_.stroke = clamped(c); }

void DrawingContext::setLineWidth(double w) {
    // An invalid width is ignored and the previous one stays in force.
    if (cr_ && finite(w) && w >= 0) cairo_set_line_width(cr_, w);
}

void DrawingContext::setLineCap(LineCap cap) {
    if (!cr_) return;
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void DrawingContext::setLineJoin(LineJoin join) {
    if (!cr_) return;
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void DrawingContext::setMiterLimit(double limit) {
    if (cr_ && finite(limit) && limit >= 1) cairo_set_miter_limit(cr_, limit);
}

void DrawingContext::setAlpha(double alpha) { state_.alpha = clamp01(alpha); }
void DrawingContext::setBlendMode(BlendMode mode) { state_.blend = mode; }
void DrawingContext::setInterpolationQuality(Quality q) { state_.quality = q; }

void DrawingContext::setAntialias(bool on) {
    if (cr_) cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void DrawingContext::setShadow(Size offset, double blur, const Color& color) {
    if (!finite(offset.width, offset.height, blur)) return;
    // A colour with zero alpha turns the shadow off, which spares composite() the group and the
    // blur.
    state_.shadow = color.a > 0;
    state_.shadowOffset = offset;
    state_.shadowBlur = std::max(0.0, blur);
    state_.shadowColor = clamped(color);
}

void DrawingContext::clearShadow() { state_.shadow = false; }

// ---------------------------------------------------------------- paths

void DrawingContext::beginPath() {
    if (cr_) cairo_new_path(cr_);
}

void DrawingContext::moveTo(double x, double y) {
    if (usable() && finite(x, y)) cairo_move_to(cr_, x, y);
}

void DrawingContext::lineTo(double x, double y) {
    if (usable() && finite(x, y)) cairo_line_to(cr_, x, y);
}

void DrawingContext::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (usable() && finite(c1x, c1y, c2x, c2y, x, y)) cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

void DrawingContext::quadCurveTo(double cx, double cy, double x, double y) {
    if (!usable() || !finite(cx, cy, x, y)) return;
    double x0 = x, y0 = y;
    if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
    // Raises the quadratic curve to the cubic one cairo draws: each cubic control point lies two
    // thirds of the way from an end to the single control point. From (0, 0) by (3, 3) to (6, 0)
    // they are (2, 2) and (4, 2).
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                   y + 2.0 / 3 * (cy - y), x, y);
}

void DrawingContext::arc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise) {
    if (!usable() || !finite(cx, cy, radius, startAngle, endAngle)) return;
    radius = std::max(0.0, radius);
    if (clockwise)
        cairo_arc(cr_, cx, cy, radius, startAngle, endAngle);
    else
        cairo_arc_negative(cr_, cx, cy, radius, startAngle, endAngle);
}

void DrawingContext::addRect(const Rect& r) {
    if (usable() && finite(r.origin.x, r.origin.y, r.size.width, r.size.height))
        cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void DrawingContext::addEllipseInRect(const Rect& rect) {
    const Rect r = standardized(rect);
    if (!usable() || !finite(r.origin.x, r.origin.y, r.size.width, r.size.height)) return;
    // A zero side would give the scale below no inverse.
    if (r.size.width == 0 || r.size.height == 0) return;
    cairo_matrix_t saved;
    cairo_get_matrix(cr_, &saved);
    // Starts a separate figure, so no line is drawn from the current point to the ellipse.
    cairo_new_sub_path(cr_);
    cairo_translate(cr_, r.midX(), r.midY());
    // Stretches a unit circle to the rectangle: for 40 x 20 at the origin, the centre is (20, 10)
    // and the radii are 20 and 10.
    cairo_scale(cr_, r.size.width / 2, r.size.height / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    // The path keeps its shape, as its points were transformed when added. With the matrix put
    // back, a later stroke has an even width instead of a stretched one.
    cairo_set_matrix(cr_, &saved);
}

void DrawingContext::closePath() {
    if (usable()) cairo_close_path(cr_);
}

// ---------------------------------------------------------------- drawing

// Runs draw(alpha) with the blend mode; with a shadow, draws into a group
// first so that the shadow can be made from what was drawn.
template <typename Draw>
void DrawingContext::composite(Draw draw) {
    cairo_set_operator(cr_, cairoOperator(state_.blend));
    if (!state_.shadow) {
        draw(state_.alpha);
        return;
    }
    // The group saves cairo's state and its pop restores it, so the operator set inside applies to
    // the group alone, and the blend mode chosen above is used for the shadow and the final paint.
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    // Drawn at full strength, because the alpha is applied once to the shadow and once to the
    // finished group; applying it here as well would count it twice.
    draw(1.0);
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    // Painted first, so that the drawing lies on top of its shadow.
    paintShadow(drawn);
    cairo_set_source(cr_, drawn);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_pattern_destroy(drawn);
}

void DrawingContext::paintShadow(cairo_pattern_t* drawn) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        // Without a mask the shadow is left out, and composite() still paints the drawing itself.
        return;
    }
    // What was drawn, moved by the offset in bitmap space.
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    // Added to the matrix's pixel translation, so the caller's rotation or scaling does not turn
    // or stretch the offset: at scale_ 2 an offset of 3 moves the shadow by 6 pixels.
    ctm.x0 += state_.shadowOffset.width * scale_;
    ctm.y0 += state_.shadowOffset.height * scale_;
    cairo_set_matrix(m, &ctm);
    cairo_set_source(m, drawn);
    // The mask is an A8 surface, so only the coverage of the drawing is kept and its colours are
    // dropped.
    cairo_paint(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);

    // Blur with the look of a Gaussian of sigma = blur / 2 (three box passes).
    const double sigma = state_.shadowBlur * scale_ / 2;
    // Three boxes of width w have a variance of (w * w - 1) / 4; setting that to sigma squared
    // gives w = sqrt(4 * sigma * sigma + 1), and the radius is (w - 1) / 2. A blur of 8 at scale 1
    // has sigma 4, w about 8.06 and a radius of 3.53, rounded to 4.
    const int radius = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius > 0) {
        uint8_t* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        // Rows first, then columns; the swapped count, length and steps make the second call walk
        // downwards.
        boxBlur(data, height_, width_, stride, 1, radius);
        boxBlur(data, width_, height_, 1, stride, radius);
        cairo_surface_mark_dirty(mask);
    }

    const Color& c = state_.shadowColor;
    cairo_save(cr_);
    // The mask is already in bitmap pixels, so the user transform must not be applied to it again.
    // The clip still holds.
    cairo_identity_matrix(cr_);
    // The shadow fades with the drawing: a colour alpha of 0.6 at a context alpha of 0.5 is
    // painted at 0.3.
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * state_.alpha);
    cairo_mask_surface(cr_, mask, 0, 0);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

void DrawingContext::fillPath(FillRule rule) {
    if (!usable()) {
        // A real fill uses up the path, so it is dropped here too and does not leak into the next
        // drawing.
        beginPath();
        return;
    }
    const Color c = state_.fill;
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    composite([&](double alpha) {
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha);
        cairo_fill(cr_);
    });
}

void DrawingContext::strokePath() {
    if (!usable()) {
        beginPath();
        return;
    }
    const Color c = state_.stroke;
    composite([&](double alpha) {
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha);
        cairo_stroke(cr_);
    });
}

namespace {
// Keeps the caller's current path across a drawing that makes its own.
class PathKeeper {
public:
    // Cairo's save and restore do not cover the path, so it is copied by hand. The copy is in user
    // coordinates, so the transform has to be the same again when the destructor appends it.
    explicit PathKeeper(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper() {
        cairo_new_path(cr_);
        // A failed copy carries an error status; appending it would pass that error on to the
        // context.
        if (path_->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, path_);
        cairo_path_destroy(path_);
    }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};
} // namespace

void DrawingContext::fillRect(const Rect& r) {
    if (!usable()) return;
    PathKeeper keep(cr_);
    addRect(r);
    fillPath();
}

void DrawingContext::strokeRect(const Rect& r) {
    if (!usable()) return;
    PathKeeper keep(cr_);
    addRect(r);
    strokePath();
}

void DrawingContext::clearRect(const Rect& r) {
    if (!usable()) return;
    PathKeeper keep(cr_);
    addRect(r);
    cairo_save(cr_);
    // Erases directly, without composite(), so alpha, blend mode and shadow play no part; the clip
    // does.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawingContext::clear() {
    if (!cr_) return;
    cairo_save(cr_);
    // The whole bitmap is erased whatever the clip; cairo_restore() brings the clip back.
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void DrawingContext::clip(FillRule rule) {
    if (!cr_) return;
    if (state_.degenerate) {   // nothing is drawn anyway
        cairo_new_path(cr_);
        return;
    }
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Intersects with the present clip and uses up the path, so the area can only shrink until
    // restore() brings back an earlier one.
    cairo_clip(cr_);
}

void DrawingContext::clipToRect(const Rect& r) {
    if (!usable()) return;
    PathKeeper keep(cr_);
    addRect(r);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void DrawingContext::drawImage(const Image& image, const Rect& rect) {
    const Rect r = standardized(rect);
    // Zero sides are refused because the factors below divide by them.
    if (!usable() || image.empty() || r.size.width == 0 || r.size.height == 0 ||
        !finite(r.origin.x, r.origin.y, r.size.width, r.size.height))
        return;
    cairo_surface_t* surface = surfaceFromImage(image);
    if (!surface) {
        ORV_LOG("drawing context: cannot draw a %d x %d image", image.width(), image.height());
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // User space -> shown pixels -> stored pixels.
    const Size shown = image.orientedPixelSize();
    const double kx = shown.width / r.size.width, ky = shown.height / r.size.height;
    cairo_matrix_t toShown, toStored, m;
    // A pattern matrix leads from user space to the image, the reverse of placing it. For an image
    // 200 pixels wide in a rectangle 100 wide at x 10, kx is 2: x 10 maps to 0 and x 110 to 200.
    cairo_matrix_init(&toShown, kx, 0, 0, ky, -r.origin.x * kx, -r.origin.y * ky);
    const AffineTransform o = OrientationMap(image.orientation(), image.width(), image.height()).shownToStored();
    cairo_matrix_init(&toStored, o.a, o.b, o.c, o.d, o.tx, o.ty);
    // cairo_matrix_multiply applies its first argument first, so the orientation mapping receives
    // shown pixels.
    cairo_matrix_multiply(&m, &toShown, &toStored);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, cairoFilter(state_.quality));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);   // sharp edges at the rectangle

    PathKeeper keep(cr_);
    composite([&](double alpha) {
        cairo_set_source(cr_, pattern);
        cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
        if (alpha >= 1) {
            cairo_fill(cr_);
        } else {
            // cairo_fill takes no alpha, so the rectangle becomes a temporary clip and the image
            // is painted through it; the restore removes that clip again.
            cairo_save(cr_);
            cairo_clip(cr_);
            cairo_paint_with_alpha(cr_, alpha);
            cairo_restore(cr_);
        }
    });
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

namespace {
void addStops(cairo_pattern_t* p, const std::vector<GradientStop>& stops) {
    for (const GradientStop& s : stops) {
        const Color c = clamped(s.color);
        // Locations outside 0 to 1 move to the nearer end, so 1.2 becomes 1.
        cairo_pattern_add_color_stop_rgba(p, clamp01(s.location), c.r, c.g, c.b, c.a);
    }
}
} // namespace

void DrawingContext::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, bool extend) {
    if (!usable() || stops.empty() || !finite(start.x, start.y, end.x, end.y)) return;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(p, stops);
    cairo_pattern_set_extend(p, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    composite([&](double alpha) {
        cairo_set_source(cr_, p);
        // Paints everything inside the clip, so the caller clips first to fill a shape. Without
        // `extend`, the parts beyond the gradient's ends stay untouched.
        cairo_paint_with_alpha(cr_, alpha);
    });
    cairo_pattern_destroy(p);
}

void DrawingContext::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCentre, double startRadius,
                                        Point endCentre, double endRadius, bool extend) {
    if (!usable() || stops.empty() ||
        !finite(startCentre.x, startCentre.y, startRadius, endCentre.x, endCentre.y, endRadius))
        return;
    // Negative radii are treated as 0.
    cairo_pattern_t* p = cairo_pattern_create_radial(startCentre.x, startCentre.y, std::max(0.0, startRadius),
                                                     endCentre.x, endCentre.y, std::max(0.0, endRadius));
    addStops(p, stops);
    cairo_pattern_set_extend(p, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    composite([&](double alpha) {
        cairo_set_source(cr_, p);
        cairo_paint_with_alpha(cr_, alpha);
    });
    cairo_pattern_destroy(p);
}

Image DrawingContext::makeImage() const {
    if (!cr_) return Image();
    // Finishes cairo's outstanding drawing before the pixels are read directly.
    cairo_surface_flush(surface_);
    Image img(width_, height_);
    img.setScale(float(scale_));
    // Colours are copied as cairo holds them, already multiplied by alpha, and the image has to
    // say so, or surfaceFromImage() would multiply them again.
    img.setPremultiplied(true);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = data + size_t(y) * stride;
        uint8_t* d = img.pixel(0, y);
        for (int x = 0; x < width_; ++x, s += 4, d += 4) {
            uint32_t v;
            std::memcpy(&v, s, 4);
            // Unpacks the native word into R, G, B, A bytes: 0x80402010 becomes 40 20 10 80 in
            // hex.
            d[0] = uint8_t(v >> 16);
            d[1] = uint8_t(v >> 8);
            d[2] = uint8_t(v);
            // The top byte of an RGB24 pixel is unused, so it cannot be taken as alpha.
            d[3] = opaque_ ? 255 : uint8_t(v >> 24);
        }
    }
    return img;
}

} // namespace gfx
