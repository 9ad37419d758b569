#pragma once
// The photo on the canvas: a sprite drawn through the photo shader
// "TZImageShader.fsh", which applies the adjustments of its image-properties
// record at every draw (gamma, saturation, exposure, tint overlay, vignette,
// and the top gradient from "topGradient.png" on texture unit 1).
//
// Needs a current GL context to be made (texture upload, shader compile).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "effects/TZImageProperties.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/ProgramVariants.h"
#include "platform/engine/Sprite.h"
#include "platform/foundation/Geometry.h"

namespace gfx {
class Image;
}

class TZImage : public engine::Sprite {
public:
    static constexpr const char* kShaderFileName = "TZImageShader.fsh";
    static constexpr const char* kFilterTextureName = "topGradient.png";

    // The view the photo is fitted into, in points. The application hub
    // installs its own view size; without one the director's window size
    // serves. An empty function restores that default.
    using ViewSizeProvider = std::function<Size()>;
    static void setViewSizeProvider(ViewSizeProvider provider);
    static Size viewSize();

    // The sprite's own copies of the adjustment values, under the record's
    // names and defaults; nothing reads them (the shader reads the record).
    using Adjustments = TZImageProperties;

    TZImage();
    ~TZImage() override;

    // A photo sprite of the bitmap under a fresh texture key. A bitmap the
    // driver refuses gives a sprite without texture (logged at each draw).
    static std::shared_ptr<TZImage> spriteWithCGImage(const gfx::Image& image);
    bool initWithCGImage(const gfx::Image& image);
    // Whether the bitmap of its texture has no alpha below 255 (false when
    // not known).
    bool opaquePicture() const { return opaquePicture_; }
    // The same from an image file found through the engine's file lookup;
    // also records the fit scale as initialScale. Null (logged) when the
    // file is missing or undecodable.
    static std::shared_ptr<TZImage> spriteWithFile(const std::string& fileName);
    bool initWithFile(const std::string& fileName);

    // The plain initializer: flags and scales back to their start values, a
    // fresh record, the shader set up.
    void init();
    // Loads the gradient sprite and builds the photo program; a shader file
    // that is missing, unreadable or does not build is logged and the
    // standard textured program draws the photo.
    void initShader();

    void draw() override;

    // (ceil(content width x scale X), ceil(content height x scale Y)), in
    // single precision, float rounding noise ignored.
    Size scaledSize() const;

    // Colour-filter preset 0-16: writes the preset's adjustments into the
    // record (other ids act as 0).
    void setLensFilter(int32_t presetId);

    // White (true) or black (false) sprite colour; the record is untouched.
    void setVisibleRGB(bool visible);
    bool visibleRGB() const { return visibleRGB_; }

    // The record read at every draw, held (not copied). A null record is
    // refused (logged) and the current one kept.
    const std::shared_ptr<TZImageProperties>& ip() const { return ip_; }
    void setIp(std::shared_ptr<TZImageProperties> ip);

    // Operations nothing in the program calls.
    // New bitmap under a new key; textures no sprite holds are dropped.
    void updateCGImage(const gfx::Image& image);
    // Another texture (its whole area).
    void updateTexture(engine::TexturePtr texture);
    // Removes the texture under textureKey from the cache, then drops the
    // textures no sprite holds.
    void clearTexture();
    // Draws through the standard textured program from now on.
    void setFilterReset();
    // 0: own aspect ratio 1.0, 1: 1.33; then scale X = record aspect ratio x
    // initialScale, scale Y = initialScale.
    void setAspectRatio(int32_t mode);
    // (texture width x record aspect ratio, texture height), in points.
    Size getCustomContentSize() const;

    const std::string& textureKey() const { return textureKey_; }
    const engine::SpritePtr& filterTexture() const { return filterTexture_; }
    const engine::SpritePtr& renderedLayer() const { return renderedLayer_; }
    bool portraitPhoto() const { return portraitPhoto_; }
    void setPortraitPhoto(bool v) { portraitPhoto_ = v; }
    float initialScale() const { return initialScale_; }
    void setInitialScale(float v) { initialScale_ = v; }
    float fullSizeScale() const { return fullSizeScale_; }
    void setFullSizeScale(float v) { fullSizeScale_ = v; }
    float rotateScaleFactor() const { return rotateScaleFactor_; }
    void setRotateScaleFactor(float v) { rotateScaleFactor_ = v; }
    bool sampleImage() const { return sampleImage_; }
    void setSampleImage(bool v) { sampleImage_ = v; }
    Size originalSize() const { return originalSize_; }
    void setOriginalSize(Size s) { originalSize_ = s; }
    Size outputSize() const { return outputSize_; }
    void setOutputSize(Size s) { outputSize_ = s; }
    const Adjustments& ownAdjustments() const { return own_; }

    // Uniform locations of the photo program (-1 when the standard program
    // draws the photo).
    struct ShaderUniforms {
        GLint contentSize = -1;
        GLint gamma = -1;
        GLint saturation = -1;
        GLint exposure = -1;
        GLint tintOverlay = -1;
        GLint vignette = -1;
        GLint topGradient = -1;
        GLint filterTexture = -1;
    };
    const ShaderUniforms& shaderUniforms() const { return uniforms_; }

private:
    bool opaquePicture_ = false;
    // The next texture key: a process-wide counter as "%08lX", skipping keys
    // the texture cache already holds.
    static std::string nextTextureKey();
    void lookUpUniforms();

    bool hasGradient() const;
    unsigned stagesNeeded() const;
    void usePhotoVariant(unsigned stages);
    void setWholeTexture(engine::TexturePtr texture);

    std::shared_ptr<TZImageProperties> ip_;
    std::string textureKey_;
    engine::SpritePtr filterTexture_;
    engine::SpritePtr renderedLayer_;
    ShaderUniforms uniforms_;
    // The photo shader's variants by stages (none when the shader did not
    // build), the one in use (null while another program draws the photo)
    // and the stages it was chosen for.
    engine::ProgramVariants photoVariants_;
    engine::GLProgramPtr photoProgram_;
    unsigned photoStages_ = 0;
    bool visibleRGB_ = true;
    bool portraitPhoto_ = false;
    float initialScale_ = 1.0f;
    float fullSizeScale_ = 1.0f;
    float rotateScaleFactor_ = 1.0f;
    bool sampleImage_ = false;
    Size originalSize_;
    Size outputSize_;
    Adjustments own_;
};

using TZImagePtr = std::shared_ptr<TZImage>;
