// Sprite batching: which quads join one draw call, that order, state and
// pixels stay as drawn one by one, and which quads are not drawn at all.
#include <cmath>

#include "platform/engine/GLProgram.h"
#include "platform/engine/Layer.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Sprite.h"
#include "platform/gl/DrawLog.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

class QuadBatchTest : public EngineGLTest {
protected:
    // The base set-up has to run first, since adding images to the texture cache needs its GL
    // context. The three plain textures are opaque; only the glow has partial alpha, for the tests
    // where blending matters.
    void SetUp() override {
        EngineGLTest::SetUp();
        auto& cache = TextureCache::sharedTextureCache();
        red_ = cache.addImage(solidImage(2, 2, 255, 0, 0, 255), "red");
        green_ = cache.addImage(solidImage(2, 2, 0, 255, 0, 255), "green");
        white_ = cache.addImage(solidImage(2, 2, 255, 255, 255, 255), "white");
        glow_ = cache.addImage(glowImage(16), "glow");
    }
    // A soft disc, straight alpha.
    static gfx::Image glowImage(int size) {
        gfx::Image img(size, size);
        // c is both the centre and the radius, 7.5 for size 16, so d runs from 0 in the middle to
        // 1 at the edge. Corners lie beyond 1 and get alpha 0. The size must be above 1, or c is 0
        // and the division fails.
        const float c = (size - 1) / 2.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float d = std::hypot(x - c, y - c) / c;
                uint8_t* p = img.pixel(x, y);
                // Green and blue vary with position so that a flipped or turned glow differs from
                // a plain one. At size 16 the largest value is 15 * 16 = 240, which still fits a
                // byte.
                p[0] = 255, p[1] = uint8_t(x * 16), p[2] = uint8_t(y * 16);
                p[3] = uint8_t(d >= 1 ? 0 : (1 - d) * 255);
            }
        return img;
    }
    // Scale multiplies the texture size: a 2 x 2 texture at the default 4 covers 8 x 8 pixels
    // centred on the given point.
    static SpritePtr sprite(const TexturePtr& t, Point at, float scale = 4) {
        auto s = Sprite::createWithTexture(t);
        s->setPosition(at);
        s->setScale(scale);
        return s;
    }
    // Returns a reference to the live record, not a copy, so its size changes with later draws and
    // resets.
    static const std::vector<gl::DrawRecord>& log() { return gl::DrawLog::shared().draws(); }
    TexturePtr red_, green_, white_, glow_;
};

TEST_F(QuadBatchTest, ConsecutiveQuadsOfOneStateShareADrawCall) {
    auto root = Node::create();
    // Three quads in one state become one list of triangles, six vertices each, hence the count of
    // 18 below.
    for (int i = 0; i < 3; ++i) root->addChild(sprite(red_, {10.0 + 10 * i, 10}));
    root->addChild(sprite(green_, {10, 40}));                       // texture changes
    // This quad matches the first batch but must not join it, because the green one in between has
    // to keep its place in the order.
    root->addChild(sprite(red_, {30, 40}));                         // and back
    auto additive = sprite(red_, {50, 40});
    additive->setBlendFunc(kBlendAdditive);                         // blend changes
    root->addChild(additive);
    root->visit();

    // The fatal check comes first, as the lines below index the log up to 3.
    ASSERT_EQ(log().size(), 4u);
    EXPECT_EQ(log()[0].mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(log()[0].count, 18);
    EXPECT_EQ(log()[0].texture0, red_->name());
    // A batch of one goes out as its strip.
    EXPECT_EQ(log()[1].mode, GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(log()[1].count, 4);
    EXPECT_EQ(log()[1].texture0, green_->name());
    EXPECT_EQ(log()[2].texture0, red_->name());
    EXPECT_EQ(log()[3].blendSrc, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(log()[3].blendDst, GLenum(GL_ONE));
    // Visiting the root must leave nothing queued, or the pixel reads and later tests would depend
    // on a leftover batch.
    EXPECT_FALSE(gl::StateCache::shared().hasPendingDraw());

    EXPECT_TRUE(pixelNear(testsupport::glPixel(30, 10), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(10, 40), {0, 255, 0, 255}, 0));
}

TEST_F(QuadBatchTest, BatchedPixelsEqualQuadsDrawnOneByOne) {
    // Overlapping turned, scaled, tinted glows: order and blending matter.
    std::vector<SpritePtr> sprites;
    // Every third sprite is additive, so blend state splits the twelve into eight runs: 0, 1-2, 3,
    // 4-5, 6, 7-8, 9, 10-11. Colours and opacities stay within a byte up to i = 11, where opacity
    // is 230 and blue is 35.
    for (int i = 0; i < 12; ++i) {
        auto s = sprite(glow_, {8.0 + 4.3 * i, 12.0 + 3.7 * i}, 1.0f + 0.35f * float(i % 4));
        s->setRotation(float(i * 29));
        s->setColor({255, uint8_t(100 + i * 12), uint8_t(255 - i * 20)});
        s->setOpacity(uint8_t(120 + i * 10));
        if (i % 3 == 0) s->setBlendFunc(kBlendAdditive);
        s->setFlipX(i % 2 == 1);
        sprites.push_back(s);
    }
    auto layer = Node::create();
    // The layer is moved and turned as well, so batched vertices are right only if they include
    // the parent's transform.
    layer->setPosition({3, -2});
    layer->setRotation(7);
    for (auto& s : sprites) layer->addChild(s);

    // One by one: each sprite drawn outside a traversal goes out at once.
    auto& mv = modelViewStack();
    // These pushes and pops repeat by hand what a visit does with the matrices: the layer's
    // transform stays in place while each sprite's own is added and removed around its draw.
    mv.push();
    layer->transform();
    for (auto& s : sprites) {
        mv.push();
        s->transform();
        s->draw();
        mv.pop();
    }
    mv.pop();
    // Copied as a number, because the log is reset before the two counts are compared.
    const size_t oneByOne = log().size();
    EXPECT_EQ(oneByOne, sprites.size());
    gfx::Image reference = testsupport::readScreen();

    // Both passes must start from the same screen, since the glows blend with what is already
    // there. The log is reset so the next count covers only the batched pass.
    testsupport::HeadlessGL::ensure(64, 64);
    gl::DrawLog::shared().reset();
    layer->visit();
    EXPECT_LT(log().size(), oneByOne);
    gfx::Image batched = testsupport::readScreen();
    // The tolerance is 0: batching may change the number of draws but not a single pixel.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_TRUE(pixelNear(batched, x, y, testsupport::imagePixel(reference, x, y), 0));
}

TEST_F(QuadBatchTest, StateChangesBetweenQuadsEndTheBatch) {
    // A scissor box, a colour layer and a program with its own uniform, each
    // between quads of one texture, keep them in separate draws.
    struct Clip : public Node {
        // The state is changed directly on the cache, with no call to the batch. Quads queued
        // before must go out unclipped, and those of the children must go out before the box is
        // switched off again.
        void visit() override {
            auto& cache = gl::StateCache::shared();
            cache.setScissorEnabled(true);
            cache.setScissorBox(0, 0, 32, 64);
            Node::visit();
            cache.setScissorEnabled(false);
        }
    };
    const std::string tinted = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint * texture2D(u_texture, v_texCoord); }
)";
    auto program = GLProgram::createWithSources(shaders::kPositionTextureColorVert, tinted);
    // If both pointers were the same, the program change would not be tested, since ordinary
    // sprites would share it.
    ASSERT_NE(program, ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureColor));
    GLint tint = program->uniformLocation("u_tint");

    // A node that sets the tint before its sprite draws.
    struct Tinted : public Sprite {
        GLProgramPtr p;
        GLint loc = -1;
        float g = 0;
        // A uniform belongs to the program, not to the quad. Setting it for the second sprite
        // while the first is still queued would recolour the first, so the queued quad must be
        // drawn before the value changes.
        void draw() override {
            p->setUniform4f(loc, 0, g, 1, 1);
            Sprite::draw();
        }
    };
    auto root = Node::create();
    root->addChild(sprite(red_, {8, 8}));
    auto clip = std::make_shared<Clip>();
    clip->addChild(sprite(red_, {16, 8}));
    root->addChild(clip);
    root->addChild(sprite(red_, {24, 8}));
    root->addChild(LayerColor::create({0, 0, 255, 255}, 4, 4));
    root->addChild(sprite(red_, {40, 8}));
    // g sets both place and tint: 0 puts a blue sprite at x 8, 1 puts a cyan one at x 48. Texture
    // and program are equal for both, so only the uniform separates them.
    for (float g : {0.0f, 1.0f}) {
        auto t = std::make_shared<Tinted>();
        t->initWithTexture(white_);
        t->setShaderProgram(program);
        t->p = program;
        t->loc = tint;
        t->g = g;
        t->setPosition({8 + 40 * g, 40});
        t->setScale(4);
        root->addChild(t);
    }
    root->visit();

    // In order: red, clipped red, red, the colour layer, red, and the two tinted sprites. The
    // indexes below follow that sequence.
    ASSERT_EQ(log().size(), 7u);
    EXPECT_FALSE(log()[0].scissor);
    EXPECT_TRUE(log()[1].scissor);
    EXPECT_EQ(log()[1].scissorBox, (gl::Box{0, 0, 32, 64}));
    EXPECT_FALSE(log()[2].scissor);
    EXPECT_EQ(log()[3].program, ShaderCache::sharedShaderCache().programForKey(kShaderPositionColor)->program());
    EXPECT_EQ(log()[5].program, program->program());
    EXPECT_EQ(log()[6].program, program->program());
    // Each tinted sprite kept its own uniform value.
    EXPECT_TRUE(pixelNear(testsupport::glPixel(8, 40), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(48, 40), {0, 255, 255, 255}, 0));
}

TEST_F(QuadBatchTest, PendingQuadsGoOutBeforeAClearOrARead) {
    auto rt = RenderTexture::createInPixels(16, 16);
    ASSERT_NE(rt, nullptr);
    // A node that clears the target in the middle of the traversal.
    struct Clearer : public Node {
        RenderTexture* target = nullptr;
        // It does not call Node::visit(); the clear is its whole effect, and it happens while the
        // red quad before it may still be queued.
        void visit() override { target->clear(0, 0, 0, 0); }
    };
    auto clearer = std::make_shared<Clearer>();
    clearer->target = rt.get();
    auto root = Node::create();
    root->addChild(sprite(red_, {4, 4}, 2));
    root->addChild(clearer);
    root->addChild(sprite(green_, {12, 12}, 2));
    // Starting from blue makes the later clear visible: the pixel under the red quad must end as
    // zero, neither red nor blue.
    rt->beginWithClear(0, 0, 255, 255);
    root->visit();
    rt->end();
    auto img = rt->readImage(true);
    ASSERT_TRUE(img.has_value());
    // Top row first: GL (x, y) is image row 15 - y. The red quad drew
    // before the clear and is gone; the green one drew after it.
    EXPECT_TRUE(pixelNear(*img, 4, 11, {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(*img, 12, 3, {0, 255, 0, 255}, 0));
    // The same position on the screen stays empty, so the quads queued during the pass went to the
    // render target and not to the screen after end().
    EXPECT_TRUE(pixelNear(testsupport::glPixel(12, 12), {0, 0, 0, 0}, 0));
}

TEST_F(QuadBatchTest, QuadsOutsideTheViewportOrScissorBoxAreNotDrawn) {
    struct Case {
        const char* name;
        Point at;
        bool scissor;
        bool drawn;
    };
    // 8 x 8 pixel quads (2 x 2 texture at scale 4) centred at `at`; the box
    // is x 16-47, y 16-47.
    const Case cases[] = {
        {"inside", {32, 32}, false, true},
        {"left of the screen", {-4, 32}, false, false},
        {"one pixel on the screen", {-3, 32}, false, true},
        {"above the screen", {32, 68}, false, false},
        {"inside the box", {32, 32}, true, true},
        {"left of the box", {12, 32}, true, false},
        {"touching the box", {13, 32}, true, true},
        {"right of the box", {52, 32}, true, false},
        {"below the box", {32, 12}, true, false},
    };
    auto& cache = gl::StateCache::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache.setScissorEnabled(c.scissor);
        // The box is set even when scissoring is off. "One pixel on the screen" lies outside it
        // and must still be drawn, so a disabled box may not count.
        cache.setScissorBox(16, 16, 32, 32);
        gl::DrawLog::shared().reset();
        // The sprite is the root of its own visit, so a quad that is kept has been drawn and
        // logged when the call returns.
        sprite(red_, c.at)->visit();
        EXPECT_EQ(log().size(), c.drawn ? 1u : 0u);
        // The cache is shared, so the last case must not leave scissoring on for other tests.
        cache.setScissorEnabled(false);
    }
}

TEST_F(QuadBatchTest, QuadsThatAddNothingAreNotDrawn) {
    using Output = GLProgram::Output;
    const BlendFunc premultiplied = kBlendPremultiplied, additive = kBlendAdditive, straight = kBlendStraight;
    const BlendFunc multiplyAdd{GL_DST_COLOR, GL_ONE}, replace{GL_ONE, GL_ZERO};
    struct Case {
        const char* name;
        Output output;
        BlendFunc blend;
        Color4B color;
        bool nothing;
    };
    // A quad adds nothing only when its source term is zero and the destination is kept. Additive
    // at alpha 0 gives colour * 0 + destination. Additive black at full alpha still raises the
    // destination's alpha, so it counts. Replace with a clear colour multiplies the destination by
    // zero and so erases it. With the destination colour factor, alpha 0 is not enough: a colour
    // of 9 still adds to what lies below. For an unknown program the vertex colour proves nothing.
    const Case cases[] = {
        {"additive, alpha 0", Output::ColorTimesTexture, additive, {255, 255, 255, 0}, true},
        {"additive, alpha 1", Output::ColorTimesTexture, additive, {0, 0, 0, 1}, false},
        {"additive, black", Output::ColorTimesTexture, additive, {0, 0, 0, 255}, false},
        {"premultiplied, clear", Output::ColorTimesTexture, premultiplied, {0, 0, 0, 0}, true},
        {"premultiplied, colour without alpha", Output::ColorTimesTexture, premultiplied, {10, 0, 0, 0}, false},
        {"premultiplied, black", Output::ColorTimesTexture, premultiplied, {0, 0, 0, 255}, false},
        {"straight, alpha 0", Output::ColorTimesTexture, straight, {255, 255, 255, 0}, true},
        {"destination colour add, clear", Output::ColorTimesTexture, multiplyAdd, {0, 0, 0, 0}, true},
        {"destination colour add, alpha 0", Output::ColorTimesTexture, multiplyAdd, {9, 9, 9, 0}, false},
        {"replace, clear", Output::ColorTimesTexture, replace, {0, 0, 0, 0}, false},
        {"texture alpha, additive, alpha 0", Output::ColorWithTextureAlpha, additive, {255, 255, 255, 0}, true},
        {"texture alpha, premultiplied, clear", Output::ColorWithTextureAlpha, premultiplied, {0, 0, 0, 0}, true},
        {"unknown program, alpha 0", Output::Other, additive, {255, 255, 255, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad q;
        // All four corners get the same colour, so each row tests just the output and blend rule.
        q.bl.color = q.br.color = q.tl.color = q.tr.color = c.color;
        EXPECT_EQ(QuadBatch::drawsNothing(c.output, c.blend, q), c.nothing);
    }
    // One vertex of colour is enough to draw.
    Quad q;
    q.tr.color = {0, 0, 0, 1};
    EXPECT_FALSE(QuadBatch::drawsNothing(Output::ColorTimesTexture, additive, q));

    // On screen: an additive sprite at opacity 0 makes no draw and changes
    // nothing, whatever lies under it.
    auto bg = LayerColor::create({40, 80, 120, 255}, 64, 64);
    // The glow is 16 * 8 = 128 pixels wide and covers the whole screen, so a missing draw is due
    // to its opacity and not to lying outside the viewport.
    auto s = sprite(glow_, {32, 32}, 8);
    s->setBlendFunc(kBlendAdditive);
    s->setOpacity(0);
    bg->addChild(s);
    bg->visit();
    // The one draw is the background layer's own.
    EXPECT_EQ(log().size(), 1u);
    EXPECT_TRUE(pixelNear(testsupport::glPixel(32, 32), {40, 80, 120, 255}, 0));
}

} // namespace
