// Shaded object elements drawn headless: the object shader (blur, saturation,
// gamma, mask), mask painting (mapping under the finger, brush scale, gap
// filling, erase, restore, reset), the kinds' set-up and record pushes, and
// the bundle's brush and glow pictures.
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "effects/BlurElement.h"
#include "effects/FireElement.h"
#include "effects/GlowElement.h"
#include "effects/PlasmaElement.h"
#include "effects/SolidElement.h"
#include "effects/SourceElement.h"
#include "platform/engine/Layer.h"
#include "platform/engine/ShaderCache.h"
#include "platform/gl/DrawLog.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

using engine::Color4B;
using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

// Gives each test a bundle of small generated pictures in a temporary directory and one parent
// node to draw. A test usually calls place(), changes the element or its mask, then reads the
// screen with drawnPixel(). Both share parent_, so what is drawn is whatever was put there last.
// Tests about mask painting also reset the draw log before an event and count the brush quads it
// made with stampsInto().
class ShadedElementTest : public EngineGLTest {
protected:
    // A test may write further pictures into dir_ later, as long as it does so before it creates
    // the element that loads them.
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(dir_.file("object.png"), solidImage(48, 48, 200, 100, 50, 255));
        writePNG(dir_.file("white.png"), solidImage(48, 48, 255, 255, 255, 255));
        // These channels give easy numbers for gamma 2: 255 x sqrt(64 / 255) is about 128, 255 x
        // sqrt(16 / 255) about 64, and 255 stays 255.
        writePNG(dir_.file("grey.png"), solidImage(48, 48, 64, 16, 255, 255));
        writePNG(dir_.file("big.png"), solidImage(100, 100, 255, 255, 255, 255));
        gfx::Image edge = solidImage(48, 48, 255, 0, 0, 255);
        // Columns 24 to 47 go from red to blue: red is cleared and blue filled, while green and
        // alpha keep their values from the solid image.
        for (int y = 0; y < 48; ++y)
            for (int x = 24; x < 48; ++x) edge.pixel(x, y)[0] = 0, edge.pixel(x, y)[2] = 255;
        writePNG(dir_.file("edge.png"), edge);
        // Brushes 40 points wide: opaque white shapes.
        for (const char* name : {"softBrush.png", "hardBrush.png", "squareBrush.png", "softBrushOutline.png",
                                 "hardBrushOutline.png", "squareBrushOutline.png"})
            writePNG(dir_.file(name), solidImage(40, 40, 255, 255, 255, 255));
        // The glows are 16 wide against an object of 48, so the glow scales expected further down
        // all start from 48 / 16 = 3.
        for (const char* name : {"fireElementGlow.png", "fp_plasmaGlow.png", "thrustGlow1.png", "thrustGlow2.png"})
            writePNG(dir_.file(name), solidImage(16, 16, 255, 160, 60, 255));
        engine::FileUtils::sharedFileUtils().setBundleRoot(dir_.path());
    }

    // The element under a parent at the screen's centre, on the light at the
    // parent's origin.
    template <class Kind>
    std::shared_ptr<Kind> place(const char* file) {
        // A null result is passed on to the test, which asserts on it. parent_ is replaced only
        // after the element was made, so a failed call leaves the previous parent in place.
        auto element = Kind::createWithFile(file, 1, 1, 1);
        if (!element) return nullptr;
        parent_ = engine::Node::create();
        // With the parent at (32, 32), a 48-point picture covers 8 to 56 on both axes of the
        // screen. Test pixels are chosen from that range.
        parent_->setPosition({32, 32});
        parent_->addChild(element);
        element->updateSourcePosition({0, 0});
        return element;
    }

    // Draws the parent over a background and reads one screen pixel.
    RGBA drawnPixel(int x, int y, Color4B background = {0, 0, 0, 255}) {
        // The opaque background covers what earlier calls drew, so one test can read many pixels
        // without clearing. The parent is drawn after it, which is why the last entry of the draw
        // log belongs to the element.
        engine::LayerColor::create(background)->visit();
        parent_->visit();
        return testsupport::glPixel(x, y);
    }

    // Brush quads of the log that went into this element's mask (a quad
    // alone is a strip, quads batched are two triangles each).
    static size_t stampsInto(const SolidElement& element) {
        // The log also holds draws to the screen, so entries are filtered by the mask's
        // framebuffer. Fourteen batched stamps arrive as one draw of 84 vertices, and 84 / 6 gives
        // 14 again. The caller resets the log before the event it wants to count.
        size_t n = 0;
        for (const auto& draw : gl::DrawLog::shared().draws())
            if (draw.framebuffer == element.mask()->framebuffer())
                n += draw.mode == GL_TRIANGLE_STRIP ? 1 : size_t(draw.count) / 6;
        return n;
    }

    testsupport::TempDir dir_;
    // Holds the node tree that drawnPixel() visits. Each place() replaces it, so an element from
    // an earlier call is no longer drawn.
    engine::NodePtr parent_;
};

// Shader

TEST_F(ShadedElementTest, DefaultRecordsAndClearMaskDrawLikeAPlainSprite) {
    // Partly transparent, and drawn below with a tint and reduced opacity, so that a difference in
    // how alpha and colour are multiplied would show in the pixels.
    writePNG(dir_.file("half.png"), solidImage(48, 48, 200, 100, 50, 160));
    auto element = place<SolidElement>("half.png");
    ASSERT_NE(element, nullptr);
    element->setColor({255, 128, 255});
    element->setOpacity(200);
    Color4B background{40, 80, 120, 255};

    gl::DrawLog::shared().reset();
    RGBA inside = drawnPixel(32, 32, background);
    RGBA corner = drawnPixel(9, 54, background);
    // This reference points into the log, which later draws extend, so it is used before the plain
    // sprite is drawn below.
    const auto& draw = gl::DrawLog::shared().draws().back();
    EXPECT_NE(draw.program, engine::ShaderCache::sharedShaderCache()
                                .programForKey(engine::kShaderPositionTextureColor)
                                ->program());
    EXPECT_EQ(draw.program, element->shaderProgram()->program());
    EXPECT_EQ(draw.texture0, element->texture()->name());
    // Without a stage the program is the colour times the texture, and the
    // quad goes out as a sprite's does (cut where the picture adds nothing).
    EXPECT_EQ(element->shaderProgram()->output(), engine::GLProgram::Output::ColorTimesTexture);
    EXPECT_EQ(draw.blendSrc, GLenum(GL_ONE));
    EXPECT_EQ(draw.blendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));

    auto plain = engine::Sprite::create("half.png");
    ASSERT_NE(plain, nullptr);
    // The sprite copies its blend, opacity handling, colour and opacity from the element. That
    // leaves the drawing path as the difference under test.
    plain->setBlendFunc(element->blendFunc());
    plain->setOpacityModifyRGB(element->opacityModifyRGB());
    plain->setColor(element->color());
    plain->setOpacity(element->opacity());
    // From here drawnPixel() draws the plain sprite. The element's two pixels were read earlier
    // and are kept in inside and corner.
    parent_ = engine::Node::create();
    parent_->setPosition({32, 32});
    parent_->addChild(plain);
    EXPECT_TRUE(pixelNear(inside, drawnPixel(32, 32, background), 2));
    EXPECT_TRUE(pixelNear(corner, drawnPixel(9, 54, background), 2));
    // Guards against an empty pass: if neither object drew anything, both comparisons above would
    // still hold.
    EXPECT_NE(inside, (RGBA{40, 80, 120, 255}));
}

// Each case changes one input of a fresh element. Saturation 0.5 moves each channel halfway to
// luma 124.5, so 200 becomes 162, 100 becomes 112 and 50 becomes 87. Fog 0.5 gives the same mix
// times 0.98, plus 0.02 of the background: blue is 87.25 x 0.98 + 80 x 0.02, about 87.
TEST_F(ShadedElementTest, FragmentStageAppliesSaturationGammaFogAndMask) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(SolidElement&)> set;
        RGBA expected;
    };
    // The mask's red channel is the hidden share. At 0.5 the blue result is 50 x 0.5 + 80 x 0.5 =
    // 65, half picture and half background.
    auto clearMask = [](float red) { return [red](SolidElement& s) { s.mask()->clear(red, 0, 0, 1); }; };
    // Opaque pictures over (0, 0, 80): what the element leaves uncovered adds
    // the background through (one, one minus source alpha).
    const Case cases[] = {
        {"defaults", "object.png", [](SolidElement&) {}, {200, 100, 50, 255}},
        // luma 124.5
        {"saturation 0", "object.png", [](SolidElement& s) { s.e()->saturation = 0; }, {125, 125, 125, 255}},
        // saturation 0.5 and the nine taps' weight 0.98 on a flat picture
        {"fog 0.5", "object.png", [](SolidElement& s) { s.e()->fog = 0.5f; }, {159, 110, 87, 255}},
        {"saturation 0.5 alone", "object.png", [](SolidElement& s) { s.e()->saturation = 0.5f; },
         {162, 112, 87, 255}},
        {"recipe gamma 2", "grey.png", [](SolidElement& s) { s.e0()->gamma = 2; }, {128, 64, 255, 255}},
        // The exponent stops at 100: what is below full strength goes dark.
        {"gamma 0", "grey.png", [](SolidElement& s) { s.e()->gamma = 0; }, {0, 0, 255, 255}},
        {"negative gamma", "grey.png", [](SolidElement& s) { s.e0()->gamma = -1; }, {0, 0, 255, 255}},
        {"mask red 1 hides", "object.png", clearMask(1.0f), {0, 0, 80, 255}},
        {"mask red 0.5 halves", "object.png", clearMask(0.5f), {100, 50, 65, 255}},
        {"mask green alone shows", "object.png",
         [](SolidElement& s) { s.mask()->clear(0, 1, 1, 1); }, {200, 100, 50, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = place<SolidElement>(c.file);
        ASSERT_NE(element, nullptr);
        c.set(*element);
        gl::DrawLog::shared().reset();
        EXPECT_TRUE(pixelNear(drawnPixel(32, 32, {0, 0, 80, 255}), c.expected, 3));
        // The defaults need no stage, so their program and quad differ from what is checked below.
        // The previous test covers them.
        if (std::string(c.name) == "defaults") continue;
        // A program with a stage draws the element's own strip, the mask on
        // unit 1 once it is made (before that nothing).
        EXPECT_EQ(element->shaderProgram()->output(), engine::GLProgram::Output::Other);
        const auto& draw = gl::DrawLog::shared().draws().back();
        EXPECT_EQ(draw.program, element->shaderProgram()->program());
        // Mask cases are recognised by their name, so a new case that touches the mask must have a
        // name starting with "mask", and other cases must not.
        const bool masked = std::string(c.name).rfind("mask", 0) == 0;
        EXPECT_EQ(draw.texture1, masked ? element->mask()->texture()->name() : 0u);
        EXPECT_EQ(draw.mode, GLenum(GL_TRIANGLE_STRIP));
    }
}

// The element's left edge is at screen x = 8, so pixel 30 is texel 22. Taps at 6, 10, 14, 18 and
// 22 fall in the red half, those at 26, 30, 34 and 38 in the blue one. That makes 255 x 0.57 = 145
// red and 255 x 0.41 = 105 blue.
TEST_F(ShadedElementTest, BlurIsHorizontalAndOnlyForAPositiveWidth) {
    // Red left half, blue right half; the edge sits on screen x = 32. Pixel 30
    // samples texels 6 to 38 four apart: five red taps (0.57), four blue (0.41).
    struct Case {
        const char* name;
        std::function<void(TZElementProperties&)> set;
        RGBA expected;
    };
    // A vertical width alone and a negative width must both leave the edge sharp, so pixel 30
    // stays pure red there.
    const Case cases[] = {
        {"blur 4", [](TZElementProperties& e) { e.blurSize = 4; }, {145, 0, 105, 255}},
        {"motion blur x 4", [](TZElementProperties& e) { e.motionBlurSizeX = 4; }, {145, 0, 105, 255}},
        {"vertical blur alone", [](TZElementProperties& e) { e.motionBlurSizeY = 4; }, {255, 0, 0, 255}},
        {"negative blur", [](TZElementProperties& e) { e.blurSize = -2; }, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = place<SolidElement>("edge.png");
        ASSERT_NE(element, nullptr);
        c.set(*element->e());
        EXPECT_TRUE(pixelNear(drawnPixel(30, 32), c.expected, 3));
    }
    // Turned on and off again on one element.
    auto element = place<SolidElement>("edge.png");
    ASSERT_NE(element, nullptr);
    element->e()->blurSize = 4;
    EXPECT_TRUE(pixelNear(drawnPixel(30, 32), {145, 0, 105, 255}, 3));
    element->e()->blurSize = 0;
    EXPECT_TRUE(pixelNear(drawnPixel(30, 32), {255, 0, 0, 255}, 3));
    // The second switch to blur shows that the unblurred draw in between left nothing behind that
    // keeps the stage off.
    element->e()->blurSize = 4;
    EXPECT_TRUE(pixelNear(drawnPixel(30, 32), {145, 0, 105, 255}, 3));
}

// Mask painting

TEST_F(ShadedElementTest, StampLandsUnderTheFingerWhateverTheFlipsAndRotation) {
    // Brush size 0.8 at view scale 1 and element scale 1: an 8-point stamp.
    struct Case {
        float scaleX, scaleY, rotation;
    };
    const Case cases[] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0},  {-1, -1, 0},
                          {1, 1, 90}, {-1, 1, 30}, {1, -1, -50}, {-1, -1, 120}};
    // The finger is relative to the parent's origin, so it lands on screen pixel (20, 40). It is
    // off centre on both axes because a stamp at the centre would look the same under every flip.
    const Point finger{-12, 8};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " " << c.scaleY << " " << c.rotation);
        auto element = place<SolidElement>("white.png");
        ASSERT_NE(element, nullptr);
        element->setScaleX(c.scaleX);
        element->setScaleY(c.scaleY);
        element->setRotation(c.rotation);

        element->touchStart();
        // The arguments after the finger are view scale, brush mode, erase, brush size and
        // opacity. Size 0.8 gives brush scale 0.2, and 40 x 0.2 is the 8-point stamp.
        element->setMaskPosition(finger, 1, 1, true, 0.8f, 1);
        ASSERT_NE(element->currentCursor(), nullptr);
        EXPECT_TRUE(element->currentCursor()->visible());
        // The cursor is a child of the element and is placed in the element's own flipped and
        // rotated space. Converting it back to world space must give the finger again.
        Point cursor = element->convertToWorldSpace(element->currentCursor()->position());
        EXPECT_NEAR(cursor.x, 32 + finger.x, 1e-3);
        EXPECT_NEAR(cursor.y, 32 + finger.y, 1e-3);
        element->touchEnd();
        EXPECT_FALSE(element->currentCursor()->visible());

        EXPECT_TRUE(pixelNear(drawnPixel(20, 40), {0, 0, 0, 255}));
        // Pixels (44, 40) and (20, 24) mirror the finger across the centre in x and in y. A stamp
        // that ignored a flip would land on one of them, so both must stay white.
        EXPECT_TRUE(pixelNear(drawnPixel(44, 40), {255, 255, 255, 255}));
        EXPECT_TRUE(pixelNear(drawnPixel(20, 24), {255, 255, 255, 255}));
    }
}

TEST_F(ShadedElementTest, EraseRestoreOpacityAndReset) {
    auto element = place<SolidElement>("white.png");
    ASSERT_NE(element, nullptr);
    // Each call is a complete stroke at the centre, so no stamp depends on the position of the one
    // before it.
    auto paint = [&](bool erase, float opacity, int mode) {
        element->touchStart();
        element->setMaskPosition({0, 0}, 1, mode, erase, 0.8f, opacity);
        element->touchEnd();
    };
    const RGBA shown{255, 255, 255, 255}, hidden{0, 0, 0, 255};

    // Painting ignores and keeps a clip box of the screen.
    auto& cache = gl::StateCache::shared();
    cache.setScissorEnabled(true);
    // A one-pixel box in the corner would cut away the stamp at the centre if it applied while the
    // mask is painted.
    cache.setScissorBox(0, 0, 1, 1);
    paint(true, 1, 0);
    EXPECT_TRUE(cache.scissorEnabled());
    // The box has to be off again before drawnPixel(), or it would clip the screen drawing as
    // well.
    cache.setScissorEnabled(false);
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), hidden));
    paint(false, 1, 0);
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), shown));

    // One stamp at opacity 0.5 hides half.
    paint(true, 0.5f, 2);
    EXPECT_EQ(element->currentBrush(), element->squareEraseBrush().get());
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), {128, 128, 128, 255}, 3));

    // Mode 7 paints with the hard brush.
    paint(true, 1, 7);
    EXPECT_EQ(element->currentBrush(), element->hardEraseBrush().get());
    EXPECT_EQ(element->currentCursor(), element->hardBrushOutline().get());
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), hidden));

    element->maskReset();
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), shown));
    // The screen check above looks at one pixel. Reading the mask back shows that red is 0
    // everywhere, so the reset left no trace of a stroke.
    auto pixels = element->mask()->readImage();
    ASSERT_TRUE(pixels.has_value());
    for (int y = 0; y < pixels->height(); ++y)
        for (int x = 0; x < pixels->width(); ++x) ASSERT_EQ(pixels->pixel(x, y)[0], 0) << x << "," << y;
}

// A second event stamps at every step along the way and once more at the new point. For 9 points
// at step 4 that is 0, 4 and 8 plus the end, so 4 stamps; a distance of 1 or less gives the end
// alone.
TEST_F(ShadedElementTest, GapFillingStampsATenthOfTheBrushApart) {
    // A 40-point brush at scale 1 steps 4 mask points.
    struct Case {
        const char* name;
        float elementScale, viewScale, brushSize;
        double distance;  // between the two events, in mask points
        size_t secondStamps;
        // The brush scale is brush size / 4, divided by view scale and element scale: 16 / 4 / (2
        // x 2) = 1 in the zoomed case. On the tablet it is multiplied by the content scale.
        float brushScale = 1;
        bool pad = false;
    };
    const Case cases[] = {
        {"50 apart", 1, 1, 4, 50, 14},      // i = 0, 4, ..., 48 and the new point
        {"9 apart", 1, 1, 4, 9, 4},         // i = 0, 4, 8
        {"1.5 apart", 1, 1, 4, 1.5, 2},     // i = 0 and the new point
        {"1 apart", 1, 1, 4, 1, 1},         // dist <= 1: the new point only
        {"0.5 apart", 1, 1, 4, 0.5, 1},
        {"zoomed and scaled", 2, 2, 16, 50, 14},
        // Brush scale 0.25: step floor(40 x 0.25 / 10) = 1.
        {"small brush", 1, 1, 1, 5, 6, 0.25f},
        // On a tablet the brush scale takes the content scale (2); the
        // brush is 20 points wide there, so the step stays 4.
        {"tablet", 1, 1, 4, 50, 14, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The device profile lives for one pass of the loop. The screen set with it is not put
        // back here, so the tablet case should stay last in the list.
        std::optional<services::DeviceProfile::Scoped> device;
        if (c.pad) {
            device.emplace(testsupport::padProfile());
            useScreen(64, 64, 2);
        }
        // The larger picture leaves room for the 50-point strokes: from 30 to 80 at element scale
        // 1, and from 40 to 90 at scale 2.
        auto element = place<SolidElement>("big.png");
        ASSERT_NE(element, nullptr);
        element->setScale(c.elementScale);
        auto& log = gl::DrawLog::shared();

        element->touchStart();
        log.reset();
        element->setMaskPosition({-20, 0}, c.viewScale, 1, true, c.brushSize, 1);
        // The first event of a stroke has no earlier point to connect to, so it makes a single
        // stamp.
        EXPECT_EQ(stampsInto(*element), 1u);
        Point first = element->lastTouch();
        EXPECT_NEAR(first.x, element->contentSize().width / 2 - 20 / c.elementScale, 1e-9);

        log.reset();
        // Distances are listed in mask points while the finger moves in the parent's space, hence
        // the factor of the element scale.
        element->setMaskPosition({-20 + c.distance * c.elementScale, 0}, c.viewScale, 1, true, c.brushSize, 1);
        EXPECT_EQ(stampsInto(*element), c.secondStamps);
        EXPECT_FLOAT_EQ(element->currentBrush()->scaleX(), c.brushScale);
        EXPECT_FLOAT_EQ(element->currentCursor()->scaleX(), c.brushScale);
        EXPECT_NEAR(element->lastTouch().x - first.x, c.distance, 1e-9);
    }
}

TEST_F(ShadedElementTest, ANewStrokeDrawsNoLineFromTheLastOne) {
    auto element = place<SolidElement>("big.png");
    ASSERT_NE(element, nullptr);
    element->touchStart();
    element->setMaskPosition({-40, -40}, 1, 1, true, 4, 1);
    element->touchEnd();
    // (-1, -1) stands for no earlier point. Ending a stroke must restore it, because the next
    // stroke would otherwise be joined to this one.
    EXPECT_EQ(element->lastTouch(), Point(-1, -1));

    gl::DrawLog::shared().reset();
    element->touchStart();
    element->setMaskPosition({40, 40}, 1, 1, true, 4, 1);
    // Joined to the last stroke, this event would bridge 80 points on each axis, about 113 in all,
    // and make 30 stamps at a step of 4.
    EXPECT_EQ(stampsInto(*element), 1u);
    // Mask y runs downwards: the finger at (40, 40) from the centre of a 100-point picture is x =
    // 50 + 40 and y = 50 - 40.
    EXPECT_EQ(element->lastTouch(), Point(90, 10));
}

// Kinds and record pushes

TEST_F(ShadedElementTest, KindsSetUpTheirCodeBlendAndMask) {
    // Layout factors other than 1 make it visible that the brush outlines take the first of them
    // as their scale.
    engine::Director::sharedDirector().setLayoutFactors(1.940625f, 1.29375f);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<SolidElement>()> make;
        float code;
        bool alphaSupport;
        int64_t blendMode;
        engine::BlendFunc blend;
    };
    const engine::BlendFunc over{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, add{GL_SRC_ALPHA, GL_ONE};
    const Case cases[] = {
        {"SolidElement", [] { return SolidElement::createWithFile("object.png", 1, 1, 1); }, 17, true, 1, over},
        {"BlurElement", [] { return BlurElement::createWithFile("object.png", 1, 1, 1); }, 16, false, 0, add},
        {"SourceElement", [] { return SourceElement::createWithFile("object.png", 1, 1, 1); }, 12, false, 0, add},
        {"FireElement", [] { return FireElement::createWithFile("object.png", 1, 1, 1); }, 18, true, 1, over},
        {"PlasmaElement", [] { return PlasmaElement::createWithFile("object.png", 1, 1, 1); }, 18, true, 1, over},
        {"GlowElement", [] { return GlowElement::createWithFile("object.png", 1, 1, 1); }, 18, false, 0, add},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = c.make();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->e0()->elementType, c.code);
        EXPECT_EQ(element->e0()->elementName, std::string(c.name));
        EXPECT_EQ(element->e0()->alphaSupport, c.alphaSupport);
        EXPECT_EQ(element->e0()->blendMode, c.blendMode);
        EXPECT_EQ(element->e()->blendMode, c.blendMode);
        EXPECT_EQ(element->blendFunc(), c.blend);
        // This is false even for kinds with blend mode 1. The flag turns true when a record with
        // that mode is pushed, as the blend mode test below shows.
        EXPECT_FALSE(element->opacityModifyRGB());
        EXPECT_EQ(element->lastTouch(), Point(-1, -1));
        ASSERT_NE(element->mask(), nullptr);
        EXPECT_EQ(element->mask()->pixelsWide(), 48);
        for (const auto& outline :
             {element->softBrushOutline(), element->hardBrushOutline(), element->squareBrushOutline()}) {
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->parent(), element.get());
            // Outlines stay hidden until a stroke shows the one for its brush.
            EXPECT_FALSE(outline->visible());
            EXPECT_EQ(outline->opacity(), 127);
            EXPECT_FLOAT_EQ(outline->scaleX(), 1.940625f);
        }
        ASSERT_NE(element->shaderProgram(), nullptr);
        // A clear mask and neutral gamma change nothing: the program leaves
        // those stages out.
        EXPECT_EQ(element->maskLocation(), -1);
        EXPECT_EQ(element->shaderLocations().shaderGamma, -1);
        EXPECT_EQ(element->shaderLocations().shaderTempurature, -1);
    }
    // Elements whose inputs need the same stages share one program.
    auto a = SolidElement::createWithFile("object.png", 1, 1, 1);
    auto b = SolidElement::createWithFile("object.png", 1, 1, 1);
    // Compares the program objects themselves, so equal but separately built programs would fail.
    EXPECT_EQ(a->shaderProgram(), b->shaderProgram());
}

TEST_F(ShadedElementTest, MaskIsTheContentInWholePointsAtContentScale) {
    // The content scale has to be set before the element is created, since the picture's size in
    // points and the mask both follow from it.
    useScreen(64, 64, 2);
    writePNG(dir_.file("odd.png"), solidImage(45, 31, 255, 255, 255, 255));
    auto element = SolidElement::createWithFile("odd.png", 1, 1, 1);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->mask(), nullptr);
    // 22.5 x 15.5 points: 22 x 15 whole points, 44 x 30 pixels.
    EXPECT_EQ(element->mask()->pixelsWide(), 44);
    EXPECT_EQ(element->mask()->pixelsHigh(), 30);
}

TEST_F(ShadedElementTest, BlendModeOfThePushedRecord) {
    struct Case {
        int64_t mode;
        engine::BlendFunc blend;
        bool premultiplied;
    };
    const Case cases[] = {
        {0, {GL_SRC_ALPHA, GL_ONE}, false},
        {1, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
        {2, {GL_SRC_ALPHA, GL_ONE}, false},  // a flare element would take (dst colour, one)
        {5, {GL_SRC_ALPHA, GL_ONE}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto element = place<SolidElement>("object.png");
        ASSERT_NE(element, nullptr);
        TZElementProperties p;
        p.blendMode = c.mode;
        element->setElementProperties(p);
        EXPECT_EQ(element->e()->blendMode, c.mode);
        EXPECT_EQ(element->blendFunc(), c.blend);
        EXPECT_EQ(element->opacityModifyRGB(), c.premultiplied);
        gl::DrawLog::shared().reset();
        // The parent is visited without a background, so the log holds nothing but its draws. The
        // check on the last one shows that the pushed blend reaches GL and is not merely stored in
        // the element.
        parent_->visit();
        ASSERT_FALSE(gl::DrawLog::shared().draws().empty());
        EXPECT_EQ(gl::DrawLog::shared().draws().back().blendSrc, c.blend.src);
        EXPECT_EQ(gl::DrawLog::shared().draws().back().blendDst, c.blend.dst);
    }
}

// One record goes to three kinds, with nearly every field away from its default, so a field that a
// kind skips can be told from one it takes.
TEST_F(ShadedElementTest, PushesOfSolidSourceAndFire) {
    TZElementProperties p;
    p.brightness = 0.5f;
    p.sourceBrightness = 0.8f;
    p.artifactBrightness = 0.1f;  // not read by shaded kinds
    p.angle = 30;
    p.flipX = true;
    p.scaleXY = 2;
    p.gamma = 3;
    p.fog = 0.4f;
    p.saturation = 0.2f;
    p.tempurature = 0.9f;
    p.glowIntensity = 0.5f;
    p.blurSize = 2;
    p.blendMode = 1;
    p.colorTintR = 1, p.colorTintG = 0.5f, p.colorTintB = 0.2f;

    auto solid = SolidElement::createWithFile("object.png", 1, 1, 1);
    auto source = SourceElement::createWithFile("object.png", 1, 1, 1);
    auto fire = FireElement::createWithFile("object.png", 1, 1, 1);
    ASSERT_TRUE(solid && source && fire);
    solid->setInitialRotation(10);
    source->setInitialRotation(10);
    // The loop checks what the three kinds have in common. flipX shows as a negative x scale, and
    // colour parts are truncated: 0.5 x 255 = 127.5 becomes 127.
    for (SolidElement* element : std::initializer_list<SolidElement*>{solid.get(), source.get(), fire.get()}) {
        element->setElementProperties(p);
        SCOPED_TRACE(*element->e0()->elementName);
        EXPECT_EQ(element->opacity(), 102);  // trunc(0.5 x 255 x 0.8)
        EXPECT_FLOAT_EQ(element->scaleX(), -2);
        EXPECT_FLOAT_EQ(element->scaleY(), 2);
        EXPECT_FLOAT_EQ(element->e()->blurSize, 2);
        EXPECT_EQ(element->color(), (engine::Color3B{255, 127, 51}));
    }
    // The record's angle is added to the initial rotation: 10 + 30. The fire was given no initial
    // rotation and is left out here.
    EXPECT_FLOAT_EQ(solid->rotation(), 40);
    EXPECT_FLOAT_EQ(source->rotation(), 40);

    // The solid takes the picture settings and the blend.
    EXPECT_FLOAT_EQ(solid->e()->gamma, 3);
    EXPECT_FLOAT_EQ(solid->e()->fog, 0.4f);
    EXPECT_FLOAT_EQ(solid->e()->saturation, 0.2f);
    EXPECT_FLOAT_EQ(solid->e()->tempurature, 0.9f);
    EXPECT_EQ(solid->blendFunc(), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));

    // The source takes none of them and stays additive.
    EXPECT_FLOAT_EQ(source->e()->gamma, 1);
    EXPECT_FLOAT_EQ(source->e()->fog, 0);
    EXPECT_FLOAT_EQ(source->e()->saturation, 1);
    EXPECT_EQ(source->e()->blendMode, 0);
    EXPECT_EQ(source->blendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FALSE(source->opacityModifyRGB());

    // The fire takes the glow intensity in place of the temperature.
    EXPECT_FLOAT_EQ(fire->e()->tempurature, 0.5f);
    EXPECT_FLOAT_EQ(fire->e()->glowIntensity, 0.5f);
    EXPECT_FLOAT_EQ(fire->e()->gamma, 3);
    ASSERT_NE(fire->fireGlow(), nullptr);
    // 0.5 x 255 = 127.5, truncated. A new fire has its glow at opacity 0, so the push is what
    // makes it visible.
    EXPECT_EQ(fire->fireGlow()->opacity(), 127);
}

TEST_F(ShadedElementTest, FireKindsCarryTheirGlow) {
    auto fire = FireElement::createWithFile("object.png", 1, 1, 1);
    ASSERT_NE(fire, nullptr);
    auto glow = fire->fireGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(fire->getChildByTag(FireElement::kGlowTag), glow);
    EXPECT_EQ(glow->zOrder(), 1);
    EXPECT_EQ(glow->e0()->elementType, 12);
    EXPECT_EQ(glow->opacity(), 0);
    EXPECT_FLOAT_EQ(glow->scaleX(), 6);  // twice 48 over 16
    EXPECT_FLOAT_EQ(glow->scaleY(), 6);
    // The middle of the 48-point object, in the fire's own coordinates.
    EXPECT_EQ(glow->position(), Point(24, 24));

    auto plasma = PlasmaElement::createWithFile("object.png", 1, 1, 1);
    ASSERT_NE(plasma, nullptr);
    size_t glows = 0;
    // A lookup by tag returns a single child and would not reveal a second glow with the same tag,
    // so the children are counted.
    for (const auto& child : plasma->children()) glows += child->tag() == FireElement::kGlowTag;
    EXPECT_EQ(glows, 1u);
    ASSERT_NE(plasma->fireGlow(), nullptr);
    EXPECT_EQ(plasma->fireGlow()->e0()->imageName, std::string("fp_plasmaGlow.png"));
    EXPECT_EQ(plasma->getChildByTag(FireElement::kGlowTag), plasma->fireGlow());

    auto thrust = GlowElement::createWithFile("object.png", 1, 1, 1);
    ASSERT_NE(thrust, nullptr);
    ASSERT_NE(thrust->fireGlow(), nullptr);
    EXPECT_EQ(thrust->fireGlow()->e0()->imageName, std::string("thrustGlow2.png"));
    EXPECT_FLOAT_EQ(thrust->fireGlow()->scaleX(), 1.2f);  // 48 / 16 x 0.4
    EXPECT_FLOAT_EQ(thrust->fireGlow()->scaleY(), 1.44f);
    // The thrust glow sits off centre, at 48 x 0.2 = 9.6 across and half the height up.
    EXPECT_NEAR(thrust->fireGlow()->position().x, 9.6, 1e-6);
    EXPECT_NEAR(thrust->fireGlow()->position().y, 24, 1e-6);
    // Calling this on a finished element swaps the picture from thrustGlow2 to thrustGlow1. The
    // child found by tag must be the new glow, not the one it replaced.
    thrust->setFireGlow();
    EXPECT_EQ(thrust->fireGlow()->e0()->imageName, std::string("thrustGlow1.png"));
    EXPECT_EQ(thrust->getChildByTag(FireElement::kGlowTag), thrust->fireGlow());
}

TEST_F(ShadedElementTest, MissingBrushPicturesPaintNothingAndDoNotFail) {
    // The pictures are removed before the element is created, so it cannot have loaded them
    // already.
    std::filesystem::remove(dir_.file("hardBrush.png"));
    std::filesystem::remove(dir_.file("hardBrushOutline.png"));
    auto element = place<SolidElement>("white.png");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->hardEraseBrush(), nullptr);
    element->touchStart();
    // Mode 1 asks for the missing brush. The stroke must run through to touchEnd() and leave the
    // mask clear, so the picture stays white.
    element->setMaskPosition({0, 0}, 1, 1, true, 0.8f, 1);
    element->touchEnd();
    EXPECT_TRUE(pixelNear(drawnPixel(32, 32), {255, 255, 255, 255}));
}

// Bundle pictures

TEST(ShadedElementPictures, BundleHasEveryBrushCursorAndGlowInBothVariants) {
    const char* names[] = {"softBrush",        "hardBrush",          "squareBrush",   "softBrushOutline",
                           "hardBrushOutline", "squareBrushOutline", "fireElementGlow", "fp_plasmaGlow",
                           "thrustGlow1",      "thrustGlow2"};
    const std::string bundle = ORVANTA_TEST_BUNDLE;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto plain = gfx::decodeImageFile(bundle + "/" + name + ".png");
        auto hd = gfx::decodeImageFile(bundle + "/" + name + "-hd.png");
        ASSERT_TRUE(plain && hd);
        EXPECT_EQ(hd.image->width(), 2 * plain.image->width());
        EXPECT_EQ(hd.image->height(), 2 * plain.image->height());
        const gfx::Image& image = *hd.image;
        // Nothing reaches the corners; brushes and cursors are white.
        EXPECT_EQ(image.pixel(0, 0)[3], 0);
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1)[3], 0);
        // The capital B matters: it matches the three brushes and their outlines and none of the
        // glow names. For glows the scan below ends before its first row.
        bool white = std::string(name).find("Brush") != std::string::npos;
        for (int y = 0; y < image.height() && white; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint8_t* p = image.pixel(x, y);
                // Fully transparent pixels may hold any colour, so only those with some alpha have
                // to be white.
                if (p[3] > 0) {
                    ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << x << "," << y;
                }
            }
    }
    // Brushes cover their centre fully; cursors leave it clear.
    auto hard = gfx::decodeImageFile(bundle + "/hardBrush.png");
    auto ring = gfx::decodeImageFile(bundle + "/hardBrushOutline.png");
    ASSERT_TRUE(hard && ring);
    // The centre is taken as pixel (64, 64) of the plain variant. Pictures of another size would
    // need another point here.
    EXPECT_EQ(hard.image->pixel(64, 64)[3], 255);
    EXPECT_EQ(ring.image->pixel(64, 64)[3], 0);
}

} // namespace
