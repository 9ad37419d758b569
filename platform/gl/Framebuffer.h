#pragma once
// An offscreen framebuffer with an RGBA8 colour texture and no depth buffer.
// Stands in for the screen when there is no window.
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/GL.h"

namespace gl {

class Framebuffer {
public:
    // Zero-filled; null with `error` set when the driver refuses the size.
    static std::unique_ptr<Framebuffer> create(int width, int height, std::string* error = nullptr);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes it the draw target (through the state cache) with a full viewport.
    void bind();
    GLuint id() const { return fbo_; }
    GLuint texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA8 pixels of the framebuffer currently bound, bottom row first.
    static std::vector<unsigned char> readPixels(int x, int y, int width, int height);

private:
    Framebuffer() = default;
    GLuint fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace gl
