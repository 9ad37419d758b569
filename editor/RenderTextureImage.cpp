/*
 * Copies a render texture into an image, and creates render textures measured in pixels.
 * getUIImage builds on newCGImage, and renderTextureWithWidth2 on initWithWidth2; in both pairs a
 * null from the inner call is passed on.
 */
#include "editor/RenderTextureImage.h"

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

std::unique_ptr<gfx::Image> RenderTextureImage::newCGImage(engine::RenderTexture& texture, bool withAlpha) {
    // The format is tested before any pixels are read, and a render texture without a texture is
    // refused the same way.
    if (!texture.texture() || texture.texture()->pixelFormat() != engine::PixelFormat::RGBA8888) {
        ORV_LOG("only RGBA8888 can be saved as image");
        return nullptr;
    }
    std::optional<gfx::Image> pixels = texture.readImage(withAlpha);
    if (!pixels || pixels->empty()) return nullptr;
    return std::make_unique<gfx::Image>(std::move(*pixels));
}

gfx::ImageRef RenderTextureImage::getUIImage(engine::RenderTexture& texture, bool withAlpha) {
    std::unique_ptr<gfx::Image> bitmap = newCGImage(texture, withAlpha);
    if (!bitmap) return nullptr;
    bitmap->setScale(engine::Director::sharedDirector().contentScaleFactor());
    bitmap->setOrientation(gfx::OrientationUp);
    // Ownership moves into the returned reference, so scale and orientation are set first.
    return gfx::ImageRef(std::move(bitmap));
}

engine::RenderTexturePtr RenderTextureImage::renderTextureWithWidth2(int w, int h) {
    return initWithWidth2(w, h, engine::PixelFormat::RGBA8888, 0);
}

engine::RenderTexturePtr RenderTextureImage::initWithWidth2(int w, int h, engine::PixelFormat format,
                                                            unsigned depthStencilFormat) {
    if (format != engine::PixelFormat::RGBA8888) {
        ORV_LOG("only RGB and RGBA formats are valid for a render texture");
        return nullptr;
    }
    if (depthStencilFormat != 0) {
        ORV_LOG("RenderTexture: depth-stencil format 0x%04X not supported", depthStencilFormat);
        return nullptr;
    }
    engine::RenderTexturePtr rt = engine::RenderTexture::createInPixels(w, h);
    // Must come before the texture and sprite are touched, as creation can fail.
    if (!rt) return nullptr;
    rt->texture()->setAliasTexParameters();
    const engine::SpritePtr& sprite = rt->sprite();
    // OpenGL stores rows from the bottom up, so the sprite is flipped to show the picture upright.
    sprite->setFlipY(true);
    sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // The blend adds the colour at full strength, so fading must scale the colour as well as the
    // alpha: at half opacity a value of 200 has to become 100.
    sprite->setOpacityModifyRGB(true);
    return rt;
}
