// The single-object effects: dinosaurs, helicopters, jets, a tank, robots and
// mechs, alien craft, starships, a shuttle, a planet and moons. Each recipe
// places one picture on the light position (depth 1, brightness 1) and
// applies its family's preset.
//
// A row covers consecutive ids sharing kind, scale and preset; its pictures
// are in id order from the row's first id.
#include <array>
#include <vector>

#include "effects/RecipeBook.h"

namespace {

using ElementClass::BlurElement;
using ElementClass::SolidElement;
// The three presets get short local names so that each row of kRows fits on one line beside the
// two enumerators imported above.
constexpr SupportPreset SolidObject = SupportPreset::SolidObject;
constexpr SupportPreset SkyObject = SupportPreset::SkyObject;
constexpr SupportPreset Object = SupportPreset::Object;

// One run of ids: picture i of images gets the id firstID + i, so a row spans firstID to firstID +
// images.size() - 1. The span only views its picture array, which is why those arrays have static
// storage. Nothing checks that two rows keep apart, so a longer array must still end before the
// next row's firstID.
struct SolidRow {
    int firstID;
    ElementClass kind;
    float scale;
    SupportPreset preset;
    std::span<const char* const> images;
};

// Position decides the id: the first picture is 2001 and the 31st and last is 2031. A new picture
// belongs at the end, since inserting one in the middle shifts the id of every picture after it.
constexpr const char* kDinosaurs[] = {
    "acrocanthosaurus1.png", "acrocanthosaurus2.png", "acrocanthosaurus3.png", "acrocanthosaurus4.png",
    "acrocanthosaurus5.png", "acrocanthosaurus6.png", "mono1.png", "mono2.png", "mono3.png", "mono4.png",
    "mono5.png", "mono6.png", "spino1.png", "spino2.png", "spino3.png", "spino4.png", "spino5.png", "trex1.png",
    "trex2.png", "trex3.png", "trex4.png", "trex5.png", "pteranodon1.png", "pteranodon2.png", "pteranodon3.png",
    "pteranodon4.png", "pteranodon5.png", "tyrannotitan1.png", "tyrannotitan2.png", "tyrannotitan3.png",
    "tyrannotitan4.png",
};
constexpr const char* kVehicles[] = {
    "apache1.png", "apache2.png", "apache3.png", "apache4.png", "apache5.png", "apache6.png",
    "blackhawk1.png", "blackhawk2.png", "blackhawk3.png", "blackhawk4.png", "blackhawk5.png", "f35_1.png",
    "f35_2.png", "f35_3.png", "f35_4.png", "f35_5.png", "f35_6.png", "mig29_1.png", "mig29_2.png",
    "mig29_3.png", "mig29_4.png", "mig29_5.png", "mig29_6.png", "M1_Abrams1.png", "M1_Abrams2.png",
    "M1_Abrams3.png", "M1_Abrams4.png",
};
// These four take 4001 to 4004 and kRobots starts at 4005, so there is no free id between the two
// arrays. They are separate because the scales differ, 0.6 against 0.4.
constexpr const char* kBigMechs[] = {"bigMech1.png", "bigMech2.png", "bigMech3.png", "bigMech4.png"};
constexpr const char* kRobots[] = {
    "silverMech1.png", "silverMech2.png", "silverMech3.png", "silverMech4.png", "silverMech5.png",
    "silverRobot1.png", "silverRobot2.png", "silverRobot3.png", "robotWalker1.png", "robotWalker2.png",
    "robotWalker3.png", "robotWalker4.png",
};
constexpr const char* kHelicopters[] = {
    "doubleCopter1.png", "doubleCopter2.png", "doubleCopter3.png", "havoc1.png", "havoc2.png", "havoc3.png",
    "havoc4.png", "Mi24_1.png", "Mi24_2.png", "Mi24_3.png", "Mi24_4.png", "Mi24_5.png", "Mi24_6.png",
    "Mi24_7.png", "osprey1.png", "osprey2.png", "osprey3.png", "osprey4.png", "osprey5.png",
};
constexpr const char* kJets[] = {
    "B2_1.png", "B2_2.png", "B2_3.png", "B2_4.png", "A10_1.png", "A10_2.png", "A10_3.png", "A10_4.png",
    "A10_5.png", "FB22_1.png", "FB22_2.png", "FB22_3.png", "FB22_4.png", "FB22_5.png", "SU47_1.png",
    "SU47_2.png", "SU47_3.png", "SU47_4.png", "SU47_5.png", "YF23_1.png", "YF23_2.png", "YF23_3.png",
    "YF23_4.png",
};
constexpr const char* kMoreDinosaurs[] = {
    "apatosaurus1.png", "apatosaurus2.png", "apatosaurus3.png", "cryolo1.png", "cryolo2.png", "cryolo3.png",
    "cryolo4.png", "cryolo5.png", "stego1.png", "stego2.png", "stego3.png", "such1.png", "such2.png",
    "such3.png", "such4.png", "such5.png", "triceratops1.png", "triceratops2.png", "triceratops3.png",
    "triceratops4.png",
};
constexpr const char* kInvaders[] = {"alienInvader1.png", "alienInvader2.png"};
// A row has a single scale, so a picture drawn larger than its neighbours needs an array of its
// own: this one uses 0.29 between rows at 0.23.
constexpr const char* kBigInvader[] = {"alienInvader3.png"};
constexpr const char* kColonizers[] = {"alienColonizer1.png", "alienColonizer2.png", "alienColonizer3.png",
                                       "mothership1.png", "mothership2.png"};
constexpr const char* kBigMothership[] = {"mothership3.png"};
constexpr const char* kStarships[] = {"starship1.png", "starship2.png"};
constexpr const char* kBigStarship[] = {"starship3.png"};
constexpr const char* kCruisers[] = {"spaceCruiser.png", "spaceDestroyer1.png", "spaceDestroyer2.png"};
constexpr const char* kFighters[] = {"alienFighter1.png", "alienFighter2.png"};
constexpr const char* kHyperJets[] = {"hyperJet1.png", "hyperJet2.png"};
// The shuttle is split in three to keep its ids in sequence, because the scale goes 0.21, 0.2 and
// back to 0.21.
constexpr const char* kShuttleRising[] = {"shuttleTakeoff.png", "shuttleFlying1.png"};
constexpr const char* kShuttleFlying[] = {"shuttleFlying2.png"};
constexpr const char* kShuttleLanded[] = {"shuttleLanded.png"};
constexpr const char* kCelestial[] = {"alienPlanet.png", "alienMoon1.png", "alienMoon2.png"};

// Rows stand in ascending id order, and the recipes come out in that order too. From 12001 to
// 12026 the rows adjoin without gaps: kColonizers, for example, has five pictures from 12004 to
// 12008, and kBigMothership follows at 12009. Growing one of these arrays, other than the last,
// therefore means renumbering the rows behind it.
constexpr SolidRow kRows[] = {
    {2001, SolidElement, 0.25f, SolidObject, kDinosaurs},
    {3001, SolidElement, 0.5f, SolidObject, kVehicles},
    {4001, SolidElement, 0.6f, SolidObject, kBigMechs},
    {4005, SolidElement, 0.4f, SolidObject, kRobots},
    {7001, SolidElement, 0.5f, SolidObject, kHelicopters},
    {8001, SolidElement, 0.5f, SolidObject, kJets},
    {10001, SolidElement, 0.25f, SolidObject, kMoreDinosaurs},
    {12001, SolidElement, 0.23f, SkyObject, kInvaders},
    {12003, SolidElement, 0.29f, SkyObject, kBigInvader},
    {12004, SolidElement, 0.23f, SkyObject, kColonizers},
    {12009, SolidElement, 0.29f, SkyObject, kBigMothership},
    {12010, SolidElement, 0.25f, SkyObject, kStarships},
    {12012, SolidElement, 0.27f, SkyObject, kBigStarship},
    {12013, SolidElement, 0.23f, SkyObject, kCruisers},
    {12016, SolidElement, 0.21f, SkyObject, kFighters},
    {12018, SolidElement, 0.2f, SkyObject, kHyperJets},
    {12020, SolidElement, 0.21f, SkyObject, kShuttleRising},
    {12022, SolidElement, 0.2f, SkyObject, kShuttleFlying},
    {12023, SolidElement, 0.21f, SkyObject, kShuttleLanded},
    {12024, BlurElement, 0.25f, Object, kCelestial},
};

// Evaluated at compile time, because the total is the size of the step array. Adding a picture or
// a row updates it without a constant to maintain.
constexpr std::size_t countRecipes() {
    std::size_t n = 0;
    for (const SolidRow& row : kRows) n += row.images.size();
    return n;
}
constexpr std::size_t kRecipeCount = countRecipes();

using SolidSteps = std::array<RecipeStep, 2>;

// Flattens the rows into one entry per picture, in row order and then picture order. makeRecipes
// counts through the same order to pair ids with entries, so the two loops must change together.
constexpr std::array<SolidSteps, kRecipeCount> makeSteps() {
    std::array<SolidSteps, kRecipeCount> steps{};
    std::size_t at = 0;
    for (const SolidRow& row : kRows) {
        for (const char* image : row.images) {
            // The element step comes before the preset step, and steps run in array order, so the
            // picture is already added when the preset is applied.
            steps[at++] = {recipe::element(row.kind, image, 1.0f, 1.0f, row.scale), recipe::preset(row.preset)};
        }
    }
    return steps;
}
constexpr std::array<SolidSteps, kRecipeCount> kSteps = makeSteps();

// Gives each entry of kSteps its id. The index at runs on across rows while i restarts in each:
// after the 31 dinosaurs, at is 31 and i is 0, which pairs the first vehicle with 3001.
std::vector<Recipe> makeRecipes() {
    std::vector<Recipe> recipes;
    recipes.reserve(kRecipeCount);
    std::size_t at = 0;
    for (const SolidRow& row : kRows) {
        for (std::size_t i = 0; i < row.images.size(); ++i, ++at)
            recipes.emplace_back(row.firstID + static_cast<int>(i), kSteps[at]);
    }
    return recipes;
}

} // namespace

// The list is built on the first call and not changed afterwards, so the returned span stays valid
// for later callers. Initialisation of a local static is thread-safe in C++.
std::span<const Recipe> solidObjectRecipes() {
    static const std::vector<Recipe> recipes = makeRecipes();
    return recipes;
}
