#pragma once
// The application hub: the objects made at launch (effect catalogue, scene,
// main layer) and the services the effect engine and the editor ask of it
// (view size, default font, resolution tier, photo installation, session
// saving).
//
// The program reaches it with AppDelegate::get(). The editor sees it only
// as its CanvasHub, the effect engine only through the view size and the
// catalogue install() hands it; tests install a hub of their own (a
// subclass, or a plain instance).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/CanvasHub.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/PlistValue.h"
#include "platform/graphics/Image.h"

class MainLayer;
class SessionManager;
class TZEffectFactory;

namespace engine {
class Scene;
}

class AppDelegate : public CanvasHub {
public:
    // The installed hub, or null.
    static AppDelegate* get() { return shared_; }
    // Makes `hub` the one get() answers and the current CanvasHub (null:
    // none) and points the photo sprite's view size and the effect layers'
    // catalogue at whatever hub is installed when they ask.
    static void install(AppDelegate* hub);

    AppDelegate();
    ~AppDelegate() override;

    // Objects made at launch.
    TZEffectFactory* effectFactory() const override;
    void setEffectFactory(std::shared_ptr<TZEffectFactory> factory);
    virtual const std::shared_ptr<MainLayer>& mainLayer() const;
    void setMainLayer(std::shared_ptr<MainLayer> layer);
    const std::shared_ptr<engine::Scene>& mainScene() const { return mainScene_; }
    void setMainScene(std::shared_ptr<engine::Scene> scene) { mainScene_ = std::move(scene); }

    // The view the photo is fitted into: the director's window size times
    // 0.9 on phones (and devices that do not answer the idiom query), times
    // 0.75 (width) and 0.55 (height) otherwise.
    Size getViewSize() const override;
    // "AppleGothic" when the first preferred language is exactly "ko",
    // "zh-Hans", "zh-Hant", "ja", "id" or "th", else "Avenir Light".
    std::string getDefaultFont() const override;
    // The first preferred language, from $LANGUAGE, $LC_ALL, $LC_MESSAGES
    // or $LANG, as a language tag ("pt-BR"; Chinese scripts as "zh-Hans"
    // and "zh-Hant"); "en" when none is set.
    static std::string getLanguage();

    // Resolution tier 0-3 (how large a photo the editor works on).
    int32_t resolutionSupported() const override { return resolutionSupported_; }
    void setResolutionSupported(int32_t tier) { resolutionSupported_ = tier; }
    void setSaveHiRes(bool v) override { saveHiRes_ = v; }
    bool saveHiRes() const { return saveHiRes_; }
    bool isVantelPhoto() const { return isVantelPhoto_; }
    void setIsVantelPhoto(bool v) { isVantelPhoto_ = v; }
    bool vantelPhotoDownloaded() const { return vantelPhotoDownloaded_; }
    void setVantelPhotoDownloaded(bool v) { vantelPhotoDownloaded_ = v; }

    // The rating prompt's use count: this hub counts no uses (0).
    int64_t ratingUseCount() const override { return 0; }

    // Metadata written with a photo-library save: none until set.
    const std::optional<foundation::PlistValue::Dictionary>& imageMetaData() const { return imageMetaData_; }
    // A copy of `metaData`, or with none an empty dictionary.
    void setNewImageMetaData(const std::optional<foundation::PlistValue::Dictionary>& metaData);
    void setDefaultImageMetaData() { imageMetaData_ = foundation::PlistValue::Dictionary{}; }
    // The home screen is up.
    bool loadLayerDisplayed() const { return loadLayerDisplayed_; }
    void setLoadLayerDisplayed(bool v) { loadLayerDisplayed_ = v; }
    // Takes down what the root controller presents (not animated).
    void setDismissPresented(std::function<void()> dismiss) { dismissPresented_ = std::move(dismiss); }

    // The session store this hub saves into: the shared one unless set.
    SessionManager& session() const;
    void setSession(SessionManager* session) { session_ = session; }

    // Editor state: the photo's record and the slots' layers into the
    // session archives, their stacking order beside them (nothing without a
    // photo in the editor).
    void updateSessionState() override;
    // Makes the photo the new work: the session photo, a fresh record and no
    // layers, then installs it.
    virtual void setMainImage(gfx::Image image);
    // The session's photo, layers (slots from 1000, the last current,
    // stacked as stored) and colour filter into the editor; false when the
    // session has no photo.
    bool restoreSession();
    // The lens texture kept with the session: id, opacity and mirroring.
    static constexpr const char* kSessionTextureKey = "SessionLensTextureKey";
    static constexpr const char* kSessionTextureOpacityKey = "SessionLensTextureOpacityKey";
    static constexpr const char* kSessionTextureFlipXKey = "SessionLensTextureFlipXKey";
    static constexpr const char* kSessionTextureFlipYKey = "SessionLensTextureFlipYKey";
    // The stored layers' stacking order kept with the session: the slots
    // they are restored into, bottom to top.
    static constexpr const char* kSessionLayerOrderKey = "SessionEffectLayerOrderKey";
    // The launch's photo without a file: the restored session, else the
    // start photo.
    bool showLaunchPhoto();
    // A file handed over by another program: a picture becomes the new work
    // (the home screen taken down). False, with the reason logged and in
    // `why`, when it cannot be opened: nothing is changed then.
    bool handleURL(const std::string& path, std::string* why = nullptr);
    // Takes the home screen down.
    void startEditing();

    // The toolbar's screens. The home, info and share screens are not part
    // of this program yet: each logs, and the home and info calls report the
    // screen closed at once so that the editor stays usable.
    bool isEdgetoEdge() const override;
    void showHomeView(std::function<void()> closed) override;
    void showInfoView(std::function<void()> closed) override;
    // Saves the session, then would present the share screen.
    void shareImage() override;

    // Lifecycle. Resign active and background stop the display loop, pause
    // the director, save the session and write the defaults; becoming
    // active resumes; terminate waits for the session photo and ends the
    // director.
    virtual void applicationWillResignActive();
    virtual void applicationDidEnterBackground();
    virtual void applicationDidBecomeActive();
    virtual void applicationDidReceiveMemoryWarning();
    virtual void applicationWillTerminate();
    virtual void applicationSignificantTimeChange();
    // The launch's last steps once the editor is built: the version trail,
    // the session, the first photo (the file handed over, else the session,
    // else the start photo). A file that cannot be opened leaves the session
    // path to run, so that nothing stored is replaced. False when no first
    // photo could be installed.
    bool finishLaunching(const std::optional<std::string>& launchFile);
    // The window's launch: finishLaunching reads a stored session's archives,
    // leaves its photo and its layers' pictures decoding on workers and
    // returns, so that the window draws its first frames; restoreWhenRead
    // then brings the session into the editor on the main queue once the
    // photo is read, and takes the start-up cover down. A photo set before
    // then (a file opened) replaces the pending session and takes the cover
    // down; no save stores anything while it is pending.
    void setRestoreInBackground(bool v) { restoreInBackground_ = v; }
    bool restorePending() const { return restorePending_; }
    void restoreWhenRead();
    // Installs "startPhoto.jpg" from the bundle; false (logged) when it is
    // missing or undecodable, the editor keeping what it shows.
    virtual bool setStartImage();
    static constexpr const char* kStartPhoto = "startPhoto.jpg";
    // Installs the photo in the editor: resized (up or down) so that its
    // longer side is the tier's edge, upright and opaque, with its fit scale.
    virtual void restoreMainImage(gfx::Image image);

    // The tier's edge: 1024, 2048, 3072, 4096 for tiers 0-3, else 1024.
    static int edgeForTier(int32_t tier);
    // The pixel size setMainImage installs a photo shown `shownPixels` large
    // at: fitted to the edge of this hub's tier, aspect kept.
    Size installedPixelSize(Size shownPixels) const;
    // The photo as restoreMainImage installs it: fitted to `edge` (up or
    // down, high quality), upright and opaque.
    static gfx::Image installable(const gfx::Image& image, int edge);
    // Whether a photo of orientation code o and displayed size w x h counts
    // as turned (the fit then measures its height against the view width).
    static bool countsAsTurned(int orientation, double width, double height);

private:
    inline static AppDelegate* shared_ = nullptr;

    void saveSessionForBackground();
    void finishRestore();
    // The photo as the new work in the session store: the photo written, no
    // layers, a fresh record.
    void storeNewWork(const std::shared_ptr<const gfx::Image>& image);
    // A photo set while the launch's photo is pending replaces it.
    void dropPendingLaunchPhoto();
    // The window's launch without a session: the start photo decoded and
    // sized on a worker, installed by restoreWhenRead once read. False when
    // the bundle has none.
    struct StartPhotoRead {
        std::shared_ptr<const gfx::Image> photo;  // as decoded: the session's photo
        gfx::Image installed;                     // as the editor shows it
        std::string error;
        bool done = false;    // main thread only, like `wanted`
        bool wanted = false;  // restoreWhenRead was called
    };
    bool readStartImageInBackground();
    void finishStartImage();

    std::shared_ptr<TZEffectFactory> effectFactory_;
    std::shared_ptr<MainLayer> mainLayer_;
    std::shared_ptr<engine::Scene> mainScene_;
    int32_t resolutionSupported_ = 1;
    bool saveHiRes_ = false;
    bool isVantelPhoto_ = false;
    bool vantelPhotoDownloaded_ = false;
    bool loadLayerDisplayed_ = false;
    std::optional<foundation::PlistValue::Dictionary> imageMetaData_;
    std::function<void()> dismissPresented_;
    SessionManager* session_ = nullptr;
    bool restoreInBackground_ = false;
    bool restorePending_ = false;
    std::shared_ptr<StartPhotoRead> startPhoto_;
    // Expires with the hub: a restore posted for it finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
