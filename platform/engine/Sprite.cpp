/*
 * Keeps a textured quad in step with a sprite's settings and draws it. Setters store their value
 * and then recompute just the part of quad_ that depends on it: positions, texture coordinates or
 * colour. Drawing uses quad_ as it stands, so code that changes a field directly has to call the
 * matching update method. A program with the standard vertex shader goes through the shared quad
 * batch, while another program is drawn at once from the sprite's own vertex memory.
 */
#include "platform/engine/Sprite.h"

#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/StateCache.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5, 0.5}); }

Sprite::~Sprite() = default;

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto s = std::make_shared<Sprite>();
    if (!s->initWithFile(fileName)) return nullptr;
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto s = std::make_shared<Sprite>();
    // The result is ignored on purpose: initWithTexture() returns false for a null texture, yet
    // still leaves the sprite in a consistent empty state.
    s->initWithTexture(std::move(texture));
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture, Rect rect) {
    auto s = std::make_shared<Sprite>();
    s->initWithTexture(std::move(texture), rect);
    return s;
}

bool Sprite::initWithFile(const std::string& fileName) {
    TexturePtr t = TextureCache::sharedTextureCache().addImage(fileName);
    if (!t) return false;
    return initWithTexture(std::move(t));
}

bool Sprite::initWithTexture(TexturePtr texture) {
    Rect r;
    // The size is read before the pointer is moved on; a null texture leaves the rectangle with
    // its default size.
    if (texture) r.size = texture->contentSize();
    return initWithTexture(std::move(texture), r);
}

bool Sprite::initWithTexture(TexturePtr texture, Rect rect, bool rotated) {
    texture_ = std::move(texture);
    applyTextureBlend();
    // The flips are reset directly, without their setters, because setTextureRect() recomputes the
    // texture coordinates right after. Colour and opacity keep their values.
    flipX_ = flipY_ = false;
    setTextureRect(rect, rotated, rect.size);
    return texture_ != nullptr;
}

void Sprite::applyTextureBlend() {
    // Straight alpha needs the source colour left unscaled by opacity, since the blend function
    // applies alpha itself. Premultiplied colour must be scaled along with alpha. The two settings
    // therefore change together, and a null texture counts as premultiplied.
    if (texture_ && !texture_->hasPremultipliedAlpha()) {
        blendFunc_ = kBlendStraight;
        opacityModifyRGB_ = false;
    } else {
        blendFunc_ = kBlendPremultiplied;
        opacityModifyRGB_ = true;
    }
    updateQuadColor();
}

void Sprite::setTexture(TexturePtr texture) {
    bool hadTexture = texture_ != nullptr;
    texture_ = std::move(texture);
    // Only a sprite that had no texture takes its blend function and opacity mode from the new
    // one; swapping one texture for another keeps both as they are.
    if (!hadTexture) applyTextureBlend();
    updateQuadTexCoords();
}

void Sprite::setTextureRect(Rect rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(Rect rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // Half the trimmed margin goes on each side. An untrimmed size of 100 x 80 with a 60 x 40
    // rectangle puts the quad's lower left corner at (20, 20).
    offset_ = {(untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2};
    setContentSize(untrimmedSize);
    updateQuadVertices();
    updateQuadTexCoords();
    updateQuadColor();
}

void Sprite::setFlipX(bool f) {
    if (flipX_ == f) return;
    flipX_ = f;
    updateQuadTexCoords();
}

void Sprite::setFlipY(bool f) {
    if (flipY_ == f) return;
    flipY_ = f;
    updateQuadTexCoords();
}

void Sprite::setColor(Color3B c) {
    color_ = c;
    updateQuadColor();
}

void Sprite::setOpacity(uint8_t o) {
    opacity_ = o;
    updateQuadColor();
}

void Sprite::setOpacityModifyRGB(bool v) {
    opacityModifyRGB_ = v;
    updateQuadColor();
}

void Sprite::updateQuadColor() {
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    if (opacityModifyRGB_) {
        // The product is computed as int, so it cannot overflow a byte, and the division
        // truncates: colour 200 at opacity 128 gives 25600 / 255 = 100.
        c.r = static_cast<uint8_t>(color_.r * opacity_ / 255);
        c.g = static_cast<uint8_t>(color_.g * opacity_ / 255);
        c.b = static_cast<uint8_t>(color_.b * opacity_ / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = c;
}

void Sprite::updateQuadVertices() {
    float x0 = float(offset_.x), y0 = float(offset_.y);
    float x1 = x0 + float(rect_.size.width), y1 = y0 + float(rect_.size.height);
    const float z = 0;  // depth comes from the model-view (vertexZ)
    quad_.bl.x = x0, quad_.bl.y = y0, quad_.bl.z = z;
    quad_.br.x = x1, quad_.br.y = y0, quad_.br.z = z;
    quad_.tl.x = x0, quad_.tl.y = y1, quad_.tl.z = z;
    quad_.tr.x = x1, quad_.tr.y = y1, quad_.tr.z = z;
}

void Sprite::updateQuadTexCoords() {
    // Without a texture there is no size to divide by. The old coordinates stay until setTexture()
    // supplies one and calls this again.
    if (!texture_) return;
    // The rectangle is in points and the texture size in pixels. The scale is read at this moment,
    // so a later change of the factor reaches the quad only at the next recomputation.
    float scale = Director::sharedDirector().contentScaleFactor();
    float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    float x = float(rect_.origin.x) * scale, y = float(rect_.origin.y) * scale;
    float w = float(rect_.size.width) * scale, h = float(rect_.size.height) * scale;
    if (rectRotated_) {
        // Stored a quarter turn clockwise: the region is h wide and w high.
        float left = x / tw, right = (x + h) / tw, top = y / th, bottom = (y + w) / th;
        // In a turned region the sprite's horizontal axis runs along v, so a horizontal flip swaps
        // top and bottom and a vertical one swaps left and right. For origin (10, 20), size 30 x
        // 40, scale 1 and a 100 x 100 texture, u spans 0.1 to 0.5 and v 0.2 to 0.5; the quad's
        // lower left corner gets (0.1, 0.2).
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        quad_.bl.u = left, quad_.bl.v = top;
        quad_.br.u = left, quad_.br.v = bottom;
        quad_.tl.u = right, quad_.tl.v = top;
        quad_.tr.u = right, quad_.tr.v = bottom;
    } else {
        float left = x / tw, right = (x + w) / tw, top = y / th, bottom = (y + h) / th;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        // v grows downwards through the picture while the node's y grows upwards, so the lower
        // corners take the bottom value.
        quad_.bl.u = left, quad_.bl.v = bottom;
        quad_.br.u = right, quad_.br.v = bottom;
        quad_.tl.u = left, quad_.tl.v = top;
        quad_.tr.u = right, quad_.tr.v = top;
    }
}

void Sprite::bindQuadAttributes() const {
    auto& cache = gl::StateCache::shared();
    cache.enableVertexAttribs(gl::VertexAttribPosColorTex);
    // The pointers lead into quad_ itself, not a copy, so the sprite must stay alive and unchanged
    // until the draw call has read them.
    const auto* base = reinterpret_cast<const unsigned char*>(&quad_.bl);
    constexpr GLsizei stride = sizeof(Vertex);
    cache.vertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, false, stride, base + offsetof(Vertex, x));
    // The colour bytes are normalised: 255 reaches the shader as 1.0.
    cache.vertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, true, stride, base + offsetof(Vertex, color));
    cache.vertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, false, stride, base + offsetof(Vertex, u));
}

void Sprite::drawBatched(GLProgram& program) {
    if (!texture_) return;
    QuadBatch& batch = QuadBatch::shared();
    batch.add(program, texture_->name(), blendFunc_, quad_, currentMVP());
    if (Node::visitDepth() == 0) batch.flush();
}

void Sprite::draw() {
    if (!texture_) return;
    // The default program is looked up at the first draw, not in the constructor, so a sprite can
    // be built without touching the shader cache. If the lookup gives null, the next draw asks
    // again.
    if (!shaderProgram()) setShaderProgram(ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureColor));
    const auto& program = shaderProgram();
    if (!program) return;
    if (program->hasStandardVertexShader()) {
        drawBatched(*program);
        return;
    }
    auto& cache = gl::StateCache::shared();
    program->use();
    program->setUniformsForBuiltins();
    cache.blendFunc(blendFunc_.src, blendFunc_.dst);
    cache.bindTexture2DN(0, texture_->name());
    bindQuadAttributes();
    // The strip takes the four vertices in memory order starting at quad_.bl.
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
