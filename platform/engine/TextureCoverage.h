#pragma once
// A coarse grid over a texture's picture: per cell the largest value of each
// premultiplied channel over the cell and a one-texel border around it, so
// that no sample taken inside a cell (nearest or bilinear) exceeds it. Made
// once from the pixels at upload; the quad batch reads it to leave out the
// parts of a sprite that add nothing (see QuadBatch::split).
//
// Grids are kept by GL texture name while their texture lives: the texture
// holds an Attachment, which removes its grid when it goes. Only textures
// whose pixels never change after upload may have one (pictures; not render
// textures). fromRGBA may run on any thread (workers make grids while they
// decode); attach, forTexture and Attachment are main thread only, like all
// GL work.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/GL.h"

namespace engine {

class TextureCoverage {
public:
    struct Cell {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };

    // Cells of at least kMinCellTexels a side, at most kMaxCells a side.
    static constexpr int kMaxCells = 32;
    static constexpr int kMinCellTexels = 4;

    // From tightly packed premultiplied RGBA8 rows (row 0 is v = 0). Null for
    // an empty size or no data.
    static std::shared_ptr<const TextureCoverage> fromRGBA(const uint8_t* pixels, int pixelsWide, int pixelsHigh);

    int texelsWide() const { return texelsWide_; }
    int texelsHigh() const { return texelsHigh_; }

    // Level 0 is the finest grid; each further level merges 2 x 2 cells of
    // the one before (the maxima of their maxima), down to one cell.
    int levels() const { return int(levels_.size()); }
    int columns(int level = 0) const { return levels_[size_t(level)].columns; }
    int rows(int level = 0) const { return levels_[size_t(level)].rows; }
    // Column c spans texels [c * cellWidth, min(texelsWide, (c + 1) * cellWidth)).
    int cellWidth(int level = 0) const { return levels_[size_t(level)].cellWidth; }
    int cellHeight(int level = 0) const { return levels_[size_t(level)].cellHeight; }
    const Cell& cell(int column, int row, int level = 0) const {
        const Level& l = levels_[size_t(level)];
        return l.cells[size_t(row) * l.columns + column];
    }
    // Distinct for every grid made in this process.
    uint64_t serial() const { return serial_; }

    // Keeps a grid attached to a texture name until destroyed or reset.
    class Attachment {
    public:
        Attachment() = default;
        Attachment(Attachment&& o) noexcept : name_(o.name_) { o.name_ = 0; }
        Attachment& operator=(Attachment&& o) noexcept;
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;
        ~Attachment() { reset(); }
        void reset();

    private:
        friend class TextureCoverage;
        explicit Attachment(GLuint name) : name_(name) {}
        GLuint name_ = 0;
    };

    // Computes the grid of `pixels` (as fromRGBA) and attaches it to `texture`.
    static Attachment attach(GLuint texture, const uint8_t* pixels, int pixelsWide, int pixelsHigh);
    // Attaches a grid made before (on a worker, say) to `texture`.
    static Attachment attach(GLuint texture, std::shared_ptr<const TextureCoverage> grid);
    // The grid attached to `texture`, or null (render textures, text, data).
    static const TextureCoverage* forTexture(GLuint texture);

private:
    TextureCoverage() = default;
    struct Level {
        int columns = 0, rows = 0;
        int cellWidth = 1, cellHeight = 1;
        std::vector<Cell> cells;
    };
    int texelsWide_ = 0, texelsHigh_ = 0;
    std::vector<Level> levels_;
    uint64_t serial_ = 0;
};

} // namespace engine
