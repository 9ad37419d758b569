// Elements: factories and the designated initializer, the rules that turn the
// recipe and edit records into opacity, scale, flips, colour, blend and
// position, the initial setters, and creation in two phases for the kinds.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/Element.h"
#include "platform/foundation/Log.h"
#include "tests/effects/ElementTestSupport.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4F;

namespace {

using ElementTest = ElementFixture;

TEST_F(ElementTest, FactoriesScaleByContentScaleAndDoubleOnTablets) {
    struct Case {
        const char* name;
        services::DeviceProfile profile;
        float contentScale;
        // Factory arguments; the fields on the next line are the values expected in the recipe
        // record.
        float scale, offsetY, aspectRatio;
        float scaleXY, e0OffsetY;
    };
    const Case cases[] = {
        {"phone at scale 2", testsupport::phoneProfile(), 2, 0.5f, 30, 1, 1.0f, 30},
        {"tablet at scale 2", testsupport::padProfile(), 2, 0.5f, 30, 1, 2.0f, 60},
        {"large phone at scale 3", testsupport::largePhoneProfile(), 3, 0.5f, -10, 2, 1.5f, -10},
        {"tablet at scale 1", testsupport::makeProfile("iPad2,1", services::DeviceIdiom::Pad, 768, 1024, 1), 1,
         0.25f, 5, 0.5f, 0.5f, 10},
        // A device that gives no idiom is no tablet.
        {"unspecified idiom",
         testsupport::makeProfile("iPhone1,1", services::DeviceIdiom::Unspecified, 320, 480, 1), 1, 1, 7, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device must be set before the element is created, because the factors go into the
        // recipe record during creation.
        useDevice(c.profile, c.contentScale);
        auto el = Element::createWithFile("glow.png", 0.3f, 0.8f, c.scale, c.offsetY, c.aspectRatio);
        ASSERT_NE(el, nullptr);
        const TZElementProperties& e0 = *el->e0();
        EXPECT_FLOAT_EQ(e0.scaleXY, c.scaleXY);
        EXPECT_FLOAT_EQ(e0.offsetY, c.e0OffsetY);
        // The edit record starts with the offset already doubled, so both records agree until an
        // edit changes the scale.
        EXPECT_FLOAT_EQ(el->e()->offsetY, c.e0OffsetY);
        EXPECT_FLOAT_EQ(e0.offsetX, 0);
        // The aspect ratio widens X alone. On the large phone 0.5 * 3 gives 1.5 for Y, and 1.5 * 2
        // gives 3.0 for X.
        EXPECT_FLOAT_EQ(el->scaleX(), c.scaleXY * c.aspectRatio);
        EXPECT_FLOAT_EQ(el->scaleY(), c.scaleXY);
        EXPECT_FLOAT_EQ(e0.aspectRatio, c.aspectRatio);
        EXPECT_FLOAT_EQ(e0.depth, 0.3f);
        EXPECT_FLOAT_EQ(e0.brightness, 0.8f);
        // The position waits for the layer.
        EXPECT_EQ(el->position(), (Point{0, 0}));
    }
}

// The tint is passed with alpha 0 to show that it has no say in opacity: that comes from the
// brightness, here 0.5.
TEST_F(ElementTest, DesignatedInitializerSetsRecipeRecordAndSprite) {
    auto el = Element::createWithFile("ring.png", -0.4f, 0.5f, 1.0f, 12.0f, Color4F{1.0f, 0.5f, 0.2f, 0.0f}, true,
                                      2.0f, 33.0f);
    ASSERT_NE(el, nullptr);
    const TZElementProperties& e0 = *el->e0();
    EXPECT_EQ(e0.imageName, std::optional<std::string>("ring.png"));
    EXPECT_FALSE(e0.alphaSupport);
    EXPECT_TRUE(e0.rotateToSource);
    // The record asks for rotation to the source while the element's own flag is still off, so the
    // two must not be taken for the same state.
    EXPECT_FALSE(el->rotateToSource());
    EXPECT_TRUE(e0.randomize);
    EXPECT_EQ(e0.blendMode, 0);
    EXPECT_FLOAT_EQ(e0.angle, 33.0f);
    EXPECT_FLOAT_EQ(el->rotation(), 33.0f);
    EXPECT_FLOAT_EQ(e0.colorTintR, 1.0f);
    EXPECT_FLOAT_EQ(e0.colorTintG, 0.5f);
    EXPECT_FLOAT_EQ(e0.colorTintB, 0.2f);
    // Channels are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and then 127, 0.2 gives
    // 51. The opacity of 127 below comes from brightness 0.5 in the same way.
    EXPECT_EQ(el->color(), (Color3B{255, 127, 51}));
    EXPECT_EQ(el->opacity(), 127);
    EXPECT_FALSE(el->opacityModifyRGB());
    EXPECT_EQ(el->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FLOAT_EQ(el->triggerBrightnessFactor(), 1.0f);
    EXPECT_EQ(el->centerPoint(), (Point{0, 0}));
    // The edit record keeps its defaults but for the offsets.
    EXPECT_FLOAT_EQ(el->e()->brightness, 1.0f);
    EXPECT_FLOAT_EQ(el->e()->offsetY, 12.0f);
}

// The overloads differ only in the number and type of their arguments, so a call can silently pick
// another one. Each row checks every field that an overload may set, including those that it must
// leave at the default.
TEST_F(ElementTest, FactoryTableFillsTheDefaults) {
    const Color4F tint{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        std::shared_ptr<Element> el;
        float offsetY;
        bool tinted, randomize;
        float aspectRatio, rotation, rgbSplit;
    };
    // The elements are built while this table is initialised, before the loop starts. A factory
    // that fails shows up as null at the check inside the loop, under its row's name.
    const Case cases[] = {
        {"file depth brightness scale", Element::createWithFile("glow.png", 1, 1, 1), 0, false, false, 1, 0, 0},
        {"offsetY", Element::createWithFile("glow.png", 1, 1, 1, 4.0f), 4, false, false, 1, 0, 0},
        {"offsetY aspectRatio", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, 3.0f), 4, false, false, 3, 0, 0},
        {"aspectRatio", Element::createWithFileDepthBrightnessScaleAspectRatio("glow.png", 1, 1, 1, 3.0f), 0,
         false, false, 3, 0, 0},
        {"tint randomize", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, tint, true), 4, true, true, 1, 0, 0},
        {"tint randomize aspectRatio", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, tint, true, 3.0f), 4,
         true, true, 3, 0, 0},
        {"tint aspectRatio", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, tint, 3.0f), 4, true, false, 3, 0,
         0},
        {"tint aspectRatio rotation", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, tint, 3.0f, 20.0f), 4,
         true, false, 3, 20, 0},
        {"all", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, tint, true, 3.0f, 20.0f), 4, true, true, 3, 20,
         0},
        {"RGB split", Element::createWithFile("glow.png", 1, 1, 1, 4.0f, 3.0f, 0.7f), 4, false, false, 3, 0, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.el, nullptr);
        const TZElementProperties& e0 = *c.el->e0();
        EXPECT_FLOAT_EQ(e0.offsetY, c.offsetY);
        EXPECT_FLOAT_EQ(e0.colorTintR, c.tinted ? 0.5f : 1.0f);
        EXPECT_EQ(c.el->color(), c.tinted ? (Color3B{127, 127, 127}) : (Color3B{255, 255, 255}));
        EXPECT_EQ(e0.randomize, c.randomize);
        EXPECT_FLOAT_EQ(e0.aspectRatio, c.aspectRatio);
        EXPECT_FLOAT_EQ(e0.angle, c.rotation);
        // Without a tint, the float after the aspect ratio is the RGB split; with a tint, it is
        // the rotation. Hence 0.7 must land here and leave the angle at 0.
        EXPECT_FLOAT_EQ(e0.rgbSplit, c.rgbSplit);
    }
}

TEST_F(ElementTest, MissingImageGivesNoElement) {
    // The capture has to exist before the factories run, since the log lines they write are
    // searched at the end.
    foundation::Log::Capture capture;
    EXPECT_EQ(Element::createWithFile("missing.png", 1, 1, 1), nullptr);
    EXPECT_EQ(Element::createWithFile("missing.png", 1, 1, 1, 2.0f, 1.0f, 0.5f), nullptr);
    EXPECT_EQ(Element::createWithFile("missing.png", 1, 1, 1, 0, Element::kWhite, true, 1, 0), nullptr);
    // A fresh record has no image name, so there is nothing to load and creation must give null.
    TZElementProperties noImage;
    EXPECT_EQ(Element::createWithObject(noImage), nullptr);
    EXPECT_EQ(Element::createWithTexture(nullptr, 1, 1, 1), nullptr);
    bool logged = false;
    // One line that names the file is enough; the test does not fix the wording or how many lines
    // are written.
    for (const std::string& line : capture.lines()) logged |= line.find("missing.png") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Opacity is the product of recipe, user, artifact and trigger brightness, times 255 and cut to a
// whole number. For example 0.8 * 0.5 * 0.5 is 0.2, which gives 51. The result is held between 0
// and 255, and a product that is not a number gives 0.
TEST_F(ElementTest, OpacityFromBothRecordsClampsAtFullAndNeverWraps) {
    struct Case {
        const char* name;
        float recipeBrightness, userBrightness, artifactBrightness, trigger;
        int opacity;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the last row 1e30 * 1e30 is beyond the range of a float. The Clamp rule of toByte turns
    // infinity into 0, so the product must be limited before it could arrive there as infinity, or
    // the element would vanish instead of being fully opaque.
    const Case cases[] = {
        {"recipe 1.2 clamps", 1.2f, 1, 1, 1, 255},
        {"half", 0.5f, 1, 1, 1, 127},
        {"product", 0.8f, 0.5f, 0.5f, 1, 51},
        {"trigger factor", 1, 1, 1, 0.25f, 63},
        {"user boost clamps", 0.5f, 4, 1, 1, 255},
        {"zero", 0, 1, 1, 1, 0},
        {"negative gives none", 0.5f, -1, 1, 1, 0},
        {"no number gives none", 1, nan, 1, 1, 0},
        {"huge clamps", 1, 1e30f, 1e30f, 1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto el = Element::createWithFile("glow.png", 1, c.recipeBrightness, 1);
        ASSERT_NE(el, nullptr);
        TZElementProperties p;
        p.brightness = c.userBrightness;
        p.artifactBrightness = c.artifactBrightness;
        // The trigger factor is set before the push, so that the opacity read afterwards includes
        // it: 0.25 gives 63.75 and then 63.
        el->setTriggerBrightnessFactor(c.trigger);
        el->setElementProperties(p);
        EXPECT_EQ(el->opacity(), c.opacity);
    }
    // At creation only the recipe brightness counts.
    EXPECT_EQ(Element::createWithFile("glow.png", 1, 1.2f, 1)->opacity(), 255);
}

// Both rules first cut toward zero. LowBits then keeps the value modulo 256, so 306 gives 50 and
// -127.5 gives -127 and then 129, whereas Clamp holds it between 0 and 255. Infinities give 0
// under both rules, so Clamp does not turn positive infinity into 255.
TEST_F(ElementTest, ByteConversionRules) {
    using R = Element::ByteRule;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int lowBits, clamped;
    };
    // 33555240 is 2^25 + 808, and 808 - 3 * 256 leaves 40. This shows that large finite values
    // still wrap exactly under LowBits.
    const Case cases[] = {
        {0, 0, 0},         {127.9f, 127, 127}, {255, 255, 255},   {306, 50, 255},
        {-0.9f, 0, 0},     {-127.5f, 129, 0},  {65536.7f, 0, 255}, {3e9f, 0, 255},
        {-3e9f, 0, 0},     {33555240.0f, 40, 255}, {inf, 0, 0}, {-inf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Element::toByte(c.value, R::LowBits), c.lowBits);
        EXPECT_EQ(Element::toByte(c.value, R::Clamp), c.clamped);
    }
    // NaN compares false with both bounds, so a plain range check would let it through; converting
    // it to an integer is undefined in C++. Both rules must therefore catch it and give 0.
    EXPECT_EQ(Element::toByte(std::numeric_limits<float>::quiet_NaN(), R::LowBits), 0);
    EXPECT_EQ(Element::toByte(std::numeric_limits<float>::quiet_NaN(), R::Clamp), 0);
}

// The recipe tint wraps where opacity clamps, so a channel above 1 or below 0 gives an unrelated
// but repeatable colour. Recipes that use such values would look different if this were changed to
// clamping.
TEST_F(ElementTest, RecipeTintKeepsItsLowEightBits) {
    auto el = Element::createWithFile("glow.png", 1, 1, 1, 0, Color4F{1.2f, -0.5f, 0.25f, 1}, false);
    ASSERT_NE(el, nullptr);
    // 306 -> 50, -127.5 -> -127 -> 129, 63.75 -> 63.
    EXPECT_EQ(el->color(), (Color3B{50, 129, 63}));
    el->e0()->colorTintR = 2.0f;  // 510 -> 254
    // Writing to the recipe record does not touch the sprite by itself; initProperties carries the
    // new tint over. The other two channels come out as before because their record values are
    // unchanged.
    el->initProperties();
    EXPECT_EQ(el->color(), (Color3B{254, 129, 63}));
}

// The position is light * depth + offset on each axis. In the last row X is -40 * 0.5 = -20 and Y
// is 10 * 0.5 + 30 = 35. Depth 0 pins the element to its offset, and a negative depth puts it on
// the opposite side of the origin.
TEST_F(ElementTest, PositionFollowsTheLightByDepthPlusOffset) {
    struct Case {
        float depth, offsetY;
        Point light, expected;
    };
    const Case cases[] = {
        {-0.5f, 0, {100, 50}, {-50, -25}},
        {1, 0, {100, 50}, {100, 50}},
        {0, 0, {100, 50}, {0, 0}},
        {0.5f, 30, {-40, 10}, {-20, 35}},
    };
    for (const Case& c : cases) {
        auto el = Element::createWithFile("glow.png", c.depth, 1, 1, c.offsetY);
        el->updateSourcePosition(c.light);
        EXPECT_EQ(el->position(), c.expected);
    }
    // Offsets from the initial setters count too; X doubles on a tablet.
    useDevice(testsupport::padProfile(), 2);
    auto el = Element::createWithFile("glow.png", 1, 1, 1);
    el->setInitialOffsetX(5);
    el->setInitialOffsetY(-3);
    // The getter gives back the value as it was set, while the record holds the doubled one. Code
    // that mixes the two would double the offset twice on a tablet.
    EXPECT_FLOAT_EQ(el->initialOffsetX(), 5);
    EXPECT_FLOAT_EQ(el->e0()->offsetX, 10);
    // The vertical setter also updates the edit record, here -3 * 2 = -6.
    EXPECT_FLOAT_EQ(el->e()->offsetY, -6);
    el->updateSourcePosition({1, 1});
    // With depth 1 the light adds (1, 1) to the stored offsets (10, -6), which gives (11, -5).
    EXPECT_EQ(el->position(), (Point{11, -5}));
}

// The strongest user channel is subtracted from all three, each difference is held at -1 or above,
// and the result is added to the recipe tint. User (1, 0.5, 0.2) becomes (0, -0.5, -0.8), which on
// white gives 255, 127 and 51. An even grey becomes (0, 0, 0), so it cannot darken the element.
TEST_F(ElementTest, UserTintIsAnOffsetFromTheStrongestChannel) {
    struct Case {
        const char* name;
        Color4F recipe;
        float r, g, b;           // user tint
        float er, eg, eb;        // edit record tint
        Color3B color;
    };
    const Case cases[] = {
        {"white recipe", Element::kWhite, 1.0f, 0.5f, 0.2f, 0, -0.5f, -0.8f, {255, 127, 51}},
        {"dim grey user colour is white", Element::kWhite, 0.2f, 0.2f, 0.2f, 0, 0, 0, {255, 255, 255}},
        {"tinted recipe", {0.5f, 1.0f, 0.2f, 1}, 0.0f, 1.0f, 0.0f, -1, 0, -1, {0, 255, 0}},
        {"offset held at -1", Element::kWhite, 2.0f, 0.5f, 0.0f, 0, -1, -1, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto el = Element::createWithFile("glow.png", 1, 1, 1, 0, c.recipe, false);
        TZElementProperties p;
        p.colorTintR = c.r;
        p.colorTintG = c.g;
        p.colorTintB = c.b;
        el->setElementProperties(p);
        EXPECT_FLOAT_EQ(el->e()->colorTintR, c.er);
        EXPECT_FLOAT_EQ(el->e()->colorTintG, c.eg);
        EXPECT_FLOAT_EQ(el->e()->colorTintB, c.eb);
        // Sums below zero end at 0 here: in the tinted row red is 0.5 - 1 = -0.5 and gives 0. The
        // same -0.5 in a recipe tint would wrap to 129 at creation.
        EXPECT_EQ(el->color(), c.color);
        // Pushing the element's own edit record again changes nothing.
        el->setElementProperties(*el->e());
        // The strongest channel of a stored tint is 0, so a second push subtracts nothing and the
        // offsets stay as they are.
        EXPECT_EQ(el->color(), c.color);
    }
}

// The vertical offset grows with the user scale, so that an element set off from the light keeps
// its proportions when it is enlarged.
TEST_F(ElementTest, UserScaleScalesAndMovesTheVerticalOffset) {
    auto el = Element::createWithFile("glow.png", 1, 1, 0.5f, 30, 2.0f);  // phone, content scale 2
    el->updateSourcePosition({10, 20});
    EXPECT_EQ(el->position(), (Point{10, 50}));

    TZElementProperties p;
    p.scaleXY = 2;
    p.aspectRatio = 1.5f;
    el->setElementProperties(p);
    EXPECT_FLOAT_EQ(el->e()->offsetY, 60);
    // The push itself moves the sprite by the change in offset, 60 - 30 = 30, without waiting for
    // a light update: Y goes from 50 to 80.
    EXPECT_EQ(el->position(), (Point{10, 80}));
    EXPECT_FLOAT_EQ(el->scaleX(), 2 * 1.0f * 2.0f * 1.5f);
    EXPECT_FLOAT_EQ(el->scaleY(), 2 * 1.0f);
    // The next light move uses the new offset.
    el->updateSourcePosition({10, 20});
    EXPECT_EQ(el->position(), (Point{10, 80}));
    // Back to scale 1: down again.
    p.scaleXY = 1;
    el->setElementProperties(p);
    // The offset is worked out afresh from the recipe's 30, not from the last edited value, so
    // returning to scale 1 gives 30 again and Y drops by 30.
    EXPECT_EQ(el->position(), (Point{10, 50}));
}

TEST_F(ElementTest, FlipsMirrorAfterEveryPush) {
    auto el = makeElement();
    TZElementProperties p;
    p.flipX = true;
    // The same record is pushed twice because a flip that negated the current scale would undo
    // itself on the second push. The sign has to be applied to a freshly computed scale.
    for (int push = 0; push < 2; ++push) {
        el->setElementProperties(p);
        EXPECT_FLOAT_EQ(el->scaleX(), -2.0f);
        EXPECT_FLOAT_EQ(el->scaleY(), 2.0f);
    }
    p.flipX = false;
    p.flipY = true;
    el->setElementProperties(p);
    EXPECT_FLOAT_EQ(el->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(el->scaleY(), -2.0f);
    EXPECT_TRUE(el->e()->flipY);
    p.flipY = false;
    el->setElementProperties(p);
    EXPECT_FLOAT_EQ(el->scaleY(), 2.0f);
    // The sprite's own flags stay off: mirroring is by scale.
    EXPECT_FALSE(el->flipX());
    EXPECT_FALSE(el->flipY());
}

// Modes 1 and 2 have their own blend functions and turn on opacityModifyRGB; every other value
// falls back to the additive blend of mode 0 and must turn that flag off again.
TEST_F(ElementTest, BlendModeTable) {
    struct Case {
        int64_t mode;
        BlendFunc blend;
        bool premultiplies;
    };
    const Case cases[] = {
        {0, {GL_SRC_ALPHA, GL_ONE}, false},
        {1, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
        {2, {GL_DST_COLOR, GL_ONE}, true},
        {5, {GL_SRC_ALPHA, GL_ONE}, false},
        {-1, {GL_SRC_ALPHA, GL_ONE}, false},
        // A 64-bit value whose low 32 bits read 1 is still no mode.
        {(int64_t(1) << 32) + 1, {GL_SRC_ALPHA, GL_ONE}, false},
    };
    auto el = makeElement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        el->setBlendMode(1);  // start from another mode
        // Mode 2 leaves both the blend function and opacityModifyRGB away from their defaults, so
        // the rows that fall back show that the push resets them.
        el->setBlendMode(2);
        TZElementProperties p;
        p.blendMode = c.mode;
        el->setElementProperties(p);
        EXPECT_EQ(el->blendFunc(), c.blend);
        EXPECT_EQ(el->opacityModifyRGB(), c.premultiplies);
        // The edit record keeps the mode exactly as given, even one that is not known; the
        // fallback affects the sprite alone. The recipe's mode stays 0.
        EXPECT_EQ(el->e()->blendMode, c.mode);
        EXPECT_EQ(el->e0()->blendMode, 0);
    }
}

// An edit takes some fields and ignores others: angle, gamma and offsetX keep their old values,
// while blurSize and saturation are copied. A caller cannot turn or shift an element sideways
// through this path.
TEST_F(ElementTest, EditsTakeOnlyTheirFields) {
    auto el = Element::createWithFile("glow.png", 1, 1, 1, 0, Element::kWhite, false, 1, 15);
    TZElementProperties p;
    p.angle = 90;
    p.gamma = 2;
    p.blurSize = 3;
    p.saturation = 0.2f;
    p.offsetX = 40;
    el->setElementProperties(p);
    EXPECT_FLOAT_EQ(el->rotation(), 15);   // the recipe's rotation stays
    EXPECT_FLOAT_EQ(el->e()->angle, 0);
    EXPECT_FLOAT_EQ(el->e()->gamma, 1);
    EXPECT_FLOAT_EQ(el->e()->offsetX, 0);
    EXPECT_FLOAT_EQ(el->e()->blurSize, 3);
    EXPECT_FLOAT_EQ(el->e()->saturation, 0.2f);
    el->setSaturation(0.7f);
    EXPECT_FLOAT_EQ(el->e()->saturation, 0.7f);
}

TEST_F(ElementTest, InitialSettersChangeRecordAndSprite) {
    auto el = Element::createWithFile("glow.png", 1, 1, 1, 0, 2.0f);  // e0 scale 2, aspect 2
    // This setter stores the value as given, without the content scale that the factories apply. X
    // then follows from the aspect ratio: 0.9 * 2 = 1.8.
    el->setInitialScale(0.9f);
    EXPECT_FLOAT_EQ(el->e0()->scaleXY, 0.9f);
    EXPECT_FLOAT_EQ(el->scaleX(), 1.8f);
    EXPECT_FLOAT_EQ(el->scaleY(), 0.9f);
    el->setInitialScaleX(2.7f);
    // A new X scale is kept as an aspect ratio, 2.7 / 0.9 = 3, because the record has no X scale
    // of its own. The result depends on the scaleXY in force at that moment, so the order of these
    // setters matters.
    EXPECT_FLOAT_EQ(el->e0()->aspectRatio, 3.0f);
    EXPECT_FLOAT_EQ(el->scaleX(), 2.7f);
    el->setInitialScaleY(0.5f);
    EXPECT_FLOAT_EQ(el->e0()->scaleXY, 0.5f);
    EXPECT_FLOAT_EQ(el->scaleY(), 0.5f);

    el->setInitialBrightness(0.4f);
    EXPECT_FLOAT_EQ(el->e0()->brightness, 0.4f);
    EXPECT_EQ(el->opacity(), 102);
    el->setInitialBrightness(1.5f);  // held at full, not wrapped
    EXPECT_EQ(el->opacity(), 255);

    el->setInitialColor({211, 10, 240});
    EXPECT_EQ(el->color(), (Color3B{211, 10, 240}));
    // The byte colour is stored as a fraction of 255, so that it comes back as the same byte when
    // it is applied.
    EXPECT_FLOAT_EQ(el->e0()->colorTintG, 10 / 255.0f);
    el->setInitialRotation(-45);
    EXPECT_FLOAT_EQ(el->e0()->angle, -45);
    EXPECT_FLOAT_EQ(el->rotation(), -45);
    el->setInitialRGBSplit(0.3f);
    EXPECT_FLOAT_EQ(el->e0()->rgbSplit, 0.3f);
}

// initProperties rebuilds the sprite from the recipe record alone, so edits pushed earlier no
// longer show. Changes to that record should be followed by this call.
TEST_F(ElementTest, InitPropertiesReappliesTheRecipeRecord) {
    auto el = makeElement();
    TZElementProperties p;
    p.flipX = true;
    p.blendMode = 1;
    p.brightness = 0.1f;
    el->setElementProperties(p);
    el->setTriggerBrightnessFactor(0.5f);
    el->e0()->brightness = 0.6f;
    el->e0()->angle = 12;
    el->e0()->colorTintB = 0;
    el->e0()->blendMode = 3;
    el->initProperties();
    // 0.6 * 255 gives 153. The edit's 0.1 no longer counts, and the trigger factor is back at 1;
    // with 0.5 still in force the opacity would be 76.
    EXPECT_EQ(el->opacity(), 153);
    EXPECT_FLOAT_EQ(el->triggerBrightnessFactor(), 1);
    EXPECT_FLOAT_EQ(el->rotation(), 12);
    EXPECT_FLOAT_EQ(el->scaleX(), 2);
    EXPECT_EQ(el->color(), (Color3B{255, 255, 0}));
    EXPECT_EQ(el->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FALSE(el->opacityModifyRGB());
    // The recipe's blend mode is the one field written above that is not honoured: it is put back
    // to 0 rather than applied.
    EXPECT_EQ(el->e0()->blendMode, 0);
}

// A kind that records the order of its overrides and what it saw.
class ProbeKind : public ElementKind<ProbeKind> {
public:
    void setCustomProperties() override {
        calls.push_back("setCustomProperties");
        // Stores the scale at the moment of the call, which lets the test prove that the recipe
        // record was filled before this override ran.
        seenScaleXY = e0()->scaleXY;
        e0()->elementType = 99;
        e0()->elementName = std::string("Probe");
    }
    void initShader() override { calls.push_back("initShader"); }
    std::vector<std::string> calls;
    float seenScaleXY = 0;
};

// A kind replacing one factory and keeping the others.
class OffsetKind : public ElementKind<OffsetKind> {
public:
    using ElementKind<OffsetKind>::createWithFile;
    // This has the same parameters as an inherited factory and so hides that one, while the using
    // declaration keeps the other overloads visible. Without it, any createWithFile here would
    // hide them all.
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY) {
        // createKind takes the full argument list, so the values that the short factory would
        // default are spelled out. Randomize is true and the offset is multiplied by 10 to tell
        // this factory from the inherited one.
        return Element::createKind<OffsetKind>(file, depth, brightness, scale, offsetY * 10, Element::kWhite, true,
                                               1.0f, 0.0f);
    }
};

TEST_F(ElementTest, KindsAreBuiltInTwoPhasesWithTheirOverrides) {
    std::shared_ptr<ProbeKind> probe = ProbeKind::createWithFile("glow.png", 1, 1, 0.5f);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"setCustomProperties", "initShader"}));
    // 0.5 times the content scale of 2 gives 1.0, so the kind sees the scaled value and not the
    // raw argument.
    EXPECT_FLOAT_EQ(probe->seenScaleXY, 1.0f);  // the recipe record is filled before the kind runs
    EXPECT_FLOAT_EQ(probe->e0()->elementType, 99);

    // Every factory of the table builds the kind.
    std::shared_ptr<ProbeKind> tinted = ProbeKind::createWithFile("glow.png", 1, 1, 1, 0, Element::kWhite, 2.0f);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->calls.size(), 2u);
    {
        foundation::Log::Capture quiet;
        EXPECT_EQ(ProbeKind::createWithFile("missing.png", 1, 1, 1), nullptr);
    }

    // The recordless path runs initShader first, then the kind, then re-applies the record.
    TZElementProperties record;
    record.imageName = std::string("glow.png");
    std::shared_ptr<ProbeKind> fromRecord = ProbeKind::createWithObject(record);
    ASSERT_NE(fromRecord, nullptr);
    // The order is the reverse of the file factories, so an override must not count on the other
    // one having run first.
    EXPECT_EQ(fromRecord->calls, (std::vector<std::string>{"initShader", "setCustomProperties"}));

    auto replaced = OffsetKind::createWithFile("glow.png", 1, 1, 1, 2.0f);
    // The replaced factory turns 2 into 20. The call with one more argument below matches an
    // inherited overload and keeps its offset of 2.
    EXPECT_FLOAT_EQ(replaced->e0()->offsetY, 20);
    EXPECT_TRUE(replaced->e0()->randomize);
    auto kept = OffsetKind::createWithFile("glow.png", 1, 1, 1, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(kept->e0()->offsetY, 2);
}

// A record goes through the same scaling as the factory arguments: 0.5 * 2 for the content scale *
// 2 for the tablet gives 2.0, and both offsets double.
TEST_F(ElementTest, CreationFromARecordScalesAndDoublesOnTablets) {
    useDevice(testsupport::padProfile(), 2);
    TZElementProperties record;
    record.imageName = std::string("ring.png");
    record.scaleXY = 0.5f;
    record.offsetX = 3;
    record.offsetY = 4;
    record.brightness = 0.5f;
    record.colorTintG = 0.0f;
    record.angle = 10;
    auto el = Element::createWithObject(record);
    ASSERT_NE(el, nullptr);
    EXPECT_FLOAT_EQ(el->e0()->scaleXY, 2.0f);
    EXPECT_FLOAT_EQ(el->e0()->offsetX, 6);
    EXPECT_FLOAT_EQ(el->e()->offsetY, 8);
    EXPECT_FLOAT_EQ(el->scaleY(), 2.0f);
    EXPECT_EQ(el->opacity(), 127);
    EXPECT_EQ(el->color(), (Color3B{255, 0, 255}));
    EXPECT_FLOAT_EQ(el->rotation(), 10);
    EXPECT_FLOAT_EQ(record.scaleXY, 0.5f);  // the given record is copied, not changed

    auto fromXML = Element::createWithXML(
        "<TZElementProperties><imageName>glow.png</imageName><scaleXY>1.5</scaleXY></TZElementProperties>");
    ASSERT_NE(fromXML, nullptr);
    // The tablet set at the top is still in force, so 1.5 * 2 * 2 gives 6.
    EXPECT_FLOAT_EQ(fromXML->e0()->scaleXY, 6.0f);
    foundation::Log::Capture capture;
    // Markup with a different root element and text that cannot be parsed both end in null, so
    // callers have a single failure to check for.
    EXPECT_EQ(Element::createWithXML("<notARecord/>"), nullptr);
    EXPECT_EQ(Element::createWithXML("<<<"), nullptr);
}

TEST_F(ElementTest, CreationFromATextureAndInitialProperties) {
    engine::TexturePtr texture =
        engine::TextureCache::sharedTextureCache().addImage(solidImage(2, 2, 255, 255, 255, 255), "white");
    auto el = Element::createWithTexture(texture, 0.5f, 0.5f, 1.0f);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->texture(), texture);
    // An element made from a texture has no image name, so its recipe record alone is not enough
    // to create it again with createWithObject.
    EXPECT_FALSE(el->e0()->imageName.has_value());
    EXPECT_FLOAT_EQ(el->e0()->scaleXY, 2.0f);
    EXPECT_EQ(el->opacity(), 127);

    TZElementProperties p;
    p.brightness = 2;
    p.scaleXY = 3;
    p.flipX = true;
    p.blendMode = 1;
    p.saturation = 0.1f;
    p.colorTintR = 0.5f;
    // Initial properties reach the sprite but are not kept as an edit: scale 3 times the recipe's
    // 2 gives 6, while the edit record still reads 1. Flip, blend mode and saturation are not
    // taken over at all.
    el->setInitialProperties(p);
    EXPECT_EQ(el->opacity(), 255);
    EXPECT_FLOAT_EQ(el->scaleX(), 6.0f);  // scaled, not flipped
    EXPECT_FLOAT_EQ(el->e()->scaleXY, 1.0f);
    EXPECT_EQ(el->e()->blendMode, 0);
    EXPECT_FALSE(el->e()->flipX);
    EXPECT_FLOAT_EQ(el->e()->saturation, 1.0f);
    EXPECT_EQ(el->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(el->color(), (Color3B{127, 255, 255}));
}

// Calls a whole touch sequence on the plain element, then checks that no child was added and that
// opacity is untouched. Callers can therefore send these to an element without first asking for
// its kind.
TEST_F(ElementTest, MaskOperationsDoNothingOnTheBase) {
    auto el = makeElement();
    el->touchStart();
    el->setMaskPosition({1, 2}, 1.5f, 1, true, 2, 1);
    el->touchEnd();
    el->maskReset();
    el->hideMaskCursor();
    EXPECT_EQ(el->childrenCount(), 0u);
    EXPECT_EQ(el->opacity(), 255);
}

} // namespace
