// Text textures: TextRenderer's bitmaps uploaded as grey-and-alpha.
#include "platform/engine/Texture2D.h"

namespace engine {

namespace {
// Both createWithString overloads end here, so they agree on format and alpha mode.
std::shared_ptr<Texture2D> upload(const std::optional<TextBitmap>& bitmap) {
    // No bitmap (an unresolved font, say) gives a null texture and uploads nothing.
    if (!bitmap) return nullptr;
    // The final false marks the alpha as straight, since coverage sits in alpha alone and the grey
    // is not scaled by it.
    return Texture2D::createWithData(bitmap->pixels.data(), PixelFormat::AI88, bitmap->pixelsWide,
                                     bitmap->pixelsHigh, bitmap->contentSize, false);
}
} // namespace

std::shared_ptr<Texture2D> Texture2D::createWithString(const std::string& text, const std::string& fontName,
                                                       float fontSize, double kerning) {
    // The temporary bitmap lives until upload returns, so its pixel pointer stays valid throughout
    // createWithData.
    return upload(TextRenderer::render(text, fontName, fontSize, kerning));
}

std::shared_ptr<Texture2D> Texture2D::createWithString(const std::string& text, Size dimensions,
                                                       TextAlignment hAlignment, VerticalTextAlignment vAlignment,
                                                       LineBreakMode lineBreakMode, const std::string& fontName,
                                                       float fontSize, double kerning) {
    // The box, alignment and line breaking affect only the rendering.
    return upload(TextRenderer::render(text, dimensions, hAlignment, vAlignment, lineBreakMode, fontName, fontSize,
                                       kerning));
}

} // namespace engine
