// The GL state cache mirrors the real GL state, survives foreign changes
// after invalidate(), and records draws only after DrawLog::reset().
#include "platform/gl/DrawLog.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/StateCache.h"
#include "tests/support/HeadlessGL.h"

namespace {

// Asks the driver itself, so a comparison with the result does not depend on what the cache
// remembers.
GLint glInt(GLenum e) {
    GLint v = 0;
    glGetIntegerv(e, &v);
    return v;
}

class StateCacheTest : public testing::Test {
protected:
    void SetUp() override {
        fb_ = testsupport::HeadlessGL::ensure(32, 16);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use fb_
        // without checking it.
        ASSERT_NE(fb_, nullptr);
    }
    gl::Framebuffer* fb_ = nullptr;
    gl::StateCache& cache = gl::StateCache::shared();
};

TEST_F(StateCacheTest, CachedStateMatchesTheDriverAcrossForeignChanges) {
    EXPECT_EQ(fb_->width(), 32);
    EXPECT_EQ(cache.framebuffer(), fb_->id());
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING), GLint(fb_->id()));
    EXPECT_EQ(cache.viewportBox(), (gl::Box{0, 0, 32, 16}));

    cache.blendFunc(GL_SRC_ALPHA, GL_ONE);
    cache.setScissorEnabled(true);
    cache.setScissorBox(1, 2, 3, 4);
    GLuint tex[2];
    glGenTextures(2, tex);
    // Unit 1 comes first and unit 0 last, so unit 0 ends up active. GL_TEXTURE_BINDING_2D reports
    // on the active unit only and must therefore name tex[1].
    cache.bindTexture2DN(1, tex[0]);
    cache.bindTexture2DN(0, tex[1]);
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(cache.boundTexture(1), tex[0]);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), GLint(tex[1]));

    // Someone else (a window toolkit) changes GL behind the cache.
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cache.invalidate();
    EXPECT_FALSE(cache.scissorEnabled());
    EXPECT_EQ(cache.framebuffer(), 0u);
    // The same factors as before the raw calls. A cache that kept its old record would take them
    // as unchanged and leave the driver at GL_ONE, GL_ONE.
    cache.blendFunc(GL_SRC_ALPHA, GL_ONE);
    cache.setScissorEnabled(true);
    cache.bindTexture2DN(1, tex[0]);
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), GLint(tex[0]));

    // A deleted texture's name is bound again when reused.
    cache.deleteTexture(tex[0]);
    // Frees tex[1]; GL skips a name that is already gone.
    glDeleteTextures(2, tex);
    EXPECT_EQ(cache.boundTexture(1), 0u);
    cache.setScissorEnabled(false);
    // Puts back the framebuffer that the raw glBindFramebuffer call replaced.
    fb_->bind();
}

TEST_F(StateCacheTest, DrawsAreCountedAlwaysAndLoggedAfterReset) {
    gl::DrawLog::shared().stop();
    // The count belongs to the shared cache and carries over between tests, so only the difference
    // is compared.
    uint64_t before = cache.drawCount();
    cache.drawArrays(GL_TRIANGLES, 0, 0);
    EXPECT_EQ(cache.drawCount(), before + 1);
    gl::DrawLog::shared().reset();
    EXPECT_TRUE(gl::DrawLog::shared().draws().empty());

    cache.blendFunc(GL_DST_COLOR, GL_ONE);
    cache.setScissorEnabled(true);
    cache.setScissorBox(4, 5, 6, 7);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 0);
    cache.blendFunc(GL_ONE, GL_ZERO);  // plain copy: blending off
    cache.setScissorEnabled(false);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 0);

    // Each entry keeps the state as it was at its own draw: the first still shows its factors and
    // box although both blending and scissoring changed before the second.
    const auto& log = gl::DrawLog::shared().draws();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].blendSrc, GLenum(GL_DST_COLOR));
    EXPECT_EQ(log[0].blendDst, GLenum(GL_ONE));
    EXPECT_TRUE(log[0].blend);
    EXPECT_TRUE(log[0].scissor);
    EXPECT_EQ(log[0].scissorBox, (gl::Box{4, 5, 6, 7}));
    EXPECT_EQ(log[0].framebuffer, fb_->id());
    EXPECT_FALSE(log[1].blend);
    EXPECT_FALSE(log[1].scissor);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Two draws but one box, because the second was made with scissoring off.
    EXPECT_EQ(gl::DrawLog::shared().scissorBoxes(), (std::vector<gl::Box>{{4, 5, 6, 7}}));
}

TEST_F(StateCacheTest, FramebufferReadsBackWhatWasCleared) {
    glClearColor(1, 0, 0, 1);
    cache.setScissorEnabled(true);
    // GL counts the box from the bottom left, while row 0 of the image is the top. The 4 box rows
    // become image rows 12 to 15, so (7, 12) is the inner corner, and (8, 15) and (0, 11) lie just
    // outside.
    cache.setScissorBox(0, 0, 8, 4);
    // The scissor test limits glClear too, so this raw call also shows that the cached box reached
    // the driver.
    glClear(GL_COLOR_BUFFER_BIT);
    cache.setScissorEnabled(false);
    gfx::Image img = testsupport::readScreen();
    ASSERT_EQ(img.width(), 32);
    ASSERT_EQ(img.height(), 16);
    EXPECT_TRUE(testsupport::pixelNear(img, 0, 15, {255, 0, 0, 255}, 0));  // bottom row is last
    EXPECT_TRUE(testsupport::pixelNear(img, 7, 12, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(testsupport::pixelNear(img, 8, 15, {0, 0, 0, 0}, 0));
    EXPECT_TRUE(testsupport::pixelNear(img, 0, 11, {0, 0, 0, 0}, 0));

    std::string error;
    // A zero side gives null and a reason in error.
    EXPECT_EQ(gl::Framebuffer::create(0, 10, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
