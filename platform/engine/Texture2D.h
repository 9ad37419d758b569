#pragma once
// A GL texture with its pixel size and its content size in points
// (pixels / the director's content scale). Clamp-to-edge, linear filtering,
// no mipmaps, so any size works.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/TextRenderer.h"
#include "platform/engine/TextureCoverage.h"
#include "platform/foundation/Geometry.h"
#include "platform/gl/GL.h"

namespace gfx {
class Image;
}

namespace engine {

enum class PixelFormat {
    RGBA8888,   // 4 bytes a pixel
    AI88,       // 16-bit luminance and alpha (text: grey and alpha)
    A8,         // 8-bit alpha
    I8,         // 8-bit luminance
};

int bytesPerPixel(PixelFormat f);

class Texture2D {
public:
    // From an image: colour is premultiplied at load when it is not already;
    // the image's orientation is not applied. Null (with a log line) for an
    // empty image or one over the driver's maximum size.
    static std::shared_ptr<Texture2D> createWithImage(const gfx::Image& image);
    // The same with the coverage grid of the image's premultiplied pixels
    // made before (see coverageOf); one of another size is not taken.
    static std::shared_ptr<Texture2D> createWithImage(const gfx::Image& image,
                                                      std::shared_ptr<const TextureCoverage> coverage);
    // The grid createWithImage attaches for `image`: null for an opaque one
    // (drawn whole) or one that is not premultiplied. Safe on any thread.
    static std::shared_ptr<const TextureCoverage> coverageOf(const gfx::Image& image);
    // From tightly packed rows; the first row is texture row 0 (v = 0).
    // `data` may be null (zero-filled). `contentSizeInPixels` is the used part
    // of a padded texture; zero means the whole texture.
    static std::shared_ptr<Texture2D> createWithData(const void* data, PixelFormat format, int pixelsWide,
                                                     int pixelsHigh, Size contentSizeInPixels = {},
                                                     bool premultipliedAlpha = true);
    // Makes the storage of an RGBA texture of this size now, while the
    // program waits for something else (the driver allocates and zeroes it
    // here); the next createWithData of that size and format takes it.
    // Kept until taken or released; main thread, with the context current.
    static void reserveStorage(int pixelsWide, int pixelsHigh);
    static size_t reservedStorageCount();
    // Deletes the storage nobody took (before the context goes).
    static void releaseReservedStorage();
    // Text in white with alpha = coverage (AI88, straight alpha), sizes in
    // pixels, letter spacing in pixels (TextRenderer). Null when the font
    // does not resolve.
    static std::shared_ptr<Texture2D> createWithString(const std::string& text, const std::string& fontName,
                                                       float fontSize,
                                                       double kerning = kDefaultTextLetterSpacing);
    static std::shared_ptr<Texture2D> createWithString(const std::string& text, Size dimensions,
                                                       TextAlignment hAlignment, VerticalTextAlignment vAlignment,
                                                       LineBreakMode lineBreakMode, const std::string& fontName,
                                                       float fontSize,
                                                       double kerning = kDefaultTextLetterSpacing);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    GLuint name() const { return name_; }
    PixelFormat pixelFormat() const { return format_; }
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    Size contentSizeInPixels() const { return contentSizeInPixels_; }
    // Points: contentSizeInPixels / the director's content scale.
    Size contentSize() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    // Linear (the default) or nearest-pixel filtering.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // The key the texture cache holds it under (empty when not cached).
    const std::string& cacheKey() const { return key_; }

    // Largest side the driver takes (GL_MAX_TEXTURE_SIZE).
    static int maxTextureSize();

private:
    friend class TextureCache;
    Texture2D() = default;
    GLuint name_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    Size contentSizeInPixels_;
    bool premultiplied_ = true;
    std::string key_;
    TextureCoverage::Attachment coverage_;  // pictures only: what the quad batch may leave out
};

using TexturePtr = std::shared_ptr<Texture2D>;

} // namespace engine
