#pragma once
// Elements in tests: a temporary bundle holding small images, a chosen device
// profile and content scale, and a fresh engine per test.
#include <memory>
#include <optional>
#include <string>

#include "effects/Element.h"
#include "platform/services/DeviceProfile.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/DeviceProfiles.h"
#include "tests/support/TempHome.h"

class ElementFixture : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(bundle_.file("glow.png"), solidImage(8, 4, 255, 255, 255, 255));
        writePNG(bundle_.file("ring.png"), solidImage(2, 2, 200, 100, 50, 255));
        engine::FileUtils::sharedFileUtils().setSearchPaths({bundle_.path()});
        useDevice(testsupport::phoneProfile(), 2.0f);
    }
    void TearDown() override {
        device_.reset();
        EngineGLTest::TearDown();
    }
    // The device and the director's content scale the next elements see.
    void useDevice(const services::DeviceProfile& profile, float contentScale) {
        device_.reset();
        device_.emplace(profile);
        engine::Director::sharedDirector().setContentScaleFactor(contentScale);
    }
    // An element of "glow.png" (8 x 4) at depth 1, brightness 1, scale 1.
    static std::shared_ptr<Element> makeElement(float depth = 1.0f) {
        return Element::createWithFile("glow.png", depth, 1.0f, 1.0f);
    }

    testsupport::TempDir bundle_;
    std::optional<services::DeviceProfile::Scoped> device_;
};
