/*
 * Runs the editor's canvas, a layer that holds the photo, the texture and filter overlays and the
 * effect slots. Loading a photo places it on the canvas, clears the session's effects, filter and
 * texture, and updates the view. Slot and mask calls pass on to slots_, and messages and covers to
 * messages_, while filter changes are spread here over overlay, photo and slots. Sizes flow from
 * the photo: it is scaled to the hub's view first, then the overlays and slots take its scaled
 * size. The sample picture can be decoded ahead on a worker and is collected when it is loaded.
 */
#include "editor/MainLayer.h"

#include <algorithm>
#include <future>

#include "editor/CanvasHub.h"
#include "editor/DeviceConfiguration.h"
#include "editor/FinalRender.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "platform/services/DeviceProfile.h"

namespace {

bool isPad() { return !DeviceConfiguration::isPhoneIdiom(); }

int64_t deviceOrientation() { return static_cast<int64_t>(services::DeviceProfile::current().orientation); }

// These values name no usable direction; callers then fall back on the last orientation recorded.
bool undeterminedOrientation(int64_t o) { return o == 0 || o == 5 || o == 6; }

// Falls back on the whole window while no hub exists, so scaling has a view to fit even then.
Size hubViewSize() {
    if (CanvasHub* hub = CanvasHub::current()) return hub->getViewSize();
    return engine::Director::sharedDirector().winSize();
}

} // namespace

MainLayer::MainLayer() = default;

MainLayer::~MainLayer() { purgeTextures(); }

// Set-up is split from construction because init() calls host(), and shared_from_this() works only
// once a shared_ptr owns the object.
std::shared_ptr<MainLayer> MainLayer::create() {
    auto layer = std::make_shared<MainLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

void MainLayer::purgeTextures() { engine::TextureCache::sharedTextureCache().removeUnusedTextures(); }

// Handed out as a weak pointer so that the overlays, which this layer holds, do not hold it in
// return and keep both alive for good.
std::weak_ptr<TZEffectLayerHost> MainLayer::host() {
    return std::static_pointer_cast<MainLayer>(shared_from_this());
}

Size MainLayer::winSize() const { return engine::Director::sharedDirector().winSize(); }

// An empty size without a photo; the overlays and slots are given that too.
Size MainLayer::photoSize() const {
    if (TZImagePtr photo = mainImage()) return photo->scaledSize();
    return {};
}

// The canvas: during the editor's frames its children are drawn through the
// retained drawing; the final render visits it plainly.
class MainLayer::CanvasLayer : public engine::Layer {
public:
    explicit CanvasLayer(MainLayer& main) : main_(main) {}
    void visitChild(engine::Node& child) override {
        // framing_ is set only inside MainLayer::visit, so a visit to the canvas from anywhere
        // else draws the child directly.
        if (main_.framing_ && main_.effectCache_.enabled())
            main_.effectCache_.visitMember(&child, [&child] { child.visit(); });
        else
            child.visit();
    }

private:
    MainLayer& main_;  // holds this layer
};

// The order matters: the canvas must exist before anything is added to it, and both overlays
// before updateViewScale and setStartImage, which use them without a null test.
bool MainLayer::init() {
    const Size win = winSize();
    const Point centre{win.width / 2, win.height / 2};

    canvasLayer_ = std::make_shared<CanvasLayer>(*this);
    canvasLayer_->setContentSize(win);
    canvasLayer_->setAnchorPoint({0.5, 0.5});
    // Without this the layer would ignore its anchor, and the position set below would put its
    // corner, not its middle, at the window's centre.
    canvasLayer_->setIgnoreAnchorPointForPosition(false);
    canvasLayer_->setPosition(centre);
    addChild(canvasLayer_, 0);

    enableCanvas(true);
    mainViewState_ = 0;
    viewScale_ = 1.0f;
    viewShift_ = {};
    gestures_.reset();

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

    // No photo is on the canvas yet, so this hands the overlays and slots an empty size; they get
    // a real one when the start image is loaded.
    updateViewScale();
    setStartImage();
    viewShift_ = {};
    viewScale_ = 1.0f;
    mainViewState_ = 0;
    previousDeviceOrientation_ = 1;
    resetLayers();
    if (!isPad()) messages_.addLoadingCover();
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

// Leaves an earlier photo on the canvas, so a caller that replaces one must call removeMainImage
// first, as loadSamplePicture does.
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

// Unlike setPicture, this keeps effects, filter and texture, so a restored session does not lose
// them.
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
    // Must follow placePicture: the reset puts filter 0 on mainImage() and sizes the overlays by
    // it, so both have to see the new photo.
    resetSession();
    resetLayers();
    updateView();
}

void MainLayer::removeMainImage() {
    if (TZImagePtr photo = mainImage()) canvasLayer_->removeChild(photo, true);
    mainImage_.reset();
    // Comes last, when the canvas, the local pointer and mainImage_ have let go of the photo; a
    // texture still in use would not be removed.
    purgeTextures();
}

void MainLayer::setStartImage() {
    if (mainImage()) removeMainImage();
    loadSamplePicture(kSamplePictureName);
}

namespace {

// A sample picture as decoded (its orientation and shown size) and sized
// for the canvas.
struct SamplePicture {
    // Stays empty when decoding fails, which is what loadSamplePicture tests.
    gfx::Image resized;
    int orientation = gfx::OrientationUp;
    Size shown;
    std::string error;  // set when it did not decode
};

// The bound, in pixels, for both sides of the resized picture. Any tier other than 1 and 2, such
// as 0 or 3, gives 1024.
double sampleEdge(int32_t tier) { return tier == 1 ? 2048 : tier == 2 ? 3072 : 1024; }

// May run on a worker thread, so it works on its arguments and local values alone and touches
// neither the layer nor the engine.
SamplePicture readSamplePicture(const std::string& path, double edge) {
    SamplePicture picture;
    gfx::DecodeResult decoded = gfx::decodeImageFile(path);
    if (!decoded) {
        picture.error = decoded.error;
        return picture;
    }
    picture.orientation = decoded.image->orientation();
    picture.shown = decoded.image->orientedPixelSize();
    picture.resized = gfx::resizeImageToFit(*decoded.image, {edge, edge}, gfx::Quality::High);
    return picture;
}

// path and edge identify the request that picture answers; a result is used only when both match.
struct SamplePrefetch {
    std::string path;
    double edge = 0;
    std::future<SamplePicture> picture;
};

SamplePrefetch& samplePrefetch() {
    // One request for the whole process, shared by all layers. It has no lock, so prefetching,
    // discarding and loading must not run at the same time on different threads.
    static SamplePrefetch prefetch;
    return prefetch;
}

} // namespace

void MainLayer::prefetchSamplePicture(const std::string& path, int32_t tier) {
    SamplePrefetch& p = samplePrefetch();
    const double edge = sampleEdge(tier);
    // The same request is already running or waiting to be collected, so it is not started twice.
    if (p.picture.valid() && p.path == path && p.edge == edge) return;
    discardPrefetchedSamplePicture();
    p.path = path;
    p.edge = edge;
    // path and edge are captured by value because the caller's string may be gone before the
    // worker runs.
    p.picture = foundation::WorkerPool::shared().submit([path, edge] { return readSamplePicture(path, edge); });
}

void MainLayer::discardPrefetchedSamplePicture() {
    SamplePrefetch& p = samplePrefetch();
    // get() waits for the worker to finish, so this can block. It also leaves the future invalid,
    // which marks the slot as free.
    if (p.picture.valid()) p.picture.get();
}

void MainLayer::loadSamplePicture(const std::string& fileName) {
    // The old photo goes before the file is looked up, so a missing or undecodable file leaves the
    // canvas without a photo.
    removeMainImage();
    CanvasHub* hub = CanvasHub::current();
    if (hub) hub->setSaveHiRes(false);

    std::optional<std::string> path = engine::FileUtils::sharedFileUtils().fullPathForFilename(fileName);
    if (!path) {
        ORV_LOG("MainLayer::loadSamplePicture: %s not found", fileName.c_str());
        return;
    }
    // Without a hub, tier 1 is assumed, an edge of 2048. A prefetch made for another tier does not
    // match and the file is decoded here instead.
    const double edge = sampleEdge(hub ? hub->resolutionSupported() : 1);
    SamplePrefetch& prefetch = samplePrefetch();
    // Collecting a prefetched picture blocks until the worker is done and uses it up, so a second
    // load of the same file decodes it again on the calling thread.
    const SamplePicture picture = prefetch.picture.valid() && prefetch.path == *path && prefetch.edge == edge
                                      ? prefetch.picture.get()
                                      : readSamplePicture(*path, edge);
    if (picture.resized.empty()) {
        ORV_LOG("MainLayer::loadSamplePicture: %s: %s", fileName.c_str(), picture.error.c_str());
        return;
    }
    const Size shown = picture.shown;
    int o = picture.orientation;
    // o serves only to choose which sides are compared for the scale. A picture marked Up but
    // shown 1536 by 2048 becomes 3 and is fitted with its sides swapped; one marked Left but shown
    // wider than tall becomes 0 and is not.
    if ((o == gfx::OrientationLeft || o == gfx::OrientationRight) && shown.width > shown.height) o = 0;
    else if ((o == gfx::OrientationUp || o == gfx::OrientationDown) && shown.height > shown.width) o = 3;

    const gfx::Image& resized = picture.resized;
    const double w = resized.width(), h = resized.height();
    const Size view = hubViewSize();
    // The smaller ratio keeps the whole picture in view. With o at 3, w 1536, h 2048 and a view of
    // 1024 by 768, the ratios are 1024/2048 and 768/1536, so s is 0.5.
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
        // Skips a photo without an area, which would divide by zero. Otherwise it fits whole:
        // content of 2048 by 1024 in a view of 1024 by 768 gives min(0.5, 0.75), so 0.5.
        if (c.width > 0 && c.height > 0)
            photo->setScale(static_cast<float>(std::min(view.width / c.width, view.height / c.height)));
    }
    // Read after the photo is scaled, because photoSize() is the scaled size; read earlier,
    // overlays and slots would keep the old one.
    const Size size = photoSize();
    slots_.updateSize(size);
    lensTexture_->updateSize(size);
    lensFilter_->updateSize(size);
}

// ---- Slots ----

TZEffectLayerPtr MainLayer::effectLayer(int slot) const { return slots_.effectLayer(slot); }

void MainLayer::addEffect(int slot, int effectID) { slots_.addEffect(slot, effectID); }

// Goes through the two-argument form, which passes saveSession as true.
void MainLayer::replaceCurrentEffect(int effectID) { replaceEffect(currentEffectLayerID(), effectID); }

void MainLayer::replaceEffect(int slot, int effectID) {
    (void)slot;  // the current slot is the one replaced
    replaceEffect(currentEffectLayerID(), effectID, true);
}

// Takes the slot as given; a caller that means a slot other than the current one, or wants
// saveSession false, needs this form.
void MainLayer::replaceEffect(int slot, int effectID, bool saveSession) {
    slots_.replaceEffect(slot, effectID, saveSession);
}

void MainLayer::deleteEffect(int slot) { slots_.deleteEffect(slot); }

void MainLayer::deleteCurrentEffect() { deleteEffect(currentEffectLayerID()); }

void MainLayer::deleteAllEffects() { slots_.deleteAllEffects(); }

void MainLayer::resetLayers() { slots_.resetLayers(); }

void MainLayer::resetSession() {
    deleteAllEffects();
    // Also clears the filter on the photo and the slots, and does not notify the hub, since it
    // bypasses setLensFilter.
    resetFilter();
    setLensTexture(0);
}

void MainLayer::setCurrentEffectLayerID(int slot) { slots_.setCurrentEffectLayerID(slot); }

std::shared_ptr<TZElementProperties> MainLayer::getCurrentEffectProperties() const {
    return getEffectProperties(currentEffectLayerID());
}

std::shared_ptr<TZElementProperties> MainLayer::getEffectProperties(int slot) const {
    return slots_.getEffectProperties(slot);
}

void MainLayer::updateCurrentEffect(std::shared_ptr<TZElementProperties> p) {
    updateEffect(currentEffectLayerID(), std::move(p));
}

void MainLayer::updateEffect(int slot, std::shared_ptr<TZElementProperties> p) {
    slots_.updateEffect(slot, std::move(p));
}

void MainLayer::updateCurrentEffectPosition(Point position) {
    slots_.updateEffectPosition(currentEffectLayerID(), position);
}

bool MainLayer::getEffectVisible(int slot) const { return slots_.getEffectVisible(slot); }

void MainLayer::setEffectVisible(int slot, bool visible) { slots_.setEffectVisible(slot, visible); }

void MainLayer::blinkCurrentLayer() { slots_.blinkCurrentLayer(); }

void MainLayer::bringToFront(int slot) { slots_.bringToFront(slot); }

void MainLayer::sendToBack(int slot) { slots_.sendToBack(slot); }

int MainLayer::getEffectCount() const { return slots_.getEffectCount(); }

void MainLayer::setSaturation(float saturation) { slots_.setSaturation(currentEffectLayerID(), saturation); }

// ---- Saving and restoring ----

std::vector<TZEffectLayerPtr> MainLayer::getEffectLayersData() const { return slots_.getEffectLayersData(); }

void MainLayer::restoreEffectLayers(const std::vector<TZEffectLayerPtr>& layers) {
    slots_.restoreEffectLayers(layers);
}

void MainLayer::restoreEffect(int slot, const TZEffectLayerPtr& stored) { slots_.restoreEffect(slot, stored); }

// ---- Filter, texture, photo adjustments ----

// Picked and restored presets act alike: photo, overlay and every slot.
void MainLayer::applyLensFilter(int filterID) {
    // Mapped before anything is stored, so currentFilterID_, the overlay, the photo and the slots
    // hold the same id.
    filterID = TZFilterLayer::knownPreset(filterID);
    currentFilterID_ = filterID;
    lensFilter_->setLensFilter(filterID);
    lensFilter_->updateSize(photoSize());
    if (TZImagePtr photo = mainImage()) photo->setLensFilter(filterID);
    slots_.setEffectLayerFilter(filterID);
}

void MainLayer::setLensFilter(int filterID) {
    applyLensFilter(filterID);
    // Tests the mapped id, not the argument: an id that knownPreset turns into 0 does not update
    // the hub's session state, just like 0 itself.
    if (currentFilterID_ != 0)
        if (CanvasHub* hub = CanvasHub::current()) hub->updateSessionState();
}

// Skips the hub's session update that setLensFilter makes, so restoring a session does not report
// a change to it.
void MainLayer::restoreLensFilter(int filterID) { applyLensFilter(filterID); }

void MainLayer::resetFilter() { applyLensFilter(0); }

void MainLayer::setLensTexture(int textureID) {
    // As with filters, the id is mapped first, so the stored id and the overlay agree.
    textureID = TZTextureLayer::knownTexture(textureID);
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

// Switches visibleRGB and leaves the node's own visibility alone; placePicture turns both on for a
// new photo. Without a photo the call does nothing.
void MainLayer::setImageVisible(bool visible) {
    if (TZImagePtr photo = mainImage()) photo->setVisibleRGB(visible);
}

bool MainLayer::getImageVisible() const {
    TZImagePtr photo = mainImage();
    return photo ? photo->visibleRGB() : false;
}

void MainLayer::setImageGamma(float gamma) {
    // Writes the one field in place instead of passing a whole property object through setIp.
    if (TZImagePtr photo = mainImage()) photo->ip()->customGamma = gamma;
}

void MainLayer::setImageSaturation(float saturation) {
    if (TZImagePtr photo = mainImage()) photo->ip()->customSaturation = saturation;
}

void MainLayer::setImageAspectRatio(int32_t mode) {
    if (TZImagePtr photo = mainImage()) photo->setAspectRatio(mode);
    // The new ratio may change the photo's content size, so the scale is worked out again and the
    // overlays and slots follow.
    updateViewScale();
}

// ---- Mask routing ----

void MainLayer::setMaskTarget(int32_t target) { slots_.setMaskTarget(target); }

void MainLayer::maskReset() { slots_.maskReset(); }

void MainLayer::undoMask() { slots_.undoMask(); }

void MainLayer::redoMask() { slots_.redoMask(); }

bool MainLayer::canUndo() const { return slots_.canUndo(); }

bool MainLayer::canRedo() const { return slots_.canRedo(); }

// ---- View ----

void MainLayer::enableCanvas(bool enabled) { setTouchEnabled(enabled); }

// On a phone this does nothing, so the canvas placement stays as placePicture left it.
void MainLayer::updateView() {
    if (isPad()) updateViewiPad(deviceOrientation());
}

void MainLayer::updateViewiPad() { updateViewiPad(deviceOrientation()); }

void MainLayer::updateViewiPad(int64_t orientation) {
    resetCanvasPlacement();
    if (MainLayerToolbar* bar = toolbar()) bar->updateView();
    // The canvas is already centred by now, but the recorded orientation is kept: after 3, a
    // reading of 5 leaves 3 in place.
    if (undeterminedOrientation(orientation)) return;
    previousDeviceOrientation_ = orientation;
    // Repeated after the toolbar's update, so the canvas ends centred at scale 1 whatever that
    // call did to its placement.
    resetCanvasPlacement();
}

void MainLayer::visit() {
    // Starts the cache's traversal before any child is visited. framing_ is then true just for the
    // visit below, which is how CanvasLayer tells a frame of the editor from other visits.
    effectCache_.beginTraversal();
    framing_ = true;
    engine::Layer::visit();
    framing_ = false;
}

int MainLayer::getCurrentDeviceOrientation() const {
    if (!isPad()) return 1;
    const int64_t o = deviceOrientation();
    // With a reading of 6 and 3 recorded earlier, this returns 3. A phone gives 1 above whatever
    // the device reports.
    return static_cast<int>(undeterminedOrientation(o) ? previousDeviceOrientation_ : o);
}

void MainLayer::showLoadPanel() {
    // The toolbar registers itself later than init(), so it may still be absent; the request is
    // then dropped.
    if (MainLayerToolbar* bar = toolbar()) bar->onLoadMenu();
}

// ---- Final render ----

gfx::ImageRef MainLayer::renderFlare(bool lastUse) { return FinalRender(*this).renderFlare(lastUse); }

// ---- Messages, loading cover, start-up overlay ----

void MainLayer::displayMessage(const std::string& text) { messages_.displayMessage(text); }

void MainLayer::removeLabel(engine::Node* label) { messages_.removeLabel(label); }

// init() puts the loading cover up on phones only, so on a pad this can be called with no such
// cover there.
void MainLayer::hideLoadingScreen() { messages_.hideLoadingScreen(); }

void MainLayer::showStartupOverlay() { messages_.showStartupOverlay(); }

void MainLayer::hideStartupOverlay() { messages_.hideStartupOverlay(); }
