// Sprites and colour layers drawn headless: premultiplied loading, blend
// functions, colour and opacity, texture rectangles and flips, scissor record.
#include "platform/engine/Layer.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Sprite.h"
#include "platform/foundation/Log.h"
#include "platform/gl/DrawLog.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

using namespace engine;
using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

class DrawTest : public EngineGLTest {
protected:
    // The sprite stretched over the whole 64 x 64 screen.
    static void cover(Sprite& s) {
        // With the anchor and position at zero, the sprite grows from the lower left screen
        // corner. The scale is worked out from the current content size, 32 for a 2 x 2 image, so
        // this must be called after the texture rectangle is set.
        s.setAnchorPoint({0, 0});
        s.setPosition({0, 0});
        s.setScaleX(float(64 / s.contentSize().width));
        s.setScaleY(float(64 / s.contentSize().height));
    }
    // Coordinates count from the lower left, as in GL, so a large y is near the top of the screen.
    static RGBA screenPixel(int x, int y) { return testsupport::glPixel(x, y); }
};

TEST_F(DrawTest, PremultipliedPngBlendsAsExpected) {
    testsupport::TempDir dir;
    // Written with straight alpha; loading multiplies the colour by 128/255, turning 200, 100, 50
    // into 100, 50, 25. The sprite then picks its blend function and colour handling to suit the
    // premultiplied texture.
    writePNG(dir.file("glow.png"), solidImage(2, 2, 200, 100, 50, 128));
    FileUtils::sharedFileUtils().setBundleRoot(dir.path());

    auto glow = Sprite::create("glow.png");
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(glow->texture()->hasPremultipliedAlpha());
    EXPECT_EQ(glow->blendFunc(), kBlendPremultiplied);
    EXPECT_TRUE(glow->opacityModifyRGB());
    cover(*glow);

    // Premultiplied texel: (100, 50, 25, 128).
    struct Case {
        const char* name;
        Color4B background;
        BlendFunc blend;
        int draws;
        RGBA expected;
    };
    // Normal: blue is 25 + 255 x 127/255 = 152. Additive: red is 100 x 128/255 = 50 for one draw
    // and 100 for two. Destination colour: red is 100 x 100/255 + 100 = 139. Alpha ends at 255 in
    // all of them, either by the sum or by clamping.
    const Case cases[] = {
        // src + dst x (1 - 128/255)
        {"normal over blue", {0, 0, 255, 255}, kBlendPremultiplied, 1, {100, 50, 152, 255}},
        // src x 128/255 added, twice
        {"additive on black", {0, 0, 0, 255}, kBlendAdditive, 1, {50, 25, 13, 255}},
        {"additive twice", {0, 0, 0, 255}, kBlendAdditive, 2, {100, 50, 25, 255}},
        // src x dst + dst
        {"destination colour add", {100, 100, 100, 255}, {GL_DST_COLOR, GL_ONE}, 1, {139, 120, 110, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The background is opaque and fills the screen, so it wipes out what the case before left
        // there.
        auto bg = LayerColor::create(c.background);
        glow->setBlendFunc(c.blend);
        // Emptied before the background is drawn, so entry 0 is the background and the rest are
        // the sprite's draws: three entries for the case that draws it twice.
        gl::DrawLog::shared().reset();
        bg->visit();
        for (int i = 0; i < c.draws; ++i) glow->visit();
        EXPECT_TRUE(pixelNear(screenPixel(10, 10), c.expected, 2));
        EXPECT_TRUE(pixelNear(screenPixel(63, 63), c.expected, 2));

        const auto& log = gl::DrawLog::shared().draws();
        ASSERT_EQ(log.size(), size_t(1 + c.draws));
        EXPECT_EQ(log[0].blendSrc, GLenum(GL_SRC_ALPHA));
        EXPECT_EQ(log[0].blendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(log.back().blendSrc, c.blend.src);
        EXPECT_EQ(log.back().blendDst, c.blend.dst);
        EXPECT_TRUE(log.back().blend);
        EXPECT_EQ(log.back().texture0, glow->texture()->name());
    }
}

TEST_F(DrawTest, ColourAndOpacityReachTheVertices) {
    TexturePtr white = TextureCache::sharedTextureCache().addImage(solidImage(1, 1, 255, 255, 255, 255), "white");
    ASSERT_NE(white, nullptr);
    auto s = Sprite::createWithTexture(white);
    cover(*s);
    s->setColor({255, 0, 255});
    s->setOpacity(128);
    // The opacity is multiplied into the colour, 255 x 128/255 = 128. Over an empty screen the
    // premultiplied blend then leaves exactly the vertex colour.
    EXPECT_EQ(s->quad().bl.color, (Color4B{128, 0, 128, 128}));
    s->visit();
    EXPECT_TRUE(pixelNear(screenPixel(5, 5), {128, 0, 128, 128}, 1));

    // Without premultiplied colour, with a straight-alpha blend.
    s->setOpacityModifyRGB(false);
    s->setBlendFunc(kBlendStraight);
    // Now the vertices keep the full colour and the blend does the multiplying: 255 x 128/255 =
    // 128 for red and blue. Alpha is multiplied by itself as well, 128 x 128/255 = 64.
    EXPECT_EQ(s->quad().bl.color, (Color4B{255, 0, 255, 128}));
    // The second draw needs an empty screen; blended over the first one, red would come out near
    // 192 instead of 128.
    testsupport::HeadlessGL::ensure(64, 64);
    s->visit();
    EXPECT_TRUE(pixelNear(screenPixel(5, 5), {128, 0, 128, 64}, 1));
}

TEST_F(DrawTest, TextureRectanglesFlipsAndRotation) {
    // 4 x 4, quadrants (top row first): red | green over blue | white.
    gfx::Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Image rows count from the top, so a large y is the bottom half. White comes from the
            // bottom right quadrant having all three channels set.
            bool right = x >= 2, bottom = y >= 2;
            uint8_t r = (!bottom && !right) || (bottom && right) ? 255 : 0;
            uint8_t g = (!bottom && right) || (bottom && right) ? 255 : 0;
            uint8_t b = bottom ? 255 : 0;
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    TexturePtr tex = TextureCache::sharedTextureCache().addImage(img, "quadrants");
    ASSERT_NE(tex, nullptr);
    tex->setAliasTexParameters();  // sample texels, not the blend at their edges
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

    // The four colours are those expected near the screen corners once the rectangle has been
    // stretched over the whole screen.
    struct Case {
        const char* name;
        Rect rect;
        bool rotated, flipX, flipY;
        RGBA topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"whole", {0, 0, 4, 4}, false, false, false, red, green, blue, white},
        {"flip x", {0, 0, 4, 4}, false, true, false, green, red, white, blue},
        {"flip y", {0, 0, 4, 4}, false, false, true, blue, white, red, green},
        {"both", {0, 0, 4, 4}, false, true, true, white, blue, green, red},
        {"top right quarter", {2, 0, 2, 2}, false, false, false, green, green, green, green},
        {"bottom half", {0, 2, 4, 2}, false, false, false, blue, white, blue, white},
        // The left half stored a quarter turn clockwise: shown 4 wide, 2 high,
        // its top (red) on the left.
        {"rotated left half", {0, 0, 4, 2}, true, false, false, red, blue, red, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeadlessGL::ensure(64, 64);
        auto s = Sprite::createWithTexture(tex);
        // The rectangle gives the size as shown, also when rotated: 4 x 2 here takes up 2 x 4
        // texels in the image. It also sets the content size, which is why the stretching below
        // has to wait until after this call.
        s->setTextureRect(c.rect, c.rotated, c.rect.size);
        EXPECT_EQ(s->contentSize(), c.rect.size);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        cover(*s);
        s->visit();
        // The probes lie 8 pixels in from the corners, well inside their 32 pixel quadrants. The
        // first two, with y at 56, are the upper ones.
        EXPECT_TRUE(pixelNear(screenPixel(8, 56), c.topLeft, 1));
        EXPECT_TRUE(pixelNear(screenPixel(56, 56), c.topRight, 1));
        EXPECT_TRUE(pixelNear(screenPixel(8, 8), c.bottomLeft, 1));
        EXPECT_TRUE(pixelNear(screenPixel(56, 8), c.bottomRight, 1));
    }
}

TEST_F(DrawTest, MirroredAndTurnedSpritesLandWhereTheTransformSays) {
    TexturePtr white = TextureCache::sharedTextureCache().addImage(solidImage(1, 1, 255, 255, 255, 255), "white");
    auto s = Sprite::createWithTexture(white);
    s->setTextureRect({0, 0, 1, 1});
    // A negative scale also reverses the winding of the quad, so the sprite would disappear if
    // back faces were culled. It covers 10..30 x 35..45 on the screen: 11 is just inside, while 8
    // and the height 46 are just outside.
    s->setScaleX(-20);  // mirrored: 20 x 10 points around its centre
    s->setScaleY(10);
    s->setPosition({20, 40});
    s->visit();
    EXPECT_TRUE(pixelNear(screenPixel(11, 40), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(8, 40), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(20, 46), {0, 0, 0, 0}, 0));

    // A quarter turn clockwise makes it 10 wide and 20 high.
    testsupport::HeadlessGL::ensure(64, 64);
    // The sprite now covers 15..25 x 30..50, so (20, 48) is newly covered and (12, 40) no longer
    // is.
    s->setRotation(90);
    s->visit();
    EXPECT_TRUE(pixelNear(screenPixel(20, 48), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(12, 40), {0, 0, 0, 0}, 0));
}

// A node that clips its subtree the way the effect layers do.
class Clipper : public Node {
public:
    // Given in framebuffer pixels from the lower left; the node's own position and scale are not
    // applied to it.
    gl::Box box;
    // The scissor is set before the children are visited, so it is in force for their draws, and
    // is turned off afterwards so that whatever is visited next is not clipped.
    void visit() override {
        auto& cache = gl::StateCache::shared();
        cache.setScissorEnabled(true);
        cache.setScissorBox(box.x, box.y, box.width, box.height);
        Node::visit();
        cache.setScissorEnabled(false);
    }
};

TEST_F(DrawTest, ScissorBoxesAreRecordedWithTheDraws) {
    auto clip = std::make_shared<Clipper>();
    clip->box = {8, 4, 20, 30};
    // Larger than the box on every side, so the edges seen on the screen come from the scissor and
    // not from the layer.
    auto fill = LayerColor::create({255, 0, 0, 255}, 64, 64);
    clip->addChild(fill);
    // Covers only 0..3 in both directions, clear of the pixels probed below.
    auto after = LayerColor::create({0, 0, 255, 128}, 4, 4);

    gl::DrawLog::shared().reset();
    clip->visit();
    after->visit();

    const auto& log = gl::DrawLog::shared().draws();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].scissor);
    EXPECT_EQ(log[0].scissorBox, (gl::Box{8, 4, 20, 30}));
    EXPECT_FALSE(log[1].scissor);
    // The unclipped draw adds no box, so the list holds just the one from the clipped layer.
    ASSERT_EQ(gl::DrawLog::shared().scissorBoxes().size(), 1u);
    EXPECT_EQ(gl::DrawLog::shared().scissorBoxes()[0], (gl::Box{8, 4, 20, 30}));

    // The box starts at (8, 4) and is 20 x 30, so its last column is 27 and its last row 33. The
    // first two probes are opposite corners inside it; the other three lie one pixel beyond the
    // right, left and top edges.
    EXPECT_TRUE(pixelNear(screenPixel(8, 4), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(27, 33), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(28, 20), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(7, 20), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(screenPixel(20, 34), {0, 0, 0, 0}, 0));
}

// Text textures: 16-bit grey-and-alpha with the standard program, 8-bit
// alpha with the A8 program; both straight alpha.
TEST_F(DrawTest, GreyAndAlphaTexturesForText) {
    const uint8_t ai88[4] = {255, 200, 255, 50};  // two texels: (grey, alpha)
    auto la = Texture2D::createWithData(ai88, PixelFormat::AI88, 2, 1, {}, false);
    ASSERT_NE(la, nullptr);
    EXPECT_FALSE(la->hasPremultipliedAlpha());
    // Without this the two texels would be mixed across the stretched sprite and the probes would
    // not read pure values.
    la->setAliasTexParameters();
    auto s = Sprite::createWithTexture(la);
    EXPECT_EQ(s->blendFunc(), kBlendStraight);
    EXPECT_FALSE(s->opacityModifyRGB());
    cover(*s);
    s->visit();
    // Straight alpha multiplies the grey, 255 x 200/255 = 200, and the alpha too, 200 x 200/255 =
    // 157. The second texel gives 50 and 50 x 50/255 = 10.
    EXPECT_TRUE(pixelNear(screenPixel(10, 30), {200, 200, 200, 157}, 2));
    EXPECT_TRUE(pixelNear(screenPixel(50, 30), {50, 50, 50, 10}, 2));

    // A padded texture: only the content part is shown.
    const uint8_t a8[4] = {255, 0, 0, 0};
    // Four texels wide, of which the content size declares only the first as content, so the
    // sprite is 1 x 1.
    auto alpha = Texture2D::createWithData(a8, PixelFormat::A8, 4, 1, {1, 1}, false);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->contentSize(), Size(1, 1));
    alpha->setAliasTexParameters();
    testsupport::HeadlessGL::ensure(64, 64);
    auto t = Sprite::createWithTexture(alpha);
    // The texture supplies only alpha, so the green has to come from the sprite's colour.
    t->setShaderProgram(ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureA8Color));
    t->setColor({0, 255, 0});
    cover(*t);
    t->visit();
    // If the padding were shown too, this pixel would fall on the fourth texel, whose alpha is 0,
    // and stay empty.
    EXPECT_TRUE(pixelNear(screenPixel(60, 60), {0, 255, 0, 255}, 1));
}

} // namespace
