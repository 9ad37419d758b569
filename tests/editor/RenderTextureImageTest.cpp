// Pictures read back from a render texture, and the render texture sized in
// pixels.
#include "editor/RenderTextureImage.h"
#include "platform/engine/Layer.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"

using testsupport::pixelNear;

namespace {

class RenderTextureImageTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        useScreen(64, 64, 2.0f);
    }
    // 4 x 4 points (8 x 8 pixels): premultiplied half-transparent orange,
    // the top half opaque blue.
    engine::RenderTexturePtr drawn() {
        auto rt = engine::RenderTexture::create(4, 4);
        if (!rt) return nullptr;
        auto top = engine::LayerColor::create({0, 0, 255, 255}, 4, 2);
        top->setPosition({0, 2});
        rt->beginWithClear(0.5f, 0.25f, 0.0f, 0.5f);
        top->visit();
        rt->end();
        return rt;
    }
};

TEST_F(RenderTextureImageTest, PictureWithAndWithoutAlpha) {
    auto rt = drawn();
    ASSERT_NE(rt, nullptr);

    gfx::ImageRef withAlpha = RenderTextureImage::getUIImage(*rt, true);
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(withAlpha->width(), 8);
    EXPECT_EQ(withAlpha->height(), 8);
    EXPECT_FLOAT_EQ(withAlpha->scale(), 2.0f);
    EXPECT_EQ(withAlpha->pointSize(), Size(4, 4));
    EXPECT_EQ(withAlpha->orientation(), gfx::OrientationUp);
    EXPECT_TRUE(withAlpha->premultiplied());
    EXPECT_TRUE(pixelNear(*withAlpha, 3, 0, {0, 0, 255, 255}, 0));  // top row first
    EXPECT_TRUE(pixelNear(*withAlpha, 3, 7, {128, 64, 0, 128}, 1));

    gfx::ImageRef opaque = RenderTextureImage::getUIImage(*rt, false);
    ASSERT_NE(opaque, nullptr);
    EXPECT_FLOAT_EQ(opaque->scale(), 2.0f);
    EXPECT_TRUE(pixelNear(*opaque, 3, 0, {0, 0, 255, 255}, 0));
    EXPECT_TRUE(pixelNear(*opaque, 3, 7, {128, 64, 0, 255}, 1));  // alpha ignored, colour as stored

    // Without an argument alpha is kept; the bitmap form is the same pixels.
    auto bitmap = RenderTextureImage::newCGImage(*rt);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->premultiplied());
    EXPECT_TRUE(pixelNear(*bitmap, 0, 7, {128, 64, 0, 128}, 1));
}

TEST_F(RenderTextureImageTest, FailedReadBackGivesNoPicture) {
    auto rt = drawn();
    ASSERT_NE(rt, nullptr);
    // The framebuffer goes away behind the render texture's back: binding
    // its name again gives one without an attachment.
    GLuint fbo = rt->framebuffer();
    glDeleteFramebuffers(1, &fbo);
    foundation::Log::Capture log;
    EXPECT_EQ(RenderTextureImage::getUIImage(*rt, true), nullptr);
    EXPECT_EQ(RenderTextureImage::newCGImage(*rt, false), nullptr);
    EXPECT_TRUE(log.contains("reading back"));
}

TEST_F(RenderTextureImageTest, PixelSizedRenderTexture) {
    auto rt = RenderTextureImage::renderTextureWithWidth2(5, 3);  // content scale 2: still 5 x 3 pixels
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->pixelsWide(), 5);
    EXPECT_EQ(rt->pixelsHigh(), 3);
    EXPECT_EQ(rt->texture()->contentSizeInPixels(), Size(5, 3));
    EXPECT_TRUE(rt->sprite()->flipY());
    EXPECT_EQ(rt->sprite()->blendFunc(), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_TRUE(rt->sprite()->opacityModifyRGB());
    gl::StateCache::shared().bindTexture2DN(0, rt->texture()->name());
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);

    foundation::Log::Capture log;
    EXPECT_EQ(RenderTextureImage::initWithWidth2(5, 3, engine::PixelFormat::A8, 0), nullptr);
    EXPECT_TRUE(log.contains("only RGB and RGBA formats are valid for a render texture"));
    EXPECT_EQ(RenderTextureImage::initWithWidth2(0, 3, engine::PixelFormat::RGBA8888, 0), nullptr);
}

} // namespace
