/*
 * Small value types for plane geometry, with the affine transform acting on the other three.
 * Transforms are applied to points as row vectors, so a chain built with concat reads in the order
 * it takes effect. Comparisons are exact, without tolerance, so results of rounded arithmetic may
 * differ from the value expected on paper.
 */
#pragma once
// Plane geometry shared by every layer: points, sizes, rectangles (origin at
// the bottom left in engine space) and 2D affine transforms. Doubles, as the
// platform's own geometry is.
#include <algorithm>
#include <cmath>

struct Point {
    double x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    // hypot avoids the overflow that squaring very large coordinates would cause.
    double length() const { return std::hypot(x, y); }
};

struct Size {
    double width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }
    // The edges count as inside, so two rectangles that touch both contain the points on their
    // shared edge. A zero-sized one contains just its origin, and a negative width or height
    // contains nothing.
    constexpr bool contains(const Point& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, which is why an empty initializer is enough for identity().
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `radians` in a y-up space.
    static AffineTransform rotation(double radians) {
        double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }
    // this applied first, then `t`
    AffineTransform concat(const AffineTransform& t) const {
        // Order matters: scaling(2, 2).concat(translation(10, 0)) takes x = 3 to 16, while the
        // opposite order takes it to 26.
        return {a * t.a + b * t.c, a * t.b + b * t.d,
                c * t.a + d * t.c, c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverted() const {
        double det = a * d - b * c;
        // A transform that flattens the plane has no inverse and comes back unchanged; a caller
        // that needs a true inverse has to test the determinant itself.
        if (det == 0) return *this;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is the old one sent through the inverted matrix and negated. With a = d = 2
        // and tx = 10, ia is 0.5 and the new tx is -5, so 16 maps back to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, since a size has no position. A flip or rotation can make the
    // result negative.
    Size applySize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // Bounding box of the transformed rectangle.
    Rect applyRect(const Rect& r) const {
        // All four corners are needed because a rotation can make any of them an extreme. A
        // quarter turn of (0, 0, 2, 1) gives x from -1 to 0 and y from 0 to 2, so the box is (-1,
        // 0, 1, 2), up to rounding.
        Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                      apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};
