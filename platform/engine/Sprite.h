#pragma once
// A textured quad: a rectangle of a texture (in points, origin at the
// texture's top left, optionally stored turned a quarter clockwise, with an
// untrimmed size), colour, opacity, blend function, flips and a per-node
// program. draw() is overridable; subclasses with their own program reuse
// quad() and bindQuadAttributes(), or drawBatched() for a program the batch
// can draw.
#include <memory>
#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/Texture2D.h"

namespace engine {

class Sprite : public Node, public RGBAProtocol {
public:
    Sprite();
    ~Sprite() override;

    // Null (logged) when the file is missing or undecodable.
    static std::shared_ptr<Sprite> create(const std::string& fileName);
    // The whole texture, or `rect` of it. A null texture gives an empty sprite.
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture, Rect rect);

    // For subclasses built with make_shared: false when the file cannot be loaded.
    bool initWithFile(const std::string& fileName);
    bool initWithTexture(TexturePtr texture);
    bool initWithTexture(TexturePtr texture, Rect rect, bool rotated = false);

    const TexturePtr& texture() const { return texture_; }
    // Keeps the texture rectangle; the blend function follows the texture's
    // premultiplication unless set explicitly.
    void setTexture(TexturePtr texture);

    Rect textureRect() const { return rect_; }
    bool textureRectRotated() const { return rectRotated_; }
    // Content size becomes the rectangle's size.
    void setTextureRect(Rect rect);
    // A trimmed region: content size = untrimmedSize, the quad centred in it.
    void setTextureRect(Rect rect, bool rotated, Size untrimmedSize);

    bool flipX() const { return flipX_; }
    void setFlipX(bool f);
    bool flipY() const { return flipY_; }
    void setFlipY(bool f);

    Color3B color() const override { return color_; }
    void setColor(Color3B c) override;
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override;
    bool opacityModifyRGB() const override { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool v) override;

    BlendFunc blendFunc() const { return blendFunc_; }
    void setBlendFunc(BlendFunc b) { blendFunc_ = b; }

    // Vertices in the node's own space, in points.
    const Quad& quad() const { return quad_; }

    void draw() override;

    // Points the three standard attributes at quad() (24-byte stride) and
    // enables them through the state cache.
    void bindQuadAttributes() const;

protected:
    // Adds the quad to the engine's batch, drawn by `program` (which must use
    // the standard vertex shader) with the texture and the blend function;
    // drawn at once outside a traversal.
    void drawBatched(GLProgram& program);
    void updateQuadColor();
    void updateQuadTexCoords();
    void updateQuadVertices();

    TexturePtr texture_;
    Quad quad_;

private:
    void applyTextureBlend();
    Rect rect_;
    bool rectRotated_ = false;
    Point offset_;  // quad origin within the content rectangle
    bool flipX_ = false, flipY_ = false;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = true;
    BlendFunc blendFunc_ = kBlendPremultiplied;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
