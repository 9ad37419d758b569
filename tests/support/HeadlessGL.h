#pragma once
// One headless GL context per test binary, made on first use, with an
// offscreen framebuffer standing in for the screen. Binaries that never call
// ensure() never create a context.
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/gl/Framebuffer.h"
#include "platform/graphics/Image.h"

namespace testsupport {

class HeadlessGL {
public:
    // Makes the context current and binds a zero-filled width x height
    // framebuffer (made anew when the size changes, otherwise cleared);
    // null when no context can be made (the reason is printed).
    static gl::Framebuffer* ensure(int width, int height);
    // The screen framebuffer of the last ensure(), or null.
    static gl::Framebuffer* screen();
};

using RGBA = std::array<int, 4>;

// The bound framebuffer's pixels (x, y, w, h in GL space), as an image top
// row first (not premultiplied-flagged).
gfx::Image readFramebuffer(int x, int y, int width, int height);
// The whole of the last ensure()'d screen.
gfx::Image readScreen();
// One pixel of the bound framebuffer, GL coordinates (origin bottom left).
RGBA glPixel(int x, int y);
RGBA imagePixel(const gfx::Image& image, int x, int y);
// Pixels of two images of one size whose red differs by more than
// `tolerance` (all of them when the sizes differ).
int redDiffering(const gfx::Image& a, const gfx::Image& b, int tolerance = 1);

// Each channel within `tolerance` of `expected`.
testing::AssertionResult pixelNear(const RGBA& actual, const RGBA& expected, int tolerance = 2);
// Pixel (x, y) of an image, top-left origin.
testing::AssertionResult pixelNear(const gfx::Image& image, int x, int y, const RGBA& expected, int tolerance = 2);

} // namespace testsupport
