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
//
// The walk makes a list of quads in window points. Quads hidden under an
// opaque fill above them are left out. A list that stays as it was (same
// quads, same texture contents by the state cache's generations) is drawn
// into a window-sized texture once and from then on shown as that one
// texture, without blending when an opaque fill covers the window; a list
// that changes in a small part redraws only the box of the change into it.
// Over a target that still holds the last draw, a covering picture draws
// only the box of the change, or nothing when nothing changed.
#include <memory>
#include <vector>

#include "platform/engine/GLProgram.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"
#include "platform/gl/Framebuffer.h"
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
    // The same in two steps: prepare lays out and lists the quads (drawing
    // the views' content), and says whether opaque fills cover the window,
    // so that what is under the views need not be drawn; drawPrepared then
    // draws them. `targetUnchanged`: nothing drew into the target since the
    // last draw, so that a kept picture covering the window is there
    // already and nothing is drawn.
    bool prepare(View& root, Size points, double scale);
    void drawPrepared(bool targetUnchanged = false);

    // For drawExtra: draws in the coordinates of the view being drawn, with
    // its accumulated opacity times `alpha`.
    // The texture's colour is multiplied by `tint` (straight alpha).
    void drawTexture(const engine::Texture2D& texture, const Rect& rect, const Rect& texCoords = {0, 0, 1, 1},
                     const Color& tint = {1, 1, 1, 1});
    void fillRect(const Rect& rect, const Color& color);
    // A rectangle with round ends: the corner radius is half its shorter side.
    void fillCapsule(const Rect& rect, const Color& color);

    // Drops the renderer's own GL objects (before its context goes); views
    // drawn again redraw their content.
    void releaseResources();

    // Views drawn in the last draw.
    int viewsDrawn() const { return viewsDrawn_; }
    // How the last draw went out: its quads drawn one by one, the kept
    // picture of the screen shown as it was, or redrawn where it changed.
    enum class Road { Direct, Kept, Redrawn, Unchanged };
    Road lastRoad() const { return road_; }
    // Quads of the last draw's list, and those of them left out as hidden.
    size_t quadsListed() const { return items_.size(); }
    size_t quadsHidden() const { return hidden_; }
    // Whether the last draw covered the whole window with opaque fills.
    bool coveredWindow() const { return covered_; }
    // Atlas pages in use.
    size_t atlasPages() const { return pages_.size(); }

private:
    struct Scissor {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Scissor&) const = default;
    };
    // Window pixels, origin at the top left, [x0, x1) x [y0, y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool contains(const Box& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
        Box meet(const Box& b) const;
        Box join(const Box& b) const;
        long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    };
    struct Item {
        GLuint texture = 0;
        uint64_t generation = 0;   // of the texture when listed
        engine::Quad quad;         // window points
        Scissor scissor;
        bool solid = false;        // a fill
        bool fresh = false;        // its content was drawn again this time
        bool sameAs(const Item& o) const;
    };
    void visit(View& view, const AffineTransform& parent, double opacity, Scissor scissor);
    // Whether the content was drawn again.
    bool updateContent(View& view);
    void applyScissor(const Scissor& s);
    void addQuad(GLuint texture, const engine::Quad& quad);
    Box windowBox() const;
    Box touched(const Item& item) const;
    Box coveredBy(const Item& item) const;
    // Marks the items hidden under opaque fills above them.
    void cull();
    // The box where the list differs from the last one; the window when
    // they cannot be matched.
    Box changedBox() const;
    // Draws the kept items touching `clip` (the whole window when null).
    void issue(const Box* clip);
    bool keep(const Box& clip);
    void showKept(const Box* clip);
    // A place of w x h pixels (plus a border) in a page; null when none fits.
    std::shared_ptr<AtlasRegion> allocate(int w, int h);
    void upload(const AtlasRegion& region, const uint8_t* pixels);
    AffineTransform toWindow_;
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
    std::vector<std::pair<int, std::shared_ptr<AtlasRegion>>> discs_;   // white discs by diameter
    bool fresh_ = false;                    // the view being drawn has new content
    std::vector<Item> items_, lastItems_;
    std::vector<char> hiddenItem_;
    size_t hidden_ = 0;
    bool covered_ = false;
    Road road_ = Road::Direct;
    // The picture of the last list, when it holds one.
    std::unique_ptr<gl::Framebuffer> kept_;
    bool keptValid_ = false;
    bool keptShown_ = false;   // the last draw showed the kept picture
    bool prepared_ = false;
};

} // namespace ui
