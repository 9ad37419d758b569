// Light and matter pictures: explosions, fires and smokes, weapons and rays,
// a second fire set, atmosphere and ground effects, celestial objects. Each
// recipe places one picture on the light source (depth 1) and applies its
// preset afterwards; the light sabre alone is a white core under a coloured
// source, between two presets.
#include "effects/RecipeBook.h"

namespace {

using namespace recipe;
using enum ElementClass;
using P = SupportPreset;

// One picture at the light source, then the preset.
struct One {
    // The pair sits in a struct because a C++ function cannot return a bare array, and this lets
    // the two helpers below hand back a finished step list by value. The length is fixed at two,
    // so a picture needing more steps has to declare its own RecipeStep array, as k5029 does.
    RecipeStep steps[2];
};
// Brightness and scale are neighbouring floats, so swapping them still compiles and quietly gives
// a wrong picture. For k1001 the call one(FireElement, "explosion1.png", 1.0, 0.2, P::FireObject)
// becomes element(FireElement, "explosion1.png", 1.0, 1.0, 0.2) followed by preset(P::FireObject):
// the first 1.0 is the fixed depth, the second the brightness. Each result initialises a constexpr
// object, so element() and preset() must stay usable in constant expressions.
constexpr One one(ElementClass kind, const char* image, float brightness, float scale, SupportPreset which) {
    return {{element(kind, image, 1.0, brightness, scale), preset(which)}};
}
// Same two steps as one(), with an aspect ratio set on the picture step. The aspect comes after
// the scale and before the preset, which makes three floats in a row that the compiler cannot tell
// apart: brightness, scale, aspect.
constexpr One oneWide(ElementClass kind, const char* image, float brightness, float scale, float aspect,
                      SupportPreset which) {
    // The step stored is whatever aspectRatio() returns, not the bare result of element(), so the
    // call has to stay chained inside the initialiser. The preset step takes no aspect.
    return {{element(kind, image, 1.0, brightness, scale).aspectRatio(aspect), preset(which)}};
}

// ---------------------------------------------------------------- 1000
constexpr One k1001 = one(FireElement, "explosion1.png", 1.0, 0.2, P::FireObject);
// Explosions 2 to 8 share a scale of 0.25; the first one above is smaller at 0.2.
constexpr One k1002 = one(FireElement, "explosion2.png", 1.0, 0.25, P::FireObject);
constexpr One k1003 = one(FireElement, "explosion3.png", 1.0, 0.25, P::FireObject);
constexpr One k1004 = one(FireElement, "explosion4.png", 1.0, 0.25, P::FireObject);
constexpr One k1005 = one(FireElement, "explosion5.png", 1.0, 0.25, P::FireObject);
constexpr One k1006 = one(FireElement, "explosion6.png", 1.0, 0.25, P::FireObject);
constexpr One k1007 = one(FireElement, "explosion7.png", 1.0, 0.25, P::FireObject);
constexpr One k1008 = one(FireElement, "explosion8.png", 1.0, 0.25, P::FireObject);
constexpr One k1009 = one(FireElement, "fire1.png", 1.0, 0.3, P::FireObject);
constexpr One k1010 = one(FireElement, "fire2.png", 1.0, 0.3, P::FireObject);
constexpr One k1011 = one(FireElement, "fire3.png", 1.0, 0.3, P::FireObject);
constexpr One k1012 = one(FireElement, "fire4.png", 1.0, 0.3, P::FireObject);
// This fire is drawn at 0.27 rather than the 0.3 of the four before it, and fires 6 to 9 further
// down use 0.27 too.
constexpr One k1013 = one(FireElement, "fire5.png", 1.0, 0.27, P::FireObject);
// Read the numbers as brightness 0.8, scale 1.5, aspect 1.0. It is a SourceElement closed by
// P::Element, not the FireElement and P::FireObject pair of the fires around it.
constexpr One k1014 = oneWide(SourceElement, "fireGlow.png", 0.8, 1.5, 1.0, P::Element);
// Element class and preset are chosen separately: the smokes here keep FireElement and differ from
// the fires in taking P::SmokeObject.
constexpr One k1015 = one(FireElement, "smoke1.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1016 = one(FireElement, "smoke2.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1017 = one(FireElement, "smoke3.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1018 = one(FireElement, "smoke4.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1019 = one(FireElement, "smoke5.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1020 = one(FireElement, "smoke6.png", 1.0, 0.25, P::SmokeObject);
constexpr One k1021 = one(FireElement, "smokeHit1.png", 1.0, 0.3, P::SmokeObject);
constexpr One k1022 = one(FireElement, "smokeHit2.png", 1.0, 0.3, P::SmokeObject);
// The fires resume here because the constants follow the ids, not the picture families, so fire6
// to fire9 come after the smokes.
constexpr One k1023 = one(FireElement, "fire6.png", 1.0, 0.27, P::FireObject);
constexpr One k1024 = one(FireElement, "fire7.png", 1.0, 0.27, P::FireObject);
constexpr One k1025 = one(FireElement, "fire8.png", 1.0, 0.27, P::FireObject);
// PlasmaElement replaces FireElement for this one fire picture, while the preset stays
// P::FireObject. Every PlasmaElement recipe in this table is paired with that preset.
constexpr One k1026 = one(PlasmaElement, "fire9.png", 1.0, 0.27, P::FireObject);

// ---------------------------------------------------------------- 5000
constexpr One k5001 = one(SolidElement, "blastRay.png", 1.0, 0.18, P::SmokeObject);
constexpr One k5002 = one(SolidElement, "deathRay.png", 1.0, 0.18, P::SmokeObject);
// From here most rays are BlurElement pictures. Throughout this table BlurElement goes with
// P::Object, so changing the class of a recipe usually means changing its preset as well.
constexpr One k5003 = one(BlurElement, "plasmaRay.png", 1.0, 0.31, P::Object);
constexpr One k5004 = one(BlurElement, "particleRay.png", 1.0, 0.28, P::Object);
constexpr One k5005 = one(BlurElement, "vaporRay.png", 1.0, 0.3, P::Object);
constexpr One k5006 = one(BlurElement, "electroShock1.png", 1.0, 0.6, P::Object);
// Unlike its two electroShock neighbours this picture is a SolidElement, and its preset is
// P::SmokeObject accordingly. The scale of 0.6 is the same for all three.
constexpr One k5007 = one(SolidElement, "electroShock2b.png", 1.0, 0.6, P::SmokeObject);
constexpr One k5008 = one(BlurElement, "electroShock3.png", 1.0, 0.6, P::Object);
constexpr One k5009 = one(BlurElement, "electronBeam1.png", 1.0, 0.4, P::Object);
constexpr One k5010 = one(BlurElement, "laserRed.png", 1.0, 0.6, P::Object);
constexpr One k5011 = one(BlurElement, "laserGreen.png", 1.0, 0.6, P::Object);
constexpr One k5012 = one(BlurElement, "laserBlue.png", 1.0, 0.6, P::Object);
constexpr One k5013 = one(BlurElement, "laserWhite.png", 1.0, 0.6, P::Object);
constexpr One k5014 = one(BlurElement, "laserDash1.png", 1.0, 0.4, P::Object);
constexpr One k5015 = one(BlurElement, "laserDash2.png", 1.0, 0.4, P::Object);
constexpr One k5016 = one(BlurElement, "tracer1.png", 1.0, 0.3, P::Object);
constexpr One k5017 = one(BlurElement, "tracerShots.png", 1.0, 0.3, P::Object);
// The three missiles and the bombs are the recipes that use P::SolidObject; the other SolidElement
// pictures in the table take P::SmokeObject.
constexpr One k5018 = one(SolidElement, "missile1.png", 1.0, 0.25, P::SolidObject);
constexpr One k5019 = one(SolidElement, "missile2.png", 1.0, 0.25, P::SolidObject);
constexpr One k5020 = one(SolidElement, "missile3.png", 1.0, 0.25, P::SolidObject);
constexpr One k5021 = one(SolidElement, "bombs1.png", 1.0, 0.25, P::SolidObject);
constexpr One k5022 = one(FireElement, "muzzleFlash1.png", 1.0, 0.3, P::FireObject);
constexpr One k5023 = one(FireElement, "muzzleFlash2.png", 1.0, 0.3, P::FireObject);
constexpr One k5024 = one(FireElement, "muzzleFlash3.png", 1.0, 0.3, P::FireObject);
constexpr One k5025 = one(FireElement, "muzzleFlash4.png", 1.0, 0.3, P::FireObject);
// Muzzle flashes 5 to 7 are drawn at 0.2, the first four at 0.3.
constexpr One k5026 = one(FireElement, "muzzleFlash5.png", 1.0, 0.2, P::FireObject);
constexpr One k5027 = one(FireElement, "muzzleFlash6.png", 1.0, 0.2, P::FireObject);
constexpr One k5028 = one(FireElement, "muzzleFlash7.png", 1.0, 0.2, P::FireObject);
// The light sabre: the white core draws underneath the coloured blade.
constexpr RecipeStep k5029[] = {
    preset(P::Element),
    element(WhiteElement, "lightSaberWhite.png", 1.0, 1.0, 0.2),
    element(SourceElement, "lightSaber.png", 1.0, 1.0, 0.2),
    preset(P::Object),
};
constexpr One k5030 = one(FireElement, "smokeTrail1.png", 1.0, 0.3, P::SmokeObject);

// ---------------------------------------------------------------- 9000
constexpr One k9001 = one(FireElement, "fp_explosion1.png", 1.0, 0.25, P::FireObject);
constexpr One k9002 = one(FireElement, "fp_explosion2.png", 1.0, 0.25, P::FireObject);
constexpr One k9003 = one(FireElement, "fp_explosion3.png", 1.0, 0.25, P::FireObject);
constexpr One k9004 = one(FireElement, "fp_explosion4.png", 1.0, 0.25, P::FireObject);
constexpr One k9005 = one(FireElement, "fp_explosion5.png", 1.0, 0.25, P::FireObject);
constexpr One k9006 = one(FireElement, "fp_fire1.png", 1.0, 0.3, P::FireObject);
constexpr One k9007 = one(FireElement, "fp_fire2.png", 1.0, 0.3, P::FireObject);
constexpr One k9008 = one(FireElement, "fp_fire3.png", 1.0, 0.3, P::FireObject);
constexpr One k9009 = one(FireElement, "fp_fire4.png", 1.0, 0.3, P::FireObject);
constexpr One k9010 = one(FireElement, "fp_fire5.png", 1.0, 0.3, P::FireObject);
constexpr One k9011 = one(FireElement, "fp_fire6.png", 1.0, 0.3, P::FireObject);
constexpr One k9012 = one(FireElement, "fp_nuclear1.png", 1.0, 0.26, P::FireObject);
constexpr One k9013 = one(FireElement, "fp_nuclear2.png", 1.0, 0.26, P::FireObject);
constexpr One k9014 = one(PlasmaElement, "fp_plasma1.png", 1.0, 0.3, P::FireObject);
constexpr One k9015 = one(PlasmaElement, "fp_plasma2.png", 1.0, 0.3, P::FireObject);
constexpr One k9016 = one(PlasmaElement, "fp_plasma3.png", 1.0, 0.3, P::FireObject);
constexpr One k9017 = one(PlasmaElement, "fp_plasmaExplosion1.png", 1.0, 0.3, P::FireObject);
constexpr One k9018 = one(PlasmaElement, "fp_plasmaExplosion2.png", 1.0, 0.3, P::FireObject);
constexpr One k9019 = one(PlasmaElement, "fp_plasmaExplosion3.png", 1.0, 0.3, P::FireObject);
constexpr One k9020 = one(PlasmaElement, "fp_plasmaFlash1.png", 1.0, 0.3, P::FireObject);
constexpr One k9021 = one(PlasmaElement, "fp_plasmaFlash2.png", 1.0, 0.3, P::FireObject);
// Brightness 1.0, scale 1.0, aspect 2.0. This is the one recipe whose aspect differs from 1.0;
// otherwise it follows k1014, a SourceElement closed by P::Element.
constexpr One k9022 = oneWide(SourceElement, "fp_plasmaGlow.png", 1.0, 1.0, 2.0, P::Element);
// These smokes are SolidElement, where smoke1 to smoke6 in the 1000 group are FireElement; both
// sets end with P::SmokeObject.
constexpr One k9023 = one(SolidElement, "fp_smoke1.png", 1.0, 0.25, P::SmokeObject);
constexpr One k9024 = one(SolidElement, "fp_smoke2.png", 1.0, 0.25, P::SmokeObject);
constexpr One k9025 = one(SolidElement, "fp_smoke3.png", 1.0, 0.25, P::SmokeObject);
constexpr One k9026 = one(SolidElement, "fp_smoke4.png", 1.0, 0.25, P::SmokeObject);
constexpr One k9027 = one(SolidElement, "fp_sparks1.png", 1.0, 0.3, P::SmokeObject);
constexpr One k9028 = one(SolidElement, "fp_sparks2.png", 1.0, 0.3, P::SmokeObject);
// The third sparks picture is a BlurElement with P::Object, unlike the two SolidElement ones
// before it, so the three are not interchangeable.
constexpr One k9029 = one(BlurElement, "fp_sparks3.png", 1.0, 0.3, P::Object);
constexpr One k9030 = one(PlasmaElement, "fp_plasma4.png", 1.0, 0.3, P::FireObject);

// ---------------------------------------------------------------- 11000
constexpr One k11001 = one(SolidElement, "dustCloud1.png", 1.0, 0.55, P::SmokeObject);
constexpr One k11002 = one(SolidElement, "dustCloud2.png", 1.0, 0.55, P::SmokeObject);
constexpr One k11003 = one(SolidElement, "dustCloud3.png", 1.0, 0.55, P::SmokeObject);
constexpr One k11004 = one(SolidElement, "dustCloud4.png", 1.0, 0.6, P::SmokeObject);
constexpr One k11005 = one(BlurElement, "fog1.png", 1.0, 0.5, P::Object);
constexpr One k11006 = one(BlurElement, "fog2.png", 1.0, 0.6, P::Object);
constexpr One k11007 = one(BlurElement, "fog3.png", 1.0, 0.5, P::Object);
// Brightness 0.8 here, against 1.0 for the dust clouds that share its class and preset.
constexpr One k11008 = one(SolidElement, "shadow1.png", 0.8, 0.5, P::SmokeObject);
constexpr One k11009 = one(BlurElement, "splash1.png", 1.0, 0.2, P::Object);
constexpr One k11010 = one(BlurElement, "splash2.png", 1.0, 0.2, P::Object);
constexpr One k11011 = one(BlurElement, "splash3.png", 1.0, 0.2, P::Object);
constexpr One k11012 = one(BlurElement, "splash4.png", 1.0, 0.2, P::Object);
constexpr One k11013 = one(BlurElement, "splash5.png", 1.0, 0.2, P::Object);
// The first four exhausts pass through oneWide() with an aspect of 1.0, while 5 to 7 use one() and
// leave the aspect as element() sets it.
constexpr One k11014 = oneWide(BlurElement, "jetExhaust1.png", 1.0, 0.3, 1.0, P::Object);
constexpr One k11015 = oneWide(BlurElement, "jetExhaust2.png", 1.0, 0.3, 1.0, P::Object);
constexpr One k11016 = oneWide(BlurElement, "jetExhaust3.png", 1.0, 0.3, 1.0, P::Object);
constexpr One k11017 = oneWide(BlurElement, "jetExhaust4.png", 1.0, 0.3, 1.0, P::Object);
constexpr One k11018 = one(BlurElement, "jetExhaust5.png", 1.0, 0.3, P::Object);
constexpr One k11019 = one(BlurElement, "jetExhaust6.png", 1.0, 0.3, P::Object);
constexpr One k11020 = one(BlurElement, "jetExhaust7.png", 1.0, 0.3, P::Object);
// Both numbers are 0.5, brightness first and then scale; the exhausts above use 1.0 and 0.3.
constexpr One k11021 = one(BlurElement, "thrustGlow1.png", 0.5, 0.5, P::Object);
constexpr One k11022 = one(BlurElement, "thrustGlow2.png", 0.5, 0.5, P::Object);
constexpr One k11023 = one(BlurElement, "lightning1.png", 1.0, 0.3, P::Object);
constexpr One k11024 = one(BlurElement, "lightning2.png", 1.0, 0.3, P::Object);

// ---------------------------------------------------------------- 700000
constexpr One k700001 = one(BlurElement, "sliver.png", 0.8, 0.4, P::Object);
constexpr One k700002 = one(BlurElement, "sliverRings.png", 0.8, 0.4, P::Object);
constexpr One k700003 = one(BlurElement, "crescent.png", 0.8, 0.4, P::Object);
constexpr One k700004 = one(BlurElement, "moon.png", 0.9, 0.3, P::Object);
constexpr One k700005 = one(BlurElement, "corvale.png", 0.8, 0.4, P::Object);
constexpr One k700006 = one(BlurElement, "double.png", 0.8, 0.4, P::Object);
constexpr One k700007 = one(BlurElement, "lightning1.png", 0.9, 0.5, P::Object);

// The id is written once and pasted into the constant's name, so a row cannot pair a number with
// another recipe's steps: ORV_ONE(1001) becomes Recipe{1001, k1001.steps}. The argument has to be
// a plain number, since ## pastes it unexpanded, and the constant must have a steps member. k5029
// is a bare array, so its row is spelled out by hand.
#define ORV_ONE(id) Recipe{id, k##id.steps}
// Defining a constant above is not enough: a recipe is handed out only if it also has a row here.
// Rows run in ascending id order without repeats, with a blank line between the number groups, and
// 5029 keeps its place between 5028 and 5030.
constexpr Recipe kMatter[] = {
    ORV_ONE(1001), ORV_ONE(1002), ORV_ONE(1003), ORV_ONE(1004), ORV_ONE(1005), ORV_ONE(1006), ORV_ONE(1007),
    ORV_ONE(1008), ORV_ONE(1009), ORV_ONE(1010), ORV_ONE(1011), ORV_ONE(1012), ORV_ONE(1013), ORV_ONE(1014),
    ORV_ONE(1015), ORV_ONE(1016), ORV_ONE(1017), ORV_ONE(1018), ORV_ONE(1019), ORV_ONE(1020), ORV_ONE(1021),
    ORV_ONE(1022), ORV_ONE(1023), ORV_ONE(1024), ORV_ONE(1025), ORV_ONE(1026),

    ORV_ONE(5001), ORV_ONE(5002), ORV_ONE(5003), ORV_ONE(5004), ORV_ONE(5005), ORV_ONE(5006), ORV_ONE(5007),
    ORV_ONE(5008), ORV_ONE(5009), ORV_ONE(5010), ORV_ONE(5011), ORV_ONE(5012), ORV_ONE(5013), ORV_ONE(5014),
    ORV_ONE(5015), ORV_ONE(5016), ORV_ONE(5017), ORV_ONE(5018), ORV_ONE(5019), ORV_ONE(5020), ORV_ONE(5021),
    ORV_ONE(5022), ORV_ONE(5023), ORV_ONE(5024), ORV_ONE(5025), ORV_ONE(5026), ORV_ONE(5027), ORV_ONE(5028),
    Recipe{5029, k5029}, ORV_ONE(5030),

    ORV_ONE(9001), ORV_ONE(9002), ORV_ONE(9003), ORV_ONE(9004), ORV_ONE(9005), ORV_ONE(9006), ORV_ONE(9007),
    ORV_ONE(9008), ORV_ONE(9009), ORV_ONE(9010), ORV_ONE(9011), ORV_ONE(9012), ORV_ONE(9013), ORV_ONE(9014),
    ORV_ONE(9015), ORV_ONE(9016), ORV_ONE(9017), ORV_ONE(9018), ORV_ONE(9019), ORV_ONE(9020), ORV_ONE(9021),
    ORV_ONE(9022), ORV_ONE(9023), ORV_ONE(9024), ORV_ONE(9025), ORV_ONE(9026), ORV_ONE(9027), ORV_ONE(9028),
    ORV_ONE(9029), ORV_ONE(9030),

    ORV_ONE(11001), ORV_ONE(11002), ORV_ONE(11003), ORV_ONE(11004), ORV_ONE(11005), ORV_ONE(11006),
    ORV_ONE(11007), ORV_ONE(11008), ORV_ONE(11009), ORV_ONE(11010), ORV_ONE(11011), ORV_ONE(11012),
    ORV_ONE(11013), ORV_ONE(11014), ORV_ONE(11015), ORV_ONE(11016), ORV_ONE(11017), ORV_ONE(11018),
    ORV_ONE(11019), ORV_ONE(11020), ORV_ONE(11021), ORV_ONE(11022), ORV_ONE(11023), ORV_ONE(11024),

    ORV_ONE(700001), ORV_ONE(700002), ORV_ONE(700003), ORV_ONE(700004), ORV_ONE(700005), ORV_ONE(700006),
    ORV_ONE(700007),
};
#undef ORV_ONE

} // namespace

// The way out of this file for the recipes, as everything above has internal linkage. The caller
// gets a read-only view and owns nothing.
std::span<const Recipe> matterRecipes() {
    // The array converts to a span that takes its length from the array type, so added rows need
    // no count updated. No row is copied, and the view stays valid for the whole run because the
    // table has static storage. Being constexpr, the table is ready before any dynamic
    // initialisation, so other static initialisers may call this too.
    return kMatter;
}
