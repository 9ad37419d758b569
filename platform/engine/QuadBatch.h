#pragma once
// Sprite quads drawn in batches. Consecutive quads made under the same GL
// state (program, textures, blend function, scissor, framebuffer, viewport)
// go out as one draw call: their vertices are transformed on the CPU into
// clip space and drawn as indexed triangles (4 vertices and 6 indices a
// quad, the same two triangles as the quad's strip) with u_MVPMatrix set to
// the identity. A batch of one quad is drawn as its strip.
//
// The pending batch is registered with the GL state cache, which issues it
// before anything changes the state it was made under (see StateCache.h);
// the outermost Node::visit and the director's frame issue it as well, so
// that nothing is left pending once a traversal returns.
//
// Quads whose fragments provably leave the framebuffer unchanged are
// dropped: those entirely outside the viewport or the scissor box, and those
// whose colour adds nothing under the blend function (see drawsNothing).
// Large quads over a picture with a coverage grid (see TextureCoverage) are
// cut to the cells that can change the framebuffer (see split); the pieces
// join the batch like whole quads. Quads over such a picture that are not
// cut (turned on screen, or small) are drawn once per scissor box around the
// cells that can change the framebuffer where that saves fill (see trim):
// the triangles stay the same, so every pixel drawn gets the same value.
// Captured draws are neither cut nor trimmed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/GLProgram.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/TextureCoverage.h"
#include "platform/engine/Types.h"
#include "platform/gl/GL.h"
#include "platform/gl/StateCache.h"

namespace engine {

class QuadBatch {
public:
    // Quads a draw call takes at most (16-bit indices).
    static constexpr size_t kMaxQuads = 65536 / 4;

    static QuadBatch& shared();

    // Adds `quad` (vertices in node space, transformed by `mvp`) drawn with
    // `program` (which must use the standard vertex shader), `texture` on
    // unit 0 and `blend`; the state is set through the state cache at once.
    // False when the quad was dropped as drawing nothing.
    bool add(GLProgram& program, GLuint texture, BlendFunc blend, const Quad& quad, const Mat4& mvp);
    // Issues the pending batch, if any.
    void flush();
    size_t pendingTriangles() const { return indices_.size() / 3; }

    // Whether a quad of these vertex colours, drawn by a program of this
    // output under `blend`, leaves every pixel (colour and alpha) as it was:
    // the destination term must keep the destination (ONE, or
    // ONE_MINUS_SRC_ALPHA with a zero source alpha) and the source term must
    // add nothing (ZERO, a zero source, or SRC_ALPHA with a zero source
    // alpha). Programs of unknown output never qualify.
    static bool drawsNothing(GLProgram::Output output, BlendFunc blend, const Quad& quad);

    // Whether every fragment of a cell of `coverage`, drawn in vertex colour
    // `color` by a program of this output under `blend`, provably leaves the
    // pixel (colour and alpha) as it was: the destination term keeps the
    // destination and the source term rounds to nothing in 8 bits, with
    // margins for the rounding of both factors of a product.
    static bool cellDrawsNothing(GLProgram::Output output, BlendFunc blend, Color4B color,
                                 const TextureCoverage::Cell& cell);

    // Cuts `quad` to the cells of `coverage` (at grid `level`) it covers
    // that can change the framebuffer: two triangles (`indices` into
    // `vertices`) for each rectangle of kept cells (runs along a row, merged
    // with the run above of the same columns), with positions and texture
    // coordinates interpolated from the quad's corners. False, with nothing
    // made, when the quad is to be drawn whole: unknown program output,
    // vertex colours that differ, texture coordinates that do not form an
    // axis-aligned rectangle inside the texture, a quad that is not a
    // rectangle along the x and y axes at one depth (so that the pieces'
    // edges lie exactly on one another's and no pixel is drawn twice or
    // missed), or no cell left out. True with no vertices when no cell can
    // change anything. The batch cuts quads in clip space.
    static bool split(const TextureCoverage& coverage, int level, GLProgram::Output output, BlendFunc blend,
                      const Quad& quad, std::vector<Vertex>& vertices, std::vector<GLushort>& indices);

    // Quads smaller than this on screen (window pixels) are drawn whole. The
    // others are cut on the grid level that saves the most fill, counting
    // kPixelsPerTriangle for each triangle the cut adds, among those whose
    // cells span at least kMinCellPixels a side on screen; whole when no
    // level saves anything. Turned quads stay whole: their pieces would need
    // fans to share every edge, and fans of slivers cost the renderer more
    // than they save.
    static constexpr double kMinSplitPixels = 256 * 256;
    static constexpr double kMinCellPixels = 4;
    static constexpr double kPixelsPerTriangle = 1024;

    // Whether clip-space vertices lie entirely on the outside of one edge
    // of the window-pixel rectangle [x0, x1) x [y0, y1) of the viewport.
    struct ClipVertex {
        float x, y, z, w;
    };
    static bool outside(const ClipVertex (&v)[4], const gl::Box& viewport, double x0, double y0, double x1,
                        double y1);

    // Disjoint window boxes inside [x0, x1) x [y0, y1) holding every pixel
    // of `quad` (clip-space vertices `clip` through `viewport`) whose centre
    // lies within two pixels of a cell of `coverage` that can change the
    // framebuffer; elsewhere its fragments change nothing. The whole quad
    // drawn once per box, scissored to it, gives the pixels it gives drawn
    // once. Boxes run in bands of rows; of the band heights tried, the one
    // that saves the most fill for the draws it adds (kPixelsPerDraw each)
    // is taken. False, with no boxes, when the quad is to be drawn as it is:
    // as split says (but in any orientation on screen), a quad that is not a
    // parallelogram at one w, or boxes that save nothing. True with no boxes
    // when no cell can change anything.
    static bool trim(const TextureCoverage& coverage, GLProgram::Output output, BlendFunc blend, const Quad& quad,
                     const ClipVertex (&clip)[4], const gl::Box& viewport, double x0, double y0, double x1,
                     double y1, std::vector<gl::Box>& boxes);
    // What a draw costs the renderer, in pixels of fill.
    static constexpr double kPixelsPerDraw = 8192;

private:
    QuadBatch() = default;
    static void flushPending(void* self);

    struct BatchVertex {
        float x, y, z, w;
        Color4B color;
        float u, v;
    };
    static_assert(sizeof(BatchVertex) == 28, "batch vertices are 28 bytes");

    // Cuts the quad into pieceVertices_ / pieceIndices_; false to draw it whole.
    bool splitOnScreen(const ClipVertex (&clip)[4], const gl::Box& viewport, const TextureCoverage& coverage,
                       GLProgram::Output output, BlendFunc blend, const Quad& quad);

    std::vector<BatchVertex> vertices_;
    std::vector<GLushort> indices_;  // triangles
    // trim into boxes_, remembered.
    bool trimOnScreen(const TextureCoverage& coverage, GLProgram::Output output, BlendFunc blend, const Quad& quad,
                      const ClipVertex (&clip)[4], const gl::Box& viewport, double x0, double y0, double x1,
                      double y1);
    // Draws the quad once per box of boxes_, scissored to it.
    void drawInBoxes(GLProgram& program, const ClipVertex (&clip)[4], const Quad& quad);

    std::vector<Vertex> pieceVertices_;
    std::vector<GLushort> pieceIndices_;
    std::vector<gl::Box> boxes_;
    GLProgram* program_ = nullptr;  // the pending batch's; current while pending
};

} // namespace engine
