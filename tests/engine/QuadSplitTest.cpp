// Cutting sprite quads to the parts of their pictures that can change the
// framebuffer: the coverage grid, which cells a cut keeps, that the pieces
// cover each kept cell once and nothing else, which quads stay whole, and
// that the picture stays the same.
#include <cmath>
#include <functional>
#include <set>

#include "platform/engine/LayerColor.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCoverage.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/gl/DrawLog.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using testsupport::RGBA;

namespace {

using Output = GLProgram::Output;

// A size x size picture, white with alpha from `alpha(x, y)`, as straight
// and as premultiplied bytes (which for white are the alpha four times).
struct Picture {
    int size;
    std::vector<uint8_t> premultiplied;
    gfx::Image image;
    Picture(int s, const std::function<uint8_t(int, int)>& alpha) : size(s), premultiplied(size_t(s) * s * 4), image(s, s) {
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const uint8_t a = alpha(x, y);
                uint8_t* p = image.pixel(x, y);
                p[0] = p[1] = p[2] = 255, p[3] = a;
                std::fill_n(&premultiplied[(size_t(y) * s + x) * 4], 4, a);
            }
    }
    uint8_t at(int x, int y) const { return premultiplied[(size_t(y) * size + x) * 4 + 3]; }
};

// Soft like the flare pictures (a hard edge magnified turns the filter's
// rounding into steps of several levels): zero in the corners and the
// middle, up to 220 on a ring.
Picture ring(int size = 64) {
    return Picture(size, [size](int x, int y) {
        const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / size;
        return uint8_t(220 * std::max(0.0, 1 - std::abs(d - 0.3) / 0.12));
    });
}

// A thin soft ring, as the flares' rings and halos are: zero inside and
// outside a band around 0.4 of the side from the centre.
Picture thinRing(int size = 64) {
    return Picture(size, [size](int x, int y) {
        const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / size;
        return uint8_t(230 * std::max(0.0, 1 - std::abs(d - 0.4) / 0.04));
    });
}

// A soft streak along the middle row, as the flares' streaks are.
Picture streak(int size = 64) {
    return Picture(size, [size](int x, int y) {
        const double across = std::abs(y + 0.5 - size / 2.0) / 3, along = std::abs(x + 0.5 - size / 2.0) / (size / 2.0);
        return uint8_t(240 * std::max(0.0, 1 - across) * (1 - along));
    });
}

// Zero only towards the corners: a soft disc.
Picture disc(int size = 64) {
    return Picture(size, [size](int x, int y) {
        const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
        return uint8_t(d >= 1 ? 0 : 255 * (1 - d));
    });
}

// A quad over the whole texture whose node space is texel space.
Quad texelQuad(int size, Color4B color = {255, 255, 255, 255}) {
    Quad q;
    const float s = float(size);
    q.bl = {0, 0, 0, color, 0, 0};
    q.br = {s, 0, 0, color, 1, 0};
    q.tl = {0, s, 0, color, 0, 1};
    q.tr = {s, s, 0, color, 1, 1};
    return q;
}

// How many of the triangles cover the point.
int coverCount(const std::vector<Vertex>& v, const std::vector<GLushort>& idx, double x, double y) {
    int n = 0;
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        const Vertex &a = v[idx[k]], &b = v[idx[k + 1]], &c = v[idx[k + 2]];
        const double d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const double d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
        const double d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) ++n;
    }
    return n;
}

// Grids are made on the decoding workers: their serials (which key the
// remembered cuts) stay distinct however many are made at once.
TEST(TextureCoverageTest, GridsMadeOnWorkersAtOnceHaveDistinctSerials) {
    const std::vector<uint8_t> px(8 * 8 * 4, 7);
    std::vector<std::shared_ptr<const TextureCoverage>> grids(256);
    foundation::WorkerPool pool(4);
    pool.forEach(grids.size(), [&](size_t i) { grids[i] = TextureCoverage::fromRGBA(px.data(), 8, 8); });
    std::set<uint64_t> serials;
    for (const auto& g : grids) {
        ASSERT_NE(g, nullptr);
        serials.insert(g->serial());
    }
    EXPECT_EQ(serials.size(), grids.size());
}

TEST(TextureCoverageTest, CellsHoldTheirMaximaWithAOneTexelBorder) {
    // 64 x 64: 16 x 16 cells of 4 texels. One texel at (8, 13) lies in cell
    // (2, 3) and in the border of cell (1, 3); (8, 13) is no border of row 2
    // or 4 (rows 2 and 4 reach texels 7-12 and 15-20).
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    uint8_t* p = &px[(13 * 64 + 8) * 4];
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;
    auto grid = TextureCoverage::fromRGBA(px.data(), 64, 64);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columns(), 16);
    ASSERT_EQ(grid->rows(), 16);
    EXPECT_EQ(grid->cellWidth(), 4);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
            const bool lit = r == 3 && (c == 1 || c == 2);
            const TextureCoverage::Cell& cell = grid->cell(c, r);
            EXPECT_EQ(cell.a, lit ? 40 : 0);
            EXPECT_EQ(cell.b, lit ? 30 : 0);
        }
    // Coarser levels merge 2 x 2 cells, down to one.
    ASSERT_EQ(grid->levels(), 5);
    EXPECT_EQ(grid->columns(1), 8);
    EXPECT_EQ(grid->cellWidth(1), 8);
    EXPECT_EQ(grid->cell(0, 1, 1).a, 40);
    EXPECT_EQ(grid->cell(1, 1, 1).a, 40);
    EXPECT_EQ(grid->cell(1, 2, 1).a, 0);
    EXPECT_EQ(grid->columns(4), 1);
    EXPECT_EQ(grid->cell(0, 0, 4).r, 10);

    // Odd sizes: the last cell is cut at the edge; a tiny texture is one cell.
    std::vector<uint8_t> small(3 * 130 * 4, 0);
    small[(129 * 3 + 2) * 4 + 3] = 9;
    auto odd = TextureCoverage::fromRGBA(small.data(), 3, 130);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->columns(), 1);
    EXPECT_EQ(odd->rows(), 26);  // 5 texels a cell
    EXPECT_EQ(odd->cell(0, 25).a, 9);
    EXPECT_EQ(odd->cell(0, 24).a, 0);
    EXPECT_EQ(TextureCoverage::fromRGBA(nullptr, 4, 4), nullptr);
    EXPECT_EQ(TextureCoverage::fromRGBA(small.data(), 0, 4), nullptr);
}

TEST(QuadSplitTest, CellsThatAddNothing) {
    const BlendFunc additive = kBlendAdditive, premultiplied = kBlendPremultiplied;
    const BlendFunc straight = kBlendStraight, replace{GL_ONE, GL_ZERO}, screen{GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    const BlendFunc addColour{GL_ONE, GL_ONE};
    using Cell = TextureCoverage::Cell;
    struct Case {
        const char* name;
        Output output;
        BlendFunc blend;
        Color4B color;
        Cell cell;
        bool nothing;
    };
    const Case cases[] = {
        {"additive, zero", Output::ColorTimesTexture, additive, {255, 255, 255, 255}, {0, 0, 0, 0}, true},
        // 11 x 11 / 255 rounds to 0, 12 x 12 / 255 to 1.
        {"additive, alpha 11", Output::ColorTimesTexture, additive, {255, 255, 255, 255}, {11, 11, 11, 11}, true},
        {"additive, alpha 12", Output::ColorTimesTexture, additive, {255, 255, 255, 255}, {12, 12, 12, 12}, false},
        // Opacity scales the colour too (premultiplied).
        {"additive, alpha 40 at opacity 60", Output::ColorTimesTexture, additive, {60, 60, 60, 60},
         {40, 40, 40, 40}, true},
        {"additive, alpha 40 at opacity 90", Output::ColorTimesTexture, additive, {90, 90, 90, 90},
         {40, 40, 40, 40}, false},
        {"additive, colour kept at opacity 60", Output::ColorTimesTexture, additive, {255, 255, 255, 60},
         {40, 40, 40, 40}, false},
        {"additive, bright colour under faint alpha", Output::ColorTimesTexture, additive, {255, 255, 255, 255},
         {200, 0, 0, 1}, false},
        {"additive, dark tint", Output::ColorTimesTexture, additive, {0, 0, 0, 255}, {255, 255, 255, 11}, true},
        {"premultiplied, zero", Output::ColorTimesTexture, premultiplied, {255, 255, 255, 255}, {0, 0, 0, 0}, true},
        {"premultiplied, faint", Output::ColorTimesTexture, premultiplied, {255, 255, 255, 255}, {1, 1, 1, 1},
         false},
        {"straight, zero alpha", Output::ColorTimesTexture, straight, {255, 255, 255, 255}, {0, 0, 0, 0}, true},
        {"add colour, faint", Output::ColorTimesTexture, addColour, {255, 255, 255, 255}, {0, 0, 0, 1}, false},
        {"add colour, zero", Output::ColorTimesTexture, addColour, {255, 255, 255, 255}, {0, 0, 0, 0}, true},
        {"replace, zero", Output::ColorTimesTexture, replace, {255, 255, 255, 255}, {0, 0, 0, 0}, false},
        {"screen, zero", Output::ColorTimesTexture, screen, {255, 255, 255, 255}, {0, 0, 0, 0}, false},
        // The texture-alpha program keeps the colour: only alpha 0 adds nothing.
        {"texture alpha, additive, zero", Output::ColorWithTextureAlpha, additive, {255, 255, 255, 255},
         {0, 0, 0, 0}, true},
        {"texture alpha, premultiplied, zero", Output::ColorWithTextureAlpha, premultiplied, {255, 255, 255, 255},
         {0, 0, 0, 0}, false},
        {"unknown program, zero", Output::Other, additive, {255, 255, 255, 255}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuadBatch::cellDrawsNothing(c.output, c.blend, c.color, c.cell), c.nothing);
    }
}

TEST(QuadSplitTest, PiecesTileTheKeptCellsExactly) {
    struct Case {
        const char* name;
        Picture picture;
        Color4B color;
    };
    const Case cases[] = {
        {"ring", ring(), {255, 255, 255, 255}},
        {"disc", disc(), {255, 255, 255, 255}},
        {"disc at low opacity", disc(), {20, 16, 8, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& pic = c.picture;
        auto grid = TextureCoverage::fromRGBA(pic.premultiplied.data(), pic.size, pic.size);
        std::vector<Vertex> v;
        std::vector<GLushort> idx;
        ASSERT_TRUE(QuadBatch::split(*grid, 0, Output::ColorTimesTexture, kBlendAdditive, texelQuad(pic.size, c.color),
                                     v, idx));
        ASSERT_FALSE(idx.empty());
        int kept = 0, dropped = 0;
        for (int r = 0; r < pic.size / 4; ++r)
            for (int col = 0; col < pic.size / 4; ++col) {
                // Expected: some texel of the cell or its border adds a step.
                int most = 0;
                for (int y = std::max(0, r * 4 - 1); y < std::min(pic.size, r * 4 + 5); ++y)
                    for (int x = std::max(0, col * 4 - 1); x < std::min(pic.size, col * 4 + 5); ++x)
                        most = std::max(most, int(pic.at(x, y)));
                // The largest added alpha (colour channels are no larger),
                // in float and from rounded bytes, under half a step.
                const double a = most * c.color.a / 255.0, byte = std::floor(a + 0.5);
                const bool keep = !(a * a < 127.5 && byte * byte <= 127);
                (keep ? kept : dropped)++;
                // Covered exactly once when kept, never when left out.
                for (double dy : {0.3137, 2.6911})
                    for (double dx : {0.5923, 3.1717})
                        ASSERT_EQ(coverCount(v, idx, col * 4 + dx, r * 4 + dy), keep ? 1 : 0)
                            << "cell " << col << ", " << r;
            }
        EXPECT_GT(kept, 0);
        EXPECT_GT(dropped, 0);
        // Pieces meet exactly on cell boundaries; texture coordinates follow.
        for (const Vertex& p : v) {
            EXPECT_EQ(std::fmod(p.x, 4.0f), 0.0f);
            EXPECT_EQ(std::fmod(p.y, 4.0f), 0.0f);
            EXPECT_NEAR(p.u * pic.size, p.x, 1e-4);
            EXPECT_NEAR(p.v * pic.size, p.y, 1e-4);
            EXPECT_EQ(p.color, c.color);
        }
    }
}

TEST(QuadSplitTest, FaintCellsAreKeptAtFullOpacityAndLeftOutWhenDim) {
    // A bright block in one corner over a faint (alpha 30) field.
    Picture pic(32, [](int x, int y) { return uint8_t(x < 8 && y < 8 ? 255 : 30); });
    auto grid = TextureCoverage::fromRGBA(pic.premultiplied.data(), 32, 32);
    std::vector<Vertex> v;
    std::vector<GLushort> idx;
    // At full opacity nothing can be left out: drawn whole.
    EXPECT_FALSE(QuadBatch::split(*grid, 0, Output::ColorTimesTexture, kBlendAdditive, texelQuad(32), v, idx));
    EXPECT_TRUE(idx.empty());
    // At opacity 60 the faint field adds under half a step.
    ASSERT_TRUE(QuadBatch::split(*grid, 0, Output::ColorTimesTexture, kBlendAdditive,
                                 texelQuad(32, {60, 60, 60, 60}), v, idx));
    EXPECT_EQ(coverCount(v, idx, 2.5, 2.5), 1);
    EXPECT_EQ(coverCount(v, idx, 8.5, 8.5), 1);   // the block's border cell
    EXPECT_EQ(coverCount(v, idx, 12.5, 2.5), 0);
    EXPECT_EQ(coverCount(v, idx, 20.5, 20.5), 0);
    // At opacity 4 even the block adds nothing: no pieces at all.
    ASSERT_TRUE(QuadBatch::split(*grid, 0, Output::ColorTimesTexture, kBlendAdditive,
                                 texelQuad(32, {4, 4, 4, 4}), v, idx));
    EXPECT_TRUE(idx.empty());
}

TEST(QuadSplitTest, QuadsThatDoNotQualifyStayWhole) {
    const Picture pic = ring();
    auto grid = TextureCoverage::fromRGBA(pic.premultiplied.data(), pic.size, pic.size);
    struct Case {
        const char* name;
        std::function<void(Quad&, Output&, BlendFunc&)> change;
        bool whole;
    };
    const Case cases[] = {
        {"the ring as it is", [](Quad&, Output&, BlendFunc&) {}, false},
        {"flipped and turned texture axes",
         [](Quad& q, Output&, BlendFunc&) {
             // u along bl -> tl, v along bl -> br, both reversed.
             q.bl.u = 1, q.bl.v = 1, q.br.u = 1, q.br.v = 0, q.tl.u = 0, q.tl.v = 1, q.tr.u = 0, q.tr.v = 0;
         },
         false},
        {"part of the texture", [](Quad& q, Output&, BlendFunc&) { q.br.u = q.tr.u = 0.5f; }, false},
        {"vertex colours differ", [](Quad& q, Output&, BlendFunc&) { q.tr.color.g = 254; }, true},
        {"sheared texture coordinates", [](Quad& q, Output&, BlendFunc&) { q.tr.u = 0.9f; }, true},
        {"texture coordinates beyond the texture", [](Quad& q, Output&, BlendFunc&) { q.br.u = q.tr.u = 1.5f; },
         true},
        {"not a rectangle", [](Quad& q, Output&, BlendFunc&) { q.tr.x += 3; }, true},
        {"turned",
         [](Quad& q, Output&, BlendFunc&) {
             for (Vertex* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
                 const float x = p->x, y = p->y;
                 p->x = 0.8f * x - 0.6f * y, p->y = 0.6f * x + 0.8f * y;
             }
         },
         true},
        {"slanted in depth", [](Quad& q, Output&, BlendFunc&) { q.tr.z = 1; }, true},
        {"unknown program", [](Quad&, Output& o, BlendFunc&) { o = Output::Other; }, true},
        {"blend that replaces", [](Quad&, Output&, BlendFunc& b) { b = {GL_ONE, GL_ZERO}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad q = texelQuad(pic.size);
        Output output = Output::ColorTimesTexture;
        BlendFunc blend = kBlendAdditive;
        c.change(q, output, blend);
        std::vector<Vertex> v;
        std::vector<GLushort> idx;
        EXPECT_EQ(QuadBatch::split(*grid, 0, output, blend, q, v, idx), !c.whole);
        EXPECT_EQ(idx.empty(), c.whole);
    }
}

// Clip-space vertices of `quad` under `mvp`.
void toClip(const Quad& q, const Mat4& mvp, QuadBatch::ClipVertex (&clip)[4]) {
    const Vertex* in[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    const auto& m = mvp.m;
    for (int i = 0; i < 4; ++i) {
        const float x = in[i]->x, y = in[i]->y, z = in[i]->z;
        clip[i] = {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                   m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
    }
}

// A 1024 x 1024 viewport and node space to clip space: turned by `degrees`
// about the centre, scaled by (sx, sy), centred on (cx, cy) in pixels.
Mat4 placement(double degrees, double sx, double sy, double cx, double cy) {
    const double a = degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
    Mat4 m = Mat4::identity();
    // pixel = centre + R * S * (node - 32), then clip = pixel / 512 - 1.
    m.m[0] = float(c * sx / 512), m.m[1] = float(s * sx / 512);
    m.m[4] = float(-s * sy / 512), m.m[5] = float(c * sy / 512);
    m.m[12] = float((cx - 32 * (c * sx - s * sy)) / 512 - 1);
    m.m[13] = float((cy - 32 * (s * sx + c * sy)) / 512 - 1);
    return m;
}

TEST(QuadTrimTest, BoxesHoldEveryPixelOverACellThatCanChangeTheFramebuffer) {
    const Picture ringPic = thinRing(), streakPic = streak();
    struct Case {
        const char* name;
        const Picture* picture;
        double degrees, sx, sy;
        Color4B color;
        bool flip;
        gl::Box clipBox;
    };
    const Case cases[] = {
        {"ring turned 31 degrees", &ringPic, 31, 15, 15, {255, 255, 255, 255}, false, {0, 0, 1024, 1024}},
        {"ring turned 137 degrees, stretched, flipped", &ringPic, 137, 15.6, 11.2, {255, 200, 120, 150}, true,
         {0, 0, 1024, 1024}},
        {"dim streak turned 250 degrees", &streakPic, 250, 15.3, 15.3, {40, 40, 40, 40}, false, {0, 0, 1024, 1024}},
        {"ring turned 60 degrees, inside a clip box", &ringPic, 60, 15, 15, {255, 255, 255, 255}, false,
         {200, 120, 600, 660}},
    };
    const gl::Box viewport{0, 0, 1024, 1024};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& pic = *c.picture;
        auto grid = TextureCoverage::fromRGBA(pic.premultiplied.data(), pic.size, pic.size);
        Quad q = texelQuad(pic.size, c.color);
        if (c.flip)
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->v = 1 - v->v;
        const Mat4 mvp = placement(c.degrees, c.sx, c.sy, 502.3, 525.7);
        QuadBatch::ClipVertex clip[4];
        toClip(q, mvp, clip);
        const double x0 = c.clipBox.x, y0 = c.clipBox.y, x1 = x0 + c.clipBox.width, y1 = y0 + c.clipBox.height;
        std::vector<gl::Box> boxes;
        ASSERT_TRUE(QuadBatch::trim(*grid, Output::ColorTimesTexture, kBlendAdditive, q, clip, viewport, x0, y0, x1,
                                    y1, boxes));
        ASSERT_FALSE(boxes.empty());
        // Each pixel in at most one box, every box inside the clip box.
        std::vector<int> owners(1024 * 1024, 0);
        for (const gl::Box& b : boxes) {
            ASSERT_GE(b.x, x0);
            ASSERT_GE(b.y, y0);
            ASSERT_LE(b.x + b.width, x1);
            ASSERT_LE(b.y + b.height, y1);
            for (int y = b.y; y < b.y + b.height; ++y)
                for (int x = b.x; x < b.x + b.width; ++x) ++owners[size_t(y) * 1024 + x];
        }
        // Pixel centres over the quad: those over a cell that can change
        // the framebuffer are in a box; some others are left out.
        const double a = c.degrees * 3.14159265358979 / 180;
        int over = 0, leftOut = 0;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                ASSERT_LE(owners[size_t(y) * 1024 + x], 1);
                // Back to node space, which is texel space here.
                const double dx = x + 0.5 - 502.3, dy = y + 0.5 - 525.7;
                const double nx = (std::cos(a) * dx + std::sin(a) * dy) / c.sx + 32;
                const double ny = (-std::sin(a) * dx + std::cos(a) * dy) / c.sy + 32;
                if (!(nx > 0 && nx < 64 && ny > 0 && ny < 64)) continue;
                ++over;
                const int tx = int(nx), ty = c.flip ? int(64 - ny) : int(ny);
                const bool keep =
                    !QuadBatch::cellDrawsNothing(Output::ColorTimesTexture, kBlendAdditive, c.color,
                                                 grid->cell(tx / grid->cellWidth(), ty / grid->cellHeight()));
                if (keep) {
                    ASSERT_EQ(owners[size_t(y) * 1024 + x], 1) << "at " << x << ", " << y;
                }
                leftOut += owners[size_t(y) * 1024 + x] == 0;
            }
        EXPECT_GT(over, 0);
        EXPECT_GT(leftOut, over / 10);
    }
}

TEST(QuadTrimTest, QuadsThatDoNotQualifyAreDrawnAsTheyAre) {
    const Picture pic = thinRing();
    auto grid = TextureCoverage::fromRGBA(pic.premultiplied.data(), pic.size, pic.size);
    const gl::Box viewport{0, 0, 1024, 1024};
    struct Case {
        const char* name;
        std::function<void(Quad&, Output&, Mat4&)> change;
        bool trimmed;
    };
    const Case cases[] = {
        {"the turned ring", [](Quad&, Output&, Mat4&) {}, true},
        {"unknown program", [](Quad&, Output& o, Mat4&) { o = Output::Other; }, false},
        {"vertex colours differ", [](Quad& q, Output&, Mat4&) { q.tr.color.g = 254; }, false},
        {"sheared texture coordinates", [](Quad& q, Output&, Mat4&) { q.tr.u = 0.9f; }, false},
        {"not a parallelogram", [](Quad& q, Output&, Mat4&) { q.tr.x += 3; }, false},
        {"in perspective", [](Quad&, Output&, Mat4& m) { m.m[3] = 0.001f; }, false},
        {"small on screen", [](Quad&, Output&, Mat4& m) { m = placement(31, 3, 3, 500, 500); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad q = texelQuad(pic.size);
        Output output = Output::ColorTimesTexture;
        Mat4 mvp = placement(31, 15, 15, 500, 500);
        c.change(q, output, mvp);
        QuadBatch::ClipVertex clip[4];
        toClip(q, mvp, clip);
        std::vector<gl::Box> boxes;
        EXPECT_EQ(QuadBatch::trim(*grid, output, kBlendAdditive, q, clip, viewport, 0, 0, 1024, 1024, boxes), c.trimmed);
        EXPECT_EQ(boxes.empty(), !c.trimmed);
    }
    // Nothing that can change the framebuffer: trimmed to no box at all.
    Quad faint = texelQuad(pic.size, {2, 2, 2, 2});
    QuadBatch::ClipVertex clip[4];
    toClip(faint, placement(31, 15, 15, 500, 500), clip);
    std::vector<gl::Box> boxes;
    EXPECT_TRUE(QuadBatch::trim(*grid, Output::ColorTimesTexture, kBlendAdditive, faint, clip, viewport, 0, 0, 1024,
                                1024, boxes));
    EXPECT_TRUE(boxes.empty());
}

// Sprites drawn on a screen of side x side pixels.
template <int side>
class DrawOnScreenTest : public EngineGLTest {
protected:
    static constexpr int kSide = side;
    void SetUp() override {
        EngineGLTest::SetUp();
        useScreen(kSide, kSide);
        gl::DrawLog::shared().reset();
    }
    static const std::vector<gl::DrawRecord>& log() { return gl::DrawLog::shared().draws(); }
    // Draws `node` over a coloured background and reads the screen.
    gfx::Image render(const NodePtr& node) {
        testsupport::HeadlessGL::ensure(kSide, kSide);
        gl::DrawLog::shared().reset();
        auto bg = LayerColor::create({40, 70, 110, 200}, kSide, kSide);
        bg->addChild(node);
        bg->visit();
        return testsupport::readScreen();
    }
};

// Large enough for cuts to pay for their triangles.
class QuadSplitDrawTest : public DrawOnScreenTest<512> {};

TEST_F(QuadSplitDrawTest, CutSpritesDrawTheSamePictureAsWholeOnes) {
    const Picture ringPic = ring(), discPic = disc();
    auto& cache = TextureCache::sharedTextureCache();
    struct Look {
        const char* name;
        const Picture* picture;
        BlendFunc blend;
        float rotation;
        float scaleX, scaleY;
        bool flipX;
        Color3B color;
        uint8_t opacity;
    };
    // The pieces sample with other rounding, a level at most; under
    // (SRC_ALPHA, ONE) a bright sample adds src.rgb * src.a, where one level
    // of both can make two, so the bright looks stay at the flares' strength.
    const Look looks[] = {
        {"additive ring", &ringPic, kBlendAdditive, 0, 7, 7, false, {255, 255, 255}, 150},
        {"flipped, stretched, tinted ring", &ringPic, kBlendAdditive, 0, 7.3f, 5.4f, true, {255, 180, 90}, 140},
        {"dim disc", &discPic, kBlendAdditive, 0, 7.7f, 7.1f, false, {200, 255, 255}, 70},
        {"premultiplied ring", &ringPic, kBlendPremultiplied, 0, 6.8f, 6.8f, false, {255, 255, 255}, 255},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const Picture& pic = *look.picture;
        // The same texels with a grid (a picture) and without (plain data).
        TexturePtr withGrid = cache.addImage(pic.image, std::string("split ") + look.name);
        TexturePtr plain = Texture2D::createWithData(pic.premultiplied.data(), PixelFormat::RGBA8888, pic.size,
                                                     pic.size);
        ASSERT_NE(TextureCoverage::forTexture(withGrid->name()), nullptr);
        ASSERT_EQ(TextureCoverage::forTexture(plain->name()), nullptr);
        auto make = [&](const TexturePtr& t) {
            auto s = Sprite::createWithTexture(t);
            s->setPosition({kSide / 2 + 0.3, kSide / 2 - 6.3});
            s->setRotation(look.rotation);
            s->setScaleX(look.scaleX);
            s->setScaleY(look.scaleY);
            s->setFlipX(look.flipX);
            s->setColor(look.color);
            s->setOpacity(look.opacity);
            s->setBlendFunc(look.blend);
            return s;
        };
        const gfx::Image whole = render(make(plain));
        ASSERT_EQ(log().size(), 2u);
        EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
        const gfx::Image cut = render(make(withGrid));
        // Still one draw for the sprite, now of more triangles.
        ASSERT_EQ(log().size(), 2u);
        EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLES));
        EXPECT_GT(log()[1].count, 6);
        int differing = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const RGBA a = testsupport::imagePixel(whole, x, y), b = testsupport::imagePixel(cut, x, y);
                ASSERT_TRUE(testsupport::pixelNear(b, a, 1)) << "at " << x << ", " << y;
                differing += a != b;
            }
        EXPECT_LT(differing, kSide * kSide / 100);
    }
}

TEST_F(QuadSplitDrawTest, SpritesWithoutAGridOrSmallOnScreenStayWhole) {
    const Picture pic = ring();
    TexturePtr withGrid = TextureCache::sharedTextureCache().addImage(pic.image, "split ring");
    auto additive = [](const TexturePtr& t, float scale) {
        auto s = Sprite::createWithTexture(t);
        s->setPosition({kSide / 2, kSide / 2});
        s->setScale(scale);
        s->setBlendFunc(kBlendAdditive);
        return s;
    };
    // Large on screen: cut.
    render(additive(withGrid, 7));
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLES));
    // Turned on screen: whole.
    auto turned = additive(withGrid, 7);
    turned->setRotation(31);
    render(turned);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
    // Small on screen (under 64 x 64 pixels): whole.
    render(additive(withGrid, 0.9f));
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
    // A render texture's picture has no grid.
    auto rt = RenderTexture::createInPixels(64, 64);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(TextureCoverage::forTexture(rt->texture()->name()), nullptr);
    render(additive(rt->texture(), 7));
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
    // A program of its own, even with the standard vertex shader.
    const std::string own = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) + vec4(0.01); }
)";
    auto program = GLProgram::createWithSources(shaders::kPositionTextureColorVert, own);
    ASSERT_NE(program, nullptr);
    auto s = additive(withGrid, 7);
    s->setShaderProgram(program);
    render(s);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
    // The grid goes with its texture.
    const GLuint name = withGrid->name();
    TextureCache::sharedTextureCache().removeAllTextures();
    s.reset();
    turned.reset();
    withGrid.reset();
    EXPECT_EQ(TextureCoverage::forTexture(name), nullptr);
}

// Trimmed draws keep the quad's triangles: the pixels are the same to the
// bit, in any turn and flip, at any opacity, between other draws of the
// batch and inside a clip box.
// Large enough for trims to pay for their draws.
class QuadTrimDrawTest : public DrawOnScreenTest<1024> {};

TEST_F(QuadTrimDrawTest, TrimmedSpritesDrawExactlyThePixelsOfWholeOnes) {
    const Picture ringPic = thinRing(), streakPic = streak();
    auto& cache = TextureCache::sharedTextureCache();
    struct Look {
        const char* name;
        const Picture* picture;
        BlendFunc blend;
        float rotation, scaleX, scaleY;
        bool flipX, flipY;
        Color3B color;
        uint8_t opacity;
        bool clipped;
    };
    const Look looks[] = {
        {"additive ring turned 31", &ringPic, kBlendAdditive, 31, 15, 15, false, false, {255, 255, 255}, 255, false},
        {"flipped, stretched, tinted ring turned 143", &ringPic, kBlendAdditive, 143, 15.3f, 11.4f, true, false,
         {255, 180, 90}, 140, false},
        {"dim streak turned 250, flipped upside down", &streakPic, kBlendAdditive, 250, 15.7f, 15.1f, false, true,
         {200, 255, 255}, 70, false},
        {"premultiplied ring turned 77", &ringPic, kBlendPremultiplied, 77, 14.8f, 14.8f, false, false,
         {255, 255, 255}, 255, false},
        {"ring turned 12 inside a clip box", &ringPic, kBlendAdditive, 12, 15, 15, true, true, {255, 255, 255}, 200,
         true},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const Picture& pic = *look.picture;
        TexturePtr withGrid = cache.addImage(pic.image, std::string("trim ") + look.name);
        TexturePtr plain =
            Texture2D::createWithData(pic.premultiplied.data(), PixelFormat::RGBA8888, pic.size, pic.size);
        ASSERT_NE(TextureCoverage::forTexture(withGrid->name()), nullptr);
        // A small sprite before and after the large one, in the same batch
        // when whole.
        auto make = [&](const TexturePtr& t) {
            auto group = Node::create();
            for (int k = 0; k < 3; ++k) {
                auto s = Sprite::createWithTexture(t);
                s->setPosition({kSide / 2 + 0.3 + (k == 1 ? 0 : 200.0 * (k - 1)), kSide / 2 - 6.3});
                s->setRotation(look.rotation);
                s->setScaleX(k == 1 ? look.scaleX : 2.5f);
                s->setScaleY(k == 1 ? look.scaleY : 2.5f);
                s->setFlipX(look.flipX);
                s->setFlipY(look.flipY);
                s->setColor(look.color);
                s->setOpacity(look.opacity);
                s->setBlendFunc(look.blend);
                group->addChild(s);
            }
            return group;
        };
        auto draw = [&](const TexturePtr& t) {
            auto& state = gl::StateCache::shared();
            state.setScissorEnabled(look.clipped);
            state.setScissorBox(140, 180, 603, 515);
            gfx::Image picture = render(make(t));
            state.setScissorEnabled(false);
            return picture;
        };
        const gfx::Image whole = draw(plain);
        const size_t wholeDraws = log().size();
        const gfx::Image trimmed = draw(withGrid);
        EXPECT_GT(log().size(), wholeDraws);
        int differing = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                differing += testsupport::imagePixel(whole, x, y) != testsupport::imagePixel(trimmed, x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
