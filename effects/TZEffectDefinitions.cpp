/*
 * Plays an effect's recipe into an element factory, turning its steps into single elements,
 * spreads, arrays and presets. Both createEffect overloads set factory_ first; run then passes on
 * the id, plays the steps in order and closes with initElements. The steps reach the factory
 * through factory_ and not through run's argument, so both must be the same object. Spreads and
 * arrays with a count share walkDepths, which calls back once per depth. An element is created,
 * adjusted and then added, and one that could not be created is skipped.
 */
#include "effects/TZEffectDefinitions.h"

#include <algorithm>

#include "effects/LayerElementFactory.h"
#include "effects/TZEffectLayer.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/RandomSource.h"

TZEffectDefinitions::TZEffectDefinitions() : TZEffectDefinitions(RecipeBook::program()) {}

// Only the address of the book is kept, so the book must outlive this object.
TZEffectDefinitions::TZEffectDefinitions(const RecipeBook& book) : book_(&book) {}

// Returns true in every case, also for an id without a recipe, so the result does not tell whether
// anything was added.
bool TZEffectDefinitions::createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& target) {
    effectLayer_ = target;
    if (!target) {
        // Nothing to fill; the catalogue's caller still gets its answer.
        factory_.reset();
        return true;
    }
    // A new factory is made for each call, so none is carried over from an earlier layer.
    factory_ = std::make_shared<LayerElementFactory>(target);
    return run(effectID, *factory_);
}

// Fills a factory supplied by the caller and leaves effectLayer_ as it was. A null target still
// replaces factory_, so later steps cannot reach the previous factory.
bool TZEffectDefinitions::createEffect(int effectID, const std::shared_ptr<RecipeElementFactory>& target) {
    factory_ = target;
    if (!target) return true;
    return run(effectID, *target);
}

// Prepares the object for direct calls to the spread methods, without running a recipe. A layer
// that is already gone clears the factory, and those methods then add nothing.
void TZEffectDefinitions::setEffectLayer(std::weak_ptr<TZEffectLayer> layer) {
    effectLayer_ = std::move(layer);
    if (effectLayer_.expired()) {
        factory_.reset();
    } else {
        factory_ = std::make_shared<LayerElementFactory>(effectLayer_);
    }
}

// The id is set before the first element is created, and initElements runs after the last step,
// when the elements have been added. An id the book does not know skips the steps but still gets
// both calls.
bool TZEffectDefinitions::run(int effectID, RecipeElementFactory& target) {
    // A float holds whole numbers exactly up to 16,777,216, so ids up to there pass unchanged.
    target.setEffectID(static_cast<float>(effectID));
    // The purge comes before the steps, so it cannot touch pictures that this recipe is about to
    // load.
    engine::TextureCache::sharedTextureCache().removeUnusedTextures();
    if (const Recipe* recipe = book_->find(effectID)) {
        for (const RecipeStep& step : recipe->steps) runStep(step);
    }
    target.initElements();
    return true;
}

void TZEffectDefinitions::runStep(const RecipeStep& step) {
    const FactoryArgs& a = step.args;
    // The recipe's count has 64 bits while the spreads take an int. Clamping turns 3,000,000,000
    // into 2,147,483,647, where a plain cast would give a negative number and so no elements. The
    // polygon array takes the unclamped count.
    const int count = static_cast<int>(std::clamp<std::int64_t>(step.elementCount, INT32_MIN, INT32_MAX));
    switch (step.type) {
    case StepType::Element: createElementRow(step); break;
    case StepType::PolygonSpread:
        createPolySpread2(step.image, a.brightness, a.scale, false, count, step.spreadRange, a.depth);
        break;
    case StepType::RotateSpread:
        createRotateSpread(step.image, a.brightness, a.scale, false, count, step.spreadRange, a.depth);
        break;
    case StepType::DashSpread:
        // The dash spreads also pass on the step's offsetY; the polygon and rotate spreads above
        // have no such parameter and use 0.
        createDashSpread(step.image, a.brightness, a.scale, count, step.spreadRange, a.depth, a.offsetY);
        break;
    case StepType::WhiteDashSpread:
        createWhiteDashSpread(step.image, a.brightness, a.scale, count, step.spreadRange, a.depth, a.offsetY);
        break;
    case StepType::PolygonArray:
        createPolygonArray(step.image, a.brightness, a.scale, a.tint, a.aspectRatio, a.rotation, step.elementCount,
                           step.spreadRange, a.depth, step.colorVarianceValue, step.scaleVarianceValue, a.rgbSplit);
        break;
    case StepType::Preset:
        if (factory_) factory_->applyPreset(step.preset);
        break;
    }
}

// Creates the step's element, applies its setters in stored order and adds it last, so it joins
// the target fully configured. When two setters write the same property, the later one is applied
// last.
void TZEffectDefinitions::createElementRow(const RecipeStep& step) {
    if (!factory_) return;
    ElementHandle element = factory_->create(step.kind, step.form(), step.image, step.args);
    if (element == ElementHandle::None) return;
    // Only the first setterCount entries of setters are read; the rest of the array is ignored.
    for (int i = 0; i < step.setterCount; ++i) {
        const InitialSetter& setter = step.setters[static_cast<std::size_t>(i)];
        switch (setter.type) {
        case SetterType::InitialColor: factory_->setInitialColor(element, setter.color); break;
        case SetterType::InitialRotation: factory_->setInitialRotation(element, setter.value); break;
        case SetterType::InitialScale: factory_->setInitialScale(element, setter.value); break;
        case SetterType::InitialBrightness: factory_->setInitialBrightness(element, setter.value); break;
        case SetterType::InitialRGBSplit: factory_->setInitialRGBSplit(element, setter.value); break;
        case SetterType::ClearRotateToSource: factory_->clearRotateToSource(element); break;
        // Setters carry a float, so the flag is stored as a number: 0 means false and any other
        // value true.
        case SetterType::Vertical: factory_->setVertical(element, setter.value != 0.0f); break;
        }
    }
    factory_->add(element);
}

// Draws and the walk.

int TZEffectDefinitions::percentDraw() {
    return static_cast<int>(foundation::RandomSource::shared().arc4random() % 101u);
}

// Scales 32 random bits by 2 to the power -32. The range is 0 to 1 with 1 included, because the
// largest draws round up to 4,294,967,296 when converted to float.
float TZEffectDefinitions::unitDraw() {
    return static_cast<float>(foundation::RandomSource::shared().arc4random()) * 0x1p-32f;
}

// Lowers the depth by step plus a jitter between -0.1 and 0.1. From depth 1 with step 0.2, percent
// 0 gives 0.9, 50 gives 0.8 and 100 gives 0.7. With a step below 0.1 a low percent raises the
// depth instead, so a walk need not fall steadily.
float TZEffectDefinitions::spreadWalkStep(float depth, float step, int percent) {
    const double delta = static_cast<double>(percent) / 100.0 * 0.2 + static_cast<double>(step) - 0.1;
    return static_cast<float>(static_cast<double>(depth) - delta);
}

namespace {

// How the depth moves on after each element of a walk.
enum class DepthStep {
    Jittered,          // the spread walk, one percent draw per element
    JitteredIfSpread,  // the same, only when the spread is above 0
    EvenIfSpread,      // exactly spread / count, only when the spread is above 0
};

// The walk of every spread and array: place(depth) count times, from `start`
// on, stepping the depth after each element. No element and no draw for a
// count below 1; the draws are taken whether or not an element was made.
template <class Place>
void walkDepths(std::int64_t count, float spread, float start, DepthStep rule, Place&& place) {
    // This also keeps the division below from seeing a count of zero.
    if (count < 1) return;
    // The walk stops one step short of the full spread: 4 elements over a spread of 2 from depth 1
    // lie, when evenly spaced, at 1, 0.5, 0 and -0.5, not at -1.
    const float step = spread / static_cast<float>(count);
    float depth = start;
    for (std::int64_t i = 0; i < count; ++i) {
        place(depth);
        // The draw follows the last element too, so a jittered walk takes exactly count percent
        // draws. Plain Jittered also moves the depth when the spread is 0, by up to 0.1 each time,
        // while the other two rules then leave every element at the start depth.
        if (rule == DepthStep::Jittered || (rule == DepthStep::JitteredIfSpread && spread > 0.0f)) {
            depth = TZEffectDefinitions::spreadWalkStep(depth, step, TZEffectDefinitions::percentDraw());
        } else if (rule == DepthStep::EvenIfSpread && spread > 0.0f) {
            depth -= step;
        }
    }
}

// Sets the three values that every spread supplies; the other arguments keep the defaults of
// FactoryArgs.
FactoryArgs placement(float depth, float brightness, float scale) {
    FactoryArgs args;
    args.depth = depth;
    args.brightness = brightness;
    args.scale = scale;
    return args;
}

} // namespace

// Without a factory this answers None, the same as a failed creation, so callers need one test
// before they use factory_.
ElementHandle TZEffectDefinitions::make(ElementClass kind, FactoryForm form, const std::string& file,
                                        const FactoryArgs& args) {
    if (!factory_) return ElementHandle::None;
    return factory_->create(kind, form, file, args);
}

// Spreads used by recipes.

void TZEffectDefinitions::walkSpread(ElementClass kind, FactoryForm form, const std::string& file, float brightness,
                                     float scale, int count, float spread, float offset, float offsetY, bool white) {
    // The parameter offset is the depth of the first element, not a shift added to each; offsetY
    // goes to every element unchanged.
    walkDepths(count, spread, offset, DepthStep::Jittered, [&](float depth) {
        FactoryArgs args = placement(depth, brightness, scale);
        args.offsetY = offsetY;
        // Only the polygon and rotate spreads use the randomizing form, so dashes are created with
        // this flag off.
        args.randomize = form == FactoryForm::OffsetYRandomize;
        ElementHandle element = make(kind, form, file, args);
        // Returning leaves only the callback: the walk goes on and still takes its draw, so the
        // depths of later elements do not depend on this failure.
        if (element == ElementHandle::None) return;
        if (white) factory_->setInitialColor(element, engine::Color3B{255, 255, 255});
        factory_->add(element);
    });
}

void TZEffectDefinitions::createPolySpread2(const std::string& file, float brightness, float scale, bool wide,
                                            int count, float spread, float offset) {
    (void)wide;
    walkSpread(ElementClass::PolygonElement, FactoryForm::OffsetYRandomize, file, brightness, scale, count, spread,
               offset, 0.0f, false);
}

void TZEffectDefinitions::createRotateSpread(const std::string& file, float brightness, float scale, bool wide,
                                             int count, float spread, float offset) {
    (void)wide;
    walkSpread(ElementClass::RotateElementRandom, FactoryForm::OffsetYRandomize, file, brightness, scale, count,
               spread, offset, 0.0f, false);
}

void TZEffectDefinitions::createDashSpread(const std::string& file, float brightness, float scale, int count,
                                           float spread, float offset, float offsetY) {
    walkSpread(ElementClass::Dash, FactoryForm::OffsetY, file, brightness, scale, count, spread, offset, offsetY,
               false);
}

// Differs from createDashSpread only in that each dash gets white as its initial colour before it
// is added.
void TZEffectDefinitions::createWhiteDashSpread(const std::string& file, float brightness, float scale, int count,
                                                float spread, float offset, float offsetY) {
    walkSpread(ElementClass::Dash, FactoryForm::OffsetY, file, brightness, scale, count, spread, offset, offsetY,
               true);
}

// Makes elements whose size, colour and brightness vary at random around the given values. Every
// element uses five unit draws, then one percent draw for the depth, whatever the variances are.
void TZEffectDefinitions::variedArray(ElementClass kind, bool alwaysVaryColor, const std::string& file,
                                      float brightness, float scale, engine::Color4F tint, float aspectRatio,
                                      std::int64_t count, float spread, float depth, float colorVariance,
                                      float scaleVariance) {
    // The scale factor is centred on 1 and is scaleVariance wide: a variance of 0.4 gives 0.8 to
    // 1.2.
    const float scaleMin = 1.0f - scaleVariance * 0.5f;
    const float scaleWidth = scaleVariance;
    // The colour range is wider, 0.75 of the variance to each side: a variance of 0.4 gives 0.7 to
    // 1.3. Brightness uses the same range.
    const float colorMin = 1.0f - colorVariance * 0.75f;
    const float colorWidth = colorVariance * 1.5f;
    walkDepths(count, spread, depth, DepthStep::Jittered, [&](float elementDepth) {
        // The order of these draws is part of the result, since they come from one shared
        // sequence. Separate statements fix that order, which operands within one expression would
        // not.
        const float u0 = unitDraw();
        const float elementScale = (scaleMin + scaleWidth * u0) * scale;
        const float u1 = unitDraw();
        const float u2 = unitDraw();
        const float u3 = unitDraw();
        float red = tint.r, green = tint.g, blue = tint.b;
        // The colour draws are taken before this test, so skipping the variation does not shift
        // the later draws. With a variance of 0 the factor is 1, and the branch then only caps the
        // tint: a red of 1.5 becomes 1 for dashes but passes unchanged for polygons.
        if (alwaysVaryColor || colorVariance > 0.0f) {
            red = std::min(tint.r * (colorMin + colorWidth * u1), 1.0f);
            green = std::min(tint.g * (colorMin + colorWidth * u2), 1.0f);
            blue = std::min(tint.b * (colorMin + colorWidth * u3), 1.0f);
        }
        // Brightness has a draw of its own, so it varies independently of the colour, and unlike
        // the colour it has no cap at 1.
        const float u4 = unitDraw();
        FactoryArgs args = placement(elementDepth, (colorMin + colorWidth * u4) * brightness, elementScale);
        // Alpha is fixed at 1; the alpha of the tint passed in is not used.
        args.tint = engine::Color4F{red, green, blue, 1.0f};
        args.aspectRatio = aspectRatio;
        ElementHandle element = make(kind, FactoryForm::OffsetYTintAspectRatio, file, args);
        if (element != ElementHandle::None) factory_->add(element);
    });
}

void TZEffectDefinitions::createPolygonArray(const std::string& file, float brightness, float scale,
                                             engine::Color4F tint, float aspectRatio, float rotation,
                                             std::int64_t count, float spread, float depth, float colorVariance,
                                             float scaleVariance, float RGBSplit) {
    // Rotation and RGB split do not reach the elements.
    (void)rotation;
    (void)RGBSplit;
    // The false lets a tint pass untouched when colorVariance is 0; createDashArray passes true
    // here.
    variedArray(ElementClass::PolygonElement, false, file, brightness, scale, tint, aspectRatio, count, spread, depth,
                colorVariance, scaleVariance);
}

// Spreads no recipe uses.

void TZEffectDefinitions::createPolyspread(const std::string& file) {
    createPolyspread(file, 1.0f, 1.0f, false);
}

void TZEffectDefinitions::createPolyspread(const std::string& file, float brightness, float scale, bool wide) {
    createPolyspread(file, brightness, scale, wide, false);
}

// Places polygons at fixed depths from a table, so it takes no random draws and gives the same
// depths on each call.
void TZEffectDefinitions::createPolyspread(const std::string& file, float brightness, float scale, bool wide,
                                           bool dense) {
    (void)wide;
    auto place = [&](float depth) {
        ElementHandle element =
            make(ElementClass::PolygonElement, FactoryForm::Base, file, placement(depth, brightness, scale));
        if (element != ElementHandle::None) factory_->add(element);
    };
    for (float depth : kPolyspreadDepths) place(depth);
    // The dense depths come on top of the regular ones and do not replace them.
    if (dense) {
        for (float depth : kPolyspreadDenseDepths) place(depth);
    }
}

// Creates one edge flare per table entry, all with the same colour, brightness and scale; depth
// and trigger value come from the entry.
void TZEffectDefinitions::edgeSpread(const std::array<EdgeSpreadFlare, 8>& flares, const std::string& file,
                                     float brightness, float scale, std::uint32_t color) {
    // Unpacks a colour written as 0xRRGGBB: 0xFF8000 becomes 255, 128, 0. Bits above the lowest 24
    // are ignored.
    const engine::Color3B rgb{static_cast<std::uint8_t>((color >> 16) & 0xffu),
                              static_cast<std::uint8_t>((color >> 8) & 0xffu),
                              static_cast<std::uint8_t>(color & 0xffu)};
    for (const EdgeSpreadFlare& flare : flares) {
        ElementHandle element =
            make(ElementClass::EdgeFlare, FactoryForm::Base, file, placement(flare.depth, brightness, scale));
        // A flare that could not be created is passed over and the remaining entries are still
        // tried.
        if (element == ElementHandle::None) continue;
        factory_->setColor(element, rgb);
        factory_->setTriggerIn(element, flare.triggerIn);
        factory_->add(element);
    }
}

void TZEffectDefinitions::createEdgeSpread(const std::string& file, float brightness, float scale,
                                           std::uint32_t color) {
    edgeSpread(kEdgeSpread, file, brightness, scale, color);
}

void TZEffectDefinitions::createEdgeSpread2(const std::string& file, float brightness, float scale,
                                            std::uint32_t color) {
    edgeSpread(kEdgeSpread2, file, brightness, scale, color);
}

// Walks bokeh elements from depth offset, with jittered or even steps. When the spread is 0 or
// less, both rules put every element at offset and take no draws.
void TZEffectDefinitions::bokehWalk(const std::string& file, float brightness, float scale, int count, float spread,
                                    float offset, bool jitter, bool rain) {
    walkDepths(count, spread, offset, jitter ? DepthStep::JitteredIfSpread : DepthStep::EvenIfSpread,
               [&](float depth) {
                   ElementHandle element =
                       make(ElementClass::Bokeh, FactoryForm::Base, file, placement(depth, brightness, scale));
                   if (element == ElementHandle::None) return;
                   // The rotation is set before the element is added, and it is the only
                   // difference between a rain spread and a jittered bokeh spread.
                   if (rain) factory_->setRotation(element, -45.0f);
                   factory_->add(element);
               });
}

void TZEffectDefinitions::createBokehSpread(const std::string& file, float brightness, float scale, int count,
                                            float spread, float offset) {
    bokehWalk(file, brightness, scale, count, spread, offset, true, false);
}

// Uses even steps and so takes no random draws: 4 elements over a spread of 1 from offset 1 lie at
// 1, 0.75, 0.5 and 0.25.
void TZEffectDefinitions::createColorBokehSpread(const std::string& file, float brightness, float scale, int count,
                                                 float spread, float offset, std::uint32_t color) {
    (void)color;
    bokehWalk(file, brightness, scale, count, spread, offset, false, false);
}

// Shares the random walk of createPolygonArray but makes dashes, and its colour always goes
// through the variation and the cap at 1.
void TZEffectDefinitions::createDashArray(const std::string& file, float brightness, float scale,
                                          engine::Color4F tint, float aspectRatio, float rotation, std::int64_t count,
                                          float spread, float depth, float colorVariance, float scaleVariance) {
    (void)rotation;
    variedArray(ElementClass::Dash, true, file, brightness, scale, tint, aspectRatio, count, spread, depth,
                colorVariance, scaleVariance);
}

void TZEffectDefinitions::createRainSpread(const std::string& file, float brightness, float scale, int count,
                                           float spread, float offset) {
    bokehWalk(file, brightness, scale, count, spread, offset, true, true);
}
