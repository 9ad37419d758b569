#pragma once
// Fresh engine singletons per test and, for drawing tests, the headless
// screen with the director sized to it.
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/StateCache.h"
#include "tests/support/HeadlessGL.h"

class UITest : public testing::Test {
protected:
    void SetUp() override { engine::Director::resetSharedDirector(); }
    void TearDown() override {
        engine::Director::resetSharedDirector();
        engine::TextureCache::sharedTextureCache().removeAllTextures();
    }
};

class UIGLTest : public UITest {
protected:
    // A screen of w x h points at `scale`, cleared to transparent black.
    void useScreen(int w, int h, double scale = 1) {
        screen_ = testsupport::HeadlessGL::ensure(int(w * scale), int(h * scale));
        ASSERT_NE(screen_, nullptr);
        auto& d = engine::Director::sharedDirector();
        d.setContentScaleFactor(float(scale));
        d.setViewSizeInPixels({w * scale, h * scale});
        d.setClearColor(0, 0, 0, 0);
    }
    void SetUp() override {
        UITest::SetUp();
        useScreen(64, 64);
    }
    gl::Framebuffer* screen_ = nullptr;
};
