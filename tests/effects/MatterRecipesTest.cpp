// The light and matter recipes: every row of the five ranges against a
// second transcription of the table, the records their presets leave, the
// light sabre's pair, and the ids next to the ranges.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/LayerElementFactory.h"
#include "effects/RecipeBook.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectLayer.h"
// g++ 12 warns falsely about std::string's operator+ once it inlines the
// recording factory's describe() here.
#pragma GCC diagnostic ignored "-Wrestrict"
#include "tests/effects/RecordingElementFactory.h"

namespace {

// "first-last Kind brightness scale aspect|- preset: images in id order".
const char* const kTable[] = {
    "1001-1001 FireElement 1.0 0.2 - setFireObjectSupport: explosion1",
    "1002-1008 FireElement 1.0 0.25 - setFireObjectSupport: explosion2 explosion3 explosion4 explosion5 explosion6 "
    "explosion7 explosion8",
    "1009-1012 FireElement 1.0 0.3 - setFireObjectSupport: fire1 fire2 fire3 fire4",
    "1013-1013 FireElement 1.0 0.27 - setFireObjectSupport: fire5",
    "1014-1014 SourceElement 0.8 1.5 1.0 setElementSupport: fireGlow",
    "1015-1020 FireElement 1.0 0.25 - setSmokeObjectSupport: smoke1 smoke2 smoke3 smoke4 smoke5 smoke6",
    "1021-1022 FireElement 1.0 0.3 - setSmokeObjectSupport: smokeHit1 smokeHit2",
    "1023-1025 FireElement 1.0 0.27 - setFireObjectSupport: fire6 fire7 fire8",
    "1026-1026 PlasmaElement 1.0 0.27 - setFireObjectSupport: fire9",

    "5001-5002 SolidElement 1.0 0.18 - setSmokeObjectSupport: blastRay deathRay",
    "5003-5003 BlurElement 1.0 0.31 - setObjectSupport: plasmaRay",
    "5004-5004 BlurElement 1.0 0.28 - setObjectSupport: particleRay",
    "5005-5005 BlurElement 1.0 0.3 - setObjectSupport: vaporRay",
    "5006-5006 BlurElement 1.0 0.6 - setObjectSupport: electroShock1",
    "5007-5007 SolidElement 1.0 0.6 - setSmokeObjectSupport: electroShock2b",
    "5008-5008 BlurElement 1.0 0.6 - setObjectSupport: electroShock3",
    "5009-5009 BlurElement 1.0 0.4 - setObjectSupport: electronBeam1",
    "5010-5013 BlurElement 1.0 0.6 - setObjectSupport: laserRed laserGreen laserBlue laserWhite",
    "5014-5015 BlurElement 1.0 0.4 - setObjectSupport: laserDash1 laserDash2",
    "5016-5017 BlurElement 1.0 0.3 - setObjectSupport: tracer1 tracerShots",
    "5018-5021 SolidElement 1.0 0.25 - setSolidObjectSupport: missile1 missile2 missile3 bombs1",
    "5022-5025 FireElement 1.0 0.3 - setFireObjectSupport: muzzleFlash1 muzzleFlash2 muzzleFlash3 muzzleFlash4",
    "5026-5028 FireElement 1.0 0.2 - setFireObjectSupport: muzzleFlash5 muzzleFlash6 muzzleFlash7",
    "5030-5030 FireElement 1.0 0.3 - setSmokeObjectSupport: smokeTrail1",

    "9001-9005 FireElement 1.0 0.25 - setFireObjectSupport: fp_explosion1 fp_explosion2 fp_explosion3 "
    "fp_explosion4 fp_explosion5",
    "9006-9011 FireElement 1.0 0.3 - setFireObjectSupport: fp_fire1 fp_fire2 fp_fire3 fp_fire4 fp_fire5 fp_fire6",
    "9012-9013 FireElement 1.0 0.26 - setFireObjectSupport: fp_nuclear1 fp_nuclear2",
    "9014-9021 PlasmaElement 1.0 0.3 - setFireObjectSupport: fp_plasma1 fp_plasma2 fp_plasma3 fp_plasmaExplosion1 "
    "fp_plasmaExplosion2 fp_plasmaExplosion3 fp_plasmaFlash1 fp_plasmaFlash2",
    "9022-9022 SourceElement 1.0 1.0 2.0 setElementSupport: fp_plasmaGlow",
    "9023-9026 SolidElement 1.0 0.25 - setSmokeObjectSupport: fp_smoke1 fp_smoke2 fp_smoke3 fp_smoke4",
    "9027-9028 SolidElement 1.0 0.3 - setSmokeObjectSupport: fp_sparks1 fp_sparks2",
    "9029-9029 BlurElement 1.0 0.3 - setObjectSupport: fp_sparks3",
    "9030-9030 PlasmaElement 1.0 0.3 - setFireObjectSupport: fp_plasma4",

    "11001-11003 SolidElement 1.0 0.55 - setSmokeObjectSupport: dustCloud1 dustCloud2 dustCloud3",
    "11004-11004 SolidElement 1.0 0.6 - setSmokeObjectSupport: dustCloud4",
    "11005-11005 BlurElement 1.0 0.5 - setObjectSupport: fog1",
    "11006-11006 BlurElement 1.0 0.6 - setObjectSupport: fog2",
    "11007-11007 BlurElement 1.0 0.5 - setObjectSupport: fog3",
    "11008-11008 SolidElement 0.8 0.5 - setSmokeObjectSupport: shadow1",
    "11009-11013 BlurElement 1.0 0.2 - setObjectSupport: splash1 splash2 splash3 splash4 splash5",
    "11014-11017 BlurElement 1.0 0.3 1.0 setObjectSupport: jetExhaust1 jetExhaust2 jetExhaust3 jetExhaust4",
    "11018-11020 BlurElement 1.0 0.3 - setObjectSupport: jetExhaust5 jetExhaust6 jetExhaust7",
    "11021-11022 BlurElement 0.5 0.5 - setObjectSupport: thrustGlow1 thrustGlow2",
    "11023-11024 BlurElement 1.0 0.3 - setObjectSupport: lightning1 lightning2",

    "700001-700003 BlurElement 0.8 0.4 - setObjectSupport: sliver sliverRings crescent",
    "700004-700004 BlurElement 0.9 0.3 - setObjectSupport: moon",
    "700005-700006 BlurElement 0.8 0.4 - setObjectSupport: corvale double",
    "700007-700007 BlurElement 0.9 0.5 - setObjectSupport: lightning1",
};

// Passes a number of the table through float and the recording factory's own formatter, so that
// both sides of a comparison are written alike. std::stof throws on text that is no number, so the
// "-" of the aspect column must not get here.
std::string num(const std::string& token) { return RecordingElementFactory::num(std::stof(token)); }

// The call log each id's recipe must produce, from the table alone.
std::map<int, std::vector<std::string>> expectedLogs() {
    // A map, so an id given twice in the table replaces its first entry and shows up as a wrong
    // total in the test.
    std::map<int, std::vector<std::string>> logs;
    for (const char* row : kTable) {
        std::istringstream in(row);
        // The columns are split at white space, so a row continued in a second string literal
        // needs a space at the join, or two image names would run together.
        std::string ids, kind, brightness, scale, aspect, preset;
        in >> ids >> kind >> brightness >> scale >> aspect >> preset;
        // The colon is attached to the preset's name in the table but is not part of it in the
        // log.
        if (!preset.empty() && preset.back() == ':') preset.resize(preset.size() - 1);
        // Both ends are always written: "1002-1008" gives 1002 and 1008, and a single id repeats
        // itself, as in "1001-1001".
        const int first = std::stoi(ids.substr(0, ids.find('-')));
        const int last = std::stoi(ids.substr(ids.find('-') + 1));
        int id = first;
        // Each image takes the next id: the row 1002-1008 names explosion2 to explosion8, seven
        // images, and leaves id at 1009. The check after the loop wants last + 1, so an image too
        // few or too many in a row is reported with that row.
        for (std::string image; in >> image; ++id) {
            // A "-" stands for the shorter creation call without an aspect ratio. It is not the
            // same as 1.0: the row of 1014 gives 1.0 and expects the longer call with that number
            // at its end.
            const bool wide = aspect != "-";
            std::ostringstream create;
            create << "create " << kind << " createWithFile:depth:brightness:scale:" << (wide ? "aspectRatio:" : "")
                   << " \"" << image << ".png\" 1 " << num(brightness) << " " << num(scale);
            if (wide) create << " " << num(aspect);
            std::ostringstream effect, applied;
            effect << "setEffectID " << id;
            applied << "preset " << preset;
            // The order is part of what is tested: the id first, then the element created and
            // added, then the preset, and initElements last.
            logs[id] = {effect.str(), create.str(), "add #0", applied.str(), "initElements"};
        }
        EXPECT_EQ(id, last + 1) << row;
    }
    const std::string fifth = num("0.2");
    // Has no row in the table, because it makes two elements and applies two presets, one before
    // the first element and one after the second. The white blade is added before the coloured
    // source.
    logs[5029] = {"setEffectID 5029",
                  "preset setElementSupport",
                  "create WhiteElement createWithFile:depth:brightness:scale: \"lightSaberWhite.png\" 1 1 " + fifth,
                  "add #0",
                  "create SourceElement createWithFile:depth:brightness:scale: \"lightSaber.png\" 1 1 " + fifth,
                  "add #1",
                  "preset setObjectSupport",
                  "initElements"};
    return logs;
}

// Each id gets a factory and definitions of its own, so that a log holds the calls of one effect
// only. createEffect has to return true for an id without a recipe too, since the neighbouring ids
// are run through here.
std::vector<std::string> run(int id) {
    auto factory = std::make_shared<RecordingElementFactory>();
    TZEffectDefinitions definitions;
    EXPECT_TRUE(definitions.createEffect(id, factory));
    return factory->log;
}

TEST(MatterRecipes, EveryRowAsTheTableGivesIt) {
    const auto logs = expectedLogs();
    // The sum is the sizes of the five ranges, 117 in all, with 5029 filling the gap that the
    // table leaves in the second.
    ASSERT_EQ(logs.size(), 26u + 30u + 30u + 24u + 7u);
    for (const auto& [id, log] : logs) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(RecipeBook::program().hasRecipe(id));
        EXPECT_EQ(run(id), log);
    }
    // The ids next to the ranges have none.
    for (int id : {1000, 1027, 5000, 5031, 9000, 9031, 11000, 11025, 700000, 700008}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(RecipeBook::program().hasRecipe(id));
        std::ostringstream effect;
        effect << "setEffectID " << id;
        // Without a recipe only the two outer calls remain: nothing is created and no preset is
        // applied.
        EXPECT_EQ(run(id), (std::vector<std::string>{effect.str(), "initElements"}));
    }
}

// The layer's record after the recipe's presets, as the real factory applies
// them, and the mask support the layer adds.
struct Flags {
    // The order has to match the values returned by recordAfter and the rows of the test below.
    // All nine are bool, so two in the wrong place would still compile.
    bool flip, blur, mask, element, opacity, fog, glow, sky, drag;
    TZElementProperties::Integer blendMode;
    // Compares member by member, so one EXPECT_EQ covers the whole record.
    bool operator==(const Flags&) const = default;
};
// Works in two passes: the recording factory notes which presets the recipe asks for, then the
// real factory applies them in the same order to a new layer. Only presets are passed on, so the
// flags come out without any element being made.
Flags recordAfter(int id) {
    auto recording = std::make_shared<RecordingElementFactory>();
    TZEffectDefinitions definitions;
    definitions.createEffect(id, recording);
    auto layer = TZEffectLayer::create({320, 480});
    LayerElementFactory real(layer);
    for (SupportPreset preset : recording->presets) real.applyPreset(preset);
    const auto& p = *layer->elementProperties();
    return {p.flipSupport, p.blurSupport, p.maskSupport, p.elementSupport, p.opacitySupport, p.fogSupport,
            p.glowSupport, p.skySupport, p.dragSupport, p.blendMode};
}

TEST(MatterRecipes, RecordsOfTheSpecialRows) {
    //                        flip   blur   mask   elem   opac   fog    glow   sky    drag   blend
    const Flags element{false, false, false, true, false, false, false, false, false, 0};
    // Smoke and fire differ only in the glow, and smoke and solid only in the fog; object is smoke
    // with blend mode 0. A preset mistaken for another therefore changes at least one field.
    const Flags smoke{true, true, true, false, true, false, false, false, true, 1};
    const Flags fire{true, true, true, false, true, false, true, false, true, 1};
    const Flags object{true, true, true, false, true, false, false, false, true, 0};
    // The flags of object with element support on top: the sabre applies setElementSupport and
    // then setObjectSupport, and the second must not clear what the first has set.
    const Flags sabre{true, true, true, true, true, false, false, false, true, 0};
    const Flags solid{true, true, true, false, true, true, false, false, true, 1};
    // Some pairs share a preset but not an element kind, such as 1001 and 1026, a FireElement and
    // a PlasmaElement. They expect equal flags, because the preset decides them and not the kind.
    const std::pair<int, Flags> cases[] = {
        {1014, element}, {9022, element}, {1015, smoke}, {11008, smoke}, {1001, fire},
        {1026, fire},    {5010, object},  {5029, sabre}, {5018, solid},  {700004, object},
    };
    for (const auto& [id, flags] : cases) EXPECT_EQ(recordAfter(id), flags) << id;
}

} // namespace
