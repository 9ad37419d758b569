/*
 * Builds and multiplies column-major 4x4 matrices and holds the two stacks whose tops combine into
 * the matrix used for drawing. The element at a row and column is m[col * 4 + row], which puts a
 * translation in m[12] to m[14].
 */
#include "platform/engine/Matrix.h"

namespace engine {

// Maps each range to -1..1: with l = 0 and r = 800, x = 800 gives 2 / 800 * 800 - 1 = 1. Paired
// bounds must differ, or the division is by zero.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m = {2 / (r - l), 0, 0, 0,
           0, 2 / (t - b), 0, 0,
           0, 0, -2 / (f - n), 0,
           -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    return o;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 o;
    o.m[12] = x;
    o.m[13] = y;
    o.m[14] = z;
    return o;
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 o;
    o.m = {float(t.a), float(t.b), 0, 0,
           float(t.c), float(t.d), 0, 0,
           0, 0, 1, 0,
           float(t.tx), float(t.ty), 0, 1};
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

Point Mat4::apply(const Point& p) const {
    float x = float(p.x), y = float(p.y);
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

MatrixStack& projectionStack() {
    // Created on the first call and shared by all callers.
    static MatrixStack s;
    return s;
}

MatrixStack& modelViewStack() {
    static MatrixStack s;
    return s;
}

Mat4 currentMVP() { return projectionStack().top() * modelViewStack().top(); }

} // namespace engine
