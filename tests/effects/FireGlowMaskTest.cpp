// A fire's glow child under the fire's mask: painting out a part of the fire
// hides its glow there too, whatever the fire's turn, and restoring, a new
// stroke and a reset bring it back.
#include "effects/FireElement.h"
#include "effects/PlasmaElement.h"
#include "effects/TZElementProperties.h"
#include "platform/engine/LayerColor.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

class FireGlowMaskTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        // A clear fire picture, so that only its glow shows.
        writePNG(dir_.file("clearFire.png"), solidImage(48, 48, 0, 0, 0, 0));
        for (const char* name : {"softBrush.png", "hardBrush.png", "squareBrush.png", "softBrushOutline.png",
                                 "hardBrushOutline.png", "squareBrushOutline.png"})
            writePNG(dir_.file(name), solidImage(40, 40, 255, 255, 255, 255));
        // The fire's glow at half the fire's resolution, the plasma's coarser.
        writePNG(dir_.file("fireElementGlow.png"), solidImage(48, 48, 255, 255, 255, 255));
        writePNG(dir_.file("fp_plasmaGlow.png"), solidImage(16, 16, 255, 255, 255, 255));
        engine::FileUtils::sharedFileUtils().setBundleRoot(dir_.path());
    }

    // The fire on the light at its parent's origin, the screen's centre, its
    // glow at full intensity.
    template <class Kind>
    std::shared_ptr<Kind> place(float rotation) {
        auto fire = Kind::createWithFile("clearFire.png", 1, 1, 1);
        if (!fire) return nullptr;
        parent_ = engine::Node::create();
        parent_->setPosition({32, 32});
        parent_->addChild(fire);
        TZElementProperties p;
        p.glowIntensity = 1;
        fire->setElementProperties(p);
        fire->setRotation(rotation);
        fire->updateSourcePosition({0, 0});
        return fire;
    }
    RGBA drawn(int x, int y) {
        engine::LayerColor::create({0, 0, 0, 255})->visit();
        parent_->visit();
        return testsupport::glPixel(x, y);
    }

    testsupport::TempDir dir_;
    engine::NodePtr parent_;
};

TEST_F(FireGlowMaskTest, PaintingOutTheFireHidesItsGlowUnderTheBrush) {
    const RGBA lit{255, 255, 255, 255}, dark{0, 0, 0, 255};
    for (float rotation : {0.0f, 90.0f}) {
        SCOPED_TRACE(rotation);
        auto fire = place<FireElement>(rotation);
        ASSERT_TRUE(fire && fire->fireGlow());
        EXPECT_TRUE(pixelNear(drawn(42, 32), lit));

        // An 8-point brush 10 points right of the centre. Only the fire's
        // own cursor shows while painting.
        fire->touchStart();
        fire->setMaskPosition({10, 0}, 1, 1, true, 0.8f, 1);
        EXPECT_TRUE(fire->currentCursor()->visible());
        for (const auto& outline : {fire->fireGlow()->softBrushOutline(), fire->fireGlow()->hardBrushOutline(),
                                    fire->fireGlow()->squareBrushOutline()})
            EXPECT_FALSE(outline->visible());
        fire->touchEnd();
        EXPECT_EQ(fire->fireGlow()->lastTouch(), (Point{-1, -1}));
        EXPECT_TRUE(pixelNear(drawn(42, 32), dark));
        EXPECT_TRUE(pixelNear(drawn(22, 32), lit));
        EXPECT_TRUE(pixelNear(drawn(42, 42), lit));

        // Restoring brings it back; so does a reset after another stroke.
        fire->touchStart();
        fire->setMaskPosition({10, 0}, 1, 1, false, 0.8f, 1);
        fire->touchEnd();
        EXPECT_TRUE(pixelNear(drawn(42, 32), lit));
        fire->touchStart();
        fire->setMaskPosition({-10, 0}, 1, 1, true, 0.8f, 1);
        fire->touchEnd();
        EXPECT_TRUE(pixelNear(drawn(22, 32), dark));
        fire->maskReset();
        EXPECT_TRUE(pixelNear(drawn(22, 32), lit));
    }
}

TEST_F(FireGlowMaskTest, AStrokeThinnerThanTheGlowsMaskPointsStillHidesIt) {
    auto plasma = place<PlasmaElement>(0);
    ASSERT_TRUE(plasma && plasma->fireGlow());
    plasma->setScale(2);  // the glow covers the screen, 12 points to a mask point
    // Zoomed in, the fire's stamp is 4 points wide: a sixth of the glow's.
    plasma->touchStart();
    plasma->setMaskPosition({-16, 0}, 2, 1, true, 0.8f, 1);
    plasma->touchEnd();
    EXPECT_TRUE(pixelNear(drawn(16, 32), {0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(drawn(48, 32), {255, 255, 255, 255}));
}

} // namespace
