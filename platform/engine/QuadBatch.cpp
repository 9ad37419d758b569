#include "platform/engine/QuadBatch.h"

#include <algorithm>
#include <cmath>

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

float lerp(float a, float b, float w) { return (1 - w) * a + w * b; }  // exact at 0 and 1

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

} // namespace

bool QuadBatch::split(const TextureCoverage& cov, GLProgram::Output output, BlendFunc blend, const Quad& q,
                      std::vector<Vertex>& vertices, std::vector<GLushort>& indices) {
    vertices.clear();
    indices.clear();
    if (output == GLProgram::Output::Other) return false;
    const Color4B color = q.bl.color;
    if (!(q.br.color == color && q.tl.color == color && q.tr.color == color)) return false;

    // u runs along bl -> br and v along bl -> tl, or the other way round.
    bool uAlongS;
    if (q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v)
        uAlongS = true;
    else if (q.bl.u == q.br.u && q.tl.u == q.tr.u && q.bl.v == q.tl.v && q.br.v == q.tr.v)
        uAlongS = false;
    else
        return false;
    const float u0 = q.bl.u, u1 = uAlongS ? q.br.u : q.tl.u;
    const float v0 = q.bl.v, v1 = uAlongS ? q.tl.v : q.br.v;
    const float uLo = std::min(u0, u1), uHi = std::max(u0, u1), vLo = std::min(v0, v1), vHi = std::max(v0, v1);
    if (!(uLo >= 0 && uHi <= 1 && vLo >= 0 && vHi <= 1 && uLo < uHi && vLo < vHi)) return false;

    // A parallelogram, so that the pieces tile the quad's two triangles.
    for (float Vertex::*k : {&Vertex::x, &Vertex::y, &Vertex::z}) {
        const float bl = q.bl.*k, br = q.br.*k, tl = q.tl.*k, tr = q.tr.*k;
        const float extent = std::abs(br - bl) + std::abs(tl - bl) + std::abs(bl) + std::abs(tr);
        if (!(std::abs(bl + tr - br - tl) <= 1e-5f * extent)) return false;
    }

    int c0, c1, r0, r1;
    cellRange(uLo, uHi, cov.texelsWide(), cov.cellWidth(), cov.columns(), c0, c1);
    cellRange(vLo, vHi, cov.texelsHigh(), cov.cellHeight(), cov.rows(), r0, r1);
    const int nc = c1 - c0, nr = r1 - r0;

    // Kept cells, merged into rectangles: runs along each row, a run
    // continuing the rectangle above when it spans the same columns.
    std::vector<CellRect> rects, open, next;
    bool droppedAny = false;
    for (int r = 0; r < nr; ++r) {
        next.clear();
        for (int c = 0; c < nc;) {
            if (cellDrawsNothing(output, blend, color, cov.cell(c0 + c, r0 + r))) {
                droppedAny = true;
                ++c;
                continue;
            }
            int e = c + 1;
            while (e < nc && !cellDrawsNothing(output, blend, color, cov.cell(c0 + e, r0 + r))) ++e;
            auto it = std::find_if(open.begin(), open.end(), [&](const CellRect& o) { return o.c0 == c && o.c1 == e; });
            if (it != open.end()) {
                next.push_back({c, it->r0, e, r + 1});
                open.erase(it);
            } else {
                next.push_back({c, r, e, r + 1});
            }
            c = e;
        }
        rects.insert(rects.end(), open.begin(), open.end());
        open.swap(next);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    if (!droppedAny) return false;
    if (rects.empty()) return true;

    const std::vector<float> pu = boundaryParams(u0, u1, cov.texelsWide(), cov.cellWidth(), c0, c1);
    const std::vector<float> pv = boundaryParams(v0, v1, cov.texelsHigh(), cov.cellHeight(), r0, r1);
    auto at = [&](float s, float t) {
        Vertex v;
        v.x = lerp(lerp(q.bl.x, q.br.x, s), lerp(q.tl.x, q.tr.x, s), t);
        v.y = lerp(lerp(q.bl.y, q.br.y, s), lerp(q.tl.y, q.tr.y, s), t);
        v.z = lerp(lerp(q.bl.z, q.br.z, s), lerp(q.tl.z, q.tr.z, s), t);
        v.u = lerp(lerp(q.bl.u, q.br.u, s), lerp(q.tl.u, q.tr.u, s), t);
        v.v = lerp(lerp(q.bl.v, q.br.v, s), lerp(q.tl.v, q.tr.v, s), t);
        v.color = color;
        return v;
    };
    // Grid points are shared by every piece that uses them, computed once.
    const int stride = nc + 1;
    std::vector<int> pointIndex(size_t(stride) * (nr + 1), -1);
    std::vector<char> isCorner(pointIndex.size(), 0);
    for (const CellRect& r : rects)
        for (int i : {r.c0, r.c1})
            for (int j : {r.r0, r.r1}) isCorner[size_t(j) * stride + i] = 1;
    auto point = [&](int i, int j) {
        int& index = pointIndex[size_t(j) * stride + i];
        if (index < 0) {
            index = int(vertices.size());
            vertices.push_back(uAlongS ? at(pu[size_t(i)], pv[size_t(j)]) : at(pv[size_t(j)], pu[size_t(i)]));
        }
        return GLushort(index);
    };

    std::vector<GLushort> ring;
    for (const CellRect& r : rects) {
        // The rectangle's outline, with every corner of another lying on it.
        ring.clear();
        for (int i = r.c0; i < r.c1; ++i)
            if (isCorner[size_t(r.r0) * stride + i]) ring.push_back(point(i, r.r0));
        for (int j = r.r0; j < r.r1; ++j)
            if (isCorner[size_t(j) * stride + r.c1]) ring.push_back(point(r.c1, j));
        for (int i = r.c1; i > r.c0; --i)
            if (isCorner[size_t(r.r1) * stride + i]) ring.push_back(point(i, r.r1));
        for (int j = r.r1; j > r.r0; --j)
            if (isCorner[size_t(j) * stride + r.c0]) ring.push_back(point(r.c0, j));
        if (ring.size() == 4) {
            // bl br tl, tl br tr, as a whole quad is drawn.
            const GLushort tri[6] = {ring[0], ring[1], ring[3], ring[3], ring[1], ring[2]};
            indices.insert(indices.end(), tri, tri + 6);
            continue;
        }
        // A fan from the middle through every outline point.
        const float sm = (pu[size_t(r.c0)] + pu[size_t(r.c1)]) / 2, tm = (pv[size_t(r.r0)] + pv[size_t(r.r1)]) / 2;
        const auto centre = GLushort(vertices.size());
        vertices.push_back(uAlongS ? at(sm, tm) : at(tm, sm));
        for (size_t k = 0; k < ring.size(); ++k) {
            const GLushort tri[3] = {centre, ring[k], ring[(k + 1) % ring.size()]};
            indices.insert(indices.end(), tri, tri + 3);
        }
    }
    return true;
}

bool QuadBatch::worthSplitting(const ClipVertex (&v)[4], const gl::Box& vp, const TextureCoverage& cov) const {
    double wx[4], wy[4];
    for (int i = 0; i < 4; ++i) {
        if (!(v[i].w > 0)) return false;
        wx[i] = (double(v[i].x) / v[i].w + 1) * 0.5 * vp.width;
        wy[i] = (double(v[i].y) / v[i].w + 1) * 0.5 * vp.height;
    }
    // Edges bl -> br and bl -> tl.
    const double ax = wx[1] - wx[0], ay = wy[1] - wy[0], bx = wx[2] - wx[0], by = wy[2] - wy[0];
    const double area = std::abs(ax * by - ay * bx);
    const double cells = std::max(cov.columns(), cov.rows());
    return area >= kMinSplitPixels && std::hypot(ax, ay) >= cells && std::hypot(bx, by) >= cells;
}

void QuadBatch::push(const Vertex& in, const Mat4& mvp) {
    const auto& m = mvp.m;
    const float x = in.x, y = in.y, z = in.z;
    vertices_.push_back({m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                         m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15],
                         in.color, in.u, in.v});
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

    const TextureCoverage* coverage =
        program.output() == GLProgram::Output::Other ? nullptr : TextureCoverage::forTexture(texture);
    const bool pieces = coverage && worthSplitting(clip, vp, *coverage) &&
                        split(*coverage, program.output(), blend, quad, pieceVertices_, pieceIndices_);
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
        for (const Vertex& v : pieceVertices_) push(v, mvp);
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
    cache.setPendingDraw(nullptr, nullptr);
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
