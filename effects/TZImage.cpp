/*
 * Draws a photo through a shader whose colour adjustments come from a shared properties object.
 * Loading a picture puts it in the texture cache under a fresh key, resets the sprite's state,
 * builds the shader and then works out the scales that fit the view. Each draw reads the
 * properties again, switches to the shader variant holding just the stages those values need, and
 * uploads them as uniforms. If the photo shader cannot be found, read or built, the engine's
 * standard program takes its place. Uniform locations belong to one program, so each change of
 * program here is followed by a new lookup.
 */
#include "effects/TZImage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"

namespace {

// A function-local static is built on first use, so a provider can be installed during start-up
// whatever the order of static initialisation.
TZImage::ViewSizeProvider& viewSizeProvider() {
    static TZImage::ViewSizeProvider provider;
    return provider;
}

// The photo's colour-filter presets: the adjustments each writes into the
// record on top of the neutral values.
struct PhotoPreset {
    float gamma, saturation, exposure;
    float tintR, tintG, tintB;
    float topGradient, vignette;
};

// With these values no stage in kPhotoStages is needed. If a neutral value changes here, the
// matching test there has to change with it.
constexpr PhotoPreset kNeutralPreset{1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0};

// The preset id is the index into this table, so rows cannot be reordered or removed without
// changing what existing ids mean.
constexpr PhotoPreset kPhotoPresets[] = {
    kNeutralPreset,                                         // 0
    {0.97f, 1, 0.97f, 0.353f, 0.498f, 0.608f, 0.3f, 0},     // 1
    {0.97f, 1, 0.97f, 0.549f, 0.506f, 0.388f, 0.3f, 0},     // 2
    {0.97f, 1, 1, 0.58f, 0.471f, 0.471f, 0.3f, 0},          // 3
    {1, 1, 1, 0.38f, 0.31f, 0.5f, 0.3f, 0},                 // 4
    {1, 1, 1, 0.36f, 0.55f, 0.6f, 0.3f, 0},                 // 5
    {0.97f, 0, 1, 0.5f, 0.5f, 0.5f, 0.3f, 0},               // 6
    {0.8f, 0, 0.97f, 0.5f, 0.5f, 0.5f, 0.4f, 0.3f},         // 7
    {0.9f, 0.4f, 1, 0.392f, 0.435f, 0.412f, 0.3f, 0},       // 8
    {0.94f, 0.3f, 1, 0.18f, 0.239f, 0.247f, 0.3f, 0},       // 9
    {0.89f, 0.8f, 1, 0.392f, 0.435f, 0.431f, 0.3f, 0},      // 10
    {1, 0.5f, 1, 0.484f, 0.5f, 0.5f, 0.1f, 0},              // 11
    {1, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0},                      // 12
    {0.97f, 0, 0.97f, 0.5f, 0.5f, 0.5f, 0, 0},              // 13
    {0.97f, 0.97f, 1, 0.5f, 0.5f, 0.5f, 0.4f, 0.75f},       // 14
    {1, 1, 1, 0.5f, 0.5f, 0.5f, 0.6f, 0.3f},                // 15
    {0.97f, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0},                  // 16
};
// 17 rows, counting row 0, so the ids with a row of their own are 1 to 16.
constexpr int32_t kPresetCount = int32_t(sizeof(kPhotoPresets) / sizeof(kPhotoPresets[0]));
constexpr int32_t kRGBSplitPreset = 10;

// The photo program's uniform values at a draw.
struct PhotoValues {
    // photoValues fills this by position. Here vignette comes before topGradient, the reverse of
    // PhotoPreset, and both are floats, so a mix-up would compile.
    float gamma, saturation, exposure, vignette, topGradient;
    TZImageProperties::Color tint;
};

// Without the gradient texture the top gradient stays off: an unbound unit
// samples opaque black, which would darken the whole photo.
PhotoValues photoValues(const TZImageProperties& p, bool gradient) {
    return {p.customGamma,    p.customSaturation, p.customExposure, p.customVignette,
            gradient ? p.customTopGradient : 0.0f, p.customTintOverlay};
}

// The photo shader's optional stages, each left out where its value changes
// nothing: the renderer runs every stage for every fragment even at its
// neutral value.
const engine::ProgramStage<PhotoValues> kPhotoStages[] = {
    {"EXPOSURE", [](const PhotoValues& v) { return v.exposure != 1.0f; }},
    {"GAMMA", [](const PhotoValues& v) { return v.gamma != 1.0f; }},
    {"SATURATION", [](const PhotoValues& v) { return v.saturation != 1.0f; }},
    {"TINT", [](const PhotoValues& v) { return v.tint.r != 0.5f || v.tint.g != 0.5f || v.tint.b != 0.5f; }},
    {"VIGNETTE", [](const PhotoValues& v) { return v.vignette != 0.0f; }},
    {"GRADIENT", [](const PhotoValues& v) { return v.topGradient != 0.0f; }},
};

} // namespace

// One provider serves every TZImage. Loading reads the view size once to work out its scales, so a
// provider set later does not change pictures already loaded.
void TZImage::setViewSizeProvider(ViewSizeProvider provider) { viewSizeProvider() = std::move(provider); }

Size TZImage::viewSize() {
    if (const auto& provider = viewSizeProvider()) return provider();
    return engine::Director::sharedDirector().winSize();
}

// ip_ is filled from the start, init() replaces it with a new object and setIp refuses null, which
// is why the other methods use it without a check.
TZImage::TZImage() : ip_(std::make_shared<TZImageProperties>()) {}
TZImage::~TZImage() = default;

// The counter is shared by all sprites and raised before use, so the first key is "00000001". Keys
// already in the cache are skipped, so a new picture cannot be mistaken for one stored earlier.
std::string TZImage::nextTextureKey() {
    static unsigned long counter = 0;
    auto& cache = engine::TextureCache::sharedTextureCache();
    for (;;) {
        char key[24];
        std::snprintf(key, sizeof key, "%08lX", ++counter);
        if (!cache.textureForKey(key)) return key;
    }
}

// Returns the sprite even when no texture could be made, unlike spriteWithFile, which returns null
// on failure.
std::shared_ptr<TZImage> TZImage::spriteWithCGImage(const gfx::Image& image) {
    auto sprite = std::make_shared<TZImage>();
    sprite->initWithCGImage(image);
    return sprite;
}

bool TZImage::initWithCGImage(const gfx::Image& image) {
    const Size view = viewSize();

    textureKey_ = nextTextureKey();
    opaquePicture_ = image.isOpaque();
    engine::TexturePtr texture = engine::TextureCache::sharedTextureCache().addImage(image, textureKey_);

    // Has to run before the texture is set and measured, because it puts portraitPhoto_ back to
    // false.
    init();

    setWholeTexture(texture);
    const Size content = contentSize();
    portraitPhoto_ = content.height > content.width;

    if (content.width > 0 && content.height > 0) {
        const double w = content.width, h = content.height;
        // a is the scale that fits the photo upright, b the one that fits it after a quarter turn.
        // In a 300 x 400 view, a 400 x 200 photo has a = 0.75 and b = 1 and gets factor 0.75; a
        // 200 x 400 photo has a = 1 and b = 0.75 and gets 1.33. Portrait photos thus get at least
        // 1, others at most 1.
        const double a = std::min(view.width / w, view.height / h);
        const double b = std::min(view.height / w, view.width / h);
        // A view without a size would lead to a division by zero, so the factor then keeps its
        // earlier value.
        if (a > 0 && b > 0)
            rotateScaleFactor_ = float(portraitPhoto_ ? std::max(a / b, b / a) : std::min(a / b, b / a));
    }
    return texture != nullptr;
}

std::shared_ptr<TZImage> TZImage::spriteWithFile(const std::string& fileName) {
    auto sprite = std::make_shared<TZImage>();
    if (!sprite->initWithFile(fileName)) return nullptr;
    return sprite;
}

bool TZImage::initWithFile(const std::string& fileName) {
    auto path = engine::FileUtils::sharedFileUtils().fullPathForFilename(fileName);
    if (!path) {
        ORV_LOG("TZImage: image not found: %s", fileName.c_str());
        return false;
    }
    gfx::DecodeResult decoded = gfx::decodeImageFile(*path, true);
    if (!decoded) {
        ORV_LOG("TZImage: cannot load %s: %s", path->c_str(), decoded.error.c_str());
        return false;
    }
    const gfx::Image& image = *decoded.image;
    if (!initWithCGImage(image)) return false;
    const Size view = viewSize();
    // Set after initWithCGImage, whose init() puts it back to 1. A 4000 x 3000 image in a 400 x
    // 600 view gets min(0.1, 0.2) = 0.1, so the whole picture fits.
    initialScale_ = float(std::min(view.width / image.width(), view.height / image.height()));
    setVisibleRGB(true);
    renderedLayer_.reset();
    return true;
}

// Installs a new properties object, so code holding the previous one no longer affects this
// sprite. The shader comes last because choosing its stages reads those properties.
void TZImage::init() {
    portraitPhoto_ = false;
    initialScale_ = 1.0f;
    fullSizeScale_ = 1.0f;
    setVisibleRGB(true);
    sampleImage_ = false;
    ip_ = std::make_shared<TZImageProperties>();
    initShader();
}

// Each failure is logged and ends with the standard program. photoProgram_ is set only when the
// photo shader was built, and draw() uses that to decide whether it may switch variants.
void TZImage::initShader() {
    // Loaded before the stages are chosen, since the gradient stage depends on whether this
    // texture exists.
    filterTexture_ = engine::Sprite::create(kFilterTextureName);
    if (!filterTexture_) ORV_LOG("TZImage: no %s, the top gradient is off", kFilterTextureName);

    own_ = Adjustments();

    auto& shaderCache = engine::ShaderCache::sharedShaderCache();
    const engine::GLProgramPtr standard = shaderCache.programForKey(engine::kShaderPositionTextureColor);
    photoVariants_ = {};
    photoProgram_.reset();
    engine::GLProgramPtr program;
    auto path = engine::FileUtils::sharedFileUtils().fullPathForFilename(kShaderFileName);
    std::optional<std::string> source;
    if (path) source = engine::FileUtils::readText(*path);
    if (!path) {
        ORV_LOG("TZImage: shader %s not found, drawing with %s", kShaderFileName,
                engine::kShaderPositionTextureColor);
    } else if (!source) {
        ORV_LOG("TZImage: cannot read shader %s, drawing with %s", path->c_str(),
                engine::kShaderPositionTextureColor);
    } else {
        photoVariants_ = engine::ProgramVariants(std::move(*source), kPhotoStages, "STAGES_CHOSEN");
        const unsigned stages = stagesNeeded();
        program = photoVariants_.program(stages);
        if (program) {
            photoProgram_ = program;
            photoStages_ = stages;
        } else {
            photoVariants_ = {};
            ORV_LOG("TZImage: shader %s does not build, drawing with %s", kShaderFileName,
                    engine::kShaderPositionTextureColor);
        }
    }
    if (!program) program = standard;
    setShaderProgram(program);
    lookUpUniforms();

    if (program) {
        program->use();
        auto& cache = gl::StateCache::shared();
        cache.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The gradient lives on texture unit 1 and the photo on unit 0, which is made active again
        // afterwards.
        if (hasGradient()) cache.bindTexture2DN(1, filterTexture_->texture()->name());
        cache.activeTexture(0);
    }
}

// A sprite may exist without a texture, so both are tested; callers follow the two pointers on the
// strength of this answer.
bool TZImage::hasGradient() const { return filterTexture_ && filterTexture_->texture(); }

// Uses the same values and tests as draw(), so the first frame needs no switch if the properties
// have not changed by then.
unsigned TZImage::stagesNeeded() const {
    return engine::ProgramVariants::neededStages(kPhotoStages, photoValues(*ip_, hasGradient()));
}

// Switches to the variant for `stages`. One that does not build is logged
// once and replaced by the program with every stage (or, failing that, the
// program in use).
void TZImage::usePhotoVariant(unsigned stages) {
    // Asked before program(), which makes the attempt; afterwards a first failure could not be
    // told from a repeated one.
    const bool first = !photoVariants_.tried(stages);
    engine::GLProgramPtr variant = photoVariants_.program(stages);
    if (!variant) {
        if (first)
            ORV_LOG("TZImage: shader %s does not build with stages %u, drawing with all of them", kShaderFileName,
                    stages);
        variant = photoVariants_.program(photoVariants_.all());
        if (!variant) variant = photoProgram_;
    }
    photoProgram_ = variant;
    // Records the stages asked for, even when a fallback program is in use. Otherwise draw() would
    // see a difference and come back here on every frame.
    photoStages_ = stages;
    setShaderProgram(photoProgram_);
    lookUpUniforms();
}

// Works on the current program, so it has to be called after setShaderProgram, not before. A
// uniform that the linked program does not use has no valid location, as happens when a stage is
// left out.
void TZImage::lookUpUniforms() {
    uniforms_ = ShaderUniforms{};
    const auto& program = shaderProgram();
    if (!program) return;
    uniforms_.contentSize = program->uniformLocation("contentSize");
    uniforms_.gamma = program->uniformLocation("customGamma");
    uniforms_.saturation = program->uniformLocation("customSaturation");
    uniforms_.exposure = program->uniformLocation("customExposure");
    uniforms_.tintOverlay = program->uniformLocation("customTintOverlay");
    uniforms_.vignette = program->uniformLocation("customVignette");
    uniforms_.topGradient = program->uniformLocation("customTopGradient");
    uniforms_.filterTexture = program->uniformLocation("u_filterTexture");
    program->setUniform1i(uniforms_.filterTexture, 1);
}

void TZImage::draw() {
    if (!texture_) {
        ORV_LOG("TZImage texture is nil");
        return;
    }
    if (!shaderProgram()) {
        setShaderProgram(engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor));
        lookUpUniforms();
    }
    // The name 0 stands for no gradient texture; photoValues then forces the top gradient to 0 as
    // well.
    const GLuint gradient = hasGradient() ? filterTexture_->texture()->name() : 0;
    // Taken once, so the variant chosen and the uniforms uploaded below describe the same state.
    const PhotoValues v = photoValues(*ip_, gradient != 0);
    // Only from one photo variant to another, never off another program.
    if (photoProgram_ && shaderProgram() == photoProgram_) {
        // If exposure goes from 1 to 0.97, the EXPOSURE stage joins the set and the variant
        // changes; going on to 0.9 changes just the uniform.
        const unsigned stages = engine::ProgramVariants::neededStages(kPhotoStages, v);
        if (stages != photoStages_) usePhotoVariant(stages);
    }
    // Read again because usePhotoVariant may have replaced the program.
    const auto& program = shaderProgram();
    if (!program) return;
    auto& cache = gl::StateCache::shared();

    const engine::BlendFunc blend = blendFunc();
    cache.blendFunc(blend.src, blend.dst);
    program->use();
    program->setUniformsForBuiltins();

    const Size pixels = texture_->contentSizeInPixels();
    // The size is given in pixels, whereas contentSize() elsewhere in this class is in points.
    program->setUniform2f(uniforms_.contentSize, float(pixels.width), float(pixels.height));
    program->setUniform1f(uniforms_.gamma, v.gamma);
    program->setUniform1f(uniforms_.saturation, v.saturation);
    program->setUniform1f(uniforms_.exposure, v.exposure);
    program->setUniform1f(uniforms_.vignette, v.vignette);
    program->setUniform1f(uniforms_.topGradient, v.topGradient);
    program->setUniform3f(uniforms_.tintOverlay, v.tint.r, v.tint.g, v.tint.b);

    if (uniforms_.filterTexture >= 0) {
        cache.bindTexture2DN(1, gradient);
        program->setUniform1i(uniforms_.filterTexture, 1);
    }
    cache.bindTexture2DN(0, texture_->name());

    bindQuadAttributes();
    // Four corners drawn as a strip make the two triangles of the quad.
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

namespace {
// Up to the next whole point; a product within a few float steps of a whole
// number is that number (1000 x 750 at scale 0.3f is 300 x 225, not 226).
float ceilToPoint(float v) {
    // The tolerance grows with the value: at 225 it is about 0.0001, so 225.00005 gives 225 while
    // 225.01 gives 226.
    const float whole = std::round(v);
    if (std::fabs(v - whole) <= std::fabs(v) * 4.0f * FLT_EPSILON) return whole;
    return std::ceil(v);
}
} // namespace

Size TZImage::scaledSize() const {
    const Size c = contentSize();
    return {ceilToPoint(float(c.width) * scaleX()), ceilToPoint(float(c.height) * scaleY())};
}

void TZImage::setLensFilter(int32_t presetId) {
    TZImageProperties& p = *ip_;
    p.lensFilterTypeID = presetId;
    own_.customRGBSplit = 0.0f;

    auto apply = [&p](const PhotoPreset& row) {
        p.customGamma = row.gamma;
        p.customSaturation = row.saturation;
        p.customExposure = row.exposure;
        p.customTintOverlay = {row.tintR, row.tintG, row.tintB, 1.0f};
        p.customTopGradient = row.topGradient;
        p.customVignette = row.vignette;
    };
    // Neutral values go in first, so id 0 or an id outside the table clears the colours of the
    // preset before it. The id itself is stored as given.
    apply(kNeutralPreset);
    if (presetId > 0 && presetId < kPresetCount) apply(kPhotoPresets[presetId]);
    if (presetId == kRGBSplitPreset) p.customRGBSplit = 1.0f;

    // Pulls the tint toward the middle: 0 to 1 becomes 0.125 to 0.875, so red 0.18 of preset 9
    // ends as 0.26. 0.5 stays exactly 0.5, which keeps the TINT stage off for untinted presets.
    // The rows are written anew on each call, so the effect does not build up.
    TZImageProperties::Color& t = p.customTintOverlay;
    t.r = 0.75f * t.r + 0.125f;
    t.g = 0.75f * t.g + 0.125f;
    t.b = 0.75f * t.b + 0.125f;
}

// Switches the sprite's colour between white and black and leaves its opacity alone; draw() does
// not test the flag.
void TZImage::setVisibleRGB(bool visible) {
    visibleRGB_ = visible;
    const uint8_t v = visible ? 255 : 0;
    setColor({v, v, v});
}

void TZImage::setIp(std::shared_ptr<TZImageProperties> ip) {
    if (!ip) {
        ORV_LOG("TZImage: no image properties given, keeping the current ones");
        return;
    }
    // Shared with the caller, not copied: later changes to the object show at the next draw.
    ip_ = std::move(ip);
}

void TZImage::setWholeTexture(engine::TexturePtr texture) {
    Rect rect;
    // The size is read before the pointer is moved away on the next line. Without a texture the
    // rectangle stays empty.
    if (texture) rect.size = texture->contentSize();
    setTexture(std::move(texture));
    setTextureRect(rect);
}

// Swaps the picture without calling init(), so the adjustments, scales and portrait flag stay as
// they were. Unused textures are removed last, once this sprite has let go of its old one.
void TZImage::updateCGImage(const gfx::Image& image) {
    textureKey_ = nextTextureKey();
    opaquePicture_ = image.isOpaque();
    setWholeTexture(engine::TextureCache::sharedTextureCache().addImage(image, textureKey_));
    engine::TextureCache::sharedTextureCache().removeUnusedTextures();
}

void TZImage::updateTexture(engine::TexturePtr texture) {
    opaquePicture_ = false;  // not known
    setWholeTexture(std::move(texture));
}

// Gives up the cache's hold on the picture; the sprite's own texture_ is not touched here.
void TZImage::clearTexture() {
    opaquePicture_ = false;
    auto& cache = engine::TextureCache::sharedTextureCache();
    cache.removeTextureForKey(textureKey_);
    cache.removeUnusedTextures();
}

void TZImage::setFilterReset() {
    // Clearing this stops draw() from switching back to a photo variant. The adjustments stay in
    // the properties but no longer choose a program.
    photoProgram_.reset();
    setShaderProgram(engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor));
    lookUpUniforms();
}

void TZImage::setAspectRatio(int32_t mode) {
    if (mode == 0) own_.customAspectRatio = 1.0f;
    else if (mode == 1) own_.customAspectRatio = 1.33f;
    setScaleX(ip_->customAspectRatio * initialScale_);
    setScaleY(initialScale_);
}

// Works from the texture's size and ignores the sprite's scale: 400 x 300 with an aspect ratio of
// 1.33 gives 532 x 300. Without a texture the size is empty.
Size TZImage::getCustomContentSize() const {
    if (!texture_) return {};
    const Size t = texture_->contentSize();
    return {t.width * ip_->customAspectRatio, t.height};
}
