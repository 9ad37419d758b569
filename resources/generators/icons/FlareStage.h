#pragma once
// Lens flares rendered headless through the engine, the way the editor draws
// them: a picture on the canvas (the photo sprite, or a plain sprite), one
// effect layer built through the effect catalogue over it, drawn into a
// render texture of the picture's on-screen size on the default phone
// (content scale 2, "-hd" pictures). Build tools only; not part of the
// program.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effects/TZEffect.h"
#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"

class TZEffectFactory;
class TZEffectLayer;
namespace gl {
class HeadlessContext;
class Framebuffer;
}
namespace engine {
class Node;
class RenderTexture;
class Sprite;
class Texture2D;
}

namespace flarestage {

class FlareStage {
public:
    // Pictures come from `bundleDir`; the catalogue's lists from `listsDir`
    // when it holds them, else from the bundle. Null with `error` set when no
    // GL context can be made.
    static std::unique_ptr<FlareStage> open(const std::string& bundleDir, const std::string& listsDir,
                                            std::string* error);
    ~FlareStage();
    FlareStage(const FlareStage&) = delete;
    FlareStage& operator=(const FlareStage&) = delete;

    // The lens-flare list's entries in list order (effect ids made whole).
    std::vector<TZEffect> lensFlares() const;

    // The canvas picture, fitted into `view` (points) as the editor fits its
    // photo; with `photoShader` through the photo sprite and its shader.
    // The render texture takes the picture's on-screen size.
    bool setBackdrop(const gfx::Image& picture, bool photoShader, Size view);
    // The picture's on-screen size in points (the effect layer's size).
    Size photoSize() const { return photoSize_; }
    float contentScale() const;

    // Builds the effect into a fresh layer over the picture, both random
    // streams seeded with `seed` first. Diagnostic lines of the build are
    // returned (missing pictures and the like).
    std::vector<std::string> buildEffect(int effectID, uint32_t seed);
    // Number of elements the last build made.
    size_t elementCount() const;
    // Moves the light (points from the picture's centre) and renders: the
    // picture as drawn, opaque, top row first.
    std::optional<gfx::Image> render(Point light);

private:
    FlareStage() = default;
    void keepTextures(const engine::Node& node);

    std::unique_ptr<gl::HeadlessContext> context_;
    std::unique_ptr<gl::Framebuffer> screen_;
    std::unique_ptr<TZEffectFactory> factory_;
    std::shared_ptr<engine::Node> canvas_;
    std::shared_ptr<engine::Sprite> backdrop_;
    std::shared_ptr<TZEffectLayer> layer_;
    std::shared_ptr<engine::RenderTexture> target_;
    std::set<std::shared_ptr<engine::Texture2D>> kept_;
    Size photoSize_;
};

// Dark backdrops, w x h pixels, deterministic.
// A blue-black vignette, lightest at the centre.
gfx::Image iconBackdrop(int width, int height);
// A dark dusk over a harbour: deep blue sky down to a dim ember horizon,
// hills and a skyline in silhouette with a few lit windows, dark water.
gfx::Image duskPhoto(int width, int height);

} // namespace flarestage
