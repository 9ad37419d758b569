#pragma once
// The work in progress across launches: the photo as "SessionImageCache.png"
// in the folder "session" of the Documents folder, the photo's adjustment
// record and the effect layers as keyed archives in the user defaults
// ("SessionImagePropertiesKey", "SessionEffectLayersKey"), and the flag
// "SessionAvailableKey".
//
// The photo is encoded and written on a thread of the store's own, to a
// temporary file renamed over the old one, so that the editor never waits
// for it and a write cut short leaves the previous photo; the flag is set
// once the new photo is in place. The archives are made on that thread too,
// from copies taken at the save; synchronize() waits for them.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "effects/TZEffectLayer.h"
#include "effects/TZImageProperties.h"
#include "platform/graphics/Image.h"

namespace foundation {
class UserDefaults;
}

class SessionManager {
public:
    static constexpr const char* kSessionFolder = "session";
    static constexpr const char* kImageFileName = "SessionImageCache.png";
    static constexpr const char* kDepthMapFileName = "SnsurlessionDepthMapCache.jpg";
    static constexpr const char* kNearFieldMapFileName = "SessionNearFieldMapCache.png";
    static constexpr const char* kSessionAvailableKey = "SessionAvailableKey";
    static constexpr const char* kImagePropertiesKey = "SessionImagePropertiesKey";
    static constexpr const char* kEffectLayersKey = "SessionEffectLayersKey";
    static constexpr const char* kDepthMapAvailableKey = "SessionDepthMapAvailableKey";

    using EffectLayers = std::vector<TZEffectLayerPtr>;
    using ImagePtr = std::shared_ptr<const gfx::Image>;

    // The shared instance, made on first use.
    static SessionManager& currentSession();
    // Drops the shared instance (tests), after its photo writes finished.
    static void resetCurrentSession();

    SessionManager();
    // Finishes the writes under way.
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    void initSession();
    // The photo, then the archives: loadImage and loadArchives. Each does
    // nothing unless a session is available.
    void load();
    // The photo (taking the one prefetchImage started) and the depth maps.
    void loadImage();
    // The photo's record and the effect layers.
    void loadArchives();
    // Starts decoding the stored photo on the worker pool (from the local
    // root, set here when not set yet), for the next load() to take; a
    // save of the photo drops it. A second call does nothing while one is
    // under way.
    void prefetchImage();
    // Runs `done` on the main queue once the photo started by prefetchImage
    // is decoded (at once when it is, or when none was started); load()
    // then does not wait for it.
    void whenImageRead(std::function<void()> done);
    // Drops the callback whenImageRead left waiting (before the main loop
    // goes).
    void cancelWhenImageRead();
    // Starts writing `image` (in the background); the flags follow when the
    // write has finished (see waitForWrites).
    void saveImage();
    void save();
    void initLocalRoot();
    // Synchronises the user defaults.
    void synchronize();

    // Blocks until no photo or archive write is pending, then applies the
    // results of those that finished (on the calling thread, which must be
    // the main one).
    void waitForWrites();

    // A store that reads and never writes: saveImage, save and synchronize
    // do nothing (the headless export).
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Where save() takes the layers from when it holds none (it drops its
    // array after every save): the editor's layers at that moment.
    void setEditorLayersSource(std::function<EffectLayers()> source) { editorLayers_ = std::move(source); }

    const std::optional<std::string>& localRoot() const { return localRoot_; }
    void setLocalRoot(std::optional<std::string> root) { localRoot_ = std::move(root); }
    std::string imagePath() const;
    bool sessionAvailable() const { return sessionAvailable_; }
    void setSessionAvailable(bool v) { sessionAvailable_ = v; }
    bool imageStored() const { return imageStored_; }
    void setImageStored(bool v) { imageStored_ = v; }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) { image_ = std::move(image); }
    void setImage(gfx::Image image) { image_ = std::make_shared<const gfx::Image>(std::move(image)); }
    const std::shared_ptr<TZImageProperties>& imageProperties() const { return imageProperties_; }
    void setImageProperties(std::shared_ptr<TZImageProperties> p) { imageProperties_ = std::move(p); }
    // None between a save and the next time it is set.
    const std::optional<EffectLayers>& effectLayers() const { return effectLayers_; }
    void setEffectLayers(std::optional<EffectLayers> layers) { effectLayers_ = std::move(layers); }
    const ImagePtr& depthMap() const { return depthMap_; }
    const ImagePtr& nearFieldMap() const { return nearFieldMap_; }
    bool depthMapStored() const { return depthMapStored_; }
    bool depthMapAvailable() const { return depthMapAvailable_; }

    // Test hook: called on the writer thread after the photo is encoded and
    // after its temporary file is written; false stops the write there, as
    // if the process had died (the temporary file stays).
    enum class WriteStage { Encoded, TemporaryWritten };
    static void setWriteHookForTesting(std::function<bool(WriteStage)> hook);

private:
    struct Writer;
    struct PhotoRead;
    std::string sessionFolder() const;
    void applyWriteResults();

    std::optional<std::string> localRoot_;
    bool sessionAvailable_ = false;
    bool imageStored_ = false;
    ImagePtr image_;
    std::shared_ptr<TZImageProperties> imageProperties_;
    std::optional<EffectLayers> effectLayers_ = EffectLayers{};
    ImagePtr depthMap_, nearFieldMap_;
    bool depthMapStored_ = false;
    bool depthMapAvailable_ = false;
    bool readOnly_ = false;
    std::function<EffectLayers()> editorLayers_;
    std::shared_ptr<Writer> writer_;
    std::shared_ptr<PhotoRead> photoRead_;
};
