#include "editor/MainLayer.h"

#include <algorithm>
#include <cmath>

#include "app/AppDelegate.h"
#include "editor/DeviceConfiguration.h"
#include "editor/RenderTextureImage.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistValue.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "platform/services/DeviceProfile.h"

namespace {

// The mask operations of an effect layer, used where the layer has them
// (the mask strokes and their undo come with mask painting).
template <class L>
void layerSetEffectLayerFilter(L& layer, int id) {
    if constexpr (requires { layer.setEffectLayerFilter(id); }) layer.setEffectLayerFilter(id);
}
template <class L, class B>
void layerRestoreMask(L& layer, const B& strokes) {
    if constexpr (requires { layer.restoreMask(strokes); }) layer.restoreMask(strokes);
}
template <class L>
void layerMaskReset(L& layer) {
    if constexpr (requires { layer.maskReset(); }) layer.maskReset();
}
template <class L>
void layerUndoMask(L& layer) {
    if constexpr (requires { layer.undoMask(); }) layer.undoMask();
}
template <class L>
void layerRedoMask(L& layer) {
    if constexpr (requires { layer.redoMask(); }) layer.redoMask();
}
template <class L>
bool layerCanUndo(const L& layer) {
    if constexpr (requires { layer.canUndo(); }) return layer.canUndo();
    else return false;
}
template <class L>
bool layerCanRedo(const L& layer) {
    if constexpr (requires { layer.canRedo(); }) return layer.canRedo();
    else return false;
}

bool isPad() { return !DeviceConfiguration::isPhoneIdiom(); }

int64_t deviceOrientation() { return static_cast<int64_t>(services::DeviceProfile::current().orientation); }

bool undeterminedOrientation(int64_t o) { return o == 0 || o == 5 || o == 6; }

Size hubViewSize() {
    if (AppDelegate* hub = AppDelegate::get()) return hub->getViewSize();
    return engine::Director::sharedDirector().winSize();
}

// A picture's scale that makes it fill the window: the larger side ratio.
float fillScale(const engine::Sprite& sprite, Size win) {
    const Size s = sprite.contentSize();
    if (!(s.width > 0) || !(s.height > 0)) return 1.0f;
    return static_cast<float>(std::max(win.width / s.width, win.height / s.height));
}

} // namespace

MainLayer::MainLayer() = default;

MainLayer::~MainLayer() { purgeTextures(); }

std::shared_ptr<MainLayer> MainLayer::create() {
    auto layer = std::make_shared<MainLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

void MainLayer::purgeTextures() { engine::TextureCache::sharedTextureCache().removeUnusedTextures(); }

std::weak_ptr<TZEffectLayerHost> MainLayer::host() {
    return std::static_pointer_cast<MainLayer>(shared_from_this());
}

Size MainLayer::winSize() const { return engine::Director::sharedDirector().winSize(); }

Size MainLayer::photoSize() const {
    if (TZImagePtr photo = mainImage()) return photo->scaledSize();
    return {};
}

bool MainLayer::init() {
    const Size win = winSize();
    const Point centre{win.width / 2, win.height / 2};

    canvasLayer_ = engine::Layer::create();
    canvasLayer_->setContentSize(win);
    canvasLayer_->setAnchorPoint({0.5, 0.5});
    canvasLayer_->setIgnoreAnchorPointForPosition(false);
    canvasLayer_->setPosition(centre);
    addChild(canvasLayer_, 0);

    enableCanvas(true);
    mainViewState_ = 0;
    viewScale_ = 1.0f;
    viewShift_ = {};
    touchState_ = 0;
    firstTouchState_ = 0;
    touchEffectScale_ = 1.0f;
    touchViewScale_ = 1.0f;
    rotationFactor_ = 0.0f;
    zoomMax_ = 5.0f;

    // The toolbar layer registers itself through setInterfaceLayer.

    lensTexture_ = TZTextureLayer::create(photoSize());
    lensTexture_->setPosition(centre);
    lensTexture_->setCustomOpacity(0.7f);
    canvasLayer_->addChild(lensTexture_, kTextureZ);
    lensTexture_->setMainLayer(host());

    lensFilter_ = TZFilterLayer::create(photoSize());
    lensFilter_->setPosition(centre);
    canvasLayer_->addChild(lensFilter_, kFilterZ);
    lensFilter_->setMainLayer(host());

    updateViewScale();
    setStartImage();
    viewShift_ = {};
    viewScale_ = 1.0f;
    mainViewState_ = 0;
    previousDeviceOrientation_ = 1;
    resetLayers();
    if (!isPad()) addLoadingCover();
    return true;
}

// ---- Photo ----

void MainLayer::resetCanvasPlacement() {
    const Size win = winSize();
    canvasLayer_->setPosition({win.width / 2, win.height / 2});
    canvasLayer_->setScale(1.0f);
    viewScale_ = 1.0f;
    viewShift_ = {};
}

void MainLayer::placePicture(const TZImagePtr& photo) {
    purgeTextures();
    resetCanvasPlacement();
    const Size win = winSize();
    mainImage_ = photo;
    photo->setPosition({win.width / 2, win.height / 2});
    photo->setVisible(true);
    photo->setVisibleRGB(true);
    canvasLayer_->addChild(photo, kPhotoZ);
}

void MainLayer::restorePicture(TZImagePtr photo) {
    if (!photo) {
        ORV_LOG("MainLayer::restorePicture: no photo");
        return;
    }
    placePicture(photo);
    updateView();
}

void MainLayer::setPicture(TZImagePtr photo) {
    if (!photo) {
        ORV_LOG("MainLayer::setPicture: no photo");
        return;
    }
    placePicture(photo);
    resetSession();
    resetLayers();
    updateView();
}

void MainLayer::removeMainImage() {
    if (TZImagePtr photo = mainImage()) canvasLayer_->removeChild(photo, true);
    mainImage_.reset();
    purgeTextures();
}

void MainLayer::setStartImage() {
    if (mainImage()) removeMainImage();
    loadSamplePicture(kSamplePictureName);
}

void MainLayer::loadSamplePicture(const std::string& fileName) {
    removeMainImage();
    AppDelegate* hub = AppDelegate::get();
    if (hub) hub->setSaveHiRes(false);

    std::optional<std::string> path = engine::FileUtils::sharedFileUtils().fullPathForFilename(fileName);
    if (!path) {
        ORV_LOG("MainLayer::loadSamplePicture: %s not found", fileName.c_str());
        return;
    }
    gfx::DecodeResult decoded = gfx::decodeImageFile(*path);
    if (!decoded) {
        ORV_LOG("MainLayer::loadSamplePicture: %s: %s", fileName.c_str(), decoded.error.c_str());
        return;
    }
    const gfx::Image& image = *decoded.image;
    const Size shown = image.orientedPixelSize();
    int o = image.orientation();
    if ((o == gfx::OrientationLeft || o == gfx::OrientationRight) && shown.width > shown.height) o = 0;
    else if ((o == gfx::OrientationUp || o == gfx::OrientationDown) && shown.height > shown.width) o = 3;

    const int32_t tier = hub ? hub->resolutionSupported() : 1;
    const double edge = tier == 1 ? 2048 : tier == 2 ? 3072 : 1024;
    gfx::Image resized = gfx::resizeImageToFit(image, {edge, edge}, gfx::Quality::High);
    const double w = resized.width(), h = resized.height();
    const Size view = hubViewSize();
    const float s = (o == 2 || o == 3) ? static_cast<float>(std::min(view.width / h, view.height / w))
                                       : static_cast<float>(std::min(view.width / w, view.height / h));

    TZImagePtr photo = TZImage::spriteWithCGImage(resized);
    photo->setOutputSize({w, h});
    photo->setOriginalSize({w, h});
    photo->setInitialScale(s);
    photo->setFullSizeScale(s);
    setPicture(photo);
    photo->setSampleImage(true);
}

void MainLayer::updateViewScale() {
    if (TZImagePtr photo = mainImage()) {
        const Size view = hubViewSize();
        const Size c = photo->contentSize();
        if (c.width > 0 && c.height > 0)
            photo->setScale(static_cast<float>(std::min(view.width / c.width, view.height / c.height)));
    }
    const Size size = photoSize();
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
        if (TZEffectLayerPtr layer = effectLayer(slot)) layer->updateSize(size);
    lensTexture_->updateSize(size);
    lensFilter_->updateSize(size);
}

// ---- Slots ----

TZEffectLayerPtr MainLayer::effectLayer(int slot) const {
    if (!isSlot(slot)) return nullptr;
    return std::dynamic_pointer_cast<TZEffectLayer>(canvasLayer_->getChildByTag(slot));
}

void MainLayer::makeCurrent(int slot, const TZEffectLayerPtr& layer) {
    currentEffectLayer_ = layer;
    currentEffectLayerID_ = layer ? slot : -1;
    maskTargetLayer_ = layer;
}

TZEffectLayerPtr MainLayer::installEffect(int slot, int effectID,
                                          const std::shared_ptr<TZElementProperties>& record) {
    TZEffectLayerPtr layer = TZEffectLayer::create(photoSize());
    if (record) layer->setElementProperties(record);
    layer->setMainLayer(host());
    if (!layer->createEffect(effectID) && effectID != 0) {
        const std::string name = layer->elementProperties()->name.value_or("");
        displayMessage((name.empty() ? "Effect " + std::to_string(effectID) : name) + " is not available: " +
                       layer->creationProblem());
    }
    deleteEffect(slot);
    canvasLayer_->addChild(layer, kSlotZ, slot);
    makeCurrent(slot, layer);
    updateViewScale();
    const Size win = winSize();
    layer->setPosition({win.width / 2, win.height / 2});
    return layer;
}

void MainLayer::addEffect(int slot, int effectID) {
    if (!isSlot(slot)) {
        ORV_LOG("MainLayer::addEffect: no slot %d", slot);
        return;
    }
    installEffect(slot, effectID, nullptr);
}

void MainLayer::replaceCurrentEffect(int effectID) { replaceEffect(currentEffectLayerID_, effectID); }

void MainLayer::replaceEffect(int slot, int effectID) {
    (void)slot;  // the current slot is the one replaced
    replaceEffect(currentEffectLayerID_, effectID, true);
}

void MainLayer::replaceEffect(int slot, int effectID, bool saveSession) {
    if (!isSlot(slot)) {
        ORV_LOG("MainLayer::replaceEffect: no slot %d", slot);
        return;
    }
    Point light;
    if (TZEffectLayerPtr old = effectLayer(slot)) light = old->getEffectPosition();
    TZEffectLayerPtr layer = installEffect(slot, effectID, nullptr);
    layer->setEffectPosition(light);
    if (MainLayerToolbar* bar = toolbar()) bar->enableMaskMenu(layer->elementProperties()->maskSupport);
    if (saveSession)
        if (AppDelegate* hub = AppDelegate::get()) hub->updateSessionState();
}

void MainLayer::deleteEffect(int slot) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) {
        canvasLayer_->removeChild(layer, true);
        makeCurrent(-1, nullptr);
    }
    purgeTextures();
}

void MainLayer::deleteCurrentEffect() { deleteEffect(currentEffectLayerID_); }

void MainLayer::deleteAllEffects() {
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
        if (TZEffectLayerPtr layer = effectLayer(slot)) canvasLayer_->removeChild(layer, true);
    purgeTextures();
}

void MainLayer::resetLayers() {
    for (int slot = kFirstSlot + kSlotCount - 1; slot >= kFirstSlot; --slot) addEffect(slot, 0);
}

void MainLayer::resetSession() {
    deleteAllEffects();
    resetFilter();
    setLensTexture(0);
}

void MainLayer::setCurrentEffectLayerID(int slot) {
    if (slot == -1) return;
    if (TZEffectLayerPtr layer = effectLayer(slot)) {
        makeCurrent(slot, layer);
        if (MainLayerToolbar* bar = toolbar()) bar->enableMaskMenu(layer->elementProperties()->maskSupport);
    } else {
        makeCurrent(-1, nullptr);
    }
}

std::shared_ptr<TZElementProperties> MainLayer::getCurrentEffectProperties() const {
    return getEffectProperties(currentEffectLayerID_);
}

std::shared_ptr<TZElementProperties> MainLayer::getEffectProperties(int slot) const {
    if (TZEffectLayerPtr layer = effectLayer(slot)) return layer->elementProperties();
    auto fresh = std::make_shared<TZElementProperties>();
    fresh->initProperties();
    return fresh;
}

void MainLayer::updateCurrentEffect(std::shared_ptr<TZElementProperties> p) {
    updateEffect(currentEffectLayerID_, std::move(p));
}

void MainLayer::updateEffect(int slot, std::shared_ptr<TZElementProperties> p) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setEffectProperties(std::move(p));
}

void MainLayer::updateCurrentEffectPosition(Point position) {
    if (TZEffectLayerPtr layer = effectLayer(currentEffectLayerID_)) layer->setEffectPosition(position);
}

bool MainLayer::getEffectVisible(int slot) const {
    if (TZEffectLayerPtr layer = effectLayer(slot)) return layer->visible();
    return true;
}

void MainLayer::setEffectVisible(int slot, bool visible) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setVisible(visible);
}

void MainLayer::blinkCurrentLayer() {
    if (isScheduled("blinkTimer")) return;
    TZEffectLayerPtr layer = currentEffectLayer();
    if (!layer) return;
    currentEffectVisible_ = layer->visible();
    layer->setVisible(!layer->visible());
    schedule("blinkTimer", [this](float) { blinkTimer(); }, 0.05f);
}

void MainLayer::blinkTimer() {
    TZEffectLayerPtr layer = currentEffectLayer();
    if (layer) layer->setVisible(!layer->visible());
    ++blinkCount_;
    if (blinkCount_ >= 4) {
        unschedule("blinkTimer");
        blinkCount_ = 0;
        if (layer) layer->setVisible(currentEffectVisible_);
    }
}

void MainLayer::bringToFront(int slot) {
    TZEffectLayerPtr target = effectLayer(slot);
    if (!target) return;
    int top = 0;
    for (int s = kFirstSlot; s < kFirstSlot + kSlotCount; ++s)
        if (TZEffectLayerPtr layer = effectLayer(s)) top = std::max(top, layer->zOrder());
    canvasLayer_->reorderChild(target, top + 1);
}

void MainLayer::sendToBack(int slot) {
    TZEffectLayerPtr target = effectLayer(slot);
    for (int s = kFirstSlot; s < kFirstSlot + kSlotCount; ++s)
        if (TZEffectLayerPtr layer = effectLayer(s)) canvasLayer_->reorderChild(layer, layer->zOrder() + 1);
    if (target) canvasLayer_->reorderChild(target, kSlotZ);
}

int MainLayer::getEffectCount() const {
    int count = 0;
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
        if (TZEffectLayerPtr layer = effectLayer(slot); layer && layer->elementProperties()->effectID != 0) ++count;
    return count;
}

void MainLayer::setSaturation(float saturation) {
    if (TZEffectLayerPtr layer = effectLayer(currentEffectLayerID_)) layer->setSaturation(saturation);
}

// ---- Saving and restoring ----

std::vector<TZEffectLayerPtr> MainLayer::getEffectLayersData() const {
    std::vector<TZEffectLayerPtr> layers;
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
        if (TZEffectLayerPtr layer = effectLayer(slot); layer && layer->elementProperties()->effectID != 0)
            layers.push_back(layer);
    ORV_LOG("MainLayer::getEffectLayersData count: %d", static_cast<int>(layers.size()));
    return layers;
}

void MainLayer::restoreEffectLayers(const std::vector<TZEffectLayerPtr>& layers) {
    const size_t n = std::min<size_t>(layers.size(), kSlotCount);
    for (size_t i = 0; i < n; ++i) restoreEffect(kFirstSlot + static_cast<int>(i), layers[i]);
}

void MainLayer::restoreEffect(int slot, const TZEffectLayerPtr& stored) {
    if (!isSlot(slot) || !stored || !stored->elementProperties()) {
        ORV_LOG("MainLayer::restoreEffect: nothing to restore into slot %d", slot);
        return;
    }
    const TZElementProperties& record = *stored->elementProperties();
    const int effectID = static_cast<int>(
        std::clamp<int64_t>(foundation::clampToInt64(record.effectID), INT32_MIN, INT32_MAX));
    TZEffectLayerPtr layer = installEffect(slot, effectID, record.getCopy());
    layer->setEffectProperties(record.getCopy());
    layer->setEffectPosition({record.lightPositionX, record.lightPositionY});
    if (MainLayerToolbar* bar = toolbar()) bar->enableMaskMenu(record.maskSupport);
    layerRestoreMask(*layer, stored->brushDataArray());
}

// ---- Filter, texture, photo adjustments ----

void MainLayer::applyLensFilter(int filterID) {
    currentFilterID_ = filterID;
    lensFilter_->setLensFilter(filterID);
    lensFilter_->updateSize(photoSize());
    if (TZImagePtr photo = mainImage()) photo->setLensFilter(filterID);
}

void MainLayer::setLensFilter(int filterID) {
    // The photo and the overlay only; the slots keep their own filter.
    applyLensFilter(filterID);
    if (filterID != 0)
        if (AppDelegate* hub = AppDelegate::get()) hub->updateSessionState();
}

void MainLayer::restoreLensFilter(int filterID) {
    applyLensFilter(filterID);
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
        if (TZEffectLayerPtr layer = effectLayer(slot)) layerSetEffectLayerFilter(*layer, filterID);
}

void MainLayer::resetFilter() { applyLensFilter(0); }

void MainLayer::setLensTexture(int textureID) {
    currentTextureID_ = textureID;
    lensTexture_->setLensTexture(textureID);
    lensTexture_->updateSize(photoSize());
}

float MainLayer::getTextureOpacity() const { return lensTexture_->customOpacity(); }

void MainLayer::setTextureOpacity(float opacity) { lensTexture_->setCustomOpacity(opacity); }

std::shared_ptr<TZElementProperties> MainLayer::getTextureProperties() const {
    return lensTexture_->elementProperties();
}

void MainLayer::updateTextureLayer(std::shared_ptr<TZElementProperties> p) {
    lensTexture_->setEffectProperties(std::move(p));
}

void MainLayer::updateImageProperties(std::shared_ptr<TZImageProperties> ip) {
    if (TZImagePtr photo = mainImage()) photo->setIp(std::move(ip));
}

void MainLayer::setImageVisible(bool visible) {
    if (TZImagePtr photo = mainImage()) photo->setVisibleRGB(visible);
}

bool MainLayer::getImageVisible() const {
    TZImagePtr photo = mainImage();
    return photo ? photo->visibleRGB() : false;
}

void MainLayer::setImageGamma(float gamma) {
    if (TZImagePtr photo = mainImage()) photo->ip()->customGamma = gamma;
}

void MainLayer::setImageSaturation(float saturation) {
    if (TZImagePtr photo = mainImage()) photo->ip()->customSaturation = saturation;
}

void MainLayer::setImageAspectRatio(int32_t mode) {
    if (TZImagePtr photo = mainImage()) photo->setAspectRatio(mode);
    updateViewScale();
}

// ---- Mask routing ----

void MainLayer::setMaskTarget(int32_t target) {
    maskTarget_ = target;
    maskTargetLayer_ = currentEffectLayer_;
}

void MainLayer::maskReset() {
    TZEffectLayerPtr target = maskTargetLayer();
    if (!target) return;
    layerMaskReset(*target);
    if (MainLayerToolbar* bar = toolbar()) bar->updateUndoMenu();
}

void MainLayer::undoMask() {
    if (TZEffectLayerPtr target = maskTargetLayer()) layerUndoMask(*target);
}

void MainLayer::redoMask() {
    if (TZEffectLayerPtr target = maskTargetLayer()) layerRedoMask(*target);
}

bool MainLayer::canUndo() const {
    TZEffectLayerPtr target = maskTargetLayer();
    if (getEffectCount() == 0 || !currentEffectLayer() || !target) return false;
    return layerCanUndo(*target);
}

bool MainLayer::canRedo() const {
    TZEffectLayerPtr target = maskTargetLayer();
    if (getEffectCount() == 0 || !currentEffectLayer() || !target) return false;
    return layerCanRedo(*target);
}

// ---- View ----

void MainLayer::enableCanvas(bool enabled) { setTouchEnabled(enabled); }

void MainLayer::updateView() {
    if (isPad()) updateViewiPad(deviceOrientation());
}

void MainLayer::updateViewiPad() { updateViewiPad(deviceOrientation()); }

void MainLayer::updateViewiPad(int64_t orientation) {
    resetCanvasPlacement();
    if (MainLayerToolbar* bar = toolbar()) bar->updateView();
    if (undeterminedOrientation(orientation)) return;
    previousDeviceOrientation_ = orientation;
    resetCanvasPlacement();
}

void MainLayer::visit() {
    effectCache_.beginTraversal();
    engine::Layer::visit();
}

int MainLayer::getCurrentDeviceOrientation() const {
    if (!isPad()) return 1;
    const int64_t o = deviceOrientation();
    return static_cast<int>(undeterminedOrientation(o) ? previousDeviceOrientation_ : o);
}

void MainLayer::showLoadPanel() {
    if (MainLayerToolbar* bar = toolbar()) bar->onLoadMenu();
}

// ---- Final render ----

gfx::ImageRef MainLayer::renderFlare() {
    purgeTextures();
    TZImagePtr photo = mainImage();
    if (!photo || !photo->texture()) {
        ORV_LOG("MainLayer::renderFlare: no photo to render");
        return nullptr;
    }
    const Size win = winSize();
    const Size c = photo->contentSize();
    const Size px = photo->texture()->contentSizeInPixels();
    const int pw = static_cast<int>(std::lround(px.width));
    const int ph = static_cast<int>(std::lround(px.height));
    const float photoScale = photo->scale();
    if (pw <= 0 || ph <= 0 || !(photoScale > 0)) {
        ORV_LOG("MainLayer::renderFlare: the photo has no size");
        return nullptr;
    }

    // The photo one texel a pixel over the render texture.
    canvasLayer_->setPosition({c.width / 2, c.height / 2});
    canvasLayer_->setScale(1.0f / photoScale);
    const float rotation = canvasLayer_->rotation();
    canvasLayer_->setRotation(0.0f);

    auto setRenderMode = [this](bool on) {
        for (int slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot)
            if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setRenderMode(on);
        lensTexture_->setRenderMode(on);
    };
    setRenderMode(true);

    gfx::ImageRef picture;
    engine::RenderTexturePtr rt = RenderTextureImage::renderTextureWithWidth2(pw, ph);
    if (rt) {
        rt->setPosition({c.width / 2, c.height / 2});
        rt->texture()->setAntiAliasTexParameters();
        rt->begin();
        canvasLayer_->visit();
        rt->end();
    }

    canvasLayer_->setScale(1.0f);
    viewScale_ = 1.0f;
    viewShift_ = {};
    canvasLayer_->setRotation(rotation);
    canvasLayer_->setPosition({win.width / 2, win.height / 2});
    setRenderMode(false);
    updateView();

    if (!rt) {
        ORV_LOG("MainLayer::renderFlare: no render texture of %d x %d pixels", pw, ph);
        purgeTextures();
        return nullptr;
    }
    picture = RenderTextureImage::getUIImage(*rt, true);
    if (rt->sprite()) rt->removeChild(rt->sprite(), true);
    rt.reset();
    purgeTextures();
    if (!picture) ORV_LOG("MainLayer::renderFlare: the picture could not be read back");
    return picture;
}

// ---- Messages, loading cover, start-up overlay ----

void MainLayer::displayMessage(const std::string& text) {
    if (engine::LabelPtr previous = alertMessage(); previous && previous->parent() == this)
        removeChild(previous, true);
    alertMessage_.reset();
    purgeTextures();

    const Size win = winSize();
    AppDelegate* hub = AppDelegate::get();
    const std::string font = hub ? hub->getDefaultFont() : std::string("Avenir Light");
    engine::LabelPtr label = engine::Label::labelWithString(text, font, 14);
    label->setPosition({win.width * 0.5, win.height * 0.9});
    label->setScale(1.1f);
    label->setOpacity(0);
    addChild(label, kMessageZ);
    alertMessage_ = label;

    std::weak_ptr<engine::Node> self = weak_from_this();
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.0f), engine::FadeTo::create(0.5f, 127)),
        engine::DelayTime::create(2.0f), engine::FadeTo::create(0.7f, 0),
        engine::CallFuncN::create([self](engine::Node* node) {
            if (auto layer = std::static_pointer_cast<MainLayer>(self.lock())) layer->removeLabel(node);
        })));
}

void MainLayer::removeLabel(engine::Node* label) {
    if (label && label->parent() == this) removeChild(label, true);
}

void MainLayer::addLoadingCover() {
    engine::SpritePtr cover = engine::Sprite::create(kLoadingCoverName);
    if (!cover) {
        ORV_LOG("MainLayer: no loading cover %s", kLoadingCoverName);
        return;
    }
    const Size win = winSize();
    cover->setPosition({win.width / 2, win.height / 2});
    cover->setScale(fillScale(*cover, win));
    addChild(cover, kLoadingCoverZ, kLoadingCoverTag);
}

void MainLayer::hideLoadingScreen() {
    if (getChildByTag(kLoadingCoverTag)) removeChildByTag(kLoadingCoverTag, true);
}

void MainLayer::showStartupOverlay() {
    if (isPad()) return;
    AppDelegate* hub = AppDelegate::get();
    if (hub && hub->ratingUseCount() > 4) return;
    if (startupOverlayShown_) return;
    startupOverlayShown_ = true;

    engine::SpritePtr overlay = engine::Sprite::create(kStartupOverlayName);
    if (!overlay) {
        ORV_LOG("MainLayer: no start-up overlay %s", kStartupOverlayName);
        return;
    }
    const Size win = winSize();
    overlay->setPosition({win.width / 2, win.height / 2});
    overlay->setScale(fillScale(*overlay, win));
    overlay->setBlendFunc(engine::kBlendAdditive);
    addChild(overlay, kStartupOverlayZ, kStartupOverlayTag);

    std::weak_ptr<engine::Node> self = weak_from_this();
    overlay->runAction(engine::Sequence::create(engine::FadeTo::create(5.0f, 0), engine::CallFunc::create([self] {
        if (auto layer = std::static_pointer_cast<MainLayer>(self.lock())) layer->hideStartupOverlay();
    })));
}

void MainLayer::hideStartupOverlay() {
    if (getChildByTag(kStartupOverlayTag)) removeChildByTag(kStartupOverlayTag, true);
}
