/*
 * Reduces a picture to levels of cells holding channel maxima, and keeps finished grids in a
 * registry by texture name. fromRGBA builds the finest level in two passes, along the texel rows
 * and then across them, and merges cells until one is left. attach files a grid and returns the
 * Attachment whose end removes it, and forTexture looks it up. Building shares only an atomic
 * counter between threads, while the registry has no lock and must stay on one thread.
 */
#include "platform/engine/TextureCoverage.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

static_assert(sizeof(TextureCoverage::Cell) == 4, "cells are raised as bytes");

namespace {

std::unordered_map<GLuint, std::shared_ptr<const TextureCoverage>>& registry() {
    // Never destroyed: textures released at exit still detach.
    static auto* grids = new std::unordered_map<GLuint, std::shared_ptr<const TextureCoverage>>();
    return *grids;
}

void raise(TextureCoverage::Cell& c, const uint8_t* p) {
    c.r = std::max(c.r, p[0]);
    c.g = std::max(c.g, p[1]);
    c.b = std::max(c.b, p[2]);
    c.a = std::max(c.a, p[3]);
}

void raise(TextureCoverage::Cell& c, const TextureCoverage::Cell& o) {
    const uint8_t p[4] = {o.r, o.g, o.b, o.a};
    raise(c, p);
}


// The channel maxima of `n` RGBA8 texels.
TextureCoverage::Cell spanMax(const uint8_t* p, int n) {
    TextureCoverage::Cell c;
    int i = 0;
#ifdef __SSE2__
    // Takes four texels a step and leaves the remainder to the scalar loop: n = 9 makes two steps
    // here and one below.
    if (n >= 4) {
        __m128i acc = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4)
            acc = _mm_max_epu8(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size_t(i) * 4)));
        // Folds four texels into one: the upper pair onto the lower pair, then the second texel
        // onto the first. The low 32 bits end up with the maxima, red in the lowest byte.
        acc = _mm_max_epu8(acc, _mm_srli_si128(acc, 8));
        acc = _mm_max_epu8(acc, _mm_srli_si128(acc, 4));
        const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
        c = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
#endif
    for (; i < n; ++i) raise(c, p + size_t(i) * 4);
    return c;
}

} // namespace

std::shared_ptr<const TextureCoverage> TextureCoverage::fromRGBA(const uint8_t* pixels, int w, int h) {
    if (!pixels || w <= 0 || h <= 0) return nullptr;
    // Grids are made on workers too.
    static std::atomic<uint64_t> serials{0};
    std::shared_ptr<TextureCoverage> g(new TextureCoverage());
    // Only uniqueness matters, so relaxed order is enough. Numbering starts at 1, which leaves 0
    // to a grid not yet built.
    g->serial_ = serials.fetch_add(1, std::memory_order_relaxed) + 1;
    g->texelsWide_ = w;
    g->texelsHigh_ = h;
    Level l;
    // Rounds up to stay within kMaxCells: w = 200 gives 7 texels a cell and 29 columns, while w =
    // 10 takes the minimum of 4 and 3 columns.
    l.cellWidth = std::max(kMinCellTexels, (w + kMaxCells - 1) / kMaxCells);
    l.cellHeight = std::max(kMinCellTexels, (h + kMaxCells - 1) / kMaxCells);
    l.columns = (w + l.cellWidth - 1) / l.cellWidth;
    l.rows = (h + l.cellHeight - 1) / l.cellHeight;
    const int cols = l.columns, cw = l.cellWidth, ch = l.cellHeight;

    // Per texel row, the maxima over each column and its border texels.
    std::vector<Cell> rowMax(size_t(h) * cols);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + size_t(y) * w * 4;
        Cell* out = &rowMax[size_t(y) * cols];
        for (int c = 0; c < cols; ++c) {
            // With 7 texels a cell, column 1 reads texels 6 to 14: its own 7 to 13 and one on each
            // side, because a bilinear sample near the edge blends in the neighbour. The clamps
            // drop the border at the picture's sides.
            const int x0 = std::max(0, c * cw - 1), x1 = std::min(w, (c + 1) * cw + 1);
            out[c] = spanMax(row + size_t(x0) * 4, x1 - x0);
        }
    }
    l.cells.assign(size_t(cols) * l.rows, Cell{});
    for (int r = 0; r < l.rows; ++r) {
        // The same border vertically. Rows shared by neighbouring cells reuse rowMax instead of
        // being scanned again.
        const int y0 = std::max(0, r * ch - 1), y1 = std::min(h, (r + 1) * ch + 1);
        // Cells are four bytes: the rows are raised byte by byte.
        uint8_t* cells = &l.cells[size_t(r) * cols].r;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* m = &rowMax[size_t(y) * cols].r;
            for (int k = 0; k < cols * 4; ++k) cells[k] = std::max(cells[k], m[k]);
        }
    }
    g->levels_.push_back(std::move(l));
    // Coarser levels: a cell's border lies inside the bordered cells it merges.
    while (g->levels_.back().columns > 1 || g->levels_.back().rows > 1) {
        const Level& f = g->levels_.back();
        Level c;
        c.cellWidth = f.columns > 1 ? f.cellWidth * 2 : f.cellWidth;
        c.cellHeight = f.rows > 1 ? f.cellHeight * 2 : f.cellHeight;
        // A side already down to one cell is no longer merged, and its cell size stays as it is.
        const int sx = f.columns > 1 ? 2 : 1, sy = f.rows > 1 ? 2 : 1;
        c.columns = (f.columns + sx - 1) / sx;
        c.rows = (f.rows + sy - 1) / sy;
        c.cells.assign(size_t(c.columns) * c.rows, Cell{});
        for (int r = 0; r < f.rows; ++r)
            for (int k = 0; k < f.columns; ++k)
                raise(c.cells[size_t(r / sy) * c.columns + k / sx], f.cells[size_t(r) * f.columns + k]);
        // f points into levels_, and this push may move the storage, so f must not be used after
        // it.
        g->levels_.push_back(std::move(c));
    }
    return g;
}

TextureCoverage::Attachment TextureCoverage::attach(GLuint texture, const uint8_t* pixels, int w, int h) {
    return attach(texture, fromRGBA(pixels, w, h));
}

TextureCoverage::Attachment TextureCoverage::attach(GLuint texture, std::shared_ptr<const TextureCoverage> grid) {
    // Name 0 is no texture in GL. The empty Attachment returned here removes nothing later.
    if (!texture || !grid) return {};
    registry()[texture] = std::move(grid);
    return Attachment(texture);
}

// The pointer is borrowed from the registry: do not keep it beyond the texture's Attachment.
const TextureCoverage* TextureCoverage::forTexture(GLuint texture) {
    const auto& grids = registry();
    if (grids.empty()) return nullptr;
    auto it = grids.find(texture);
    return it == grids.end() ? nullptr : it->second.get();
}

TextureCoverage::Attachment& TextureCoverage::Attachment::operator=(Attachment&& o) noexcept {
    if (this != &o) {
        reset();
        name_ = o.name_;
        // Leaves one owner of the name; otherwise the moved-from object would erase the grid when
        // destroyed.
        o.name_ = 0;
    }
    return *this;
}

void TextureCoverage::Attachment::reset() {
    if (name_) registry().erase(name_);
    name_ = 0;
}

} // namespace engine
