// The single-object recipes: every id of the seven ranges against a table
// written out apart from the program's, the presets they leave on a real
// layer, and the empty ids beside the ranges.
#include <gtest/gtest.h>

#include <sstream>

#include "effects/BlurElement.h"
#include "effects/RecipeBook.h"
#include "effects/SolidElement.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectLayer.h"
#include "tests/effects/RecordingElementFactory.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

namespace {

// One line per run of ids: first id, kind, scale, preset, pictures in id order.
struct Transcribed {
    int first;
    const char* kind;
    // Held as text and turned into a float by std::stof in expectedRuns, so the expected log line
    // prints a float value through the same num helper as the recorder's class.
    const char* scale;
    const char* preset;
    // Split on white space, so a name cannot hold a space, and every broken literal but the last
    // must end in one or two names would join. The ".png" ending is added later.
    const char* images;
};
// A row covers ids that share kind, scale and preset, so a change of scale starts a new row: 12001
// and 12002 use 0.23, 12003 alone uses 0.29, and 12004 goes back to 0.23. Each image takes one id,
// so inserting a name shifts the ids of all names after it in that row.
const Transcribed kTable[] = {
    {2001, "SolidElement", "0.25", "setSolidObjectSupport",
     "acrocanthosaurus1 acrocanthosaurus2 acrocanthosaurus3 acrocanthosaurus4 acrocanthosaurus5 acrocanthosaurus6 "
     "mono1 mono2 mono3 mono4 mono5 mono6 spino1 spino2 spino3 spino4 spino5 trex1 trex2 trex3 trex4 trex5 "
     "pteranodon1 pteranodon2 pteranodon3 pteranodon4 pteranodon5 tyrannotitan1 tyrannotitan2 tyrannotitan3 "
     "tyrannotitan4"},
    {3001, "SolidElement", "0.5", "setSolidObjectSupport",
     "apache1 apache2 apache3 apache4 apache5 apache6 blackhawk1 blackhawk2 blackhawk3 blackhawk4 blackhawk5 "
     "f35_1 f35_2 f35_3 f35_4 f35_5 f35_6 mig29_1 mig29_2 mig29_3 mig29_4 mig29_5 mig29_6 "
     "M1_Abrams1 M1_Abrams2 M1_Abrams3 M1_Abrams4"},
    {4001, "SolidElement", "0.6", "setSolidObjectSupport", "bigMech1 bigMech2 bigMech3 bigMech4"},
    {4005, "SolidElement", "0.4", "setSolidObjectSupport",
     "silverMech1 silverMech2 silverMech3 silverMech4 silverMech5 silverRobot1 silverRobot2 silverRobot3 "
     "robotWalker1 robotWalker2 robotWalker3 robotWalker4"},
    {7001, "SolidElement", "0.5", "setSolidObjectSupport",
     "doubleCopter1 doubleCopter2 doubleCopter3 havoc1 havoc2 havoc3 havoc4 Mi24_1 Mi24_2 Mi24_3 Mi24_4 Mi24_5 "
     "Mi24_6 Mi24_7 osprey1 osprey2 osprey3 osprey4 osprey5"},
    {8001, "SolidElement", "0.5", "setSolidObjectSupport",
     "B2_1 B2_2 B2_3 B2_4 A10_1 A10_2 A10_3 A10_4 A10_5 FB22_1 FB22_2 FB22_3 FB22_4 FB22_5 SU47_1 SU47_2 SU47_3 "
     "SU47_4 SU47_5 YF23_1 YF23_2 YF23_3 YF23_4"},
    {10001, "SolidElement", "0.25", "setSolidObjectSupport",
     "apatosaurus1 apatosaurus2 apatosaurus3 cryolo1 cryolo2 cryolo3 cryolo4 cryolo5 stego1 stego2 stego3 such1 "
     "such2 such3 such4 such5 triceratops1 triceratops2 triceratops3 triceratops4"},
    {12001, "SolidElement", "0.23", "setSkyObjectSupport", "alienInvader1 alienInvader2"},
    {12003, "SolidElement", "0.29", "setSkyObjectSupport", "alienInvader3"},
    {12004, "SolidElement", "0.23", "setSkyObjectSupport",
     "alienColonizer1 alienColonizer2 alienColonizer3 mothership1 mothership2"},
    {12009, "SolidElement", "0.29", "setSkyObjectSupport", "mothership3"},
    {12010, "SolidElement", "0.25", "setSkyObjectSupport", "starship1 starship2"},
    {12012, "SolidElement", "0.27", "setSkyObjectSupport", "starship3"},
    {12013, "SolidElement", "0.23", "setSkyObjectSupport", "spaceCruiser spaceDestroyer1 spaceDestroyer2"},
    {12016, "SolidElement", "0.21", "setSkyObjectSupport", "alienFighter1 alienFighter2"},
    {12018, "SolidElement", "0.2", "setSkyObjectSupport", "hyperJet1 hyperJet2"},
    {12020, "SolidElement", "0.21", "setSkyObjectSupport", "shuttleTakeoff shuttleFlying1"},
    {12022, "SolidElement", "0.2", "setSkyObjectSupport", "shuttleFlying2"},
    {12023, "SolidElement", "0.21", "setSkyObjectSupport", "shuttleLanded"},
    {12024, "BlurElement", "0.25", "setObjectSupport", "alienPlanet alienMoon1 alienMoon2"},
};

// What a recipe's run must log, id by id.
std::map<int, std::vector<std::string>> expectedRuns() {
    std::map<int, std::vector<std::string>> runs;
    for (const Transcribed& row : kTable) {
        std::istringstream images(row.images);
        int id = row.first;
        // The id moves on with each name read. In the row that starts at 4005, silverMech1 gets
        // 4005 and the twelfth name, robotWalker4, gets 4016, which is why 4017 can stand as an
        // empty neighbour below.
        for (std::string image; images >> image; ++id) {
            runs[id] = {"setEffectID " + std::to_string(id),
                        std::string("create ") + row.kind + " createWithFile:depth:brightness:scale: \"" + image +
                            ".png\" 1 1 " + RecordingElementFactory::num(std::stof(row.scale)),
                        "add #0", std::string("preset ") + row.preset, "initElements"};
        }
    }
    return runs;
}

TEST(SolidRecipes, EveryIdOfTheSevenRangesRunsItsTranscribedRecipe) {
    const auto runs = expectedRuns();
    // The ranges hold 31, 27, 16, 19, 23, 20 and 26 ids, 162 together. A lost name lowers the
    // count, and so do overlapping rows, because the later one overwrites the map entry of the
    // earlier.
    ASSERT_EQ(runs.size(), 162u);
    for (const auto& [id, expected] : runs) {
        // A new factory for each id keeps the log to a single run. The whole vector is compared,
        // so an extra call, a missing one or a change of order fails as surely as a wrong value.
        auto factory = std::make_shared<RecordingElementFactory>();
        TZEffectDefinitions definitions;
        definitions.createEffect(id, factory);
        EXPECT_EQ(factory->log, expected) << id;
    }
    // Beside the ranges: the id and the placing, nothing else.
    for (int id : {2000, 2032, 3000, 3028, 4000, 4017, 7000, 7020, 8000, 8024, 10000, 10021, 12000, 12027}) {
        // These ids lie directly before and after each range, so a range that is one too long at
        // either end is caught. An id without a recipe still goes through createEffect and leaves
        // the two log lines expected below.
        EXPECT_FALSE(RecipeBook::program().hasRecipe(id)) << id;
        auto factory = std::make_shared<RecordingElementFactory>();
        TZEffectDefinitions definitions;
        definitions.createEffect(id, factory);
        EXPECT_EQ(factory->log, (std::vector<std::string>{"setEffectID " + std::to_string(id), "initElements"}));
    }
}

class SolidRecipeLayerTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        // Just the pictures named by the cases of the test below. A new case with another picture
        // needs its name here too, written before the bundle root is pointed at the directory.
        for (const char* name : {"M1_Abrams1.png", "alienColonizer2.png", "alienMoon1.png"})
            writePNG(dir.file(name), solidImage(8, 4, 90, 100, 80, 255));
        engine::FileUtils::sharedFileUtils().setBundleRoot(dir.path());
    }
    // The layer filled by the id's recipe, and its one element.
    std::pair<std::shared_ptr<TZEffectLayer>, ::Element*> fill(int id) {
        auto layer = TZEffectLayer::create({300, 400});
        TZEffectDefinitions definitions;
        EXPECT_TRUE(definitions.createEffect(id, layer));
        std::vector<::Element*> elements;
        layer->forEachElement([&](::Element& e) { elements.push_back(&e); });
        // An EXPECT and not an ASSERT, since the fatal form of GoogleTest returns without a value
        // and cannot be used in a function that returns one.
        EXPECT_EQ(elements.size(), 1u) << id;
        return {layer, elements.empty() ? nullptr : elements.front()};
    }
    testsupport::TempDir dir;
};

TEST_F(SolidRecipeLayerTest, PresetsLeaveTheFlagsOfTheirFamily) {
    struct Case {
        int id;
        const char* image;
        float scale;
        bool blur;  // a BlurElement, else a SolidElement
        bool fog, sky;
        int blendMode;
    };
    // One id for each preset in the table: 3024 is the 24th name of the row at 3001, 12005 the
    // second of the row at 12004, and 12025 the second of the row at 12024.
    const Case cases[] = {
        {3024, "M1_Abrams1.png", 0.5f, false, true, false, 1},
        {12005, "alienColonizer2.png", 0.23f, false, true, true, 1},
        {12025, "alienMoon1.png", 0.25f, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto [layer, element] = fill(c.id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(*element->e0()->imageName, c.image);
        EXPECT_EQ(element->e0()->scaleXY, c.scale);
        // Holds for the blur case as well, because a BlurElement is also a SolidElement. Only the
        // cast on the next line tells the two apart.
        EXPECT_NE(dynamic_cast<SolidElement*>(element), nullptr);
        EXPECT_EQ(dynamic_cast<BlurElement*>(element) != nullptr, c.blur);
        // From here the flags are read from the layer's own record, while the picture, scale and
        // depth come from the element's e0 record.
        const auto& record = *layer->elementProperties();
        EXPECT_TRUE(record.flipSupport && record.blurSupport && record.maskSupport && record.opacitySupport &&
                    record.dragSupport);
        EXPECT_EQ(record.fogSupport, c.fog);
        EXPECT_EQ(record.skySupport, c.sky);
        EXPECT_EQ(record.blendMode, c.blendMode);
        EXPECT_FALSE(record.glowSupport || record.elementSupport);
        // Depth 1: the object stands on the light position.
        EXPECT_EQ(element->e0()->depth, 1.0f);
    }
}

} // namespace
