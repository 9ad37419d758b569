/*
 * Creates an offscreen colour target, binds it for drawing and reads pixels back. Binding and
 * scissor changes go through the shared state cache, so its record stays in step with GL and a
 * deferred draw goes out before the target changes. The cache also learns which texture belongs to
 * which framebuffer, which lets a draw into the framebuffer mark that texture as changed.
 */
#include "platform/gl/Framebuffer.h"

#include <cstdio>

#include "platform/gl/StateCache.h"

namespace gl {

std::unique_ptr<Framebuffer> Framebuffer::create(int width, int height, std::string* error) {
    auto fail = [&](const std::string& msg) -> std::unique_ptr<Framebuffer> {
        if (error) *error = msg;
        return nullptr;
    };
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "framebuffer size %d x %d not supported (max %d)", width, height, maxSize);
        return fail(buf);
    }
    std::unique_ptr<Framebuffer> fb(new Framebuffer());
    fb->width_ = width;
    fb->height_ = height;
    auto& cache = StateCache::shared();
    glGenTextures(1, &fb->texture_);
    cache.bindTexture2DN(0, fb->texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Remembered so that both the failure path and the normal end leave the caller's draw target
    // bound.
    GLuint previous = cache.framebuffer();
    glGenFramebuffers(1, &fb->fbo_);
    cache.bindFramebuffer(fb->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb->texture_, 0);
    cache.setFramebufferTexture(fb->fbo_, fb->texture_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        cache.bindFramebuffer(previous);
        char buf[64];
        std::snprintf(buf, sizeof buf, "framebuffer incomplete (0x%04X)", status);
        return fail(buf);  // the destructor frees the names
    }
    // glClear is limited by the scissor box, so the test is off for the clear and then put back as
    // the caller had it.
    bool scissor = cache.scissorEnabled();
    cache.setScissorEnabled(false);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    cache.setScissorEnabled(scissor);
    cache.bindFramebuffer(previous);
    return fb;
}

Framebuffer::~Framebuffer() {
    auto& cache = StateCache::shared();
    if (fbo_) {
        // GL falls back to framebuffer 0 when the bound one is deleted; binding 0 through the
        // cache first keeps its record equal to that.
        if (cache.framebuffer() == fbo_) cache.bindFramebuffer(0);
        cache.setFramebufferTexture(fbo_, 0);
        glDeleteFramebuffers(1, &fbo_);
    }
    if (texture_) {
        cache.deleteTexture(texture_);
        glDeleteTextures(1, &texture_);
    }
}

void Framebuffer::bind() {
    auto& cache = StateCache::shared();
    cache.bindFramebuffer(fbo_);
    cache.viewport(0, 0, width_, height_);
}

std::vector<unsigned char> Framebuffer::readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> out;
    if (width <= 0 || height <= 0) return out;
    // Four bytes per pixel, widened to size_t before multiplying: 100 x 50 gives 20000 bytes.
    out.resize(static_cast<size_t>(width) * height * 4);
    StateCache::shared().flushPendingDraws();
    // Rows are packed without padding, which the size above counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

} // namespace gl
