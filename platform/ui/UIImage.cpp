/*
 * Finds, decodes and wraps pictures for views. A name becomes a list of candidate files, each
 * tried through imageWithContentsOfFile, and the decoded pixels pass through imageWithImage, which
 * turns an empty picture into null. The texture is made later, when first asked for.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"

namespace ui {

UIImagePtr UIImage::imageWithImage(gfx::Image image) {
    if (image.empty()) return nullptr;
    return std::make_shared<UIImage>(std::move(image));
}

UIImagePtr UIImage::imageWithContentsOfFile(const std::string& path) {
    auto decoded = gfx::decodeImageFile(path);
    if (!decoded) {
        ORV_LOG("UIImage: %s: %s", path.c_str(), decoded.error.c_str());
        return nullptr;
    }
    // "@2x" and "@3x" in the name give the point scale.
    gfx::Image img = std::move(*decoded.image);
    if (path.find("@2x.") != std::string::npos) img.setScale(2);
    if (path.find("@3x.") != std::string::npos) img.setScale(3);
    return imageWithImage(std::move(img));
}

UIImagePtr UIImage::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& files = engine::FileUtils::sharedFileUtils();
    float screenScale = 1;
    if (auto* d = engine::Director::sharedDirectorIfExists()) screenScale = d->contentScaleFactor();
    // Rounds to a whole scale from 1 to 3, so a screen at 2.6 looks for the 3x picture first.
    int scale = std::clamp(int(std::lround(screenScale)), 1, 3);
    bool hasExtension = name.find('.') != std::string::npos;
    std::string stem = hasExtension ? name.substr(0, name.rfind('.')) : name;
    std::string ext = hasExtension ? name.substr(name.rfind('.')) : ".png";
    std::vector<std::string> candidates;
    if (scale >= 3) candidates.push_back(stem + "@3x" + ext);
    if (scale >= 2) candidates.push_back(stem + "@2x" + ext);
    candidates.push_back(stem + ext);
    for (const auto& c : candidates) {
        if (auto path = files.fullPathForFilename(c)) {
            if (auto img = imageWithContentsOfFile(*path)) return img;
        }
    }
    ORV_LOG("UIImage: no picture named \"%s\"", name.c_str());
    return nullptr;
}

UIImagePtr UIImage::resizableImageWithCapInsets(const EdgeInsets& insets) const {
    // The copy starts without a texture and makes its own on first use. Insets that are negative,
    // infinite or NaN become 0.
    auto copy = std::make_shared<UIImage>(image_);
    auto finiteOrZero = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    copy->capInsets_ = {finiteOrZero(insets.top), finiteOrZero(insets.left), finiteOrZero(insets.bottom),
                        finiteOrZero(insets.right)};
    return copy;
}

const engine::TexturePtr& UIImage::texture() const {
    if (!textureTried_) {
        // Set before the attempt, so a failed creation is remembered as null and not repeated on
        // each draw.
        textureTried_ = true;
        texture_ = engine::Texture2D::createWithImage(image_.orientation() == gfx::OrientationUp ? image_
                                                                                                 : image_.oriented());
    }
    return texture_;
}

} // namespace ui
