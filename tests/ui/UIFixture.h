#pragma once
// Fresh engine singletons per test and, for drawing tests, the headless
// screen with the director sized to it.
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/StateCache.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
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

// A key window of 320 x 480 points with one finger to tap and drag, and
// the animations stepped to their ends.
class UIWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ui::Animator::shared().reset();
        window_ = ui::Window::create({0, 0, 320, 480});
        window_->makeKeyAndVisible();
    }
    void TearDown() override { ui::Animator::shared().reset(); }
    void settle() {
        for (int i = 0; i < 40; ++i) ui::Animator::shared().step(1.0 / 60);
        window_->layoutIfNeeded();
    }
    void tap(Point p) {
        auto t = std::make_shared<engine::Touch>(1, p);
        window_->routeTouches(ui::Window::Phase::Began, {t});
        window_->routeTouches(ui::Window::Phase::Ended, {t});
    }
    void drag(std::vector<Point> path) {
        auto t = std::make_shared<engine::Touch>(2, path.front());
        window_->routeTouches(ui::Window::Phase::Began, {t});
        for (size_t i = 1; i < path.size(); ++i) {
            t->moveTo(path[i]);
            window_->routeTouches(ui::Window::Phase::Moved, {t});
        }
        window_->routeTouches(ui::Window::Phase::Ended, {t});
    }
    std::shared_ptr<ui::Window> window_;
};
