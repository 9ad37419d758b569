// Captured draws: a capture draws nothing, equals a capture of the same
// drawing, differs when colour, uniforms or a texture's contents changed, and
// replays to the pixels of drawing directly, also into another framebuffer;
// a draw whose program is gone replays nothing, even when GL hands its name
// to another program.
#include <vector>

#include "platform/engine/ShaderCache.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/DrawCapture.h"
#include "platform/gl/Framebuffer.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class CaptureTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        texture_ = TextureCache::sharedTextureCache().addImage(solidImage(4, 4, 200, 120, 40, 180), "capture");
        sprite_ = Sprite::createWithTexture(texture_);
        sprite_->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
        sprite_->setScale(6);
        sprite_->setPosition({32, 32});
    }
    gl::DrawList capture() {
        gl::DrawList list;
        gl::DrawCapture capture(list);
        sprite_->visit();
        capture.end();
        return list;
    }
    std::vector<unsigned char> screen() { return gl::Framebuffer::readPixels(0, 0, 64, 64); }
    void clear() {
        cache_.setScissorEnabled(false);
        cache_.flushPendingDraws();
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gl::StateCache& cache_ = gl::StateCache::shared();
    TexturePtr texture_;
    SpritePtr sprite_;
};

TEST_F(CaptureTest, CapturesCompareAndReplayAsDrawn) {
    clear();
    const auto before = screen();
    const gl::DrawList list = capture();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(screen(), before);  // nothing drawn
    EXPECT_EQ(capture(), list);

    // Replayed on the screen: the pixels of drawing directly.
    gl::DrawCapture::replay(list);
    const auto replayed = screen();
    clear();
    sprite_->visit();
    EXPECT_EQ(screen(), replayed);
    EXPECT_NE(replayed, before);

    // Into another framebuffer of the same size.
    auto other = gl::Framebuffer::create(64, 64);
    ASSERT_NE(other, nullptr);
    const GLuint screenFbo = cache_.framebuffer();
    cache_.bindFramebuffer(other->id());
    clear();
    cache_.bindFramebuffer(screenFbo);
    gl::DrawCapture::replay(list, other->id());
    cache_.bindFramebuffer(other->id());
    EXPECT_EQ(screen(), replayed);
    cache_.bindFramebuffer(screenFbo);
}

TEST_F(CaptureTest, WhatChangesTheDrawingChangesTheCapture) {
    const gl::DrawList list = capture();
    sprite_->setOpacity(100);
    EXPECT_NE(capture(), list);
    sprite_->setOpacity(255);
    EXPECT_EQ(capture(), list);
    sprite_->setPosition({30, 32});
    EXPECT_NE(capture(), list);
    sprite_->setPosition({32, 32});
    // The same texture name with new contents.
    cache_.touchTexture(texture_->name());
    EXPECT_NE(capture(), list);
}

TEST_F(CaptureTest, ADrawOfADeletedProgramNeverReplays) {
    static const char* const kBlue = R"(
precision mediump float;
void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";
    GLProgramPtr own = GLProgram::build(shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag);
    ASSERT_NE(own, nullptr);
    sprite_->setShaderProgram(own);
    const gl::DrawList list = capture();
    ASSERT_EQ(list.commands.size(), 1u);
    const GLuint name = own->program();
    sprite_->setShaderProgram(nullptr);
    own.reset();

    // Another program, which may well be given the same name.
    GLProgramPtr blue = GLProgram::build(shaders::kPositionTextureColorVert, kBlue);
    ASSERT_NE(blue, nullptr);
    sprite_->setShaderProgram(blue);
    const gl::DrawList blueList = capture();
    EXPECT_NE(blueList, list);
    EXPECT_TRUE(blue->program() != name || blueList.commands[0].programGeneration != list.commands[0].programGeneration);

    clear();
    const auto before = screen();
    const uint64_t draws = cache_.drawCount();
    gl::DrawCapture::replay(list);
    EXPECT_EQ(cache_.drawCount(), draws);
    EXPECT_EQ(screen(), before);
}

} // namespace
