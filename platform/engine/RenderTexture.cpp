/*
 * Draws into a texture through a framebuffer object and reads the result back as an image. init
 * builds the texture, framebuffer and sprite, and the factories return null when it fails. begin
 * pushes the current target and viewport on saved_ and end restores the latest entry, so pairs may
 * nest but must balance. State changes go through the shared cache, and clear and readImage flush
 * pending draws before they touch pixels directly.
 */
#include "platform/engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/Image.h"

namespace engine {

namespace {
// Points x scale as whole pixels, clamped into int range.
int toPixels(double v) {
    // The negated test also sends NaN to 0, which init refuses as empty. Fractions are cut: 33
    // points at scale 1.5 give 49 pixels.
    if (!(v > 0)) return 0;
    if (v >= 1e9) return 1000000000;
    return static_cast<int>(v);
}
} // namespace

std::shared_ptr<RenderTexture> RenderTexture::create(int w, int h) {
    double scale = Director::sharedDirector().contentScaleFactor();
    return createInPixels(toPixels(w * scale), toPixels(h * scale));
}

std::shared_ptr<RenderTexture> RenderTexture::createInPixels(int w, int h) {
    std::shared_ptr<RenderTexture> rt(new RenderTexture());
    if (!rt->init(w, h)) return nullptr;
    return rt;
}

bool RenderTexture::init(int w, int h) {
    if (w <= 0 || h <= 0) {
        ORV_LOG("RenderTexture: empty size %d x %d", w, h);
        return false;
    }
    texture_ = Texture2D::createWithData(nullptr, PixelFormat::RGBA8888, w, h);
    if (!texture_) return false;
    auto& cache = gl::StateCache::shared();
    GLuint previous = cache.framebuffer();
    glGenFramebuffers(1, &fbo_);
    cache.bindFramebuffer(fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    cache.setFramebufferTexture(fbo_, texture_->name());
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The status is taken first because it concerns the bound framebuffer. Rebinding before it is
    // tested restores the caller's target on failure too; the destructor then deletes fbo_.
    cache.bindFramebuffer(previous);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ORV_LOG("Could not attach texture to framebuffer");
        return false;
    }
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->setFlipY(true);
    sprite_->setBlendFunc(kBlendPremultiplied);
    sprite_->setOpacityModifyRGB(true);
    addChild(sprite_);
    return true;
}

RenderTexture::~RenderTexture() {
    if (fbo_) {
        auto& cache = gl::StateCache::shared();
        // Deleting the bound framebuffer makes GL fall back to 0, so the cache is moved there
        // first to stay in step with it.
        if (cache.framebuffer() == fbo_) cache.bindFramebuffer(0);
        cache.setFramebufferTexture(fbo_, 0);
        glDeleteFramebuffers(1, &fbo_);
    }
}

void RenderTexture::begin() {
    auto& cache = gl::StateCache::shared();
    saved_.push_back({cache.framebuffer(), cache.viewportBox()});
    Size points = texture_->contentSize();
    MatrixStack& proj = projectionStack();
    proj.push();
    proj.load(Mat4::orthographic(0, float(points.width), 0, float(points.height), -1024, 1024));
    MatrixStack& mv = modelViewStack();
    mv.push();
    mv.loadIdentity();
    cache.bindFramebuffer(fbo_);
    cache.viewport(0, 0, texture_->pixelsWide(), texture_->pixelsHigh());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    // An unmatched end leaves before the pops, which would otherwise take matrices pushed by other
    // code.
    if (saved_.empty()) return;
    Saved s = saved_.back();
    saved_.pop_back();
    auto& cache = gl::StateCache::shared();
    cache.bindFramebuffer(s.framebuffer);
    cache.viewport(s.viewport.x, s.viewport.y, s.viewport.width, s.viewport.height);
    projectionStack().pop();
    modelViewStack().pop();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Another render texture may have been begun inside this one's begin, so the bound framebuffer
    // is checked as well as saved_.
    bool inside = !saved_.empty() && gl::StateCache::shared().framebuffer() == fbo_;
    if (!inside) begin();
    auto& cache = gl::StateCache::shared();
    bool scissor = cache.scissorEnabled();
    // glClear obeys the scissor test, so it is off for the clear and put back after. Quads batched
    // earlier are issued first, or they would land on the cleared pixels.
    cache.setScissorEnabled(false);
    cache.flushPendingDraws();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    cache.touchFramebuffer();
    cache.setScissorEnabled(scissor);
    if (!inside) end();
}

std::optional<gfx::Image> RenderTexture::readImage(bool withAlpha) {
    const int w = texture_->pixelsWide(), h = texture_->pixelsHigh();
    std::optional<gfx::Image> out;
    try {
        out.emplace(gfx::Image::uninitialized(w, h));
    } catch (const std::bad_alloc&) {
        ORV_LOG("RenderTexture: no memory for a %d x %d picture", w, h);
        return std::nullopt;
    }
    if (out->empty()) return std::nullopt;
    auto& cache = gl::StateCache::shared();
    cache.flushPendingDraws();
    GLuint previous = cache.framebuffer();
    cache.bindFramebuffer(fbo_);
    // Drains older errors so that the one taken after glReadPixels belongs to the read. The bound
    // stops a context that keeps reporting errors from hanging the loop.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out->data());
    GLenum err = glGetError();
    cache.bindFramebuffer(previous);
    if (err != GL_NO_ERROR) {
        ORV_LOG("RenderTexture: reading back a %d x %d picture failed (0x%04X)", w, h, err);
        return std::nullopt;
    }

    // GL gives the bottom row first: swap rows in place, in runs of rows
    // spread over the workers.
    const size_t stride = out->stride();
    uint8_t* const pixels = out->data();
    constexpr int kRowsPerRun = 64;
    const int pairs = h / 2;
    // An odd middle row stays put. A height of 300 has 150 pairs in 3 runs: rows 0 to 63, 64 to
    // 127 and 128 to 149. No two runs touch the same row, and each has its own scratch row.
    foundation::WorkerPool::shared().forEach(size_t(pairs + kRowsPerRun - 1) / kRowsPerRun, [&](size_t run) {
        std::vector<uint8_t> row(stride);
        const int end = std::min(pairs, int(run + 1) * kRowsPerRun);
        for (int y = int(run) * kRowsPerRun; y < end; ++y) {
            uint8_t* a = pixels + static_cast<size_t>(y) * stride;
            uint8_t* b = pixels + static_cast<size_t>(h - 1 - y) * stride;
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
    });
    if (!withAlpha) {
        uint8_t* p = out->data();
        const size_t n = out->byteCount();
        for (size_t i = 3; i < n; i += 4) p[i] = 255;
    }
    out->setPremultiplied(withAlpha);
    out->setScale(Director::sharedDirector().contentScaleFactor());
    return out;
}

} // namespace engine
