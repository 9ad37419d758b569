// Director: sizes, frames and their callbacks, pause and animation, scene
// changes, the draw counter.
#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class DirectorTest : public EngineGLTest {
protected:
    // Looks the director up at each use instead of keeping a reference, since a test may reset the
    // shared instance.
    static Director& dir() { return Director::sharedDirector(); }
};

TEST_F(DirectorTest, WindowSizesFollowTheContentScale) {
    // Sizes in points are pixels divided by the scale: 750 x 1334 at 2 gives 375 x 667. Converting
    // between view and GL coordinates flips y within the height in points, so 7 becomes 667 - 7 =
    // 660.
    dir().setViewSizeInPixels({750, 1334});
    dir().setContentScaleFactor(2);
    EXPECT_EQ(dir().winSizeInPixels(), Size(750, 1334));
    EXPECT_EQ(dir().winSize(), Size(375, 667));
    EXPECT_EQ(dir().convertToGL({10, 7}), Point(10, 660));
    EXPECT_EQ(dir().convertToUI({10, 660}), Point(10, 7));
    EXPECT_FLOAT_EQ(dir().contentPixelFactor(), 1.0f);
    // The projection maps the window in points onto clip space.
    Point corner = projectionStack().top().apply({375, 667});
    EXPECT_NEAR(corner.x, 1, 1e-6);
    EXPECT_NEAR(corner.y, 1, 1e-6);
    // Layers and scenes take the window size.
    EXPECT_EQ(Layer::create()->contentSize(), Size(375, 667));
    // The factor is a divisor for the sizes in points, so zero must leave the earlier value in
    // place.
    dir().setContentScaleFactor(0);  // ignored
    EXPECT_FLOAT_EQ(dir().contentScaleFactor(), 2.0f);
}

TEST_F(DirectorTest, StepRunsCallbacksUnlessPausedAndDrawsWhileAnimating) {
    std::vector<float> dts;
    int id = dir().addFrameCallback([&](float dt) { dts.push_back(dt); });
    dir().step(0.016f);
    // Holds for one step only: the 0.5 is reported as 0, and the step after it passes its own 0.02
    // again.
    dir().setNextDeltaTimeZero(true);
    dir().step(0.5f);
    dir().step(0.02f);
    EXPECT_EQ(dts, (std::vector<float>{0.016f, 0.0f, 0.02f}));
    EXPECT_EQ(dir().totalFrames(), 3u);

    // Paused: frames are drawn, callbacks wait; resuming starts with dt 0.
    dts.clear();
    dir().pause();
    dir().step(0.1f);
    EXPECT_TRUE(dts.empty());
    EXPECT_EQ(dir().totalFrames(), 4u);
    dir().resume();
    dir().step(0.1f);
    EXPECT_EQ(dts, (std::vector<float>{0.0f}));

    // Stopped: nothing happens at all until started again (dt 0 first).
    dts.clear();
    dir().stopAnimation();
    dir().step(0.1f);
    EXPECT_TRUE(dts.empty());
    // Three frames at the start, one while paused and one after resuming make five; the stopped
    // step adds none.
    EXPECT_EQ(dir().totalFrames(), 5u);
    dir().startAnimation();
    dir().step(0.1f);
    dir().step(0.03f);
    EXPECT_EQ(dts, (std::vector<float>{0.0f, 0.03f}));

    // A callback may remove itself (and others) while frames run.
    dts.clear();
    int second = 0;
    // Declared ahead of the callback, which captures it by reference and reads it only when a step
    // runs, after the id has been assigned.
    int selfId = 0;
    selfId = dir().addFrameCallback([&](float) {
        ++second;
        dir().removeFrameCallback(selfId);
        dir().removeFrameCallback(id);
    });
    // Callbacks run in the order they were added, so the first one still records 0.01 before the
    // second removes both. The next step finds neither.
    dir().step(0.01f);
    dir().step(0.01f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(dts, (std::vector<float>{0.01f}));
}

TEST_F(DirectorTest, DrawCounterAndClearColour) {
    auto scene = Scene::create();
    TexturePtr white =
        TextureCache::sharedTextureCache().addImage(solidImage(1, 1, 255, 255, 255, 255), "white");
    for (int i = 0; i < 3; ++i) scene->addChild(Sprite::createWithTexture(white));
    auto hidden = Sprite::createWithTexture(white);
    hidden->setVisible(false);
    scene->addChild(hidden);
    dir().runWithScene(scene);
    dir().setClearColor(0, 0, 1, 1);
    dir().drawScene();
    // Three sprites of one texture and blend go out as one batch.
    EXPECT_EQ(dir().drawCallsLastFrame(), 1u);
    // The sprites are one point in size and sit at the origin, far from (40, 40), so this pixel
    // shows the clear colour alone.
    EXPECT_TRUE(testsupport::pixelNear(testsupport::glPixel(40, 40), {0, 0, 255, 255}, 0));
}

// Logs entering after the base class has done its part, and leaving and cleanup before it. The log
// is held by plain pointer and must outlive the scene, so the test declares it ahead of its
// scenes.
class Recorder : public Scene {
public:
    explicit Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(DirectorTest, SceneChangesEnterExitAndReleaseAtTheNextFrame) {
    std::vector<std::string> log;
    auto a = std::make_shared<Recorder>(&log, "a");
    dir().runWithScene(a);
    EXPECT_EQ(dir().runningScene(), a);

    auto b = std::make_shared<Recorder>(&log, "b");
    dir().pushScene(b);
    dir().popScene();
    EXPECT_EQ(dir().runningScene(), a);

    auto c = std::make_shared<Recorder>(&log, "c");
    dir().replaceScene(c);
    // A pushed-over scene exits without cleanup because it will return. A popped or replaced scene
    // is cleaned up, but only after its successor has entered: b enters the log for cleanup after
    // the second "a enter", and a after "c enter".
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter", "b exit", "a enter", "b cleanup",
                                             "a exit", "c enter", "a cleanup"}));

    // The replaced scene lives until the next frame begins.
    std::weak_ptr<Scene> weakA = a;
    // Dropping the test's own references leaves the director as the one keeping the replaced scene
    // alive, so its end can be tied to the next step.
    a.reset();
    b.reset();
    EXPECT_FALSE(weakA.expired());
    dir().step(0.01f);
    EXPECT_TRUE(weakA.expired());

    log.clear();
    Director::resetSharedDirector();
    EXPECT_EQ(log, (std::vector<std::string>{"c exit", "c cleanup"}));
}

} // namespace
