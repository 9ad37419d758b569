/*
 * Runs SessionManager against a temporary home and plays app launches in one process. A test calls
 * relaunch() to read the defaults and the version trail afresh, launchStore() for a loaded store,
 * and often saveSession() to fill it. The photo is a PNG file under the documents directory, while
 * the image properties and the effect layers are archives in the user defaults. Photo writes
 * finish later, so a test waits for them, or runs the loop, before it reads the flags.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "effects/BrushData.h"
#include "library/SessionArchive.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/library/LibraryFixture.h"

using foundation::FileSystem;

namespace {

// Colours depend on column, row and seed, so a shifted picture or the photo of another save
// compares unequal. With seed 40 the pixel at (2, 3) is 54, 39, 40, 255.
gfx::Image photo(int w, int h, uint8_t seed) {
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 7 + seed), p[1] = uint8_t(y * 13), p[2] = seed, p[3] = 255;
        }
    return img;
}

// Makes a layer as if read from storage, with one single-point brush per stroke; no strokes gives
// an empty brush list. The effect ID is what the tests tell layers apart by.
TZEffectLayerPtr layer(float effectID, int strokes) {
    TZEffectLayer::BrushList list;
    for (int i = 0; i < strokes; ++i) {
        auto s = BrushData::initBrushProperties({10.25 + i, -3.5}, 1.0f, 0, true, 40, 0.8f);
        s->points.push_back({10.25 + i, -3.5});
        list.push_back(s);
    }
    auto record = std::make_shared<TZElementProperties>();
    record->effectID = effectID;
    return TZEffectLayer::stored(record, list);
}

class SessionManagerTest : public LibraryFixture {
protected:
    // A store of this launch, prepared and loaded.
    std::unique_ptr<SessionManager> launchStore() {
        auto s = std::make_unique<SessionManager>();
        // initSession() goes first: without it the store has no root and its saves write nothing.
        s->initSession();
        s->load();
        return s;
    }
    // The photo and two layers written and put on disk.
    void saveSession(SessionManager& s, uint8_t seed, std::vector<TZEffectLayerPtr> layers) {
        s.setImage(photo(8, 6, seed));
        s.saveImage();
        // The photo's result is settled before the rest is saved. synchronize() at the end lets a
        // caller relaunch at once and find the session in the defaults read from disk.
        s.waitForWrites();
        auto p = std::make_shared<TZImageProperties>();
        p->lensFilterTypeID = 12;
        s.setImageProperties(p);
        s.setEffectLayers(std::move(layers));
        s.save();
        s.synchronize();
    }
    static bool samePixels(const gfx::Image& a, const gfx::Image& b) {
        // The sizes are compared first because this form of std::equal takes the length from `a`
        // alone and would run past the end of a smaller `b`.
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + a.byteCount(), b.data());
    }
    // The name the store itself uses; it writes to the same name with ".partial" added before the
    // rename.
    std::string photoPath() const {
        return foundation::Paths::documentsDirectory() + "/session/SessionImageCache.png";
    }
};

TEST_F(SessionManagerTest, SavedSessionComesBackAtTheNextLaunchOfTheSameVersion) {
    relaunch();
    auto first = launchStore();
    EXPECT_FALSE(first->imageStored());
    saveSession(*first, 40, {layer(6003, 2), layer(6001, 0)});
    EXPECT_TRUE(first->imageStored());
    EXPECT_FALSE(first->effectLayers()) << "the array is dropped after a save";
    EXPECT_TRUE(FileSystem::fileExists(photoPath()));
    EXPECT_FALSE(FileSystem::fileExists(photoPath() + ".partial"));
    // The first store is gone before the relaunch, so what the second one returns can only come
    // from the disk.
    first.reset();

    relaunch();
    auto second = launchStore();
    ASSERT_TRUE(second->imageStored());
    EXPECT_TRUE(samePixels(*second->image(), photo(8, 6, 40)));
    EXPECT_EQ(second->imageProperties()->lensFilterTypeID, 12);
    ASSERT_TRUE(second->effectLayers());
    ASSERT_EQ(second->effectLayers()->size(), 2u);
    EXPECT_EQ((*second->effectLayers())[0]->elementProperties()->effectID, 6003.0f);
    EXPECT_EQ((*second->effectLayers())[0]->brushDataArray().size(), 2u);
    EXPECT_EQ((*second->effectLayers())[1]->elementProperties()->effectID, 6001.0f);

    // A new version starts without it (the stored flag stays).
    relaunch("1.1", "1.1.0");
    auto third = launchStore();
    EXPECT_FALSE(third->sessionAvailable());
    EXPECT_FALSE(third->imageStored());
    EXPECT_TRUE(defaults().boolForKey(SessionManager::kSessionAvailableKey));
}

TEST_F(SessionManagerTest, SecondSaveInARowKeepsTheEditorsLayers) {
    relaunch();
    auto s = launchStore();
    saveSession(*s, 1, {layer(6003, 1), layer(6004, 0)});
    // No layers in memory now: with a source it stores the editor's, without
    // one it leaves the stored archive alone.
    s->save();
    s->waitForWrites();
    auto kept = SessionArchive::unarchiveEffectLayers(*defaults().dataForKey(SessionManager::kEffectLayersKey), "t");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u);
    // The source is asked because the save before dropped the layers in memory. Its single layer
    // 6010 replaces the stored 6003 and 6004 and is not added to them.
    s->setEditorLayersSource([] { return SessionManager::EffectLayers{layer(6010, 0)}; });
    s->save();
    s->waitForWrites();
    auto fromEditor = SessionArchive::unarchiveEffectLayers(*defaults().dataForKey(SessionManager::kEffectLayersKey), "t");
    ASSERT_TRUE(fromEditor);
    ASSERT_EQ(fromEditor->size(), 1u);
    EXPECT_EQ((*fromEditor)[0]->elementProperties()->effectID, 6010.0f);
    // An emptied editor stores an empty array, which restores no layers.
    s->setEffectLayers(SessionManager::EffectLayers{});
    s->save();
    s->waitForWrites();
    auto empty = SessionArchive::unarchiveEffectLayers(*defaults().dataForKey(SessionManager::kEffectLayersKey), "t");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(SessionManagerTest, PhotoWriteCutShortLeavesThePreviousSessionReadable) {
    // Stops the write once after encoding and once after the temporary file is written. Both come
    // before the rename, so the earlier photo is still in place.
    for (auto stage : {SessionManager::WriteStage::Encoded, SessionManager::WriteStage::TemporaryWritten}) {
        SCOPED_TRACE(int(stage));
        relaunch();
        {
            auto s = launchStore();
            saveSession(*s, 10, {layer(6003, 1)});
            // Set only after the good save with seed 10, so it cuts short just the write of seed
            // 99. Returning false stops the write at that stage.
            SessionManager::setWriteHookForTesting([stage](SessionManager::WriteStage at) { return at != stage; });
            s->setImage(photo(8, 6, 99));
            s->saveImage();
            s->waitForWrites();
            // This store no longer reports a photo, although the next launch finds the earlier
            // one: the cut write changes the answer in memory, not the stored session.
            EXPECT_FALSE(s->imageStored());
            // The hook is shared by all stores, so it is cleared before the next launch writes its
            // own photo.
            SessionManager::setWriteHookForTesting({});
        }
        relaunch();
        auto next = launchStore();
        ASSERT_TRUE(next->imageStored());
        EXPECT_TRUE(samePixels(*next->image(), photo(8, 6, 10)));
        // The next good write replaces the leftover temporary file.
        next->setImage(photo(8, 6, 77));
        next->saveImage();
        next->waitForWrites();
        EXPECT_TRUE(next->imageStored());
        EXPECT_FALSE(FileSystem::fileExists(photoPath() + ".partial"));
    }
}

TEST_F(SessionManagerTest, FailedPhotoWriteLeavesTheFlagUnset) {
    relaunch();
    auto s = launchStore();
    // The photo's path is taken by a folder: the rename fails.
    std::filesystem::create_directories(photoPath() + "/blocked");
    // Capturing starts before the write, since the failure is logged while the write is being
    // handled.
    foundation::Log::Capture log;
    s->setImage(photo(4, 4, 3));
    s->saveImage();
    s->waitForWrites();
    EXPECT_FALSE(s->imageStored());
    EXPECT_FALSE(s->sessionAvailable());
    EXPECT_FALSE(defaults().boolForKey(SessionManager::kSessionAvailableKey));
    EXPECT_TRUE(log.contains("Session save: Failed to cache image data to disk"));
}

TEST_F(SessionManagerTest, ResultArrivesOnTheMainQueueWithoutWaiting) {
    relaunch();
    auto s = launchStore();
    s->setImage(photo(4, 4, 3));
    s->saveImage();
    // Not waited for: the flags follow once the writer has posted its result.
    for (int i = 0; i < 2000 && !s->imageStored(); ++i) {
        // The result is applied by a task on the main loop, which runs only when told to here. The
        // loop gives up after 2000 turns of at least a millisecond each, about two seconds.
        loop_->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(s->imageStored());
}

TEST_F(SessionManagerTest, SessionStoredByThePlatformsArchiverRestoresItsLayers) {
    relaunch();
    // The fixture's keys beside the trail this version left.
    foundation::Bytes bytes;
    ASSERT_TRUE(FileSystem::readFile(std::string(ORVANTA_TEST_FIXTURES) + "/archives/session-defaults.plist", bytes));
    auto stored = foundation::PlistValue::parse(bytes);
    ASSERT_TRUE(stored && stored->dictionaryValue());
    // Sets each key on its own rather than replacing the defaults, so the trail tracked by the
    // first relaunch() stays. Without it the next launch would count as a new version, which
    // starts without the stored session.
    for (const auto& [key, value] : *stored->dictionaryValue()) defaults().setObject(value, key);
    defaults().synchronize();
    std::filesystem::create_directories(foundation::Paths::documentsDirectory() + "/session");
    // The defaults hold no pixels, so the photo is put where the store looks for it.
    ASSERT_TRUE(FileSystem::writeFileAtomically(photoPath(), *gfx::encodePNG(photo(8, 6, 5))));
    relaunch();
    auto s = launchStore();
    ASSERT_TRUE(s->imageStored());
    EXPECT_EQ(s->imageProperties()->lensFilterTypeID, 12);
    ASSERT_TRUE(s->effectLayers());
    ASSERT_EQ(s->effectLayers()->size(), 2u);
    const auto& first = (*s->effectLayers())[0];
    EXPECT_EQ(first->elementProperties()->effectID, 6003.0f);
    EXPECT_EQ(first->elementProperties()->lightPositionX, 120.5f);
    ASSERT_EQ(first->brushDataArray().size(), 2u);
    EXPECT_EQ(first->brushDataArray()[0]->points.size(), 3u);
    EXPECT_EQ((*s->effectLayers())[1]->elementProperties()->effectID, 6001.0f);
}

TEST_F(SessionManagerTest, CorruptArchivesReadAsAbsentWithALogLine) {
    relaunch();
    {
        auto s = launchStore();
        saveSession(*s, 1, {layer(6003, 0)});
    }
    relaunch();
    // A binary property list's header with two stray bytes after it, and below a single byte with
    // no header at all, so both a broken and an unrecognisable archive are tried.
    defaults().setObject(foundation::PlistValue(foundation::Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}),
                         SessionManager::kEffectLayersKey);
    defaults().setObject(foundation::PlistValue(foundation::Bytes{0xff}), SessionManager::kImagePropertiesKey);
    // Set up before launchStore(), because it is load() that reads the archives and logs.
    foundation::Log::Capture log;
    auto s = launchStore();
    // The photo does not depend on the archives: it still loads, while each unreadable one just
    // comes back empty.
    EXPECT_TRUE(s->imageStored());
    EXPECT_FALSE(s->effectLayers());
    EXPECT_FALSE(s->imageProperties());
    EXPECT_TRUE(log.contains("Session load: unreadable archive"));
}

TEST_F(SessionManagerTest, StoreWithoutRootOrReadOnlyWritesNothing) {
    relaunch();
    // initSession() is left out on purpose, so every call below has to cope with a store that has
    // no place to write.
    SessionManager noRoot;
    noRoot.setImage(photo(4, 4, 1));
    noRoot.saveImage();
    noRoot.save();
    noRoot.waitForWrites();

    auto readOnly = std::make_unique<SessionManager>();
    // Set before initSession(), so that the store is read-only for each step that could touch the
    // disk.
    readOnly->setReadOnly(true);
    readOnly->initSession();
    readOnly->setImage(photo(4, 4, 1));
    readOnly->saveImage();
    readOnly->save();
    readOnly->synchronize();
    readOnly->waitForWrites();

    // Both stores share one home and one set of defaults, so these checks cover the two together.
    EXPECT_FALSE(FileSystem::fileExists(photoPath()));
    EXPECT_TRUE(defaults().objectForKey(SessionManager::kImagePropertiesKey).isNone());
    EXPECT_TRUE(defaults().objectForKey(SessionManager::kEffectLayersKey).isNone());
}

} // namespace
