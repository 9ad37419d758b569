/*
 * Brings a photo from a handed-over file, the stored session or the bundled start photo into the
 * editor, and saves the editor's state back into the session store. A new picture is stored as
 * fresh work, then sized by restoreMainImage and given to the main layer; restoreSession skips the
 * storing and puts layers, colour filter and lens texture back over the photo. finishLaunching
 * picks the source and may leave the reading to a worker, in which case restoreWhenRead must be
 * called to complete the launch. restorePending_ marks that gap: updateSessionState stores nothing
 * during it, and a photo set meanwhile ends it.
 */
#include "app/AppDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/UIDeviceHardware.h"
#include "editor/DeviceConfiguration.h"
#include "editor/MainLayer.h"
#include "effects/TZEffectCatalogue.h"
#include "effects/TZEffectFactory.h"
#include "effects/LayerElementFactory.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZImage.h"
#include "effects/TZTextureLayer.h"
#include "library/QLNVersionTracking.h"
#include "library/SessionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"

// Neither provider captures `hub`: both ask get() on each call, so they follow a later install and
// never hold a pointer to a hub that has gone. Installing null also unhooks them, so the photo
// sprite and the effect layers are left without a source from this class.
void AppDelegate::install(AppDelegate* hub) {
    shared_ = hub;
    CanvasHub::setCurrent(hub);
    if (!hub) {
        TZImage::setViewSizeProvider({});
        TZEffectLayer::setEffectCatalogue(nullptr);
        return;
    }
    TZImage::setViewSizeProvider([] {
        // With no hub installed the whole window stands in for the view, without the margins
        // getViewSize takes off.
        if (AppDelegate* h = AppDelegate::get()) return h->getViewSize();
        return engine::Director::sharedDirector().winSize();
    });
    TZEffectLayer::setEffectCatalogue(std::make_shared<TZEffectFactoryCatalogue>([]() -> TZEffectFactory* {
        AppDelegate* h = AppDelegate::get();
        return h ? h->effectFactory() : nullptr;
    }));
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // Only the installed hub uninstalls itself. Without the test, destroying an older hub would
    // also disconnect the one that replaced it.
    if (shared_ == this) install(nullptr);
}

TZEffectFactory* AppDelegate::effectFactory() const { return effectFactory_.get(); }

bool AppDelegate::isEdgetoEdge() const { return UIDeviceHardware().isEdgetoEdge(); }

void AppDelegate::showHomeView(std::function<void()> closed) {
    ORV_LOG("showHomeView: no home screen");
    if (closed) closed();
}

void AppDelegate::showInfoView(std::function<void()> closed) {
    ORV_LOG("showInfoView: no info screen");
    if (closed) closed();
}

void AppDelegate::shareImage() {
    updateSessionState();
    ORV_LOG("shareImage: no share screen");
}

void AppDelegate::setEffectFactory(std::shared_ptr<TZEffectFactory> factory) { effectFactory_ = std::move(factory); }

const std::shared_ptr<MainLayer>& AppDelegate::mainLayer() const { return mainLayer_; }

void AppDelegate::setMainLayer(std::shared_ptr<MainLayer> layer) { mainLayer_ = std::move(layer); }

Size AppDelegate::getViewSize() const {
    const Size win = engine::Director::sharedDirector().winSize();
    // A 1000 x 600 window gives a 900 x 540 view here and 750 x 330 on the line below.
    // restoreMainImage derives the photo's fit scale from this size.
    if (DeviceConfiguration::isPhoneIdiom()) return {win.width * 0.9, win.height * 0.9};
    return {win.width * 0.75, win.height * 0.55};
}

// The first variable that is set and not empty decides alone; later ones are not consulted even if
// its value ends up as "en". "pt_BR.UTF-8" is cut to "pt_BR" and becomes "pt-BR"; "zh_TW:en" is
// cut to "zh_TW" and becomes "zh-Hant"; "C.UTF-8" is cut to "C" and gives "en".
std::string AppDelegate::getLanguage() {
    const char* value = nullptr;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value) return "en";
    std::string locale(value);
    // When the character is not found, find gives npos and substr keeps the whole string, so each
    // of the three cuts may run on a value that lacks its part.
    locale = locale.substr(0, locale.find(':'));  // $LANGUAGE lists several
    locale = locale.substr(0, locale.find('.'));  // encoding
    locale = locale.substr(0, locale.find('@'));  // modifier
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    std::replace(locale.begin(), locale.end(), '_', '-');
    // These tests come after the underscore has been replaced, so they compare the hyphenated
    // form. Regions not listed here keep their tag as it is.
    if (locale == "zh-CN" || locale == "zh-SG") return "zh-Hans";
    if (locale == "zh-TW") return "zh-Hant";
    return locale;
}

std::string AppDelegate::getDefaultFont() const {
    const std::string language = getLanguage();
    for (std::string_view code : {"ko", "zh-Hans", "zh-Hant", "ja", "id", "th"})
        if (language == code) return "AppleGothic";
    return "Avenir Light";
}

void AppDelegate::setNewImageMetaData(const std::optional<foundation::PlistValue::Dictionary>& metaData) {
    imageMetaData_.reset();
    if (metaData) imageMetaData_ = *metaData;
    else setDefaultImageMetaData();
}

// session_ is a plain pointer the hub does not own, so a store given to setSession has to outlive
// its use here.
SessionManager& AppDelegate::session() const { return session_ ? *session_ : SessionManager::currentSession(); }

namespace {

// The session's lens texture beside the store's keys (nothing when the
// store is read-only).
void saveLensTexture(const SessionManager& s, const MainLayer* layer) {
    if (s.readOnly()) return;
    foundation::UserDefaults& d = foundation::UserDefaults::standardUserDefaults();
    const TZTextureLayerPtr texture = layer ? layer->lensTexture() : nullptr;
    const int32_t id = layer ? layer->currentTextureID() : 0;
    d.setInteger(id, AppDelegate::kSessionTextureKey);
    // Opacity and flips mean something only beside a texture; removing them keeps old values from
    // being applied to a texture chosen later.
    if (id == 0 || !texture) {
        for (const char* key : {AppDelegate::kSessionTextureOpacityKey, AppDelegate::kSessionTextureFlipXKey,
                                AppDelegate::kSessionTextureFlipYKey})
            d.removeObjectForKey(key);
        return;
    }
    d.setFloat(texture->customOpacity(), AppDelegate::kSessionTextureOpacityKey);
    d.setBool(texture->elementProperties()->flipX, AppDelegate::kSessionTextureFlipXKey);
    d.setBool(texture->elementProperties()->flipY, AppDelegate::kSessionTextureFlipYKey);
}

// As the texture panel applies a choice, then the stored opacity and flips.
void restoreLensTexture(MainLayer& layer) {
    const foundation::UserDefaults& d = foundation::UserDefaults::standardUserDefaults();
    const int64_t id = d.integerForKey(AppDelegate::kSessionTextureKey);
    // An id the texture layer does not know leaves the editor as it is, before the record is
    // reset.
    if (TZTextureLayer::knownTexture(id) == 0) return;
    const std::shared_ptr<TZElementProperties> record = layer.getTextureProperties();
    // The record is cleared before the texture is set and the stored values are written after it,
    // so nothing from an earlier texture remains and the stored values have the last word.
    record->resetProperties();
    layer.setLensTexture(static_cast<int>(id));
    // A missing key is told apart from a stored 0: missing keeps the opacity the layer reports for
    // the new texture, while 0 is a real choice. A stored 1.4 is clamped to 1.
    const float opacity = d.objectForKey(AppDelegate::kSessionTextureOpacityKey).isNone()
                              ? layer.getTextureOpacity()
                              : std::clamp(d.floatForKey(AppDelegate::kSessionTextureOpacityKey), 0.0f, 1.0f);
    // The record carries the texture's opacity in its brightness field. A stored NaN passes
    // through std::clamp, because every comparison with it is false, so it is caught here and the
    // layer's own opacity used.
    record->brightness = std::isfinite(opacity) ? opacity : layer.getTextureOpacity();
    record->flipX = d.boolForKey(AppDelegate::kSessionTextureFlipXKey);
    record->flipY = d.boolForKey(AppDelegate::kSessionTextureFlipYKey);
    layer.updateTextureLayer(record);
}

// The stored layers' drawing order as the slots they are restored into
// (1000 on, in stored order), bottom to top; nothing without layers.
void saveLayerOrder(const SessionManager& s, const SessionManager::EffectLayers& stored) {
    if (s.readOnly()) return;
    foundation::UserDefaults& d = foundation::UserDefaults::standardUserDefaults();
    std::vector<std::pair<const engine::Node*, int>> stack;
    for (size_t i = 0; i < stored.size() && i < size_t(MainLayer::kSlotCount); ++i)
        if (stored[i]) stack.emplace_back(stored[i].get(), MainLayer::kFirstSlot + static_cast<int>(i));
    // A null entry, or more layers than there are slots, makes the two sizes differ. The key is
    // then removed, since restoreLayerOrder accepts only an order that names every restored slot.
    if (stack.empty() || stack.size() != stored.size()) {
        d.removeObjectForKey(AppDelegate::kSessionLayerOrderKey);
        return;
    }
    std::sort(stack.begin(), stack.end(), [](const auto& a, const auto& b) {
        if (a.first->zOrder() != b.first->zOrder()) return a.first->zOrder() < b.first->zOrder();
        // Layers with equal z order are stacked by arrival, so the earlier one counts as lower.
        return a.first->orderOfArrival() < b.first->orderOfArrival();
    });
    foundation::PlistValue::Array order;
    for (const auto& entry : stack) order.emplace_back(entry.second);
    d.setObject(order, AppDelegate::kSessionLayerOrderKey);
}

// The stored order over the `restored` slots from 1000, as the layer panel
// brings each to the front; a value that does not fit them changes nothing.
void restoreLayerOrder(MainLayer& layer, size_t restored) {
    const std::optional<foundation::PlistValue::Array> order =
        foundation::UserDefaults::standardUserDefaults().arrayForKey(AppDelegate::kSessionLayerOrderKey);
    // The count must match exactly. With the range and duplicate tests below, this means the list
    // names each restored slot once.
    if (!order || order->empty() || order->size() != restored) return;
    std::vector<int> slots;
    std::vector<bool> seen(restored, false);
    for (const foundation::PlistValue& value : *order) {
        const int64_t* slot = value.integerValue();
        // Slots run from kFirstSlot up to, but not including, kFirstSlot + restored: for three
        // layers 1000 to 1002 pass and 1003 rejects the whole list.
        if (!slot || *slot < MainLayer::kFirstSlot || *slot >= MainLayer::kFirstSlot + int64_t(restored)) return;
        const size_t index = size_t(*slot - MainLayer::kFirstSlot);
        if (seen[index]) return;
        seen[index] = true;
        slots.push_back(static_cast<int>(*slot));
    }
    // Runs only after the whole list has been checked, so a bad entry cannot leave the layers half
    // reordered. Each call puts its slot above those before it, which leaves the last one on top.
    for (int slot : slots) layer.bringToFront(slot);
}

} // namespace

void AppDelegate::updateSessionState() {
    MainLayer* layer = mainLayer_.get();
    TZImagePtr photo = layer ? layer->mainImage() : nullptr;
    // While the launch's photo is pending the editor does not yet hold the stored work, and saving
    // now would replace that work with the editor's unfinished state.
    if (!photo || restorePending_) return;
    SessionManager& s = session();
    if (photo->ip()) s.setImageProperties(photo->ip());
    // One snapshot serves both the archives and the layer order, so that the slot numbers written
    // by saveLayerOrder match the stored positions.
    SessionManager::EffectLayers layers = layer->getEffectLayersData();
    s.setEffectLayers(layers);
    s.save();
    saveLensTexture(s, layer);
    saveLayerOrder(s, layers);
}

// A read-only session gets the photo in the editor only. Otherwise the store shares ownership of
// the full decoded picture, and restoreMainImage receives a copy that it may consume.
void AppDelegate::setMainImage(gfx::Image image) {
    if (session().readOnly()) {
        dropPendingLaunchPhoto();
        restoreMainImage(std::move(image));
        return;
    }
    auto shared = std::make_shared<const gfx::Image>(std::move(image));
    storeNewWork(shared);
    restoreMainImage(*shared);
}

void AppDelegate::dropPendingLaunchPhoto() {
    // The start-up cover waited for the launch's photo.
    if (restorePending_ && mainLayer_) mainLayer_->hideLoadingScreen();
    restorePending_ = false;
    // A start photo still decoding finishes later, but its completion compares itself with
    // startPhoto_, finds it changed and installs nothing.
    startPhoto_.reset();
}

void AppDelegate::storeNewWork(const std::shared_ptr<const gfx::Image>& image) {
    // Comes before the read-only test, so a pending launch photo is given up even when nothing can
    // be stored. finishStartImage also relies on this call to clear restorePending_ when its photo
    // was read.
    dropPendingLaunchPhoto();
    SessionManager& s = session();
    if (s.readOnly()) return;
    s.setImage(image);
    s.saveImage();
    s.setEffectLayers(SessionManager::EffectLayers{});
    s.setImageProperties(std::make_shared<TZImageProperties>());
    s.save();
    // Texture and layer order live in the user defaults, outside the archives, so they are cleared
    // separately: the null layer and the empty list both lead to removal of the old keys.
    saveLensTexture(s, nullptr);
    saveLayerOrder(s, {});
    // The work belongs to no document now (once the document library exists).
}

// The order of steps matters: the photo goes in first, since the rest is applied to it; the layers
// must fill their slots before they can be reordered; and the filter is set before the user's own
// adjustments are written over it. Without a main layer the call still answers true once a session
// photo exists.
bool AppDelegate::restoreSession() {
    SessionManager& s = session();
    if (!s.image()) return false;
    restoreMainImage(*s.image());
    MainLayer* layer = mainLayer_.get();
    if (!layer) return true;
    if (s.effectLayers() && !s.effectLayers()->empty()) {
        layer->restoreEffectLayers(*s.effectLayers());
        restoreLayerOrder(*layer, s.effectLayers()->size());
    }
    const std::shared_ptr<TZImageProperties>& stored = s.imageProperties();
    // A stored id outside the int range is brought into it rather than wrapped by the cast: -5
    // becomes 0. Without a stored record the filter is 0 too.
    layer->restoreLensFilter(stored ? static_cast<int>(std::clamp<int64_t>(stored->lensFilterTypeID, 0, INT32_MAX)) : 0);
    // The photo as it was left: the user's adjustments over the preset's.
    if (stored)
        if (TZImagePtr photo = layer->mainImage()) {
            TZImageProperties& ip = *photo->ip();
            ip.customGamma = stored->customGamma;
            ip.customSaturation = stored->customSaturation;
            ip.customTopGradient = stored->customTopGradient;
            ip.customVignette = stored->customVignette;
        }
    restoreLensTexture(*layer);
    return true;
}

bool AppDelegate::showLaunchPhoto() {
    // When there is no stored photo, or it cannot be restored, the start photo is installed
    // through setMainImage and so becomes the session's new work.
    if (session().imageStored() && restoreSession()) return true;
    return setStartImage();
}

// The file is read and decoded in full before the home screen or the current work is touched,
// which is what lets every refusal leave the editor unchanged.
bool AppDelegate::handleURL(const std::string& path, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        ORV_LOG("handleURL: %s not opened: %s", path.c_str(), reason.c_str());
        if (why) *why = reason;
        return false;
    };
    // Searching for a dot or a slash finds the extension of the last path part only: "work.nmb" is
    // refused here, while in "old.nmb/photo" the last match is the slash and the file goes on to
    // the picture decoder. The comparison is case sensitive.
    const size_t dot = path.find_last_of("./");
    if (dot != std::string::npos && path[dot] == '.' && path.compare(dot + 1, std::string::npos, "nmb") == 0)
        // Project files open through the document format once it exists.
        return refuse("project files cannot be opened yet");
    foundation::Bytes contents;
    std::string reason;
    if (!foundation::FileSystem::readFile(path, contents, &reason))
        // The pasteboard branch comes with the pasteboard service.
        return refuse(reason);
    gfx::DecodeResult decoded = gfx::decodeImage(contents);
    if (!decoded) return refuse("not a picture: " + decoded.error);
    if (loadLayerDisplayed_) {
        if (dismissPresented_) dismissPresented_();
        loadLayerDisplayed_ = false;
    }
    setMainImage(std::move(*decoded.image));
    return true;
}

void AppDelegate::startEditing() {
    ORV_LOG("start Editing..........................................");
    // Does nothing when the home screen is not up, so the dismiss callback is not run a second
    // time for the same screen.
    if (!loadLayerDisplayed_) return;
    if (dismissPresented_) dismissPresented_();
    loadLayerDisplayed_ = false;
}

// Called on both resigning active and entering the background, so an application that does one
// after the other saves twice. The display loop is stopped and the director paused before the
// editor's state is collected; synchronize comes last so that it covers the keys just written.
void AppDelegate::saveSessionForBackground() {
    auto& director = engine::Director::sharedDirector();
    director.stopAnimation();
    director.pause();
    updateSessionState();
    session().synchronize();
}

void AppDelegate::applicationWillResignActive() { saveSessionForBackground(); }

void AppDelegate::applicationDidEnterBackground() { saveSessionForBackground(); }

void AppDelegate::applicationDidBecomeActive() {
    // The document library refreshes here once it exists.
    auto& director = engine::Director::sharedDirector();
    director.stopAnimation();
    director.resume();
    director.startAnimation();
}

void AppDelegate::applicationDidReceiveMemoryWarning() { engine::Director::sharedDirector().purgeCachedData(); }

void AppDelegate::applicationWillTerminate() {
    // A session still being read stays as stored.
    session().cancelWhenImageRead();
    // The session photo reaches the disk before the process ends.
    session().waitForWrites();
    session().synchronize();
    // The scenes go with the launch that made them.
    engine::Director::sharedDirector().stopAnimation();
}

// The next frame counts no elapsed time, so a jump of the clock does not show up as a jump in
// running animations.
void AppDelegate::applicationSignificantTimeChange() { engine::Director::sharedDirector().setNextDeltaTimeZero(true); }

// Tries four routes in turn: the handed-over file; a background read of the start photo when no
// session is stored; a background read of the stored session; and the direct path, which loads and
// installs before returning. The two background routes return true with restorePending_ set,
// before the photo is known to decode, and the caller must then call restoreWhenRead.
bool AppDelegate::finishLaunching(const std::optional<std::string>& launchFile) {
    imageMetaData_.reset();
    isVantelPhoto_ = vantelPhotoDownloaded_ = saveHiRes_ = false;
    loadLayerDisplayed_ = false;
    restorePending_ = false;
    SessionManager& s = session();
    QLNVersionTracking::track(!s.readOnly());
    s.initSession();
    // The main layer is looked up on each request, so the store gets the layers of whichever one
    // is set at that moment, or an empty list without one.
    s.setEditorLayersSource([this] {
        return mainLayer_ ? mainLayer_->getEffectLayersData() : SessionManager::EffectLayers{};
    });
    if (launchFile) {
        std::string why;
        if (handleURL(*launchFile, &why)) {
            // restorePending_ is still false here, so dropPendingLaunchPhoto inside handleURL left
            // the cover up and it has to be taken down now.
            if (mainLayer_) mainLayer_->hideLoadingScreen();
            return true;
        }
    }
    // When the bundle has no start photo the read does not begin, the condition fails, and the
    // direct path below runs and logs the missing file.
    if (restoreInBackground_ && !s.sessionAvailable() && readStartImageInBackground()) {
        restorePending_ = true;
        return true;
    }
    if (restoreInBackground_ && s.sessionAvailable()) {
        s.prefetchImage();
        // The archives are loaded at once, while the photo is still being read, because the effect
        // ids needed for the prefetch below come from them.
        s.loadArchives();
        // The layers' pictures decode while the photo does.
        std::vector<int> effectIDs;
        if (s.effectLayers())
            for (const TZEffectLayerPtr& layer : *s.effectLayers())
                if (layer && layer->elementProperties())
                    effectIDs.push_back(static_cast<int>(std::clamp<int64_t>(
                        foundation::clampToInt64(layer->elementProperties()->effectID), 0, INT32_MAX)));
        LayerElementFactory::prefetchRecipeImages(effectIDs);
        restorePending_ = true;
        return true;
    }
    s.load();
    const bool shown = showLaunchPhoto();
    // The home screen is presented here once it exists; until then the
    // start-up cover goes at once.
    if (mainLayer_) mainLayer_->hideLoadingScreen();
    return shown;
}

// `wanted` and `done` can be set in either order. If the worker has finished, the photo is
// installed here; if not, the worker's completion sees `wanted` and installs it. For a stored
// session, the store calls back once its image is read.
void AppDelegate::restoreWhenRead() {
    if (!restorePending_) return;
    if (startPhoto_) {
        startPhoto_->wanted = true;
        if (startPhoto_->done) finishStartImage();
        return;
    }
    // The weak pointer is checked before `this` is used: alive_ is a member and goes with the hub,
    // so a callback that arrives later does nothing.
    session().whenImageRead([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) finishRestore();
    });
}

bool AppDelegate::readStartImageInBackground() {
    std::optional<std::string> path = engine::FileUtils::sharedFileUtils().fullPathForFilename(kStartPhoto);
    if (!path) return false;
    auto read = std::make_shared<StartPhotoRead>();
    // The worker gets its own reference to this record, along with copies of the path and the
    // edge, and does not touch the hub. The record therefore survives even if the hub is destroyed
    // or drops it during the decoding.
    startPhoto_ = read;
    const int edge = edgeForTier(resolutionSupported());
    foundation::RunLoop::main().runInBackground(
        [read, path = *path, edge] {
            gfx::DecodeResult decoded = gfx::decodeImageFile(path);
            if (!decoded) {
                read->error = decoded.error;
                return;
            }
            // The editor's size is made first, because the next line moves the decoded picture
            // away into the shared one. Doing it on the worker spares the main thread the
            // resampling.
            read->installed = installable(*decoded.image, edge);
            read->photo = std::make_shared<const gfx::Image>(std::move(*decoded.image));
        },
        [this, read, alive = std::weak_ptr<bool>(alive_)] {
            read->done = true;
            // Installs only if the hub still exists, this read is still the current one and
            // restoreWhenRead has been called. A completion that comes too early only leaves
            // `done` set.
            if (alive.lock() && startPhoto_ == read && read->wanted) finishStartImage();
        });
    return true;
}

void AppDelegate::finishStartImage() {
    // Taking the record out of the member means a second call finds nothing and returns, so a
    // photo is installed at most once.
    std::shared_ptr<StartPhotoRead> read = std::move(startPhoto_);
    if (!restorePending_ || !read) return;
    if (!read->photo) {
        // A failed decode clears the flag itself, since storeNewWork is not reached; otherwise
        // updateSessionState would go on refusing to save.
        restorePending_ = false;
        ORV_LOG("AppDelegate::setStartImage: %s: %s", kStartPhoto, read->error.c_str());
    } else {
        storeNewWork(read->photo);
        restoreMainImage(std::move(read->installed));
    }
    if (mainLayer_) mainLayer_->hideLoadingScreen();
}

void AppDelegate::finishRestore() {
    if (!restorePending_) return;
    // Cleared before the photo goes in, so a second callback returns at the test above and saving
    // works again once the session is in the editor.
    restorePending_ = false;
    session().loadImage();
    showLaunchPhoto();
    if (mainLayer_) mainLayer_->hideLoadingScreen();
}

bool AppDelegate::setStartImage() {
    std::optional<std::string> path = engine::FileUtils::sharedFileUtils().fullPathForFilename(kStartPhoto);
    if (!path) {
        ORV_LOG("AppDelegate::setStartImage: %s not found", kStartPhoto);
        return false;
    }
    gfx::DecodeResult decoded = gfx::decodeImageFile(*path);
    if (!decoded) {
        ORV_LOG("AppDelegate::setStartImage: %s: %s", kStartPhoto, decoded.error.c_str());
        return false;
    }
    setMainImage(std::move(*decoded.image));
    return true;
}

Size AppDelegate::installedPixelSize(Size shownPixels) const {
    const double edge = edgeForTier(resolutionSupported());
    // At tier 1 the box is 2048 x 2048, so a photo shown 4000 x 3000 gives 2048 x 1536.
    return gfx::aspectFitPixelSize(shownPixels, {edge, edge});
}

int AppDelegate::edgeForTier(int32_t tier) {
    switch (tier) {
    case 0: return 1024;
    case 1: return 2048;
    case 2: return 3072;
    case 3: return 4096;
    default: return 1024;
    }
}

gfx::Image AppDelegate::installable(const gfx::Image& image, int edge) {
    // Upright, opaque (drawn over black, as into a bitmap without alpha).
    const double e = edge;
    gfx::Image resized = gfx::resizeImageToFit(image, {e, e}, gfx::Quality::High);
    // Multiplying colour by alpha and then forcing alpha to 255 is the same as drawing over black:
    // a red of 200 at alpha 128 becomes about 100, fully opaque. Without this step,
    // half-transparent pixels would turn up at full colour.
    resized.premultiply();
    uint8_t* px = resized.data();
    // Alpha is the fourth byte of each four-byte pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < resized.byteCount(); i += 4) px[i] = 255;
    // The texture upload need not look again.
    resized.markOpaque();
    // With alpha at 255 everywhere, premultiplied and plain colour are the same bytes, so only the
    // flag needs changing.
    resized.setPremultiplied(false);
    return resized;
}

// A square photo is the case to watch: 1000 x 1000 counts as turned with a Left or Right code but
// not with Up or Down. Codes other than these four are never turned.
bool AppDelegate::countsAsTurned(int orientation, double width, double height) {
    if (orientation == gfx::OrientationLeft || orientation == gfx::OrientationRight) return !(width > height);
    if (orientation == gfx::OrientationUp || orientation == gfx::OrientationDown) return height > width;
    return false;
}

// Stores nothing in the session, so it serves both new work and a restored one. Without a main
// layer the photo is built and then let go, though the flags are still updated.
void AppDelegate::restoreMainImage(gfx::Image image) {
    MainLayer* layer = mainLayer_.get();
    if (layer) layer->removeMainImage();
    saveHiRes_ = false;

    // Size, orientation and target are read before the branch below, which may move the image
    // away.
    const Size shown = image.pointSize();
    const bool turned = countsAsTurned(image.orientation(), shown.width, shown.height);
    const double edge = edgeForTier(resolutionSupported());
    const Size installed = installedPixelSize(image.orientedPixelSize());

    // An upright opaque photo of the tier's size is what it installs already.
    gfx::Image resized;
    // All three conditions are needed to skip resampling: a turned or partly transparent picture,
    // or one of another size, has to go through installable. A 2048 x 1536 opaque upright photo at
    // tier 1 is taken as it is.
    if (image.orientation() == gfx::OrientationUp && image.isOpaque() &&
        installed == Size(image.width(), image.height())) {
        resized = std::move(image);
        resized.setPremultiplied(false);
    } else {
        resized = installable(image, int(edge));
    }

    const float W = static_cast<float>(resized.width()), H = static_cast<float>(resized.height());
    const Size view = getViewSize();
    const float vw = static_cast<float>(view.width), vh = static_cast<float>(view.height);
    // The smaller ratio wins so that both sides fit, and the height may use only 88% of the view.
    // For an unturned 2048 x 1536 photo in a 900 x 540 view, the ratios are 900 / 2048 = 0.439 and
    // 475.2 / 1536 = 0.309, so the scale is 0.309 and the photo covers about 634 x 475.
    const float s = turned ? std::min(vw / H, 0.88f * vh / W) : std::min(vw / W, 0.88f * vh / H);

    std::shared_ptr<TZImage> photo = TZImage::spriteWithCGImage(resized);
    photo->setOutputSize({W, H});
    photo->setOriginalSize({W, H});
    photo->setInitialScale(s);
    photo->setFullSizeScale(s);
    if (layer) layer->setPicture(photo);
    isVantelPhoto_ = vantelPhotoDownloaded_;
}
