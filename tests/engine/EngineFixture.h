/*
 * Resets the engine's process-wide singletons around tests, through a chain of fixtures in which a
 * derived SetUp() runs its base's first and a derived TearDown() runs its base's last. The GL
 * level adds a 64 x 64 headless screen and an emptied draw log, and the top level starts a scene
 * that step() advances. The free helpers make one-colour images and put bytes or PNGs on disk for
 * tests that load files.
 */
#pragma once
// Fresh engine singletons per test; GL tests also get the headless screen.
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/DrawLog.h"
#include "platform/gl/StateCache.h"
#include "tests/support/HeadlessGL.h"

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetSharedDirector();
        engine::FileUtils::sharedFileUtils().reset();
    }
    void TearDown() override {
        engine::Director::resetSharedDirector();
        engine::TextureCache::sharedTextureCache().removeAllTextures();
        engine::FileUtils::sharedFileUtils().reset();
    }
};

class EngineGLTest : public EngineTest {
protected:
    // Screen of w x h pixels at content scale `scale`.
    void useScreen(int w, int h, float scale = 1.0f) {
        screen_ = testsupport::HeadlessGL::ensure(w, h);
        // A fatal assertion leaves only this function, so on failure the director keeps its
        // earlier settings and the caller goes on.
        ASSERT_NE(screen_, nullptr);
        auto& d = engine::Director::sharedDirector();
        d.setContentScaleFactor(scale);
        d.setViewSizeInPixels({double(w), double(h)});
        d.setClearColor(0, 0, 0, 0);
    }
    void SetUp() override {
        EngineTest::SetUp();
        useScreen(64, 64);
        // Comes after the screen setup, so a test doesn't count anything logged by it.
        gl::DrawLog::shared().reset();
    }
    gl::Framebuffer* screen_ = nullptr;
};

// A running scene that the tests step frame by frame.
class RunningSceneTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        scene_ = engine::Scene::create();
        engine::Director::sharedDirector().runWithScene(scene_);
    }
    void TearDown() override {
        // Dropped before the base resets the director, so this member doesn't keep the scene alive
        // past that reset.
        scene_.reset();
        EngineGLTest::TearDown();
    }
    // `dt` is the length of one step: step(0.1f, 3) makes three steps of 0.1, not one split in
    // three.
    static void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) engine::Director::sharedDirector().step(dt);
    }
    engine::ScenePtr scene_;
};

#include <fstream>
#include <string>

#include "platform/graphics/ImageCodec.h"

// A w x h straight-alpha image of one colour.
inline gfx::Image solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

// Replaces an existing file. The parent folder must exist, since the stream creates none.
inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writePNG(const std::string& path, const gfx::Image& img) {
    auto bytes = gfx::encodePNG(img);
    // On a failed encoding this returns before the empty optional is dereferenced; it also
    // requires the function to return void.
    ASSERT_TRUE(bytes.has_value());
    writeFile(path, *bytes);
}
