// Every light and matter picture the recipes draw, with its size and look,
// and the picture each effect's icon shows.
#include <algorithm>

#include "resources/generators/matter/Matter.h"

namespace gen::matter {

namespace {

using enum Model;

// Builds the last column of a kPictures row from positional arguments, so that a row spells out
// values only up to the last one it changes. second comes after seed because few rows need it, and
// a row that sets it must write everything before it. Traced for laserRed.png, look(kRed, 1.0f, 1,
// 0.5f) gives gain 1, size 1, spread 0.5, then the defaults turb 0.5, smoke 0, count 1, variant 0,
// seed 1 and a white second. Changing a default therefore alters every row that stops short of
// that argument.
constexpr Look look(Rgb color, float gain = 1, float size = 1, float spread = 0.5f, float turb = 0.5f,
                    float smoke = 0, int count = 1, int variant = 0, uint32_t seed = 1, Rgb second = {1, 1, 1}) {
    // The fields are filled by assignment, so their order inside Look does not matter here. A
    // field added to Look but not assigned below keeps whatever its own declaration gives it, for
    // every picture in the table.
    Look l;
    // The commas chain separate assignments into one statement. color and second share a type, as
    // do the four floats, so the compiler cannot notice two of them swapped, either here or in a
    // row.
    l.color = color, l.second = second, l.gain = gain, l.size = size, l.spread = spread, l.turb = turb;
    // Integers convert silently to float and to the unsigned seed, so a row that drops an argument
    // still compiles with its values shifted. If muzzleFlash1.png lost one of its two zeros, smoke
    // would become 3, count 0, variant 101 and seed would fall back to 1.
    l.smoke = smoke, l.count = count, l.variant = variant, l.seed = seed;
    // Returned by value, so each row owns its Look and no two pictures share state, even when they
    // use the same colour constants.
    return l;
}

// Main colour of the flame, spark, muzzle and tracer rows, among others. look writes the same
// triple out as its default for second, because a default argument can only use names declared
// before it; changing this constant leaves that default as it was.
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kDarkSmoke{0.2f, 0.19f, 0.18f}, kGreySmoke{0.42f, 0.41f, 0.4f}, kPaleSmoke{0.66f, 0.66f, 0.66f};
// kSand colours dustCloud1.png and dustCloud4.png. kEarth is used outside the dust rows as well,
// as the main colour of fp_nuclear2.png, so retuning it for dustCloud2.png changes that cloud too.
constexpr Rgb kSand{0.78f, 0.66f, 0.5f}, kEarth{0.55f, 0.45f, 0.36f};
// Passed only as second, in the two nuclear rows and the two smokeHit rows, over a smoke or earth
// main colour. Being the tenth argument, it obliges those rows to write count, variant and seed in
// full.
constexpr Rgb kFireLight{1.0f, 0.55f, 0.2f};
// One channel is full in each and the other two stay low but above zero. These are not only laser
// colours: kGreen also feeds deathRay.png, fp_plasma3.png and fp_plasmaExplosion3.png, whereas
// kBlue is used by laserBlue.png alone.
constexpr Rgb kRed{1.0f, 0.08f, 0.05f}, kGreen{0.15f, 1.0f, 0.2f}, kBlue{0.15f, 0.35f, 1.0f};
// kDeepBlue appears only as second, paired with a kCyan or kViolet main colour in six plasma rows.
// kViolet plays both parts: it is the main colour of fp_plasma2.png and the second of
// fp_plasma4.png.
constexpr Rgb kCyan{0.3f, 0.85f, 1.0f}, kViolet{0.45f, 0.2f, 1.0f}, kDeepBlue{0.12f, 0.05f, 0.8f};
constexpr Rgb kMoonGrey{0.9f, 0.89f, 0.86f}, kMaria{0.62f, 0.62f, 0.64f};

// Each row gives the file name, width, height, model and look. fire1.png, for example, is 448 wide
// and 704 high, uses Flame, and has size 0.95, spread 0.42, count 3 and seed 41. Names must stay
// unique, since findPicture stops at the first match and a later duplicate could not be reached by
// name. kIcons refers to rows by name and nothing ties the two tables together at compile time, so
// renaming a row means changing its icon entries as well. Rows can be reordered without affecting
// those references.
const Picture kPictures[] = {
    // Explosions: fireball over a smoke shell, debris.
    {"explosion1.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.0f, 1.0f, 0.55f, 0.6f, 0.5f, 14, 0, 11)},
    {"explosion2.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.1f, 1.05f, 0.65f, 0.55f, 0.3f, 20, 0, 12)},
    {"explosion3.png", 1024, 1024, Explosion, look(kGreySmoke, 0.9f, 0.95f, 0.45f, 0.6f, 0.8f, 10, 0, 13)},
    {"explosion4.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.2f, 1.1f, 0.75f, 0.5f, 0.2f, 26, 0, 14)},
    {"explosion5.png", 1024, 1024, Explosion, look(kGreySmoke, 0.8f, 1.0f, 0.4f, 0.7f, 1.0f, 8, 0, 15)},
    {"explosion6.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.0f, 0.9f, 0.6f, 0.65f, 0.5f, 30, 0, 16)},
    {"explosion7.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.3f, 1.0f, 0.8f, 0.45f, 0.1f, 18, 0, 17)},
    {"explosion8.png", 1024, 1024, Explosion, look(kGreySmoke, 1.0f, 1.05f, 0.5f, 0.6f, 0.6f, 12, 0, 18)},
    {"fp_explosion1.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.1f, 1.0f, 0.6f, 0.55f, 0.4f, 16, 0, 21)},
    {"fp_explosion2.png", 1024, 1024, Explosion, look(kGreySmoke, 0.9f, 1.05f, 0.5f, 0.65f, 0.7f, 22, 0, 22)},
    {"fp_explosion3.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.25f, 0.95f, 0.75f, 0.5f, 0.2f, 12, 0, 23)},
    {"fp_explosion4.png", 1024, 1024, Explosion, look(kDarkSmoke, 1.0f, 1.1f, 0.55f, 0.7f, 0.6f, 28, 0, 24)},
    {"fp_explosion5.png", 1024, 1024, Explosion, look(kGreySmoke, 1.05f, 1.0f, 0.65f, 0.6f, 0.4f, 9, 0, 25)},
    {"fp_nuclear1.png", 1024, 1024, Nuclear, look(kGreySmoke, 1.0f, 1, 0.5f, 0.6f, 1.0f, 1, 0, 31, kFireLight)},
    {"fp_nuclear2.png", 1024, 1024, Nuclear, look(kEarth, 1.3f, 1, 0.5f, 0.7f, 0.0f, 1, 0, 32, kFireLight)},

    // Fires: tongues of black-body flame.
    {"fire1.png", 448, 704, Flame, look(kWhite, 1.0f, 0.95f, 0.42f, 0.6f, 0, 3, 0, 41)},
    {"fire2.png", 448, 704, Flame, look(kWhite, 1.0f, 1.0f, 0.3f, 0.7f, 0, 1, 0, 42)},
    {"fire3.png", 448, 704, Flame, look(kWhite, 1.1f, 0.9f, 0.6f, 0.55f, 0, 5, 0, 43)},
    {"fire4.png", 448, 704, Flame, look(kWhite, 0.9f, 0.8f, 0.75f, 0.5f, 0, 7, 0, 44)},
    {"fire5.png", 448, 704, Flame, look(kWhite, 1.0f, 1.0f, 0.5f, 0.8f, 0, 4, 0, 45)},
    {"fire6.png", 448, 704, Flame, look(kWhite, 1.0f, 0.7f, 0.5f, 0.6f, 0.8f, 3, 0, 46)},
    {"fire7.png", 448, 704, Flame, look(kWhite, 1.1f, 0.75f, 0.7f, 0.65f, 1.0f, 6, 0, 47)},
    {"fire8.png", 448, 704, Flame, look(kWhite, 0.9f, 0.6f, 0.4f, 0.55f, 0.6f, 2, 0, 48)},
    {"fire9.png", 448, 704, Flame, look(kWhite, 1.0f, 0.95f, 0.45f, 0.6f, 0, 3, 1, 49)},
    {"fp_fire1.png", 448, 704, Flame, look(kWhite, 1.0f, 1.0f, 0.45f, 0.65f, 0, 3, 0, 51)},
    {"fp_fire2.png", 448, 704, Flame, look(kWhite, 1.05f, 0.9f, 0.65f, 0.6f, 0, 5, 0, 52)},
    {"fp_fire3.png", 448, 704, Flame, look(kWhite, 0.95f, 1.0f, 0.28f, 0.75f, 0, 1, 0, 53)},
    {"fp_fire4.png", 448, 704, Flame, look(kWhite, 1.0f, 0.75f, 0.8f, 0.5f, 0.5f, 8, 0, 54)},
    {"fp_fire5.png", 448, 704, Flame, look(kWhite, 1.1f, 0.85f, 0.55f, 0.7f, 0.3f, 4, 0, 55)},
    {"fp_fire6.png", 448, 704, Flame, look(kWhite, 1.0f, 0.95f, 0.38f, 0.8f, 0, 2, 0, 56)},

    // Plasma: balls and bursts of energy.
    {"fp_plasma1.png", 768, 768, Plasma, look(kCyan, 1.0f, 0.8f, 0.5f, 0.6f, 0, 1, 0, 61, kDeepBlue)},
    {"fp_plasma2.png", 768, 768, Plasma, look(kViolet, 1.0f, 0.85f, 0.5f, 0.8f, 0, 1, 0, 62, kDeepBlue)},
    {"fp_plasma3.png", 768, 768, Plasma, look(kGreen, 0.9f, 0.8f, 0.5f, 0.7f, 0, 1, 0, 63, {0.02f, 0.3f, 0.2f})},
    {"fp_plasma4.png", 768, 768, Plasma, look({1.0f, 0.3f, 0.9f}, 1.0f, 0.8f, 0.5f, 0.7f, 0, 1, 0, 64, kViolet)},
    {"fp_plasmaExplosion1.png", 1024, 1024, Plasma, look(kCyan, 1.2f, 1.1f, 0.5f, 1.0f, 0, 1, 0, 65, kDeepBlue)},
    {"fp_plasmaExplosion2.png", 1024, 1024, Plasma, look(kViolet, 1.2f, 1.15f, 0.5f, 1.1f, 0, 1, 0, 66, kDeepBlue)},
    {"fp_plasmaExplosion3.png", 1024, 1024, Plasma, look(kGreen, 1.1f, 1.1f, 0.5f, 1.0f, 0, 1, 0, 67, {0.02f, 0.3f, 0.2f})},
    {"fp_plasmaFlash1.png", 768, 768, Plasma, look(kCyan, 1.1f, 0.6f, 0.5f, 0.4f, 0, 8, 2, 68, kDeepBlue)},
    {"fp_plasmaFlash2.png", 768, 768, Plasma, look(kViolet, 1.1f, 0.6f, 0.5f, 0.4f, 0, 6, 2, 69, kDeepBlue)},

    // Smoke: billowing, self-shadowed.
    {"smoke1.png", 512, 704, Smoke, look(kGreySmoke, 0, 1.0f, 0.2f, 0.6f, 0.5f, 1, 0, 71)},
    {"smoke2.png", 512, 704, Smoke, look(kDarkSmoke, 0, 1.0f, -0.4f, 0.65f, 0.8f, 1, 0, 72)},
    {"smoke3.png", 512, 704, Smoke, look(kPaleSmoke, 0, 0.95f, 0.5f, 0.55f, 0.2f, 1, 0, 73)},
    {"smoke4.png", 512, 704, Smoke, look(kDarkSmoke, 0, 0.9f, 0.0f, 0.7f, 1.0f, 1, 0, 74)},
    {"smoke5.png", 512, 704, Smoke, look(kGreySmoke, 0, 1.0f, -0.6f, 0.6f, 0.4f, 1, 0, 75)},
    {"smoke6.png", 512, 704, Smoke, look(kPaleSmoke, 0, 0.85f, 0.3f, 0.7f, 0.3f, 1, 0, 76)},
    {"smokeHit1.png", 1024, 1024, Smoke, look(kGreySmoke, 0.6f, 1.0f, 0.5f, 0.7f, 0.6f, 1, 1, 77, kFireLight)},
    {"smokeHit2.png", 1024, 1024, Smoke, look(kDarkSmoke, 0.9f, 1.1f, 0.5f, 0.6f, 0.8f, 1, 1, 78, kFireLight)},
    {"fp_smoke1.png", 512, 704, Smoke, look(kDarkSmoke, 0, 1.0f, 0.3f, 0.65f, 0.9f, 1, 0, 81)},
    {"fp_smoke2.png", 512, 704, Smoke, look(kGreySmoke, 0, 0.95f, -0.3f, 0.6f, 0.5f, 1, 0, 82)},
    {"fp_smoke3.png", 512, 704, Smoke, look(kPaleSmoke, 0, 1.0f, 0.6f, 0.5f, 0.3f, 1, 0, 83)},
    {"fp_smoke4.png", 512, 704, Smoke, look(kDarkSmoke, 0, 0.9f, -0.5f, 0.7f, 1.0f, 1, 0, 84)},
    {"smokeTrail1.png", 1536, 512, SmokeTrail, look(kPaleSmoke, 0, 1, 0.5f, 0.6f, 0, 1, 0, 85)},

    // Sparks: motion-blurred embers.
    {"fp_sparks1.png", 768, 768, Sparks, look(kWhite, 1.0f, 1.0f, 0.45f, 0, 0, 220, 0, 91)},
    {"fp_sparks2.png", 768, 768, Sparks, look(kWhite, 1.2f, 1.3f, 0.8f, 0, 0, 320, 0, 92)},
    {"fp_sparks3.png", 768, 768, Sparks, look(kWhite, 1.0f, 1.1f, 0.6f, 0, 0, 260, 1, 93)},

    // Muzzle flashes: side, front, angled, with smoke; smaller ones.
    {"muzzleFlash1.png", 1024, 512, Muzzle, look(kWhite, 1.0f, 1.0f, 0.5f, 0, 0, 3, 0, 101)},
    {"muzzleFlash2.png", 768, 768, Muzzle, look(kWhite, 1.0f, 1.0f, 0.5f, 0, 0, 5, 1, 102)},
    {"muzzleFlash3.png", 1024, 512, Muzzle, look(kWhite, 1.1f, 0.9f, 0.6f, 0, 0, 5, 2, 103)},
    {"muzzleFlash4.png", 1024, 512, Muzzle, look(kWhite, 0.9f, 1.0f, 0.45f, 0, 0.8f, 5, 0, 104)},
    {"muzzleFlash5.png", 1024, 512, Muzzle, look(kWhite, 1.0f, 0.75f, 0.4f, 0, 0, 3, 0, 105)},
    {"muzzleFlash6.png", 768, 768, Muzzle, look(kWhite, 1.1f, 0.8f, 0.5f, 0, 0, 4, 1, 106)},
    {"muzzleFlash7.png", 1024, 512, Muzzle, look(kWhite, 1.0f, 0.8f, 0.5f, 0, 0.5f, 5, 2, 107)},

    // Rays, shocks, lasers, tracers.
    {"blastRay.png", 1024, 256, Ray, look({1.0f, 0.55f, 0.15f}, 1.0f, 1, 0.8f, 0.5f, 1, 1, 0, 111)},
    {"deathRay.png", 1024, 256, Ray, look(kGreen, 1.0f, 1, 0.7f, 0.5f, 1, 1, 1, 112)},
    {"plasmaRay.png", 1024, 256, Ray, look(kCyan, 1.0f, 1, 0.8f, 0.5f, 0, 1, 2, 113)},
    {"particleRay.png", 1024, 256, Ray, look({1.0f, 0.35f, 0.9f}, 1.0f, 1, 0.8f, 0.5f, 0, 1, 3, 114)},
    {"vaporRay.png", 1024, 256, Ray, look({0.6f, 0.85f, 1.0f}, 1.0f, 1, 0.8f, 0.5f, 0, 1, 4, 115)},
    {"electroShock1.png", 1024, 384, Arcs, look({0.5f, 0.6f, 1.0f}, 1.0f, 1, 0.5f, 0.6f, 0, 3, 0, 121)},
    {"electroShock2b.png", 768, 768, Arcs, look({0.55f, 0.5f, 1.0f}, 1.0f, 1, 0.5f, 0.5f, 1, 9, 1, 122)},
    {"electroShock3.png", 768, 768, Arcs, look({0.4f, 0.7f, 1.0f}, 1.0f, 1, 0.5f, 0.5f, 0, 6, 1, 123)},
    {"electronBeam1.png", 1024, 256, Arcs, look({0.45f, 0.65f, 1.0f}, 0.9f, 1, 0.4f, 0.4f, 0, 4, 2, 124)},
    {"laserRed.png", 1024, 128, Beam, look(kRed, 1.0f, 1, 0.5f)},
    {"laserGreen.png", 1024, 128, Beam, look(kGreen, 1.0f, 1, 0.5f)},
    {"laserBlue.png", 1024, 128, Beam, look(kBlue, 1.0f, 1, 0.5f)},
    {"laserWhite.png", 1024, 128, Beam, look({0.85f, 0.9f, 1.0f}, 0.9f, 1, 0.5f)},
    {"laserDash1.png", 1024, 128, Bolts, look(kRed, 1.0f, 1.4f, 0.35f, 0, 0, 1)},
    {"laserDash2.png", 1024, 128, Bolts, look(kGreen, 1.0f, 1.0f, 0.35f, 0, 0, 3)},
    {"tracer1.png", 1024, 96, Tracers, look(kWhite, 1.0f, 1, 0.5f, 0, 0, 1, 0, 131)},
    {"tracerShots.png", 1024, 384, Tracers, look(kWhite, 1.0f, 1, 0.5f, 0, 0, 7, 0, 132)},
    {"lightSaber.png", 128, 1024, Sabre, look({0.2f, 0.45f, 1.0f}, 1.0f, 1, 0.5f)},
    {"lightSaberWhite.png", 128, 1024, Sabre, look(kWhite, 1.0f, 1, 0.5f, 0, 0, 1, 1)},

    // Atmosphere and ground.
    {"dustCloud1.png", 1536, 768, Dust, look(kSand, 0, 1.0f, 0.9f, 0.6f, 0, 1, 0, 141)},
    {"dustCloud2.png", 1536, 768, Dust, look(kEarth, 0, 1.1f, 0.8f, 0.65f, 0, 1, 1, 142)},
    {"dustCloud3.png", 1536, 768, Dust, look({0.7f, 0.62f, 0.52f}, 0, 0.9f, 1.0f, 0.55f, 0, 1, 0, 143)},
    {"dustCloud4.png", 1536, 768, Dust, look(kSand, 0, 1.25f, 0.95f, 0.7f, 0, 1, 1, 144)},
    {"fog1.png", 1536, 512, Fog, look({0.85f, 0.87f, 0.9f}, 1.0f, 1, 0.5f, 0.5f, 0, 1, 0, 151)},
    {"fog2.png", 1536, 512, Fog, look({0.9f, 0.9f, 0.88f}, 0.8f, 1, 0.5f, 0.5f, 0, 1, 0, 152)},
    {"fog3.png", 1536, 512, Fog, look({0.8f, 0.84f, 0.9f}, 1.2f, 1, 0.5f, 0.5f, 0, 1, 0, 153)},
    {"shadow1.png", 1024, 384, Shadow, look(kWhite, 1, 1, 0.5f, 0.5f, 0, 1, 0, 154)},
    {"splash1.png", 768, 768, Splash, look({0.85f, 0.92f, 1.0f}, 1.0f, 1.0f, 0.35f, 0, 0, 260, 0, 161)},
    {"splash2.png", 768, 768, Splash, look({0.85f, 0.92f, 1.0f}, 1.0f, 0.8f, 0.6f, 0, 0, 320, 0, 162)},
    {"splash3.png", 768, 768, Splash, look({0.8f, 0.9f, 1.0f}, 0.9f, 1.2f, 0.25f, 0, 0, 200, 0, 163)},
    {"splash4.png", 768, 768, Splash, look({0.9f, 0.95f, 1.0f}, 1.1f, 0.9f, 0.8f, 0, 0, 400, 0, 164)},
    {"splash5.png", 768, 768, Splash, look({0.85f, 0.92f, 1.0f}, 1.0f, 1.1f, 0.45f, 0, 0, 300, 0, 165)},
    {"jetExhaust1.png", 1024, 256, Exhaust, look({0.6f, 0.75f, 1.0f}, 1.0f, 0.8f, 0.5f, 0, 0, 5, 0, 171, {1.0f, 0.6f, 0.3f})},
    {"jetExhaust2.png", 1024, 256, Exhaust, look({0.6f, 0.75f, 1.0f}, 1.1f, 1.0f, 0.6f, 0, 0, 6, 0, 172, {1.0f, 0.5f, 0.2f})},
    {"jetExhaust3.png", 1024, 256, Exhaust, look({0.7f, 0.8f, 1.0f}, 0.9f, 0.6f, 0.5f, 0, 0, 4, 0, 173, {0.9f, 0.5f, 0.7f})},
    {"jetExhaust4.png", 1024, 256, Exhaust, look({0.5f, 0.7f, 1.0f}, 1.0f, 0.9f, 0.7f, 0, 0, 0, 0, 174, {1.0f, 0.55f, 0.25f})},
    {"jetExhaust5.png", 1024, 256, Exhaust, look({0.65f, 0.8f, 1.0f}, 1.0f, 1.0f, 0.55f, 0, 0, 8, 0, 175, {1.0f, 0.6f, 0.3f})},
    {"jetExhaust6.png", 1024, 256, Exhaust, look({1.0f, 0.8f, 0.55f}, 1.1f, 1.0f, 0.65f, 0, 0, 3, 0, 176, {1.0f, 0.45f, 0.15f})},
    {"jetExhaust7.png", 1024, 256, Exhaust, look({0.7f, 0.8f, 1.0f}, 0.9f, 0.7f, 0.4f, 0, 0, 6, 0, 177, {0.8f, 0.6f, 1.0f})},
    {"lightning1.png", 512, 1024, Lightning, look({0.55f, 0.6f, 1.0f}, 1.0f, 1, 0.5f, 0, 0, 1, 0, 181)},
    {"lightning2.png", 512, 1024, Lightning, look({0.7f, 0.55f, 1.0f}, 1.0f, 1, 0.5f, 0, 0, 1, 0, 182)},
    {"fireGlow.png", 512, 512, Glow, look({1.0f, 0.45f, 0.12f}, 1.0f, 1, 0.5f, 0, 0, 1, 0, 1, {1.0f, 0.8f, 0.5f})},

    // Celestial: lit spheres. turb is the sun's angle from the viewer.
    {"sliver.png", 768, 768, Moon, look(kMoonGrey, 1.1f, 1, 0.6f, 2.75f, 0, 1, 0, 191, kMaria)},
    {"sliverRings.png", 1024, 768, Moon, look({0.95f, 0.86f, 0.7f}, 1.1f, 1, 0.3f, 2.6f, 0, 1, 2, 192, {0.95f, 0.85f, 0.7f})},
    {"crescent.png", 768, 768, Moon, look(kMoonGrey, 1.1f, 1, 0.6f, 2.2f, 0, 1, 0, 193, kMaria)},
    {"moon.png", 768, 768, Moon, look(kMoonGrey, 1.0f, 1, 0.8f, 0.05f, 0, 1, 0, 194, kMaria)},
    {"corvale.png", 768, 768, Moon, look({0.95f, 0.6f, 0.4f}, 1.05f, 1, 0.7f, 1.0f, 0, 1, 1, 195, {0.6f, 0.35f, 0.25f})},
    {"double.png", 1024, 768, Moon, look(kMoonGrey, 1.0f, 1, 0.6f, 1.3f, 0, 2, 0, 196, kMaria)},
};

// Icons: the picture each effect shows; the glows of the fire kinds come
// from the brushes, the missiles and bombs from the solid objects.
const IconSource kIcons[] = {
    {1001, "explosion1.png"}, {1002, "explosion2.png"}, {1003, "explosion3.png"}, {1004, "explosion4.png"},
    {1005, "explosion5.png"}, {1006, "explosion6.png"}, {1007, "explosion7.png"}, {1008, "explosion8.png"},
    {1009, "fire1.png"}, {1010, "fire2.png"}, {1011, "fire3.png"}, {1012, "fire4.png"}, {1013, "fire5.png"},
    {1014, "fireGlow.png"}, {1015, "smoke1.png"}, {1016, "smoke2.png"}, {1017, "smoke3.png"}, {1018, "smoke4.png"},
    {1019, "smoke5.png"}, {1020, "smoke6.png"}, {1021, "smokeHit1.png"}, {1022, "smokeHit2.png"},
    {1023, "fire6.png"}, {1024, "fire7.png"}, {1025, "fire8.png"}, {1026, "fire9.png"},
    {5001, "blastRay.png"}, {5002, "deathRay.png"}, {5003, "plasmaRay.png"}, {5004, "particleRay.png"},
    {5005, "vaporRay.png"}, {5006, "electroShock1.png"}, {5007, "electroShock2b.png"}, {5008, "electroShock3.png"},
    {5009, "electronBeam1.png"}, {5010, "laserRed.png"}, {5011, "laserGreen.png"}, {5012, "laserBlue.png"},
    {5013, "laserWhite.png"}, {5014, "laserDash1.png"}, {5015, "laserDash2.png"}, {5016, "tracer1.png"},
    {5017, "tracerShots.png"}, {5022, "muzzleFlash1.png"}, {5023, "muzzleFlash2.png"},
    {5024, "muzzleFlash3.png"}, {5025, "muzzleFlash4.png"}, {5026, "muzzleFlash5.png"}, {5027, "muzzleFlash6.png"},
    {5028, "muzzleFlash7.png"}, {5029, "lightSaber.png"}, {5030, "smokeTrail1.png"},
    {9001, "fp_explosion1.png"}, {9002, "fp_explosion2.png"}, {9003, "fp_explosion3.png"},
    {9004, "fp_explosion4.png"}, {9005, "fp_explosion5.png"}, {9006, "fp_fire1.png"}, {9007, "fp_fire2.png"},
    {9008, "fp_fire3.png"}, {9009, "fp_fire4.png"}, {9010, "fp_fire5.png"}, {9011, "fp_fire6.png"},
    {9012, "fp_nuclear1.png"}, {9013, "fp_nuclear2.png"}, {9014, "fp_plasma1.png"}, {9015, "fp_plasma2.png"},
    {9016, "fp_plasma3.png"}, {9017, "fp_plasmaExplosion1.png"}, {9018, "fp_plasmaExplosion2.png"},
    {9019, "fp_plasmaExplosion3.png"}, {9020, "fp_plasmaFlash1.png"}, {9021, "fp_plasmaFlash2.png"},
    {9022, "fp_plasma1.png"}, {9023, "fp_smoke1.png"}, {9024, "fp_smoke2.png"}, {9025, "fp_smoke3.png"},
    {9026, "fp_smoke4.png"}, {9027, "fp_sparks1.png"}, {9028, "fp_sparks2.png"}, {9029, "fp_sparks3.png"},
    {9030, "fp_plasma4.png"},
    {11001, "dustCloud1.png"}, {11002, "dustCloud2.png"}, {11003, "dustCloud3.png"}, {11004, "dustCloud4.png"},
    {11005, "fog1.png"}, {11006, "fog2.png"}, {11007, "fog3.png"}, {11008, "shadow1.png"}, {11009, "splash1.png"},
    {11010, "splash2.png"}, {11011, "splash3.png"}, {11012, "splash4.png"}, {11013, "splash5.png"},
    {11014, "jetExhaust1.png"}, {11015, "jetExhaust2.png"}, {11016, "jetExhaust3.png"}, {11017, "jetExhaust4.png"},
    {11018, "jetExhaust5.png"}, {11019, "jetExhaust6.png"}, {11020, "jetExhaust7.png"}, {11021, "fireGlow.png"},
    {11022, "fireGlow.png"}, {11023, "lightning1.png"}, {11024, "lightning2.png"},
    {700001, "sliver.png"}, {700002, "sliverRings.png"}, {700003, "crescent.png"}, {700004, "moon.png"},
    {700005, "corvale.png"}, {700006, "double.png"}, {700007, "lightning1.png"},
};

} // namespace

// The span is a view of the static table, not a copy. It costs nothing to pass around and stays
// valid for as long as the program runs, and its length follows the array when rows are added or
// removed. Iteration gives the rows in table order.
std::span<const Picture> pictures() { return kPictures; }

// Looks a picture up by its full file name, extension included, with an exact, case-sensitive
// match. "moon.png" gives the 768 by 768 Moon row, while "moon" or "Moon.png" gives null. The
// result points into the static table, so the caller must not delete it and may keep it.
const Picture* findPicture(const std::string& name) {
    // The loop variable has to be a reference: its address is returned, and the address of a
    // per-iteration copy would dangle. The scan is linear, which suits a table of about a hundred
    // rows but makes a miss compare against every one.
    for (const Picture& p : kPictures)
        if (name == p.name) return &p;
    // Reached for an unknown name and also for an empty one, as no row has an empty name. Callers
    // have to test for null before using the result.
    return nullptr;
}

// A view of the static icon table, with the same lifetime as the one from pictures(). Ids have
// gaps, as from 5017 to 5022, so an entry must be found by its id and not by position. Several ids
// may share one picture: 1014, 11021 and 11022 all show fireGlow.png. The reverse does not hold
// for every picture, since lightSaberWhite.png has no entry here. An entry carries only the name;
// pass it to findPicture to get the size, model and look.
std::span<const IconSource> icons() { return kIcons; }

} // namespace gen::matter
