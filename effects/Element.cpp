/*
 * Builds a sprite from an image, a texture or a whole record, and keeps its look derived from the
 * recipe record e0_ and the edit record e_. A file or texture is loaded first, then applyRecipe
 * fills e0_, and the kind's hooks run last. Afterwards edits enter through setElementProperties
 * and light moves through updateSourcePosition, which passes the computed point to the virtual
 * updatePosition. Opacity also depends on triggerBrightnessFactor_, which kinds such as EdgeFlare
 * rewrite as they move.
 */
#include "effects/Element.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Director.h"
#include "platform/services/DeviceProfile.h"

namespace {

// Adds the source, weighted by its alpha, to what is already drawn, so overlapping lights get
// brighter.
constexpr engine::BlendFunc kBlendAdd{GL_SRC_ALPHA, GL_ONE};
constexpr engine::BlendFunc kBlendOver{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// The result is source times destination plus destination: a source of 0.5 over 0.4 gives 0.6, and
// black stays black.
constexpr engine::BlendFunc kBlendMultiplyAdd{GL_DST_COLOR, GL_ONE};

// A record's 64-bit blend mode as the 32-bit mode of setBlendMode; values
// beyond 32 bits are no mode (drawn as mode 0).
int32_t blendModeOf(int64_t mode) {
    // The test comes before the cast, which would keep just the low 32 bits and turn 4294967297
    // into mode 1.
    if (mode < std::numeric_limits<int32_t>::min() || mode > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(mode);
}

} // namespace

// The two records exist from the start, so that no operation meets a
// missing record; the initializers fill them.
Element::Element()
    : e0_(std::make_shared<TZElementProperties>()), e_(std::make_shared<TZElementProperties>()) {}
Element::~Element() = default;

// For 300.7, Clamp gives 255 and LowBits gives 300 - 256 = 44. For -1.5, Clamp gives 0 and LowBits
// truncates to -1 and gives 255.
uint8_t Element::toByte(float value, ByteRule rule) {
    if (!std::isfinite(value)) return 0;
    if (rule == ByteRule::Clamp) return engine::clampToByte(value);
    // Low 8 bits of the truncated value, exact for any finite float.
    double low = std::fmod(std::trunc(static_cast<double>(value)), 256.0);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0-255
    // before the unsigned cast.
    if (low < 0) low += 256.0;
    return static_cast<uint8_t>(low);
}

float Element::contentScale() { return engine::Director::sharedDirector().contentScaleFactor(); }

bool Element::isTablet() { return services::DeviceProfile::current().idiom == services::DeviceIdiom::Pad; }

// Factories

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness,
                                                 float scale) {
    return createKind<Element>(file, depth, brightness, scale, 0.0f, kWhite, false, 1.0f, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, kWhite, false, 1.0f, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, float aspectRatio) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, kWhite, false, aspectRatio, 0.0f);
}

std::shared_ptr<Element> Element::createWithFileDepthBrightnessScaleAspectRatio(const std::string& file, float depth,
                                                                                float brightness, float scale,
                                                                                float aspectRatio) {
    return createKind<Element>(file, depth, brightness, scale, 0.0f, kWhite, false, aspectRatio, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, engine::Color4F tint, bool randomize) {
    // The argument after the tint chooses the overload: a bool means randomize, a float means
    // aspect ratio. An int or double there converts equally well to both and does not compile. In
    // this class randomize is merely recorded in e0_.
    return createKind<Element>(file, depth, brightness, scale, offsetY, tint, randomize, 1.0f, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, engine::Color4F tint, bool randomize,
                                                 float aspectRatio) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, engine::Color4F tint, float aspectRatio) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, tint, false, aspectRatio, 0.0f);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, engine::Color4F tint, float aspectRatio,
                                                 float rotation) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, tint, false, aspectRatio, rotation);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, engine::Color4F tint, bool randomize,
                                                 float aspectRatio, float rotation) {
    return createKind<Element>(file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio, rotation);
}

std::shared_ptr<Element> Element::createWithFile(const std::string& file, float depth, float brightness, float scale,
                                                 float offsetY, float aspectRatio, float RGBSplit) {
    auto element = createKind<Element>(file, depth, brightness, scale, offsetY, kWhite, false, aspectRatio, 0.0f);
    // The initializer takes no split, so it is written afterwards, and setCustomProperties has
    // already run by then.
    if (element) element->setInitialRGBSplit(RGBSplit);
    return element;
}

std::shared_ptr<Element> Element::createWithObject(const TZElementProperties& record) {
    return createKindWithObject<Element>(record);
}

std::shared_ptr<Element> Element::createWithXML(const std::string& text) {
    TZElementProperties record;
    // Null has two causes: text that does not parse, and a parsed record whose image is absent or
    // cannot be loaded.
    if (!record.parseXML(text)) return nullptr;
    return createKindWithObject<Element>(record);
}

std::shared_ptr<Element> Element::createWithTexture(engine::TexturePtr texture, float depth, float brightness,
                                                    float scale) {
    auto element = std::make_shared<Element>();
    if (!element->initWithTexture(std::move(texture), depth, brightness, scale)) return nullptr;
    return element;
}

// Initializers

bool Element::initWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                           engine::Color4F tint, bool randomize, float aspectRatio, float rotation) {
    // The image is loaded before anything is written, so a failure leaves both records at their
    // defaults.
    if (!engine::Sprite::initWithFile(file)) return false;
    applyRecipe(&file, depth, brightness, scale, offsetY, tint, randomize, aspectRatio, rotation);
    // Runs after applyRecipe so that a kind can replace recipe values, and before initShader so
    // that the shader setup finds the finished record.
    setCustomProperties();
    initShader();
    return true;
}

bool Element::initWithTexture(engine::TexturePtr texture, float depth, float brightness, float scale) {
    if (!texture || !engine::Sprite::initWithTexture(std::move(texture))) return false;
    // Without a file, applyRecipe leaves the image name in e0_ untouched.
    applyRecipe(nullptr, depth, brightness, scale, 0.0f, kWhite, false, 1.0f, 0.0f);
    setCustomProperties();
    initShader();
    return true;
}

void Element::applyRecipe(const std::string* file, float depth, float brightness, float scale, float offsetY,
                          engine::Color4F tint, bool randomize, float aspectRatio, float rotation) {
    // The records are fresh ones with defaults (made with the object).
    if (file) e0_->imageName = *file;
    setOpacityModifyRGB(false);
    e0_->alphaSupport = false;
    centerPoint_ = {0, 0};

    e0_->depth = depth;
    e0_->rotateToSource = true;
    e0_->randomize = randomize;

    setBlendFunc(kBlendAdd);
    e0_->blendMode = 0;

    // Set before setBrightness, which multiplies it into the opacity.
    triggerBrightnessFactor_ = 1.0f;
    e0_->brightness = brightness;
    setBrightness();

    e0_->aspectRatio = aspectRatio;
    // A scale of 0.5 at content scale 2 becomes 1, and 2 on a tablet; with aspect ratio 3 the
    // tablet sprite is then scaled 6 by 2.
    e0_->scaleXY = scale * contentScale();
    if (isTablet()) e0_->scaleXY *= 2.0f;

    setScaleX(e0_->scaleXY * e0_->aspectRatio);
    setScaleY(e0_->scaleXY);

    e0_->offsetX = 0.0f;
    e0_->offsetY = isTablet() ? offsetY * 2.0f : offsetY;
    // e_ holds the offset in effect: updateSourcePosition adds it, and takeEdits measures its
    // vertical shift against it, so it has to start equal to the recipe's.
    e_->offsetX = e0_->offsetX;
    e_->offsetY = e0_->offsetY;

    e0_->colorTintR = tint.r;
    e0_->colorTintG = tint.g;
    e0_->colorTintB = tint.b;
    // A tint of 1.5 gives 382.5, truncated to 382, and wraps to 126.
    setColor({toByte(tint.r * 255.0f, ByteRule::LowBits), toByte(tint.g * 255.0f, ByteRule::LowBits),
              toByte(tint.b * 255.0f, ByteRule::LowBits)});

    e0_->angle = rotation;
    setRotation(rotation);
}

bool Element::initWithObject(const TZElementProperties& record) {
    if (!record.imageName || !engine::Sprite::initWithFile(*record.imageName)) return false;
    // The device scaling below works on a copy, so the caller's record keeps its unscaled values.
    // Replacing the pointer also means that an e0() result copied earlier still refers to the old
    // record.
    e0_ = record.getCopy();
    e0_->scaleXY *= contentScale();
    if (isTablet()) {
        e0_->scaleXY *= 2.0f;
        e0_->offsetY *= 2.0f;
        e0_->offsetX *= 2.0f;
    }
    e_->offsetX = e0_->offsetX;
    e_->offsetY = e0_->offsetY;
    initShader();
    // Here the kind's values go into e0_ before initProperties, which then carries them to the
    // sprite.
    setCustomProperties();
    initProperties();
    return true;
}

// Records to sprite

void Element::setSpriteColorFromTint() {
    setColor({toByte(e0_->colorTintR * 255.0f, ByteRule::LowBits), toByte(e0_->colorTintG * 255.0f, ByteRule::LowBits),
              toByte(e0_->colorTintB * 255.0f, ByteRule::LowBits)});
}

void Element::initProperties() {
    setOpacityModifyRGB(false);
    triggerBrightnessFactor_ = 1.0f;
    setOpacity(toByte(std::min(e0_->brightness * 255.0f, 255.0f), ByteRule::Clamp));
    setRotation(e0_->angle);
    setScaleX(e0_->scaleXY * e0_->aspectRatio);
    setScaleY(e0_->scaleXY);
    setSpriteColorFromTint();
    setBlendFunc(kBlendAdd);
    // A record's own blend mode is replaced by additive here; another mode takes effect through
    // setBlendMode, which setElementProperties calls with the edit's mode.
    e0_->blendMode = 0;
}

// The four factors multiply, so any one at 0 hides the sprite. A recipe brightness of 0.5 and a
// trigger factor of 0.5, with both edit factors at 1, give 63.75 and so opacity 63.
void Element::setBrightness() {
    float v = 255.0f * e_->brightness * e0_->brightness * triggerBrightnessFactor_ * e_->artifactBrightness;
    setOpacity(toByte(std::min(v, 255.0f), ByteRule::Clamp));
}

// The caller must already have stored brightness, artifact brightness and aspect ratio in e_,
// because setBrightness and the horizontal scale read them from there and not from p.
void Element::takeEdits(const TZElementProperties& p) {
    setBrightness();

    setScaleX(p.scaleXY * e0_->scaleXY * e0_->aspectRatio * e_->aspectRatio);
    setScaleY(p.scaleXY * e0_->scaleXY);

    // The light's position is not known here, so the sprite is shifted by the change in offset
    // alone. With a recipe offset of 10, going from scale 1 to 1.5 changes the offset from 10 to
    // 15 and moves the sprite by 5.
    float oldOffsetY = e_->offsetY;
    e_->offsetY = p.scaleXY * e0_->offsetY;
    Point pos = position();
    setPosition({pos.x, pos.y + (e_->offsetY - oldOffsetY)});

    e_->blurSize = p.blurSize;

    // p may be e itself: read the channels before writing them.
    float m = std::max({p.colorTintR, p.colorTintG, p.colorTintB});
    // Subtracting the brightest channel leaves amounts of 0 or less, so an edit can darken
    // channels but not brighten them. A tint of (1, 0.5, 0) becomes (0, -0.5, -1), and any grey
    // becomes no change. Applying e_ to itself is stable, since its brightest channel is then
    // already 0.
    float r = std::max(p.colorTintR - m, -1.0f);
    float g = std::max(p.colorTintG - m, -1.0f);
    float b = std::max(p.colorTintB - m, -1.0f);
    e_->colorTintR = r;
    e_->colorTintG = g;
    e_->colorTintB = b;

    auto channel = [](float recipe, float edit) {
        return toByte(std::max(std::min(255.0f * recipe + 255.0f * edit, 255.0f), 0.0f), ByteRule::Clamp);
    };
    // On a white recipe, edits of (0, -0.5, -1) give the bytes 255, 127 and 0.
    setColor({channel(e0_->colorTintR, e_->colorTintR), channel(e0_->colorTintG, e_->colorTintG),
              channel(e0_->colorTintB, e_->colorTintB)});
}

void Element::setElementProperties(const TZElementProperties& p) {
    // These are stored first because takeEdits reads several of them back from e_.
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    e_->artifactBrightness = p.artifactBrightness;
    e_->flipX = p.flipX;
    e_->flipY = p.flipY;
    e_->blendMode = p.blendMode;
    e_->scaleXY = p.scaleXY;

    takeEdits(p);

    // takeEdits has just rewritten both scales from the records without mirroring, so negating
    // here sets the flip; repeating the same edit does not toggle it.
    if (e_->flipX) setScaleX(-scaleX());
    if (e_->flipY) setScaleY(-scaleY());

    e_->saturation = p.saturation;
    e_->blendMode = p.blendMode;
    setBlendMode(blendModeOf(p.blendMode));
}

void Element::setInitialProperties(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    e_->artifactBrightness = p.artifactBrightness;
    takeEdits(p);
}

void Element::updateSourcePosition(Point light) {
    // Depth places the element on the line through the light and the origin: 1 is on the light, 0
    // at the origin, negative on the opposite side. A light at (100, 50) with depth -0.5 and
    // offset (0, 10) gives (-50, -15).
    updatePosition({light.x * e0_->depth + e_->offsetX, light.y * e0_->depth + e_->offsetY});
}

void Element::updatePosition(Point p) { setPosition(p); }

void Element::setBlendMode(int32_t mode) {
    // The source factors of modes 1 and 2 contain no alpha, so opacity has to act through the
    // colour, and the flag is switched on with them. Additive blending already weights by alpha
    // and needs it off. Unknown modes count as additive.
    switch (mode) {
    case 1:
        setBlendFunc(kBlendOver);
        setOpacityModifyRGB(true);
        break;
    case 2:
        setBlendFunc(kBlendMultiplyAdd);
        setOpacityModifyRGB(true);
        break;
    default:
        setBlendFunc(kBlendAdd);
        setOpacityModifyRGB(false);
        break;
    }
}

void Element::setSaturation(float saturation) { e_->saturation = saturation; }

// Initial setters

void Element::setInitialRotation(float degrees) {
    e0_->angle = degrees;
    setRotation(degrees);
}

void Element::setInitialBrightness(float brightness) {
    e0_->brightness = brightness;
    // Uses the recipe brightness alone; the edit and trigger factors come back in with the next
    // setBrightness.
    setOpacity(toByte(e0_->brightness * 255.0f, ByteRule::Clamp));
}

void Element::setInitialScale(float scale) {
    // The value is taken as the final sprite scale, without the content scale or tablet doubling
    // that applyRecipe applies.
    e0_->scaleXY = scale;
    setScaleX(scale * e0_->aspectRatio);
    setScaleY(scale);
}

void Element::setInitialScaleX(float scaleX) {
    // Derived from the current vertical scale, which must not be 0: a scaleX of 3 over 2 gives
    // 1.5. Call setInitialScaleY first, since changing it later keeps this ratio and so alters the
    // width at the next edit.
    e0_->aspectRatio = scaleX / e0_->scaleXY;
    setScaleX(scaleX);
}

void Element::setInitialScaleY(float scaleY) {
    e0_->scaleXY = scaleY;
    setScaleY(scaleY);
}

void Element::setInitialColor(engine::Color3B color) {
    e0_->colorTintR = color.r / 255.0f;
    e0_->colorTintG = color.g / 255.0f;
    e0_->colorTintB = color.b / 255.0f;
    setColor(color);
}

void Element::setInitialOffsetX(float x) {
    // Keeps the caller's value, while both records get the one doubled on a tablet. The sprite
    // does not move until the next light update adds the offset.
    initialOffsetX_ = x;
    e0_->offsetX = isTablet() ? x * 2.0f : x;
    e_->offsetX = e0_->offsetX;
}

void Element::setInitialOffsetY(float y) {
    initialOffsetY_ = y;
    e0_->offsetY = isTablet() ? y * 2.0f : y;
    e_->offsetY = e0_->offsetY;
}

// Recorded in e0_ alone; the sprite is not touched here.
void Element::setInitialRGBSplit(float split) { e0_->rgbSplit = split; }
