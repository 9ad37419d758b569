#pragma once
// One light or picture element of an effect layer: a sprite made from one
// bundle image and placed relative to the layer's light source. It keeps the
// recipe record `e0` (what the recipe gave it) and the edit record `e` (the
// user's edits it last received) and derives opacity, scale, mirroring,
// colour, blend function and position from the two.
//
// Creation is two-phase so that a kind's overrides run: the object is made
// (std::make_shared<Kind>()), then the virtual designated initializer runs,
// which ends with the kind's setCustomProperties() and initShader(). Kinds
// derive from ElementKind<Kind, Base> (below) to get the factories building
// their own class.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "effects/TZElementProperties.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Types.h"
#include "platform/foundation/Geometry.h"

class Element : public engine::Sprite {
public:
    Element();
    ~Element() override;

    // How a float becomes a colour or opacity byte. Both truncate toward
    // zero; LowBits keeps the low 8 bits of the integer (a tint above 1
    // wraps), Clamp holds it within 0-255. NaN and infinities give 0.
    enum class ByteRule { LowBits, Clamp };
    static uint8_t toByte(float value, ByteRule rule);

    static constexpr engine::Color4F kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Builds a Kind through the designated initializer; null when the image
    // cannot be loaded.
    template <class Kind>
    static std::shared_ptr<Kind> createKind(const std::string& file, float depth, float brightness, float scale,
                                            float offsetY, engine::Color4F tint, bool randomize, float aspectRatio,
                                            float rotation) {
        auto element = std::make_shared<Kind>();
        if (!element->initWithFile(file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio, rotation))
            return nullptr;
        return element;
    }
    // Builds a Kind from a whole record (initWithObject); null without image.
    template <class Kind>
    static std::shared_ptr<Kind> createKindWithObject(const TZElementProperties& record) {
        auto element = std::make_shared<Kind>();
        if (!element->initWithObject(record)) return nullptr;
        return element;
    }

    // Factories. The tint is four floats 0-1, its alpha unused.
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, float aspectRatio);
    static std::shared_ptr<Element> createWithFileDepthBrightnessScaleAspectRatio(const std::string& file,
                                                                                  float depth, float brightness,
                                                                                  float scale, float aspectRatio);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, engine::Color4F tint,
                                                   bool randomize);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, engine::Color4F tint, bool randomize,
                                                   float aspectRatio);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, engine::Color4F tint,
                                                   float aspectRatio);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, engine::Color4F tint,
                                                   float aspectRatio, float rotation);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, engine::Color4F tint, bool randomize,
                                                   float aspectRatio, float rotation);
    static std::shared_ptr<Element> createWithFile(const std::string& file, float depth, float brightness,
                                                   float scale, float offsetY, float aspectRatio, float RGBSplit);
    // Creation paths nothing calls.
    static std::shared_ptr<Element> createWithObject(const TZElementProperties& record);
    // Null (logged by the parser) when the text is not a record.
    static std::shared_ptr<Element> createWithXML(const std::string& text);
    static std::shared_ptr<Element> createWithTexture(engine::TexturePtr texture, float depth, float brightness,
                                                      float scale);

    // The designated initializer: false when the image cannot be loaded.
    virtual bool initWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, bool randomize, float aspectRatio, float rotation);
    virtual bool initWithObject(const TZElementProperties& record);
    virtual bool initWithTexture(engine::TexturePtr texture, float depth, float brightness, float scale);

    // Overridable operations.
    virtual void initShader() {}
    virtual void setCustomProperties() {}
    // Takes the user's edits from a layer or edit record (which may be e itself).
    virtual void setElementProperties(const TZElementProperties& p);
    virtual void updateSourcePosition(Point light);
    virtual void updatePosition(Point p);
    virtual void touchStart() {}
    virtual void touchEnd() {}
    virtual void setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                                 float brushOpacity) {
        (void)point, (void)viewScale, (void)maskMode, (void)eraseMode, (void)brushSize, (void)brushOpacity;
    }
    virtual void maskReset() {}
    virtual void hideMaskCursor() {}
    // Brush events between the two are drawn into the mask when the batch
    // ends, all at once, with the pixels they would have drawn one by one.
    virtual void beginMaskBatch() {}
    virtual void endMaskBatch() {}
    // A kept copy of the mask as it is now, to step back to: the bytes a
    // copy takes, keeping the mask from now on (false when the copy could
    // not be had), whether a copy is held, putting it back into the mask
    // (the copy then equals the mask and stays), and letting it go. A clear
    // of the mask ends the copy.
    virtual size_t maskBytes() const { return 0; }
    virtual bool keepMask() { return true; }
    virtual bool hasKeptMask() const { return true; }
    virtual void restoreKeptMask() {}
    virtual void dropKeptMask() {}

    // Recomputes opacity from both records and the trigger factor.
    void setBrightness();
    // Re-applies the recipe record to the sprite.
    void initProperties();
    void setBlendMode(int32_t mode);
    void setSaturation(float saturation);
    // Takes brightness, aspect ratio and artifact brightness from `p` into e,
    // then applies p's edits as takeEdits does; flips, blend mode, e.scaleXY
    // and saturation stay as they are.
    void setInitialProperties(const TZElementProperties& p);

    // Initial setters: the recipe record and the sprite at once.
    void setInitialRotation(float degrees);
    void setInitialBrightness(float brightness);
    void setInitialScale(float scale);
    void setInitialScaleX(float scaleX);
    void setInitialScaleY(float scaleY);
    void setInitialColor(engine::Color3B color);
    void setInitialOffsetX(float x);
    void setInitialOffsetY(float y);
    void setInitialRGBSplit(float split);

    // Fields.
    const std::shared_ptr<TZElementProperties>& e0() const { return e0_; }
    const std::shared_ptr<TZElementProperties>& e() const { return e_; }
    Size viewSize() const { return viewSize_; }
    void setViewSize(Size size) { viewSize_ = size; }
    float initialOffsetX() const { return initialOffsetX_; }
    float initialOffsetY() const { return initialOffsetY_; }
    bool rotateToSource() const { return rotateToSource_; }
    void setRotateToSource(bool v) { rotateToSource_ = v; }
    float triggerBrightnessFactor() const { return triggerBrightnessFactor_; }
    void setTriggerBrightnessFactor(float f) { triggerBrightnessFactor_ = f; }
    Point centerPoint() const { return centerPoint_; }
    void setCenterPoint(Point p) { centerPoint_ = p; }

    // Uniform locations of the element's own program (shaded kinds fill them).
    struct ShaderLocations {
        int32_t shaderContentSize = 0, shaderGamma = 0, shaderSaturation = 0, shaderBlur = 0, shaderExposure = 0,
                shaderTintOverlay = 0, shaderRGBSplit = 0, shaderHasAlpha = 0, shaderGlow = 0,
                shaderGlowIntensity = 0, shaderGlowColor = 0, shaderFog = 0, shaderTempurature = 0;
    };
    const ShaderLocations& shaderLocations() const { return shader_; }

protected:
    // Content scale factor of the director; whether the device is a tablet.
    static float contentScale();
    static bool isTablet();
    // Writes the arguments into the recipe record e0 (with the image name when
    // `file` is given) and applies it to the sprite: additive blending,
    // opacity, scale (by the content scale, doubled on a tablet), the vertical
    // offset (doubled on a tablet, copied into e), colour and rotation.
    void applyRecipe(const std::string* file, float depth, float brightness, float scale, float offsetY,
                     engine::Color4F tint, bool randomize, float aspectRatio, float rotation);
    // Applies the edits `p` (which may be e itself) to e and the sprite:
    // opacity from both records, scale, the vertical offset scaled by p's
    // scale (the sprite moves by the change), blur size, and p's tint less
    // its brightest channel, added to the recipe colour.
    void takeEdits(const TZElementProperties& p);
    void setSpriteColorFromTint();

    std::shared_ptr<TZElementProperties> e0_;
    std::shared_ptr<TZElementProperties> e_;
    Size viewSize_;
    float initialOffsetX_ = 0.0f, initialOffsetY_ = 0.0f;
    bool rotateToSource_ = false;
    float triggerBrightnessFactor_ = 1.0f;
    Point centerPoint_;
    ShaderLocations shader_;
};

using ElementPtr = std::shared_ptr<Element>;

// Base of an element kind: the factories of Element, building a Kind.
//   class Caustic : public ElementKind<Caustic> { ... };
//   class RotateElement : public ElementKind<RotateElement, PolygonElement> { ... };
// A kind replacing one factory declares it and keeps the rest with
// `using ElementKind<Kind>::createWithFile;`.
template <class Kind, class Base = Element>
class ElementKind : public Base {
public:
    using Ptr = std::shared_ptr<Kind>;
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale) {
        return Element::createKind<Kind>(file, depth, brightness, scale, 0.0f, Element::kWhite, false, 1.0f, 0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, Element::kWhite, false, 1.0f, 0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              float aspectRatio) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, Element::kWhite, false,
                                         aspectRatio, 0.0f);
    }
    static Ptr createWithFileDepthBrightnessScaleAspectRatio(const std::string& file, float depth, float brightness,
                                                             float scale, float aspectRatio) {
        return Element::createKind<Kind>(file, depth, brightness, scale, 0.0f, Element::kWhite, false, aspectRatio,
                                         0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, bool randomize) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, tint, randomize, 1.0f, 0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, bool randomize, float aspectRatio) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio, 0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, float aspectRatio) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, tint, false, aspectRatio, 0.0f);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, float aspectRatio, float rotation) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, tint, false, aspectRatio, rotation);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              engine::Color4F tint, bool randomize, float aspectRatio, float rotation) {
        return Element::createKind<Kind>(file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio,
                                         rotation);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              float aspectRatio, float RGBSplit) {
        Ptr element = Element::createKind<Kind>(file, depth, brightness, scale, offsetY, Element::kWhite, false,
                                                aspectRatio, 0.0f);
        if (element) element->setInitialRGBSplit(RGBSplit);
        return element;
    }
    static Ptr createWithObject(const TZElementProperties& record) {
        return Element::createKindWithObject<Kind>(record);
    }
};
