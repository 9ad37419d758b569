#pragma once
// Draws a view tree into the current framebuffer above whatever is there
// (the director's scene), through the engine's quad batch: layout first,
// then each visible view back to front: its background, its layer's
// content (rounded background, drawRect, border) redrawn only when marked,
// its extra content, then its subviews, clipped to its bounds' box on
// screen when it clips and the box cuts anything.
//
// Layer contents live in shared atlas pages (each with a white block for
// the fills), so that a screen of views goes out in a few draw calls; only
// contents too large for a page get a texture of their own.
#include <memory>
#include <vector>

#include "platform/engine/GLProgram.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"
#include "platform/ui/View.h"

namespace ui {

struct AtlasRegion;
class AtlasPage;

struct View::RenderState {
    // The layer content: a place in an atlas page, or a texture of its own;
    // neither when the view has none.
    std::shared_ptr<AtlasRegion> region;
    engine::TexturePtr texture;
    int pixelsWide = 0, pixelsHigh = 0;
    bool probed = false;              // drawRect was tried once
    bool drawsContent = false;        // drawRect is the view's own
    bool baseDrawRectCalled = false;
};

class ViewRenderer {
public:
    ViewRenderer();
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // `root` covers the window of `points` at `scale` pixels a point; the
    // root's own coordinates are window points. Lays out, then draws.
    void draw(View& root, Size points, double scale);

    // For drawExtra: draws in the coordinates of the view being drawn, with
    // its accumulated opacity times `alpha`.
    // The texture's colour is multiplied by `tint` (straight alpha).
    void drawTexture(const engine::Texture2D& texture, const Rect& rect, const Rect& texCoords = {0, 0, 1, 1},
                     const Color& tint = {1, 1, 1, 1});
    void fillRect(const Rect& rect, const Color& color);

    // Drops the renderer's own GL objects (before its context goes); views
    // drawn again redraw their content.
    void releaseResources();

    // Views drawn in the last draw.
    int viewsDrawn() const { return viewsDrawn_; }
    // Atlas pages in use.
    size_t atlasPages() const { return pages_.size(); }

private:
    struct Scissor {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
    };
    void visit(View& view, const AffineTransform& parent, double opacity, Scissor scissor);
    void updateContent(View& view);
    void applyScissor(const Scissor& s);
    void addQuad(GLuint texture, const engine::Quad& quad);
    // A place of w x h pixels (plus a border) in a page; null when none fits.
    std::shared_ptr<AtlasRegion> allocate(int w, int h);
    void upload(const AtlasRegion& region, const uint8_t* pixels);
    engine::Mat4 mvp_;
    engine::Mat4 projection_;
    double opacity_ = 1;
    double scale_ = 1;
    Size points_;
    Scissor current_;
    int viewsDrawn_ = 0;
    std::vector<std::shared_ptr<AtlasPage>> pages_;
    GLuint lastPage_ = 0;                   // the page the last quad came from
    engine::GLProgram* program_ = nullptr;  // for this draw
    std::vector<ViewPtr> stack_;            // subviews being walked
    std::vector<uint8_t> scratch_;          // a region with its border
};

} // namespace ui
