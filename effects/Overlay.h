#pragma once
// A full-view picture that stays where its creator put it, at its given
// scale in points (doubled on a tablet).
//
// Over an opaque backdrop, under a blend that keeps the destination (GL_ONE)
// and adds a multiple of the source colour, texels of colour 0 change no
// pixel: such an overlay draws only the parts of its picture where the
// colour is not 0 (see Cells), which for a lens texture of dust on black is
// a fraction of the photo.
#include <memory>
#include <vector>

#include "effects/Element.h"

namespace gfx {
class Image;
}

class Overlay : public ElementKind<Overlay> {
public:
    // The cells of a picture with some colour, as rectangles of whole cells:
    // a cell is kept when a texel within it or one texel around it (what a
    // bilinear sample reaches) has colour. Rows of cells are runs merged
    // with the run above of the same columns.
    struct Cells {
        static constexpr int kCellTexels = 16;
        struct Run {
            int c0, r0, c1, r1;  // cells [c0, c1) x [r0, r1)
        };
        int texelsWide = 0, texelsHigh = 0;
        std::vector<Run> runs;
        // Of a premultiplied picture upright; null for an empty one.
        static std::shared_ptr<const Cells> of(const gfx::Image& picture);
    };

    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;

    // The cells of this element's picture (null: none known).
    void setCells(std::shared_ptr<const Cells> cells) { cells_ = std::move(cells); }
    // Whether every pixel below is opaque when this draws.
    void setOpaqueBackdrop(bool opaque) { opaqueBackdrop_ = opaque; }
    // Whether the next draw leaves out the cells without colour.
    bool drawsCellsOnly() const;

    void draw() override;

private:
    std::shared_ptr<const Cells> cells_;
    bool opaqueBackdrop_ = false;
};
