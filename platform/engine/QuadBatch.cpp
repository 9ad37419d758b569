#include "platform/engine/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

QuadBatch& QuadBatch::shared() {
    // Never destroyed: programs and textures released at exit still flush.
    static QuadBatch* batch = new QuadBatch();
    return *batch;
}

bool QuadBatch::drawsNothing(GLProgram::Output output, BlendFunc blend, const Quad& q) {
    if (output == GLProgram::Output::Other) return false;
    const Color4B* c[4] = {&q.bl.color, &q.br.color, &q.tl.color, &q.tr.color};
    bool alphaZero = true, rgbZero = true;
    for (const Color4B* k : c) {
        alphaZero = alphaZero && k->a == 0;
        rgbZero = rgbZero && k->r == 0 && k->g == 0 && k->b == 0;
    }
    // Both outputs carry the colour's alpha times the texture's; the source
    // is zero when the whole colour is.
    const bool srcAlphaZero = alphaZero;
    const bool srcZero = alphaZero && rgbZero;
    const bool keepsDst = blend.dst == GL_ONE || (blend.dst == GL_ONE_MINUS_SRC_ALPHA && srcAlphaZero);
    if (!keepsDst) return false;
    return blend.src == GL_ZERO || srcZero || (blend.src == GL_SRC_ALPHA && srcAlphaZero);
}

bool QuadBatch::outside(const ClipVertex (&v)[4], const gl::Box& vp, double x0, double y0, double x1, double y1) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // Behind the eye or degenerate: leave it to the driver.
        if (!(v[i].w > 0)) return false;
        const double wx = vp.x + (double(v[i].x) / v[i].w + 1) * 0.5 * vp.width;
        const double wy = vp.y + (double(v[i].y) / v[i].w + 1) * 0.5 * vp.height;
        if (i == 0) {
            minX = maxX = wx;
            minY = maxY = wy;
        } else {
            minX = std::min(minX, wx), maxX = std::max(maxX, wx);
            minY = std::min(minY, wy), maxY = std::max(maxY, wy);
        }
    }
    // A pixel is drawn when its centre is covered: no centre lies at or
    // beyond an edge the whole quad stays behind.
    return maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1;
}

bool QuadBatch::cellDrawsNothing(GLProgram::Output output, BlendFunc blend, Color4B color,
                                 const TextureCoverage::Cell& cell) {
    if (output == GLProgram::Output::Other) return false;
    // Upper bounds of the source's channels in 8-bit steps, before rounding.
    const float tex[4] = {float(cell.r), float(cell.g), float(cell.b), float(cell.a)};
    const float col[4] = {float(color.r), float(color.g), float(color.b), float(color.a)};
    float src[4];
    for (int k = 0; k < 4; ++k)
        src[k] = (k == 3 || output == GLProgram::Output::ColorTimesTexture) ? col[k] * tex[k] / 255.0f : col[k];
    // Slack for the float arithmetic of the shader and the filter.
    constexpr float kSlack = 1.0f / 256;
    // A value rounds to the zero byte, and adds less than half a step.
    auto nothing = [&](float v) { return v < 0.5f - kSlack; };
    // The largest byte a value can round to.
    auto byteAbove = [&](float v) { return std::floor(v + 0.5f + kSlack); };
    // A product of two such values, in float or of their rounded bytes
    // (a * b / 255 rounded), is below half a step.
    auto productNothing = [&](float a, float b) {
        return a * b < 127.5f - kSlack && byteAbove(a) * byteAbove(b) <= 127.0f;
    };
    const bool keepsDst = blend.dst == GL_ONE || (blend.dst == GL_ONE_MINUS_SRC_ALPHA && nothing(src[3]));
    if (!keepsDst) return false;
    for (int k = 0; k < 4; ++k) {
        switch (blend.src) {
        case GL_ZERO: break;
        case GL_SRC_ALPHA:
            if (!productNothing(src[k], src[3])) return false;
            break;
        case GL_SRC_COLOR:
            if (!productNothing(src[k], src[k])) return false;
            break;
        default:
            // Every other factor lies in [0, 1].
            if (!nothing(src[k])) return false;
        }
    }
    return true;
}

namespace {

// Exact at 0 and 1, and for equal ends: an edge along an axis stays on it.
float lerp(float a, float b, float w) { return a == b ? a : (1 - w) * a + w * b; }

// Cell boundaries i0..i1 of one texture axis over [t0, t1] (texture
// coordinates at quad parameter 0 and 1), as quad parameters.
std::vector<float> boundaryParams(float t0, float t1, int texels, int cell, int i0, int i1) {
    std::vector<float> p(size_t(i1 - i0 + 1));
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    for (int i = i0; i <= i1; ++i) {
        const double at = std::clamp(double(i) * cell / texels, lo, hi);
        p[size_t(i - i0)] = float((at - t0) / (double(t1) - t0));
    }
    p.front() = t0 < t1 ? 0.0f : 1.0f;
    p.back() = t0 < t1 ? 1.0f : 0.0f;
    return p;
}

// Cells [i0, i1) of one axis that texture coordinates [lo, hi] reach.
void cellRange(float lo, float hi, int texels, int cell, int cells, int& i0, int& i1) {
    const double a = double(lo) * texels / cell, b = double(hi) * texels / cell;
    i0 = std::clamp(int(std::floor(a)), 0, cells - 1);
    while (i0 + 1 < cells && i0 + 1 <= a) ++i0;
    i1 = std::clamp(int(std::ceil(b)), i0 + 1, cells);
    while (i1 - 1 > i0 && i1 - 1 >= b) --i1;
}

struct CellRect {
    int c0, r0, c1, r1;  // [c0, c1) x [r0, r1), relative to the quad's first cell
};

// u runs along bl -> br and v along bl -> tl, or the other way round, over
// a non-empty range inside the texture. u0/u1 (v0/v1) are the coordinates at
// the start and end of the axis that carries u (v).
bool textureAxes(const Quad& q, bool& uAlongS, float& u0, float& u1, float& v0, float& v1) {
    if (q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v)
        uAlongS = true;
    else if (q.bl.u == q.br.u && q.tl.u == q.tr.u && q.bl.v == q.tl.v && q.br.v == q.tr.v)
        uAlongS = false;
    else
        return false;
    u0 = q.bl.u, u1 = uAlongS ? q.br.u : q.tl.u;
    v0 = q.bl.v, v1 = uAlongS ? q.tl.v : q.br.v;
    const float uLo = std::min(u0, u1), uHi = std::max(u0, u1), vLo = std::min(v0, v1), vHi = std::max(v0, v1);
    return uLo >= 0 && uHi <= 1 && vLo >= 0 && vHi <= 1 && uLo < uHi && vLo < vHi;
}

// The kept cells of [c0, c0 + nc) x [r0, r0 + nr) on one grid level, as
// rectangles relative to (c0, r0).
struct KeptCells {
    bool droppedAny = false;
    double droppedShare = 0;  // of the cells' texels
    std::vector<CellRect> rects;
};

struct KeptKey {
    uint64_t serial;
    int level, c0, r0, nc, nr;
    uint32_t color;
    GLenum src, dst;
    GLProgram::Output output;
    bool operator==(const KeptKey&) const = default;
};

struct KeptKeyHash {
    size_t operator()(const KeptKey& k) const {
        uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
        for (uint64_t v : {uint64_t(k.level), uint64_t(k.c0), uint64_t(k.r0), uint64_t(k.nc), uint64_t(k.nr),
                           uint64_t(k.color), uint64_t(k.src), uint64_t(k.dst), uint64_t(k.output)})
            h = (h ^ v) * 0x100000001B3ull;
        return size_t(h ^ (h >> 29));
    }
};

std::unordered_map<KeptKey, KeptCells, KeptKeyHash>& keptMemo() {
    static auto* memo = new std::unordered_map<KeptKey, KeptCells, KeptKeyHash>();
    return *memo;
}

// Forgets what was remembered once it is much: only between cuts, as a cut
// holds what it looks up.
void trimKeptMemo() {
    if (keptMemo().size() >= 4096) keptMemo().clear();
}

// Kept cells as rectangles: runs along each row, a run continuing the
// rectangle above when it spans the same columns. Remembered per grid,
// cells, colour and blend: sprites keep their look from frame to frame.
// Main thread only.
const KeptCells& keptCells(const TextureCoverage& cov, int level, GLProgram::Output output, BlendFunc blend,
                           Color4B color, int c0, int r0, int nc, int nr) {
    auto* memo = &keptMemo();
    const KeptKey key{cov.serial(), level, c0, r0, nc, nr,
                      uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24,
                      blend.src, blend.dst, output};
    if (auto it = memo->find(key); it != memo->end()) return it->second;
    KeptCells& kept = (*memo)[key];
    const int cw = cov.cellWidth(level), ch = cov.cellHeight(level);
    auto texels = [&](int c, int r) {
        return double(std::min(cov.texelsWide(), (c0 + c + 1) * cw) - (c0 + c) * cw) *
               double(std::min(cov.texelsHigh(), (r0 + r + 1) * ch) - (r0 + r) * ch);
    };
    double all = 0, dropped = 0;
    std::vector<CellRect> open, next;
    for (int r = 0; r < nr; ++r) {
        next.clear();
        for (int c = 0; c < nc;) {
            all += texels(c, r);
            if (QuadBatch::cellDrawsNothing(output, blend, color, cov.cell(c0 + c, r0 + r, level))) {
                dropped += texels(c, r);
                ++c;
                continue;
            }
            int e = c + 1;
            for (; e < nc && !QuadBatch::cellDrawsNothing(output, blend, color, cov.cell(c0 + e, r0 + r, level)); ++e)
                all += texels(e, r);
            auto it = std::find_if(open.begin(), open.end(), [&](const CellRect& o) { return o.c0 == c && o.c1 == e; });
            if (it != open.end()) {
                next.push_back({c, it->r0, e, r + 1});
                open.erase(it);
            } else {
                next.push_back({c, r, e, r + 1});
            }
            c = e;
        }
        kept.rects.insert(kept.rects.end(), open.begin(), open.end());
        open.swap(next);
    }
    kept.rects.insert(kept.rects.end(), open.begin(), open.end());
    kept.droppedAny = dropped > 0;
    kept.droppedShare = all > 0 ? dropped / all : 0;
    return kept;
}

// What a quad's cut is made from: its texture axes and the cells it covers.
struct QuadCells {
    bool uAlongS = true;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};

// The quad's kept cells on `level`, or null when the quad is drawn whole
// (see QuadBatch::split).
const KeptCells* plan(const TextureCoverage& cov, int level, GLProgram::Output output, BlendFunc blend,
                      const Quad& q, QuadCells& f) {
    if (output == GLProgram::Output::Other) return nullptr;
    if (!(level >= 0 && level < cov.levels())) return nullptr;
    const Color4B color = q.bl.color;
    if (!(q.br.color == color && q.tl.color == color && q.tr.color == color)) return nullptr;
    if (!textureAxes(q, f.uAlongS, f.u0, f.u1, f.v0, f.v1)) return nullptr;
    // A rectangle along the axes at one depth: the pieces' edges then lie
    // exactly on one another's (a corner of one on the edge of the next
    // included), so that no pixel is drawn twice or missed.
    const bool alongX = q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x;
    const bool alongY = q.bl.x == q.br.x && q.tl.x == q.tr.x && q.bl.y == q.tl.y && q.br.y == q.tr.y;
    if (!(alongX || alongY) || !(q.bl.z == q.br.z && q.bl.z == q.tl.z && q.bl.z == q.tr.z)) return nullptr;
    cellRange(std::min(f.u0, f.u1), std::max(f.u0, f.u1), cov.texelsWide(), cov.cellWidth(level),
              cov.columns(level), f.c0, f.c1);
    cellRange(std::min(f.v0, f.v1), std::max(f.v0, f.v1), cov.texelsHigh(), cov.cellHeight(level), cov.rows(level),
              f.r0, f.r1);
    const KeptCells& kept = keptCells(cov, level, output, blend, color, f.c0, f.r0, f.c1 - f.c0, f.r1 - f.r0);
    return kept.droppedAny ? &kept : nullptr;
}

void build(const TextureCoverage& cov, int level, const Quad& q, const QuadCells& f, const KeptCells& kept,
           std::vector<Vertex>& vertices, std::vector<GLushort>& indices) {
    const std::vector<float> pu = boundaryParams(f.u0, f.u1, cov.texelsWide(), cov.cellWidth(level), f.c0, f.c1);
    const std::vector<float> pv = boundaryParams(f.v0, f.v1, cov.texelsHigh(), cov.cellHeight(level), f.r0, f.r1);
    // Quad parameters (s along bl -> br, t along bl -> tl) to a vertex.
    auto at = [&](float pU, float pV) {
        const float s = f.uAlongS ? pU : pV, t = f.uAlongS ? pV : pU;
        Vertex v;
        v.x = lerp(lerp(q.bl.x, q.br.x, s), lerp(q.tl.x, q.tr.x, s), t);
        v.y = lerp(lerp(q.bl.y, q.br.y, s), lerp(q.tl.y, q.tr.y, s), t);
        v.z = lerp(lerp(q.bl.z, q.br.z, s), lerp(q.tl.z, q.tr.z, s), t);
        v.u = lerp(lerp(q.bl.u, q.br.u, s), lerp(q.tl.u, q.tr.u, s), t);
        v.v = lerp(lerp(q.bl.v, q.br.v, s), lerp(q.tl.v, q.tr.v, s), t);
        v.color = q.bl.color;
        return v;
    };
    for (const CellRect& r : kept.rects) {
        const GLushort b = GLushort(vertices.size());
        vertices.push_back(at(pu[size_t(r.c0)], pv[size_t(r.r0)]));
        vertices.push_back(at(pu[size_t(r.c1)], pv[size_t(r.r0)]));
        vertices.push_back(at(pu[size_t(r.c0)], pv[size_t(r.r1)]));
        vertices.push_back(at(pu[size_t(r.c1)], pv[size_t(r.r1)]));
        // Two triangles as a whole quad is drawn: bl br tl, tl br tr.
        const GLushort tri[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3)};
        indices.insert(indices.end(), tri, tri + 6);
    }
}

} // namespace

bool QuadBatch::split(const TextureCoverage& cov, int level, GLProgram::Output output, BlendFunc blend,
                      const Quad& q, std::vector<Vertex>& vertices, std::vector<GLushort>& indices) {
    vertices.clear();
    indices.clear();
    trimKeptMemo();
    QuadCells f;
    const KeptCells* kept = plan(cov, level, output, blend, q, f);
    if (!kept) return false;
    build(cov, level, q, f, *kept, vertices, indices);
    return true;
}

bool QuadBatch::splitOnScreen(const ClipVertex (&v)[4], const gl::Box& vp, const TextureCoverage& cov,
                              GLProgram::Output output, BlendFunc blend, const Quad& q) {
    pieceVertices_.clear();
    pieceIndices_.clear();
    trimKeptMemo();
    bool uAlongS;
    float u0, u1, v0, v1;
    if (!textureAxes(q, uAlongS, u0, u1, v0, v1)) return false;
    // Cut in clip space, where the quad must lie along the axes, at one w.
    if (!(v[0].w > 0 && v[1].w == v[0].w && v[2].w == v[0].w && v[3].w == v[0].w)) return false;
    Quad cq = q;
    Vertex* out[4] = {&cq.bl, &cq.br, &cq.tl, &cq.tr};
    double wx[4], wy[4];
    for (int i = 0; i < 4; ++i) {
        out[i]->x = v[i].x, out[i]->y = v[i].y, out[i]->z = v[i].z;
        wx[i] = (double(v[i].x) / v[i].w + 1) * 0.5 * vp.width;
        wy[i] = (double(v[i].y) / v[i].w + 1) * 0.5 * vp.height;
    }
    // Edges bl -> br and bl -> tl, in window pixels.
    const double ax = wx[1] - wx[0], ay = wy[1] - wy[0], bx = wx[2] - wx[0], by = wy[2] - wy[0];
    const double area = std::abs(ax * by - ay * bx);
    if (area < kMinSplitPixels) return false;
    const double sideS = std::hypot(ax, ay), sideT = std::hypot(bx, by);
    // Window pixels a texel spans along u and along v.
    const double perU = (uAlongS ? sideS : sideT) / (std::abs(double(u1) - u0) * cov.texelsWide());
    const double perV = (uAlongS ? sideT : sideS) / (std::abs(double(v1) - v0) * cov.texelsHigh());
    // The level that saves the most fill for the triangles it adds.
    int best = -1;
    double bestGain = 0;
    QuadCells f, bestCells;
    const KeptCells* bestKept = nullptr;
    for (int level = 0; level + 1 < cov.levels(); ++level) {
        if (cov.cellWidth(level) * perU < kMinCellPixels || cov.cellHeight(level) * perV < kMinCellPixels) continue;
        const KeptCells* kept = plan(cov, level, output, blend, cq, f);
        if (!kept) continue;
        const double gain = kept->droppedShare * area - kPixelsPerTriangle * 2 * (double(kept->rects.size()) - 1);
        if (gain > bestGain) best = level, bestGain = gain, bestCells = f, bestKept = kept;
    }
    if (best < 0) return false;
    build(cov, best, cq, bestCells, *bestKept, pieceVertices_, pieceIndices_);
    return true;
}

bool QuadBatch::add(GLProgram& program, GLuint texture, BlendFunc blend, const Quad& quad, const Mat4& mvp) {
    if (drawsNothing(program.output(), blend, quad)) return false;

    const Vertex* in[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    const auto& m = mvp.m;
    ClipVertex clip[4];
    for (int i = 0; i < 4; ++i) {
        const float x = in[i]->x, y = in[i]->y, z = in[i]->z;
        clip[i].x = m[0] * x + m[4] * y + m[8] * z + m[12];
        clip[i].y = m[1] * x + m[5] * y + m[9] * z + m[13];
        clip[i].z = m[2] * x + m[6] * y + m[10] * z + m[14];
        clip[i].w = m[3] * x + m[7] * y + m[11] * z + m[15];
    }

    auto& cache = gl::StateCache::shared();
    const gl::Box vp = cache.viewportBox();
    double x0 = vp.x, y0 = vp.y, x1 = double(vp.x) + vp.width, y1 = double(vp.y) + vp.height;
    if (cache.scissorEnabled()) {
        const gl::Box s = cache.scissorBox();
        x0 = std::max(x0, double(s.x));
        y0 = std::max(y0, double(s.y));
        x1 = std::min(x1, double(s.x) + std::max(0, s.width));
        y1 = std::min(y1, double(s.y) + std::max(0, s.height));
    }
    if (outside(clip, vp, x0, y0, x1, y1)) return false;

    // Captured draws (retained editor layers) stay whole: at screen size the
    // cuts save little fill, and a capture would pay for them every frame.
    const TextureCoverage* coverage = program.output() == GLProgram::Output::Other || cache.capturing()
                                          ? nullptr
                                          : TextureCoverage::forTexture(texture);
    const bool pieces = coverage && splitOnScreen(clip, vp, *coverage, program.output(), blend, quad);
    if (pieces && pieceIndices_.empty()) return false;

    // Any change of state issues the pending batch first, so that a batch
    // still pending after these was made under the same state.
    program.use();
    cache.blendFunc(blend.src, blend.dst);
    cache.bindTexture2DN(0, texture);
    const size_t count = pieces ? pieceVertices_.size() : 4;
    if (vertices_.size() + count > kMaxQuads * 4) flush();
    if (vertices_.empty()) {
        program_ = &program;
        cache.setPendingDraw(&QuadBatch::flushPending, this);
    }
    const auto base = static_cast<GLushort>(vertices_.size());
    if (pieces) {
        for (const Vertex& v : pieceVertices_) vertices_.push_back({v.x, v.y, v.z, clip[0].w, v.color, v.u, v.v});
        for (GLushort i : pieceIndices_) indices_.push_back(GLushort(base + i));
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({clip[i].x, clip[i].y, clip[i].z, clip[i].w, in[i]->color, in[i]->u, in[i]->v});
    }
    // The strip's two triangles: bl br tl, tl br tr.
    const GLushort tri[6] = {base, GLushort(base + 1), GLushort(base + 2), GLushort(base + 2), GLushort(base + 1),
                             GLushort(base + 3)};
    indices_.insert(indices_.end(), tri, tri + 6);
    return true;
}

void QuadBatch::flushPending(void* self) { static_cast<QuadBatch*>(self)->flush(); }

void QuadBatch::flush() {
    if (vertices_.empty()) return;
    auto& cache = gl::StateCache::shared();
    // Unregister: the calls below must not come back here.
    cache.cancelPendingDraw(this);
    program_->setUniformMatrix4(program_->mvpLocation(), Mat4::identity());
    cache.enableVertexAttribs(gl::VertexAttribPosColorTex);
    const auto* base = reinterpret_cast<const unsigned char*>(vertices_.data());
    constexpr GLsizei stride = sizeof(BatchVertex);
    cache.vertexAttribPointer(kVertexAttribPosition, 4, GL_FLOAT, false, stride, base + offsetof(BatchVertex, x));
    cache.vertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, true, stride,
                              base + offsetof(BatchVertex, color));
    cache.vertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, false, stride, base + offsetof(BatchVertex, u));
    static constexpr GLushort kOneQuad[6] = {0, 1, 2, 2, 1, 3};
    if (vertices_.size() == 4 && std::equal(indices_.begin(), indices_.end(), kOneQuad, kOneQuad + 6)) {
        cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    } else {
        cache.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
    }
    indices_.clear();
    vertices_.clear();
    program_ = nullptr;
}

} // namespace engine
