#pragma once
// A 2D drawing context over a new bitmap, on cairo: paths, fills and strokes,
// clipping, transforms, images, gradients and shadows.
//
// Coordinates are in points with the origin at the top left and y growing
// downwards; one point is `scale` pixels. Angles are in radians, positive
// turning from +x towards +y (clockwise on the bitmap). Filling or stroking
// consumes the current path; fillRect, strokeRect and clearRect leave it.
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageResize.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace gfx {

// Straight (not premultiplied) colour, components 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
};

struct GradientStop {
    double location;   // 0..1
    Color color;
};

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// Normal = source over; Copy = source replaces (within the shape); Clear
// erases; Plus adds (saturating); Multiply and Screen as usual.
enum class BlendMode { Normal, Copy, Clear, Plus, Multiply, Screen };

class DrawingContext {
public:
    // A pixelWidth x pixelHeight bitmap, transparent (black and without alpha
    // when `opaque`). Sides <= 0 or too large give an invalid context, on
    // which every call does nothing and makeImage gives an empty image.
    DrawingContext(int pixelWidth, int pixelHeight, double scale = 1.0, bool opaque = false);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    bool valid() const { return cr_ != nullptr; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double contentScale() const { return scale_; }
    bool opaque() const { return opaque_; }
    Size size() const { return {width_ / scale_, height_ / scale_}; }   // points

    // Graphics state: transform, clip, colours, line settings, alpha, blend
    // mode, interpolation quality, shadow. Not the current path.
    void save();
    void restore();

    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);   // t applied first, then the current transform
    AffineTransform transform() const;        // user space -> points

    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void quadCurveTo(double cx, double cy, double x, double y);
    // Arc of a circle from startAngle to endAngle, clockwise on the bitmap
    // (increasing angle) or counter-clockwise; joined to the current point by
    // a line.
    void arc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise = true);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void closePath();

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setAlpha(double alpha);   // multiplies everything drawn
    void setBlendMode(BlendMode mode);
    void setAntialias(bool on);
    void setInterpolationQuality(Quality q);
    // Offset in points (not turned by the transform), blur radius in points.
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();

    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);   // to transparent (black when opaque)
    void clear();                    // the whole bitmap, ignoring clip and transform

    // Intersects the clip with the current path (consumed) or a rectangle.
    void clip(FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& r);

    // The picture upright (its orientation applied) stretched over `r`.
    void drawImage(const Image& image, const Rect& r);

    // Gradients fill the clip. Without `extend` nothing is drawn before the
    // first stop or past the last.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, bool extend = false);
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCentre, double startRadius,
                            Point endCentre, double endRadius, bool extend = false);

    // The bitmap as a premultiplied image with the context's scale.
    Image makeImage() const;

    // For drawing text with Pango: the cairo context itself. Restore any state
    // changed on it.
    cairo_t* cairo() const { return cr_; }

private:
    struct State {
        Color fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        Quality quality = Quality::High;
        bool shadow = false;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor;
        bool degenerate = false;   // a singular transform: nothing is drawn
    };
    template <typename Draw> void composite(Draw draw);
    void paintShadow(cairo_pattern_t* drawn);
    bool usable() const { return cr_ && !state_.degenerate; }

    int width_ = 0, height_ = 0;
    double scale_ = 1;
    bool opaque_ = false;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    State state_;
    std::vector<State> stack_;
};

} // namespace gfx
