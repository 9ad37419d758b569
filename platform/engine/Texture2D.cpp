#include "platform/engine/Texture2D.h"

#include <vector>

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"
#include "platform/graphics/Image.h"

namespace engine {

int bytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::AI88: return 2;
    case PixelFormat::A8:
    case PixelFormat::I8: return 1;
    }
    return 4;
}

namespace {
GLenum glFormat(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888: return GL_RGBA;
    case PixelFormat::AI88: return GL_LUMINANCE_ALPHA;
    case PixelFormat::A8: return GL_ALPHA;
    case PixelFormat::I8: return GL_LUMINANCE;
    }
    return GL_RGBA;
}
} // namespace

int Texture2D::maxTextureSize() {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v;
}

std::shared_ptr<Texture2D> Texture2D::createWithData(const void* data, PixelFormat format, int w, int h,
                                                     Size contentSizeInPixels, bool premultipliedAlpha) {
    int maxSize = maxTextureSize();
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize) {
        ORV_LOG("Texture2D: size %d x %d not supported (max %d)", w, h, maxSize);
        return nullptr;
    }
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->format_ = format;
    t->pixelsWide_ = w;
    t->pixelsHigh_ = h;
    t->premultiplied_ = premultipliedAlpha;
    if (contentSizeInPixels.width <= 0 || contentSizeInPixels.height <= 0) contentSizeInPixels = {double(w), double(h)};
    t->contentSizeInPixels_ = contentSizeInPixels;

    auto& cache = gl::StateCache::shared();
    glGenTextures(1, &t->name_);
    cache.bindTexture2DN(0, t->name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, bytesPerPixel(format) == 4 ? 4 : 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLenum f = glFormat(format);
    std::vector<uint8_t> zeros;
    if (!data) {
        zeros.assign(static_cast<size_t>(w) * h * bytesPerPixel(format), 0);
        data = zeros.data();
    }
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, f, w, h, 0, f, GL_UNSIGNED_BYTE, data);
    cache.touchTexture(t->name_);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        ORV_LOG("Texture2D: the driver refused a %d x %d texture (0x%04X)", w, h, err);
        return nullptr;
    }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::createWithImage(const gfx::Image& image) {
    if (image.empty()) {
        ORV_LOG("Texture2D: empty image");
        return nullptr;
    }
    // Textures hold the picture upright.
    if (image.orientation() != gfx::OrientationUp) return createWithImage(image.oriented());
    // Premultiply a copy: the texture always holds premultiplied colour.
    std::vector<uint8_t> px;
    if (!image.premultiplied()) {
        px.assign(image.data(), image.data() + image.byteCount());
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            unsigned a = px[i + 3];
            if (a == 255) continue;
            px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
            px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
            px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
        }
    }
    const uint8_t* data = px.empty() ? image.data() : px.data();
    auto t = createWithData(data, PixelFormat::RGBA8888, image.width(), image.height(), {}, true);
    if (t) t->coverage_ = TextureCoverage::attach(t->name_, data, image.width(), image.height());
    return t;
}

Size Texture2D::contentSize() const {
    double scale = Director::sharedDirector().contentScaleFactor();
    return {contentSizeInPixels_.width / scale, contentSizeInPixels_.height / scale};
}

Texture2D::~Texture2D() {
    if (name_) {
        gl::StateCache::shared().deleteTexture(name_);
        glDeleteTextures(1, &name_);
    }
}

void Texture2D::setAntiAliasTexParameters() {
    gl::StateCache::shared().flushPendingDraws();
    gl::StateCache::shared().bindTexture2DN(0, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::StateCache::shared().touchTexture(name_);
}

void Texture2D::setAliasTexParameters() {
    gl::StateCache::shared().flushPendingDraws();
    gl::StateCache::shared().bindTexture2DN(0, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::StateCache::shared().touchTexture(name_);
}

} // namespace engine
