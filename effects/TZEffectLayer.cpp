/*
 * Holds the elements of one effect as child nodes and passes edits, light position and mask dabs
 * on to them, writing edits to its own properties record as well. A mask stroke runs through
 * maskStart, maskSet and maskEnd, which puts it on the undo list; undo and redo change that list
 * and let drawMask bring the mask in line. To avoid replaying everything, shown_ tells which
 * strokes the mask holds and kept_ which ones the elements' mask copies hold, so a dab drawn
 * outside this bookkeeping must reset shown_. Drawing is clipped to the photo rectangle when a
 * host is present and renderMode_ is off.
 */
#include "effects/TZEffectLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/Bokeh.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectFactory.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"
#include "platform/services/DeviceProfile.h"

namespace {

// One catalogue serves all layers. As a static inside a function it is built at first use, so code
// running during static initialisation can already reach it. It is null until setEffectCatalogue
// is called.
std::shared_ptr<TZEffectCatalogue>& catalogueSlot() {
    static std::shared_ptr<TZEffectCatalogue> catalogue;
    return catalogue;
}

// A scissor value in pixels: truncated toward zero, held within GLint.
GLint boxValue(double v) {
    // A NaN would pass both range tests below, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<GLint>::min();
    constexpr double hi = std::numeric_limits<GLint>::max();
    // Values outside the range are caught before the cast, which would be undefined for them.
    // Within it 12.9 becomes 12 and -0.5 becomes 0.
    if (v <= lo) return std::numeric_limits<GLint>::min();
    if (v >= hi) return std::numeric_limits<GLint>::max();
    return static_cast<GLint>(v);
}

// One brush event to one element; bokeh discs take it as their own message.
void sendDab(Element& element, Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
             float brushOpacity) {
    element.setMaskPosition(point, viewScale, maskMode, eraseMode, brushSize, brushOpacity);
    if (auto* bokeh = dynamic_cast<Bokeh*>(&element)) bokeh->maskTouch(point, maskMode, eraseMode);
}

// The effect layers' colour-filter presets: saturation and tint before the
// 0.8 t + 0.1 mapping.
struct LayerFilterPreset {
    float saturation, r, g, b;
};

// Leaves colours alone: 0.8 * 0.5 + 0.1 is 0.5 again, and a saturation factor of 1 changes
// nothing.
constexpr LayerFilterPreset kNeutralLayerFilter{1, 0.5f, 0.5f, 0.5f};
// The position in the table is the filter id, which is kept in the properties record, so entries
// must stay where they are and new ones belong at the end.
constexpr LayerFilterPreset kLayerFilters[] = {
    kNeutralLayerFilter,                  // 0
    {1, 0.353f, 0.498f, 0.608f},          // 1
    {1, 0.549f, 0.506f, 0.388f},          // 2
    {1, 0.58f, 0.471f, 0.471f},           // 3
    {1, 0.38f, 0.31f, 0.5f},              // 4
    {1, 0.36f, 0.55f, 0.6f},              // 5
    {0, 0.5f, 0.5f, 0.5f},                // 6
    {0, 0.5f, 0.5f, 0.5f},                // 7
    {0.4f, 0.392f, 0.435f, 0.412f},       // 8
    {0.3f, 0.18f, 0.239f, 0.247f},        // 9
    {0.8f, 0.392f, 0.435f, 0.431f},       // 10
    {0.5f, 0.484f, 0.5f, 0.5f},           // 11
    {0, 0.5f, 0.5f, 0.5f},                // 12
    {0, 0.5f, 0.5f, 0.5f},                // 13
    {0.97f, 0.5f, 0.5f, 0.5f},            // 14
    {1, 0.5f, 0.5f, 0.5f},                // 15
    {0, 0.5f, 0.5f, 0.5f},                // 16
};

const LayerFilterPreset& layerFilter(int64_t id) {
    constexpr int64_t count = int64_t(sizeof(kLayerFilters) / sizeof(kLayerFilters[0]));
    // Ids from 1 to 16 have their own entry. Id 0 and ids outside the table give the separate
    // neutral object, not entry 0, because setEffectLayerFilter recognises it by its address.
    return id > 0 && id < count ? kLayerFilters[id] : kNeutralLayerFilter;
}

} // namespace

// ---- Catalogue ----

void TZEffectFactoryCatalogue::createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer) {
    // An unset factory_ and one that returns null are treated alike: nothing is created.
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

// Besides freeing the copies this clears g_keeper if it points here; otherwise the next layer to
// keep a copy would call into a destroyed one.
TZEffectLayer::~TZEffectLayer() { dropKeptMask(); }

// The layer must be owned by a shared_ptr, because createEffect passes the layer itself on through
// weak_from_this.
std::shared_ptr<TZEffectLayer> TZEffectLayer::create(Size size) {
    auto layer = std::make_shared<TZEffectLayer>();
    if (!layer->initSize(size)) return nullptr;
    return layer;
}

bool TZEffectLayer::initSize(Size size) {
    renderMode_ = false;
    elementProperties_ = std::make_shared<TZElementProperties>();
    setContentSize(size);
    // Set before initElements, which hands viewSize_ to the elements.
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

// Success is judged by whether the layer has gained children, since the catalogue reports nothing
// back. With 2 children before and 2 after, creationProblem_ names the first cause that applies,
// in the order no catalogue, no recipe, missing pictures, empty recipe.
bool TZEffectLayer::createEffect(int effectID) {
    elementProperties_->effectID = static_cast<float>(effectID);
    // Emptied before the recipe runs, because noteMissingPicture collects names during the run.
    missingPictures_.clear();
    const size_t before = childrenCount();
    const std::shared_ptr<TZEffectCatalogue>& catalogue = effectCatalogue();
    if (!catalogue) {
        ORV_LOG("TZEffectLayer: no effect catalogue for effect %d", effectID);
    } else {
        auto self = std::static_pointer_cast<TZEffectLayer>(weak_from_this().lock());
        // A layer that no shared_ptr owns has no self to pass on, so its recipe is not run.
        if (self) catalogue->createEffect(effectID, self);
        elementProperties_->name = catalogue->getEffectName(static_cast<float>(effectID));
    }
    // Set after the catalogue call, so it holds whatever that call did to the record.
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
            // Names at most three pictures: with five missing, the text ends in "a, b, c and 2
            // more".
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

// A picture used by many elements is listed once, in the order of the first miss.
void TZEffectLayer::noteMissingPicture(const std::string& name) {
    if (std::find(missingPictures_.begin(), missingPictures_.end(), name) == missingPictures_.end())
        missingPictures_.push_back(name);
}

// Unlike initSize this keeps the properties record and the strokes, and only hands the new size to
// the elements.
void TZEffectLayer::updateSize(Size size) {
    setContentSize(size);
    viewSize_ = size;
    updateElements();
}

// The view size goes first, so that updateSourcePosition runs with the new size in place.
void TZEffectLayer::initElements() {
    Point light = getEffectPosition();
    forEachElement([&](Element& element) {
        element.setViewSize(viewSize_);
        element.updateSourcePosition(light);
    });
}

void TZEffectLayer::updateElements() { initElements(); }

void TZEffectLayer::removeElements() {
    // The elements are collected first because removeChild changes children_, which must not
    // happen while it is being walked. Children that are not elements stay.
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
    // Read back from the record, so that the elements get the same single-precision values that
    // placement() later stores and compares.
    Point light = getEffectPosition();
    forEachElement([&](Element& element) { element.updateSourcePosition(light); });
}

// The delta is added to the stored position, and the elements are given the resulting absolute
// position.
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
    // Ignoring null keeps elementProperties_ set, which the other methods rely on when they use it
    // without a check.
    if (!p) return;
    elementProperties_ = std::move(p);
    const TZElementProperties& record = *elementProperties_;
    // The record keeps the saturation as it was set, and the filter's factor is multiplied in for
    // display alone. A saturation of 0.5 under filter 8, whose factor is 0.4, shows as 0.2.
    const float shown = record.saturation * filterSaturation();
    forEachElement([&](Element& element) {
        element.setElementProperties(record);
        // Comes after setElementProperties, whose record carries the saturation without the
        // filter, so that the filtered value is the last one given.
        element.setSaturation(shown);
    });
}

// The angle is written into each element's own record, which is then handed back to the element to
// take effect; the other values of that record stay as they are.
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
    // The limited value is stored, so getCustomScale returns what the elements use. 0.1f is
    // slightly above 0.1 in double precision, so a scale that was raised to it passes the test
    // unchanged when a replay sets it again.
    elementProperties_->scaleXY = s;
    forEachElement([&](Element& element) {
        element.e()->scaleXY = s;
        element.setElementProperties(*element.e());
    });
}

float TZEffectLayer::getCustomScale() const { return elementProperties_->scaleXY; }

// The tint has three channels here; the alpha of color is not used.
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
    const float shown = saturation * filterSaturation();
    forEachElement([&](Element& element) { element.setSaturation(shown); });
}

void TZEffectLayer::setEffectLayerFilter(int64_t filterID) {
    TZElementProperties& record = *elementProperties_;
    const LayerFilterPreset& preset = layerFilter(filterID);
    // The address shows whether the id has a preset of its own. Id 40 is stored as 0, while 15
    // stays 15 although its values equal the neutral ones.
    record.filterID = &preset == &kNeutralLayerFilter ? 0 : filterID;
    // Maps 0 to 1 onto 0.1 to 0.9, so no channel is cut off or left at full strength: 0.353
    // becomes 0.3824.
    const float r = 0.8f * preset.r + 0.1f, g = 0.8f * preset.g + 0.1f, b = 0.8f * preset.b + 0.1f;
    record.colorTintOverlayR = r;
    record.colorTintOverlayG = g;
    record.colorTintOverlayB = b;
    const float shown = record.saturation * preset.saturation;
    forEachElement([&](Element& element) {
        // The overlay goes into the record from e0(), which can be null; the saturation is sent in
        // either case.
        if (TZElementProperties* recipe = element.e0().get()) {
            recipe->colorTintOverlayR = r;
            recipe->colorTintOverlayG = g;
            recipe->colorTintOverlayB = b;
        }
        element.setSaturation(shown);
    });
}

// Looked up from the stored id each time, so the factor cannot disagree with filterID.
float TZEffectLayer::filterSaturation() const { return layerFilter(elementProperties_->filterID).saturation; }

// ---- Support presets ----

void TZEffectLayer::setObjectSupport() {
    // The support presets switch flags on and leave the others alone, so calling two of them
    // combines their flags. For blendMode the last call that sets it wins.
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
    // The mode is set here without switching on blendSupport, in contrast to setBlendCompSupport.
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
    // Render mode goes past both the host's cache and the clipping to the photo rectangle.
    if (renderMode_) {
        saveVisit();
        return;
    }
    auto dispatch = [this] {
        // Every idiom other than Phone takes the tablet path. The two differ in photoBox, for
        // orientations 3 and 4.
        if (services::DeviceProfile::current().idiom != services::DeviceIdiom::Phone) visitiPad();
        else visitiPhone();
    };
    // The locked pointer keeps the host alive for the whole visit, and with it the cache obtained
    // from it.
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

// Computes the photo's rectangle in window pixels as x, y, width and height: centred in the
// window, then moved by the view shift. For an orientation outside 1 to 4 it returns false and
// leaves box unwritten.
bool TZEffectLayer::photoBox(bool tablet, const TZEffectLayerHost& host, int box[4]) const {
    const engine::Director& director = engine::Director::sharedDirector();
    float v = host.viewScale();
    Point shift = host.getTransformedViewShift();
    int o = host.getCurrentDeviceOrientation();
    float c = director.contentScaleFactor();
    Size px = director.winSizeInPixels();

    // View size times content scale times zoom: a view 320 wide at scale 2 and zoom 1.5 covers 960
    // pixels. In a window 640 pixels wide its left edge is then at (640 - 960) / 2 = -160, before
    // the shift.
    double w = viewSize_.width * c * v;
    double h = viewSize_.height * c * v;
    float dx = static_cast<float>(shift.x * c);
    float dy = static_cast<float>(shift.y * c);

    double x, y, bw, bh;
    // Here the window axes match those of the view. On a tablet this holds for orientations 3 and
    // 4 too.
    if (o == 1 || o == 2 || (tablet && (o == 3 || o == 4))) {
        x = (px.width - w) / 2 + dx;
        y = (px.height - h) / 2 + dy;
        bw = w;
        bh = h;
    } else if (o == 3) {
        // The view lies on its side, so width and height change places and so do the two shifts:
        // dy moves the box along x and dx along y, against its direction. Orientation 4 is half a
        // turn away and has both signs reversed.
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
    // Both settings are remembered, because nodes drawn after this layer must find the clipping
    // they had before.
    bool wasEnabled = cache.scissorEnabled();
    gl::Box wasBox = cache.scissorBox();

    int box[4];
    bool hasBox = photoBox(tablet, *host, box);
    cache.setScissorEnabled(true);
    // Without a photo box, scissoring is still switched on, with the box that is already in the
    // cache.
    if (hasBox) cache.setScissorBox(box[0], box[1], box[2], box[3]);
    saveVisit();

    cache.setScissorEnabled(wasEnabled);
    // The box is set back only if it has changed, which spares a needless call.
    if (!(cache.scissorBox() == wasBox)) cache.setScissorBox(wasBox.x, wasBox.y, wasBox.width, wasBox.height);
}

// ---- Inert ----

void TZEffectLayer::setScale(float s) {
    engine::Layer::setScale(s);
    setClippingRegion(clippingRegion());
}

void TZEffectLayer::deviceOrientationChanged() { setClippingRegion(clippingRegion()); }

// ---- Mask strokes ----

namespace {
// The layer whose elements hold kept mask copies.
TZEffectLayer* g_keeper = nullptr;
} // namespace

void TZEffectLayer::touchStart() {
    forEachElement([](Element& element) { element.touchStart(); });
}

void TZEffectLayer::maskStart(Point point, float viewScale) {
    // The dabs of a stroke never committed stay in the mask unrecorded.
    if (brushStroke_) shown_.reset();
    // The mask before this stroke is kept, so that its undo is immediate.
    if (shown_ && !(kept_ && *kept_ == *shown_)) keepMaskCopy(*shown_);
    // The brush settings are fixed in the stroke here, so a replay draws with them even after the
    // user has picked others.
    brushStroke_ = BrushData::initBrushProperties(point, viewScale, maskMode_, eraseMode_, maskBrushSize_,
                                                  maskBrushOpacity_);
    // The points alone do not tell which part of the elements they touched once the effect has
    // been moved, scaled or turned. drawMask uses this placement to put the effect back for the
    // replay.
    const Placement now = placement();
    brushStroke_->hasPlacement = true;
    brushStroke_->placementLight = now.light;
    brushStroke_->placementScale = now.scale;
    brushStroke_->placementRotation = now.rotation;
    // The placement covers the effect as a whole; the poses also reveal a single element that was
    // moved, added or removed during the stroke.
    livePoses_ = poses();
    liveRecorded_ = true;
    // The starting point is drawn as a dab too, so a tap without movement counts.
    maskSet(point, viewScale);
    // A new stroke ends the chance to redo: the undone strokes belonged on top of a different
    // mask.
    brushDataUndoArray_.clear();
}

void TZEffectLayer::maskSet(Point point, float viewScale) {
    if (brushStroke_) {
        brushStroke_->points.push_back(point);
        // A dab its replay would draw otherwise (settings changed, another
        // zoom or placement) leaves the mask unlike its strokes.
        const BrushData& s = *brushStroke_;
        // The old value is part of the condition, so one differing dab marks the whole stroke,
        // even if the settings return to what they were. maskEnd then declares the mask's content
        // unknown.
        liveRecorded_ = liveRecorded_ && s.maskMode == maskMode_ && s.eraseMode == eraseMode_ &&
                        s.brushSize == maskBrushSize_ && s.brushOpacity == maskBrushOpacity_ &&
                        s.viewScale == viewScale &&
                        placement() == Placement{s.placementLight, s.placementScale, s.placementRotation} &&
                        posesAre(livePoses_);
    } else {
        // A dab outside a stroke is recorded nowhere, so no list of strokes describes the mask any
        // more.
        shown_.reset();
    }
    // Tells setMaskPosition that this dab is accounted for; otherwise it would reset shown_.
    recordedDab_ = true;
    setMaskPosition(point, viewScale, maskMode_, eraseMode_, maskBrushSize_, maskBrushOpacity_, 0);
    recordedDab_ = false;
}

void TZEffectLayer::touchEnd() {
    maskEnd();
    forEachElement([](Element& element) { element.touchEnd(); });
}

void TZEffectLayer::maskEnd() {
    // Without a stroke under way this does nothing. drawMask relies on that when it calls touchEnd
    // after each replayed stroke.
    if (!brushStroke_) return;
    // The strokes and poses of a MaskContent grow together: poses[i] belongs to strokes[i].
    if (shown_ && liveRecorded_) {
        // The same pointer goes into brushDataArray_ below, which lets drawMask recognise the
        // stroke by its identity.
        shown_->strokes.push_back(brushStroke_);
        shown_->poses.push_back(std::move(livePoses_));
    } else {
        shown_.reset();
    }
    livePoses_.clear();
    // The stroke can be undone whether or not shown_ could be kept; without shown_ the undo may
    // need a full replay.
    brushDataArray_.push_back(std::move(brushStroke_));
    brushStroke_.reset();
}

void TZEffectLayer::setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                                    float brushOpacity, float brushRotation) {
    (void)brushRotation;
    // A dab that comes neither from a replay nor from maskSet makes the content of the mask
    // unknown.
    if (!replaying_ && !recordedDab_) shown_.reset();
    forEachElement([&](Element& element) {
        sendDab(element, point, viewScale, maskMode, eraseMode, brushSize, brushOpacity);
    });
}

void TZEffectLayer::hideMaskCursor() {
    forEachElement([](Element& element) { element.hideMaskCursor(); });
}

// The stroke moves to the redo list as the same object. With A, B and C drawn and a copy kept of A
// and B, undoing C restores the copy without a replay.
void TZEffectLayer::undoMask() {
    if (brushDataArray_.empty()) return;
    brushDataUndoArray_.push_back(std::move(brushDataArray_.back()));
    brushDataArray_.pop_back();
    drawMask();
}

// After an undo the mask is usually known to hold the remaining strokes, so drawMask needs to draw
// just the one that returns.
void TZEffectLayer::redoMask() {
    if (brushDataUndoArray_.empty()) return;
    brushDataArray_.push_back(std::move(brushDataUndoArray_.back()));
    brushDataUndoArray_.pop_back();
    drawMask();
}

bool TZEffectLayer::canUndo() {
    canUndo_ = !brushDataArray_.empty();
    return canUndo_;
}

bool TZEffectLayer::canRedo() {
    canRedo_ = !brushDataUndoArray_.empty();
    return canRedo_;
}

// Clears the mask and its history. maskResetImage alone leaves the strokes listed, so a later
// drawMask would bring them back.
void TZEffectLayer::maskReset() {
    maskResetImage();
    clearBrushData();
    // A stroke under way goes on from here, without its dabs from before.
    if (brushStroke_) brushStroke_->points.clear();
}

void TZEffectLayer::maskResetImage() {
    clearMasks();
    // The stroke under way would join its next dab to one now cleared.
    liveRecorded_ = false;
}

void TZEffectLayer::clearMasks() {
    forEachElement([](Element& element) { element.maskReset(); });
    // An empty content means that the mask is known to hold no strokes, while a shown_ without a
    // value means that its content is unknown.
    shown_ = MaskContent{};
    kept_.reset();
}

void TZEffectLayer::clearBrushData() {
    brushDataArray_.clear();
    brushDataUndoArray_.clear();
}

// Copies and kept_ go together, since drawMask trusts kept_ to describe what the elements hold.
void TZEffectLayer::dropKeptMask() {
    forEachElement([](Element& element) { element.dropKeptMask(); });
    kept_.reset();
    if (g_keeper == this) g_keeper = nullptr;
}

// Copies the elements' present masks and notes in kept_ that they hold content, which must
// describe those masks exactly. On false no copy is left, and an undo replays the strokes instead.
bool TZEffectLayer::keepMaskCopy(const MaskContent& content) {
    size_t bytes = 0;
    forEachElement([&](Element& element) { bytes += element.maskBytes(); });
    // The size is summed up before anything is copied, so the limit holds for the elements
    // together, not for one of them.
    if (bytes > kKeptMaskBytes) {
        dropKeptMask();
        return false;
    }
    // One layer at a time holds copies, so the limit bounds the memory across layers too.
    if (g_keeper && g_keeper != this) g_keeper->dropKeptMask();
    g_keeper = this;
    bool kept = true;
    // keepMask stands first in the condition so that it is called even after an earlier element
    // has failed. A partial set is useless and is dropped below.
    forEachElement([&](Element& element) { kept = element.keepMask() && kept; });
    if (!kept) {
        dropKeptMask();
        return false;
    }
    kept_ = content;
    return true;
}

// The values are compared exactly. A needless mismatch costs a replay, while a wrong match would
// leave dabs in the wrong place.
bool TZEffectLayer::Pose::operator==(const Pose& o) const {
    // A node that went cannot be told from a new one at its address.
    return node == o.node && !element.expired() && !o.element.expired() && position == o.position &&
           scaleX == o.scaleX && scaleY == o.scaleY && rotation == o.rotation && size.width == o.size.width &&
           size.height == o.size.height;
}

// The weak pointer does not keep the node alive; it shows whether the node at that address still
// exists.
TZEffectLayer::Pose TZEffectLayer::poseOf(const std::shared_ptr<engine::Node>& child) {
    return {child, child.get(), child->position(), child->scaleX(), child->scaleY(), child->rotation(),
            child->contentSize()};
}

bool TZEffectLayer::posesAre(const Poses& poses) const {
    size_t n = 0;
    for (const auto& child : children_) {
        if (!dynamic_cast<Element*>(child.get())) continue;
        // The first test catches an element more than was recorded, and the check after the loop
        // catches one fewer. The order of the elements counts as well.
        if (n == poses.size() || !(poseOf(child) == poses[n])) return false;
        ++n;
    }
    return n == poses.size();
}

// Must pick the same children in the same order as posesAre, which compares by position.
TZEffectLayer::Poses TZEffectLayer::poses() const {
    Poses out;
    for (const auto& child : children_)
        if (dynamic_cast<Element*>(child.get())) out.push_back(poseOf(child));
    return out;
}

TZEffectLayer::Placement TZEffectLayer::placement() const {
    return {getEffectPosition(), getCustomScale(), getCustomRotation()};
}

void TZEffectLayer::applyPlacement(const Placement& to) {
    // Scale and rotation are left alone when equal, because their setters overwrite the values of
    // the single elements. The light position comes last, so the elements are placed with the new
    // scale and angle.
    if (getCustomScale() != to.scale) setCustomScale(to.scale);
    if (getCustomRotation() != to.rotation) setCustomRotation(to.rotation);
    setEffectPosition(to.light);
}

// Uses the settings stored in the stroke, not the current brush. The stroke is left open: drawMask
// calls touchEnd after a committed one and leaves the one under way to go on.
void TZEffectLayer::replayStroke(const BrushData& stroke) {
    for (const Point& point : stroke.points)
        setMaskPosition(point, stroke.viewScale, stroke.maskMode, stroke.eraseMode, stroke.brushSize,
                        stroke.brushOpacity, 0);
}

// Brings the mask to the strokes in brushDataArray_, starting from the mask or the kept copy,
// whichever already holds more of them. For strokes A, B and C, with A in the mask and A and B in
// the copy, the copy is restored and C drawn. If neither holds a leading part of the list, the
// mask is cleared and the whole list replayed.
void TZEffectLayer::drawMask() {
    // Held back, so that ending the replayed strokes cannot commit it. Its
    // dabs are in the mask, so the mask's content is not a list of strokes.
    std::shared_ptr<BrushData> pending = std::move(brushStroke_);
    brushStroke_.reset();
    if (pending) shown_.reset();
    // The destructor lowers the flag even when an exception leaves the function; a raised flag
    // would hide later foreign dabs from shown_.
    struct Replaying {
        bool& flag;
        explicit Replaying(bool& f) : flag(f) { flag = true; }
        ~Replaying() { flag = false; }
    } replaying(replaying_);
    // The first replayed dab joins no point of the stroke under way.
    touchStart();
    // Every element draws its replayed dabs into its mask at once.
    struct Batch {
        const TZEffectLayer& layer;
        bool open = false;
        explicit Batch(const TZEffectLayer& l) : layer(l) { begin(); }
        ~Batch() { end(); }
        void begin() {
            layer.forEachElement([](Element& element) { element.beginMaskBatch(); });
            open = true;
        }
        void end() {
            // The batch is closed and reopened in the middle of the replay, so the destructor must
            // not end one that is already closed.
            if (!open) return;
            open = false;
            layer.forEachElement([](Element& element) { element.endMaskBatch(); });
        }
    } batch(*this);

    // Each stroke lands where it was painted: the effect is put back where it
    // was for the stroke's dabs, then returned. The elements' own scale and
    // angle are kept to be given back exactly.
    const Placement now = placement();
    // applyPlacement gives all elements the layer's scale and angle, so an element at 0.5 in a
    // layer at 1.0 would lose its own value without this note.
    struct Kept {
        std::shared_ptr<TZElementProperties> e;
        float scale, angle;
    };
    std::vector<Kept> kept;
    forEachElement([&](Element& element) {
        if (element.e()) kept.push_back({element.e(), element.e()->scaleXY, element.e()->angle});
    });

    // Follows where the effect stands at the moment, so neighbouring strokes with the same
    // placement do not move it again.
    Placement applied = now;
    auto placeFor = [&](const BrushData& stroke) {
        // A stroke that carries no placement is drawn where the effect stands now.
        const Placement want = stroke.hasPlacement
                                   ? Placement{stroke.placementLight, stroke.placementScale, stroke.placementRotation}
                                   : now;
        if (!(want == applied)) {
            applyPlacement(want);
            applied = want;
        }
    };
    const BrushList strokes = brushDataArray_;
    // How many of the strokes a mask content holds, drawn as a replay would
    // draw them now; none when it holds anything else.
    auto holds = [&](const std::optional<MaskContent>& c) -> std::optional<size_t> {
        // The content must match the start of the list, stroke by stroke and compared by pointer.
        // The size is tested first because std::equal reads as many entries from strokes as the
        // content has.
        if (!c || c->strokes.size() > strokes.size() || !std::equal(c->strokes.begin(), c->strokes.end(), strokes.begin()))
            return std::nullopt;
        for (size_t i = 0; i < c->strokes.size(); ++i) {
            if (!c->strokes[i]) continue;
            // Poses can be compared only with the effect standing where the stroke was painted.
            // This moves the effect even if nothing is replayed afterwards, so the end of the
            // function puts it back.
            placeFor(*c->strokes[i]);
            if (!posesAre(c->poses[i])) return std::nullopt;
        }
        return c->strokes.size();
    };
    bool allKept = kept_.has_value();
    // One element without a copy rules out the copies as a whole; restoring the others would mix
    // two states.
    forEachElement([&](Element& element) { allKept = allKept && element.hasKeptMask(); });
    const std::optional<size_t> inMask = holds(shown_);
    const std::optional<size_t> inCopy = allKept ? holds(kept_) : std::nullopt;
    MaskContent content;
    // When both hold the same number, the mask is used as it is, which saves restoring.
    if (inCopy && (!inMask || *inCopy > *inMask)) {
        forEachElement([](Element& element) { element.restoreKeptMask(); });
        shown_ = kept_;
        content = *shown_;
    } else if (inMask) {
        content = *shown_;
    } else {
        // This drops the kept copy as well, and content stays empty, so the loop below starts at
        // the first stroke.
        clearMasks();
    }

    for (size_t i = content.strokes.size(); i < strokes.size(); ++i) {
        const auto& stroke = strokes[i];
        // The mask before the last stroke is kept for its undo.
        if (i + 1 == strokes.size() && !(kept_ && *kept_ == content)) {
            // The batch ends first, so that the masks are copied with the dabs drawn so far and
            // not in the middle of a batch.
            batch.end();
            keepMaskCopy(content);
            batch.begin();
        }
        content.strokes.push_back(stroke);
        if (!stroke) {
            // An empty entry keeps poses in step with strokes.
            content.poses.emplace_back();
            continue;
        }
        placeFor(*stroke);
        // Taken after placeFor and before the dabs, so a later drawMask can tell whether the
        // elements would still stand the same way.
        content.poses.push_back(poses());
        replayStroke(*stroke);
        // Ends the stroke in the elements, so that the next one is not joined to it by a line.
        touchEnd();
    }
    shown_ = std::move(content);
    if (!(applied == now)) {
        if (applied.scale != now.scale || applied.rotation != now.rotation) {
            // Written directly into the records, because setCustomScale and setCustomRotation
            // would again give the layer's values to all elements.
            elementProperties_->scaleXY = now.scale;
            elementProperties_->angle = now.rotation;
            for (const Kept& k : kept) {
                k.e->scaleXY = k.scale;
                k.e->angle = k.angle;
            }
            // Changing the records is not enough; each element has to be given its record again to
            // take the values on.
            forEachElement([](Element& element) {
                if (element.e()) element.setElementProperties(*element.e());
            });
        }
        setEffectPosition(now.light);
    }

    if (pending) {
        // The stroke under way comes last, on top of the committed ones, and is not ended, so its
        // next dab joins on. It is drawn at the present placement; if the elements no longer stand
        // as they did at its start, maskEnd will not count the mask as recorded.
        touchStart();
        replayStroke(*pending);
        liveRecorded_ = liveRecorded_ && posesAre(livePoses_);
        brushStroke_ = std::move(pending);
    }
}

// The strokes are shared with the caller's list, not copied. The redo list is left as it is.
void TZEffectLayer::restoreMask(const BrushList& strokes) {
    brushDataArray_ = strokes;
    drawMask();
}

// ---- Archive ----

void TZEffectLayer::encodeWithCoder(foundation::KeyedArchiver& coder) const {
    // The mask images, the redo list and a stroke under way are not written; the mask is drawn
    // again from the stored strokes.
    coder.encodeObject(elementProperties_, "elementProperties");
    coder.encodeArrayOfObjects(brushDataArray_, "brushDataArray");
}

std::shared_ptr<TZEffectLayer> TZEffectLayer::initWithCoder(foundation::KeyedUnarchiver& coder) {
    auto record = coder.decodeObjectOfClass<TZElementProperties>("elementProperties");
    // Without its properties a layer cannot be rebuilt, so null is returned. A missing stroke list
    // is accepted and counts as empty.
    if (!record) {
        ORV_LOG("TZEffectLayer: archived layer without its element properties");
        return nullptr;
    }
    return stored(std::move(record), coder.decodeArrayOfObjects<BrushData>("brushDataArray").value_or(BrushList{}));
}

// The record must not be null, since the layer's methods use it unchecked. No elements are made
// and nothing is drawn here, so the strokes reach the mask only when drawMask runs after the
// elements have been added.
std::shared_ptr<TZEffectLayer> TZEffectLayer::stored(std::shared_ptr<TZElementProperties> record, BrushList strokes) {
    auto layer = std::make_shared<TZEffectLayer>();
    layer->elementProperties_ = std::move(record);
    layer->brushDataArray_ = std::move(strokes);
    return layer;
}
