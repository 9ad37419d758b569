#include "editor/FinalRender.h"

#include <cmath>

#include "editor/MainLayer.h"
#include "editor/RenderTextureImage.h"
#include "platform/engine/RenderTexture.h"
#include "platform/foundation/Log.h"

void FinalRender::setRenderMode(bool on) {
    canvas_.slots_.setRenderMode(on);
    canvas_.lensTexture()->setRenderMode(on);
    // An opaque photo drawn whole and opaque leaves every pixel of the picture
    // opaque, and every layer above keeps it so.
    const TZImagePtr photo = canvas_.mainImage();
    const bool opaque = photo && photo->visible() && photo->opaquePicture() && photo->opacity() == 255 &&
                        (photo->blendFunc().src == GL_ONE || photo->blendFunc().src == GL_SRC_ALPHA);
    canvas_.lensTexture()->setOpaqueBackdrop(on && opaque);
}

namespace {

// One pixel of a texture of its own cleared and read back: the draws issued
// before are done. The GL driver keeps what its last few batches of drawing
// read until it reuses them, deleted textures included; a few of these after
// a deletion let the memory go.
constexpr int kBatchesHeld = 4;
void readOnePixel() {
    if (engine::RenderTexturePtr pixel = RenderTextureImage::renderTextureWithWidth2(1, 1)) {
        pixel->clear(0, 0, 0, 0);
        pixel->readImage(false);
    }
}

} // namespace

gfx::ImageRef FinalRender::renderFlare(bool lastUse) {
    MainLayer::purgeTextures();
    TZImagePtr photo = canvas_.mainImage();
    if (!photo || !photo->texture()) {
        ORV_LOG("MainLayer::renderFlare: no photo to render");
        return nullptr;
    }
    const Size win = canvas_.winSize();
    const Size c = photo->contentSize();
    const Size px = photo->texture()->contentSizeInPixels();
    const int pw = static_cast<int>(std::lround(px.width));
    const int ph = static_cast<int>(std::lround(px.height));
    const float photoScale = photo->scale();
    if (pw <= 0 || ph <= 0 || !(photoScale > 0)) {
        ORV_LOG("MainLayer::renderFlare: the photo has no size");
        return nullptr;
    }

    // The photo one texel a pixel over the render texture.
    const engine::LayerPtr& canvasLayer = canvas_.canvasLayer();
    canvasLayer->setPosition({c.width / 2, c.height / 2});
    canvasLayer->setScale(1.0f / photoScale);
    const float rotation = canvasLayer->rotation();
    canvasLayer->setRotation(0.0f);
    setRenderMode(true);

    gfx::ImageRef picture;
    engine::RenderTexturePtr rt = RenderTextureImage::renderTextureWithWidth2(pw, ph);
    if (rt) {
        rt->setPosition({c.width / 2, c.height / 2});
        rt->texture()->setAntiAliasTexParameters();
        rt->begin();
        canvasLayer->visit();
        rt->end();
    }

    canvasLayer->setScale(1.0f);
    canvas_.setViewScale(1.0f);
    canvas_.setViewShift({});
    canvasLayer->setRotation(rotation);
    canvasLayer->setPosition({win.width / 2, win.height / 2});
    setRenderMode(false);
    canvas_.updateView();

    if (!rt) {
        ORV_LOG("MainLayer::renderFlare: no render texture of %d x %d pixels", pw, ph);
        MainLayer::purgeTextures();
        return nullptr;
    }
    if (lastUse) {
        // The photo goes once the picture is drawn.
        readOnePixel();
        photo.reset();
        canvas_.removeMainImage();
        for (int i = 0; i < kBatchesHeld; ++i) readOnePixel();
    }
    picture = RenderTextureImage::getUIImage(*rt, true);
    if (rt->sprite()) rt->removeChild(rt->sprite(), true);
    rt.reset();
    MainLayer::purgeTextures();
    if (!picture) ORV_LOG("MainLayer::renderFlare: the picture could not be read back");
    return picture;
}
