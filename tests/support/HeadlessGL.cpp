/*
 * Keeps one offscreen GL context and one screen framebuffer for the whole process, and reads and
 * compares pixels. ensure() must succeed before the reading functions are used, as they need a
 * current context. readScreen binds the screen itself, while glPixel and readFramebuffer read
 * whatever is bound, with y counted from the bottom. The comparisons work on images and colours
 * alone.
 */
#include "tests/support/HeadlessGL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "platform/gl/Context.h"
#include "platform/gl/StateCache.h"

namespace testsupport {

namespace {
// Members are destroyed in reverse order, so the framebuffer goes before the context it belongs
// to.
struct State {
    std::unique_ptr<gl::HeadlessContext> context;
    std::unique_ptr<gl::Framebuffer> screen;
    bool failed = false;
};

State& state() {
    static State s;
    return s;
}
} // namespace

gl::Framebuffer* HeadlessGL::ensure(int width, int height) {
    State& s = state();
    // A failed context is remembered, so later calls return at once without another attempt or
    // message. A failed framebuffer is not, and the next call tries again.
    if (s.failed) return nullptr;
    if (!s.context) {
        std::string error;
        s.context = gl::HeadlessContext::create(&error);
        if (!s.context) {
            std::fprintf(stderr, "HeadlessGL: %s\n", error.c_str());
            s.failed = true;
            return nullptr;
        }
    } else {
        s.context->makeCurrent();
    }
    if (!s.screen || s.screen->width() != width || s.screen->height() != height) {
        // Ends the life of the old framebuffer, so a pointer from an earlier call is invalid once
        // another size has been asked for.
        s.screen.reset();
        std::string error;
        s.screen = gl::Framebuffer::create(width, height, &error);
        if (!s.screen) {
            std::fprintf(stderr, "HeadlessGL: %s\n", error.c_str());
            return nullptr;
        }
    }
    s.screen->bind();
    auto& cache = gl::StateCache::shared();
    // glClear respects the scissor rectangle, so one left on by earlier drawing would keep old
    // pixels outside it.
    cache.setScissorEnabled(false);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return s.screen.get();
}

gl::Framebuffer* HeadlessGL::screen() { return state().screen.get(); }

// GL delivers rows from the bottom up and the image counts from the top, so they are copied in
// reverse: at height 667, image row 0 comes from row 666.
gfx::Image readFramebuffer(int x, int y, int width, int height) {
    gfx::Image img(width, height);
    if (img.empty()) return img;
    auto px = gl::Framebuffer::readPixels(x, y, width, height);
    const size_t stride = img.stride();
    for (int row = 0; row < height; ++row)
        std::memcpy(img.data() + static_cast<size_t>(row) * stride,
                    px.data() + static_cast<size_t>(height - 1 - row) * stride, stride);
    return img;
}

gfx::Image readScreen() {
    gl::Framebuffer* fb = HeadlessGL::screen();
    if (!fb) return {};
    fb->bind();
    return readFramebuffer(0, 0, fb->width(), fb->height());
}

RGBA glPixel(int x, int y) {
    auto px = gl::Framebuffer::readPixels(x, y, 1, 1);
    return {px[0], px[1], px[2], px[3]};
}

RGBA imagePixel(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Compares the red channel only. Images of different size count as wholly different: 10 x 10
// against 20 x 10 gives 200.
int redDiffering(const gfx::Image& a, const gfx::Image& b, int tolerance) {
    if (a.width() != b.width() || a.height() != b.height()) return std::max(a.width() * a.height(), b.width() * b.height());
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(int(a.pixel(x, y)[0]) - int(b.pixel(x, y)[0])) > tolerance) ++n;
    return n;
}

// The tolerance is inclusive and holds per channel, alpha included: 123 against 120 passes at 3,
// 124 does not.
testing::AssertionResult pixelNear(const RGBA& a, const RGBA& e, int tolerance) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - e[i]) > tolerance) {
            return testing::AssertionFailure() << "pixel (" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                               << "), expected (" << e[0] << ", " << e[1] << ", " << e[2] << ", "
                                               << e[3] << ") +/- " << tolerance;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult pixelNear(const gfx::Image& image, int x, int y, const RGBA& expected, int tolerance) {
    // Has to come before imagePixel, which does no range check of its own.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside " << image.width() << " x "
                                           << image.height();
    auto r = pixelNear(imagePixel(image, x, y), expected, tolerance);
    if (!r) return testing::AssertionFailure() << "at (" << x << ", " << y << "): " << r.message();
    return r;
}

} // namespace testsupport
