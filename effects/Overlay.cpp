#include "effects/Overlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/engine/Matrix.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/gl/StateCache.h"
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

// The window pixel boundary nearest to a window coordinate, within GLint.
GLint pixelBoundary(double w) {
    return static_cast<GLint>(std::clamp(std::floor(w + 0.5), -1e9, 1e9));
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

// The whole quad is drawn once for each rectangle of cells with colour,
// scissored to the pixels whose centres fall in it: every pixel drawn is
// drawn as the whole quad would draw it, and every pixel left out has its
// centre in cells whose samples (a texel around included) are all 0.
void Overlay::draw() {
    const engine::Mat4 mvp = engine::currentMVP();
    gl::StateCache& cache = gl::StateCache::shared();
    const gl::Box viewport = cache.viewportBox();
    if (!drawsCellsOnly() || !keepsAxes(mvp) || !(mvp.m[11] * quad_.bl.z + mvp.m[15] > 0) || viewport.width <= 0 ||
        viewport.height <= 0) {
        Element::draw();
        return;
    }
    if (!shaderProgram())
        setShaderProgram(engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor));
    const auto& program = shaderProgram();
    if (!program || program->output() != engine::GLProgram::Output::ColorTimesTexture) return;

    const engine::Quad& q = quad_;
    const double k = Cells::kCellTexels;
    const double tw = cells_->texelsWide, th = cells_->texelsHigh;
    const double z = q.bl.z;
    const double w = mvp.m[11] * z + mvp.m[15];
    // Window coordinates of texel boundaries, through the quad's texture
    // coordinates, its node coordinates and the transform.
    auto windowX = [&](double texel) {
        const double u = std::min(texel, tw) / tw;
        const double x = q.bl.x + (u - q.bl.u) / (double(q.br.u) - q.bl.u) * (double(q.br.x) - q.bl.x);
        return viewport.x + ((mvp.m[0] * x + mvp.m[8] * z + mvp.m[12]) / w + 1) * viewport.width / 2;
    };
    auto windowY = [&](double texel) {
        const double v = std::min(texel, th) / th;
        const double y = q.bl.y + (v - q.bl.v) / (double(q.tl.v) - q.bl.v) * (double(q.tl.y) - q.bl.y);
        return viewport.y + ((mvp.m[5] * y + mvp.m[9] * z + mvp.m[13]) / w + 1) * viewport.height / 2;
    };

    const bool wasEnabled = cache.scissorEnabled();
    const gl::Box wasBox = cache.scissorBox();
    GLint lx = viewport.x, ly = viewport.y, hx = viewport.x + viewport.width, hy = viewport.y + viewport.height;
    if (wasEnabled) {
        lx = std::max(lx, wasBox.x), ly = std::max(ly, wasBox.y);
        hx = std::min(hx, wasBox.x + wasBox.width), hy = std::min(hy, wasBox.y + wasBox.height);
    }
    engine::QuadBatch& batch = engine::QuadBatch::shared();
    cache.setScissorEnabled(true);
    for (const Cells::Run& run : cells_->runs) {
        GLint x0 = pixelBoundary(windowX(run.c0 * k)), x1 = pixelBoundary(windowX(run.c1 * k));
        GLint y0 = pixelBoundary(windowY(run.r0 * k)), y1 = pixelBoundary(windowY(run.r1 * k));
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        x0 = std::max(x0, lx), y0 = std::max(y0, ly), x1 = std::min(x1, hx), y1 = std::min(y1, hy);
        if (x0 >= x1 || y0 >= y1) continue;
        cache.setScissorBox(x0, y0, x1 - x0, y1 - y0);
        batch.add(*program, texture_->name(), blendFunc(), q, mvp);
    }
    batch.flush();
    cache.setScissorEnabled(wasEnabled);
    if (!(cache.scissorBox() == wasBox)) cache.setScissorBox(wasBox.x, wasBox.y, wasBox.width, wasBox.height);
}
