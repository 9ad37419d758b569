#pragma once
// Where a pixel of the picture as shown comes from in the stored bitmap, for
// each orientation code (see Image.h).
#include <cstddef>

#include "platform/foundation/Geometry.h"

namespace gfx {

inline bool orientationSwapsSides(int code) {
    return code == 2 || code == 3 || code == 6 || code == 7;
}

// Stored (x, y) = (x0 + xX * X + xY * Y, y0 + yX * X + yY * Y) for the shown
// pixel (X, Y), both top row first.
class OrientationMap {
public:
    OrientationMap(int code, int storedWidth, int storedHeight) : w_(storedWidth) {
        const int W = storedWidth - 1, H = storedHeight - 1;
        switch (code) {
        case 1: set(W, -1, 0, H, 0, -1); break;   // Down: 180 degrees
        case 2: set(W, 0, -1, 0, 1, 0); break;    // Left: 90 counter-clockwise
        case 3: set(0, 0, 1, H, -1, 0); break;    // Right: 90 clockwise
        case 4: set(W, -1, 0, 0, 0, 1); break;    // UpMirrored
        case 5: set(0, 1, 0, H, 0, -1); break;    // DownMirrored
        case 6: set(0, 0, 1, 0, 1, 0); break;     // LeftMirrored: transpose
        case 7: set(W, 0, -1, H, -1, 0); break;   // RightMirrored
        default: set(0, 1, 0, 0, 0, 1); break;    // Up
        }
        // Continuous form, for sampling: "side - 1" becomes "side".
        cx0_ = (xX_ < 0 || xY_ < 0) ? storedWidth : 0;
        cy0_ = (yX_ < 0 || yY_ < 0) ? storedHeight : 0;
    }

    ptrdiff_t storedIndex(int X, int Y) const {
        const ptrdiff_t x = x0_ + xX_ * X + xY_ * Y, y = y0_ + yX_ * X + yY_ * Y;
        return y * w_ + x;
    }
    // Index change for one step right along a shown row.
    ptrdiff_t rowStep() const { return static_cast<ptrdiff_t>(yX_) * w_ + xX_; }

    // Shown coordinates -> stored coordinates, as a continuous transform
    // (pixel edges map to pixel edges).
    AffineTransform shownToStored() const {
        return {double(xX_), double(yX_), double(xY_), double(yY_), double(cx0_), double(cy0_)};
    }

private:
    void set(int x0, int xX, int xY, int y0, int yX, int yY) {
        x0_ = x0; xX_ = xX; xY_ = xY; y0_ = y0; yX_ = yX; yY_ = yY;
    }
    ptrdiff_t w_;
    int x0_ = 0, xX_ = 1, xY_ = 0, y0_ = 0, yX_ = 0, yY_ = 1;
    int cx0_ = 0, cy0_ = 0;
};

} // namespace gfx
