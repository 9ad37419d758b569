#include "effects/Overlay.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/engine/Matrix.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/graphics/Image.h"

std::shared_ptr<const Overlay::Cells> Overlay::Cells::of(const gfx::Image& picture) {
    const int w = picture.width(), h = picture.height();
    if (picture.empty() || w <= 0 || h <= 0) return nullptr;
    constexpr int k = kCellTexels;
    const int cols = (w + k - 1) / k, rows = (h + k - 1) / k;
    std::vector<uint8_t> kept(size_t(cols) * rows, 0);
    std::vector<uint8_t> rowCells(static_cast<size_t>(cols));
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = picture.data() + size_t(y) * w * 4;
        bool any = false;
        std::fill(rowCells.begin(), rowCells.end(), 0);
        for (int x = 0; x < w; ++x, p += 4) {
            if ((p[0] | p[1] | p[2]) == 0) continue;
            any = true;
            rowCells[size_t(std::max(x - 1, 0) / k)] = 1;
            rowCells[size_t(x / k)] = 1;
            rowCells[size_t(std::min(x + 1, w - 1) / k)] = 1;
        }
        if (!any) continue;
        for (int r : {std::max(y - 1, 0) / k, y / k, std::min(y + 1, h - 1) / k})
            for (int c = 0; c < cols; ++c) kept[size_t(r) * cols + c] |= rowCells[size_t(c)];
    }
    auto cells = std::make_shared<Cells>();
    cells->texelsWide = w;
    cells->texelsHigh = h;
    // Runs along each row; a run continues the one above of the same columns.
    std::map<std::pair<int, int>, size_t> above, here;  // columns -> run
    for (int r = 0; r < rows; ++r) {
        here.clear();
        const uint8_t* row = kept.data() + size_t(r) * cols;
        for (int c = 0; c < cols; ++c) {
            if (!row[c]) continue;
            const int c0 = c;
            while (c + 1 < cols && row[c + 1]) ++c;
            const auto columns = std::make_pair(c0, c + 1);
            const auto from = above.find(columns);
            if (from != above.end()) {
                cells->runs[from->second].r1 = r + 1;
                here.emplace(columns, from->second);
            } else {
                here.emplace(columns, cells->runs.size());
                cells->runs.push_back({c0, r, c + 1, r + 1});
            }
        }
        above.swap(here);
    }
    return cells;
}

void Overlay::setCustomProperties() {
    // Undo the content scale the initializer applied.
    const float c = contentScale();
    setScaleX(scaleX() / c);
    setScaleY(scaleY() / c);
    if (isTablet()) {
        setScaleX(scaleX() * 2.0f);
        setScaleY(scaleY() * 2.0f);
    }
    // The record keeps the vertical scale.
    e0_->scaleXY = scaleY();
    e0_->elementType = 9;
    e0_->elementName = "Overlay";
}

void Overlay::updateSourcePosition(Point light) { (void)light; }

namespace {

// Whether the quad is a rectangle along the axes with texture coordinates
// along the same axes (u with x, v with y), as an unturned sprite's is.
bool alongAxes(const engine::Quad& q) {
    return q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x && q.bl.u == q.tl.u &&
           q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v && q.bl.u != q.br.u && q.bl.v != q.tl.v &&
           q.bl.z == q.br.z && q.bl.z == q.tl.z && q.bl.z == q.tr.z;
}

// A transform that keeps the axes apart, without perspective.
bool keepsAxes(const engine::Mat4& t) {
    return t.m[1] == 0 && t.m[4] == 0 && t.m[3] == 0 && t.m[7] == 0 && t.m[0] != 0 && t.m[5] != 0;
}

// Exact at both ends, so that pieces meet the quad's own edges.
float lerp(float a, float b, float w) {
    if (w <= 0.0f) return a;
    if (w >= 1.0f) return b;
    return a == b ? a : (1 - w) * a + w * b;
}

} // namespace

bool Overlay::drawsCellsOnly() const {
    if (!cells_ || !opaqueBackdrop_ || !texture_) return false;
    if (texture_->pixelsWide() != cells_->texelsWide || texture_->pixelsHigh() != cells_->texelsHigh) return false;
    // The destination is kept and the source is a multiple of colour x texel.
    const auto& program = shaderProgram();
    if (blendFunc().dst != GL_ONE) return false;
    if (program && (!program->hasStandardVertexShader() ||
                    program->output() != engine::GLProgram::Output::ColorTimesTexture))
        return false;
    return alongAxes(quad_);
}

// One piece of the quad for each rectangle of cells with colour; pieces
// meet at edges along the window's axes, through vertices made from the same
// numbers, so that no pixel is drawn twice or missed.
void Overlay::draw() {
    const engine::Mat4 mvp = engine::currentMVP();
    if (!drawsCellsOnly() || !keepsAxes(mvp)) {
        Element::draw();
        return;
    }
    if (!shaderProgram())
        setShaderProgram(engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor));
    const auto& program = shaderProgram();
    if (!program || program->output() != engine::GLProgram::Output::ColorTimesTexture) return;

    const engine::Quad& q = quad_;
    const float k = float(Cells::kCellTexels);
    const float tw = float(cells_->texelsWide), th = float(cells_->texelsHigh);
    // The quad parameter of a texel boundary along one axis, within the quad.
    auto param = [](float texel, float size, float t0, float t1) {
        return std::clamp((std::min(texel, size) / size - t0) / (t1 - t0), 0.0f, 1.0f);
    };
    engine::QuadBatch& batch = engine::QuadBatch::shared();
    for (const Cells::Run& run : cells_->runs) {
        float s0 = param(run.c0 * k, tw, q.bl.u, q.br.u), s1 = param(run.c1 * k, tw, q.bl.u, q.br.u);
        float t0 = param(run.r0 * k, th, q.bl.v, q.tl.v), t1 = param(run.r1 * k, th, q.bl.v, q.tl.v);
        if (s0 > s1) std::swap(s0, s1);
        if (t0 > t1) std::swap(t0, t1);
        if (s0 == s1 || t0 == t1) continue;
        engine::Quad piece = q;
        piece.bl.x = piece.tl.x = lerp(q.bl.x, q.br.x, s0);
        piece.br.x = piece.tr.x = lerp(q.bl.x, q.br.x, s1);
        piece.bl.y = piece.br.y = lerp(q.bl.y, q.tl.y, t0);
        piece.tl.y = piece.tr.y = lerp(q.bl.y, q.tl.y, t1);
        piece.bl.u = piece.tl.u = lerp(q.bl.u, q.br.u, s0);
        piece.br.u = piece.tr.u = lerp(q.bl.u, q.br.u, s1);
        piece.bl.v = piece.br.v = lerp(q.bl.v, q.tl.v, t0);
        piece.tl.v = piece.tr.v = lerp(q.bl.v, q.tl.v, t1);
        batch.add(*program, texture_->name(), blendFunc(), piece, mvp);
    }
    if (engine::Node::visitDepth() == 0) batch.flush();
}
