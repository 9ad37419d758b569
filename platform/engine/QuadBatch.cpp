#include "platform/engine/QuadBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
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

// Trimming whole quads to window boxes.

struct P2 {
    double x, y;
};

// The area of the convex polygon `poly` (n <= 4 corners in order) inside
// [x0, x1] x [y0, y1].
double areaInside(const P2* poly, int n, double x0, double y0, double x1, double y1) {
    P2 a[8], b[8];
    int na = n;
    std::copy(poly, poly + n, a);
    // One edge of the rectangle at a time: keep the side where the sign of
    // (value - limit) is `side`.
    auto cut = [&](bool alongX, double limit, double side) {
        int nb = 0;
        for (int i = 0; i < na; ++i) {
            const P2 &p = a[i], &q = a[(i + 1) % na];
            const double dp = side * ((alongX ? p.x : p.y) - limit), dq = side * ((alongX ? q.x : q.y) - limit);
            if (dp >= 0) b[nb++] = p;
            if ((dp < 0) != (dq < 0)) {
                const double w = dp / (dp - dq);
                b[nb++] = {p.x + w * (q.x - p.x), p.y + w * (q.y - p.y)};
            }
        }
        na = nb;
        std::copy(b, b + nb, a);
    };
    cut(true, x0, 1);
    cut(true, x1, -1);
    cut(false, y0, 1);
    cut(false, y1, -1);
    double twice = 0;
    for (int i = 0; i < na; ++i) twice += a[i].x * a[(i + 1) % na].y - a[(i + 1) % na].x * a[i].y;
    return std::abs(twice) / 2;
}

// The x extent of the parallelogram `q` within the rows [ya, yb]; false
// when it does not reach them.
bool extentInRows(const P2 (&q)[4], double ya, double yb, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (int i = 0; i < 4; ++i) {
        const P2 &a = q[i], &b = q[(i + 1) % 4];
        if (a.y >= ya && a.y <= yb) lo = std::min(lo, a.x), hi = std::max(hi, a.x);
        for (double y : {ya, yb})
            if ((a.y < y) != (b.y < y)) {
                const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                lo = std::min(lo, x), hi = std::max(hi, x);
            }
    }
    return lo <= hi;
}

struct Span {
    int x0, x1;
};

// Window positions of texel coordinates (s, t): an affine map.
struct TexelToWindow {
    P2 origin, ds, dt;  // at (0, 0); per texel along s and along t
    P2 operator()(double s, double t) const {
        return {origin.x + s * ds.x + t * dt.x, origin.y + s * ds.y + t * dt.y};
    }
};

// The bands of `band` rows from y0 on, each as the spans of pixels within
// kMargin of the images `at` of the kept cells, merged where the gap between
// two costs less fill than a draw; then as boxes, a box going on down while
// the next band has the same span. The clip rectangle is not empty.

void boxesInBands(const TextureCoverage& cov, int level, const QuadCells& f, const KeptCells& kept,
                  const TexelToWindow& at, double sLo, double sHi, double tLo, double tHi,
                  int band, int x0, int y0, int x1, int y1, std::vector<gl::Box>& boxes) {
    constexpr double kMargin = 2;
    const int bands = (y1 - y0 + band - 1) / band;
    std::vector<std::vector<Span>> spans(static_cast<size_t>(bands));
    const int cw = cov.cellWidth(level), ch = cov.cellHeight(level);
    for (const CellRect& r : kept.rects) {
        const double sa = std::max(sLo, double((f.c0 + r.c0) * cw));
        const double sb = std::min(sHi, double(std::min(cov.texelsWide(), (f.c0 + r.c1) * cw)));
        const double ta = std::max(tLo, double((f.r0 + r.r0) * ch));
        const double tb = std::min(tHi, double(std::min(cov.texelsHigh(), (f.r0 + r.r1) * ch)));
        if (!(sa < sb && ta < tb)) continue;
        const P2 q[4] = {at(sa, ta), at(sb, ta), at(sb, tb), at(sa, tb)};
        double top = q[0].y, bottom = q[0].y;
        for (const P2& p : q) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        const int k0 = int(std::clamp(std::floor((top - kMargin - y0) / band), 0.0, double(bands - 1)));
        const int k1 = int(std::clamp(std::floor((bottom + kMargin - y0) / band), 0.0, double(bands - 1)));
        for (int k = k0; k <= k1; ++k) {
            double lo, hi;
            if (!extentInRows(q, double(y0) + double(k) * band - kMargin, double(y0) + double(k + 1) * band + kMargin,
                              lo, hi))
                continue;
            const double a = std::clamp(std::floor(lo) - kMargin, double(x0), double(x1));
            const double b = std::clamp(std::ceil(hi) + kMargin, double(x0), double(x1));
            if (a < b) spans[size_t(k)].push_back({int(a), int(b)});
        }
    }
    const int gap = int(QuadBatch::kPixelsPerDraw / band);
    struct Open {
        Span span;
        int top;
    };
    std::vector<Open> open, next;
    auto close = [&](const Open& o, int end) { boxes.push_back({o.span.x0, o.top, o.span.x1 - o.span.x0, end - o.top}); };
    for (int k = 0; k <= bands; ++k) {
        const int top = y0 + k * band;
        next.clear();
        if (k < bands) {
            std::vector<Span>& row = spans[size_t(k)];
            std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
            size_t n = 0;
            for (const Span& sp : row) {
                if (n && sp.x0 <= row[n - 1].x1 + gap) row[n - 1].x1 = std::max(row[n - 1].x1, sp.x1);
                else row[n++] = sp;
            }
            row.resize(n);
            for (const Span& sp : row) {
                auto it = std::find_if(open.begin(), open.end(),
                                       [&](const Open& o) { return o.span.x0 == sp.x0 && o.span.x1 == sp.x1; });
                if (it != open.end()) {
                    next.push_back(*it);
                    open.erase(it);
                } else {
                    next.push_back({sp, top});
                }
            }
        }
        for (const Open& o : open) close(o, std::min(top, y1));
        open.swap(next);
    }
}

// Trims remembered per grid, quad on screen, colour, blend and clip
// rectangle: sprites keep their place from frame to frame.
struct TrimKey {
    std::array<uint32_t, 34> words{};
    bool operator==(const TrimKey&) const = default;
};

struct TrimKeyHash {
    size_t operator()(const TrimKey& k) const {
        uint64_t h = 0xCBF29CE484222325ull;
        for (uint32_t w : k.words) h = (h ^ w) * 0x100000001B3ull;
        return size_t(h ^ (h >> 29));
    }
};

struct Trimmed {
    bool trimmed = false;
    std::vector<gl::Box> boxes;
};

std::unordered_map<TrimKey, Trimmed, TrimKeyHash>& trimMemo() {
    static auto* memo = new std::unordered_map<TrimKey, Trimmed, TrimKeyHash>();
    return *memo;
}

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TrimKey trimKey(const TextureCoverage& cov, GLProgram::Output output, BlendFunc blend, const Quad& q,
                const QuadBatch::ClipVertex (&v)[4], const gl::Box& vp, double x0, double y0, double x1, double y1) {
    TrimKey k;
    size_t n = 0;
    auto put = [&](uint32_t w) { k.words[n++] = w; };
    put(uint32_t(cov.serial())), put(uint32_t(cov.serial() >> 32));
    const Vertex* in[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        put(bitsOf(v[i].x)), put(bitsOf(v[i].y)), put(bitsOf(v[i].w));
        put(bitsOf(in[i]->u)), put(bitsOf(in[i]->v));
    }
    const Color4B c = q.bl.color;
    put(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
    put(blend.src), put(blend.dst), put(uint32_t(output));
    for (double d : {x0, y0, x1, y1}) put(uint32_t(int32_t(d)));
    put(uint32_t(vp.x)), put(uint32_t(vp.y)), put(uint32_t(vp.width)), put(uint32_t(vp.height));
    return k;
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

bool QuadBatch::trim(const TextureCoverage& cov, GLProgram::Output output, BlendFunc blend, const Quad& q,
                     const ClipVertex (&v)[4], const gl::Box& vp, double x0, double y0, double x1, double y1,
                     std::vector<gl::Box>& boxes) {
    boxes.clear();
    trimKeptMemo();
    if (output == GLProgram::Output::Other || !(x1 > x0 && y1 > y0)) return false;
    const Color4B color = q.bl.color;
    if (!(q.br.color == color && q.tl.color == color && q.tr.color == color)) return false;
    QuadCells f;
    if (!textureAxes(q, f.uAlongS, f.u0, f.u1, f.v0, f.v1)) return false;
    // Affine on screen: one w, and a parallelogram (as sprite quads are).
    if (!(v[0].w > 0 && v[1].w == v[0].w && v[2].w == v[0].w && v[3].w == v[0].w)) return false;
    P2 p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {vp.x + (double(v[i].x) / v[i].w + 1) * 0.5 * vp.width,
                vp.y + (double(v[i].y) / v[i].w + 1) * 0.5 * vp.height};
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    }
    const P2 &bl = p[0], &br = p[1], &tl = p[2], &tr = p[3];
    constexpr double kSlack = 1.0 / 64;
    if (std::abs(tr.x - (br.x + tl.x - bl.x)) > kSlack || std::abs(tr.y - (br.y + tl.y - bl.y)) > kSlack) return false;
    const P2 outline[4] = {bl, br, tr, tl};
    const double whole = areaInside(outline, 4, x0, y0, x1, y1);
    if (whole < 4 * kPixelsPerDraw) return false;

    // Window positions of texel coordinates (s, t).
    const double texW = cov.texelsWide(), texH = cov.texelsHigh();
    const double s0 = double(f.u0) * texW, s1 = double(f.u1) * texW, t0 = double(f.v0) * texH, t1 = double(f.v1) * texH;
    const P2 alongS{br.x - bl.x, br.y - bl.y}, alongT{tl.x - bl.x, tl.y - bl.y};
    const P2 perS = f.uAlongS ? alongS : alongT, perT = f.uAlongS ? alongT : alongS;
    const P2 ds{perS.x / (s1 - s0), perS.y / (s1 - s0)}, dt{perT.x / (t1 - t0), perT.y / (t1 - t0)};
    const TexelToWindow at{{bl.x - s0 * ds.x - t0 * dt.x, bl.y - s0 * ds.y - t0 * dt.y}, ds, dt};
    const double texelS = std::hypot(ds.x, ds.y), texelT = std::hypot(dt.x, dt.y);
    const double sLo = std::min(s0, s1), sHi = std::max(s0, s1), tLo = std::min(t0, t1), tHi = std::max(t0, t1);

    const int bx0 = int(x0), by0 = int(y0), bx1 = int(x1), by1 = int(y1);
    double bestGain = 0;
    std::vector<gl::Box> tried;
    for (int band : {64, 128, 256}) {
        // The coarsest level whose cells fit the band on screen.
        int level = 0;
        while (level + 1 < cov.levels() && cov.cellWidth(level + 1) * texelS <= band &&
               cov.cellHeight(level + 1) * texelT <= band)
            ++level;
        cellRange(float(sLo / texW), float(sHi / texW), cov.texelsWide(), cov.cellWidth(level), cov.columns(level),
                  f.c0, f.c1);
        cellRange(float(tLo / texH), float(tHi / texH), cov.texelsHigh(), cov.cellHeight(level), cov.rows(level),
                  f.r0, f.r1);
        const KeptCells& kept = keptCells(cov, level, output, blend, color, f.c0, f.r0, f.c1 - f.c0, f.r1 - f.r0);
        if (!kept.droppedAny) continue;
        if (kept.rects.empty()) {
            boxes.clear();
            return true;
        }
        tried.clear();
        boxesInBands(cov, level, f, kept, at, sLo, sHi, tLo, tHi, band, bx0, by0, bx1, by1, tried);
        double fill = 0;
        for (const gl::Box& b : tried)
            fill += areaInside(outline, 4, b.x, b.y, double(b.x) + b.width, double(b.y) + b.height);
        const double gain = whole - fill - kPixelsPerDraw * double(tried.size());
        if (gain > bestGain) bestGain = gain, boxes.swap(tried);
    }
    return !boxes.empty();
}

bool QuadBatch::trimOnScreen(const TextureCoverage& cov, GLProgram::Output output, BlendFunc blend, const Quad& q,
                             const ClipVertex (&v)[4], const gl::Box& vp, double x0, double y0, double x1,
                             double y1) {
    auto& memo = trimMemo();
    const TrimKey key = trimKey(cov, output, blend, q, v, vp, x0, y0, x1, y1);
    if (auto it = memo.find(key); it != memo.end()) {
        boxes_ = it->second.boxes;
        return it->second.trimmed;
    }
    if (memo.size() >= 4096) memo.clear();
    const bool trimmed = trim(cov, output, blend, q, v, vp, x0, y0, x1, y1, boxes_);
    memo.emplace(key, Trimmed{trimmed, boxes_});
    return trimmed;
}

void QuadBatch::drawInBoxes(GLProgram& program, const ClipVertex (&clip)[4], const Quad& quad) {
    flush();
    auto& cache = gl::StateCache::shared();
    const bool wasEnabled = cache.scissorEnabled();
    const gl::Box wasBox = cache.scissorBox();
    const Vertex* in[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    cache.setScissorEnabled(true);
    for (const gl::Box& b : boxes_) {
        cache.setScissorBox(b.x, b.y, b.width, b.height);
        for (int i = 0; i < 4; ++i)
            vertices_.push_back({clip[i].x, clip[i].y, clip[i].z, clip[i].w, in[i]->color, in[i]->u, in[i]->v});
        // The strip's triangles, as in a batch.
        const GLushort tri[6] = {0, 1, 2, 2, 1, 3};
        indices_.insert(indices_.end(), tri, tri + 6);
        program_ = &program;
        flush();
    }
    cache.setScissorEnabled(wasEnabled);
    if (!(cache.scissorBox() == wasBox)) cache.setScissorBox(wasBox.x, wasBox.y, wasBox.width, wasBox.height);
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

    // Captured draws (retained editor layers) stay whole and untrimmed: at
    // screen size the cuts save little fill, and a capture would pay for
    // them every frame.
    const TextureCoverage* coverage = program.output() == GLProgram::Output::Other || cache.capturing()
                                          ? nullptr
                                          : TextureCoverage::forTexture(texture);
    const bool pieces = coverage && splitOnScreen(clip, vp, *coverage, program.output(), blend, quad);
    if (pieces && pieceIndices_.empty()) return false;
    if (!pieces && coverage && trimOnScreen(*coverage, program.output(), blend, quad, clip, vp, x0, y0, x1, y1)) {
        // Drawn now, in the order of the batch.
        if (boxes_.empty()) return false;
        program.use();
        cache.blendFunc(blend.src, blend.dst);
        cache.bindTexture2DN(0, texture);
        drawInBoxes(program, clip, quad);
        return true;
    }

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
