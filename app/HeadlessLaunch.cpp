/*
 * Builds the editor in two stages and takes it down again. configure resets the shared engine
 * objects and sets them up for one device without GL, then build finds or makes a context,
 * installs the hub and runs the scene. These objects are process-wide, so the destructor clears
 * them and puts the earlier hub back. Whether context_ is set records who made the GL context, and
 * the teardown depends on it.
 */
#include "app/HeadlessLaunch.h"

#include "app/UIDeviceHardware.h"
#include "editor/DeviceConfiguration.h"
#include "editor/DirectorAdaptations.h"
#include "editor/EditorPanels.h"
#include "editor/InterfaceLayer.h"
#include "editor/MainLayer.h"
#include "editor/ResolutionLookup.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZTextureLayer.h"
#include "library/SessionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/Context.h"
#include "platform/graphics/ImageCodec.h"

// When build fails, the half-built launch is destroyed on return and its destructor undoes the
// steps already taken.
std::unique_ptr<HeadlessLaunch> HeadlessLaunch::start(const services::DeviceProfile& profile, std::string& error,
                                                      Session session) {
    std::unique_ptr<HeadlessLaunch> launch = prepare(profile, session);
    if (!launch->build(error)) return nullptr;
    return launch;
}

// Plain new is used because the constructor is private and out of reach for make_unique. The hub
// gets only a raw pointer to the read-only session, so readOnlySession_ has to stay declared
// before hub_: members are destroyed in reverse, and the hub goes first.
std::unique_ptr<HeadlessLaunch> HeadlessLaunch::prepare(const services::DeviceProfile& profile, Session session) {
    std::unique_ptr<HeadlessLaunch> launch(new HeadlessLaunch());
    if (session == Session::ReadOnly) {
        launch->readOnlySession_ = std::make_unique<SessionManager>();
        launch->readOnlySession_->setReadOnly(true);
        launch->hub_.setSession(launch->readOnlySession_.get());
    }
    launch->configure(profile);
    return launch;
}

void HeadlessLaunch::configure(const services::DeviceProfile& profile) {
    // Comes first because UIDeviceHardware and DeviceConfiguration below are not handed the
    // profile.
    device_.emplace(profile);

    // Director: the program's window and surface rules, the high-resolution
    // switch, a surface of the device's screen in pixels.
    engine::Director::resetSharedDirector();
    engine::FileUtils::sharedFileUtils().reset();
    ResolutionLookup::shared().reset();
    auto& director = engine::Director::sharedDirector();
    DirectorAdaptations::install();
    DirectorAdaptations::enableHighResolution(true);
    // A 320 x 480 point screen at scale 2 gives 640 x 960 pixels, which the director then adjusts
    // by its own surface rules.
    const Size screenPixels{profile.screenSize.width * profile.screenScale,
                            profile.screenSize.height * profile.screenScale};
    director.setViewSizeInPixels(director.surfaceSizeInPixels(screenPixels));
    ORV_LOG("******** contentScaleFactor: %f", director.contentScaleFactor());

    UIDeviceHardware hardware;
    // Set before the sample picture is prefetched, which takes this flag as an argument.
    hub_.setResolutionSupported(hardware.resolutionSupported());
    ORV_LOG("platform: %s", hardware.platform().c_str());
    ORV_LOG("resolutionSupported: %d", hub_.resolutionSupported());

    // Resources: "-hd" for retina phones, no phone resources on iPad.
    ResolutionLookup& lookup = ResolutionLookup::shared();
    lookup.setSuffix(ResolutionVariant::RetinaPhone, "-hd");
    lookup.setEnablePhoneResourcesOnPad(false);

    // None of the above needs GL: the start-up pictures decode on workers
    // while the context is made.
    if (auto sample = engine::FileUtils::sharedFileUtils().fullPathForFilename(MainLayer::kSamplePictureName))
        MainLayer::prefetchSamplePicture(*sample, hub_.resolutionSupported());
    if (DeviceConfiguration::isPhoneIdiom())
        engine::TextureCache::sharedTextureCache().prefetchImages({MainLayer::kLoadingCoverName});
}

bool HeadlessLaunch::build(std::string& error) {
    if (built_) return true;
    built_ = true;
    // A current context is used as it is and context_ stays null; otherwise the launch owns the
    // one it makes.
    if (!gl::Context::current()) {
        context_ = gl::HeadlessContext::create(&error);
        if (!context_) {
            error = "no GL context: " + error;
            return false;
        }
    }

    // Remembered so that the destructor can hand the role back to the hub that was installed
    // before.
    previousHub_ = AppDelegate::get();
    AppDelegate::install(&hub_);
    auto factory = std::make_shared<TZEffectFactory>();
    factory->loadData();
    hub_.setEffectFactory(factory);

    auto scene = engine::Scene::create();
    auto layer = MainLayer::create();
    if (!layer) {
        error = "the editor could not be built";
        return false;
    }
    if (auto toolbar = InterfaceLayer::attach(*layer)) toolbar->setPanelFactory(editorPanels());
    // The hub knows the scene and layer before the director starts running them.
    hub_.setMainScene(scene);
    hub_.setMainLayer(layer);
    scene->addChild(layer, 0, 0);
    engine::Director::sharedDirector().runWithScene(scene);
    // Opened with a file: no home screen, the cover goes at the end.
    if (!keepsCover_) layer->hideLoadingScreen();
    return true;
}

MainLayer& HeadlessLaunch::mainLayer() { return *hub_.mainLayer(); }

bool HeadlessLaunch::installLaunchPhoto() {
    return hub_.finishLaunching(std::nullopt);
}

// GL objects can only be deleted with their context current, so ours is made current first; when
// context_ is null, the caller's must already be. The hub drops the layer and scene before the
// director and the texture cache are cleared. Pictures prefetched but never used are discarded as
// well.
HeadlessLaunch::~HeadlessLaunch() {
    if (context_) context_->makeCurrent();
    hub_.setMainLayer(nullptr);
    hub_.setMainScene(nullptr);
    engine::Director::resetSharedDirector();
    engine::TextureCache::sharedTextureCache().removeAllTextures();
    engine::TextureCache::sharedTextureCache().discardPrefetchedImages();
    TZTextureLayer::discardPrefetchedLensTextures();
    engine::Texture2D::releaseReservedStorage();
    MainLayer::discardPrefetchedSamplePicture();
    gfx::discardPrefetchedImageFiles();
    gfx::Image::releaseRecycledPixels();
    hub_.setEffectFactory(nullptr);
    // Skipped when another hub has been installed since, or when build never got as far as
    // installing ours.
    if (AppDelegate::get() == &hub_) AppDelegate::install(previousHub_);
    ResolutionLookup::shared().reset();
    engine::FileUtils::sharedFileUtils().reset();
    // The programs die with our context: the next one builds its own.
    if (context_) engine::ShaderCache::sharedShaderCache().purge();
}
