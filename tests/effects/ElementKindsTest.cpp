// Flare element kinds: what each kind does with the light position (opacity,
// scale, rotation, position), the random looks its factories draw and their
// order, and the kinds' own record pushes and mask handling.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "effects/Bokeh.h"
#include "effects/BrightnessElement.h"
#include "effects/Caustic.h"
#include "effects/CenterFlare.h"
#include "effects/ChromaRing.h"
#include "effects/Dash.h"
#include "effects/DashCaustic.h"
#include "effects/EdgeFlare.h"
#include "effects/LaserSpot.h"
#include "effects/Overlay.h"
#include "effects/PolygonElement.h"
#include "effects/RotateElement.h"
#include "effects/RotateElementRandom.h"
#include "effects/WhiteElement.h"
#include "tests/effects/ElementTestSupport.h"
#include "tests/support/ScriptedRandom.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4F;
using testsupport::ScriptedRandom;

namespace {

constexpr const char* kImage = "glow.png";  // the fixture's 8 x 4 white image
// Lights are given relative to the centre of this view. Fades depend on distance / R, so a light
// at (-84, 0) has r = 84 / 240 = 0.35, while the growing kinds scale with distance / 288.44.
const Size kView{320, 480};                 // R = 240, half diagonal 288.44
const std::vector<std::string> kNoDraws{};
// The two labels under which ScriptedRandom logs a draw. They let an expected sequence be written
// as {R, R, A}, which checks the order and the generator used as well as the number of draws.
const std::string R = ScriptedRandom::kRandom;
const std::string A = ScriptedRandom::kArc4random;

// u = value x 2^-31
constexpr int32_t kU0 = 0;
// A scripted value is a fraction of 2^31, so 2^29 gives u = 0.25. The largest, 3 x 2^29 =
// 1610612736, still fits a signed 32-bit integer.
constexpr int32_t kU25 = 1 << 29;
constexpr int32_t kU50 = 1 << 30;
constexpr int32_t kU75 = 3 << 29;

// The element fixture (a phone at content scale 2, "glow.png" of 8 x 4
// white pixels) with a scripted random source; an unexpected draw fails.
class ElementKindsTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        // Installs the scripted source once the base fixture is up. Tests go on queueing values
        // into rnd_ after this point, and the factories see them, because the scope works on this
        // same object.
        random_.emplace(rnd_);
    }
    void TearDown() override {
        // Teardown mirrors SetUp: the scripted source goes before the base fixture is dismantled.
        random_.reset();
        ElementFixture::TearDown();
    }
    // Given the view size and moved to the light, as the layer does.
    template <class Kind>
    static std::shared_ptr<Kind> placed(std::shared_ptr<Kind> element, Point light) {
        // A failed factory comes back as null without being dereferenced. The view size is set
        // before the move because the distance-based rules divide by lengths taken from it.
        if (!element) return element;
        element->setViewSize(kView);
        element->updateSourcePosition(light);
        return element;
    }

    // Must stay declared before random_: members are destroyed in reverse order, so the scope that
    // works on this object ends first even if TearDown has not reset it.
    ScriptedRandom rnd_;
    std::optional<foundation::RandomSource::Scoped> random_;
};

// The recipes' factory forms build the receiving kind.
static_assert(std::is_same_v<decltype(RotateElement::createWithFile(kImage, 1, 1, 1)), RotateElement::Ptr>);
// Checked at compile time because a factory form missing from the derived kind could resolve to an
// inherited one and yield a different pointer type. decltype does not evaluate the call, so
// nothing is created or drawn here.
static_assert(std::is_same_v<decltype(RotateElementRandom::createWithFile(kImage, 1, 1, 1, 0, true)),
                             RotateElementRandom::Ptr>);
// Passing a float after the aspect ratio selects a different overload from the one with a
// randomize flag. This pins that the form still yields a Dash.
static_assert(std::is_same_v<decltype(Dash::createWithFile(kImage, 1, 1, 1, 0, Element::kWhite, 1.0f, 0.0f)),
                             Dash::Ptr>);

// Pins the type code and name that each factory writes into the recipe record e0. The two rotating
// kinds deliberately share one row value here, 11 and "Rotate", and LaserSpot reports the generic
// 0 and "Element".
TEST_F(ElementKindsTest, KindCodesAndNames) {
    // Some of these factories draw random looks. Fallbacks answer however many draws they make,
    // since this test is not about the draws.
    rnd_.fallbackRandom(kU50).fallbackArc4random(0);
    struct Case {
        ElementPtr element;
        float code;
        const char* name;
    };
    // The elements are built while the table is initialised, so the random fallbacks above must
    // already be in place.
    const Case cases[] = {
        {DashCaustic::createWithFile(kImage, 1, 1, 1), 1, "DashCaustic"},
        {Bokeh::createWithFile(kImage, 1, 1, 1), 2, "Bokeh"},
        {BrightnessElement::createWithFile(kImage, 1, 1, 1), 3, "Brightness"},
        {Caustic::createWithFile(kImage, 1, 1, 1), 4, "Caustic"},
        {CenterFlare::createWithFile(kImage, 1, 1, 1), 5, "CenterFlare"},
        {ChromaRing::createWithFile(kImage, 1, 1, 1), 6, "ChromaRing"},
        {Dash::createWithFile(kImage, 1, 1, 1, 0), 7, "Dash"},
        {EdgeFlare::createWithFile(kImage, 1, 1, 1), 8, "EdgeFlare"},
        {Overlay::createWithFile(kImage, 1, 1, 1), 9, "Overlay"},
        {PolygonElement::createWithFile(kImage, 1, 1, 1), 10, "Polygon"},
        {RotateElement::createWithFile(kImage, 1, 1, 1), 11, "Rotate"},
        {RotateElementRandom::createWithFile(kImage, 1, 1, 1), 11, "Rotate"},
        {WhiteElement::createWithFile(kImage, 1, 1, 1), 13, "White"},
        {LaserSpot::createWithFile(kImage, 1, 1, 1), 0, "Element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.element, nullptr);
        EXPECT_EQ(c.element->e0()->elementType, c.code);
        EXPECT_EQ(c.element->e0()->elementName, std::optional<std::string>(c.name));
    }
    // An image that cannot be loaded gives a null element instead of a half-built one. Three kinds
    // stand for this rule, including the two whose default forms otherwise randomise.
    EXPECT_EQ(Caustic::createWithFile("missing.png", 1, 1, 1), nullptr);
    EXPECT_EQ(Dash::createWithFile("missing.png", 1, 1, 1, 0), nullptr);
    EXPECT_EQ(PolygonElement::createWithFile("missing.png", 1, 1, 1), nullptr);
}

// Each kind over the light at the centre, at r = 0.35, near (r = 0.125) and
// far, in a 320 x 480 view. Recipe brightness 0.7, e0.scaleXY 1 before the
// kind's own factor, no user edits.
TEST_F(ElementKindsTest, KindRulesOverLightPositions) {
    // The distances are 0, 84, 30 and 200, so r = distance / 240 is 0, 0.35, 0.125 and 0.8333.
    // Using different quadrants also exposes sign errors in the rotations.
    const Point lights[4] = {{0, 0}, {-84, 0}, {18, 24}, {160, -120}};
    // Expected sprite state after a move. Opacity is 0 to 255 and truncated: full brightness 0.7
    // gives 0.7 x 255 = 178.5, hence 178. Rotation is in degrees and is not normalised, so -270
    // and 90 count as different.
    struct At {
        int opacity;
        float scaleX, scaleY, rotation;
        Point position;
    };
    // The element is built by a function and not stored ready-made, so that its draws happen
    // inside the loop, after the log has been cleared, and can be counted per kind.
    struct Case {
        const char* kind;
        std::function<ElementPtr()> make;
        size_t draws;
        At at[4];
    };
    // Bokeh's six draws are all u = 0.25: angle pi/2, scale x 0.725,
    // brightness x 0.375. LaserSpot turns to 367 mod 360 at every move.
    rnd_.fallbackRandom(kU25).fallbackArc4random(367);
    // Caustic and DashCaustic grow as 2.5 x distance / 288.44 and ChromaRing as 10 x: at distance
    // 84 that is 0.7280 and 2.9122. Dash stretches x alone, 0.3 + 0.5 x 84 / 288.44 = 0.4456.
    // CenterFlare shrinks instead: at r = 0.125 its factor is 1 - 0.125 / 0.35 = 0.6429, giving
    // scale 0.5 + 0.5 x 0.6429 = 0.8214 and opacity 114.
    const Case cases[] = {
        {"Caustic",
         [] { return Caustic::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{0, 0.0f, 0.0f, -90.0f, {0, 0}},
          {178, 0.7280f, 0.7280f, -270.0f, {-84, 0}},
          {22, 0.2600f, 0.2600f, -143.1301f, {18, 24}},
          {178, 1.7334f, 1.7334f, -53.1301f, {160, -120}}}},
        {"CenterFlare",
         [] { return CenterFlare::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{178, 1.0f, 1.0f, -90.0f, {0, 0}},
          {0, 0.5f, 0.5f, -270.0f, {-84, 0}},
          {114, 0.8214f, 0.8214f, -143.1301f, {18, 24}},
          {0, 0.5f, 0.5f, -53.1301f, {160, -120}}}},
        {"ChromaRing",
         [] { return ChromaRing::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{0, 0.0f, 0.0f, 90.0f, {0, 0}},
          {178, 2.9122f, 2.9122f, -90.0f, {-84, 0}},
          {148, 1.0401f, 1.0401f, 36.8699f, {18, 24}},
          {178, 6.9338f, 6.9338f, 126.8699f, {160, -120}}}},
        // Depth 0.5 and offset 10: the height follows the light unscaled.
        {"Dash",
         [] { return Dash::createWithFile(kImage, 0.5f, 0.7f, 0.5f, 10, false); },
         0,
         {{0, 0.3f, 0.5f, 180.0f, {0, 10}},
          {178, 0.4456f, 0.5f, 180.0f, {-42, 10}},
          {22, 0.3520f, 0.5f, 0.0f, {9, 34}},
          {178, 0.6467f, 0.5f, 0.0f, {80, -110}}}},
        {"DashCaustic",
         [] { return DashCaustic::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{0, 0.0f, 0.0f, 180.0f, {0, 0}},
          {178, 0.7280f, 0.7280f, 0.0f, {-84, 0}},
          {22, 0.2600f, 0.2600f, 180.0f, {18, 24}},
          {178, 1.7334f, 1.7334f, 180.0f, {160, -120}}}},
        {"PolygonElement",
         [] { return PolygonElement::createWithFile(kImage, 0.5f, 0.7f, 0.5f, 0, false); },
         0,
         {{0, 1.0f, 1.0f, 0.0f, {0, 0}},
          {178, 1.0f, 1.0f, 0.0f, {-42, 0}},
          {22, 1.0f, 1.0f, 0.0f, {9, 12}},
          {178, 1.0f, 1.0f, 0.0f, {80, -60}}}},
        {"RotateElement",
         [] { return RotateElement::createWithFile(kImage, 0.5f, 0.7f, 0.5f); },
         0,
         {{0, 1.0f, 1.0f, 90.0f, {0, 0}},
          {178, 1.0f, 1.0f, -90.0f, {-42, 0}},
          {22, 1.0f, 1.0f, 36.8699f, {9, 12}},
          {178, 1.0f, 1.0f, 126.8699f, {80, -60}}}},
        // Rotation is e0.angle taken as degrees.
        {"Bokeh",
         [] { return Bokeh::createWithFile(kImage, 1, 0.7f, 0.5f); },
         6,
         {{0, 0.725f, 0.725f, 1.5708f, {0, 0}},
          {66, 0.725f, 0.725f, 1.5708f, {-84, 0}},
          {8, 0.725f, 0.725f, 1.5708f, {18, 24}},
          {66, 0.725f, 0.725f, 1.5708f, {160, -120}}}},
        // Lit only near the edges: the far light is on the right edge.
        {"EdgeFlare",
         [] { return EdgeFlare::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{0, 0.5f, 0.5f, 0.0f, {0, 0}},
          {0, 0.5f, 0.5f, -180.0f, {-84, 0}},
          {0, 0.5f, 0.5f, -53.1301f, {18, 24}},
          {178, 1.0f, 1.0f, 36.8699f, {160, -120}}}},
        // Base placement; moves change nothing else.
        {"BrightnessElement",
         [] { return BrightnessElement::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{178, 1.0f, 1.0f, 0.0f, {0, 0}},
          {178, 1.0f, 1.0f, 0.0f, {-84, 0}},
          {178, 1.0f, 1.0f, 0.0f, {18, 24}},
          {178, 1.0f, 1.0f, 0.0f, {160, -120}}}},
        {"WhiteElement",
         [] { return WhiteElement::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{0, 1.0f, 1.0f, 0.0f, {0, 0}},
          {0, 1.0f, 1.0f, 0.0f, {-84, 0}},
          {0, 1.0f, 1.0f, 0.0f, {18, 24}},
          {0, 1.0f, 1.0f, 0.0f, {160, -120}}}},
        {"LaserSpot",
         [] { return LaserSpot::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{178, 1.0f, 1.0f, 7.0f, {0, 0}},
          {178, 1.0f, 1.0f, 7.0f, {-84, 0}},
          {178, 1.0f, 1.0f, 7.0f, {18, 24}},
          {178, 1.0f, 1.0f, 7.0f, {160, -120}}}},
        // Stays where its creator put it, at the scale given.
        {"Overlay",
         [] { return Overlay::createWithFile(kImage, 1, 0.7f, 0.5f); },
         0,
         {{178, 0.5f, 0.5f, 0.0f, {0, 0}},
          {178, 0.5f, 0.5f, 0.0f, {0, 0}},
          {178, 0.5f, 0.5f, 0.0f, {0, 0}},
          {178, 0.5f, 0.5f, 0.0f, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The log still holds what earlier kinds drew, so it is emptied before the factory runs.
        rnd_.clearDraws();
        ElementPtr el = c.make();
        ASSERT_NE(el, nullptr);
        // Counted before the first move, because LaserSpot draws when it moves and not when it is
        // created; its expected count here is 0.
        EXPECT_EQ(rnd_.draws().size(), c.draws);
        el->setViewSize(kView);
        // One element goes through the four lights in turn, so state left over from the previous
        // position would also show up as a wrong value.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "light (" << lights[i].x << ", " << lights[i].y << ")");
            el->updateSourcePosition(lights[i]);
            const At& want = c.at[i];
            EXPECT_EQ(el->opacity(), want.opacity);
            // The table holds four decimals, so scales, angles and positions are compared with a
            // tolerance. Opacity is a truncated whole number and must match exactly.
            EXPECT_NEAR(el->scaleX(), want.scaleX, 1e-3);
            EXPECT_NEAR(el->scaleY(), want.scaleY, 1e-3);
            EXPECT_NEAR(el->rotation(), want.rotation, 1e-3);
            EXPECT_NEAR(el->position().x, want.position.x, 1e-3);
            EXPECT_NEAR(el->position().y, want.position.y, 1e-3);
        }
    }
}

TEST_F(ElementKindsTest, FadeFactorsAtTheirThresholds) {
    // r = 84 / 240 is exactly 0.35 in single precision: fully faded in, and
    // the centre flare fully out.
    auto caustic = placed(Caustic::createWithFile(kImage, 1, 1, 0.5f), {0, 84});
    // Compared exactly and not approximately: a light right on the threshold has to reach the end
    // of the fade, with no rounding remainder. CenterFlare uses the same 0.35 in the opposite
    // direction.
    EXPECT_EQ(caustic->triggerBrightnessFactor(), 1.0f);
    auto flare = placed(CenterFlare::createWithFile(kImage, 1, 1, 0.5f), {0, 84});
    EXPECT_EQ(flare->triggerBrightnessFactor(), 0.0f);
    EXPECT_EQ(flare->opacity(), 0);
    // r = 36 / 240 = 0.15: the ring is fully faded in.
    auto ring = placed(ChromaRing::createWithFile(kImage, 1, 1, 0.5f), {36, 0});
    EXPECT_EQ(ring->triggerBrightnessFactor(), 1.0f);
    EXPECT_EQ(ring->opacity(), 255);
    // A recipe that clears rotateToSource keeps its recipe rotation.
    auto turned = Caustic::createWithFile(kImage, 1, 1, 0.5f);
    // Both settings are made before placed(), since the move is what would turn the element. With
    // the flag still set, a light at (100, 100) would give -90 - 45 = -135 degrees instead of 25.
    turned->setInitialRotation(25);
    turned->e0()->rotateToSource = false;
    placed(turned, {100, 100});
    EXPECT_FLOAT_EQ(turned->rotation(), 25.0f);
}

// The order of draws is part of the contract: reordering them would give a different look for the
// same random sequence. The test also shows that the randomize flag and the drawing are separate,
// as RotateElement sets the flag without drawing and Bokeh draws six values with the flag clear.
TEST_F(ElementKindsTest, FactoriesDrawInOrder) {
    rnd_.fallbackRandom(kU50).fallbackArc4random(7);
    const Color4F tint{0.5f, 0.5f, 0.5f, 1};
    // Scale, then brightness, from the first generator, then red, green and blue from the second.
    // DashRandomLook checks which value goes where.
    const std::vector<std::string> dashDraws{R, R, A, A, A};
    // The same five properties in the same order as for Dash, but the tints also come from the
    // first generator.
    const std::vector<std::string> polygonDraws{R, R, R, R, R};
    struct Case {
        const char* name;
        std::function<ElementPtr()> make;
        std::vector<std::string> draws;
        bool randomize;
    };
    // The overloads differ mainly in the type and number of trailing arguments, so each form is
    // called separately. A fourth argument list ending in a bool decides about randomising,
    // whereas a tint followed directly by an aspect ratio switches it off.
    const Case cases[] = {
        {"Dash offsetY", [] { return Dash::createWithFile(kImage, 1, 1, 1, 0); }, dashDraws, true},
        {"Dash random true", [] { return Dash::createWithFile(kImage, 1, 1, 1, 0, true); }, dashDraws, true},
        {"Dash random false", [] { return Dash::createWithFile(kImage, 1, 1, 1, 0, false); }, kNoDraws, false},
        {"Dash tint randomize aspect",
         [&] { return Dash::createWithFile(kImage, 1, 1, 1, 0, tint, true, 2.0f); }, dashDraws, true},
        {"Dash tint aspect RGB split",
         [&] {
             return Dash::createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(kImage, 1, 1, 1, 0, tint,
                                                                                           2.0f, 0.4f);
         },
         kNoDraws, false},
        {"Dash base", [] { return Dash::createWithFile(kImage, 1, 1, 1); }, kNoDraws, false},
        {"Polygon", [] { return PolygonElement::createWithFile(kImage, 1, 1, 1); }, polygonDraws, true},
        {"Polygon randomize true", [] { return PolygonElement::createWithFile(kImage, 1, 1, 1, 0, true); },
         polygonDraws, true},
        {"Polygon randomize false", [] { return PolygonElement::createWithFile(kImage, 1, 1, 1, 0, false); },
         kNoDraws, false},
        {"Polygon tint aspect", [&] { return PolygonElement::createWithFile(kImage, 1, 1, 1, 0, tint, 2.0f); },
         kNoDraws, false},
        {"Rotate", [] { return RotateElement::createWithFile(kImage, 1, 1, 1); }, kNoDraws, true},
        {"RotateRandom", [] { return RotateElementRandom::createWithFile(kImage, 1, 1, 1); }, polygonDraws, true},
        {"RotateRandom randomize false",
         [] { return RotateElementRandom::createWithFile(kImage, 1, 1, 1, 0, false); }, kNoDraws, false},
        {"Bokeh", [] { return Bokeh::createWithFile(kImage, 1, 1, 1); }, {R, R, R, R, R, R}, false},
        {"DashCaustic", [] { return DashCaustic::createWithFile(kImage, 1, 1, 1); }, kNoDraws, false},
        {"LaserSpot", [] { return LaserSpot::createWithFile(kImage, 1, 1, 1); }, kNoDraws, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just this factory's draws in the log for the comparison below.
        rnd_.clearDraws();
        ElementPtr el = c.make();
        ASSERT_NE(el, nullptr);
        EXPECT_EQ(rnd_.draws(), c.draws);
        EXPECT_EQ(el->e0()->randomize, c.randomize);
    }
}

TEST_F(ElementKindsTest, DashRandomLook) {
    // Scripted so that u = 0.5 gives scale x 0.85 and u = 0.25 gives brightness x 0.375. The last
    // tint value is the largest unsigned 32-bit number, which would come out wrong if the
    // remainder were taken on a signed type: 4294967295 mod 200 = 95.
    rnd_.queueRandom({kU50, kU25}).queueArc4random({0, 199, 4294967295u});
    auto dash = Dash::createWithFile(kImage, 1, 0.8f, 0.5f, 0, Color4F{0.1f, 0.2f, 0.3f, 1}, true, 2.0f);
    ASSERT_NE(dash, nullptr);
    // A reference into the element's own record, valid as long as dash is alive.
    const TZElementProperties& e0 = *dash->e0();
    EXPECT_FLOAT_EQ(e0.scaleXY, 0.5f * 0.85f);
    // The aspect ratio 2 widens the sprite along x only. The record keeps the scale without it, so
    // the two checks on scaleXY and scaleX differ by exactly that factor.
    EXPECT_FLOAT_EQ(dash->scaleX(), 0.5f * 0.85f * 2.0f);
    EXPECT_FLOAT_EQ(dash->scaleY(), 0.5f * 0.85f);
    // 0.8 from the recipe x 0.375 from the draw.
    EXPECT_FLOAT_EQ(e0.brightness, 0.3f);
    EXPECT_EQ(dash->opacity(), 76);  // 76.5 truncated
    // 250 - a mod 200 per channel, red, green, blue.
    EXPECT_EQ(dash->color(), (Color3B{250, 51, 155}));
    EXPECT_FLOAT_EQ(e0.colorTintR, 250 / 255.0f);
    EXPECT_FLOAT_EQ(e0.colorTintG, 51 / 255.0f);
    EXPECT_FLOAT_EQ(e0.colorTintB, 155 / 255.0f);
    EXPECT_FLOAT_EQ(e0.triggerScaleX, 0.4f);
    EXPECT_FLOAT_EQ(e0.triggerScaleY, 0.0f);
    // Empty queues prove that the factory took every scripted value; an extra draw would have
    // failed as unexpected.
    EXPECT_EQ(rnd_.pendingRandom(), 0u);
    EXPECT_EQ(rnd_.pendingArc4random(), 0u);

    // Without randomising: half the scale, the given tint, the RGB split.
    auto plain = Dash::createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(
        kImage, 1, 0.8f, 0.5f, 0, Color4F{1.0f, 0.5f, 0.2f, 1}, 2.0f, 0.4f);
    // The recipe scale 0.5 becomes 1 at content scale 2, and a dash takes half of that. The aspect
    // ratio 2 then brings scaleX back to 1.
    EXPECT_FLOAT_EQ(plain->e0()->scaleXY, 0.5f);
    EXPECT_FLOAT_EQ(plain->scaleX(), 1.0f);
    // Channels are truncated as well: 0.5 x 255 = 127.5 gives 127.
    EXPECT_EQ(plain->color(), (Color3B{255, 127, 51}));
    EXPECT_EQ(plain->opacity(), 204);
    EXPECT_FLOAT_EQ(plain->e0()->rgbSplit, 0.4f);
}

TEST_F(ElementKindsTest, PolygonRandomLookAndItsSprite) {
    // Scale x 0.85, brightness x 0.375, tint k = floor(u x 110): 27, 55, 82.
    const std::vector<int32_t> draws{kU50, kU25, kU25, kU50, kU75};
    rnd_.queueRandom(draws);
    auto polygon = PolygonElement::createWithFile(kImage, 1, 0.8f, 0.5f);
    ASSERT_NE(polygon, nullptr);
    const TZElementProperties& p0 = *polygon->e0();
    EXPECT_FLOAT_EQ(p0.scaleXY, 0.85f);
    EXPECT_FLOAT_EQ(p0.brightness, 0.3f);
    // The expected channels are 250 - 27, 250 - 55 and 255 - 82: blue counts down from a higher
    // base than red and green, so the three cannot share one constant.
    EXPECT_FLOAT_EQ(p0.colorTintR, 223 / 255.0f);
    EXPECT_FLOAT_EQ(p0.colorTintG, 195 / 255.0f);
    EXPECT_FLOAT_EQ(p0.colorTintB, 173 / 255.0f);
    // The record reaches the sprite at once.
    EXPECT_FLOAT_EQ(polygon->scaleX(), 0.85f);
    EXPECT_EQ(polygon->opacity(), 76);
    EXPECT_EQ(polygon->color(), (Color3B{223, 195, 173}));

    // The same draws on a rotating polygon stay in the record.
    rnd_.queueRandom(draws);
    auto rotating = RotateElementRandom::createWithFile(kImage, 1, 0.8f, 0.5f);
    ASSERT_NE(rotating, nullptr);
    EXPECT_FLOAT_EQ(rotating->e0()->scaleXY, 0.85f);
    EXPECT_FLOAT_EQ(rotating->e0()->colorTintB, 173 / 255.0f);
    // The sprite still shows the look from before the draws: scale 1, opacity 0.8 x 255 = 204 and
    // white, although the record already holds the random values.
    EXPECT_FLOAT_EQ(rotating->scaleX(), 1.0f);
    EXPECT_EQ(rotating->opacity(), 204);
    EXPECT_EQ(rotating->color(), (Color3B{255, 255, 255}));
    // The first move brings the opacity, the first push the scale and colour.
    placed(rotating, {200, 0});
    EXPECT_EQ(rotating->opacity(), 76);
    // Pushing the element's own edit record changes no edit. It serves only to carry the recipe's
    // scale and tint over to the sprite.
    rotating->setElementProperties(*rotating->e());
    EXPECT_FLOAT_EQ(rotating->scaleX(), 0.85f);
    EXPECT_EQ(rotating->color(), (Color3B{223, 195, 173}));

    // Not randomised: the recipe's scale, brightness and tint.
    auto plain = PolygonElement::createWithFile(kImage, 1, 0.8f, 0.5f, 0, Color4F{1, 0.5f, 0.2f, 1}, 1.0f);
    EXPECT_FLOAT_EQ(plain->e0()->scaleXY, 1.0f);
    EXPECT_FLOAT_EQ(plain->e0()->brightness, 0.8f);
    EXPECT_EQ(plain->color(), (Color3B{255, 127, 51}));
}

// Both kinds get the same recipe, edits and light. They differ in which record supplies the
// vertical offset once the user has scaled the element.
TEST_F(ElementKindsTest, PolygonTakesEditOffsetsRotateTakesRecipeOffsets) {
    auto polygon = PolygonElement::createWithFile(kImage, 0.5f, 1, 0.5f, 10, false);
    auto rotate = RotateElement::createWithFile(kImage, 0.5f, 1, 0.5f, 10, false);
    TZElementProperties p;
    p.scaleXY = 2;
    // The explicit conversions give the initializer list a single element type; the two pointers
    // have different types of their own.
    for (ElementPtr el : {ElementPtr(polygon), ElementPtr(rotate)}) {
        el->setInitialOffsetX(4);
        // Scaling by 2 doubles the vertical offset in the edit record, while the recipe's offset
        // stays at 10. The push must come before the move for the polygon to pick up the new
        // value.
        el->setElementProperties(p);  // e.offsetY 10 -> 20
        placed(el, {100, 60});
    }
    // With depth 0.5 the light (100, 60) maps to (50, 30). The polygon adds the edited 20 and
    // lands at y = 50, the rotating one adds the recipe's 10 and lands at 40; both add 4 to x.
    EXPECT_EQ(polygon->position(), (Point{54, 50}));
    EXPECT_EQ(rotate->position(), (Point{54, 40}));
}

TEST_F(ElementKindsTest, BokehRandomLook) {
    // In draw order: angle, scale, brightness, red, green, blue. The angle covers a full turn in
    // radians, so u = 0.5 gives pi. The scale factor is 0.6 + 0.5 x 0.75 = 0.975, and u = 0 gives
    // the lowest brightness factor, 0.3.
    rnd_.queueRandom({kU50, kU75, kU0, kU25, kU75, kU0});
    auto bokeh = Bokeh::createWithFile(kImage, 1, 0.8f, 0.5f);
    ASSERT_NE(bokeh, nullptr);
    const TZElementProperties& e0 = *bokeh->e0();
    EXPECT_FLOAT_EQ(e0.angle, 3.14159265f);
    EXPECT_FLOAT_EQ(bokeh->rotation(), 3.14159265f);
    EXPECT_FLOAT_EQ(e0.scaleXY, 0.975f);
    EXPECT_FLOAT_EQ(bokeh->scaleY(), 0.975f);
    EXPECT_FLOAT_EQ(e0.brightness, 0.24f);
    // The drawn brightness is remembered separately from the record, as the level that mask
    // restores return to.
    EXPECT_FLOAT_EQ(bokeh->originalBrightness(), 0.24f);
    // (255 - floor(u x 30)) / 255: 7, 22 and 0 below full.
    EXPECT_FLOAT_EQ(e0.colorTintR, 248 / 255.0f);
    EXPECT_FLOAT_EQ(e0.colorTintG, 233 / 255.0f);
    EXPECT_FLOAT_EQ(e0.colorTintB, 1.0f);
    EXPECT_EQ(bokeh->color(), (Color3B{248, 233, 255}));
    EXPECT_EQ(bokeh->opacity(), 61);
    // Moves fade it without the artifact factor.
    bokeh->e()->artifactBrightness = 0.5f;
    placed(bokeh, {200, 0});
    EXPECT_EQ(bokeh->opacity(), 61);
}

TEST_F(ElementKindsTest, BokehMaskDimsAndRestores) {
    rnd_.fallbackRandom(kU0);  // angle 0, scale x 0.6, brightness x 0.3
    // Depth 0 keeps the element at the view centre while the light at distance 200 has it fully
    // faded in, so opacity follows brightness directly. Recipe brightness 2 x 0.3 gives the 0.6
    // checked below.
    auto bokeh = placed(Bokeh::createWithFile(kImage, 0, 2.0f, 0.5f), {200, 0});
    const float original = bokeh->originalBrightness();
    ASSERT_FLOAT_EQ(original, 0.6f);
    const Rect box = bokeh->boundingBox();
    // The points come from the actual bounding box, so the test does not depend on the sprite's
    // size. The outside point misses the right edge by 5.
    const Point inside{box.midX(), box.midY()};
    const Point outside{box.maxX() + 5, box.midY()};
    // A live reference to the recipe brightness, so each check below reads the value left by the
    // preceding touch.
    float& b = bokeh->e0()->brightness;

    // The last argument chooses between dimming (true) and restoring (false). A touch outside the
    // box changes nothing; inside, modes 0 and 2 multiply by 0.8, giving 0.6, 0.48, 0.384, and
    // mode 1 clears to 0 at once.
    bokeh->maskTouch(outside, 0, true);
    EXPECT_FLOAT_EQ(b, original);
    bokeh->maskTouch(inside, 0, true);
    EXPECT_FLOAT_EQ(b, 0.48f);
    EXPECT_EQ(bokeh->opacity(), 122);  // opacity follows through setBrightness
    bokeh->maskTouch(inside, 2, true);
    EXPECT_FLOAT_EQ(b, 0.384f);
    bokeh->maskTouch(inside, 1, true);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(bokeh->opacity(), 0);
    // A soft restore from 0 starts at 0.05, then grows by a fifth per event
    // up to the first brightness.
    bokeh->maskTouch(inside, 0, false);
    EXPECT_FLOAT_EQ(b, 0.06f);
    bokeh->maskTouch(inside, 0, false);
    EXPECT_FLOAT_EQ(b, 0.072f);
    // Uncapped, twenty more steps would reach 0.072 x 1.2^20, about 2.8. Twelve are enough to pass
    // 0.6, so the remaining ones check that the value stays at the cap.
    for (int i = 0; i < 20; ++i) bokeh->maskTouch(inside, 0, false);
    EXPECT_FLOAT_EQ(b, original);
    // Mode 1 restores as abruptly as it clears: one event goes from 0 back to the first
    // brightness.
    bokeh->maskTouch(inside, 1, true);
    bokeh->maskTouch(inside, 1, false);
    EXPECT_FLOAT_EQ(b, original);

    bokeh->maskTouch(inside, 0, true);
    // The reset works from a partly dimmed state, 0.48, and updates the sprite too: 0.6 x 255 =
    // 153.
    bokeh->maskReset();
    EXPECT_FLOAT_EQ(b, original);
    EXPECT_EQ(bokeh->opacity(), 153);
}

TEST_F(ElementKindsTest, BrightnessElementPiecewiseOpacity) {
    struct Case {
        float recipe, user;
        int opacity;
    };
    // Up to user 1 the opacity is recipe x user. Above 1 the expected values follow the larger of
    // the recipe and user - 1: recipe 0.8 with user 1.5 stays at 204, recipe 0.3 with user 1.5
    // rises to 0.5 x 255 = 127, and user 1.2 is too little to lift 0.3.
    const Case cases[] = {
        {0.8f, 0.0f, 0},   {0.8f, 0.5f, 102}, {0.8f, 1.0f, 204}, {0.8f, 1.5f, 204},
        {0.8f, 2.0f, 255}, {0.3f, 1.0f, 76},  {0.3f, 1.5f, 127}, {0.3f, 1.2f, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recipe " << c.recipe << ", user " << c.user);
        auto el = placed(BrightnessElement::createWithFile(kImage, 1, c.recipe, 0.5f), {0, 0});
        TZElementProperties p;
        p.brightness = c.user;
        p.artifactBrightness = 0;  // plays no part
        // A zero fade factor, like the zero artifact brightness, would blank the element if it
        // entered the product. The unchanged expected opacities show that it does not.
        el->setTriggerBrightnessFactor(0);
        el->setElementProperties(p);
        EXPECT_EQ(el->opacity(), c.opacity);
    }
}

TEST_F(ElementKindsTest, BrightnessElementTakesScaleOffsetAndTintOnly) {
    auto el = placed(BrightnessElement::createWithFile(kImage, 1, 1, 0.5f, 30), {0, 0});
    ASSERT_EQ(el->position(), (Point{0, 30}));
    // Sets more fields than this kind accepts, so that the ignored ones can be told from those
    // that take effect.
    TZElementProperties p;
    p.scaleXY = 2;
    p.aspectRatio = 3;  // not taken
    p.colorTintR = 1, p.colorTintG = 0.5f, p.colorTintB = 0.2f;
    p.flipX = true;
    p.blendMode = 1;
    p.blurSize = 4;
    el->setElementProperties(p);
    EXPECT_FLOAT_EQ(el->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(el->scaleY(), 2.0f);
    // The offset grows with the scale, 30 x 2 = 60, as the light is at the centre and adds
    // nothing.
    EXPECT_EQ(el->position(), (Point{0, 60}));
    EXPECT_EQ(el->color(), (Color3B{255, 127, 51}));
    // The additive blend stays in place despite blendMode 1, and the pushed blur does not even
    // reach the edit record.
    EXPECT_EQ(el->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FLOAT_EQ(el->e()->blurSize, 0.0f);
}

TEST_F(ElementKindsTest, EdgeFlareBands) {
    // (x, y) from the view's bottom-left corner of the 320 x 480 view.
    struct Case {
        const char* name;
        float x, y, factor;
        int opacity;
    };
    // Inside the view the factor falls to 0 over 20 points from an edge, outside over 80: 10
    // inside and 40 outside both give 0.5, 15 inside gives 0.25. At (10, -60) the outer bottom
    // band, 1 - 60 / 80 = 0.25, replaces the left band's 0.5. At (5, 10) the left band's 0.75 wins
    // over the bottom's 0.5.
    const Case cases[] = {
        {"centre", 160, 240, 0, 0},
        {"inside left", 10, 240, 0.5f, 102},
        {"on the left edge", 0, 240, 1, 204},
        {"outside left", -40, 240, 0.5f, 102},
        {"80 outside left", -80, 240, 0, 0},
        {"far outside", -200, 240, 0, 0},
        {"inside right", 310, 240, 0.5f, 102},
        {"on the right edge", 320, 240, 1, 204},
        {"outside right", 360, 240, 0.5f, 102},
        {"inside bottom", 160, 15, 0.25f, 51},
        {"inside top", 160, 470, 0.5f, 102},
        {"outside top", 160, 520, 0.5f, 102},
        {"inner left then outer bottom", 10, -60, 0.25f, 51},
        {"inner left beats inner bottom", 5, 10, 0.75f, 153},
    };
    auto flare = EdgeFlare::createWithFile(kImage, 1, 0.8f, 0.5f);
    flare->setViewSize(kView);
    // A value that must not last: the move sets the widths itself, and the loop expects 20 and 80
    // after each one.
    flare->setTriggerIn(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns corner-based coordinates into the centre-based ones that updateSourcePosition
        // takes, by subtracting half the view.
        Point p{c.x - 160.0, c.y - 240.0};
        flare->updateSourcePosition(p);
        EXPECT_FLOAT_EQ(flare->triggerIn(), 20.0f);
        EXPECT_FLOAT_EQ(flare->triggerOut(), 80.0f);
        EXPECT_FLOAT_EQ(flare->triggerBrightnessFactor(), c.factor);
        EXPECT_EQ(flare->opacity(), c.opacity);
        // The edit record's scale is rewritten by the move and the sprite follows it, running from
        // 0.5 when dark to 1 on the edge itself.
        EXPECT_FLOAT_EQ(flare->e()->scaleXY, 0.5f + 0.5f * c.factor);
        EXPECT_FLOAT_EQ(flare->scaleX(), 0.5f + 0.5f * c.factor);
        // The centre has no direction to compare with; its rotation of 0 is covered by
        // KindRulesOverLightPositions. Elsewhere the sprite turns by the negated angle of the
        // light, converted from radians to degrees.
        if (c.x != 160 || c.y != 240) {
            EXPECT_NEAR(flare->rotation(), std::atan2(p.y, p.x) * -57.29578, 1e-3);
        }
    }
}

TEST_F(ElementKindsTest, EdgeFlareRecordPush) {
    auto flare = placed(EdgeFlare::createWithFile(kImage, 1, 0.8f, 0.5f), {-160, 0});  // on the left edge
    TZElementProperties p;
    p.scaleXY = 2;
    p.aspectRatio = 3;  // no user aspect
    p.edgeGlare = 0.5f;
    p.blurSize = 3;
    flare->setElementProperties(p);
    // On the edge the band factor is 1, so what remains is 0.8 x edgeGlare 0.5 x 255 = 102.
    EXPECT_EQ(flare->opacity(), 102);
    EXPECT_FLOAT_EQ(flare->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(flare->scaleY(), 2.0f);
    EXPECT_FLOAT_EQ(flare->e()->blurSize, 3.0f);
    // The next move sizes it from e.scaleXY again; brighter than 1 is capped.
    flare->e()->edgeGlare = 4;
    flare->updateSourcePosition({-160, 0});
    EXPECT_FLOAT_EQ(flare->scaleX(), 1.0f);
    EXPECT_EQ(flare->opacity(), 255);
}

TEST_F(ElementKindsTest, WhiteElementColour) {
    struct Case {
        const char* name;
        float r, g, b, brightness, shift;
        int opacity;
    };
    // With a brightest channel of 1 or black, the shift is 0.8 x the spread between the highest
    // and lowest channel: (1, 0.5, 0.75) gives 0.4, greys give 0. Opacity is shift x brightness x
    // 255, with brightness counted up to 1, so 1.5 gives the same 204 as 1.
    const Case cases[] = {
        {"white", 1, 1, 1, 1, 0, 0},
        {"grey", 0.5f, 0.5f, 0.5f, 1, 0, 0},
        {"red", 1, 0, 0, 1, 0.8f, 204},
        {"red, brighter", 1, 0, 0, 1.5f, 0.8f, 204},
        {"red, half bright", 1, 0, 0, 0.5f, 0.8f, 102},
        {"pale violet", 1, 0.5f, 0.75f, 1, 0.4f, 102},
        {"black", 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto white = placed(WhiteElement::createWithFile(kImage, 1, 0.3f, 0.5f), {100, 0});
        // Invisible until a tint is pushed, even with the light well off centre. The recipe
        // brightness 0.3 does not enter the later opacities either.
        EXPECT_EQ(white->opacity(), 0);
        TZElementProperties p;
        p.colorTintR = c.r, p.colorTintG = c.g, p.colorTintB = c.b;
        p.brightness = c.brightness;
        p.angle = 30;
        white->setElementProperties(p);
        EXPECT_FLOAT_EQ(white->customColorShift(), c.shift);
        EXPECT_EQ(white->opacity(), c.opacity);
        // The tint shows through the opacity alone; the sprite itself stays white.
        EXPECT_EQ(white->color(), (Color3B{255, 255, 255}));
        EXPECT_FLOAT_EQ(white->rotation(), 30.0f);
        // Moves leave the opacity alone.
        white->updateSourcePosition({0, 0});
        EXPECT_EQ(white->opacity(), c.opacity);
    }
}

TEST_F(ElementKindsTest, CausticAndRingRecordPushes) {
    auto caustic = placed(Caustic::createWithFile(kImage, 1, 0.8f, 0.5f), {160, -120});
    TZElementProperties p;
    p.scaleXY = 2;
    p.brightness = 0.5f;
    p.blurSize = 3;
    // The far light has the caustic fully faded in, so the push gives 0.8 x 0.5 x 255 = 102. The
    // scale 2 goes straight to the sprite and lasts until the next move.
    caustic->setElementProperties(p);
    EXPECT_EQ(caustic->opacity(), 102);
    EXPECT_FLOAT_EQ(caustic->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(caustic->e()->blurSize, 3.0f);
    caustic->updateSourcePosition({160, -120});  // back to k x e.scaleXY
    EXPECT_NEAR(caustic->scaleX(), 1.7334, 1e-3);

    auto ring = placed(ChromaRing::createWithFile(kImage, 1, 0.8f, 0.5f), {160, -120});
    // The same record is reused, so the ring also receives scale 2, brightness 0.5 and blur 3. It
    // takes the brightness and blur, but keeps its position-based scale and its white colour.
    p.colorTintG = 0;
    ring->setElementProperties(p);
    EXPECT_EQ(ring->opacity(), 102);
    EXPECT_NEAR(ring->scaleX(), 6.9338, 1e-3);
    EXPECT_EQ(ring->color(), (Color3B{255, 255, 255}));
    EXPECT_FLOAT_EQ(ring->e()->blurSize, 3.0f);
    // The pinch scale (e.scaleXY) sizes it.
    ring->e()->scaleXY = 0.5f;
    ring->updateSourcePosition({160, -120});
    EXPECT_NEAR(ring->scaleX(), 6.9338 / 2, 1e-3);
}

TEST_F(ElementKindsTest, OverlayKeepsItsScaleAndPlace) {
    struct Case {
        const char* name;
        services::DeviceProfile profile;
        float contentScale, scale;
    };
    // The tablet shows the overlay at four times the given scale, 0.75 x 4 = 3. The two phones
    // agree although their content scales are 2 and 3.
    const Case cases[] = {
        {"phone", testsupport::phoneProfile(), 2, 0.75f},
        {"large phone", testsupport::largePhoneProfile(), 3, 0.75f},
        {"tablet", testsupport::padProfile(), 2, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device must be switched before the overlay is created, since its scale is settled in
        // the factory.
        useDevice(c.profile, c.contentScale);
        auto overlay = Overlay::createWithFile(kImage, 1, 1, 0.75f, 0, 2.0f);
        EXPECT_FLOAT_EQ(overlay->scaleY(), c.scale);
        EXPECT_FLOAT_EQ(overlay->scaleX(), c.scale * 2);
        EXPECT_FLOAT_EQ(overlay->e0()->scaleXY, c.scale);
        // A place other than the origin, so that staying put can be told from being reset. The
        // move in placed() must leave it alone.
        overlay->setPosition({5, 6});
        placed(overlay, {100, 100});
        EXPECT_EQ(overlay->position(), (Point{5, 6}));
    }
}

TEST_F(ElementKindsTest, LaserSpotTurnsToAWholeDegreeAtEveryMove) {
    // One value per move: 719 mod 360 = 359, then an exact multiple that wraps to 0, then the
    // largest unsigned value, which a signed remainder would get wrong.
    rnd_.queueArc4random({719, 360, 4294967295u});
    auto spot = placed(LaserSpot::createWithFile(kImage, 0.5f, 1, 0.5f), {100, 40});
    EXPECT_EQ(spot->position(), (Point{50, 20}));
    EXPECT_FLOAT_EQ(spot->rotation(), 359.0f);
    spot->updateSourcePosition({0, 0});
    EXPECT_FLOAT_EQ(spot->rotation(), 0.0f);
    spot->updateSourcePosition({0, 0});
    EXPECT_FLOAT_EQ(spot->rotation(), 255.0f);  // 2^32 - 1 = 360 x 11930464 + 255
    // Three draws for three moves, the one inside placed() included, so creating the spot drew
    // nothing.
    EXPECT_EQ(rnd_.drawCount(A), 3u);
}

TEST_F(ElementKindsTest, CenterFlareDoublesAtTheCentreAndKeepsFlags) {
    auto flare = CenterFlare::createWithFile(kImage, 1, 1, 0.5f, 0, 3.0f);
    // The recipe scale 0.5 becomes 1 at content scale 2, and the flare stores half of it. The fade
    // towards the centre adds the other half.
    EXPECT_FLOAT_EQ(flare->e0()->scaleXY, 0.5f);
    EXPECT_FLOAT_EQ(flare->scaleX(), 0.5f);  // both axes, before the first move
    EXPECT_FALSE(flare->vertical());
    // Set before the move to show that repositioning does not clear the flag.
    flare->setVertical(true);
    placed(flare, {0, 0});
    EXPECT_TRUE(flare->vertical());
    // At the centre the scale doubles to 1, and from this first move on the aspect ratio 3 applies
    // to x.
    EXPECT_FLOAT_EQ(flare->scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(flare->scaleX(), 3.0f);
    EXPECT_EQ(flare->opacity(), 255);
    // The glare edit takes effect at the next move: 0.5 x 255 = 127.5, truncated to 127.
    flare->e()->edgeGlare = 0.5f;
    flare->updateSourcePosition({0, 0});
    EXPECT_EQ(flare->opacity(), 127);
}

} // namespace
