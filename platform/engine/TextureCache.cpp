/*
 * Keeps one shared texture per key in textures_, where a key is a resolved file path, a caller's
 * string or a description of drawn text. Each add call looks its key up first and stores only a
 * texture that was really made, so a failure is tried again next time. prefetchImages fills
 * prefetched_ with futures from worker threads, and addImage takes them out. The jobs touch
 * neither map, which is why the maps carry no lock.
 */
#include "platform/engine/TextureCache.h"

#include <cstdio>

#include "platform/engine/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageCodec.h"

namespace engine {

TextureCache& TextureCache::sharedTextureCache() {
    static TextureCache cache;
    return cache;
}

TexturePtr TextureCache::addImage(const std::string& fileName) {
    // The resolved path is the key, so different names for one file share a texture.
    auto path = FileUtils::sharedFileUtils().fullPathForFilename(fileName);
    if (!path) {
        ORV_LOG("TextureCache: image not found: %s", fileName.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(*path); it != textures_.end()) return it->second;
    Prefetched ahead;
    if (auto it = prefetched_.find(*path); it != prefetched_.end()) {
        // Blocks while the worker is still decoding. A future yields its result once, hence the
        // erase that follows.
        ahead = it->second.get();
        prefetched_.erase(it);
    } else {
        // Takes the same flag as the prefetch job, so both routes decode alike.
        ahead.decoded = gfx::decodeImageFile(*path, true);
    }
    const gfx::DecodeResult& r = ahead.decoded;
    if (!r) {
        ORV_LOG("TextureCache: cannot load %s: %s", path->c_str(), r.error.c_str());
        return nullptr;
    }
    TexturePtr t = Texture2D::createWithImage(*r.image, std::move(ahead.coverage));
    if (!t) return nullptr;
    t->key_ = *path;
    textures_[*path] = t;
    return t;
}

TexturePtr TextureCache::addImage(const gfx::Image& image, const std::string& key) {
    // A known key wins: the image passed in is then ignored, even if its pixels differ.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    TexturePtr t = Texture2D::createWithImage(image);
    if (!t) return nullptr;
    t->key_ = key;
    textures_[key] = t;
    return t;
}

TexturePtr TextureCache::addString(const std::string& text, const std::string& fontName, float fontSize,
                                   double letterSpacing) {
    // Control characters keep these keys apart from file paths and callers' keys.
    char numbers[64];
    // %a writes the exact value in hexadecimal, so two close sizes never round to one key.
    std::snprintf(numbers, sizeof numbers, "%a\x1f%a", double(fontSize), letterSpacing);
    // A \x escape swallows every hex digit after it, so the literal text following \x1f must not
    // begin with 0-9 or a-f.
    const std::string key = "\x1ftext\x1f" + fontName + "\x1f" + numbers + "\x1f" + text;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    TexturePtr t = Texture2D::createWithString(text, fontName, fontSize, letterSpacing);
    if (!t) return nullptr;
    t->key_ = key;
    textures_[key] = t;
    return t;
}

void TextureCache::prefetchImages(const std::vector<std::string>& fileNames) {
    for (const std::string& fileName : fileNames) {
        auto path = FileUtils::sharedFileUtils().fullPathForFilename(fileName);
        // The check of prefetched_ also makes a name listed twice start one job.
        if (!path || textures_.count(*path) || prefetched_.count(*path)) continue;
        prefetched_.emplace(*path, foundation::WorkerPool::shared().submit([file = *path] {
            Prefetched out;
            out.decoded = gfx::decodeImageFile(file, true);
            // A failed decode carries its error inside the result, for addImage to log.
            if (out.decoded) out.coverage = Texture2D::coverageOf(*out.decoded.image);
            return out;
        }));
    }
}

void TextureCache::discardPrefetchedImages() {
    // Waiting first means none of these jobs is still decoding when this returns.
    for (auto& [path, ahead] : prefetched_) ahead.wait();
    prefetched_.clear();
}

TexturePtr TextureCache::textureForKey(const std::string& key) const {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    // A file name finds the texture loaded from its resolved path.
    if (auto path = FileUtils::sharedFileUtils().fullPathForFilename(key))
        if (auto it = textures_.find(*path); it != textures_.end()) return it->second;
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        if (auto path = FileUtils::sharedFileUtils().fullPathForFilename(key)) it = textures_.find(*path);
    }
    if (it != textures_.end()) {
        // Others may still hold the texture, so it must stop naming a key it no longer has.
        it->second->key_.clear();
        textures_.erase(it);
    }
}

void TextureCache::removeTexture(const TexturePtr& texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->key_.clear();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the cache's own reference. The texture dies with the erase, so its key
        // needs no clearing.
        if (it->second.use_count() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() {
    // Files decoded ahead are left alone here; discardPrefetchedImages drops those.
    for (auto& [k, t] : textures_) t->key_.clear();
    textures_.clear();
}

} // namespace engine
