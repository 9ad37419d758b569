// Effect layers: creation, building through the catalogue, light position
// and edit fan-out to the elements, custom rotation, scale and colour, the
// support presets, and the scissor box that clips a layer to the photo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effects/TZEffectFactory.h"
#include "effects/TZEffectLayer.h"
#include "platform/foundation/Log.h"
#include "platform/gl/DrawLog.h"
#include "tests/effects/ElementTestSupport.h"

namespace gl {
// Lives in namespace gl because the test framework finds PrintTo through the argument's namespace;
// failures then show the box as numbers instead of raw bytes.
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}
} // namespace gl

namespace {

// An element that writes what the layer sends it into a shared log.
class RecordingElement : public ElementKind<RecordingElement> {
public:
    // Logs first and then calls the base class, so the element still moves and tests can check its
    // position as well as the message.
    void updateSourcePosition(Point light) override {
        std::ostringstream line;
        line << name << " source " << light.x << "," << light.y;
        log->push_back(line.str());
        Element::updateSourcePosition(light);
    }
    // Tells by address whether the element is handed its own record, e(), or another one, which
    // the log calls the layer's. That separates a pushed edit from a reapplied one.
    void setElementProperties(const TZElementProperties& p) override {
        log->push_back(name + (&p == e().get() ? " edits own" : " edits layer"));
        received = &p;
        Element::setElementProperties(p);
    }
    std::string name;
    // Not owned; it points into the fixture. Both overrides use it unchecked, so it must be set
    // before the element is sent anything.
    std::vector<std::string>* log = nullptr;
    // Kept for comparing addresses; it does not hold the record alive.
    const TZElementProperties* received = nullptr;
};

// Recipes by id; names "Effect <id>", else "No Effect".
class ScriptedCatalogue : public TZEffectCatalogue {
public:
    using Recipe = std::function<void(TZEffectLayer&)>;
    void createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& layer) override {
        // The call is noted before the recipe is looked up, so requests for unknown ids are
        // recorded too.
        calls.push_back({effectID, layer.get()});
        if (auto it = recipes.find(effectID); it != recipes.end()) it->second(*layer);
    }
    std::string getEffectName(float effectID) const override {
        return recipes.count(static_cast<int>(effectID)) ? "Effect " + std::to_string(int(effectID)) : "No Effect";
    }
    std::map<int, Recipe> recipes;
    std::vector<std::pair<int, TZEffectLayer*>> calls;
};

// Stands for the canvas a layer asks for zoom, shift and orientation. Tests change the fields
// between visits.
class TestHost : public TZEffectLayerHost {
public:
    float viewScale() const override { return scale; }
    Point getTransformedViewShift() const override { return shift; }
    int getCurrentDeviceOrientation() const override { return orientation; }
    float scale = 1;
    Point shift;
    int orientation = 1;
};

class EffectLayerTest : public ElementFixture {
protected:
    void TearDown() override {
        // The catalogue is static and outlives a layer. A recipe may capture the fixture, so it
        // must be dropped before the fixture is gone and the next test starts.
        TZEffectLayer::setEffectCatalogue(nullptr);
        ElementFixture::TearDown();
    }
    std::shared_ptr<RecordingElement> addRecording(TZEffectLayer& layer, const std::string& name,
                                                   float depth = 1.0f) {
        // The name and the log are filled in before the element joins the layer, so a message sent
        // from then on has somewhere to go. The result of createWithFile is used unchecked, so the
        // picture must exist.
        auto el = RecordingElement::createWithFile("glow.png", depth, 1, 1);
        el->name = name;
        el->log = &log;
        layer.addChild(el);
        return el;
    }
    std::vector<std::string> log;
};

TEST_F(EffectLayerTest, FreshLayer) {
    auto layer = TZEffectLayer::create({300, 400});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->contentSize(), (Size{300, 400}));
    EXPECT_EQ(layer->viewSize(), (Size{300, 400}));
    EXPECT_FLOAT_EQ(layer->elementProperties()->effectID, -1);
    EXPECT_EQ(layer->maskMode(), 0);
    EXPECT_TRUE(layer->eraseMode());
    EXPECT_FLOAT_EQ(layer->maskBrushSize(), 1);
    EXPECT_FLOAT_EQ(layer->maskBrushOpacity(), 1);
    EXPECT_TRUE(layer->brushDataArray().empty());
    // Done and undone strokes are held in separate arrays, both empty at the start.
    EXPECT_TRUE(layer->brushDataUndoArray().empty());
    EXPECT_EQ(layer->brushStroke(), nullptr);
    EXPECT_FALSE(layer->renderMode());
    EXPECT_FALSE(layer->linkMode());
    EXPECT_EQ(layer->childrenCount(), 0u);
    EXPECT_EQ(layer->mainLayer(), nullptr);
    // The layer's origin sits at its position.
    EXPECT_TRUE(layer->ignoreAnchorPointForPosition());
}

TEST_F(EffectLayerTest, CreateEffectBuildsTheRecipeAndMarksMaskSupport) {
    auto catalogue = std::make_shared<ScriptedCatalogue>();
    // Captures this for addRecording, which ties the recipe to the lifetime of the fixture;
    // TearDown clears the catalogue for that reason.
    catalogue->recipes[6001] = [this](TZEffectLayer& layer) {
        // The light is placed before any element exists; the positions checked below show that
        // elements added later receive it all the same.
        layer.setEffectPosition({10, 20});
        addRecording(layer, "a", 0.5f);
        // A missing picture gives no element; the recipe goes on.
        layer.addChild(RecordingElement::createWithFile("missing.png", 1, 1, 1));
        addRecording(layer, "b", -1.0f);
        layer.setElementSupport();
        layer.initElements();
    };
    TZEffectLayer::setEffectCatalogue(catalogue);

    auto layer = TZEffectLayer::create({300, 400});
    {
        // The absent picture may log a message, which has no part in this test.
        foundation::Log::Capture quiet;
        EXPECT_TRUE(layer->createEffect(6001));
    }
    EXPECT_EQ(layer->creationProblem(), "");
    ASSERT_EQ(catalogue->calls.size(), 1u);
    // The catalogue gets the very layer on which createEffect was called, together with the id,
    // and is asked once.
    EXPECT_EQ(catalogue->calls[0], (std::pair<int, TZEffectLayer*>{6001, layer.get()}));
    // Three children were offered, but the one without a picture was null and adding it left no
    // gap.
    ASSERT_EQ(layer->childrenCount(), 2u);
    const TZElementProperties& record = *layer->elementProperties();
    EXPECT_FLOAT_EQ(record.effectID, 6001);
    EXPECT_EQ(record.name, std::optional<std::string>("Effect 6001"));
    EXPECT_TRUE(record.maskSupport);
    EXPECT_TRUE(record.elementSupport);
    auto* a = dynamic_cast<Element*>(layer->children()[0].get());
    auto* b = dynamic_cast<Element*>(layer->children()[1].get());
    EXPECT_EQ(a->viewSize(), (Size{300, 400}));
    // An element's position is the light times its depth: 0.5 * (10, 20) = (5, 10). The depth of
    // -1 on the second element mirrors it to (-10, -20).
    EXPECT_EQ(a->position(), (Point{5, 10}));
    EXPECT_EQ(b->position(), (Point{-10, -20}));

    // An id without a recipe: no elements, the id and the catalogue's name.
    auto empty = TZEffectLayer::create({300, 400});
    // The result says whether elements were made. Id, name and mask support are filled in even
    // when it is false, so a caller must not take a named record for a working effect.
    EXPECT_FALSE(empty->createEffect(777));
    EXPECT_EQ(empty->creationProblem(), "its recipe makes no element");
    EXPECT_EQ(empty->childrenCount(), 0u);
    EXPECT_FLOAT_EQ(empty->elementProperties()->effectID, 777);
    EXPECT_EQ(empty->elementProperties()->name, std::optional<std::string>("No Effect"));
    EXPECT_TRUE(empty->elementProperties()->maskSupport);
}

TEST_F(EffectLayerTest, CreateEffectWithoutCatalogueOrThroughTheFactory) {
    auto layer = TZEffectLayer::create({300, 400});
    // Stays active for the whole test, so the line count is checked before the later layers can
    // add messages of their own.
    foundation::Log::Capture capture;
    EXPECT_FALSE(layer->createEffect(42));
    EXPECT_EQ(layer->creationProblem(), "there is no effect catalogue");
    EXPECT_FLOAT_EQ(layer->elementProperties()->effectID, 42);
    EXPECT_TRUE(layer->elementProperties()->maskSupport);
    // Without a catalogue the name stays unset. That differs from the empty name at the end of
    // this test, where there is a catalogue but no factory behind it.
    EXPECT_FALSE(layer->elementProperties()->name.has_value());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("no effect catalogue"), std::string::npos);

    // The catalogue reached through a factory found at each call.
    TZEffectFactory factory([](const std::string& name, const std::string& type) -> std::optional<std::string> {
        std::string path = std::string(ORVANTA_TEST_FIXTURES) + "/catalogue/" + (type.empty() ? name : name + "." + type);
        // Opening the file is the test for its existence; it is closed at once because the factory
        // needs just the path.
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            std::fclose(f);
            return path;
        }
        return std::nullopt;
    });
    factory.loadData();
    TZEffectFactory* current = &factory;
    // The lambda holds current by reference, so setting the pointer to null later changes what the
    // same catalogue finds at its next call. The factory and the pointer must outlive their use
    // through it.
    TZEffectLayer::setEffectCatalogue(std::make_shared<TZEffectFactoryCatalogue>([&] { return current; }));
    auto named = TZEffectLayer::create({300, 400});
    // The fixture catalogue lists 6005 and gives it a name, but the recipe book has no such id, so
    // the name is set and creation still fails.
    EXPECT_FALSE(named->createEffect(6005));
    EXPECT_EQ(named->creationProblem(), "it has no recipe");
    EXPECT_EQ(named->elementProperties()->name, std::optional<std::string>("Flare Five"));
    EXPECT_EQ(named->childrenCount(), 0u);
    // A recipe whose pictures this bundle lacks: the first three are named.
    auto unpictured = TZEffectLayer::create({300, 400});
    EXPECT_FALSE(unpictured->createEffect(6001));
    // rfind with start 0 can match at the very beginning only, which makes this a prefix check;
    // the names after the first are left open.
    EXPECT_EQ(unpictured->creationProblem().rfind("its pictures are missing: coolWideGlow.png, ", 0), 0u)
        << unpictured->creationProblem();
    EXPECT_NE(unpictured->creationProblem().find(" more"), std::string::npos);
    // Takes the factory away while the catalogue stays installed.
    current = nullptr;
    auto none = TZEffectLayer::create({300, 400});
    EXPECT_FALSE(none->createEffect(6005));
    EXPECT_EQ(none->creationProblem(), "it has no recipe");
    EXPECT_EQ(none->elementProperties()->name, std::optional<std::string>(""));
}

TEST_F(EffectLayerTest, LightMovesReachElementsInChildOrderSkippingOthers) {
    auto layer = TZEffectLayer::create({300, 400});
    auto a = addRecording(*layer, "a", -1.0f);
    // A plain sprite among the elements: a child that is not an Element must be passed over,
    // neither moved nor taken as the end of the list.
    auto sprite = engine::Sprite::create("ring.png");
    sprite->setPosition({7, 7});
    layer->addChild(sprite);
    auto b = addRecording(*layer, "b", 1.0f);

    layer->setEffectPosition({30, 40});
    // The exact comparison also shows that joining the layer sent the elements nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a source 30,40", "b source 30,40"}));
    EXPECT_EQ(sprite->position(), (Point{7, 7}));

    // Two drags of (+10, -5) from (0, 0).
    layer->setEffectPosition({0, 0});
    layer->setEffectDragPosition({10, -5});
    layer->setEffectDragPosition({10, -5});
    EXPECT_EQ(layer->getEffectPosition(), (Point{20, -10}));
    EXPECT_FLOAT_EQ(layer->elementProperties()->lightPositionX, 20);
    // A depth of -1 moves the element against the light, a depth of 1 along with it.
    EXPECT_EQ(a->position(), (Point{-20, 10}));
    EXPECT_EQ(b->position(), (Point{20, -10}));

    // Positions are kept as floats in the record.
    layer->setEffectPosition({0.1, 1e-9});
    EXPECT_EQ(layer->getEffectPosition(), (Point{double(0.1f), double(1e-9f)}));

    log.clear();
    // A new size sets the layer's content and view size and is passed down to the elements, each
    // of which is sent one message.
    layer->updateSize({600, 800});
    EXPECT_EQ(layer->contentSize(), (Size{600, 800}));
    EXPECT_EQ(layer->viewSize(), (Size{600, 800}));
    EXPECT_EQ(a->viewSize(), (Size{600, 800}));
    EXPECT_EQ(log.size(), 2u);

    // Takes out elements and leaves other children in place; the sprite added between them
    // survives.
    layer->removeElements();
    ASSERT_EQ(layer->childrenCount(), 1u);
    EXPECT_EQ(layer->children()[0], sprite);
}

TEST_F(EffectLayerTest, EffectPropertiesAreHeldAndPushedToEveryElement) {
    auto layer = TZEffectLayer::create({300, 400});
    auto a = addRecording(*layer, "a");
    auto b = addRecording(*layer, "b");
    // Shared with the layer from here on: the layer keeps this very record and no copy, so later
    // changes through p are changes to the layer's own.
    auto p = std::make_shared<TZElementProperties>();
    p->brightness = 0.5f;
    p->flipX = true;
    layer->setEffectProperties(p);
    EXPECT_EQ(layer->elementProperties(), p);
    EXPECT_EQ(log, (std::vector<std::string>{"a edits layer", "b edits layer"}));
    EXPECT_EQ(a->received, p.get());
    // Brightness scales opacity and the fraction is dropped: 0.5 * 255 = 127.5 gives 127. Further
    // down, 0.2 * 255 gives 51.
    EXPECT_EQ(b->opacity(), 127);

    // A panel edits the held record in place and the layer pushes it again.
    p->brightness = 0.2f;
    // Changing a field alone moves nothing on screen; handing the record back is what sends it to
    // the elements, even though it is the same object.
    layer->setEffectProperties(layer->elementProperties());
    EXPECT_EQ(a->opacity(), 51);

    // Null is ignored, so the layer is not left without a record.
    layer->setEffectProperties(nullptr);
    EXPECT_EQ(layer->elementProperties(), p);

    // A setter on the layer writes the held record and each element's own one, so the two agree
    // afterwards.
    layer->setSaturation(0.3f);
    EXPECT_FLOAT_EQ(p->saturation, 0.3f);
    EXPECT_FLOAT_EQ(a->e()->saturation, 0.3f);
    EXPECT_FLOAT_EQ(b->e()->saturation, 0.3f);
}

TEST_F(EffectLayerTest, GesturesReapplyEachElementsOwnEdits) {
    auto layer = TZEffectLayer::create({300, 400});
    auto a = addRecording(*layer, "a");
    auto p = std::make_shared<TZElementProperties>();
    p->flipX = true;
    p->brightness = 0.5f;
    layer->setEffectProperties(p);
    // Drops the message from setEffectProperties, so that what follows comes from the gesture
    // alone.
    log.clear();

    layer->setCustomRotation(30);
    EXPECT_FLOAT_EQ(layer->getCustomRotation(), 30);
    // The angle goes into the element's own record, which is then applied again. The log shows
    // that the layer's record is not pushed a second time.
    EXPECT_FLOAT_EQ(a->e()->angle, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"a edits own"}));
    // The earlier edits stay: still mirrored and half bright.
    EXPECT_LT(a->scaleX(), 0);
    EXPECT_EQ(a->opacity(), 127);

    struct Case {
        float given, stored;
    };
    // 0.1 is the smallest scale stored, so negative values end there as well. NaN needs its own
    // case because it compares false with everything and would slip through a plain "less than"
    // check.
    const Case cases[] = {{0.05f, 0.1f}, {3.0f, 3.0f}, {0.1f, 0.1f}, {-2.0f, 0.1f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        layer->setCustomScale(c.given);
        EXPECT_FLOAT_EQ(layer->getCustomScale(), c.stored);
        EXPECT_FLOAT_EQ(a->e()->scaleXY, c.stored);
        // The gesture multiplies the scale in e0() instead of replacing it. X comes out negative
        // because flipX from the earlier edits still holds.
        EXPECT_FLOAT_EQ(a->scaleY(), c.stored * a->e0()->scaleXY);
        EXPECT_FLOAT_EQ(a->scaleX(), -c.stored * a->e0()->scaleXY);
    }
    // The record kept by the layer is the one last given.
    EXPECT_EQ(layer->elementProperties(), p);

    // Colour parts are scaled to 255 and cut: 0.5 gives 127 and 0.2 gives 51. The value also lands
    // in p, the record the layer holds.
    layer->setCustomColor({1.0f, 0.5f, 0.2f, 1.0f});
    EXPECT_FLOAT_EQ(p->colorTintG, 0.5f);
    EXPECT_EQ(a->color(), (engine::Color3B{255, 127, 51}));
}

TEST_F(EffectLayerTest, SupportPresets) {
    using Preset = void (TZEffectLayer::*)();
    // flags names those a preset must raise; a flag that is set but not named counts as a failure.
    struct Case {
        const char* name;
        Preset preset;
        std::vector<std::string> flags;
        int64_t blendMode;  // 7: untouched
    };
    const Case cases[] = {
        {"object", &TZEffectLayer::setObjectSupport, {"flip", "blur", "mask", "opacity", "drag"}, 7},
        {"blend add", &TZEffectLayer::setBlendAddSupport, {"flip", "blur", "mask", "opacity", "drag", "blend"}, 0},
        {"blend comp", &TZEffectLayer::setBlendCompSupport, {"flip", "blur", "mask", "opacity", "drag", "blend"}, 1},
        {"solid", &TZEffectLayer::setSolidObjectSupport, {"flip", "blur", "mask", "fog", "opacity", "drag"}, 1},
        {"sky", &TZEffectLayer::setSkyObjectSupport, {"flip", "blur", "mask", "fog", "opacity", "drag", "sky"}, 1},
        {"smoke", &TZEffectLayer::setSmokeObjectSupport, {"flip", "blur", "mask", "opacity", "drag"}, 1},
        {"fire", &TZEffectLayer::setFireObjectSupport, {"flip", "blur", "mask", "opacity", "glow", "drag"}, 1},
        {"overlay", &TZEffectLayer::setOverlaySupport, {"flip", "blur", "mask", "opacity", "drag"}, 7},
        {"element", &TZEffectLayer::setElementSupport, {"element"}, 7},
        {"bokeh", &TZEffectLayer::setBokehSupport, {"bokeh", "mask"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layer for each preset, since flags raised by one would otherwise still be set for
        // the next.
        auto layer = TZEffectLayer::create({10, 10});
        // Planted beforehand so that a preset that leaves the blend mode alone can be told from
        // one that sets it to 0 or 1.
        layer->elementProperties()->blendMode = 7;
        (layer.get()->*c.preset)();
        const TZElementProperties& r = *layer->elementProperties();
        // Includes flags that no preset in the table raises, such as center and temp, so that
        // raising one of them by accident is noticed. A flag added to the record needs an entry
        // here to be covered.
        const std::map<std::string, bool> flags = {
            {"flip", r.flipSupport},   {"blur", r.blurSupport},         {"mask", r.maskSupport},
            {"opacity", r.opacitySupport}, {"drag", r.dragSupport},     {"blend", r.blendSupport},
            {"fog", r.fogSupport},     {"sky", r.skySupport},           {"glow", r.glowSupport},
            {"element", r.elementSupport}, {"bokeh", r.bokehSupport},   {"center", r.centerObject},
            {"overlayFlag", r.overlaySupport}, {"skyOverlay", r.skyOverlaySupport}, {"temp", r.tempSupport},
        };
        for (const auto& [flag, set] : flags) {
            bool expected = std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
            EXPECT_EQ(set, expected) << flag;
        }
        EXPECT_EQ(r.blendMode, c.blendMode);
    }
    // centerObject belongs to none of the presets; it has its own setter, which must also be able
    // to clear it.
    auto layer = TZEffectLayer::create({10, 10});
    layer->setCenterObject(true);
    EXPECT_TRUE(layer->elementProperties()->centerObject);
    layer->setCenterObject(false);
    EXPECT_FALSE(layer->elementProperties()->centerObject);
}

// ---- Clipping to the photo rectangle ----

class EffectLayerClipTest : public EffectLayerTest {
protected:
    // A layer of `view` points with one drawing element, on a W x H screen.
    // The element covers every screen, so that it draws under every clip
    // box (quads outside the box are not drawn at all).
    std::shared_ptr<TZEffectLayer> makeLayer(Size view) {
        auto layer = TZEffectLayer::create(view);
        layer->addChild(Element::createWithFile("glow.png", 1, 1, 1000));
        // The layer does not keep the host alive: when host_ is reset, mainLayer turns null. The
        // test therefore has to hold on to it.
        layer->setMainLayer(host_);
        return layer;
    }
    // The scissor state the layer's element drew with.
    static const gl::DrawRecord& lastDraw() { return gl::DrawLog::shared().draws().back(); }
    std::shared_ptr<TestHost> host_ = std::make_shared<TestHost>();
};

// The box is the view in pixels, centred on the screen and then moved by the shift in pixels. For
// "phone shifted", 300 x 400 points at scale 2 give 600 x 800; x is (750 - 600) / 2 + 10 * 2 = 95,
// and y is (1334 - 800) / 2 - 20 * 2 = 227.
TEST_F(EffectLayerClipTest, ScissorBoxPerDeviceAndOrientation) {
    using services::DeviceIdiom;
    // W and H are the screen in pixels, while view and shift are in points and are multiplied by
    // contentScale. Zoom scales the box but its centre stays put.
    struct Case {
        const char* name;
        services::DeviceProfile device;
        int W, H;
        float contentScale;
        Size view;
        float zoom;
        Point shift;
        int orientation;
        gl::Box box;
    };
    const auto phone = testsupport::phoneProfile();
    const auto pad = testsupport::padProfile();
    const auto padLandscape = testsupport::padProfile(services::DeviceOrientation::LandscapeLeft);
    // On a phone, orientations 3 and 4 swap the sides and the shift axes, with opposite signs.
    // Unshifted, the 800 x 600 box starts at (-25, 367). Left adds (-40, -20) and gives (-65,
    // 347); right adds (40, 20) and gives (15, 387). Negative origins are kept, not clipped to the
    // screen.
    const Case cases[] = {
        {"phone", phone, 750, 1334, 2, {300, 400}, 1, {0, 0}, 1, {75, 267, 600, 800}},
        {"phone shifted", phone, 750, 1334, 2, {300, 400}, 1, {10, -20}, 1, {95, 227, 600, 800}},
        {"phone upside down", phone, 750, 1334, 2, {300, 400}, 1, {10, -20}, 2, {95, 227, 600, 800}},
        {"phone landscape left", phone, 750, 1334, 2, {300, 400}, 1, {10, -20}, 3, {-65, 347, 800, 600}},
        {"phone landscape right", phone, 750, 1334, 2, {300, 400}, 1, {10, -20}, 4, {15, 387, 800, 600}},
        {"phone zoomed", phone, 750, 1334, 2, {300, 400}, 1.5f, {0, 0}, 1, {-75, 67, 900, 1200}},
        // Halves truncate toward zero.
        {"phone half pixel", phone, 750, 1334, 2, {300, 400.5}, 1, {0, 0}, 1, {75, 266, 600, 801}},
        {"phone half pixel turned", phone, 750, 1334, 2, {300, 400.5}, 1, {0, 0}, 3, {-25, 367, 801, 600}},
        {"large phone", testsupport::largePhoneProfile(), 1242, 2688, 3, {414, 552}, 1, {0, 0}, 1,
         {0, 516, 1242, 1656}},
        {"pad", pad, 1536, 2048, 2, {600, 800}, 1, {5, 7}, 1, {178, 238, 1200, 1600}},
        {"pad upside down", pad, 1536, 2048, 2, {600, 800}, 1, {5, 7}, 2, {178, 238, 1200, 1600}},
        // On a tablet the turned window needs no transposing.
        {"pad landscape left", padLandscape, 2048, 1536, 2, {800, 600}, 1, {5, 7}, 3, {234, 182, 1600, 1200}},
        {"pad landscape right", padLandscape, 2048, 1536, 2, {800, 600}, 1, {5, 7}, 4, {234, 182, 1600, 1200}},
        {"pad zoomed out", pad, 1536, 2048, 2, {600, 800}, 0.5f, {0, 0}, 1, {468, 624, 600, 800}},
        // A device that gives no idiom takes the tablet rule.
        {"unspecified idiom", testsupport::makeProfile("iPhone1,1", DeviceIdiom::Unspecified, 320, 480, 1), 320,
         480, 1, {200, 100}, 1, {0, 0}, 3, {60, 190, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.device, c.contentScale);
        // Has to agree with the device set just before, since the expected boxes rest on both the
        // pixel size and the content scale.
        useScreen(c.W, c.H, c.contentScale);
        host_->scale = c.zoom;
        host_->shift = c.shift;
        host_->orientation = c.orientation;
        auto layer = makeLayer(c.view);
        gl::StateCache& cache = gl::StateCache::shared();
        // Switched off first, so that a draw with the test on proves the layer enabled it, and
        // finding it off afterwards proves the layer put it back.
        cache.setScissorEnabled(false);
        gl::DrawLog::shared().reset();
        layer->visit();
        // Guards lastDraw as well, which takes the back of the list and needs at least one draw
        // there.
        ASSERT_EQ(gl::DrawLog::shared().draws().size(), 1u);
        EXPECT_TRUE(lastDraw().scissor);
        EXPECT_EQ(lastDraw().scissorBox, c.box);
        EXPECT_FALSE(cache.scissorEnabled());
    }
}

TEST_F(EffectLayerClipTest, ScissorStateFoundIsRestored) {
    useScreen(750, 1334, 2);
    auto layer = makeLayer({300, 400});
    gl::StateCache& cache = gl::StateCache::shared();
    // Run with the test found on and found off: a layer that simply switched it off when done
    // would pass one of the two.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // A box no layer here would compute, so finding it again means it was restored and not
        // worked out anew.
        cache.setScissorBox(1, 2, 3, 4);
        cache.setScissorEnabled(enabled);
        layer->visit();
        EXPECT_EQ(lastDraw().scissorBox, (gl::Box{75, 267, 600, 800}));
        EXPECT_EQ(cache.scissorEnabled(), enabled);
        EXPECT_EQ(cache.scissorBox(), (gl::Box{1, 2, 3, 4}));
        // Asks GL directly too, because the cache could report the old box without having sent it.
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ((gl::Box{box[0], box[1], box[2], box[3]}), (gl::Box{1, 2, 3, 4}));
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, enabled);
    }

    // An orientation outside 1-4 sets no box: the test is on with the box found.
    host_->orientation = 5;
    // The box left by the loop, (1, 2, 3, 4), is still current and is what the draw below must
    // show.
    cache.setScissorEnabled(false);
    gl::DrawLog::shared().reset();
    layer->visit();
    EXPECT_TRUE(lastDraw().scissor);
    EXPECT_EQ(lastDraw().scissorBox, (gl::Box{1, 2, 3, 4}));
    // Since the reset no box was set at all, neither a computed one nor a restored one.
    EXPECT_TRUE(gl::DrawLog::shared().scissorBoxes().empty());
    EXPECT_FALSE(cache.scissorEnabled());
}

TEST_F(EffectLayerClipTest, UnclippedInRenderModeAndWithoutTheCanvas) {
    useScreen(750, 1334, 2);
    gl::StateCache& cache = gl::StateCache::shared();
    cache.setScissorEnabled(false);

    auto layer = makeLayer({300, 400});
    // Render mode draws the layer whole, so neither the scissor test nor a box may be touched.
    layer->setRenderMode(true);
    gl::DrawLog::shared().reset();
    layer->visit();
    ASSERT_EQ(gl::DrawLog::shared().draws().size(), 1u);
    EXPECT_FALSE(lastDraw().scissor);
    EXPECT_TRUE(gl::DrawLog::shared().scissorBoxes().empty());

    // Back on screen it clips again.
    layer->setRenderMode(false);
    // The same layer is visited again, which shows that render mode is looked up at each visit and
    // leaves nothing behind.
    layer->visit();
    EXPECT_TRUE(lastDraw().scissor);

    // No canvas, or one that is gone: drawn unclipped.
    auto orphan = TZEffectLayer::create({300, 400});
    orphan->addChild(Element::createWithFile("glow.png", 1, 1, 1));
    gl::DrawLog::shared().reset();
    // The layer was never given a host, so there is no zoom, shift or orientation to compute a box
    // from; its element must still be drawn.
    orphan->visit();
    EXPECT_FALSE(lastDraw().scissor);
    // host_ is the one owner, so this destroys the host while the layer still refers to it. The
    // next visit must notice that and draw unclipped instead of reading a dead object.
    host_.reset();
    gl::DrawLog::shared().reset();
    layer->visit();
    ASSERT_EQ(gl::DrawLog::shared().draws().size(), 1u);
    EXPECT_FALSE(lastDraw().scissor);
    EXPECT_EQ(layer->mainLayer(), nullptr);
}

} // namespace
