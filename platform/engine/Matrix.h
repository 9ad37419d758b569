#pragma once
// 4x4 matrices (column-major, as GL takes them) and the two matrix stacks the
// engine draws with: projection and model-view.
#include <array>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace engine {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 translation(float x, float y, float z = 0);
    // The 2D affine transform as a 4x4 matrix (z untouched).
    static Mat4 fromAffine(const AffineTransform& t);

    // this * o (o applied first to a vector)
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const { return m == o.m; }
    // Transforms (x, y, 0, 1) and returns x, y (no perspective divide).
    Point apply(const Point& p) const;
};

class MatrixStack {
public:
    MatrixStack() : stack_{Mat4::identity()} {}
    void push() { stack_.push_back(stack_.back()); }
    // Popping the last matrix leaves it in place.
    void pop() {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void load(const Mat4& m) { stack_.back() = m; }
    void loadIdentity() { stack_.back() = Mat4::identity(); }
    // top = top * m
    void mult(const Mat4& m) { stack_.back() = stack_.back() * m; }
    const Mat4& top() const { return stack_.back(); }
    size_t depth() const { return stack_.size(); }
    void reset() { stack_.assign(1, Mat4::identity()); }

private:
    std::vector<Mat4> stack_;
};

MatrixStack& projectionStack();
MatrixStack& modelViewStack();
// projection * model-view
Mat4 currentMVP();

} // namespace engine
