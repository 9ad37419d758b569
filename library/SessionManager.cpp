/*
 * Keeps the edited photo, its adjustment record and its effect layers between launches: images as
 * files in the session folder, the records as archives in the user defaults. initSession() sets
 * the folder and the availability flags, which load() needs before it reads anything. saveImage()
 * and save() only queue work for one writer thread, and photo results return through the main run
 * loop to applyWriteResults(). A prefetched photo is decoded on the worker pool and taken over by
 * loadImage().
 */
#include "library/SessionManager.h"

#include <cstdio>
#include <cstring>

#include "library/QLNVersionTracking.h"
#include "library/SessionArchive.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"

using foundation::FileSystem;
using foundation::UserDefaults;

namespace {

// The slot has no lock and is read on the writer thread, so change it only while no photo is being
// written.
std::function<bool(SessionManager::WriteStage)>& writeHook() {
    static std::function<bool(SessionManager::WriteStage)> hook;
    return hook;
}

std::unique_ptr<SessionManager>& sharedSlot() {
    static std::unique_ptr<SessionManager> shared;
    return shared;
}

// A missing file is an ordinary null without a log line; only a file that fails to decode is
// logged.
SessionManager::ImagePtr readImage(const std::string& path) {
    if (!FileSystem::fileExists(path)) return nullptr;
    gfx::DecodeResult decoded = gfx::decodeImageFile(path);
    if (!decoded) {
        ORV_LOG("Session load: %s: %s", path.c_str(), decoded.error.c_str());
        return nullptr;
    }
    return std::make_shared<const gfx::Image>(std::move(*decoded.image));
}

// Encodes the photo upright (the file keeps no orientation) and puts it in
// place: temporary file, flushed, then renamed over the old photo.
bool writePhoto(const gfx::Image& image, const std::string& path) {
    std::optional<gfx::Bytes> png;
    if (image.orientation() == gfx::OrientationUp) {
        png = gfx::encodePNG(image, gfx::PNGPacking::FastToEncode);
    } else {
        const Size shown = image.orientedPixelSize();
        png = gfx::encodePNG(gfx::resizeImageToFit(image, shown, gfx::Quality::High), gfx::PNGPacking::FastToEncode);
    }
    if (!png) return false;
    auto& hook = writeHook();
    // A hook that returns false ends the save at that point. Here nothing has reached the disk
    // yet; at the later stage the ".partial" file stays behind and the old photo is untouched.
    if (hook && !hook(SessionManager::WriteStage::Encoded)) return false;
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces the old photo in one step.
    const std::string temporary = path + ".partial";
    std::string error;
    if (!FileSystem::writeFileAtomically(temporary, *png, &error)) {
        ORV_LOG("Session save: %s: %s", temporary.c_str(), error.c_str());
        return false;
    }
    if (hook && !hook(SessionManager::WriteStage::TemporaryWritten)) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Logged before the removal, which could change errno.
        ORV_LOG("Session save: %s: %s", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// The photo writer: one thread, the newest photo waiting (an older one that
// has not started is replaced), the results handed back to the main queue.
struct SessionManager::Writer : std::enable_shared_from_this<Writer> {
    struct Job {
        ImagePtr image;
        std::string path;
        UserDefaults* defaults = nullptr;
        foundation::RunLoop* loop = nullptr;
    };

    // The archives of one save, made from a snapshot of the records and
    // stroke lists taken on the main thread.
    struct ArchiveJob {
        std::shared_ptr<TZImageProperties> properties;
        std::optional<EffectLayers> layers;
        UserDefaults* defaults = nullptr;
    };

    // Guards the two pending slots, the three state flags and the results. Every change that a
    // waiter tests is followed by a notify on `changed`.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<ArchiveJob> pendingArchives;
    std::optional<Job> pending;
    // True during either kind of work, while `archiving` covers archives alone; that lets
    // synchronize() wait without waiting for a photo.
    bool busy = false;
    bool archiving = false;
    bool stopping = false;
    std::vector<bool> results;          // finished, not applied yet
    SessionManager* owner = nullptr;    // main thread only
    std::thread thread;

    // The thread holds a strong reference, so the writer lives until run() returns.
    void start() {
        thread = std::thread([self = shared_from_this()] { self->run(); });
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || pending || pendingArchives; });
            // Archives go before a waiting photo, and the `continue` below looks for newer ones
            // again before the photo gets its turn.
            if (pendingArchives) {
                ArchiveJob archives = std::move(*pendingArchives);
                pendingArchives.reset();
                busy = archiving = true;
                lock.unlock();
                storeArchives(archives);
                lock.lock();
                busy = archiving = false;
                changed.notify_all();
                continue;
            }
            // The wait ended with neither slot filled, so `stopping` is set. Queued work is thus
            // finished before the thread ends.
            if (!pending) return;
            Job job = std::move(*pending);
            // Emptying the slot before unlocking lets saveImage() queue a newer photo while this
            // one is being encoded.
            pending.reset();
            busy = true;
            lock.unlock();
            ORV_LOG("Session save: pre writing to file");
            const bool ok = writePhoto(*job.image, job.path);
            if (ok) {
                ORV_LOG("Session save: cached imagedPath is %s", job.path.c_str());
                // Set only after the rename, so the key does not announce a photo that is not in
                // place. A failed write leaves the stored key as it was.
                job.defaults->setBool(true, kSessionAvailableKey);
            } else {
                ORV_LOG("Session save: Failed to cache image data to disk: %s", job.path.c_str());
            }
            lock.lock();
            // Stored before `busy` is cleared, so a thread returning from waitIdle() finds this
            // result.
            results.push_back(ok);
            if (job.loop) {
                // The closure may run after the store is gone. The weak reference and the cleared
                // owner then turn it into a no-op.
                job.loop->post([weak = weak_from_this()] {
                    if (auto self = weak.lock())
                        if (self->owner) self->owner->applyWriteResults();
                });
            }
            busy = false;
            changed.notify_all();
        }
    }

    static void storeArchives(const ArchiveJob& job) {
        job.defaults->setObject(foundation::PlistValue(SessionArchive::archiveImageProperties(job.properties)),
                                kImagePropertiesKey);
        // Without layers the key is not touched, so the layers stored earlier survive.
        if (job.layers)
            job.defaults->setObject(foundation::PlistValue(SessionArchive::archiveEffectLayers(job.layers)),
                                    kEffectLayersKey);
    }

    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !busy && !pending && !pendingArchives; });
    }

    // Blocks until the queued archives and photo are written, not just the current job.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }
};

// A photo decoded ahead on the worker pool.
struct SessionManager::PhotoRead {
    std::string path;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    ImagePtr image;
    std::function<void()> whenRead;   // posted to `loop` when done
    foundation::RunLoop* loop = nullptr;

    ImagePtr wait() {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return done; });
        return image;
    }
};

SessionManager& SessionManager::currentSession() {
    auto& shared = sharedSlot();
    if (!shared) shared = std::make_unique<SessionManager>();
    return *shared;
}

void SessionManager::resetCurrentSession() { sharedSlot().reset(); }

SessionManager::SessionManager() : writer_(std::make_shared<Writer>()) {
    // The owner is set before the thread starts. start() cannot move into the writer's
    // constructor, as shared_from_this() needs the finished shared pointer.
    writer_->owner = this;
    writer_->start();
}

SessionManager::~SessionManager() {
    // Cleared first, so results already posted to the main loop find no owner.
    writer_->owner = nullptr;
    writer_->stop();
    // Nothing posts for this store after it is gone.
    if (photoRead_) {
        // Cancelled before the wait; in the other order the read could finish and post the
        // callback meanwhile.
        cancelWhenImageRead();
        photoRead_->wait();
    }
}

// Has no effect on a callback that has already been posted.
void SessionManager::cancelWhenImageRead() {
    if (!photoRead_) return;
    std::lock_guard<std::mutex> lock(photoRead_->mutex);
    photoRead_->whenRead = nullptr;
}

void SessionManager::prefetchImage() {
    if (!localRoot_) initLocalRoot();
    // A read already held is kept, so repeated calls decode the photo once.
    if (photoRead_ || !FileSystem::fileExists(imagePath())) return;
    auto read = std::make_shared<PhotoRead>();
    read->path = imagePath();
    photoRead_ = read;
    // Captures the read and not the store, which may be destroyed or drop the read before the job
    // runs.
    foundation::WorkerPool::shared().submit([read] {
        ImagePtr image = readImage(read->path);
        std::lock_guard<std::mutex> lock(read->mutex);
        read->image = std::move(image);
        read->done = true;
        // Done under the same lock that sets `done`: whenImageRead() either registers in time or
        // sees the finished read, and no callback is lost. The loop is set together with the
        // callback.
        if (read->whenRead) read->loop->post(std::move(read->whenRead));
        read->ready.notify_all();
    });
}

// The callback always goes through the main loop, never straight from this call. With no read
// under way it is posted at once. There is one slot, so a second call during a read replaces the
// first callback.
void SessionManager::whenImageRead(std::function<void()> done) {
    foundation::RunLoop& loop = foundation::RunLoop::main();
    if (photoRead_) {
        std::lock_guard<std::mutex> lock(photoRead_->mutex);
        if (!photoRead_->done) {
            photoRead_->whenRead = std::move(done);
            photoRead_->loop = &loop;
            return;
        }
    }
    loop.post(std::move(done));
}

void SessionManager::setWriteHookForTesting(std::function<bool(WriteStage)> hook) { writeHook() = std::move(hook); }

// Without a root the path would start at "/", so loading and saving check localRoot_ first.
std::string SessionManager::sessionFolder() const { return localRoot_.value_or("") + "/" + kSessionFolder; }

std::string SessionManager::imagePath() const { return sessionFolder() + "/" + kImageFileName; }

void SessionManager::initLocalRoot() {
    // A store that only reads makes no folder.
    localRoot_ = readOnly_ ? foundation::Paths::orvantaHome() + "/Documents" : foundation::Paths::documentsDirectory();
}

void SessionManager::initSession() {
    initLocalRoot();
    if (!readOnly_) FileSystem::createDirectories(sessionFolder());
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    sessionAvailable_ = defaults.boolForKey(kSessionAvailableKey);
    depthMapAvailable_ = defaults.boolForKey(kDepthMapAvailableKey);
    ORV_LOG("initSession: sessionAvaible; %s", sessionAvailable_ ? "YES" : "NO");
    ORV_LOG("******************** isFirstLaunchEver %d", QLNVersionTracking::isFirstLaunchEver());
    ORV_LOG("******************** isFirstLaunchForVersion %d", QLNVersionTracking::isFirstLaunchForVersion());
    ORV_LOG("******************** isFirstLaunchForBuild %d", QLNVersionTracking::isFirstLaunchForBuild());
    ORV_LOG("******************** currentBuild %s", QLNVersionTracking::currentBuild().c_str());
    // QLNVersionTracking::track() has to run earlier, or this is false even for a new version.
    // Only the flags in memory are cleared; the files and the stored keys stay.
    if (QLNVersionTracking::isFirstLaunchForVersion()) {
        sessionAvailable_ = false;
        depthMapAvailable_ = false;
        ORV_LOG(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>> isFirstLaunchForVersion - clear session cache");
    }
}

void SessionManager::load() {
    if (!sessionAvailable_ || !localRoot_) {
        photoRead_.reset();
        return;
    }
    // The photo comes first: if it cannot be read, loadImage() clears sessionAvailable_ and the
    // archives are skipped.
    loadImage();
    loadArchives();
}

void SessionManager::loadImage() {
    // Taken before the check, so the read is given up on every path.
    std::shared_ptr<PhotoRead> ahead = std::move(photoRead_);
    if (!sessionAvailable_ || !localRoot_) return;
    // The paths are compared because initSession() may have set another root since the prefetch.
    // wait() blocks until the pool has decoded the photo.
    image_ = ahead && ahead->path == imagePath() ? ahead->wait() : readImage(imagePath());
    imageStored_ = sessionAvailable_ = image_ != nullptr;
    ORV_LOG(image_ ? "Session load: cached image loaded" : "Session load: no image cached");

    if (depthMapAvailable_) {
        depthMap_ = readImage(sessionFolder() + "/" + kDepthMapFileName);
        depthMapStored_ = depthMap_ != nullptr;
        if (depthMapStored_) {
            ORV_LOG("Session load: cached depthMap loaded");
        } else {
            ORV_LOG("Session load: no depthMap cached");
            depthMapAvailable_ = false;
        }
        // This map has no flag of its own; null means that there is none.
        nearFieldMap_ = readImage(sessionFolder() + "/" + kNearFieldMapFileName);
    }
}

// A missing key and an unreadable archive differ: the first gives a fresh record or an empty layer
// list, the second null or none.
void SessionManager::loadArchives() {
    if (!sessionAvailable_ || !localRoot_) return;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (auto data = defaults.dataForKey(kImagePropertiesKey))
        imageProperties_ = SessionArchive::unarchiveImageProperties(*data, "Session load");
    else
        imageProperties_ = std::make_shared<TZImageProperties>();
    // None, unlike an empty list, makes the next save() ask the editor for layers or leave the
    // stored ones alone.
    if (auto data = defaults.dataForKey(kEffectLayersKey))
        effectLayers_ = SessionArchive::unarchiveEffectLayers(*data, "Session load");
    else
        effectLayers_ = EffectLayers{};
}

void SessionManager::saveImage() {
    if (readOnly_ || !localRoot_) return;
    // Nothing is queued for an empty photo. The flags in memory go false, while an earlier file
    // and its stored key remain.
    if (!image_ || image_->empty()) {
        ORV_LOG("Session save: Failed to cache image data to disk: %s", imagePath().c_str());
        imageStored_ = sessionAvailable_ = false;
        return;
    }
    FileSystem::createDirectories(sessionFolder());
    // A photo read ahead is the old one now: nobody takes it.
    cancelWhenImageRead();
    photoRead_.reset();
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        // Replaces a photo that is still waiting: if B and C are saved while A is being encoded, A
        // and C are written. The defaults and the loop are looked up here, on the calling thread,
        // and passed along.
        writer_->pending = Writer::Job{image_, imagePath(), &UserDefaults::standardUserDefaults(),
                                       &foundation::RunLoop::main()};
    }
    writer_->changed.notify_all();
}

void SessionManager::applyWriteResults() {
    std::vector<bool> results;
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        results.swap(writer_->results);
    }
    // Several writes may have finished since the last call, and the newest decides. An empty list
    // means waitForWrites() took the results before the posted call ran, and the flags must stay.
    if (!results.empty()) imageStored_ = sessionAvailable_ = results.back();
}

// Applies the results directly, so the caller need not let the main loop run first.
void SessionManager::waitForWrites() {
    writer_->waitIdle();
    applyWriteResults();
}

void SessionManager::save() {
    if (readOnly_ || !localRoot_) return;
    // The array is dropped after each save; a save without one stores what
    // the editor holds, never an archive of no array over the layers.
    if (!effectLayers_ && editorLayers_) effectLayers_ = editorLayers_();
    if (!effectLayers_) ORV_LOG("Session save: no effect layers at hand; the stored layers are kept");
    // Archived on the writer thread from copies of the records and the
    // committed strokes (which no edit changes).
    Writer::ArchiveJob job;
    job.defaults = &UserDefaults::standardUserDefaults();
    // Copied because the record may be edited while the writer archives it.
    job.properties = imageProperties_ ? imageProperties_->getCopy() : nullptr;
    if (effectLayers_) {
        job.layers.emplace();
        for (const TZEffectLayerPtr& layer : *effectLayers_)
            if (layer && layer->elementProperties())
                job.layers->push_back(TZEffectLayer::stored(
                    layer->elementProperties()->getCopy(), layer->brushDataArray()));
    }
    // The next save then asks the editor for its current layers instead of storing this array
    // again.
    effectLayers_.reset();
    {
        std::lock_guard<std::mutex> lock(writer_->mutex);
        writer_->pendingArchives = std::move(job);
    }
    writer_->changed.notify_all();
}

void SessionManager::synchronize() {
    if (readOnly_) return;
    // The archives under way first; the photo may still be writing.
    {
        std::unique_lock<std::mutex> lock(writer_->mutex);
        // Flushing earlier could leave this save's archives out. A photo still being written sets
        // its key later, so that key may miss this flush.
        writer_->changed.wait(lock, [&] { return !writer_->pendingArchives && !writer_->archiving; });
    }
    // Called with the lock released, so the writer can go on during the flush.
    UserDefaults::standardUserDefaults().synchronize();
}
