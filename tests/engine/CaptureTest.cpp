// Captured draws: a capture draws nothing, equals a capture of the same
// drawing, differs when colour, uniforms or a texture's contents changed, and
// replays to the pixels of drawing directly, also into another framebuffer.
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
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
        cache_.beginCapture(list);
        sprite_->visit();
        cache_.endCapture();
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
    cache_.replay(list);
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
    cache_.replay(list, other->id());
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

} // namespace
