#pragma once
// Textures shared by key: files (found through FileUtils, decoded
// premultiplied) and images added under a key of the caller's. The cache
// holds a reference; removeUnusedTextures drops those nobody else holds.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCoverage.h"
#include "platform/graphics/ImageCodec.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& sharedTextureCache();

    // The texture of a bundle file (resolution variants tried first), loaded
    // once; null with a log line when the file is missing or undecodable.
    TexturePtr addImage(const std::string& fileName);
    // The texture for `key`, made from `image` when the key is new.
    TexturePtr addImage(const gfx::Image& image, const std::string& key);
    // The texture of `text` drawn in the font at `fontSize` pixels with
    // `letterSpacing` (as Texture2D::createWithString without dimensions),
    // drawn once; null when the font does not resolve.
    TexturePtr addString(const std::string& text, const std::string& fontName, float fontSize,
                         double letterSpacing);
    TexturePtr textureForKey(const std::string& key) const;
    // Starts decoding the bundle files that are neither loaded nor missing on
    // worker threads (with their coverage grids), so that addImage of one of
    // them only uploads it. The lookup and its errors stay with addImage.
    void prefetchImages(const std::vector<std::string>& fileNames);
    size_t prefetchedImageCount() const { return prefetched_.size(); }
    // Waits for the files decoded ahead that nobody took, and drops them.
    void discardPrefetchedImages();
    void removeTextureForKey(const std::string& key);
    void removeTexture(const TexturePtr& texture);
    // Drops the textures that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    struct Prefetched {
        gfx::DecodeResult decoded;
        std::shared_ptr<const TextureCoverage> coverage;
    };
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, std::future<Prefetched>> prefetched_;  // by resolved path
};

} // namespace engine
