// Texture cache: files through the lookup (resolution variants first),
// images under keys, removal, and the purge of textures nobody holds.
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

using namespace engine;

namespace {

class TextureCacheTest : public EngineGLTest {
protected:
    TextureCache& cache = TextureCache::sharedTextureCache();
};

TEST_F(TextureCacheTest, PurgeKeepsHeldTexturesAndDropsTheRest) {
    TexturePtr a = cache.addImage(solidImage(2, 2, 255, 0, 0, 255), "a");
    auto sprite = Sprite::createWithTexture(cache.addImage(solidImage(2, 2, 0, 255, 0, 255), "b"));
    cache.addImage(solidImage(2, 2, 0, 0, 255, 255), "c");
    cache.addImage(solidImage(2, 2, 0, 0, 255, 255), "d");
    ASSERT_EQ(cache.count(), 4u);
    // The same key gives the same texture, whatever image comes with it.
    EXPECT_EQ(cache.addImage(solidImage(1, 1, 0, 0, 0, 0), "a"), a);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.textureForKey("a"), a);
    EXPECT_EQ(cache.textureForKey("b"), sprite->texture());
    EXPECT_EQ(cache.textureForKey("c"), nullptr);
    EXPECT_EQ(cache.textureForKey("d"), nullptr);

    // Dropping the sprite frees its texture at the next purge.
    std::weak_ptr<Texture2D> b = sprite->texture();
    sprite.reset();
    Director::sharedDirector().purgeCachedData();
    EXPECT_TRUE(b.expired());
    EXPECT_EQ(cache.count(), 1u);

    // Removal by key: the holder keeps a working texture, the cache forgets it.
    cache.removeTextureForKey("a");
    EXPECT_EQ(cache.textureForKey("a"), nullptr);
    EXPECT_NE(a->name(), 0u);
    EXPECT_TRUE(a->cacheKey().empty());
}

TEST_F(TextureCacheTest, FilesLoadPremultipliedWithTheirResolutionVariant) {
    testsupport::TempDir dir;
    writePNG(dir.file("glow.png"), solidImage(4, 2, 255, 255, 255, 64));
    writePNG(dir.file("glow-hd.png"), solidImage(8, 4, 255, 255, 255, 64));
    auto& files = FileUtils::sharedFileUtils();
    files.setBundleRoot(dir.path());
    Director::sharedDirector().setContentScaleFactor(2);

    TexturePtr sd = cache.addImage("glow.png");
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->pixelsWide(), 4);
    EXPECT_EQ(sd->contentSize(), Size(2, 1));  // pixels / content scale
    EXPECT_TRUE(sd->hasPremultipliedAlpha());
    EXPECT_EQ(cache.addImage("glow.png"), sd);  // loaded once

    files.setSearchResolutionsOrder({"-hd"});
    TexturePtr hd = cache.addImage("glow.png");
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->pixelsWide(), 8);
    EXPECT_EQ(hd->contentSize(), Size(4, 2));
    EXPECT_EQ(cache.textureForKey("glow.png"), hd);

    // The texels are premultiplied: 255 x 64 / 255.
    auto s = Sprite::createWithTexture(hd);
    s->setAnchorPoint({0, 0});
    s->visit();
    EXPECT_TRUE(testsupport::pixelNear(testsupport::glPixel(1, 1), {64, 64, 64, 64}, 1));
}

TEST_F(TextureCacheTest, MissingAndCorruptFilesGiveNoTexture) {
    testsupport::TempDir dir;
    writeFile(dir.file("broken.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'});
    writeFile(dir.file("empty.png"), {});
    FileUtils::sharedFileUtils().setBundleRoot(dir.path());

    foundation::Log::Capture capture;
    EXPECT_EQ(cache.addImage("nothere.png"), nullptr);
    EXPECT_TRUE(capture.contains("nothere.png"));
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_TRUE(capture.contains("broken.png"));
    EXPECT_EQ(cache.addImage("empty.png"), nullptr);
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    EXPECT_EQ(cache.addImage(gfx::Image(), "empty image"), nullptr);
    EXPECT_EQ(cache.count(), 0u);
}

// Prefetched files load as the serial road loads them; failures are still
// reported by addImage, with the same lines.
TEST_F(TextureCacheTest, PrefetchedFilesLoadAsWithoutPrefetch) {
    testsupport::TempDir dir;
    writePNG(dir.file("glow.png"), solidImage(4, 2, 255, 255, 255, 64));
    writeFile(dir.file("broken.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'});
    FileUtils::sharedFileUtils().setBundleRoot(dir.path());
    const std::vector<std::string> names = {"glow.png", "broken.png", "nothere.png"};

    auto load = [&](bool ahead) {
        cache.removeAllTextures();
        if (ahead) cache.prefetchImages(names);
        EXPECT_EQ(cache.prefetchedImageCount(), ahead ? 2u : 0u);  // the missing file is left to addImage
        foundation::Log::Capture capture;
        TexturePtr glow = cache.addImage("glow.png");
        EXPECT_EQ(cache.addImage("broken.png"), nullptr);
        EXPECT_EQ(cache.addImage("nothere.png"), nullptr);
        EXPECT_EQ(cache.prefetchedImageCount(), 0u);
        EXPECT_EQ(cache.addImage("glow.png"), glow);
        return std::make_pair(glow, capture.lines());
    };
    const auto [serial, serialLog] = load(false);
    const auto [ahead, aheadLog] = load(true);
    EXPECT_EQ(aheadLog, serialLog);
    ASSERT_TRUE(serial && ahead);
    EXPECT_EQ(ahead->pixelsWide(), 4);
    EXPECT_TRUE(ahead->hasPremultipliedAlpha());
    // The grid made on the worker is the one the upload would make.
    const TextureCoverage* grid = TextureCoverage::forTexture(ahead->name());
    const TextureCoverage* serialGrid = TextureCoverage::forTexture(serial->name());
    ASSERT_TRUE(grid && serialGrid);
    EXPECT_NE(grid->serial(), serialGrid->serial());
    ASSERT_EQ(grid->levels(), serialGrid->levels());
    EXPECT_EQ(grid->cell(0, 0).a, serialGrid->cell(0, 0).a);
    EXPECT_EQ(grid->cell(0, 0).a, 64);
    auto s = Sprite::createWithTexture(ahead);
    s->setAnchorPoint({0, 0});
    s->visit();
    EXPECT_TRUE(testsupport::pixelNear(testsupport::glPixel(1, 1), {64, 64, 64, 64}, 1));

    // Loaded files are not decoded again.
    cache.prefetchImages({"glow.png"});
    EXPECT_EQ(cache.prefetchedImageCount(), 0u);
}

} // namespace

namespace {

TEST_F(TextureCacheTest, TurnedImagesUploadUpright) {
    gfx::Image img = solidImage(4, 2, 255, 255, 255, 255);
    img.setOrientation(gfx::OrientationRight);
    TexturePtr t = cache.addImage(img, "turned");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelsWide(), 2);
    EXPECT_EQ(t->pixelsHigh(), 4);
}

} // namespace
