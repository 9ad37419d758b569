/*
 * Draws a textured element with just the shader stages its values need, and lets brush strokes
 * hide parts of it through a mask. Pushed edits land in e_, and draw combines them with the recipe
 * in e0_ to pick the program and its uniforms. setMaskPosition turns a touch into stamps, which
 * drawStamps renders into the mask at once or when a batch ends. After keepMask, tiles are copied
 * just before their first stamp, so restoreKeptMask can step back. Texture generations tell
 * whether the mask is clear or was written elsewhere.
 */
#include "effects/SolidElement.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"

namespace {

constexpr engine::BlendFunc kBlendAdd{GL_SRC_ALPHA, GL_ONE};
// The source factor is one, so the colour must already be multiplied by its alpha; kBlendAdd does
// that multiplication itself.
constexpr engine::BlendFunc kBlendOver{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Erasing adds the brush into the mask; restoring lowers the mask under it.
constexpr engine::BlendFunc kBrushErase{GL_SRC_ALPHA, GL_ONE};
constexpr engine::BlendFunc kBrushRestore{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The object fragment stage: a horizontal nine-tap blur, saturation around
// luma, gamma and the mask. A gamma of zero or less would divide by zero, so
// the exponent 1 / gamma stops at 100 (gamma 0.01); colour pushed below zero
// by a negative saturation is held at zero before the power.
const char* const kObjectElementFrag = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_maskTexture;
uniform vec2 contentSize;
uniform float customGamma;
uniform float customSaturation;
uniform vec2 customBlurSize;
uniform float customExposure;
uniform float customRGBSplit;
uniform vec3 customTintOverlay;
uniform float customHasAlpha;
uniform float customFog;

void main() {
    vec2 t = v_texCoord;
    vec4 col;
#ifdef BLUR
    float bx = customBlurSize.x / contentSize.x;
    if (customBlurSize.x > 0.0) {
        vec4 sum = texture2D(u_texture, t + vec2(-4.0 * bx, 0.0)) * 0.05;
        sum += texture2D(u_texture, t + vec2(-3.0 * bx, 0.0)) * 0.09;
        sum += texture2D(u_texture, t + vec2(-2.0 * bx, 0.0)) * 0.12;
        sum += texture2D(u_texture, t + vec2(-1.0 * bx, 0.0)) * 0.15;
        sum += texture2D(u_texture, t) * 0.16;
        sum += texture2D(u_texture, t + vec2(1.0 * bx, 0.0)) * 0.15;
        sum += texture2D(u_texture, t + vec2(2.0 * bx, 0.0)) * 0.12;
        sum += texture2D(u_texture, t + vec2(3.0 * bx, 0.0)) * 0.09;
        sum += texture2D(u_texture, t + vec2(4.0 * bx, 0.0)) * 0.05;
        col = v_fragmentColor * sum;
    } else {
        col = v_fragmentColor * texture2D(u_texture, t);
    }
#else
    col = v_fragmentColor * texture2D(u_texture, t);
#endif
#ifdef SATURATION
    if (customSaturation != 1.0) {
        float grey = 0.3 * col.r + 0.59 * col.g + 0.11 * col.b;
        col.rgb = col.rgb + (1.0 - customSaturation) * (vec3(grey) - col.rgb);
    }
#endif
#ifdef GAMMA
    if (customGamma != 1.0) col.rgb = pow(max(col.rgb, vec3(0.0)), vec3(1.0 / max(customGamma, 0.01)));
#endif
#ifdef MASK
    float shown = 1.0 - texture2D(u_maskTexture, v_texCoord).r;
#else
    float shown = 1.0;
#endif
    gl_FragColor = col * shown;
}
)";

// The object program's uniform values at a draw, from the element's record
// (r) and its pushed values (u).
struct ObjectValues {
    // Gamma and saturation are neutral at 1, blur at 0. The blur counts texture pixels, because
    // draw passes the texture's pixel size as contentSize.
    float gamma, saturation, blurX, blurY, exposure, rgbSplit;
    float tintR, tintG, tintB;
    float hasAlpha, fog, tempurature;
    bool maskClear;
};

// Gamma, saturation and exposure multiply recipe by push, so 1 on either side leaves the other
// unchanged. Blur comes from the push alone, tint and alpha support from the recipe alone.
ObjectValues objectValues(const TZElementProperties& r, const TZElementProperties& u, bool maskClear) {
    ObjectValues v;
    v.gamma = r.gamma * u.gamma;
    // Fog both greys and blurs. With both saturations at 1, no other blur and fog 0.4, saturation
    // is 0.6 and blurX is 0.6, so the SATURATION and BLUR stages both come on.
    v.saturation = r.saturation * u.saturation - u.fog;
    v.blurX = u.blurSize + u.motionBlurSizeX + 1.5f * u.fog;
    v.blurY = u.blurSize + u.motionBlurSizeY + 1.5f * u.fog;
    v.exposure = r.exposure * u.exposure;
    v.rgbSplit = r.rgbSplit + u.rgbSplit;
    v.tintR = r.colorTintOverlayR, v.tintG = r.colorTintOverlayG, v.tintB = r.colorTintOverlayB;
    v.hasAlpha = r.alphaSupport ? 1.0f : 0.0f;
    v.fog = u.fog;
    v.tempurature = u.tempurature;
    v.maskClear = maskClear;
    return v;
}

// The object shader's optional stages, each left out where its value
// changes nothing: the renderer runs a stage for every fragment even while
// its uniform turns it off, and a clear mask hides nothing. Without any stage
// the object program is the colour times the texture.
const engine::ProgramStage<ObjectValues> kObjectStages[] = {
    {"BLUR", [](const ObjectValues& v) { return v.blurX > 0.0f; }},
    {"MASK", [](const ObjectValues& v) { return !v.maskClear; }},
    {"SATURATION", [](const ObjectValues& v) { return v.saturation != 1.0f; }},
    {"GAMMA", [](const ObjectValues& v) { return v.gamma != 1.0f; }},
};

// Whole points of a content side, held within what a texture can take.
int wholePoints(double v) {
    // Written as a negation so that NaN also gives 0. The upper bound keeps the cast within int,
    // and fractions are dropped: 63.9 gives 63.
    if (!(v > 0)) return 0;
    return static_cast<int>(std::min(v, 1.0e6));
}

// Starts hidden and half transparent; setMaskPosition shows the outline of the brush in use. A
// missing image gives null, which the users of the outlines check for.
engine::SpritePtr loadOutline(const char* file, float scale) {
    engine::SpritePtr outline = engine::Sprite::create(file);
    if (!outline) return nullptr;
    outline->setScale(scale);
    outline->setOpacity(127);
    outline->setVisible(false);
    return outline;
}

// (x, y) turned about (cx, cy) by `angle` radians.
Point turned(Point p, Point c, double angle) {
    // A quarter turn of (1, 0) about the origin gives (0, 1). Where y runs downward, as in
    // maskPoint, a positive angle therefore looks clockwise.
    double ca = std::cos(angle), sa = std::sin(angle);
    return {c.x + ca * (p.x - c.x) - sa * (p.y - c.y), c.y + sa * (p.x - c.x) + ca * (p.y - c.y)};
}

} // namespace

// Every draw sets all of the object program's uniforms, so the elements share
// one program per variant.
SolidElement::SolidElement()
    : objectVariants_(kObjectElementFrag, kObjectStages, nullptr, engine::GLProgram::Output::ColorTimesTexture) {
    objectVariants_.shareThrough("SolidElementObject");
}

// The mask and the brushes go with their pointers, the outlines with the
// element's children.
SolidElement::~SolidElement() = default;

void SolidElement::setKind(float code, const char* name) {
    e0_->elementType = code;
    e0_->elementName = std::string(name);
}

// Sets mode 0 in both records so that they agree with the blend. A later setElementProperties
// chooses the blend again from its own blendMode.
void SolidElement::makeAdditive() {
    setBlendFunc(kBlendAdd);
    e0_->blendMode = 0;
    e_->blendMode = 0;
    e0_->alphaSupport = false;
}

// Puts shading and mask back to their starting state. The mask is released here and made again by
// mask() when first needed.
void SolidElement::setUpShading() {
    setOpacityModifyRGB(false);
    e0_->alphaSupport = true;
    e0_->blendMode = 1;
    e_->blendMode = e0_->blendMode;
    setBlendFunc(kBlendOver);

    mask_.reset();
    // With no mask this stores generation 0, and maskIsClear answers true from the null pointer
    // alone.
    noteClearMask();
    dropKeptMask();
    // Stamps hold plain pointers to the brushes replaced just below, so none may outlive them.
    stamps_.clear();

    // The brushes are never added as children: they are drawn into the mask, while the outlines
    // are children and appear with the element.
    softEraseBrush_ = engine::Sprite::create("softBrush.png");
    hardEraseBrush_ = engine::Sprite::create("hardBrush.png");
    squareEraseBrush_ = engine::Sprite::create("squareBrush.png");
    // Opacity scales the brush's coverage as it is, not its premultiplied colour.
    for (auto* brush : {&softEraseBrush_, &hardEraseBrush_, &squareEraseBrush_})
        if (*brush) (*brush)->setOpacityModifyRGB(false);
    // The point (-1, -1) stands for no previous touch, so the first stamp of a stroke has no gap
    // to fill.
    lastTouch_ = {-1, -1};

    float factor = engine::Director::sharedDirector().contentPixelFactor();
    softBrushOutline_ = loadOutline("softBrushOutline.png", factor);
    hardBrushOutline_ = loadOutline("hardBrushOutline.png", factor);
    squareBrushOutline_ = loadOutline("squareBrushOutline.png", factor);
    for (const auto& outline : {softBrushOutline_, hardBrushOutline_, squareBrushOutline_})
        if (outline) addChild(outline);
}

void SolidElement::setCustomProperties() {
    setUpShading();
    setKind(17, "SolidElement");
}

// Chooses the starting variant from the values held now; draw changes it as they move.
void SolidElement::initShader() {
    useObjectProgram(engine::ProgramVariants::neededStages(kObjectStages, objectValues(*e0_, *e_, maskIsClear())));
}

// Installs the program for a set of stages. If the object shader is refused, objectProgram_ stays
// null, so draw stops looking for variants and keeps the plain program.
void SolidElement::useObjectProgram(unsigned stages) {
    engine::GLProgramPtr program = objectVariants_.program(stages);
    objectProgram_ = program;
    if (!program) {
        ORV_LOG("SolidElement: object shader refused, drawing %s as a plain sprite",
                e0_->imageName ? e0_->imageName->c_str() : "(texture)");
        program = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor);
        if (!program) return;
    }
    // Kept for draw to compare against, so the program is changed when the needed set differs and
    // not on each frame.
    stages_ = stages;
    setShaderProgram(program);

    // Each variant is a program of its own with its own uniform locations, so they are looked up
    // again after every change.
    shader_.shaderContentSize = program->uniformLocation("contentSize");
    shader_.shaderGamma = program->uniformLocation("customGamma");
    shader_.shaderSaturation = program->uniformLocation("customSaturation");
    shader_.shaderBlur = program->uniformLocation("customBlurSize");
    shader_.shaderExposure = program->uniformLocation("customExposure");
    shader_.shaderRGBSplit = program->uniformLocation("customRGBSplit");
    shader_.shaderTintOverlay = program->uniformLocation("customTintOverlay");
    shader_.shaderHasAlpha = program->uniformLocation("customHasAlpha");
    shader_.shaderFog = program->uniformLocation("customFog");
    shader_.shaderTempurature = program->uniformLocation("customTempurature");
    maskLocation_ = program->uniformLocation("u_maskTexture");

    auto& cache = gl::StateCache::shared();
    // The mask is sampled from unit 1, leaving unit 0 to the element's own texture.
    program->setUniform1i(maskLocation_, 1);
    program->use();
    cache.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    cache.bindTexture2DN(1, mask_ ? mask_->texture()->name() : 0);
    cache.activeTexture(0);
}

void SolidElement::draw() {
    if (!texture_ || !shaderProgram()) return;
    // Computed once, so the stages chosen and the uniforms set below come from the same values.
    const ObjectValues v = objectValues(*e0_, *e_, maskIsClear());
    // Only from one object program to the other, never off a fallback.
    if (objectProgram_ && shaderProgram() == objectProgram_) {
        const unsigned stages = engine::ProgramVariants::neededStages(kObjectStages, v);
        if (stages != stages_) useObjectProgram(stages);
    }
    // Read again because useObjectProgram may have replaced the program.
    const auto& program = shaderProgram();
    if (!program) return;
    if (program->output() == engine::GLProgram::Output::ColorTimesTexture) {
        // No stage, no uniform of its own: drawn as a sprite quad.
        drawBatched(*program);
        return;
    }
    auto& cache = gl::StateCache::shared();
    const engine::BlendFunc blend = blendFunc();
    cache.blendFunc(blend.src, blend.dst);
    cache.enableVertexAttribs(gl::VertexAttribPosColorTex);

    program->use();
    program->setUniformsForBuiltins();

    // Pixels, not points, make one unit of blur one texel: blurX 2 on a texture 100 pixels wide
    // spaces the taps 0.02 apart, and the outermost lie 8 pixels out.
    program->setUniform2f(shader_.shaderContentSize, float(texture_->pixelsWide()), float(texture_->pixelsHigh()));
    program->setUniform1f(shader_.shaderGamma, v.gamma);
    program->setUniform1f(shader_.shaderSaturation, v.saturation);
    program->setUniform2f(shader_.shaderBlur, v.blurX, v.blurY);
    program->setUniform1f(shader_.shaderExposure, v.exposure);
    program->setUniform1f(shader_.shaderRGBSplit, v.rgbSplit);
    program->setUniform3f(shader_.shaderTintOverlay, v.tintR, v.tintG, v.tintB);
    program->setUniform1f(shader_.shaderHasAlpha, v.hasAlpha);
    program->setUniform1f(shader_.shaderFog, v.fog);
    program->setUniform1f(shader_.shaderTempurature, v.tempurature);

    cache.bindTexture2DN(0, texture_->name());
    cache.bindTexture2DN(1, mask_ ? mask_->texture()->name() : 0);
    program->setUniform1i(maskLocation_, 1);
    cache.activeTexture(0);

    bindQuadAttributes();
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Record pushes

void SolidElement::updateSourcePosition(Point light) {
    // Depth scales how far the element follows the light. With no offset, a light at (100, 40) and
    // depth -0.5 give (-50, -20), while depth 0 leaves it at its offset.
    updatePosition({light.x * e0_->depth + e_->offsetX, light.y * e0_->depth + e_->offsetY});
}

// Reads brightness, source brightness and the flips from e_, so takeShadedFields has to run first.
void SolidElement::applyShadedEdits(const TZElementProperties& p) {
    // Scale, offset, blur and tint as the base takes them; the opacity the
    // base sets there is replaced by the source-brightness product below.
    takeEdits(p);
    // Pushed brightness 0.5 and recipe brightness 0.8, with the other factors at 1, give 102.
    // Products above 255 are held at 255.
    float v = e_->brightness * 255.0f * e0_->brightness * triggerBrightnessFactor_ * e_->sourceBrightness;
    setOpacity(toByte(std::min(v, 255.0f), ByteRule::Clamp));
    setRotation(p.angle + e0_->angle);
    // A flip is a negative scale, so it must follow takeEdits, which sets the scale. maskPoint
    // reads the sign back to mirror touches.
    if (e_->flipX) setScaleX(-scaleX());
    if (e_->flipY) setScaleY(-scaleY());
}

// The two settings go together. kBlendOver expects premultiplied colour, so opacity must scale RGB
// too; additive blending multiplies by alpha itself, and scaling RGB as well would count an
// opacity of 0.5 twice, as 0.25.
void SolidElement::applyShadedBlend(const TZElementProperties& p) {
    e_->blendMode = p.blendMode;
    if (p.blendMode == 1) {
        setBlendFunc(kBlendOver);
        setOpacityModifyRGB(true);
    } else {
        setBlendFunc(kBlendAdd);
        setOpacityModifyRGB(false);
    }
}

void SolidElement::takeShadedFields(const TZElementProperties& p) {
    e_->brightness = p.brightness;
    e_->aspectRatio = p.aspectRatio;
    e_->sourceBrightness = p.sourceBrightness;
    e_->flipX = p.flipX;
    e_->flipY = p.flipY;
    e_->gamma = p.gamma;
    e_->fog = p.fog;
    e_->saturation = p.saturation;
}

// The order matters: the fields are stored before applyShadedEdits works out opacity and flips
// from them.
void SolidElement::setElementProperties(const TZElementProperties& p) {
    takeShadedFields(p);
    e_->tempurature = p.tempurature;
    applyShadedEdits(p);
    applyShadedBlend(p);
}

// Mask

void SolidElement::touchStart() { lastTouch_ = {-1, -1}; }

// Forgetting the last point keeps the next stroke from being joined to this one by a line of
// stamps.
void SolidElement::touchEnd() {
    hideMaskCursor();
    lastTouch_ = {-1, -1};
}

void SolidElement::hideMaskCursor() {
    for (const auto& outline : {softBrushOutline_, hardBrushOutline_, squareBrushOutline_})
        if (outline) outline->setVisible(false);
}

// Waiting stamps are dropped so they cannot land in the cleared mask, and the kept state is given
// up, so restoreKeptMask then does nothing.
void SolidElement::maskReset() {
    stamps_.clear();
    hasKept_ = false;
    if (mask_) mask_->clear(0, 0, 0, 0);
    // Must follow the clear, which is itself a write that may change the generation.
    noteClearMask();
}

// Made on first use with the content size of that moment, and not resized afterwards. The result
// can be null, which callers check before painting.
const engine::RenderTexturePtr& SolidElement::mask() const {
    if (!mask_) {
        const Size size = contentSize();
        mask_ = engine::RenderTexture::create(wholePoints(size.width), wholePoints(size.height));
        noteClearMask();
    }
    return mask_;
}

// Remembers the generation at which the mask is known to be empty. Call it just after a clear or a
// fresh creation; a call after painting would make draw leave out the MASK stage and show the
// erased parts.
void SolidElement::noteClearMask() const {
    clearMaskGeneration_ = mask_ ? gl::StateCache::shared().textureGeneration(mask_->texture()->name()) : 0;
}

// Any write into the mask (a stroke, a restore) changes its generation.
bool SolidElement::maskIsClear() const {
    // No mask counts as clear, so an element never painted on needs no MASK stage.
    return !mask_ || gl::StateCache::shared().textureGeneration(mask_->texture()->name()) == clearMaskGeneration_;
}

// Maps a point in the space of position() to unscaled mask coordinates, with y measured from the
// top. For content of 100 by 50 at (200, 200), scale 2 and no rotation, (220, 210) gives q = (120,
// 40) and m = (60, 20).
bool SolidElement::maskPoint(Point point, Point& m) const {
    const Size size = contentSize();
    const double sx = scaleX(), sy = scaleY();
    const double ax = std::fabs(sx), ay = std::fabs(sy);
    // A zero or NaN scale has no inverse, so the touch is refused.
    if (!(ax > 0) || !(ay > 0)) return false;
    const double rotation = this->rotation();

    const double dx = point.x - position().x, dy = point.y - position().y;
    const double hw = size.width * ax / 2, hh = size.height * ay / 2;
    const Point centre{hw, hh};
    Point q{dx + hw, hh - dy};
    // The element's rotation is clockwise, and so is a positive turn in this downward space, hence
    // the minus to undo it.
    q = turned(q, centre, -rotation * kDegreesToRadians);

    // Mirroring one point equals turning it about the centre by an angle that depends on its
    // direction. With rotation 0 and a point straight to the right, phi is 0 and a horizontal flip
    // turns it by -180 degrees, to the left. With both flips the turn is half a circle whatever
    // the direction.
    const double phi = std::atan2(dy, dx) * 57.29578f;
    if (sx < 0 && sy > 0) q = turned(q, centre, ((rotation + phi) * 2 - 180) * kDegreesToRadians);
    else if (sy < 0 && sx > 0) q = turned(q, centre, (rotation + phi) * 2 * kDegreesToRadians);
    else if (sx < 0 && sy < 0) q = turned(q, centre, 3.1415927f);

    m = {q.x / ax, q.y / ay};
    // A tiny scale or a non-finite touch can still overflow the division, and such a point must
    // not reach the stamps.
    return std::isfinite(m.x) && std::isfinite(m.y);
}

// Needs currentBrush_ set, with its scale, opacity and blend already in place, since the stamp
// records them for a later draw.
void SolidElement::placeStamp(Point m, double contentHeight) {
    currentBrush_->setPosition(m);
    // The outline is a child in a space with y upward, so the height is turned over: 20 from the
    // top of a 50 high element becomes 30.
    if (currentCursor_) currentCursor_->setPosition({m.x, contentHeight - m.y});
    stamps_.push_back({currentBrush_, m, currentBrush_->scaleX(), currentBrush_->opacity(), currentBrush_->blendFunc()});
}

// Counts four bytes per pixel, so 256 by 128 gives 131072. Asking creates the mask if there is
// none yet.
size_t SolidElement::maskBytes() const {
    return mask() ? size_t(mask_->pixelsWide()) * size_t(mask_->pixelsHigh()) * 4 : 0;
}

// Tiles of the mask: which ones may hold paint, and for the kept copy which
// ones were copied (or were clear) before their first stamp since keepMask.

void SolidElement::noteTiles() {
    // Brings the painted flags into line with the mask before they are relied on. Tile counts are
    // rounded up, so a partial tile at the edge has a flag too.
    if (!mask_) return;
    const size_t wide = size_t(mask_->pixelsWide() + kKeptTilePixels - 1) / kKeptTilePixels;
    const size_t high = size_t(mask_->pixelsHigh() + kKeptTilePixels - 1) / kKeptTilePixels;
    const uint64_t generation = gl::StateCache::shared().textureGeneration(mask_->texture()->name());
    if (size_t(tilesWide_) != wide || size_t(tilesHigh_) != high) {
        tilesWide_ = int(wide), tilesHigh_ = int(high);
        // A new tile grid makes old flags and kept tiles meaningless, so the kept state is
        // dropped; the fill below then sets the flags.
        paintedTiles_.assign(wide * high, 1);
        keptTiles_.clear();
        hasKept_ = false;
    } else if (generation == tilesGeneration_) {
        // Nothing was written since tilesWritten, so the flags set stamp by stamp still hold.
        return;
    }
    // Cleared, or written by someone else: then any tile may hold paint.
    std::fill(paintedTiles_.begin(), paintedTiles_.end(), maskIsClear() ? 0 : 1);
    tilesGeneration_ = generation;
}

// Call after the element's own writes. Otherwise noteTiles would take them for someone else's and
// mark every tile painted, causing needless copies.
void SolidElement::tilesWritten() {
    if (mask_) tilesGeneration_ = gl::StateCache::shared().textureGeneration(mask_->texture()->name());
}

// Copies no pixels; it records which tiles held paint, and keepTilesUnder saves them as they are
// about to change. Waiting stamps are drawn first because they belong to the state being kept.
bool SolidElement::keepMask() {
    drawStamps();
    if (!mask()) {
        kept_.reset();
        hasKept_ = true;
        return true;
    }
    noteTiles();
    // Made when a painted tile is first copied: strokes over clear parts of
    // the mask need none.
    if (kept_ && (kept_->pixelsWide() != mask_->pixelsWide() || kept_->pixelsHigh() != mask_->pixelsHigh()))
        kept_.reset();
    hasKept_ = true;
    // From here a set flag means the tile was touched since this call.
    keptTiles_.assign(paintedTiles_.size(), 0);
    paintedWhenKept_ = paintedTiles_;
    // Lets restoreKeptMask declare the mask clear again, so that draw can leave out the MASK
    // stage.
    keptClear_ = maskIsClear();
    return true;
}

// Joins neighbouring flagged tiles of a row into one box, so flags 0 1 1 0 give a single call two
// tiles wide. Boxes at the right and far edges are cut to w and h.
void SolidElement::tileRuns(const std::vector<uint8_t>& tiles, int w, int h,
                            const std::function<void(int, int, int, int)>& f) const {
    for (int ty = 0; ty < tilesHigh_; ++ty)
        for (int tx = 0; tx < tilesWide_;) {
            if (!tiles[size_t(ty) * size_t(tilesWide_) + size_t(tx)]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < tilesWide_ && tiles[size_t(ty) * size_t(tilesWide_) + size_t(tx)]) ++tx;
            const int x = first * kKeptTilePixels, y = ty * kKeptTilePixels;
            f(x, y, std::min(tx * kKeptTilePixels, w) - x, std::min(y + kKeptTilePixels, h) - y);
        }
}

// Both textures must have the same size, as each box keeps its place. Pending draws are flushed
// first so that the source holds them.
void SolidElement::copyTiles(const std::vector<uint8_t>& tiles, engine::RenderTexture& from,
                             engine::RenderTexture& to) const {
    auto& cache = gl::StateCache::shared();
    cache.flushPendingDraws();
    const GLuint previous = cache.framebuffer();
    cache.bindFramebuffer(from.framebuffer());
    cache.bindTexture2DN(0, to.texture()->name());
    tileRuns(tiles, to.pixelsWide(), to.pixelsHigh(),
             [](int x, int y, int w, int h) { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, w, h); });
    // The copy goes straight to GL, so the cache has to be told that the texture changed.
    cache.touchTexture(to.texture()->name());
    cache.bindFramebuffer(previous);
}

// glClear obeys the scissor box, which confines each clear to its run of tiles. The caller's
// scissor and framebuffer are put back at the end.
void SolidElement::clearTiles(const std::vector<uint8_t>& tiles, engine::RenderTexture& target) const {
    auto& cache = gl::StateCache::shared();
    cache.flushPendingDraws();
    const GLuint previous = cache.framebuffer();
    const bool scissor = cache.scissorEnabled();
    const gl::Box box = cache.scissorBox();
    cache.bindFramebuffer(target.framebuffer());
    cache.setScissorEnabled(true);
    glClearColor(0, 0, 0, 0);
    tileRuns(tiles, target.pixelsWide(), target.pixelsHigh(), [&](int x, int y, int w, int h) {
        cache.setScissorBox(x, y, w, h);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    cache.touchFramebuffer();
    cache.setScissorBox(box.x, box.y, box.width, box.height);
    cache.setScissorEnabled(scissor);
    cache.bindFramebuffer(previous);
}

// Must run before the stamps are drawn, while the mask still holds the pixels to save. The caller
// ensures that mask_ exists.
void SolidElement::keepTilesUnder(const std::vector<Stamp>& stamps) {
    noteTiles();
    const Size points = mask_->texture()->contentSize();
    if (!(points.width > 0) || !(points.height > 0) || paintedTiles_.empty()) return;
    // Stamps are placed in points but tiles count pixels, so these factors convert between them.
    const double px = mask_->pixelsWide() / double(points.width), py = mask_->pixelsHigh() / double(points.height);
    const bool keeping = hasKept_ && keptTiles_.size() == paintedTiles_.size();
    std::vector<uint8_t> copy;
    for (const Stamp& s : stamps) {
        // The stamp's quad in mask pixels, a pixel wider each way.
        const Size size = s.brush->contentSize();
        const Point anchor = s.brush->anchorPoint();
        const double sw = size.width * std::fabs(double(s.scale)), sh = size.height * std::fabs(double(s.scale));
        // A brush 64 wide at scale 0.5, centred on x = 100 with two pixels per point, covers 168
        // to 232, widened here to 167 to 233.
        const double x0 = (s.position.x - anchor.x * sw) * px - 1, x1 = (s.position.x + (1 - anchor.x) * sw) * px + 1;
        const double y0 = (s.position.y - anchor.y * sh) * py - 1, y1 = (s.position.y + (1 - anchor.y) * sh) * py + 1;
        // The negated tests drop NaN edges along with stamps wholly outside the mask.
        if (!(x1 >= 0) || !(y1 >= 0) || !(x0 < mask_->pixelsWide()) || !(y0 < mask_->pixelsHigh())) continue;
        const int tx0 = int(std::max(x0, 0.0)) / kKeptTilePixels, ty0 = int(std::max(y0, 0.0)) / kKeptTilePixels;
        // The bound of 1e9 keeps the cast within int before the index is held to the last tile.
        const int tx1 = std::min(int(std::min(x1, 1e9)) / kKeptTilePixels, tilesWide_ - 1);
        const int ty1 = std::min(int(std::min(y1, 1e9)) / kKeptTilePixels, tilesHigh_ - 1);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const size_t i = size_t(ty) * size_t(tilesWide_) + size_t(tx);
                // Tiles that were clear when kept need no copy: restoring clears them.
                if (keeping && !keptTiles_[i]) {
                    // Set for clear tiles as well. A second stamp must not copy the tile again, as
                    // it would then save paint newer than the kept state.
                    keptTiles_[i] = 1;
                    if (paintedWhenKept_[i]) {
                        if (copy.empty()) copy.assign(paintedTiles_.size(), 0);
                        copy[i] = 1;
                    }
                }
                paintedTiles_[i] = 1;
            }
    }
    if (copy.empty()) return;
    if (!kept_) kept_ = engine::RenderTexture::createInPixels(mask_->pixelsWide(), mask_->pixelsHigh());
    if (kept_) copyTiles(copy, *mask_, *kept_);
    // Without its copy the mask can no longer step back.
    else hasKept_ = false;
}

// Draws waiting stamps first, so they are undone with the rest instead of landing on the restored
// mask later.
void SolidElement::restoreKeptMask() {
    drawStamps();
    if (!hasKept_ || !mask_ || keptTiles_.size() != paintedWhenKept_.size()) return;
    noteTiles();
    std::vector<uint8_t> copy(keptTiles_.size(), 0), clear(keptTiles_.size(), 0);
    bool copying = false;
    for (size_t i = 0; i < keptTiles_.size(); ++i) {
        // Touched tiles that held paint come back from kept_; those that were clear are simply
        // cleared. Untouched tiles are left alone.
        copy[i] = keptTiles_[i] && paintedWhenKept_[i];
        clear[i] = keptTiles_[i] && !paintedWhenKept_[i];
        copying = copying || copy[i];
    }
    if (copying && kept_) copyTiles(copy, *kept_, *mask_);
    clearTiles(clear, *mask_);
    // The flags start over while hasKept_ stays set, so later strokes can be stepped back to the
    // same state again.
    std::fill(keptTiles_.begin(), keptTiles_.end(), 0);
    paintedTiles_ = paintedWhenKept_;
    // Comes after the copies and clears, since those writes change the generation it records.
    if (keptClear_) noteClearMask();
    tilesWritten();
}

void SolidElement::dropKeptMask() {
    kept_.reset();
    hasKept_ = false;
    keptTiles_.clear();
    paintedWhenKept_.clear();
}

// Until endMaskBatch, setMaskPosition only queues its stamps. keepMask and restoreKeptMask still
// draw the queue at once.
void SolidElement::beginMaskBatch() { batching_ = true; }

void SolidElement::endMaskBatch() {
    batching_ = false;
    drawStamps();
}

// Empties the queue in one pass over the mask. Without a mask the stamps are discarded.
void SolidElement::drawStamps() {
    if (stamps_.empty() || !mask_) {
        stamps_.clear();
        return;
    }
    // The brushes are left as the last brush event left them.
    auto put = [](const Stamp& s) {
        s.brush->setOpacity(s.opacity);
        s.brush->setBlendFunc(s.blend);
        s.brush->setScale(s.scale);
        s.brush->setPosition(s.position);
    };
    std::vector<Stamp> kept;
    for (const auto& brush : {softEraseBrush_, hardEraseBrush_, squareEraseBrush_})
        if (brush) kept.push_back({brush.get(), brush->position(), brush->scaleX(), brush->opacity(), brush->blendFunc()});

    // A clip box of the screen has no meaning inside the mask.
    auto& cache = gl::StateCache::shared();
    const bool scissor = cache.scissorEnabled();
    cache.setScissorEnabled(false);
    // Has to precede begin(), because the tiles must be saved before painting and the copy binds
    // framebuffers of its own.
    keepTilesUnder(stamps_);
    mask_->begin();
    {
        // One draw for the stamps that share a brush and blend.
        engine::Node::VisitGroup group;
        for (const Stamp& s : stamps_) {
            put(s);
            s.brush->visit();
        }
    }
    mask_->end();
    // Takes over the generation left by this pass, whose tiles keepTilesUnder has already marked.
    tilesWritten();
    cache.setScissorEnabled(scissor);
    stamps_.clear();
    for (const Stamp& k : kept) put(k);
}

// Mode 0 is the soft brush, 2 the square one and any other value the hard one. A touch that cannot
// be mapped still shows the outline and sets the brush's opacity and blend, but places no stamp.
void SolidElement::setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                                   float brushOpacity) {
    hideMaskCursor();
    switch (maskMode) {
    case 0:
        currentBrush_ = softEraseBrush_.get();
        currentCursor_ = softBrushOutline_.get();
        break;
    case 2:
        currentBrush_ = squareEraseBrush_.get();
        currentCursor_ = squareBrushOutline_.get();
        break;
    default:
        currentBrush_ = hardEraseBrush_.get();
        currentCursor_ = hardBrushOutline_.get();
        break;
    }
    if (currentCursor_) currentCursor_->setVisible(true);
    if (!currentBrush_ || !mask()) return;

    currentBrush_->setOpacity(toByte(brushOpacity * 255.0f, ByteRule::Clamp));
    currentBrush_->setBlendFunc(eraseMode ? kBrushErase : kBrushRestore);

    Point m;
    if (!maskPoint(point, m)) return;

    // Dividing by the view and element scales keeps the brush the same size on screen. View scale
    // 2, element scale 0.5 and size 4 give 2.5 / 10 * 4 = 1. A zero view scale ends in the finite
    // check below.
    double brushScale = 2.5 / (double(viewScale) * 10.0 * std::fabs(double(scaleX()))) * double(brushSize);
    if (isTablet()) brushScale *= contentScale();
    if (!std::isfinite(brushScale)) return;

    if (lastTouch_ == Point{-1, -1}) lastTouch_ = m;
    currentBrush_->setScale(float(brushScale));
    if (currentCursor_) currentCursor_->setScale(float(brushScale));

    const double height = contentSize().height;
    placeStamp(m, height);

    // Fill the gap back to the previous point with stamps about a tenth of
    // the brush's width apart.
    const Point back = lastTouch_ - m;
    const double dist = back.length();
    // A brush 64 wide at scale 0.5 gives floor(3.2) = 3. The minimum of 1 keeps the loop advancing
    // for tiny brushes.
    const double step =
        std::max(std::floor(currentBrush_->contentSize().width * double(currentBrush_->scaleX()) / 10.0), 1.0);
    if (dist > 1 && std::isfinite(dist)) {
        const double end = std::trunc(dist);
        // Walks from the new point back toward the old one: distance 10 and step 3 give offsets 0,
        // 3, 6 and 9. It stops short of the old point, which the previous event stamped.
        for (double i = 0; i < end; i = std::trunc(i + step)) placeStamp(m + back * (i / dist), height);
    }

    lastTouch_ = m;
    if (!batching_) drawStamps();
}
