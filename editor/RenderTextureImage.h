#pragma once
// Pictures read back from a render texture, and the render texture sized in
// pixels (nothing in the program makes one).
#include <memory>

#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"
#include "platform/graphics/Image.h"

class RenderTextureImage {
public:
    // The render texture's pixels as a bitmap owned by the caller, top row
    // first. With alpha the colour is premultiplied and the alpha kept;
    // without, the alpha is ignored (255, the colour as drawn). Null when the
    // texture is not RGBA8888, memory cannot be had or the read fails.
    static std::unique_ptr<gfx::Image> newCGImage(engine::RenderTexture& texture, bool withAlpha = true);
    // The same as a picture at the director's content scale, orientation up.
    static gfx::ImageRef getUIImage(engine::RenderTexture& texture, bool withAlpha = true);

    // w x h pixels whatever the content scale, RGBA8888, no depth buffer.
    static engine::RenderTexturePtr renderTextureWithWidth2(int widthPixels, int heightPixels);
    // As above with a pixel format (RGBA8888 only; the others are refused
    // with a logged error) and a depth-stencil format (0 only). Nearest-pixel
    // filtering; the sprite is flipped, blends (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
    // and lets opacity modify its colour. Null when refused.
    static engine::RenderTexturePtr initWithWidth2(int widthPixels, int heightPixels, engine::PixelFormat format,
                                                   unsigned depthStencilFormat);
};
