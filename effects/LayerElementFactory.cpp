/*
 * Builds a layer's elements as a recipe asks for them. create makes an element, stores it in made_
 * and returns its index as the handle; the setters find the element again through that handle, and
 * add passes it to the layer and empties the slot. Setters do nothing for a handle with no element
 * behind it. The layer is held weakly and locked at each use. The same recipes can also run
 * against a recorder that only lists their pictures, which is how prefetching learns what to load.
 */
#include "effects/LayerElementFactory.h"

#include <string>
#include <type_traits>

#include "effects/Element.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectLayer.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"

#include "effects/BlurElement.h"
#include "effects/Bokeh.h"
#include "effects/BrightnessElement.h"
#include "effects/Caustic.h"
#include "effects/CenterFlare.h"
#include "effects/ChromaRing.h"
#include "effects/Dash.h"
#include "effects/EdgeFlare.h"
#include "effects/FireElement.h"
#include "effects/PlasmaElement.h"
#include "effects/PolygonElement.h"
#include "effects/RotateElement.h"
#include "effects/RotateElementRandom.h"
#include "effects/SolidElement.h"
#include "effects/SourceElement.h"
#include "effects/WhiteElement.h"

// Every kind of this build.
#define ORV_AVAILABLE_KINDS(X) \
    X(Element) \
    X(BlurElement) \
    X(Bokeh) \
    X(BrightnessElement) \
    X(Caustic) \
    X(CenterFlare) \
    X(ChromaRing) \
    X(Dash) \
    X(EdgeFlare) \
    X(FireElement) \
    X(PlasmaElement) \
    X(PolygonElement) \
    X(RotateElement) \
    X(RotateElementRandom) \
    X(SolidElement) \
    X(SourceElement) \
    X(WhiteElement)

namespace {

// A kind's own factory ...offsetY:random: / ...offsetY:randomize:, if it
// declares one (an exact bool overload).
template <class Kind>
concept HasOffsetYRandomFactory = requires {
    static_cast<std::shared_ptr<Kind> (*)(const std::string&, float, float, float, float, bool)>(
        &Kind::createWithFile);
};

// A kind's own ...offsetY:tint:aspectRatio:RGBSplit:, if it declares one.
template <class Kind>
concept HasTintRGBSplitFactory = requires(const std::string& f, float v, engine::Color4F t) {
    // The call is only checked for whether it compiles and is never run; createAs uses the answer
    // to choose its branch at compile time.
    Kind::createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(f, v, v, v, v, t, v, v);
};

// Makes a Kind through the factory the form names.
template <class Kind>
std::shared_ptr<Element> createAs(FactoryForm form, const std::string& f, const FactoryArgs& a) {
    const float d = a.depth, b = a.brightness, s = a.scale;
    switch (form) {
    case FactoryForm::Base: return Kind::createWithFile(f, d, b, s);
    case FactoryForm::AspectRatio:
        return Kind::createWithFileDepthBrightnessScaleAspectRatio(f, d, b, s, a.aspectRatio);
    case FactoryForm::OffsetY: return Kind::createWithFile(f, d, b, s, a.offsetY);
    case FactoryForm::OffsetYAspectRatio: return Kind::createWithFile(f, d, b, s, a.offsetY, a.aspectRatio);
    case FactoryForm::OffsetYTintAspectRatio:
        return Kind::createWithFile(f, d, b, s, a.offsetY, a.tint, a.aspectRatio);
    // This call and the one before it differ only in the type of the last argument. The aspect
    // ratio and the flag must keep distinct types in FactoryArgs, or overload resolution would
    // pick the wrong factory.
    case FactoryForm::OffsetYTintRandomize: return Kind::createWithFile(f, d, b, s, a.offsetY, a.tint, a.randomize);
    case FactoryForm::OffsetYTintRandomizeAspectRatio:
        return Kind::createWithFile(f, d, b, s, a.offsetY, a.tint, a.randomize, a.aspectRatio);
    case FactoryForm::OffsetYTintAspectRatioRotation:
        return Kind::createWithFile(f, d, b, s, a.offsetY, a.tint, a.aspectRatio, a.rotation);
    case FactoryForm::OffsetYRandom:
    case FactoryForm::OffsetYRandomize:
        // The concept demands the exact bool overload because a bool also converts to float. A
        // plain test call could be satisfied by the factory that takes an aspect ratio, and the
        // flag would then be read as 0 or 1 of aspect.
        if constexpr (HasOffsetYRandomFactory<Kind>) {
            return Kind::createWithFile(f, d, b, s, a.offsetY, a.randomize);
        } else {
            // The same initializer call: white tint, the flag, aspect 1, rotation 0.
            return Kind::createWithFile(f, d, b, s, a.offsetY, Element::kWhite, a.randomize);
        }
    case FactoryForm::OffsetYTintAspectRatioRGBSplit:
        if constexpr (HasTintRGBSplitFactory<Kind>) {
            return Kind::createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(f, d, b, s, a.offsetY,
                                                                                          a.tint, a.aspectRatio,
                                                                                          a.rgbSplit);
        } else {
            // The same steps: the tinted element without randomising, then the split.
            std::shared_ptr<Element> element = Kind::createWithFile(f, d, b, s, a.offsetY, a.tint, a.aspectRatio);
            // The split is applied after creation, so a picture that failed to load has to be
            // passed over here.
            if (element) element->setInitialRGBSplit(a.rgbSplit);
            return element;
        }
    }
    // A form outside the cases above gives null, which create handles like a picture that could
    // not be loaded.
    return nullptr;
}

// Notes the picture of every element a recipe asks for and makes nothing.
class ImageRecorder : public RecipeElementFactory {
public:
    std::vector<std::string> images;

    void setEffectID(float) override {}
    ElementHandle create(ElementClass, FactoryForm, const std::string& image, const FactoryArgs&) override {
        // Order and duplicates are kept, so a picture used by two elements is listed twice.
        images.push_back(image);
        // Handles count up from 0 as they do in the real factory, so the recipe gets a distinct
        // one for each element. The first picture gives size 1 and handle 0.
        return static_cast<ElementHandle>(static_cast<int>(images.size()) - 1);
    }
    void setInitialColor(ElementHandle, engine::Color3B) override {}
    void setInitialRotation(ElementHandle, float) override {}
    void setInitialScale(ElementHandle, float) override {}
    void setInitialBrightness(ElementHandle, float) override {}
    void setInitialRGBSplit(ElementHandle, float) override {}
    void clearRotateToSource(ElementHandle) override {}
    void setVertical(ElementHandle, bool) override {}
    void setColor(ElementHandle, engine::Color3B) override {}
    void setTriggerIn(ElementHandle, float) override {}
    void setRotation(ElementHandle, float) override {}
    void add(ElementHandle) override {}
    void applyPreset(SupportPreset) override {}
    void initElements() override {}
};

// Draws that cost nothing and touch no stream; the pictures a recipe names
// do not depend on its draws.
class NoDraws : public foundation::RandomSource {
public:
    std::int32_t random() override { return 0; }
    std::uint32_t arc4random() override { return 0; }
    void seed(std::uint32_t) override {}
};

template <class Kind>
Kind* as(const std::shared_ptr<Element>& element) {
    // The result is null both for an empty pointer and for an element of another kind, so one test
    // in the caller covers both.
    return dynamic_cast<Kind*>(element.get());
}

} // namespace

// Holding the layer weakly keeps the factory from prolonging its life. Once the layer is gone,
// create still makes elements, but presets and the effect ID are ignored.
LayerElementFactory::LayerElementFactory(std::weak_ptr<TZEffectLayer> layer) : layer_(std::move(layer)) {}

LayerElementFactory::~LayerElementFactory() = default;

bool LayerElementFactory::canCreate(ElementClass kind) {
    switch (kind) {
#define ORV_KIND_CASE(name) \
    case ElementClass::name: return true;
        // This expands the same list that create uses, so the two agree on which kinds exist. A
        // new kind needs its include and an entry in that list.
        ORV_AVAILABLE_KINDS(ORV_KIND_CASE)
#undef ORV_KIND_CASE
    default: return false;
    }
}

std::vector<std::string> LayerElementFactory::recipeImages(int effectID) {
    auto recorder = std::make_shared<ImageRecorder>();
    NoDraws draws;
    // The scratch source is declared after the draws it refers to, so it is destroyed first and
    // never outlives them.
    foundation::RandomSource::Scoped scratch(draws);
    TZEffectDefinitions definitions;
    definitions.createEffect(effectID, std::static_pointer_cast<RecipeElementFactory>(recorder));
    // The list is a member of the recorder, so without the move it would be copied.
    return std::move(recorder->images);
}

void LayerElementFactory::prefetchRecipeImages(const std::vector<int>& effectIDs) {
    std::vector<std::string> images;
    for (int effectID : effectIDs) {
        std::vector<std::string> more = recipeImages(effectID);
        // All lists are joined so that a single prefetch call covers every effect. A picture
        // shared by several recipes appears here more than once.
        images.insert(images.end(), more.begin(), more.end());
    }
    engine::TextureCache::sharedTextureCache().prefetchImages(images);
}

std::shared_ptr<Element> LayerElementFactory::element(ElementHandle handle) const {
    const int index = static_cast<int>(handle);
    // An index outside the list gives null, and so does a slot that add has emptied. The setters
    // rely on this to skip both cases.
    if (index < 0 || static_cast<std::size_t>(index) >= made_.size()) return nullptr;
    return made_[static_cast<std::size_t>(index)];
}

void LayerElementFactory::setEffectID(float effectID) {
    if (auto layer = layer_.lock()) layer->elementProperties()->effectID = effectID;
}

ElementHandle LayerElementFactory::create(ElementClass kind, FactoryForm form, const std::string& image,
                                          const FactoryArgs& args) {
    std::shared_ptr<Element> made;
    // This flag tells apart two failures that both leave the pointer null: a kind that is not in
    // the list, which is logged here, and a picture that did not load, which is reported to the
    // layer.
    bool known = true;
    switch (kind) {
#define ORV_KIND_CREATE(name) \
    case ElementClass::name: made = createAs<name>(form, image, args); break;
        ORV_AVAILABLE_KINDS(ORV_KIND_CREATE)
#undef ORV_KIND_CREATE
    default: known = false; break;
    }
    if (!known) {
        ORV_LOG("recipe element kind %s is not available; \"%s\" skipped", elementClassName(kind), image.c_str());
        return ElementHandle::None;
    }
    if (!made) {
        // The image could not be loaded (the lookup logged it).
        if (auto layer = layer_.lock()) layer->noteMissingPicture(image);
        return ElementHandle::None;
    }
    // Elements are only appended and add empties a slot without erasing it, so earlier handles
    // keep pointing at their own elements. A failed create takes no slot: if the second of three
    // fails, the third gets handle 1.
    made_.push_back(std::move(made));
    return static_cast<ElementHandle>(static_cast<int>(made_.size()) - 1);
}

void LayerElementFactory::setInitialColor(ElementHandle handle, engine::Color3B color) {
    if (auto e = element(handle)) e->setInitialColor(color);
}

void LayerElementFactory::setInitialRotation(ElementHandle handle, float degrees) {
    if (auto e = element(handle)) e->setInitialRotation(degrees);
}

void LayerElementFactory::setInitialScale(ElementHandle handle, float scale) {
    if (auto e = element(handle)) e->setInitialScale(scale);
}

void LayerElementFactory::setInitialBrightness(ElementHandle handle, float brightness) {
    if (auto e = element(handle)) e->setInitialBrightness(brightness);
}

void LayerElementFactory::setInitialRGBSplit(ElementHandle handle, float split) {
    if (auto e = element(handle)) e->setInitialRGBSplit(split);
}

void LayerElementFactory::clearRotateToSource(ElementHandle handle) {
    if (auto e = element(handle)) e->e0()->rotateToSource = false;
}

void LayerElementFactory::setVertical(ElementHandle handle, bool vertical) {
#if __has_include("effects/CenterFlare.h")
    // Elements that are not a CenterFlare are left unchanged.
    if (auto* flare = as<CenterFlare>(element(handle))) flare->setVertical(vertical);
#else
    (void)handle;
    (void)vertical;
#endif
}

void LayerElementFactory::setColor(ElementHandle handle, engine::Color3B color) {
    if (auto e = element(handle)) e->setColor(color);
}

void LayerElementFactory::setTriggerIn(ElementHandle handle, float distance) {
#if __has_include("effects/EdgeFlare.h")
    // Only an EdgeFlare takes this distance; for other elements the call has no effect.
    if (auto* flare = as<EdgeFlare>(element(handle))) flare->setTriggerIn(distance);
#else
    (void)handle;
    (void)distance;
#endif
}

void LayerElementFactory::setRotation(ElementHandle handle, float degrees) {
    if (auto e = element(handle)) e->setRotation(degrees);
}

void LayerElementFactory::add(ElementHandle handle) {
    auto e = element(handle);
    // A non-null element proves that the handle is a valid index, which the reset at the end
    // needs. A second add of the same handle stops here, so the element is not added twice.
    if (!e) return;
    // If the layer is gone the slot is still emptied, and the factory lets go of the element.
    if (auto layer = layer_.lock()) layer->addChild(e);
    // From here the layer is the element's only owner.
    made_[static_cast<std::size_t>(handle)].reset();
}

void LayerElementFactory::applyPreset(SupportPreset preset) {
    auto layer = layer_.lock();
    if (!layer) return;
    switch (preset) {
    case SupportPreset::SolidObject: layer->setSolidObjectSupport(); break;
    case SupportPreset::SkyObject: layer->setSkyObjectSupport(); break;
    case SupportPreset::SmokeObject: layer->setSmokeObjectSupport(); break;
    case SupportPreset::FireObject: layer->setFireObjectSupport(); break;
    case SupportPreset::Object: layer->setObjectSupport(); break;
    case SupportPreset::Element: layer->setElementSupport(); break;
    }
}

void LayerElementFactory::initElements() {
    // Elements that were made but never added are released here, before the layer initialises its
    // children. Handles start again from 0 afterwards, so one kept from before could name a
    // different element.
    made_.clear();
    if (auto layer = layer_.lock()) layer->initElements();
}
