/*
 * Turns a texture id into a picture file, a cached texture and finally an Overlay child scaled
 * over the whole layer. Decoding may start early on a worker; the result waits in a table by path
 * until the texture is chosen, and only then enters the texture cache on the main thread. A second
 * table remembers the colour cells made along with each texture, so a picture still cached need
 * not be decoded again for them. Once an element exists, resizing and panel edits both end in
 * applyRecord, which brings its opacity and mirroring in line with the layer's record.
 */
#include "effects/TZTextureLayer.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <string>

#include "effects/Overlay.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageCodec.h"

namespace {

// The position is the texture id minus 1, so id 4 is the dust picture at index 3. The grain
// pictures must stay first, since blendModeOf picks their mode by ids 1 to 3.
constexpr const char* kTextureFiles[] = {
    "filmGrain1.png",
    "filmGrain2.png",
    "filmGrain3.png",
    "anamorphicDustTexture.jpg",
    "bigRoundSpotsTexture.jpg",
    "bigSpotsTexture.jpg",
    "curvedGlassTexture.jpg",
    "discDustTexture.jpg",
    "dustyGlareTexture.jpg",
    "hexDustSmallTexture.jpg",
    "hexDustTexture.jpg",
    "metal2Texture.jpg",
    "metal3Texture.jpg",
    "metalTexture.jpg",
    "octagonsTexture.jpg",
    "raindropsTexture.jpg",
    "scanlinesTexture.jpg",
    "scratchesTexture.jpg",
    "smudgesTexture.jpg",
    "softSpotsTexture.jpg",
    "tinyHexTexture.jpg",
    "tinyOctagonsTexture.jpg",
    "tinySpecksTexture.jpg",
};
static_assert(sizeof(kTextureFiles) / sizeof(kTextureFiles[0]) == TZTextureLayer::kTextureCount);

// 255 x brightness, held within 0-255 (no number gives 0).
uint8_t opacityOf(float brightness) {
    // The fraction is cut off: 0.5 gives 127.5 and then 127. The product has to be the first
    // argument of min, because a NaN there is passed on and then fails the test below, giving 0;
    // in second place it would turn into 255.
    const float v = std::min(255.0f * brightness, 255.0f);
    return v > 0.0f ? static_cast<uint8_t>(v) : 0;
}

// A texture picture decoded premultiplied, with the cells that have colour.
struct Picture {
    gfx::DecodeResult decoded;
    std::shared_ptr<const Overlay::Cells> cells;
};

Picture loadPicture(const std::string& path) {
    Picture p;
    p.decoded = gfx::decodeImageFile(path, true);
    // Cells are made only for a picture stored upright; for others they stay null, meaning not
    // known.
    if (p.decoded && p.decoded.image->orientation() == gfx::OrientationUp)
        p.cells = Overlay::Cells::of(*p.decoded.image);
    return p;
}

// Main thread only, like the texture cache: pictures decoding on workers,
// and the cells of the pictures loaded, by path.
std::map<std::string, std::future<Picture>>& prefetched() {
    static std::map<std::string, std::future<Picture>> m;
    return m;
}
struct KnownCells {
    // Weak, so that this table does not keep a texture alive after its element is gone.
    std::weak_ptr<engine::Texture2D> texture;  // the texture they were made for
    std::shared_ptr<const Overlay::Cells> cells;
};
std::map<std::string, KnownCells>& knownCells() {
    static std::map<std::string, KnownCells> m;
    return m;
}

std::optional<std::string> picturePath(int64_t textureId) {
    const char* file = TZTextureLayer::textureFile(textureId);
    if (!file) return std::nullopt;
    return engine::FileUtils::sharedFileUtils().fullPathForFilename(file);
}

// Puts the picture at `path` in the texture cache (from its prefetch when
// there is one) and gives its cells; null cells when they are not known.
std::shared_ptr<const Overlay::Cells> cachePicture(const std::string& path) {
    engine::TextureCache& cache = engine::TextureCache::sharedTextureCache();
    auto ahead = prefetched().find(path);
    if (const engine::TexturePtr cached = cache.textureForKey(path)) {
        // The cached texture wins, so a decode started earlier for the same path is dropped
        // unused.
        if (ahead != prefetched().end()) prefetched().erase(ahead);
        auto known = knownCells().find(path);
        // The cells count only if they were made for this very texture; one loaded again under the
        // same path is a different object, and the old entry no longer matches.
        return known != knownCells().end() && known->second.texture.lock() == cached ? known->second.cells : nullptr;
    }
    Picture p;
    if (ahead != prefetched().end()) {
        // Blocks until the worker is done. A future gives its result once, so the entry is erased
        // right after.
        p = ahead->second.get();
        prefetched().erase(ahead);
    } else {
        p = loadPicture(path);
    }
    // A picture that cannot be read is left to the element, which says why.
    const engine::TexturePtr texture = p.decoded ? cache.addImage(*p.decoded.image, path) : nullptr;
    if (!texture) return nullptr;
    knownCells()[path] = {texture, p.cells};
    return p.cells;
}

} // namespace

void TZTextureLayer::prefetchLensTexture(int64_t textureId) {
    const std::optional<std::string> path = picturePath(knownTexture(textureId));
    // Nothing is started for id 0, for a picture already decoding or for one already cached.
    if (!path || prefetched().count(*path) || engine::TextureCache::sharedTextureCache().textureForKey(*path)) return;
    // The path is captured by value, so the worker never touches the map or its keys.
    prefetched().emplace(*path, foundation::WorkerPool::shared().submit([file = *path] { return loadPicture(file); }));
}

void TZTextureLayer::discardPrefetchedLensTextures() {
    for (auto& [path, ahead] : prefetched()) ahead.wait();
    prefetched().clear();
    knownCells().clear();
}

const char* TZTextureLayer::textureFile(int64_t textureId) {
    return textureId >= 1 && textureId <= kTextureCount ? kTextureFiles[textureId - 1] : nullptr;
}

std::shared_ptr<TZTextureLayer> TZTextureLayer::create(Size size) {
    auto layer = std::make_shared<TZTextureLayer>();
    if (!layer->initSize(size)) return nullptr;
    return layer;
}

void TZTextureLayer::setLensTexture(int64_t textureId) {
    // The child link and the pointer are both released before the cache is purged; otherwise this
    // layer would still hold the old element while unused textures are being looked for.
    if (lensTexture_) {
        removeChild(lensTexture_, true);
        lensTexture_.reset();
        engine::TextureCache::sharedTextureCache().removeUnusedTextures();
    }
    lensTextureTypeID_ = knownTexture(textureId);
    const char* file = textureFile(lensTextureTypeID_);
    if (!file) return;
    const std::optional<std::string> path = picturePath(lensTextureTypeID_);
    // Runs before the element is made, so a readable picture is already cached under its path by
    // then.
    std::shared_ptr<const Overlay::Cells> cells = path ? cachePicture(*path) : nullptr;
    std::shared_ptr<Overlay> texture = Overlay::createWithFile(file, 0.0f, 1.0f, 1.0f);
    if (!texture) return;
    texture->setCells(std::move(cells));
    texture->setOpaqueBackdrop(opaqueBackdrop_);
    addChild(texture, 0, kTextureTag);
    lensTexture_ = std::move(texture);
    initElements();
    // The reset comes before updateSize, which applies the record's flips and brightness, and
    // setCustomOpacity comes after it so that 0.8 (opacity 204) replaces the reset brightness.
    elementProperties_->resetProperties();
    updateSize(contentSize());
    setCustomOpacity(kChosenOpacity);
    lensTexture_->setBlendMode(blendModeOf(lensTextureTypeID_));
}

void TZTextureLayer::updateSize(Size size) {
    TZEffectLayer::updateSize(size);
    if (!lensTexture_) return;
    const Size own = lensTexture_->contentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // The larger ratio covers both sides: a 200 x 100 picture on a 400 x 300 layer has ratios 2
    // and 3, so it is drawn at 600 x 300 and overhangs in width.
    const float cover = static_cast<float>(std::max(size.width / own.width, size.height / own.height));
    lensTexture_->setScaleX(cover);
    lensTexture_->setScaleY(cover);
    applyRecord();
}

void TZTextureLayer::setEffectProperties(std::shared_ptr<TZElementProperties> p) {
    if (!lensTexture_ || !p) return;
    elementProperties_->brightness = p->brightness;
    // One opacity: what the panel sets is what the layer reports.
    customOpacity_ = p->brightness;
    elementProperties_->flipX = p->flipX;
    elementProperties_->flipY = p->flipY;
    applyRecord();
}

void TZTextureLayer::setCustomOpacity(float opacity) {
    customOpacity_ = opacity;
    elementProperties_->brightness = opacity;
    if (lensTexture_) lensTexture_->setOpacity(opacityOf(opacity));
}

void TZTextureLayer::setOpaqueBackdrop(bool opaque) {
    opaqueBackdrop_ = opaque;
    // The cast holds because setLensTexture stores nothing but an Overlay here. The flag is also
    // kept for textures chosen later.
    if (lensTexture_) std::static_pointer_cast<Overlay>(lensTexture_)->setOpaqueBackdrop(opaque);
}

// Callers must have checked that lensTexture_ is set.
void TZTextureLayer::applyRecord() {
    const TZElementProperties& record = *elementProperties_;
    lensTexture_->setOpacity(opacityOf(record.brightness));
    // Signs are dropped first, so applying the same record twice does not flip the picture back.
    const float sx = std::fabs(lensTexture_->scaleX()), sy = std::fabs(lensTexture_->scaleY());
    lensTexture_->setScaleX(record.flipX ? -sx : sx);
    lensTexture_->setScaleY(record.flipY ? -sy : sy);
}
