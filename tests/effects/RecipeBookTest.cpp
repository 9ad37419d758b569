// The recipe book: recipe rows and the factories they name, the spread walks
// and arrays with scripted draws, the uncalled spreads, the census of ids,
// and the real layer factory.
#include <gtest/gtest.h>

#include <set>

#include "effects/CenterFlare.h"
#include "effects/Dash.h"
#include "effects/EdgeFlare.h"
#include "effects/Element.h"
#include "effects/PolygonElement.h"
#include "effects/RotateElementRandom.h"
#include "effects/LayerElementFactory.h"
#include "effects/RecipeBook.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectLayer.h"
#include "platform/foundation/Log.h"
#include "tests/effects/RecordingElementFactory.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ScriptedRandom.h"
#include "tests/support/TempHome.h"

namespace {

using testsupport::ScriptedRandom;
using namespace recipe;
using enum ElementClass;

// Definitions writing into a fresh recording factory, with scripted draws.
struct Recorded {
    // The draw counter captures this, so a Recorded must stay where it was built: a copy or a
    // factory kept past its end would count draws on the wrong or a dead object. The body runs
    // after the members below are built, so factory already exists here.
    explicit Recorded(const RecipeBook& book = RecipeBook::program()) : definitions(book) {
        factory->drawCounter = [this] { return rnd.draws().size(); };
        definitions.setElementFactory(factory);
    }
    ScriptedRandom rnd;
    // Routes the program's draws to rnd for as long as this struct lives. It stands after rnd so
    // that it is destroyed first and the installed source never outlives its scripted generator.
    foundation::RandomSource::Scoped use{rnd};
    std::shared_ptr<RecordingElementFactory> factory = std::make_shared<RecordingElementFactory>();
    TZEffectDefinitions definitions;
};

// ---------------------------------------------------------------- draws

TEST(RecipeDraws, PercentAndUnitDrawsFromTheThirtyTwoBitStream) {
    ScriptedRandom rnd;
    foundation::RandomSource::Scoped use(rnd);
    // Percent draws take the raw value modulo 101, so 100 stays 100, 101 wraps to 0 and 4294967295
    // gives 67. Both ends of 0 to 100 can therefore occur. The last four values feed unitDraw,
    // which divides by 2 to the 32nd: 0x80000000 gives one half.
    rnd.queueArc4random({0, 100, 101, 4294967295u, 0, 0x80000000u, 0xFFFFFF7Fu, 0xFFFFFFFFu});
    EXPECT_EQ(TZEffectDefinitions::percentDraw(), 0);
    EXPECT_EQ(TZEffectDefinitions::percentDraw(), 100);
    EXPECT_EQ(TZEffectDefinitions::percentDraw(), 0);
    EXPECT_EQ(TZEffectDefinitions::percentDraw(), static_cast<int>(4294967295u % 101u));
    EXPECT_EQ(TZEffectDefinitions::unitDraw(), 0.0f);
    EXPECT_EQ(TZEffectDefinitions::unitDraw(), 0.5f);
    // Converted to single precision first: the top values round up to 1.
    EXPECT_EQ(TZEffectDefinitions::unitDraw(), 0.99999994f);
    // The unit range is closed at the top: near 2 to the 32nd, floats lie 256 apart, so 0xFFFFFFFF
    // rounds up to the full power and the quotient is exactly 1. Callers can't rely on a result
    // below 1.
    EXPECT_EQ(TZEffectDefinitions::unitDraw(), 1.0f);
    // Both helpers read the arc4random stream alone. The random() stream is counted apart, because
    // the order in which the two are mixed is itself tested for real elements.
    EXPECT_EQ(rnd.drawCount(ScriptedRandom::kRandom), 0u);
}

// ---------------------------------------------------------------- spread walks

enum class Spread { Polygon, Rotate, Dash, WhiteDash };

// Gives the four walks one signature so that a table can drive them. Only the two dash walks take
// offsetY; for the others it is dropped. The polygon call passes false and the rotate call true
// for the same flag, yet the walk test expects randomize to be true on the elements of both.
void runSpread(TZEffectDefinitions& d, Spread which, const std::string& image, float brightness, float scale,
               int count, float spread, float offset, float offsetY) {
    switch (which) {
    case Spread::Polygon: d.createPolySpread2(image, brightness, scale, false, count, spread, offset); break;
    case Spread::Rotate: d.createRotateSpread(image, brightness, scale, true, count, spread, offset); break;
    case Spread::Dash: d.createDashSpread(image, brightness, scale, count, spread, offset, offsetY); break;
    case Spread::WhiteDash: d.createWhiteDashSpread(image, brightness, scale, count, spread, offset, offsetY); break;
    }
}

// One scripted walk. The start depth comes before the spread in this struct, while runSpread takes
// them the other way round, so the numbers in the table must not be copied across in order.
struct WalkCase {
    const char* name;
    Spread which;
    float offset, spread;
    int count;
    // Raw 32-bit values, one per element. Too few would leave the walk without a scripted draw,
    // and a surplus shows up as pending values at the end of the case.
    std::vector<std::uint32_t> draws;
    std::vector<float> depths;  // exact, one per element
};

// The first element sits at the start depth, and each next one lies lower by percent / 100 x 0.2 +
// spread / count - 0.1. With 0.3, 1.3 and 8, a draw of 0 steps by 0.0625 to 0.2375, and a draw of
// 100 then steps by 0.2625 to -0.025.
TEST(RecipeSpreads, WalksStepByExactFloatDepths) {
    // 0.3 / 1.3 / 8 steps by jitter alone equally in float and double; the
    // second case tells single precision of spread / count, and the double
    // step, from both other ways of computing.
    const std::vector<float> polygonDepths{0.300000012f, 0.237500012f, -0.0249999817f, -0.18749997f,
                                           -0.24999997f, -0.326499969f, -0.522999942f, -0.673499942f};
    // 101 wraps to percent 0, 209 to 7, 4294967295 to 67 and 12345678 to 44, so the wrap is tested
    // inside a walk as well. The closing 99 is drawn after the eighth element and moves nothing.
    const std::vector<std::uint32_t> polygonDraws{0, 100, 50, 101, 209, 4294967295u, 12345678, 99};
    const std::vector<float> dashDepths{0.800000012f, 0.228571415f, -0.248857185f, -0.914285779f,
                                        -1.56771433f, -2.03914285f, -2.71057153f};
    // The first draw of 50 cancels the jitter, since 0.1 - 0.1 is 0, which leaves the bare step of
    // 4 / 7: 0.8 becomes 0.228571. The draw of 1000 wraps to 91.
    const std::vector<std::uint32_t> dashDraws{50, 3, 97, 1000, 0, 100, 77};
    // In the last case the step is jitter alone and can be negative: a draw of 0 steps by -0.1 and
    // raises the depth from 0.5 to 0.6, then a draw of 100 brings it back to 0.5.
    const WalkCase cases[] = {
        {"polygon", Spread::Polygon, 0.3f, 1.3f, 8, polygonDraws, polygonDepths},
        {"rotate", Spread::Rotate, 0.3f, 1.3f, 8, polygonDraws, polygonDepths},
        {"dash", Spread::Dash, 0.8f, 4.0f, 7, dashDraws, dashDepths},
        {"white dash", Spread::WhiteDash, 0.8f, 4.0f, 7, dashDraws, dashDepths},
        // Spread 0 still jitters by up to 0.1 around the start.
        {"no spread", Spread::Polygon, 0.5f, 0.0f, 3, {0, 100, 50}, {0.5f, 0.600000024f, 0.5f}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case keeps elements and draws from adding up across the table,
        // which the index checks below depend on.
        Recorded r;
        r.rnd.queueArc4random(c.draws);
        runSpread(r.definitions, c.which, "spreadImage.png", 0.4f, 0.25f, c.count, c.spread, c.offset, -12.0f);

        // Compared with plain equality on purpose. A tolerance would hide a change between single
        // and double precision in the step, which shifts the last digits only.
        EXPECT_EQ(r.factory->addedDepths(), c.depths);
        EXPECT_EQ(r.factory->added().front()->args.depth, c.offset);  // exactly at the start
        // One percent draw after each element, the last included.
        EXPECT_EQ(r.rnd.draws().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(r.rnd.pendingArc4random(), 0u);
        EXPECT_EQ(r.rnd.drawCount(ScriptedRandom::kRandom), 0u);
        for (std::size_t i = 0; i < r.factory->made.size(); ++i) {
            const auto& m = r.factory->made[i];
            // Element i is made after exactly i draws, so its own percent draw follows its
            // creation. Drawing first would shift each depth by one draw.
            EXPECT_EQ(m.drawsBefore, i);
            EXPECT_EQ(m.image, "spreadImage.png");
            EXPECT_EQ(m.args.brightness, 0.4f);
            EXPECT_EQ(m.args.scale, 0.25f);
            const bool dash = c.which == Spread::Dash || c.which == Spread::WhiteDash;
            EXPECT_EQ(m.kind, dash                             ? ElementClass::Dash
                              : c.which == Spread::Rotate      ? ElementClass::RotateElementRandom
                                                               : ElementClass::PolygonElement);
            if (dash) {
                // The factory form shows which named creator the walk called. Dash walks pass an
                // offsetY and say nothing of randomize, while the other two pass offsetY 0
                // together with randomize true.
                EXPECT_EQ(m.form, FactoryForm::OffsetY);
                EXPECT_EQ(m.args.offsetY, -12.0f);
            } else {
                EXPECT_EQ(m.form, FactoryForm::OffsetYRandomize);
                EXPECT_EQ(m.args.offsetY, 0.0f);
                EXPECT_TRUE(m.args.randomize);
            }
            if (c.which == Spread::WhiteDash) {
                // A white dash is an ordinary Dash with one setter call after creation. Comparing
                // the whole call list also proves that no second setter was used.
                EXPECT_EQ(m.calls, (std::vector<RecordingElementFactory::Call>{
                                       {"setInitialColor", 0.0f, engine::Color3B{255, 255, 255}}}));
            } else {
                EXPECT_TRUE(m.calls.empty());
            }
        }
    }
}

TEST(RecipeSpreads, CountZeroOrNegativeCreatesNothingAndDrawsNothing) {
    // Zero and negative counts must both end the loop before its first pass. The step divides by
    // count, so this also covers the case where that division would be by zero.
    for (int count : {0, -1, -40}) {
        SCOPED_TRACE(count);
        Recorded r;  // an empty queue: any draw fails the test
        // The four walks and the five calls after them share one recorder, so a single element or
        // draw from any of them makes the two checks at the end fail.
        for (Spread s : {Spread::Polygon, Spread::Rotate, Spread::Dash, Spread::WhiteDash})
            runSpread(r.definitions, s, "a.png", 1, 1, count, 2.0f, 1.0f, 0.0f);
        r.definitions.createPolygonArray("a.png", 1, 1, kWhiteTint, 1, 0, count, 2, 3, 0.3f, 0.7f, 0);
        r.definitions.createDashArray("a.png", 1, 1, kWhiteTint, 1, 0, count, 2, 3, 0.3f, 0.7f);
        r.definitions.createBokehSpread("a.png", 1, 1, count, 2, 1);
        r.definitions.createColorBokehSpread("a.png", 1, 1, count, 2, 1, 0xffffff);
        r.definitions.createRainSpread("a.png", 1, 1, count, 2, 1);
        EXPECT_TRUE(r.factory->made.empty());
        EXPECT_TRUE(r.rnd.draws().empty());
    }
}

TEST(RecipeSpreads, MissingImageAddsNothingButKeepsTheDrawOrder) {
    // The recording factory returns no element for a listed image. The walk must still take its
    // three percent draws, because a skipped draw would shift the depths of whatever is created
    // after it.
    Recorded r;
    r.factory->missingImages = {"gone.png"};
    r.rnd.queueArc4random({0, 0, 0});
    r.definitions.createDashSpread("gone.png", 1, 1, 3, 1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(r.factory->made.empty());
    EXPECT_EQ(r.rnd.draws().size(), 3u);
    // No call reaches a missing element.
    for (const std::string& line : r.factory->log) EXPECT_EQ(line.rfind("create ", 0), 0u) << line;
}

TEST(RecipeSpreads, NoFactoryMakesNothing) {
    ScriptedRandom rnd;
    foundation::RandomSource::Scoped use(rnd);
    // This test doesn't count draws, so a fallback answers whatever number the walk takes. An
    // empty queue would turn any such draw into a failure that has nothing to do with the missing
    // factory.
    rnd.fallbackArc4random(0);
    // Built without setElementFactory, unlike Recorded. Both a walk that draws and a fixed list
    // that doesn't have to cope with the null factory.
    TZEffectDefinitions definitions;
    definitions.createWhiteDashSpread("a.png", 1, 1, 2, 1, 1, 0);
    definitions.createEdgeSpread("a.png", 1, 1, 0);
    EXPECT_EQ(definitions.elementFactory(), nullptr);
}

// ---------------------------------------------------------------- arrays

TEST(RecipeArrays, PolygonArrayDrawsFiveUnitsThenThePercentPerElement) {
    Recorded r;
    // Six values per element: units for scale, red, green, blue and brightness, then the percent.
    // The first row reads as 0, 1, 0.5, 0.25, 0.75 and 30. The extremes 0 and 1 sit in different
    // places in the two rows, so swapped channels would show.
    r.rnd.queueArc4random({0, 0xFFFFFFFFu, 0x80000000u, 0x40000000u, 0xC0000000u, 30,  //
                           0x12345678u, 0, 0xFFFFFFFFu, 1, 0x9ABCDEF0u, 70});
    // Colour variance 0.4 gives factors of 0.7 + 0.6 x unit, and scale variance 0.6 gives 0.7 +
    // 0.6 x unit by another rule: colour spans 1.5 times its variance, scale just its own. So
    // element 1 has scale 0.2 x 0.7 = 0.14 and brightness 0.5 x 1.15 = 0.575.
    r.definitions.createPolygonArray("poly.png", 0.5f, 0.2f, {0.8f, 0.5f, 1.0f, 0.3f}, 1.5f, 33.0f, 2, 1.0f, 3.0f,
                                     0.4f, 0.6f, -2.0f);
    // Must stop the test on failure, since the loop below indexes two elements.
    ASSERT_EQ(r.factory->added().size(), 2u);
    EXPECT_EQ(r.rnd.draws().size(), 12u);
    struct Expected {
        float depth, brightness, scale, red, green, blue;
    };
    // Element 1: red clamps at 1; the draws are taken before the element is
    // made, the percent draw after it.
    const Expected expected[] = {
        {3.0f, 0.574999988f, 0.140000001f, 1.0f, 0.5f, 0.850000024f},
        {2.53999996f, 0.531333327f, 0.148533329f, 0.560000002f, 0.649999976f, 0.699999988f},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& m = r.factory->made[i];
        // Gives 5 for the first element and 11 for the second: five unit draws of its own, plus
        // the six that the element before it used in full.
        EXPECT_EQ(m.drawsBefore, 6 * i + 5);
        EXPECT_EQ(m.kind, ElementClass::PolygonElement);
        EXPECT_EQ(m.form, FactoryForm::OffsetYTintAspectRatio);
        EXPECT_EQ(m.args.depth, expected[i].depth);
        EXPECT_EQ(m.args.brightness, expected[i].brightness);
        EXPECT_EQ(m.args.scale, expected[i].scale);
        EXPECT_EQ(m.args.tint.r, expected[i].red);
        EXPECT_EQ(m.args.tint.g, expected[i].green);
        EXPECT_EQ(m.args.tint.b, expected[i].blue);
        EXPECT_EQ(m.args.tint.a, 1.0f);  // the given alpha is not used
        EXPECT_EQ(m.args.offsetY, 0.0f);
        EXPECT_EQ(m.args.aspectRatio, 1.5f);
        // Rotation and RGB split do not reach the elements.
        EXPECT_EQ(m.args.rotation, 0.0f);
        EXPECT_TRUE(m.calls.empty());
    }
}

// Variance 0 must leave the colours bit for bit as given but still use up the colour draws.
// Otherwise, turning variance off in one recipe row would change the depths and scales of the rows
// behind it.
TEST(RecipeArrays, NoColourVarianceKeepsBrightnessAndTintButDrawsAlike) {
    for (bool dashes : {false, true}) {
        SCOPED_TRACE(dashes ? "dash array" : "polygon array");
        Recorded r;
        r.rnd.queueArc4random({0, 0xFFFFFFFFu, 0x80000000u, 0x40000000u, 0xC0000000u, 30,  //
                               0x12345678u, 0, 0xFFFFFFFFu, 1, 0x9ABCDEF0u, 70});
        if (dashes)
            r.definitions.createDashArray("d.png", 0.5f, 0.2f, {0.8f, 0.5f, 1.0f, 0.3f}, 1.5f, 0, 2, 1.0f, 3.0f, 0.0f,
                                          0.6f);
        else
            r.definitions.createPolygonArray("d.png", 0.5f, 0.2f, {0.8f, 0.5f, 1.0f, 0.3f}, 1.5f, 0, 2, 1.0f, 3.0f,
                                             0.0f, 0.6f, 0);
        // Two elements at six draws each, the same as with variance, for both kinds of array.
        EXPECT_EQ(r.rnd.draws().size(), 12u);
        ASSERT_EQ(r.factory->made.size(), 2u);
        for (const auto& m : r.factory->made) {
            EXPECT_EQ(m.kind, dashes ? ElementClass::Dash : ElementClass::PolygonElement);
            EXPECT_EQ(m.args.brightness, 0.5f);
            EXPECT_EQ(m.args.tint.r, 0.8f);
            EXPECT_EQ(m.args.tint.g, 0.5f);
            EXPECT_EQ(m.args.tint.b, 1.0f);
        }
        // Scale has its own variance of 0.6, which still applies: the first unit draw is 0, so 0.2
        // x 0.7 = 0.14. The depth below is that of the array with colour variance, as the percent
        // draws land in the same places.
        EXPECT_EQ(r.factory->made[0].args.scale, 0.140000001f);
        EXPECT_EQ(r.factory->made[1].args.depth, 2.53999996f);
    }
}

TEST(RecipeArrays, DashArrayVariesColourWithoutTheVarianceTest) {
    // Negative variance: the polygon array keeps the tint, the dash array
    // applies the formula all the same.
    for (bool dashes : {false, true}) {
        Recorded r;
        // With zero draws the colour factor is just its lower end, 1 - 0.75 x variance. That makes
        // the negative variance visible as a factor of 1.3. Scale variance is 0, so the scale
        // stays out of the picture.
        r.rnd.fallbackArc4random(0);
        if (dashes)
            r.definitions.createDashArray("d.png", 1, 1, {0.5f, 0.5f, 0.5f, 1}, 1, 0, 1, 0, 0, -0.4f, 0);
        else
            r.definitions.createPolygonArray("d.png", 1, 1, {0.5f, 0.5f, 0.5f, 1}, 1, 0, 1, 0, 0, -0.4f, 0, 0);
        ASSERT_EQ(r.factory->made.size(), 1u);
        // cmin = 1.3, cw = -0.6, draws 0: 0.5 x 1.3
        EXPECT_FLOAT_EQ(r.factory->made[0].args.tint.r, dashes ? 0.65f : 0.5f) << dashes;
    }
}

// ---------------------------------------------------------------- uncalled spreads

TEST(RecipeUncalledSpreads, FixedPolygonSpreadInItsThreeForms) {
    // A fixed list in creation order, not sorted by depth and not derived from any argument. The
    // order matters because elements are added to the layer in this sequence.
    const std::vector<float> plain{0.7f, 0.5f, 0.32f, 0.28f, 0.1f, -0.07f, -0.2f, -0.4f, -0.5f, -0.7f};
    // The dense form keeps the ten plain depths first and appends seven more, which makes
    // seventeen elements. The extra ones are not merged into place by depth.
    std::vector<float> dense = plain;
    dense.insert(dense.end(), {0.8f, 0.42f, 0.38f, -0.17f, -0.3f, -0.53f, -0.75f});

    Recorded r;  // no draws in any form
    // The short form stands for brightness 1 and scale 1.
    r.definitions.createPolyspread("p.png");
    EXPECT_EQ(r.factory->addedDepths(), plain);
    for (const auto& m : r.factory->made) {
        EXPECT_EQ(m.kind, ElementClass::PolygonElement);
        EXPECT_EQ(m.form, FactoryForm::Base);
        EXPECT_EQ(m.args.brightness, 1.0f);
        EXPECT_EQ(m.args.scale, 1.0f);
    }

    Recorded four;
    // The fourth argument set to true leaves the recorded depths as they are in the short form.
    // Checking the last element shows that brightness and scale reach the end of the list.
    four.definitions.createPolyspread("p.png", 0.3f, 0.2f, true);
    EXPECT_EQ(four.factory->addedDepths(), plain);
    EXPECT_EQ(four.factory->made.back().args.brightness, 0.3f);
    EXPECT_EQ(four.factory->made.back().args.scale, 0.2f);

    Recorded five;
    // Here the fourth argument is false and the fifth true, and it is the fifth that adds the
    // seven extra depths.
    five.definitions.createPolyspread("p.png", 0.3f, 0.2f, false, true);
    EXPECT_EQ(five.factory->addedDepths(), dense);
    EXPECT_TRUE(r.rnd.draws().empty() && four.rnd.draws().empty() && five.rnd.draws().empty());
}

TEST(RecipeUncalledSpreads, EdgeSpreadsPlaceEightColouredFlaresWithTriggerDistances) {
    struct Case {
        bool second;
        // Paired by index: the flare at depths[i] gets triggers[i]. In the first case the flares
        // at -0.55 and 0.55 have 300 and the others 200; in the second the last flare, at 0.29,
        // has 500.
        std::vector<float> depths, triggers;
    };
    const Case cases[] = {
        {false, {-1.22f, -1.0f, -0.75f, -0.55f, 1.22f, 0.85f, 0.75f, 0.55f}, {200, 200, 200, 300, 200, 200, 200, 300}},
        {true, {-1.21f, -1.1f, -0.74f, -0.53f, 0.81f, 0.74f, 0.53f, 0.29f}, {200, 200, 200, 300, 200, 200, 300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second ? "createEdgeSpread2" : "createEdgeSpread");
        Recorded r;
        // Only the low 24 bits are the colour.
        if (c.second)
            r.definitions.createEdgeSpread2("edge.png", 0.6f, 1.5f, 0xAB123456u);
        else
            r.definitions.createEdgeSpread("edge.png", 0.6f, 1.5f, 0xAB123456u);
        EXPECT_EQ(r.factory->addedDepths(), c.depths);
        ASSERT_EQ(r.factory->made.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            const auto& m = r.factory->made[i];
            EXPECT_EQ(m.kind, ElementClass::EdgeFlare);
            EXPECT_EQ(m.form, FactoryForm::Base);
            EXPECT_EQ(m.args.brightness, 0.6f);
            EXPECT_EQ(m.args.scale, 1.5f);
            // The list fixes the order too: colour first, then trigger. 0xAB123456 splits into
            // 0x12, 0x34 and 0x56, and the top byte 0xAB is dropped rather than taken as alpha.
            // The zeros fill the slot that the call doesn't use.
            EXPECT_EQ(m.calls, (std::vector<RecordingElementFactory::Call>{
                                   {"setColor", 0.0f, engine::Color3B{0x12, 0x34, 0x56}},
                                   {"setTriggerIn", c.triggers[i], {0, 0, 0}}}));
        }
        EXPECT_TRUE(r.rnd.draws().empty());
    }
}

TEST(RecipeUncalledSpreads, BokehSpreadsWalkOnlyWithASpread) {
    {
        // Unlike the polygon walk, which jitters even at spread 0, this one skips the whole step
        // then. The queue is empty, so a jitter draw would fail here.
        Recorded r;  // spread 0: no draw, every disc at the start
        r.definitions.createBokehSpread("b.png", 1, 1, 3, 0.0f, 0.4f);
        EXPECT_EQ(r.factory->addedDepths(), (std::vector<float>{0.4f, 0.4f, 0.4f}));
        EXPECT_EQ(r.factory->made[0].kind, ElementClass::Bokeh);
        EXPECT_EQ(r.factory->made[0].form, FactoryForm::Base);
    }
    {
        Recorded r;
        // 0, 100 and 50 with a bare step of 3 / 3 = 1 give steps of 0.9 and 1.1. The third draw
        // comes after the last disc and moves nothing.
        r.rnd.queueArc4random({0, 100, 50});
        r.definitions.createBokehSpread("b.png", 1, 1, 3, 0.0f + 3.0f, 0.5f);
        // step 1: 0.5 - (0 + 1 - 0.1), then - (0.2 + 1 - 0.1)
        EXPECT_EQ(r.factory->addedDepths(), (std::vector<float>{0.5f, -0.4f, -1.5f}));
        EXPECT_EQ(r.rnd.draws().size(), 3u);
    }
    {
        Recorded r;  // the colour-bokeh spread steps by spread / count exactly
        r.definitions.createColorBokehSpread("b.png", 1, 1, 3, 1.0f, 1.0f, 0xff0000);
        // The expected depths repeat the walk's own subtraction in single precision. Writing 1 - 2
        // x step could round differently and break the exact comparison.
        const float step = 1.0f / 3.0f;
        EXPECT_EQ(r.factory->addedDepths(), (std::vector<float>{1.0f, 1.0f - step, (1.0f - step) - step}));
        EXPECT_TRUE(r.rnd.draws().empty());
        // The colour passed in, 0xff0000, causes no setter call on the element.
        EXPECT_TRUE(r.factory->made[0].calls.empty());
    }
    {
        Recorded r;  // the rain spread turns each sprite
        // Percent 50 cancels the jitter, so the step is 2 / 2 = 1 and the depths come out as whole
        // numbers.
        r.rnd.queueArc4random({50, 50});
        r.definitions.createRainSpread("rain.png", 1, 1, 2, 2.0f, 1.0f);
        EXPECT_EQ(r.factory->addedDepths(), (std::vector<float>{1.0f, 0.0f}));
        for (const auto& m : r.factory->made)
            EXPECT_EQ(m.calls, (std::vector<RecordingElementFactory::Call>{{"setRotation", -45.0f, {0, 0, 0}}}));
    }
}

// ---------------------------------------------------------------- recipe rows

TEST(RecipeRows, TheFilledArgumentsNameTheFactory) {
    // A row and the factory it must pick. The choice depends on which optional arguments were
    // filled in, not on their values, and on the element class. random and randomize are separate
    // arguments that lead to different factories.
    struct Case {
        RecipeStep row;
        FactoryForm form;
    };
    const Case cases[] = {
        {element(Element, "a.png", 1, 1, 1), FactoryForm::Base},
        {element(SourceElement, "a.png", 1, 1, 1).aspectRatio(1.0), FactoryForm::AspectRatio},
        {element(Dash, "a.png", 1, 1, 1).offsetY(-60.0), FactoryForm::OffsetY},
        // A filled default still takes the longer factory.
        {element(SourceElement, "a.png", 1, 1, 1).offsetY(0.0).aspectRatio(2.0), FactoryForm::OffsetYAspectRatio},
        {element(Element, "a.png", 1, 1, 1).offsetY(0).tint(0.635, 0.7, 0.98, 1).aspectRatio(4),
         FactoryForm::OffsetYTintAspectRatio},
        {element(Element, "a.png", 1, 1, 1).offsetY(0).tint(1, 1, 1, 1).randomize(false),
         FactoryForm::OffsetYTintRandomize},
        {element(Dash, "a.png", 1, 1, 1).offsetY(0).tint(1, 1, 1, 1).randomize(false).aspectRatio(2),
         FactoryForm::OffsetYTintRandomizeAspectRatio},
        {element(Element, "a.png", 1, 1, 1).offsetY(0).tint(1, 1, 1, 1).aspectRatio(2).rotation(45),
         FactoryForm::OffsetYTintAspectRatioRotation},
        {element(Dash, "a.png", 1, 1, 1).offsetY(70).random(false), FactoryForm::OffsetYRandom},
        {element(Dash, "a.png", 1, 1, 1).offsetY(-7).tint(1, 1, 1, 1).aspectRatio(1).rgbSplit(-2),
         FactoryForm::OffsetYTintAspectRatioRGBSplit},
        {element(PolygonElement, "a.png", 1, 1, 1).offsetY(0).randomize(false), FactoryForm::OffsetYRandomize},
        {element(RotateElement, "a.png", 1, 1, 1).offsetY(0).randomize(false), FactoryForm::OffsetYRandomize},
    };
    for (const Case& c : cases) EXPECT_EQ(c.row.form(), c.form) << factoryFormName(c.form);

    // Tables are checked as they compile.
    static constexpr RecipeStep kRow = element(Caustic, "c.png", 0.7, 0.4, 0.2).initialRotation(25).clearRotateToSource();
    // Setters such as initialRotation run after creation, so they are counted apart and don't
    // change the form. This row has two setters and still uses the base factory.
    static_assert(kRow.form() == FactoryForm::Base && kRow.setterCount == 2);
}

// Some mistakes throw as the row is chained, some when its form is asked for and some when the
// Recipe is built. In a constexpr table the same throw is not a constant expression, so the
// program does not compile. Here the calls run at run time and the exception can be caught.
TEST(RecipeRows, RowsNoFactoryTakesAreRefused) {
    // The same arguments are accepted for PolygonElement and RotateElement, so the refusal depends
    // on the class and not on the arguments alone. The next row is the same kind of case: Dash
    // takes an rgbSplit there, Element does not.
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).offsetY(0).randomize(false).form(), std::logic_error);
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).offsetY(0).tint(1, 1, 1, 1).aspectRatio(1).rgbSplit(1).form(),
                 std::logic_error);
    // A tint is accepted only together with an offsetY. A row that wants just a tint has to fill
    // in offsetY(0).
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).tint(1, 1, 1, 1).form(), std::logic_error);
    // Class-bound and row-bound methods throw at once, before a form is asked for: vertical
    // doesn't fit a plain Element, and count belongs to rows that create several elements.
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).vertical(), std::logic_error);
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).count(3), std::logic_error);
    // Filling an argument twice is an error rather than the last value winning, so a pasted
    // duplicate in a long chain can't pass unnoticed.
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).offsetY(1).offsetY(2), std::logic_error);
    EXPECT_THROW((void)polygonSpread("a.png", 1, 1, 1).count(3).initialScale(2), std::logic_error);
    EXPECT_THROW((void)polygonSpread("a.png", 1, 1, 1).offsetY(2), std::logic_error);
    // Colour parts must fit a byte; 255 is the largest accepted, as the sample recipe shows.
    EXPECT_THROW((void)element(Element, "a.png", 1, 1, 1).initialColor(256, 0, 0), std::logic_error);
    // A half-filled row can't be told from one still being chained, so the missing value is found
    // when the row becomes part of a Recipe. The polygon array below lacks its two variances and
    // is refused at the same point.
    const RecipeStep incomplete[] = {dashSpread("a.png", 1, 1, 1).count(3).spread(2)};  // no offsetY
    EXPECT_THROW((void)Recipe(1, incomplete), std::logic_error);
    const RecipeStep array[] = {polygonArray("a.png", 3, 1, 1).tint(1, 1, 1, 1).aspectRatio(1).count(2).spread(1)};
    EXPECT_THROW((void)Recipe(1, array), std::logic_error);
    const RecipeStep noImage[] = {element(Element, nullptr, 1, 1, 1)};
    EXPECT_THROW((void)Recipe(1, noImage), std::logic_error);
}

// A recipe using every kind of row.
constexpr RecipeStep kSampleRecipe[] = {
    element(WhiteElement, "glow.png", 1.0, 1.0, 0.6),
    element(SourceElement, "glint.png", 1.0, 0.13, 0.35).offsetY(0.0).aspectRatio(2.0).initialColor(255, 10, 240),
    element(CenterFlare, "spike.png", 1.0, 0.2, 0.8).initialRotation(90.0).vertical(),
    element(Caustic, "caustic.png", 0.7, 0.4, 0.2).initialRotation(25.0).clearRotateToSource(),
    element(Dash, "dots.png", 0.8, 1.0, 1.0)
        .offsetY(4.0)
        .initialScale(0.9)
        .initialBrightness(0.4)
        .initialColor(255, 255, 255),
    element(Dash, "epoch.png", 0.8, 0.2, 0.03).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Element, "missing.png", 0.5, 0.5, 0.5).initialRGBSplit(3.0),
    polygonSpread("iris.png", 0.3, 0.2, 0.4).count(2).spread(1.3),
    dashSpread("tick.png", 0.9, 0.5, 0.28).offsetY(-15.0).count(1).spread(2.5),
    whiteDashSpread("energy.png", 0.6, 0.3, 0.6).offsetY(0.0).count(1).spread(3.0),
    rotateSpread("disc.png", 0.5, 0.3, 0.1).count(1).spread(0.5),
    polygonArray("hoop.png", 3.0, 0.5, 0.2).tint(1.0, 0.5, 0.5, 1.0).aspectRatio(1.0).count(1).spread(1.0)
        .colorVariance(0.0).scaleVariance(0.0),
    preset(SupportPreset::Object),
};
// The book looks at these rows in place instead of copying them, so tables need static storage and
// must outlive any book that is built on them.
constexpr Recipe kSampleRecipes[] = {{4242, kSampleRecipe}};

TEST(RecipeRows, ARecipeRunsItsRowsInOrderThroughTheFactory) {
    RecipeBook book{kSampleRecipes};
    auto factory = std::make_shared<RecordingElementFactory>();
    factory->missingImages = {"missing.png"};
    ScriptedRandom rnd;
    foundation::RandomSource::Scoped use(rnd);
    // Eleven draws: two for the polygon spread, one each for the dash, white dash and rotate
    // spreads, and six for the one array element. Percent 50 cancels the jitter of the first
    // spread step. The rows made of single elements draw nothing from this factory.
    rnd.queueArc4random({50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    TZEffectDefinitions definitions(book);
    EXPECT_TRUE(definitions.createEffect(4242, factory));

    // The full log, so the order counts as much as the calls. The id is set first, each element is
    // created, then given its setters in the order they were chained, then added. The preset runs
    // where its row stands, and the placing comes last. Numbers are floats printed in full, hence
    // 0.600000024 for 0.6.
    const std::vector<std::string> expected{
        "setEffectID 4242",
        R"(create WhiteElement createWithFile:depth:brightness:scale: "glow.png" 1 1 0.600000024)",
        "add #0",
        R"(create SourceElement createWithFile:depth:brightness:scale:offsetY:aspectRatio: "glint.png" 1 0.129999995 0.349999994 0 2)",
        "setInitialColor #1 255 10 240",
        "add #1",
        R"(create CenterFlare createWithFile:depth:brightness:scale: "spike.png" 1 0.200000003 0.800000012)",
        "setInitialRotation #2 90",
        "setVertical #2 1",
        "add #2",
        R"(create Caustic createWithFile:depth:brightness:scale: "caustic.png" 0.699999988 0.400000006 0.200000003)",
        "setInitialRotation #3 25",
        "clearRotateToSource #3 0",
        "add #3",
        R"(create Dash createWithFile:depth:brightness:scale:offsetY: "dots.png" 0.800000012 1 1 4)",
        "setInitialScale #4 0.899999976",
        "setInitialBrightness #4 0.400000006",
        "setInitialColor #4 255 255 255",
        "add #4",
        R"(create Dash createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio:RGBSplit: "epoch.png" 0.800000012 0.200000003 0.0299999993 -7 1 1 1 1 1 -2)",
        "add #5",
        // The missing image: no setter, no add.
        R"(create Element createWithFile:depth:brightness:scale: "missing.png" 0.5 0.5 0.5 -> none)",
        R"(create PolygonElement createWithFile:depth:brightness:scale:offsetY:randomize: "iris.png" 0.300000012 0.200000003 0.400000006 0 true)",
        "add #6",
        // 0.3 - (50 / 100 x 0.2 + 1.3 / 2 - 0.1)
        R"(create PolygonElement createWithFile:depth:brightness:scale:offsetY:randomize: "iris.png" -0.349999964 0.200000003 0.400000006 0 true)",
        "add #7",
        R"(create Dash createWithFile:depth:brightness:scale:offsetY: "tick.png" 0.899999976 0.5 0.280000001 -15)",
        "add #8",
        R"(create Dash createWithFile:depth:brightness:scale:offsetY: "energy.png" 0.600000024 0.300000012 0.600000024 0)",
        "setInitialColor #9 255 255 255",
        "add #9",
        R"(create RotateElementRandom createWithFile:depth:brightness:scale:offsetY:randomize: "disc.png" 0.5 0.300000012 0.100000001 0 true)",
        "add #10",
        R"(create PolygonElement createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio: "hoop.png" 3 0.5 0.200000003 0 1 0.5 0.5 1 1)",
        "add #11",
        "preset setObjectSupport",
        "initElements",
    };
    EXPECT_EQ(factory->log, expected);
    EXPECT_EQ(rnd.pendingArc4random(), 0u);
    // createEffect keeps the factory it was given, so spread methods called directly afterwards
    // add to the same target.
    EXPECT_EQ(definitions.elementFactory(), factory);
}

TEST(RecipeRows, TheBookKeepsTheFirstOfTwoRecipesForOneId) {
    static constexpr RecipeStep kA[] = {element(Element, "a.png", 1, 1, 1)};
    static constexpr RecipeStep kB[] = {element(Element, "b.png", 1, 1, 1)};
    // Given out of order to show that effectIDs returns the ids sorted.
    static constexpr Recipe kFirst[] = {{7, kA}, {3, kB}};
    static constexpr Recipe kSecond[] = {{7, kB}};
    // Capture has to begin before the book is built, since the duplicate is reported during
    // construction.
    foundation::Log::Capture log;
    RecipeBook book{kFirst, kSecond};
    EXPECT_EQ(book.effectIDs(), (std::vector<int>{3, 7}));
    // Compares addresses, not contents: the recipe must point at the first table's own rows. A
    // copy of equal rows would fail.
    EXPECT_EQ(book.find(7)->steps.data(), kA);
    EXPECT_EQ(book.find(5), nullptr);
    EXPECT_EQ(book.duplicateIDs(), std::vector<int>{7});
    EXPECT_TRUE(log.contains("recipe 7 defined twice"));
}

// ---------------------------------------------------------------- census

// The 305 ids of the recipe ranges.
std::set<int> recipeRangeIDs() {
    std::set<int> ids;
    // Both ends of each pair belong to the range. The thirteen ranges hold 288 ids and the single
    // ids below add 17, which makes 305.
    const std::pair<int, int> ranges[] = {{1001, 1026},   {2001, 2031},   {3001, 3027},   {4001, 4016},
                                          {5001, 5030},   {7001, 7019},   {8001, 8023},   {9001, 9030},
                                          {10001, 10020}, {11001, 11024}, {12001, 12026}, {700001, 700007},
                                          {6060, 6068}};
    for (auto [first, last] : ranges)
        for (int id = first; id <= last; ++id) ids.insert(id);
    for (int id : {6001, 6003, 6004, 6019, 6020, 6023, 6024, 6025, 6027, 6030, 6042, 6043, 6044, 6049, 6053, 6054,
                   6058})
        ids.insert(id);
    return ids;
}

std::vector<int> censusIDs() {
    std::vector<int> ids;
    // Runs past the last recipe range below it, 12026, so that stray ids in the gaps are tried as
    // well. The second loop does the same around 700001 to 700007.
    for (int id = 0; id <= 13000; ++id) ids.push_back(id);
    for (int id = 700000; id <= 700010; ++id) ids.push_back(id);
    return ids;
}

// The ids of the census that produce elements; every id must purge,
// initialise and answer true whether or not it has a recipe.
std::set<int> census(const RecipeBook& book) {
    ScriptedRandom rnd;
    // Recipes differ in how much they draw, so fixed fallbacks answer any number of calls. The
    // census asks only whether elements appear, not where.
    rnd.fallbackArc4random(12345).fallbackRandom(0);
    foundation::RandomSource::Scoped use(rnd);
    // One object serves all ids in turn, so anything left over from an earlier id would show up in
    // the logs of the later ones. The factory is new for each id, which keeps the counts at one.
    TZEffectDefinitions definitions(book);
    std::set<int> producing;
    for (int id : censusIDs()) {
        auto factory = std::make_shared<RecordingElementFactory>();
        EXPECT_TRUE(definitions.createEffect(id, factory)) << id;
        // The id travels as a float. The largest one tried, 700010, is far below 2 to the 24th, so
        // each id is held exactly.
        EXPECT_EQ(factory->effectIDs, std::vector<float>{static_cast<float>(id)}) << id;
        EXPECT_EQ(factory->initElementsCount, 1) << id;
        EXPECT_EQ(factory->log.back(), "initElements") << id;
        // Counts added elements, not rows. A recipe that has only a preset has a recipe but
        // doesn't produce.
        if (!factory->added().empty()) producing.insert(id);
        if (!book.hasRecipe(id)) {
            EXPECT_EQ(factory->log.size(), 2u) << id;  // the id, then the placing
        }
    }
    return producing;
}

TEST(RecipeCensus, ExactlyTheIdsOfTheProgramTableProduceElements) {
    const RecipeBook& book = RecipeBook::program();
    const std::vector<int> tableIDs = book.effectIDs();
    EXPECT_TRUE(book.duplicateIDs().empty());
    const std::set<int> ranges = recipeRangeIDs();
    ASSERT_EQ(ranges.size(), 305u);
    // Checked in one direction only: an id in the table must lie in a range, but a range may hold
    // ids that the table lacks.
    for (int id : tableIDs) EXPECT_TRUE(ranges.count(id)) << id << " lies in no recipe range";

    TZEffectDefinitions definitions;
    for (int id : censusIDs()) EXPECT_EQ(definitions.hasRecipe(id), book.hasRecipe(id));
    // Equality of sets covers both sides: no id outside the table makes an element, and no recipe
    // in the table comes out empty.
    EXPECT_EQ(census(book), std::set<int>(tableIDs.begin(), tableIDs.end()));
    for (int id : {0, -1, 6002, 13000}) EXPECT_FALSE(book.hasRecipe(id)) << id;
}

// Holds the census itself to a known table. 9000 has only a preset row and must be absent from the
// result, although the book has a recipe for it.
TEST(RecipeCensus, AFixtureTableProducesAtItsIdsOnly) {
    static constexpr RecipeStep kOne[] = {element(SolidElement, "a.png", 1, 1, 0.25), preset(SupportPreset::SolidObject)};
    static constexpr RecipeStep kPresetOnly[] = {preset(SupportPreset::Element)};
    static constexpr Recipe kFixture[] = {{2001, kOne}, {6003, kSampleRecipe}, {700005, kOne}, {9000, kPresetOnly}};
    RecipeBook book{kFixture};
    EXPECT_EQ(census(book), (std::set<int>{2001, 6003, 700005}));
}

// ---------------------------------------------------------------- real layers

class RecipeLayerTest : public EngineGLTest {
protected:
    // The base set-up runs first, then two small pictures are written and the bundle root is
    // pointed at their folder. Nothing named missing.png is written, and the first layer test
    // depends on that.
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(dir.file("glow.png"), solidImage(4, 4, 255, 255, 255, 255));
        writePNG(dir.file("ghost.png"), solidImage(2, 2, 255, 255, 255, 128));
        engine::FileUtils::sharedFileUtils().setBundleRoot(dir.path());
    }
    testsupport::TempDir dir;
};

TEST_F(RecipeLayerTest, CreateEffectFillsTheLayerInRowOrderAndPlacesIt) {
    static constexpr RecipeStep kRows[] = {
        element(Element, "glow.png", 1.0, 1.0, 0.6),
        element(Element, "missing.png", 0.5, 1.0, 1.0).initialColor(1, 2, 3),
        element(Element, "ghost.png", -0.5, 0.5, 0.2)
            .offsetY(0.0)
            .tint(1.0, 0.5, 0.5, 1.0)
            .aspectRatio(2.0)
            .initialColor(255, 10, 240)
            .initialRotation(25.0)
            .clearRotateToSource(),
        preset(SupportPreset::SmokeObject),
    };
    static constexpr Recipe kRecipes[] = {{5555, kRows}};
    RecipeBook book{kRecipes};
    TZEffectDefinitions definitions(book);

    // A texture nobody holds is purged before the recipe runs.
    engine::TextureCache::sharedTextureCache().addImage(solidImage(1, 1, 0, 0, 0, 255), "stale");

    auto layer = TZEffectLayer::create({300, 400});
    // Set before createEffect, because the elements are placed at the end of that call from the
    // position the layer has then.
    layer->setEffectPosition({100, 50});
    foundation::Log::Capture log;
    EXPECT_TRUE(definitions.createEffect(5555, layer));
    EXPECT_TRUE(log.contains("missing.png"));

    EXPECT_EQ(definitions.effectLayer(), layer);
    EXPECT_EQ(layer->elementProperties()->effectID, 5555.0f);
    EXPECT_EQ(engine::TextureCache::sharedTextureCache().textureForKey("stale"), nullptr);
    // The leading colons are needed: using enum brings an enumerator called Element into this
    // namespace, and it hides the class of the same name. The same holds for Dash, EdgeFlare and
    // the others below.
    std::vector<::Element*> elements;
    layer->forEachElement([&](::Element& e) { elements.push_back(&e); });
    ASSERT_EQ(elements.size(), 2u);  // the missing image adds nothing
    EXPECT_EQ(layer->children().size(), 2u);
    EXPECT_EQ(*elements[0]->e0()->imageName, "glow.png");
    const auto& e0 = *elements[1]->e0();
    EXPECT_EQ(*e0.imageName, "ghost.png");
    EXPECT_EQ(e0.aspectRatio, 2.0f);
    EXPECT_EQ(e0.colorTintR, 1.0f);
    // The initial colour replaces the row's tint: green was created as 0.5 and ends as 10 / 255.
    // Setters run after the factory, so they have the last word.
    EXPECT_EQ(e0.colorTintG, 10.0f / 255.0f);
    EXPECT_EQ(e0.angle, 25.0f);
    EXPECT_FALSE(e0.rotateToSource);
    EXPECT_TRUE(elements[0]->e0()->rotateToSource);
    // Placed on the axis: light x depth.
    EXPECT_EQ(elements[0]->position(), Point(100, 50));
    // Depth -0.5 puts the element on the far side of the origin: 100 x -0.5 = -50 and 50 x -0.5 =
    // -25. The first element, at depth 1, sits on the light itself.
    EXPECT_EQ(elements[1]->position(), Point(-50, -25));
    const auto& record = *layer->elementProperties();
    // These flags and the blend mode come from the preset row at the end of the recipe, not from
    // the elements.
    EXPECT_TRUE(record.flipSupport && record.blurSupport && record.opacitySupport && record.dragSupport);
    EXPECT_EQ(record.blendMode, 1);
    EXPECT_FALSE(record.fogSupport);

    // The layer alone owns its elements: removing them frees them.
    std::weak_ptr<engine::Node> first = layer->children().front();
    layer->removeAllChildren();
    EXPECT_TRUE(first.expired());
}

TEST_F(RecipeLayerTest, TheNamedFactoriesRandomiseInsideTheSpreadWalk) {
    static constexpr RecipeStep kRows[] = {
        dashSpread("glow.png", 0.5, 0.5, 0.5).offsetY(3.0).count(2).spread(1.0),
        polygonSpread("glow.png", 0.3, 0.2, 0.4).count(1).spread(1.0),
        rotateSpread("glow.png", 0.3, 0.2, 0.4).count(1).spread(1.0),
        element(Dash, "glow.png", -1.0, 0.27, 0.75).offsetY(70.0).random(false),
        element(PolygonElement, "glow.png", 0.4, 0.1, 0.33),
        element(Dash, "ghost.png", 0.8, 0.2, 0.03).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
        element(CenterFlare, "glow.png", 1.0, 0.2, 0.8).initialRotation(90.0).vertical(),
    };
    static constexpr Recipe kRecipes[] = {{6100, kRows}};
    RecipeBook book{kRecipes};
    TZEffectDefinitions definitions(book);
    ScriptedRandom rnd;
    // Constant answers are enough, as this test looks at the kind and order of the draws and not
    // at the depths they lead to.
    rnd.fallbackRandom(1 << 30).fallbackArc4random(7);
    foundation::RandomSource::Scoped use(rnd);
    auto layer = TZEffectLayer::create({300, 400});
    definitions.createEffect(6100, layer);

    const std::string R = ScriptedRandom::kRandom, A = ScriptedRandom::kArc4random;
    // What one spread element costs with real classes. The element randomises itself while it is
    // being created, so its own draws come before the walk's percent draw, which is the last
    // entry.
    const std::vector<std::string> dash{R, R, A, A, A, A};  // size, brightness, colour; then the walk
    const std::vector<std::string> polygon{R, R, R, R, R, A};  // size, brightness, tint; then the walk
    std::vector<std::string> expected;
    // Two dashes, then one polygon and one rotating element, which draws exactly as a polygon
    // does.
    for (const auto* part : {&dash, &dash, &polygon, &polygon}) expected.insert(expected.end(), part->begin(), part->end());
    // The single dash passes random false; the single polygon's factory randomises.
    expected.insert(expected.end(), {R, R, R, R, R});
    EXPECT_EQ(rnd.draws(), expected);

    std::vector<std::shared_ptr<engine::Node>> children = layer->children();
    // Seven rows give eight children because the first makes two. Children keep the row order, so
    // the indexes below name rows: 0 and 1 the dash spread, 2 the polygon spread, 3 the rotate
    // spread, 4 to 7 the single rows.
    ASSERT_EQ(children.size(), 8u);
    EXPECT_NE(dynamic_cast<::Dash*>(children[0].get()), nullptr);
    EXPECT_TRUE(static_cast<::Element&>(*children[0]).e0()->randomize);
    EXPECT_NE(dynamic_cast<::PolygonElement*>(children[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<::RotateElementRandom*>(children[3].get()), nullptr);
    auto* single = dynamic_cast<::Dash*>(children[4].get());
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->e0()->randomize);
    // The row asks for no randomising; the base factory of this class turns it on by itself.
    EXPECT_TRUE(static_cast<::Element&>(*children[5]).e0()->randomize);
    auto* split = dynamic_cast<::Dash*>(children[6].get());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->e0()->rgbSplit, -2.0f);
    auto* centre = dynamic_cast<::CenterFlare*>(children[7].get());
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->vertical());
    EXPECT_EQ(centre->e0()->angle, 90.0f);
}

TEST_F(RecipeLayerTest, EdgeSpreadsColourTheSpritesAndSetTheirTriggers) {
    TZEffectDefinitions definitions;
    auto layer = TZEffectLayer::create({300, 400});
    // Id 0 has no recipe, so this call adds no elements and only makes the layer the target for
    // the direct call that follows.
    definitions.createEffect(0, layer);  // the layer becomes the target
    definitions.createEdgeSpread2("glow.png", 0.5f, 1.0f, 0xFF102030u);
    ASSERT_EQ(layer->children().size(), 8u);
    auto* last = dynamic_cast<::EdgeFlare*>(layer->children().back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->triggerIn(), 500.0f);
    EXPECT_EQ(last->color(), (engine::Color3B{0x10, 0x20, 0x30}));
    EXPECT_EQ(last->e0()->depth, 0.29f);

    // The effect layer set by its accessor is where the spreads add next.
    auto other = TZEffectLayer::create({300, 400});
    definitions.setEffectLayer(other);
    EXPECT_EQ(definitions.effectLayer(), other);
    definitions.createEdgeSpread("glow.png", 0.5f, 1.0f, 0);
    EXPECT_EQ(other->children().size(), 8u);
    // The first layer keeps its eight, so the new target replaced the old one and the elements
    // didn't go to both.
    EXPECT_EQ(layer->children().size(), 8u);
    // An empty layer takes the target away. The next spread must then make nothing and must not
    // fall back to the layer that was set before.
    definitions.setEffectLayer({});
    definitions.createEdgeSpread("glow.png", 0.5f, 1.0f, 0);
    EXPECT_EQ(other->children().size(), 8u);
}

TEST_F(RecipeLayerTest, AnIdWithoutARecipeLeavesTheLayerEmpty) {
    TZEffectDefinitions definitions;
    auto layer = TZEffectLayer::create({300, 400});
    // The same layer is used for all four ids, so its stored effect id has to change each time
    // even though no element is made.
    for (int id : {6002, 13000, 0, -1}) {
        EXPECT_TRUE(definitions.createEffect(id, layer));
        EXPECT_EQ(layer->elementProperties()->effectID, static_cast<float>(id));
        EXPECT_TRUE(layer->children().empty());
    }
    // No layer: nothing to fill, still true.
    EXPECT_TRUE(definitions.createEffect(6001, std::shared_ptr<TZEffectLayer>()));
}

} // namespace

// The pictures a recipe names, found without making elements: the same list
// as a real run's factory calls, with no draw taken from the program's source.
TEST(RecipeImages, EveryRecipeNamesTheImagesItsRunAsksForWithoutDrawing) {
    const std::vector<int> ids = RecipeBook::program().effectIDs();
    // Without this, an empty table would skip the loop and the test would pass without checking
    // anything.
    ASSERT_FALSE(ids.empty());
    for (int id : ids) {
        testsupport::ScriptedRandom drawn;
        drawn.fallbackArc4random(0x9e3779b9u).fallbackRandom(12345);
        std::vector<std::string> expected;
        {
            // Confined to the inner block so that this source is taken out again before the second
            // one goes in. The two must not be active together, or draws could land in the wrong
            // script.
            foundation::RandomSource::Scoped use{drawn};
            auto factory = std::make_shared<RecordingElementFactory>();
            TZEffectDefinitions definitions;
            definitions.createEffect(id, factory);
            // One entry for each element made, so a spread of eight lists its picture eight times.
            // The comparison below is of ordered lists: recipeImages must repeat names in the same
            // way and not reduce them to a set.
            for (const auto& made : factory->made) expected.push_back(made.image);
        }
        // Nothing queued, no fallback: any draw would fail the test.
        testsupport::ScriptedRandom untouched;
        foundation::RandomSource::Scoped use{untouched};
        EXPECT_EQ(LayerElementFactory::recipeImages(id), expected) << id;
        EXPECT_TRUE(untouched.draws().empty()) << id;
    }
    // An id without a recipe gives an empty list, not an error.
    EXPECT_TRUE(LayerElementFactory::recipeImages(0).empty());
}
