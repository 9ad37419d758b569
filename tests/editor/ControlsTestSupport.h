#pragma once
// The editor's controls in tests: a running scene over a window of 320 x 480
// points at content scale 1, the build's bundle for the control pictures, a
// fixture folder for pictures of the test's own, and a canvas (all-at-once
// delegate at priority 0) that counts the touches that fall through.
#include <string>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TouchDispatcher.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TouchInjector.h"

class FallThroughCanvas : public engine::StandardTouchDelegate {
public:
    void touchesBegan(const engine::TouchSet& s) override { began += int(s.size()); }
    int began = 0;
};

class ControlsTest : public RunningSceneTest {
protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        useScreen(320, 480, 1.0f);
        engine::FileUtils::sharedFileUtils().setSearchPaths({pictures_.path(), ORVANTA_TEST_BUNDLE});
        engine::Director::sharedDirector().touchDispatcher().addStandardDelegate(canvas_, 0);
    }
    // A picture of the test's own, w x h points of one colour.
    std::string picture(const std::string& name, int w, int h, uint8_t grey = 200) {
        writePNG(pictures_.file(name), solidImage(w, h, grey, grey, grey, 255));
        return name;
    }
    testsupport::TempDir pictures_;
    std::shared_ptr<FallThroughCanvas> canvas_ = std::make_shared<FallThroughCanvas>();
    testsupport::TouchInjector touches_;
};
