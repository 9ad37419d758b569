#pragma once
// An offscreen RGBA8888 target with a texture, drawn between begin() and
// end(), and a sprite that shows it (flipped upright, premultiplied blend),
// a child centred on the render texture's position.
// begin() saves and end() restores the framebuffer, the viewport and both
// matrix stacks; inside, the projection maps the texture's size in points
// and the model-view starts at identity, so any node can be visited there
// outside its parent's transform.
#include <memory>
#include <optional>

#include "platform/engine/Matrix.h"
#include "platform/engine/Sprite.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"

namespace gfx {
class Image;
}

namespace engine {

class RenderTexture : public Node {
public:
    // Points: the texture is (w x content scale) x (h x content scale)
    // pixels, content size w x h. Zero-filled. Null (logged) when the size is
    // empty, over the driver's maximum, or the framebuffer is refused.
    static std::shared_ptr<RenderTexture> create(int widthPoints, int heightPoints);
    // Pixels: the texture is w x h pixels, content size (w x h) / content scale.
    static std::shared_ptr<RenderTexture> createInPixels(int widthPixels, int heightPixels);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the whole texture (may be called inside or outside begin/end).
    void clear(float r, float g, float b, float a);

    const SpritePtr& sprite() const { return sprite_; }
    const TexturePtr& texture() const { return texture_; }
    int pixelsWide() const { return texture_->pixelsWide(); }
    int pixelsHigh() const { return texture_->pixelsHigh(); }
    GLuint framebuffer() const { return fbo_; }

    // The pixels, top row first, scale = content scale. With alpha the
    // image is premultiplied; without, alpha bytes are 255 (colour as drawn,
    // i.e. over black). Empty optional when memory cannot be had or the
    // driver refuses the read.
    std::optional<gfx::Image> readImage(bool withAlpha = true);

private:
    RenderTexture() = default;
    bool init(int pixelsWide, int pixelsHigh);

    GLuint fbo_ = 0;
    TexturePtr texture_;
    SpritePtr sprite_;
    struct Saved {
        GLuint framebuffer = 0;
        gl::Box viewport;
    };
    std::vector<Saved> saved_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

} // namespace engine
