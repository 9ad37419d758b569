// Render textures at content scale 2: sizes, zero fill, drawing inside
// begin/end, read-back top row first, state restored, use on unit 1.
#include "platform/engine/GLProgram.h"
#include "platform/engine/Layer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/DrawLog.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using testsupport::pixelNear;

namespace {

// These tests draw into off-screen textures and then check the result in two ways: by reading the
// pixels back as an image, or by showing the texture on the screen and sampling the framebuffer.
// Sizes are given in points and land on twice as many pixels, so most expected coordinates are
// point positions times two. Drawing goes between begin() and end(), which must come in pairs
// because they swap the framebuffer, viewport and matrices. Image rows count from the top, while
// screen pixels count from the bottom.
class RenderTextureTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        useScreen(64, 64, 2.0f);  // 32 x 32 points
    }
};

TEST_F(RenderTextureTest, SizesInPointsAndInPixels) {
    auto rt = RenderTexture::create(10, 6);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->pixelsWide(), 20);
    EXPECT_EQ(rt->pixelsHigh(), 12);
    EXPECT_EQ(rt->texture()->contentSize(), Size(10, 6));
    EXPECT_EQ(rt->sprite()->contentSize(), Size(10, 6));

    auto px = RenderTexture::createInPixels(7, 5);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->pixelsWide(), 7);
    EXPECT_EQ(px->pixelsHigh(), 5);
    // The pixel size is divided by the content scale and not rounded: 7 / 2 = 3.5 and 5 / 2 = 2.5.
    EXPECT_EQ(px->texture()->contentSize(), Size(3.5, 2.5));

    foundation::Log::Capture capture;
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
    EXPECT_EQ(RenderTexture::createInPixels(Texture2D::maxTextureSize() + 1, 4), nullptr);
    // Both refused sizes give a null pointer, and together they log exactly two lines.
    EXPECT_EQ(capture.lines().size(), 2u);
}

// A new render texture is zeroed whatever clear colour, scissor and colour
// mask are set, and leaves them, and the framebuffer bound, as they were.
TEST_F(RenderTextureTest, StartsZeroedAndLeavesTheClearStateAlone) {
    auto& cache = gl::StateCache::shared();
    // The binding is read rather than assumed to be 0, so the check holds whatever framebuffer the
    // fixture draws to.
    const GLuint screenFbo = cache.framebuffer();
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    // glClear obeys the colour mask and the scissor, so with green masked off a plain clear would
    // leave the green bytes of new storage undefined.
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    cache.setScissorEnabled(true);

    auto rt = RenderTexture::createInPixels(9, 7);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(cache.framebuffer(), screenFbo);
    EXPECT_TRUE(cache.scissorEnabled());
    GLfloat colour[4];
    GLboolean mask[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FLOAT_EQ(colour[1], 0.4f);
    EXPECT_FLOAT_EQ(colour[3], 0.8f);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[0], GL_TRUE);
    // Mask and scissor go back to normal before the read-back, so they cannot influence it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cache.setScissorEnabled(false);

    auto blank = rt->readImage(true);
    ASSERT_TRUE(blank.has_value());
    for (size_t i = 0; i < blank->byteCount(); ++i) ASSERT_EQ(blank->data()[i], 0) << "byte " << i;
}

TEST_F(RenderTextureTest, RoundTripTopRowFirstWithAndWithoutAlpha) {
    auto rt = RenderTexture::create(10, 6);
    ASSERT_NE(rt, nullptr);

    auto blank = rt->readImage(true);
    ASSERT_TRUE(blank.has_value());
    for (size_t i = 0; i < blank->byteCount(); ++i) ASSERT_EQ(blank->data()[i], 0) << "byte " << i;

    auto& cache = gl::StateCache::shared();
    const GLuint screenFbo = cache.framebuffer();
    const gl::Box screenViewport = cache.viewportBox();
    const Mat4 projection = projectionStack().top();
    modelViewStack().push();
    // begin() has to replace this offset with a matrix of its own. If it leaked in, everything
    // drawn below would move by 5 points, or 10 pixels, and the pixel checks would fail.
    modelViewStack().mult(Mat4::translation(5, 5));
    const Mat4 modelView = modelViewStack().top();

    // Upper half opaque red, a half-covered strip of premultiplied orange at
    // the bottom left.
    auto top = LayerColor::create({255, 0, 0, 255}, 10, 3);
    // Points 3 to 6 counted from the bottom are the top half, which is image rows 0 to 5 after
    // read-back.
    top->setPosition({0, 3});
    TexturePtr orange =
        TextureCache::sharedTextureCache().addImage(solidImage(1, 1, 200, 100, 50, 128), "orange");
    auto strip = Sprite::createWithTexture(orange);
    strip->setAnchorPoint({0, 0});
    // Dividing by the content size makes the strip 5 x 1 points whatever the texture's own size.
    // The 1 pixel image is 0.5 points wide, so the scale is 10, and the strip covers columns 0 to
    // 9 of rows 10 and 11.
    strip->setScaleX(float(5 / strip->contentSize().width));
    strip->setScaleY(float(1 / strip->contentSize().height));
    rt->begin();
    EXPECT_EQ(cache.framebuffer(), rt->framebuffer());
    EXPECT_EQ(cache.viewportBox(), (gl::Box{0, 0, 20, 12}));
    top->visit();
    strip->visit();
    rt->end();

    EXPECT_EQ(cache.framebuffer(), screenFbo);
    // end() must bring back the viewport, projection and model view as well as the framebuffer, or
    // the next screen drawing would use the texture's geometry.
    EXPECT_EQ(cache.viewportBox(), screenViewport);
    EXPECT_EQ(projectionStack().top(), projection);
    EXPECT_EQ(modelViewStack().top(), modelView);
    modelViewStack().pop();

    auto withAlpha = rt->readImage(true);
    ASSERT_TRUE(withAlpha.has_value());
    EXPECT_EQ(withAlpha->width(), 20);
    EXPECT_EQ(withAlpha->height(), 12);
    EXPECT_FLOAT_EQ(withAlpha->scale(), 2.0f);
    EXPECT_TRUE(withAlpha->premultiplied());
    EXPECT_TRUE(pixelNear(*withAlpha, 0, 0, {255, 0, 0, 255}, 0));     // top row first
    EXPECT_TRUE(pixelNear(*withAlpha, 19, 5, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(*withAlpha, 19, 6, {0, 0, 0, 0}, 0));
    // Premultiplying turns 200, 100, 50 at alpha 128 into 100, 50, 25, for example 200 x 128 / 255
    // = 100.4. The tolerance of 1 absorbs rounding.
    EXPECT_TRUE(pixelNear(*withAlpha, 0, 11, {100, 50, 25, 128}, 1));  // bottom row
    EXPECT_TRUE(pixelNear(*withAlpha, 9, 10, {100, 50, 25, 128}, 1));
    EXPECT_TRUE(pixelNear(*withAlpha, 10, 11, {0, 0, 0, 0}, 0));

    auto opaque = rt->readImage(false);
    ASSERT_TRUE(opaque.has_value());
    EXPECT_FALSE(opaque->premultiplied());
    EXPECT_TRUE(pixelNear(*opaque, 0, 0, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(*opaque, 19, 6, {0, 0, 0, 255}, 0));
    // Without alpha the stored colour is kept as it is and not divided by the old alpha: 100, 50,
    // 25 stays and only alpha becomes 255. An empty pixel therefore reads as opaque black.
    EXPECT_TRUE(pixelNear(*opaque, 0, 11, {100, 50, 25, 255}, 1));

    // clear() outside begin/end leaves the bindings alone.
    rt->clear(0, 0, 1, 1);
    EXPECT_EQ(cache.framebuffer(), screenFbo);
    auto cleared = rt->readImage(true);
    EXPECT_TRUE(pixelNear(*cleared, 7, 7, {0, 0, 255, 255}, 0));
}

TEST_F(RenderTextureTest, SpriteShowsItUprightAndNodesDrawOutsideTheirParent) {
    auto rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);

    // The child is visited on its own: the parent's scale and offset do not apply.
    auto parent = Node::create();
    parent->setScale(3);
    // With the parent's transform the child would start at x = 100, y = 100 + 3 x 28 = 184, far
    // outside the 32 point texture, and nothing would be drawn.
    parent->setPosition({100, 100});
    auto child = LayerColor::create({0, 255, 0, 255}, 8, 4);
    child->setPosition({0, 28});  // top-left corner of the texture
    parent->addChild(child);
    rt->beginWithClear(0, 0, 0, 0);
    child->visit();
    rt->end();

    rt->setPosition({16, 16});  // the sprite is centred on the render texture's position
    rt->visit();
    // The child covers 8 x 4 points from (0, 28), so pixels 0 to 15 across and 56 to 63 up. The
    // four samples sit on both sides of its right and lower edges; an upside-down sprite would
    // show it at rows 0 to 7 instead.
    EXPECT_TRUE(pixelNear(testsupport::glPixel(1, 62), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(15, 57), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(16, 62), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(1, 55), {0, 0, 0, 0}, 0));
}

// Samples unit 1 through a uniform of its own, as the photo and object shaders do.
TEST_F(RenderTextureTest, TextureSampledOnUnitOneWithCustomUniforms) {
    auto rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    auto top = LayerColor::create({255, 255, 255, 255}, 32, 16);
    top->setPosition({0, 16});
    rt->beginWithClear(0, 0, 0, 0);
    top->visit();
    rt->end();

    const char* frag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec3 u_tint;
void main() {
    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * u_tint, c.a) * texture2D(u_mask, v_texCoord).r;
}
)";
    auto program = GLProgram::createWithSources(shaders::kPositionTextureColorVert, frag);
    // createWithSources hands back the standard program when a build fails, so a non-null result
    // proves nothing. Only a different pointer shows that the custom shader was built.
    ASSERT_NE(program, ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureColor));
    GLint mask = program->uniformLocation("u_mask");
    GLint tint = program->uniformLocation("u_tint");
    ASSERT_GE(mask, 0);
    ASSERT_GE(tint, 0);
    EXPECT_EQ(program->uniformLocation("u_missing"), -1);

    // A sprite with its own program and its own draw.
    class Masked : public Sprite {
    public:
        GLProgramPtr program;
        // GL ignores writes to location -1, so a location left unset would make the draw wrong
        // without any error.
        GLint mask = -1, tint = -1;
        TexturePtr maskTexture;
        void draw() override {
            auto& cache = gl::StateCache::shared();
            cache.blendFunc(blendFunc().src, blendFunc().dst);
            // glUniform calls act on the program in use, so this has to come before the uniforms
            // are set.
            program->use();
            program->setUniformsForBuiltins();
            program->setUniform3f(tint, 1.0f, 0.5f, 0.0f);
            cache.bindTexture2DN(1, maskTexture->name());
            // A sampler uniform takes the texture unit, here 1, and not the texture's name.
            program->setUniform1i(mask, 1);
            cache.bindTexture2DN(0, texture()->name());
            bindQuadAttributes();
            cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    };
    auto s = std::make_shared<Masked>();
    ASSERT_TRUE(s->initWithTexture(
        TextureCache::sharedTextureCache().addImage(solidImage(2, 2, 255, 255, 255, 255), "white")));
    s->program = program;
    s->mask = mask;
    s->tint = tint;
    s->maskTexture = rt->texture();
    // The flip changes v_texCoord, which both samplers share. The white picture looks the same
    // either way, so only the mask shows whether the flip is right.
    s->setFlipY(true);  // the render texture's rows are bottom first
    s->setAnchorPoint({0, 0});
    // The 2 pixel picture is 1 point wide, so a scale of 32 covers the whole screen.
    s->setScale(float(32 / s->contentSize().width));

    // Drawing into the render texture came earlier, so the log is emptied to leave just the masked
    // sprite's draw.
    gl::DrawLog::shared().reset();
    s->visit();
    const auto& log = gl::DrawLog::shared().draws();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].texture1, rt->texture()->name());
    EXPECT_EQ(log[0].program, program->program());
    // Pixel row 50 lies in the white upper half of the mask, so the tint shows through: 255 x 0.5
    // rounds to 128 for green. Row 10 lies in the empty half, where the mask multiplies colour and
    // alpha by 0.
    EXPECT_TRUE(pixelNear(testsupport::glPixel(10, 50), {255, 128, 0, 255}, 1));
    EXPECT_TRUE(pixelNear(testsupport::glPixel(10, 10), {0, 0, 0, 0}, 0));
}

} // namespace

namespace {

// Reserved storage is taken by the next texture of its size and RGBA form:
// a picture uploaded into it reads back as uploaded, a render texture made
// on it starts zeroed, and other sizes and forms make their own.
TEST_F(RenderTextureTest, ReservedStorageIsTakenBySizeAndHoldsWhatItShould) {
    // Reserved storage is shared by the whole class, so the counts below are exact only from an
    // empty start.
    Texture2D::releaseReservedStorage();
    Texture2D::reserveStorage(9, 7);
    Texture2D::reserveStorage(9, 7);
    Texture2D::reserveStorage(0, 7);  // refused
    EXPECT_EQ(Texture2D::reservedStorageCount(), 2u);

    // Same size but another format, then same format but swapped sides: neither may take a
    // reserved block, so the count stays at 2.
    EXPECT_NE(Texture2D::createWithData(nullptr, PixelFormat::A8, 9, 7), nullptr);
    EXPECT_NE(Texture2D::createWithData(nullptr, PixelFormat::RGBA8888, 7, 9), nullptr);
    EXPECT_EQ(Texture2D::reservedStorageCount(), 2u);

    std::vector<uint8_t> red(9 * 7 * 4);
    // Each pixel is four bytes, and setting the first and last gives opaque red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    auto picture = Texture2D::createWithData(red.data(), PixelFormat::RGBA8888, 9, 7);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Texture2D::reservedStorageCount(), 1u);
    auto shown = RenderTexture::createInPixels(9, 7);  // takes the other one
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Texture2D::reservedStorageCount(), 0u);
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setAnchorPoint({0, 0});
    shown->begin();
    sprite->visit();
    shown->end();
    auto read = shown->readImage(true);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(pixelNear(*read, 4, 3, {255, 0, 0, 255}, 0));

    // Reserved storage is handed on, so the new render texture must clear it itself instead of
    // relying on fresh memory.
    Texture2D::reserveStorage(9, 7);
    auto again = RenderTexture::createInPixels(9, 7);
    ASSERT_NE(again, nullptr);
    auto blank = again->readImage(true);
    ASSERT_TRUE(blank.has_value());
    for (size_t i = 0; i < blank->byteCount(); ++i) ASSERT_EQ(blank->data()[i], 0) << "byte " << i;

    // No texture takes this block, so the release alone has to bring the count to 0.
    Texture2D::reserveStorage(3, 3);
    Texture2D::releaseReservedStorage();
    EXPECT_EQ(Texture2D::reservedStorageCount(), 0u);
}

} // namespace
