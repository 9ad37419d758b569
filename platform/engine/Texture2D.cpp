/*
 * Creates GL textures from raw pixels or decoded images, and owns their names until destruction.
 * Image creation turns the picture upright, premultiplies it if needed, passes it to
 * createWithData() and attaches a coverage grid when the picture has translucent pixels. RGBA
 * storage can be allocated ahead of time into a shared list, from which createWithData() takes an
 * exact match before allocating anew. Bindings go through the shared state cache so that its
 * record agrees with GL. GL calls are made throughout, so a context must be current, including
 * when a texture is destroyed.
 */
#include "platform/engine/Texture2D.h"

#include <vector>

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"
#include "platform/graphics/Image.h"

namespace engine {

// Must agree with glFormat() below, since upload buffers are sized with this and read by GL in
// that format. The final return serves values outside the enum.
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
// Zeroes a colour-renderable texture through a framebuffer clear, which
// costs the driver far less than uploading zeros. False when the texture
// cannot be drawn into.
bool clearToZero(GLuint name) {
    auto& cache = gl::StateCache::shared();
    // Queued draws belong to the framebuffer bound now, so they are sent before another one is
    // bound.
    cache.flushPendingDraws();
    const GLuint previous = cache.framebuffer();
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    cache.bindFramebuffer(fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // glClear obeys the scissor box and the colour mask. Both are lifted so the whole texture
        // and all four channels are zeroed, then put back with the clear colour, leaving the
        // caller's state as it was.
        const bool scissor = cache.scissorEnabled();
        if (scissor) cache.setScissorEnabled(false);
        GLfloat colour[4];
        GLboolean mask[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) cache.setScissorEnabled(true);
    }
    cache.bindFramebuffer(previous);
    glDeleteFramebuffers(1, &fbo);
    return complete;
}

} // namespace

int Texture2D::maxTextureSize() {
    // Starting from 0 means that if GL writes no answer, the size checks refuse every texture.
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v;
}

namespace {

// The list owns the GL name until takeReserved() hands it to a texture or releaseReservedStorage()
// deletes it.
struct ReservedStorage {
    GLuint name;
    int w, h;
};

std::vector<ReservedStorage>& reservedStorage() {
    static std::vector<ReservedStorage> kept;
    return kept;
}

// Only level 0 is ever uploaded, and GL's default minifying filter expects mipmaps, so without a
// plain filter the texture would be incomplete. Clamping is also what OpenGL ES 2.0 requires for
// sizes that are not powers of two.
void setTexParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Drops errors left by earlier calls, so that the next glGetError() speaks for the allocation or
// upload alone. The limit of 32 ends the loop even where an error keeps being reported.
void clearGLErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The name of reserved storage of w x h, taken from the list; 0 when none.
GLuint takeReserved(int w, int h) {
    auto& kept = reservedStorage();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // Only an exact match is taken, because texture coordinates are computed from the real
        // size: 512 x 512 storage does not serve a 500 x 500 request.
        if (it->w == w && it->h == h) {
            const GLuint name = it->name;
            kept.erase(it);
            return name;
        }
    }
    return 0;
}

} // namespace

void Texture2D::reserveStorage(int w, int h) {
    if (w <= 0 || h <= 0 || w > maxTextureSize() || h > maxTextureSize()) return;
    auto& cache = gl::StateCache::shared();
    GLuint name = 0;
    glGenTextures(1, &name);
    cache.bindTexture2DN(0, name);
    setTexParameters();
    clearGLErrors();
    // With a null pointer the contents are undefined. createWithData() later overwrites or clears
    // the whole area, so nothing undefined is shown.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    cache.touchTexture(name);
    if (glGetError() != GL_NO_ERROR) {
        cache.deleteTexture(name);
        glDeleteTextures(1, &name);
        return;
    }
    reservedStorage().push_back({name, w, h});
}

size_t Texture2D::reservedStorageCount() { return reservedStorage().size(); }

void Texture2D::releaseReservedStorage() {
    for (const ReservedStorage& r : reservedStorage()) {
        gl::StateCache::shared().deleteTexture(r.name);
        glDeleteTextures(1, &r.name);
    }
    reservedStorage().clear();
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
    // A content size with a side of zero or less stands for the whole texture.
    if (contentSizeInPixels.width <= 0 || contentSizeInPixels.height <= 0) contentSizeInPixels = {double(w), double(h)};
    t->contentSizeInPixels_ = contentSizeInPixels;

    auto& cache = gl::StateCache::shared();
    const GLuint reserved = format == PixelFormat::RGBA8888 ? takeReserved(w, h) : 0;
    // From here the object owns the name, so the error return further down frees it through the
    // destructor, reserved storage included.
    t->name_ = reserved;
    if (!reserved) glGenTextures(1, &t->name_);
    cache.bindTexture2DN(0, t->name_);
    // Rows are tightly packed. With an alignment of 4, a 3-pixel AI88 row of 6 bytes would be read
    // as 8 and skew the picture; RGBA rows are multiples of 4 anyway.
    glPixelStorei(GL_UNPACK_ALIGNMENT, bytesPerPixel(format) == 4 ? 4 : 1);
    setTexParameters();
    GLenum f = glFormat(format);
    clearGLErrors();
    // No data: RGBA storage is zeroed by a clear, the others by uploading zeros.
    const bool clearing = !data && format == PixelFormat::RGBA8888;
    // Declared outside the block because data may point into it until the upload below has
    // finished.
    std::vector<uint8_t> zeros;
    if (!data && !clearing) {
        zeros.assign(static_cast<size_t>(w) * h * bytesPerPixel(format), 0);
        data = zeros.data();
    }
    // Reserved storage already has its size and format, so only pixels are sent; when there are
    // none, the clear below fills it.
    if (!reserved) glTexImage2D(GL_TEXTURE_2D, 0, f, w, h, 0, f, GL_UNSIGNED_BYTE, data);
    else if (data) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, f, GL_UNSIGNED_BYTE, data);
    cache.touchTexture(t->name_);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        ORV_LOG("Texture2D: the driver refused a %d x %d texture (0x%04X)", w, h, err);
        return nullptr;
    }
    if (clearing && !clearToZero(t->name_)) {
        zeros.assign(static_cast<size_t>(w) * h * 4, 0);
        // Bound again because clearToZero() first flushes pending draws, which may leave another
        // texture bound.
        cache.bindTexture2DN(0, t->name_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, f, GL_UNSIGNED_BYTE, zeros.data());
    }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::createWithImage(const gfx::Image& image) { return createWithImage(image, nullptr); }

// Computes a grid that can be passed to createWithImage() later. It is null for images that method
// would turn or premultiply first, because the grid must describe the pixels as uploaded, and for
// opaque ones, which get no grid.
std::shared_ptr<const TextureCoverage> Texture2D::coverageOf(const gfx::Image& image) {
    if (image.empty() || !image.premultiplied() || image.orientation() != gfx::OrientationUp) return nullptr;
    if (image.firstTranslucentOffset() == image.byteCount()) return nullptr;
    return TextureCoverage::fromRGBA(image.data(), image.width(), image.height());
}

std::shared_ptr<Texture2D> Texture2D::createWithImage(const gfx::Image& image,
                                                      std::shared_ptr<const TextureCoverage> coverage) {
    // An image that is not upright is turned and sent through the one-argument form, which drops
    // the given coverage; a grid made for the unturned pixels would not fit.
    if (image.empty()) {
        ORV_LOG("Texture2D: empty image");
        return nullptr;
    }
    // Textures hold the picture upright.
    if (image.orientation() != gfx::OrientationUp) return createWithImage(image.oriented());
    // Opaque colour is the same in both forms. An opaque picture (a photo)
    // is drawn whole: it gets no coverage grid.
    const size_t first = image.firstTranslucentOffset();
    if (first == image.byteCount())
        return createWithData(image.data(), PixelFormat::RGBA8888, image.width(), image.height(), {}, true);
    const uint8_t* data = image.data();
    std::vector<uint8_t> px;
    if (!image.premultiplied()) {
        // Premultiply a copy: the texture always holds premultiplied colour.
        px.assign(image.data(), image.data() + image.byteCount());
        // Pixels before the first translucent one are opaque and need no change, so the loop
        // starts there. Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101,
        // where plain truncation would give 100.
        for (size_t i = first; i + 3 < px.size(); i += 4) {
            unsigned a = px[i + 3];
            if (a == 255) continue;
            px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
            px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
            px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
        }
        data = px.data();
    }
    auto t = createWithData(data, PixelFormat::RGBA8888, image.width(), image.height(), {}, true);
    if (!t) return t;
    // Only the dimensions are compared, so the caller must supply a grid made from this same
    // picture. Otherwise the grid is built from data, which is premultiplied by now.
    if (coverage && coverage->texelsWide() == image.width() && coverage->texelsHigh() == image.height())
        t->coverage_ = TextureCoverage::attach(t->name_, std::move(coverage));
    else
        t->coverage_ = TextureCoverage::attach(t->name_, data, image.width(), image.height());
    return t;
}

Size Texture2D::contentSize() const {
    // Converts pixels to points with the current factor on every call: 512 pixels at a scale of 2
    // are 256 points.
    double scale = Director::sharedDirector().contentScaleFactor();
    return {contentSizeInPixels_.width / scale, contentSizeInPixels_.height / scale};
}

Texture2D::~Texture2D() {
    if (name_) {
        // The cache is told first because GL may give the same number to a new texture, and a
        // remembered binding of the old one would then look current.
        gl::StateCache::shared().deleteTexture(name_);
        glDeleteTextures(1, &name_);
    }
}

void Texture2D::setAntiAliasTexParameters() {
    // Filters belong to the texture, not to a draw, so quads queued earlier are sent first;
    // otherwise they would be drawn with the new filter.
    gl::StateCache::shared().flushPendingDraws();
    gl::StateCache::shared().bindTexture2DN(0, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::StateCache::shared().touchTexture(name_);
}

void Texture2D::setAliasTexParameters() {
    // As in the linear variant, earlier quads must go out before the filter changes.
    gl::StateCache::shared().flushPendingDraws();
    gl::StateCache::shared().bindTexture2DN(0, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::StateCache::shared().touchTexture(name_);
}

} // namespace engine
