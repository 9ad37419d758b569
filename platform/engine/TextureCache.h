#pragma once
// Textures shared by key: files (found through FileUtils, decoded
// premultiplied) and images added under a key of the caller's. The cache
// holds a reference; removeUnusedTextures drops those nobody else holds.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"

namespace gfx {
class Image;
}

namespace engine {

class TextureCache {
public:
    static TextureCache& sharedTextureCache();

    // The texture of a bundle file (resolution variants tried first), loaded
    // once; null with a log line when the file is missing or undecodable.
    TexturePtr addImage(const std::string& fileName);
    // The texture for `key`, made from `image` when the key is new.
    TexturePtr addImage(const gfx::Image& image, const std::string& key);
    TexturePtr textureForKey(const std::string& key) const;
    // Starts decoding the bundle files that are neither loaded nor missing on
    // worker threads, so that addImage of one of them only uploads it. The
    // lookup and its errors stay with addImage.
    void prefetchImages(const std::vector<std::string>& fileNames);
    void removeTextureForKey(const std::string& key);
    void removeTexture(const TexturePtr& texture);
    // Drops the textures that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, TexturePtr> textures_;
};

} // namespace engine
