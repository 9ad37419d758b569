#include "effects/TZEffectLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectFactory.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"
#include "platform/services/DeviceProfile.h"

namespace {

std::shared_ptr<TZEffectCatalogue>& catalogueSlot() {
    static std::shared_ptr<TZEffectCatalogue> catalogue;
    return catalogue;
}

// A scissor value in pixels: truncated toward zero, held within GLint.
GLint boxValue(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<GLint>::min();
    constexpr double hi = std::numeric_limits<GLint>::max();
    if (v <= lo) return std::numeric_limits<GLint>::min();
    if (v >= hi) return std::numeric_limits<GLint>::max();
    return static_cast<GLint>(v);
}

} // namespace

// ---- Catalogue ----

void TZEffectFactoryCatalogue::createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer) {
    if (TZEffectFactory* factory = factory_ ? factory_() : nullptr) factory->createEffect(effectID, effectLayer);
}

std::string TZEffectFactoryCatalogue::getEffectName(float effectID) const {
    TZEffectFactory* factory = factory_ ? factory_() : nullptr;
    return factory ? factory->getEffectName(effectID) : std::string();
}

bool TZEffectFactoryCatalogue::hasRecipe(int effectID) const {
    TZEffectFactory* factory = factory_ ? factory_() : nullptr;
    return factory && factory->effectDefinitions() && factory->effectDefinitions()->hasRecipe(effectID);
}

void TZEffectLayer::setEffectCatalogue(std::shared_ptr<TZEffectCatalogue> catalogue) {
    catalogueSlot() = std::move(catalogue);
}

const std::shared_ptr<TZEffectCatalogue>& TZEffectLayer::effectCatalogue() { return catalogueSlot(); }

// ---- Creation ----

TZEffectLayer::TZEffectLayer() : elementProperties_(std::make_shared<TZElementProperties>()) {}

TZEffectLayer::~TZEffectLayer() = default;

std::shared_ptr<TZEffectLayer> TZEffectLayer::create(Size size) {
    auto layer = std::make_shared<TZEffectLayer>();
    if (!layer->initSize(size)) return nullptr;
    return layer;
}

bool TZEffectLayer::initSize(Size size) {
    renderMode_ = false;
    elementProperties_ = std::make_shared<TZElementProperties>();
    setContentSize(size);
    viewSize_ = size;
    linkMode_ = false;
    initElements();
    maskMode_ = 0;
    eraseMode_ = true;
    maskBrushSize_ = 1.0f;
    maskBrushOpacity_ = 1.0f;
    brushDataArray_.clear();
    brushDataUndoArray_.clear();
    return true;
}

bool TZEffectLayer::createEffect(int effectID) {
    elementProperties_->effectID = static_cast<float>(effectID);
    missingPictures_.clear();
    const size_t before = childrenCount();
    const std::shared_ptr<TZEffectCatalogue>& catalogue = effectCatalogue();
    if (!catalogue) {
        ORV_LOG("TZEffectLayer: no effect catalogue for effect %d", effectID);
    } else {
        auto self = std::static_pointer_cast<TZEffectLayer>(weak_from_this().lock());
        if (self) catalogue->createEffect(effectID, self);
        elementProperties_->name = catalogue->getEffectName(static_cast<float>(effectID));
    }
    elementProperties_->maskSupport = true;

    // Something added is a success, even with some pictures missing.
    creationProblem_.clear();
    if (childrenCount() <= before) {
        if (!catalogue) {
            creationProblem_ = "there is no effect catalogue";
        } else if (!catalogue->hasRecipe(effectID)) {
            creationProblem_ = "it has no recipe";
        } else if (!missingPictures_.empty()) {
            creationProblem_ = missingPictures_.size() == 1 ? "its picture is missing: " : "its pictures are missing: ";
            const size_t named = std::min<size_t>(missingPictures_.size(), 3);
            for (size_t i = 0; i < named; ++i) creationProblem_ += (i ? ", " : "") + missingPictures_[i];
            if (missingPictures_.size() > named)
                creationProblem_ += " and " + std::to_string(missingPictures_.size() - named) + " more";
        } else {
            creationProblem_ = "its recipe makes no element";
        }
    }
    missingPictures_.clear();
    return creationProblem_.empty();
}

void TZEffectLayer::noteMissingPicture(const std::string& name) {
    if (std::find(missingPictures_.begin(), missingPictures_.end(), name) == missingPictures_.end())
        missingPictures_.push_back(name);
}

void TZEffectLayer::updateSize(Size size) {
    setContentSize(size);
    viewSize_ = size;
    updateElements();
}

void TZEffectLayer::initElements() {
    Point light = getEffectPosition();
    forEachElement([&](Element& element) {
        element.setViewSize(viewSize_);
        element.updateSourcePosition(light);
    });
}

void TZEffectLayer::updateElements() { initElements(); }

void TZEffectLayer::removeElements() {
    std::vector<std::shared_ptr<engine::Node>> elements;
    for (const auto& child : children_) {
        if (dynamic_cast<Element*>(child.get())) elements.push_back(child);
    }
    for (const auto& element : elements) removeChild(element, true);
}

// ---- Light position ----

void TZEffectLayer::setEffectPosition(Point position) {
    elementProperties_->lightPositionX = static_cast<float>(position.x);
    elementProperties_->lightPositionY = static_cast<float>(position.y);
    Point light = getEffectPosition();
    forEachElement([&](Element& element) { element.updateSourcePosition(light); });
}

void TZEffectLayer::setEffectDragPosition(Point delta) {
    elementProperties_->lightPositionX = static_cast<float>(elementProperties_->lightPositionX + delta.x);
    elementProperties_->lightPositionY = static_cast<float>(elementProperties_->lightPositionY + delta.y);
    Point light = getEffectPosition();
    forEachElement([&](Element& element) { element.updateSourcePosition(light); });
}

Point TZEffectLayer::getEffectPosition() const {
    return {elementProperties_->lightPositionX, elementProperties_->lightPositionY};
}

// ---- Edits ----

void TZEffectLayer::setEffectProperties(std::shared_ptr<TZElementProperties> p) {
    if (!p) return;
    elementProperties_ = std::move(p);
    const TZElementProperties& record = *elementProperties_;
    forEachElement([&](Element& element) { element.setElementProperties(record); });
}

void TZEffectLayer::setCustomRotation(float degrees) {
    elementProperties_->angle = degrees;
    forEachElement([&](Element& element) {
        element.e()->angle = degrees;
        element.setElementProperties(*element.e());
    });
}

float TZEffectLayer::getCustomRotation() const { return elementProperties_->angle; }

void TZEffectLayer::setCustomScale(float scale) {
    // Below 0.1, and a scale that is no number, become 0.1.
    float s = static_cast<double>(scale) >= 0.1 ? scale : 0.1f;
    elementProperties_->scaleXY = s;
    forEachElement([&](Element& element) {
        element.e()->scaleXY = s;
        element.setElementProperties(*element.e());
    });
}

float TZEffectLayer::getCustomScale() const { return elementProperties_->scaleXY; }

void TZEffectLayer::setCustomColor(engine::Color4F color) {
    elementProperties_->colorTintR = color.r;
    elementProperties_->colorTintG = color.g;
    elementProperties_->colorTintB = color.b;
    forEachElement([&](Element& element) {
        TZElementProperties& e = *element.e();
        e.colorTintR = color.r;
        e.colorTintG = color.g;
        e.colorTintB = color.b;
        element.setElementProperties(e);
    });
}

void TZEffectLayer::setSaturation(float saturation) {
    elementProperties_->saturation = saturation;
    forEachElement([&](Element& element) { element.setSaturation(saturation); });
}

// ---- Support presets ----

void TZEffectLayer::setObjectSupport() {
    TZElementProperties& p = *elementProperties_;
    p.flipSupport = true;
    p.blurSupport = true;
    p.maskSupport = true;
    p.opacitySupport = true;
    p.dragSupport = true;
}

void TZEffectLayer::setBlendAddSupport() {
    setObjectSupport();
    elementProperties_->blendSupport = true;
    elementProperties_->blendMode = 0;
}

void TZEffectLayer::setBlendCompSupport() {
    setObjectSupport();
    elementProperties_->blendSupport = true;
    elementProperties_->blendMode = 1;
}

void TZEffectLayer::setSolidObjectSupport() {
    TZElementProperties& p = *elementProperties_;
    p.flipSupport = true;
    p.blurSupport = true;
    p.maskSupport = true;
    p.fogSupport = true;
    p.opacitySupport = true;
    p.blendMode = 1;
    p.dragSupport = true;
}

void TZEffectLayer::setSkyObjectSupport() {
    setSolidObjectSupport();
    elementProperties_->skySupport = true;
}

void TZEffectLayer::setSmokeObjectSupport() {
    TZElementProperties& p = *elementProperties_;
    p.flipSupport = true;
    p.blurSupport = true;
    p.maskSupport = true;
    p.opacitySupport = true;
    p.blendMode = 1;
    p.dragSupport = true;
}

void TZEffectLayer::setFireObjectSupport() {
    TZElementProperties& p = *elementProperties_;
    p.flipSupport = true;
    p.blurSupport = true;
    p.maskSupport = true;
    p.opacitySupport = true;
    p.glowSupport = true;
    p.blendMode = 1;
    p.dragSupport = true;
}

void TZEffectLayer::setOverlaySupport() {
    setObjectSupport();
    elementProperties_->dragSupport = true;
}

void TZEffectLayer::setElementSupport() { elementProperties_->elementSupport = true; }

void TZEffectLayer::setBokehSupport() {
    elementProperties_->bokehSupport = true;
    elementProperties_->maskSupport = true;
}

void TZEffectLayer::setCenterObject(bool centerObject) { elementProperties_->centerObject = centerObject; }

// ---- Drawing ----

void TZEffectLayer::visit() {
    if (renderMode_) {
        saveVisit();
        return;
    }
    auto dispatch = [this] {
        if (services::DeviceProfile::current().idiom != services::DeviceIdiom::Phone) visitiPad();
        else visitiPhone();
    };
    std::shared_ptr<TZEffectLayerHost> host = mainLayer_.lock();
    if (engine::AdditiveLayerCache* retained = host ? host->effectLayerCache() : nullptr) {
        retained->visitMember(this, dispatch);
        return;
    }
    dispatch();
}

void TZEffectLayer::visitiPhone() { visitClipped(false); }

void TZEffectLayer::visitiPad() { visitClipped(true); }

void TZEffectLayer::saveVisit() { engine::Layer::visit(); }

bool TZEffectLayer::photoBox(bool tablet, const TZEffectLayerHost& host, int box[4]) const {
    const engine::Director& director = engine::Director::sharedDirector();
    float v = host.viewScale();
    Point shift = host.getTransformedViewShift();
    int o = host.getCurrentDeviceOrientation();
    float c = director.contentScaleFactor();
    Size px = director.winSizeInPixels();

    double w = viewSize_.width * c * v;
    double h = viewSize_.height * c * v;
    float dx = static_cast<float>(shift.x * c);
    float dy = static_cast<float>(shift.y * c);

    double x, y, bw, bh;
    if (o == 1 || o == 2 || (tablet && (o == 3 || o == 4))) {
        x = (px.width - w) / 2 + dx;
        y = (px.height - h) / 2 + dy;
        bw = w;
        bh = h;
    } else if (o == 3) {
        x = (px.width - h) / 2 + dy;
        y = (px.height - w) / 2 - dx;
        bw = h;
        bh = w;
    } else if (o == 4) {
        x = (px.width - h) / 2 - dy;
        y = (px.height - w) / 2 + dx;
        bw = h;
        bh = w;
    } else {
        return false;
    }
    box[0] = boxValue(x);
    box[1] = boxValue(y);
    box[2] = boxValue(bw);
    box[3] = boxValue(bh);
    return true;
}

void TZEffectLayer::visitClipped(bool tablet) {
    std::shared_ptr<TZEffectLayerHost> host = mainLayer_.lock();
    if (!host) {
        // Without the canvas there is no photo rectangle: draw unclipped.
        saveVisit();
        return;
    }
    gl::StateCache& cache = gl::StateCache::shared();
    bool wasEnabled = cache.scissorEnabled();
    gl::Box wasBox = cache.scissorBox();

    int box[4];
    bool hasBox = photoBox(tablet, *host, box);
    cache.setScissorEnabled(true);
    if (hasBox) cache.setScissorBox(box[0], box[1], box[2], box[3]);
    saveVisit();

    cache.setScissorEnabled(wasEnabled);
    if (!(cache.scissorBox() == wasBox)) cache.setScissorBox(wasBox.x, wasBox.y, wasBox.width, wasBox.height);
}

// ---- Inert ----

void TZEffectLayer::setScale(float s) {
    engine::Layer::setScale(s);
    setClippingRegion(clippingRegion());
}

void TZEffectLayer::deviceOrientationChanged() { setClippingRegion(clippingRegion()); }
