#pragma once
// Draws a view tree into the current framebuffer above whatever is there
// (the director's scene), through the engine's quad batch: layout first,
// then each visible view back to front: its background, its layer's
// content (rounded background, drawRect, border) as a texture redrawn only
// when marked, its extra content, then its subviews, clipped to its bounds'
// box on screen when it clips.
#include <memory>

#include "platform/engine/Matrix.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"
#include "platform/ui/View.h"

namespace ui {

struct View::RenderState {
    engine::TexturePtr texture;       // layer content, null when the view has none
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

    // Drops the renderer's own GL objects (before its context goes).
    void releaseResources() { white_.reset(); }

    // Views drawn in the last draw.
    int viewsDrawn() const { return viewsDrawn_; }

private:
    struct Scissor {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
    };
    void visit(View& view, const AffineTransform& parent, double opacity, Scissor scissor);
    void updateContent(View& view);
    void applyScissor(const Scissor& s);
    void addQuad(GLuint texture, const engine::Quad& quad);
    engine::Mat4 mvp_;
    engine::Mat4 projection_;
    double opacity_ = 1;
    double scale_ = 1;
    Size points_;
    Scissor current_;
    int viewsDrawn_ = 0;
    engine::TexturePtr white_;
};

} // namespace ui
