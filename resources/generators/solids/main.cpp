// Renders the solid objects' pictures with POV-Ray into a bundle folder: each
// picture in the plain and "-hd" sizes, cropped to the object with a clear
// border, and its picker icons; or a contact sheet of the objects over photos.
//   gen_solids BUNDLE_DIR --scenes DIR [--jobs N] [NAME...]
//   gen_solids --sheet OUT.png --scenes DIR --bundle BUNDLE_DIR PHOTO...
#include <cairo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageCodec.h"
#include "resources/generators/kit/Raster.h"

namespace fs = std::filesystem;
using namespace gen;

namespace {

// One picture: the scene and the view it renders, the hd render frame in
// pixels, the recipe scale and the effect id whose icon it gives. An additive
// picture is light rendered on black, encoded for elements that add it.
struct Picture {
    // Doubles as the output file name and the stem of the raw render and its log in the work
    // folder. Renders run in parallel, so each row needs its own name, and it must contain a dot
    // for withSuffix.
    const char* name;
    const char* scene;
    // Reaches the scene as the declared value View. It need not match the digit in the name:
    // tyrannotitan4.png renders view 6 and YF23_4.png view 5.
    int view;
    // The frame sets the render's size, its aspect and the width of the clear border. The files
    // come out smaller, because make crops them to the object.
    int frameWidth, frameHeight;
    // Read only for the contact sheet, where it turns pixels of the hd picture into points of the
    // view; the rendered files do not depend on it.
    float scale;
    // Names the icon files, so it must be unique in the table: two rows with one id would write
    // the same icon names and the later row would win.
    int iconID;
    // Defaults to false, so that rows which leave out the eighth value are ordinary pictures with
    // alpha.
    bool additive = false;
};

// Rows share these frames by kind of object. An object must fit its frame with the border to
// spare, or make rejects the picture; for this frame the border is 1092 / 100 + 4 = 14 pixels.
constexpr int kDinoFrameW = 1092, kDinoFrameH = 630;
constexpr int kCopterFrameW = 720, kCopterFrameH = 440;
// Frames for the larger rotorcraft, whose scenes fit their cameras to them.
constexpr int kLongCopterFrameW = 760, kLongCopterFrameH = 450;
constexpr int kWideCopterFrameW = 960, kWideCopterFrameH = 520;
constexpr int kTankFrameW = 640, kTankFrameH = 390;
constexpr int kJetFrameW = 720, kJetFrameH = 560;
constexpr int kCraftFrameW = 640, kCraftFrameH = 400;
constexpr int kStackFrameW = 400, kStackFrameH = 640;
constexpr int kSkyFrame = 560;
constexpr int kMissileFrameW = 1092, kMissileFrameH = 546;
constexpr int kBigMechFrameW = 560, kBigMechFrameH = 640;
constexpr int kSilverMechFrameW = 520, kSilverMechFrameH = 580;
constexpr int kRobotFrameW = 520, kRobotFrameH = 700;
constexpr int kWalkerFrameW = 780, kWalkerFrameH = 560;
// Table order is the order of the work, of the file writes and of the objects on the contact
// sheet. Names on the command line pick rows but do not reorder them.
const Picture kPictures[] = {
    {"acrocanthosaurus1.png", "acrocanthosaurus.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2001},
    {"acrocanthosaurus2.png", "acrocanthosaurus.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2002},
    {"acrocanthosaurus3.png", "acrocanthosaurus.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2003},
    {"acrocanthosaurus4.png", "acrocanthosaurus.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 2004},
    {"acrocanthosaurus5.png", "acrocanthosaurus.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 2005},
    {"acrocanthosaurus6.png", "acrocanthosaurus.pov", 6, kDinoFrameW, kDinoFrameH, 0.25f, 2006},
    {"mono1.png", "mono.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2007},
    {"mono2.png", "mono.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2008},
    {"mono3.png", "mono.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2009},
    {"mono4.png", "mono.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 2010},
    {"mono5.png", "mono.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 2011},
    {"mono6.png", "mono.pov", 6, kDinoFrameW, kDinoFrameH, 0.25f, 2012},
    {"spino1.png", "spino.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2013},
    {"spino2.png", "spino.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2014},
    {"spino3.png", "spino.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2015},
    {"spino4.png", "spino.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 2016},
    {"spino5.png", "spino.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 2017},
    {"trex1.png", "trex.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2018},
    {"trex2.png", "trex.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2019},
    {"trex3.png", "trex.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2020},
    {"trex4.png", "trex.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 2021},
    {"trex5.png", "trex.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 2022},
    {"pteranodon1.png", "pteranodon.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2023},
    {"pteranodon2.png", "pteranodon.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2024},
    {"pteranodon3.png", "pteranodon.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2025},
    {"pteranodon4.png", "pteranodon.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 2026},
    {"pteranodon5.png", "pteranodon.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 2027},
    {"tyrannotitan1.png", "tyrannotitan.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 2028},
    {"tyrannotitan2.png", "tyrannotitan.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 2029},
    {"tyrannotitan3.png", "tyrannotitan.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 2030},
    {"tyrannotitan4.png", "tyrannotitan.pov", 6, kDinoFrameW, kDinoFrameH, 0.25f, 2031},
    {"apatosaurus1.png", "apatosaurus.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 10001},
    {"apatosaurus2.png", "apatosaurus.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 10002},
    {"apatosaurus3.png", "apatosaurus.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 10003},
    {"cryolo1.png", "cryolo.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 10004},
    {"cryolo2.png", "cryolo.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 10005},
    {"cryolo3.png", "cryolo.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 10006},
    {"cryolo4.png", "cryolo.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 10007},
    {"cryolo5.png", "cryolo.pov", 6, kDinoFrameW, kDinoFrameH, 0.25f, 10008},
    {"stego1.png", "stego.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 10009},
    {"stego2.png", "stego.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 10010},
    {"stego3.png", "stego.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 10011},
    {"such1.png", "such.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 10012},
    {"such2.png", "such.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 10013},
    {"such3.png", "such.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 10014},
    {"such4.png", "such.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 10015},
    {"such5.png", "such.pov", 5, kDinoFrameW, kDinoFrameH, 0.25f, 10016},
    {"triceratops1.png", "triceratops.pov", 1, kDinoFrameW, kDinoFrameH, 0.25f, 10017},
    {"triceratops2.png", "triceratops.pov", 2, kDinoFrameW, kDinoFrameH, 0.25f, 10018},
    {"triceratops3.png", "triceratops.pov", 3, kDinoFrameW, kDinoFrameH, 0.25f, 10019},
    {"triceratops4.png", "triceratops.pov", 4, kDinoFrameW, kDinoFrameH, 0.25f, 10020},
    {"apache1.png", "apache.pov", 1, kCopterFrameW, kCopterFrameH, 0.5f, 3001},
    {"apache2.png", "apache.pov", 2, kCopterFrameW, kCopterFrameH, 0.5f, 3002},
    {"apache3.png", "apache.pov", 3, kCopterFrameW, kCopterFrameH, 0.5f, 3003},
    {"apache4.png", "apache.pov", 4, kCopterFrameW, kCopterFrameH, 0.5f, 3004},
    {"apache5.png", "apache.pov", 5, kCopterFrameW, kCopterFrameH, 0.5f, 3005},
    {"apache6.png", "apache.pov", 6, kCopterFrameW, kCopterFrameH, 0.5f, 3006},
    {"blackhawk1.png", "blackhawk.pov", 1, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 3007},
    {"blackhawk2.png", "blackhawk.pov", 2, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 3008},
    {"blackhawk3.png", "blackhawk.pov", 3, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 3009},
    {"blackhawk4.png", "blackhawk.pov", 4, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 3010},
    {"blackhawk5.png", "blackhawk.pov", 5, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 3011},
    {"doubleCopter1.png", "doublecopter.pov", 1, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7001},
    {"doubleCopter2.png", "doublecopter.pov", 2, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7002},
    {"doubleCopter3.png", "doublecopter.pov", 3, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7003},
    {"havoc1.png", "havoc.pov", 1, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7004},
    {"havoc2.png", "havoc.pov", 2, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7005},
    {"havoc3.png", "havoc.pov", 3, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7006},
    {"havoc4.png", "havoc.pov", 4, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7007},
    {"Mi24_1.png", "mi24.pov", 1, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7008},
    {"Mi24_2.png", "mi24.pov", 2, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7009},
    {"Mi24_3.png", "mi24.pov", 3, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7010},
    {"Mi24_4.png", "mi24.pov", 4, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7011},
    {"Mi24_5.png", "mi24.pov", 5, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7012},
    {"Mi24_6.png", "mi24.pov", 6, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7013},
    {"Mi24_7.png", "mi24.pov", 7, kLongCopterFrameW, kLongCopterFrameH, 0.5f, 7014},
    {"osprey1.png", "osprey.pov", 1, kWideCopterFrameW, kWideCopterFrameH, 0.5f, 7015},
    {"osprey2.png", "osprey.pov", 2, kWideCopterFrameW, kWideCopterFrameH, 0.5f, 7016},
    {"osprey3.png", "osprey.pov", 3, kWideCopterFrameW, kWideCopterFrameH, 0.5f, 7017},
    {"osprey4.png", "osprey.pov", 4, kWideCopterFrameW, kWideCopterFrameH, 0.5f, 7018},
    {"osprey5.png", "osprey.pov", 5, kWideCopterFrameW, kWideCopterFrameH, 0.5f, 7019},
    {"f35_1.png", "f35.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 3012},
    {"f35_2.png", "f35.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 3013},
    {"f35_3.png", "f35.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 3014},
    {"f35_4.png", "f35.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 3015},
    {"f35_5.png", "f35.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 3016},
    {"f35_6.png", "f35.pov", 6, kJetFrameW, kJetFrameH, 0.5f, 3017},
    {"mig29_1.png", "mig29.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 3018},
    {"mig29_2.png", "mig29.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 3019},
    {"mig29_3.png", "mig29.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 3020},
    {"mig29_4.png", "mig29.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 3021},
    {"mig29_5.png", "mig29.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 3022},
    {"mig29_6.png", "mig29.pov", 6, kJetFrameW, kJetFrameH, 0.5f, 3023},
    {"M1_Abrams1.png", "tank.pov", 1, kTankFrameW, kTankFrameH, 0.5f, 3024},
    {"M1_Abrams2.png", "tank.pov", 2, kTankFrameW, kTankFrameH, 0.5f, 3025},
    {"M1_Abrams3.png", "tank.pov", 3, kTankFrameW, kTankFrameH, 0.5f, 3026},
    {"M1_Abrams4.png", "tank.pov", 4, kTankFrameW, kTankFrameH, 0.5f, 3027},
    {"bigMech1.png", "bigmech.pov", 1, kBigMechFrameW, kBigMechFrameH, 0.6f, 4001},
    {"bigMech2.png", "bigmech.pov", 2, kBigMechFrameW, kBigMechFrameH, 0.6f, 4002},
    {"bigMech3.png", "bigmech.pov", 3, kBigMechFrameW, kBigMechFrameH, 0.6f, 4003},
    {"bigMech4.png", "bigmech.pov", 4, kBigMechFrameW, kBigMechFrameH, 0.6f, 4004},
    {"silverMech1.png", "silvermech.pov", 1, kSilverMechFrameW, kSilverMechFrameH, 0.4f, 4005},
    {"silverMech2.png", "silvermech.pov", 2, kSilverMechFrameW, kSilverMechFrameH, 0.4f, 4006},
    {"silverMech3.png", "silvermech.pov", 3, kSilverMechFrameW, kSilverMechFrameH, 0.4f, 4007},
    {"silverMech4.png", "silvermech.pov", 4, kSilverMechFrameW, kSilverMechFrameH, 0.4f, 4008},
    {"silverMech5.png", "silvermech.pov", 5, kSilverMechFrameW, kSilverMechFrameH, 0.4f, 4009},
    {"silverRobot1.png", "silverrobot.pov", 1, kRobotFrameW, kRobotFrameH, 0.4f, 4010},
    {"silverRobot2.png", "silverrobot.pov", 2, kRobotFrameW, kRobotFrameH, 0.4f, 4011},
    {"silverRobot3.png", "silverrobot.pov", 3, kRobotFrameW, kRobotFrameH, 0.4f, 4012},
    {"robotWalker1.png", "robotwalker.pov", 1, kWalkerFrameW, kWalkerFrameH, 0.4f, 4013},
    {"robotWalker2.png", "robotwalker.pov", 2, kWalkerFrameW, kWalkerFrameH, 0.4f, 4014},
    {"robotWalker3.png", "robotwalker.pov", 3, kWalkerFrameW, kWalkerFrameH, 0.4f, 4015},
    {"robotWalker4.png", "robotwalker.pov", 4, kWalkerFrameW, kWalkerFrameH, 0.4f, 4016},
    {"B2_1.png", "flyingwing.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 8001},
    {"B2_2.png", "flyingwing.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 8002},
    {"B2_3.png", "flyingwing.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 8003},
    {"B2_4.png", "flyingwing.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 8004},
    {"A10_1.png", "attackjet.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 8005},
    {"A10_2.png", "attackjet.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 8006},
    {"A10_3.png", "attackjet.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 8007},
    {"A10_4.png", "attackjet.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 8008},
    {"A10_5.png", "attackjet.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 8009},
    {"FB22_1.png", "fb22.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 8010},
    {"FB22_2.png", "fb22.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 8011},
    {"FB22_3.png", "fb22.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 8012},
    {"FB22_4.png", "fb22.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 8013},
    {"FB22_5.png", "fb22.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 8014},
    {"SU47_1.png", "su47.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 8015},
    {"SU47_2.png", "su47.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 8016},
    {"SU47_3.png", "su47.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 8017},
    {"SU47_4.png", "su47.pov", 4, kJetFrameW, kJetFrameH, 0.5f, 8018},
    {"SU47_5.png", "su47.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 8019},
    {"YF23_1.png", "yf23.pov", 1, kJetFrameW, kJetFrameH, 0.5f, 8020},
    {"YF23_2.png", "yf23.pov", 2, kJetFrameW, kJetFrameH, 0.5f, 8021},
    {"YF23_3.png", "yf23.pov", 3, kJetFrameW, kJetFrameH, 0.5f, 8022},
    {"YF23_4.png", "yf23.pov", 5, kJetFrameW, kJetFrameH, 0.5f, 8023},
    {"alienInvader1.png", "invader.pov", 1, kCraftFrameW, kCraftFrameH, 0.23f, 12001},
    {"alienInvader2.png", "invader.pov", 2, kCraftFrameW, kCraftFrameH, 0.23f, 12002},
    {"alienInvader3.png", "invader.pov", 3, kCraftFrameW, kCraftFrameH, 0.29f, 12003},
    {"alienColonizer1.png", "colonizer.pov", 1, kCraftFrameW, kCraftFrameH, 0.23f, 12004},
    {"alienColonizer2.png", "colonizer.pov", 2, kCraftFrameW, kCraftFrameH, 0.23f, 12005},
    {"alienColonizer3.png", "colonizer.pov", 3, kCraftFrameW, kCraftFrameH, 0.23f, 12006},
    {"mothership1.png", "mothership.pov", 1, kCraftFrameW, kCraftFrameH, 0.23f, 12007},
    {"mothership2.png", "mothership.pov", 2, kCraftFrameW, kCraftFrameH, 0.23f, 12008},
    {"mothership3.png", "mothership.pov", 3, kCraftFrameW, kCraftFrameH, 0.29f, 12009},
    {"starship1.png", "starship.pov", 1, kCraftFrameW, kCraftFrameH, 0.25f, 12010},
    {"starship2.png", "starship.pov", 2, kCraftFrameW, kCraftFrameH, 0.25f, 12011},
    {"starship3.png", "starship.pov", 3, kCraftFrameW, kCraftFrameH, 0.27f, 12012},
    {"spaceCruiser.png", "cruiser.pov", 1, kCraftFrameW, kCraftFrameH, 0.23f, 12013},
    {"spaceDestroyer1.png", "destroyer.pov", 1, kCraftFrameW, kCraftFrameH, 0.23f, 12014},
    {"spaceDestroyer2.png", "destroyer.pov", 2, kCraftFrameW, kCraftFrameH, 0.23f, 12015},
    {"alienFighter1.png", "alienfighter.pov", 1, kCraftFrameW, kCraftFrameH, 0.21f, 12016},
    {"alienFighter2.png", "alienfighter.pov", 2, kCraftFrameW, kCraftFrameH, 0.21f, 12017},
    {"hyperJet1.png", "hyperjet.pov", 1, kCraftFrameW, kCraftFrameH, 0.2f, 12018},
    {"hyperJet2.png", "hyperjet.pov", 2, kCraftFrameW, kCraftFrameH, 0.2f, 12019},
    {"shuttleTakeoff.png", "shuttle.pov", 1, kStackFrameW, kStackFrameH, 0.21f, 12020},
    {"shuttleFlying1.png", "shuttle.pov", 2, kCraftFrameW, kCraftFrameH, 0.21f, 12021},
    {"shuttleFlying2.png", "shuttle.pov", 3, kCraftFrameW, kCraftFrameH, 0.2f, 12022},
    {"shuttleLanded.png", "shuttle.pov", 4, kCraftFrameW, kCraftFrameH, 0.21f, 12023},
    {"alienPlanet.png", "planet.pov", 1, kSkyFrame, kSkyFrame, 0.25f, 12024, true},
    {"alienMoon1.png", "planet.pov", 2, kSkyFrame, kSkyFrame, 0.25f, 12025, true},
    {"alienMoon2.png", "planet.pov", 3, kSkyFrame, kSkyFrame, 0.25f, 12026, true},
    {"missile1.png", "missiles.pov", 1, kMissileFrameW, kMissileFrameH, 0.25f, 5018},
    {"missile2.png", "missiles.pov", 2, kMissileFrameW, kMissileFrameH, 0.25f, 5019},
    {"missile3.png", "missiles.pov", 3, kMissileFrameW, kMissileFrameH, 0.25f, 5020},
    {"bombs1.png", "missiles.pov", 4, kMissileFrameW, kMissileFrameH, 0.25f, 5021},
};

// The side of the plain icon in pixels. make keeps 2 pixels clear on each side, so the object gets
// 32 of the 36, and 64 of 72 in the doubled icon.
constexpr int kIconSize = 36;
constexpr int kSheetPixelsPerPoint = 1, kSheetColumns = 12;  // points; the "-hd" icon has twice the pixels

// Puts the suffix before the extension: "trex1.png" with "-hd" gives "trex1-hd.png". The name must
// have a dot; without one the second substr starts at npos and throws.
std::string withSuffix(const std::string& name, const char* suffix) {
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + suffix + name.substr(dot);
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
// A new cairo image surface starts fully transparent. resample relies on that for the border
// around an icon, since it paints without clearing first.
Surface makeSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
}

// Runs POV-Ray on the scene into a PNG with straight alpha; false on failure.
bool renderOnce(const fs::path& scenes, const Picture& p, const fs::path& out) {
    // The option strings are named locals because argv holds only pointers into them; they have to
    // live until the child has called exec.
    const std::string w = "+W" + std::to_string(p.frameWidth), h = "+H" + std::to_string(p.frameHeight);
    const std::string in = "+I" + (scenes / p.scene).string(), lib = "+L" + scenes.string();
    const std::string o = "+O" + out.string(), view = "Declare=View=" + std::to_string(p.view);
    // Width over height with six decimals, so a 1092 x 630 frame passes 1.733333. The division is
    // done in double; in integers it would give 1.
    const std::string aspect = "Declare=Aspect=" + std::to_string(double(p.frameWidth) / p.frameHeight);
    // An additive picture turns alpha output off, so its background is rendered opaque. +FN8 asks
    // for a PNG with 8 bits a channel and +WT1 for one render thread, since the parallel work
    // comes from running several POV-Ray processes at once. execvp needs the closing null.
    const char* argv[] = {"povray", in.c_str(), lib.c_str(), o.c_str(), w.c_str(), h.c_str(), p.additive ? "-UA" : "+UA", "+FN8",
                          "+A0.2", "+AM2", "+R2", "+J0.5", "-D", "-V", "-GA", "+WT1", view.c_str(),
                          aspect.c_str(), nullptr};
    // POV-Ray writes beside its output; its chatter goes to a log kept on
    // failure. Everything the child needs is made before the fork: other
    // threads may hold the allocator's lock.
    const std::string folder = out.parent_path().string(), log = out.string() + ".log";
    // O_TRUNC empties the log for each attempt, so render judges only the latest failure.
    // O_CLOEXEC keeps the descriptor out of children that other threads fork at the same moment;
    // the copies dup2 makes below do not carry the flag and survive the exec.
    const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFile < 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child changes folder, so relative paths for the scenes or the output would stop
        // resolving; main passes absolute ones. Only plain system calls are made here, and _exit
        // leaves without flushing stdio buffers copied from the parent, which would print their
        // text twice.
        if (chdir(folder.c_str()) != 0 || dup2(logFile, 1) < 0 || dup2(logFile, 2) < 0) _exit(127);
        execvp(argv[0], const_cast<char* const*>(argv));
        // Reached only when exec fails, for instance because povray is not on the PATH. The parent
        // then sees a nonzero exit and reports a failed render.
        _exit(127);
    }
    // The parent's copy is closed before the fork result is looked at, so a failed fork does not
    // leak it.
    close(logFile);
    if (pid < 0) return false;
    int status = 0;
    // Waits for this child by its id. Other threads have children of their own, and waiting for
    // just any child could take the status they need.
    if (waitpid(pid, &status, 0) != pid) return false;
    // Success takes three things: a normal exit rather than a signal, exit code 0, and an output
    // file that is really there.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(out);
}

// POV-Ray gives up when its worker thread does not start within its own
// fixed wait, which a heavily loaded machine can exceed; only that failure
// is tried again.
bool render(const fs::path& scenes, const Picture& p, const fs::path& out) {
    // Three attempts at most; the loop ends only through the returns inside it.
    for (int attempt = 1;; ++attempt) {
        if (renderOnce(scenes, p, out)) return true;
        foundation::Bytes log;
        // Without a readable log the cause cannot be told, so the failure is taken as final.
        if (!foundation::FileSystem::readFile(out.string() + ".log", log)) return false;
        const std::string text(log.begin(), log.end());
        // Any other error, such as one in the scene itself, would only repeat, so it ends the loop
        // at the first attempt.
        if (attempt == 3 || text.find("Timed out waiting for worker thread startup") == std::string::npos) return false;
        std::fprintf(stderr, "gen_solids: POV-Ray's worker did not start for %s; rendering it again\n", p.name);
    }
}

// Straight RGBA from a cairo surface (premultiplied ARGB).
Rgba8 toRgba(cairo_surface_t* s) {
    // cairo must finish any pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    Rgba8 img;
    img.width = cairo_image_surface_get_width(s);
    img.height = cairo_image_surface_get_height(s);
    img.pixels.resize(size_t(img.width) * img.height * 4);
    // The stride is in bytes and can be larger than four times the width, so rows are found
    // through it and not by counting pixels.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint32_t v = row[x];
            const unsigned a = v >> 24;
            uint8_t* d = &img.pixels[(size_t(y) * img.width + x) * 4];
            // Divides the alpha back out, rounded to nearest: c = 64 with a = 128 gives (16320 +
            // 64) / 128 = 128. A clear pixel becomes 0 instead of dividing by zero, and the min
            // keeps a channel that exceeds its alpha from wrapping past 255.
            auto un = [a](unsigned c) { return uint8_t(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
            d[0] = un((v >> 16) & 255);
            d[1] = un((v >> 8) & 255);
            d[2] = un(v & 255);
            d[3] = uint8_t(a);
        }
    }
    return img;
}

// The part of s holding the object, with a clear border of `margin` pixels.
struct Box {
    // A width of 0 means nothing was found. x and y can be negative, because the margin is added
    // without regard to the frame.
    int x = 0, y = 0, w = 0, h = 0;
};
// Finds the bounds by visiting each pixel. A picture with alpha counts any pixel that is not fully
// clear. An additive render is opaque everywhere, so alpha tells nothing there and a pixel counts
// once a colour channel exceeds 1, which leaves out near-black background.
Box objectBox(cairo_surface_t* s, int margin, bool additive) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The bounds start inside out, so the first pixel found sets all four; x1 still at -1 after
    // the scan means that none was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if (additive ? ((row[x] >> 16 & 255) > 1 || (row[x] >> 8 & 255) > 1 || (row[x] & 255) > 1) : (row[x] >> 24)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {};
    // With the object in columns 100 to 299 and a margin of 14, x is 86 and w is 200 + 28 = 228.
    // The box is not clamped to the frame, which lets make see that the border does not fit.
    return {x0 - margin, y0 - margin, x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin};
}

// `src`'s box drawn at `factor` into a w x h surface, offset by (dx, dy).
Surface resample(cairo_surface_t* src, const Box& box, double factor, int w, int h, double dx = 0, double dy = 0) {
    Surface out = makeSurface(w, h);
    cairo_t* cr = cairo_create(out.get());
    // The translation comes before the scale, so dx and dy are in output pixels whatever the
    // factor.
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, factor, factor);
    // Shifts the source so that the box's corner lands on the origin. The box's size is not used
    // as a clip: w and h alone decide how much shows, so callers choose them to match the box.
    // Beyond the source's edge nothing is painted.
    cairo_set_source_surface(cr, src, -box.x, -box.y);
    // The filter belongs to the current source pattern, so it has to be set after the source;
    // setting a new source would lose it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

// The light an opaque render on black adds, a channel's byte over 255.
Light lightOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    // The channels are used as they stand, with no alpha divided out, which holds because the
    // render is opaque. A pixel outside the render is all zero and adds no light.
    Light light(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < light.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < light.width(); ++x)
            light.at(x, y) = Rgb((row[x] >> 16 & 255) / 255.0f, (row[x] >> 8 & 255) / 255.0f, (row[x] & 255) / 255.0f);
    }
    return light;
}

// Light as a picture: its colour, light dimmer than 1 / fade fading out.
Surface glowOf(const Light& light, float fade) {
    Surface out = makeSurface(light.width(), light.height());
    unsigned char* data = cairo_image_surface_get_data(out.get());
    const int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < light.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < light.width(); ++x) {
            const Rgb c = light.at(x, y);
            // Alpha follows the brightest channel. With fade 8, a brightest value of 0.05 gives
            // alpha 0.4, stored as 102, and anything from 0.125 up is opaque. A huge fade makes
            // practically any light opaque.
            const float a = std::min(1.0f, c.max() * fade);
            // Multiplies by alpha as cairo's format demands, so a red of 0.05 at alpha 0.4 is
            // stored as 5. Light can exceed 1, and capping it first keeps a channel from rising
            // above its alpha or spilling into the neighbouring byte.
            auto byte = [a](float v) { return uint32_t(std::lround(std::min(1.0f, v) * a * 255)); };
            row[x] = uint32_t(std::lround(a * 255)) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that later drawing from the
    // surface uses them.
    cairo_surface_mark_dirty(out.get());
    return out;
}

// The result for one picture. The owned surface makes it movable but not copyable, so the workers
// in main move it into its slot.
struct Made {
    std::string name;
    // File names paired with their encoded bytes, written out later by main. Staying empty is the
    // failure signal that main counts.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Needs this initializer because a unique_ptr whose deleter is a function pointer has no
    // default constructor. The deleter is not called while the pointer is null.
    Surface hd{nullptr, cairo_surface_destroy};
};

// Renders one picture and makes its files; an empty list on failure.
Made make(const fs::path& scenes, const fs::path& work, const Picture& p) {
    Made made;
    made.name = p.name;
    const fs::path raw = work / p.name;
    if (!render(scenes, p, raw)) {
        std::fprintf(stderr, "gen_solids: POV-Ray could not render %s (log: %s.log)\n", p.name, raw.c_str());
        return made;
    }
    Surface frame(cairo_image_surface_create_from_png(raw.c_str()), cairo_surface_destroy);
    // The pixels are in memory by now, so the large raw render goes at once. Its log stays in the
    // work folder.
    fs::remove(raw);
    // cairo returns a surface in an error state rather than null when the PNG cannot be read, so
    // the status is what has to be tested.
    if (cairo_surface_status(frame.get()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "gen_solids: cannot read the render of %s\n", p.name);
        return made;
    }
    // An even box, so that the plain picture is exactly half the hd one.
    Box box = objectBox(frame.get(), std::max(p.frameWidth, p.frameHeight) / 100 + 4, p.additive);
    // Only an empty result has no width; a found object gives at least one pixel plus two margins.
    if (box.w <= 0) {
        std::fprintf(stderr, "gen_solids: %s shows nothing\n", p.name);
        return made;
    }
    // Rejects an object that is cut off by the frame, and also one that merely comes nearer to the
    // edge than the margin. The cure lies in the scene's camera or in the frame size.
    if (box.x < 0 || box.y < 0 || box.x + box.w > p.frameWidth || box.y + box.h > p.frameHeight) {
        std::fprintf(stderr, "gen_solids: %s reaches the edge of its frame\n", p.name);
        return made;
    }
    // Adds a column when the width is odd: 227 becomes 228 and halves to 114. This comes after the
    // edge test, so the extra column may lie just past the frame, where resample leaves it clear.
    box.w += box.w & 1;
    box.h += box.h & 1;
    // At factor 1 this is a plain crop; the plain picture and the icons are made from the result.
    made.hd = resample(frame.get(), box, 1.0, box.w, box.h);
    const Box all{0, 0, box.w, box.h};
    if (p.additive) {
        const Light light = lightOf(made.hd.get());
        // Derived from the name, so that repeated runs of the same build encode with the same seed
        // and can give bytes that writeIfChanged finds unchanged.
        const uint32_t seed = uint32_t(std::hash<std::string>{}(p.name));
        made.files.emplace_back(withSuffix(p.name, "-hd"), encodePng(encodeAdditive(light, seed), 6));
        // Halved as light, before encoding, and not by shrinking the encoded hd picture.
        made.files.emplace_back(p.name, encodePng(encodeAdditive(light.half(), seed + 1), 6));
        // The icon step below draws made.hd, which would otherwise still be the opaque render with
        // its black background. This has to come after the light was read from it.
        made.hd = glowOf(light, 8);
    } else {
        // Exact halves, thanks to the even box, so both pictures cover the same area of the
        // object.
        Surface plain = resample(made.hd.get(), all, 0.5, box.w / 2, box.h / 2);
        made.files.emplace_back(withSuffix(p.name, "-hd"), encodePng(toRgba(made.hd.get()), 6));
        made.files.emplace_back(p.name, encodePng(toRgba(plain.get()), 6));
    }
    // Icons: the object fitted into the square with a small clear border.
    for (int scale : {1, 2}) {
        const int side = kIconSize * scale, inner = side - 4 * scale;
        // The longer side decides the fit. At scale 2 a 600 x 300 box gets f = 64 / 600 and is
        // drawn 64 x 32, with offsets of 4 and 20 that centre it in the 72 pixel square.
        const double f = double(inner) / std::max(box.w, box.h);
        Surface icon = resample(made.hd.get(), all, f, side, side, (side - box.w * f) / 2, (side - box.h * f) / 2);
        const std::string name = "icon" + std::to_string(p.iconID) + ".png";
        made.files.emplace_back(scale == 2 ? withSuffix(name, "-hd") : name, encodePng(toRgba(icon.get()), 9));
        // Retina iPads read the same icon under their own name.
        if (scale == 2) made.files.emplace_back(withSuffix(name, "-ipadhd"), made.files.back().second);
    }
    return made;
}

// A bundle photo as a premultiplied cairo surface; null when unreadable.
Surface loadPhoto(const fs::path& path) {
    gfx::DecodeResult r = gfx::decodeImageFile(path.string(), true);
    if (!r) {
        std::fprintf(stderr, "gen_solids: %s: %s\n", path.c_str(), r.error.c_str());
        return Surface(nullptr, cairo_surface_destroy);
    }
    const gfx::Image& img = *r.image;
    Surface s = makeSurface(img.width(), img.height());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < img.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < img.width(); ++x) {
            const uint8_t* p = img.pixel(x, y);
            // Reorders bytes from R, G, B, A into cairo's ARGB word without multiplying by alpha,
            // so the decoder has to deliver colours already premultiplied.
            row[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// What an additive bundle picture adds, as a surface to add; null when
// unreadable.
Surface additivePicture(const fs::path& path) {
    gfx::DecodeResult r = gfx::decodeImageFile(path.string(), false);
    // Silent here, because main names the file when it finds a null surface.
    if (!r) return Surface(nullptr, cairo_surface_destroy);
    const gfx::Image& img = *r.image;
    Rgba8 encoded{img.width(), img.height(), {}};
    encoded.pixels.resize(size_t(img.width()) * img.height() * 4);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            std::copy_n(img.pixel(x, y), 4, &encoded.pixels[(size_t(y) * img.width() + x) * 4]);
    // Opaque wherever it adds light: the sheet adds it to the photo.
    return glowOf(decodeAdditive(encoded), 1e9f);
}

// Each object over each photo as the export draws it: a 375 x 500 point view
// at kSheetPixelsPerPoint pixels a point, kSheetColumns objects a row, each
// over every photo in turn, the photo filling it, the object's hd picture at its
// recipe scale with a pixel of the picture to a point of the view, standing
// a little below the middle.
int writeSheet(const std::string& out, const std::vector<Made>& made, const std::vector<const Picture*>& todo,
               const std::vector<Surface>& photos) {
    const int cellW = 375 * kSheetPixelsPerPoint, cellH = 500 * kSheetPixelsPerPoint, gap = 8;
    // Fewer objects than kSheetColumns make a narrower sheet. There must be at least one object,
    // since the next line divides by columns.
    const int count = int(made.size()), columns = std::min(count, kSheetColumns);
    // A group is one row of objects repeated for each photo. 30 objects over 2 photos make (30 +
    // 11) / 12 = 3 groups and 6 rows.
    const int groups = (count + columns - 1) / columns, rows = groups * int(photos.size());
    Surface sheet = makeSurface(columns * (cellW + gap) + gap, rows * (cellH + gap) + gap);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    for (int r = 0; r < rows; ++r) {
        for (int column = 0; column < columns; ++column) {
            // With 2 photos and 12 columns, row 3 belongs to group 1, so column 4 shows object 16.
            // The remainder of the same division picks the photo.
            const int c = r / int(photos.size()) * columns + column;
            // The last group may be short; its unused cells keep the dark background.
            if (c >= count) break;
            cairo_save(cr);
            cairo_translate(cr, gap + column * (cellW + gap), gap + r * (cellH + gap));
            cairo_rectangle(cr, 0, 0, cellW, cellH);
            // Keeps the photo's overhang and an object wider than the view out of the neighbouring
            // cells. The outer restore lifts the clip again.
            cairo_clip(cr);
            cairo_surface_t* photo = photos[size_t(r) % photos.size()].get();
            const double pw = cairo_image_surface_get_width(photo), ph = cairo_image_surface_get_height(photo);
            // The larger ratio covers the cell without gaps. A 1000 x 1000 photo gives max(0.375,
            // 0.5) = 0.5, is drawn 500 x 500 and loses 62.5 pixels on either side.
            const double fit = std::max(cellW / pw, cellH / ph);
            // A nested save, so that the photo's shift and scale do not carry over to the object
            // drawn next.
            cairo_save(cr);
            cairo_translate(cr, (cellW - pw * fit) / 2, (cellH - ph * fit) / 2);
            cairo_scale(cr, fit, fit);
            cairo_set_source_surface(cr, photo, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            if (cairo_surface_t* hd = made[size_t(c)].hd.get()) {
                // At a recipe scale of 0.25, an hd picture 800 pixels wide covers 200 points of
                // the view.
                const double f = kSheetPixelsPerPoint * todo[size_t(c)]->scale;
                const double w = cairo_image_surface_get_width(hd) * f, h = cairo_image_surface_get_height(hd) * f;
                // Centred across the cell, with the object's middle at 62% of the height, which is
                // 310 of 500 points. The shift is made before the scale, so it is in cell pixels.
                cairo_translate(cr, (cellW - w) / 2, cellH * 0.62 - h / 2);
                cairo_scale(cr, f, f);
                // Additive pictures add their light to the photo.
                if (todo[size_t(c)]->additive) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
                cairo_set_source_surface(cr, hd, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
                cairo_paint(cr);
            }
            // Drops the clip, the transform and, after an additive object, the ADD operator, so
            // the next photo is painted normally.
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    if (writeIfChanged(out, encodePng(toRgba(sheet.get()), 6, false)) < 0) {
        std::fprintf(stderr, "gen_solids: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("contact sheet %s: %d objects over %zu photos\n", out.c_str(), count, photos.size());
    return 0;
}

// Returns 2, which main passes on as the exit code, so that a wrong command line can be told from
// failed work, which exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: gen_solids BUNDLE_DIR --scenes DIR [--jobs N] [NAME...]\n"
                 "       gen_solids --sheet OUT.png --scenes DIR --bundle BUNDLE_DIR PHOTO...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, scenes, sheet, bundle;
    std::vector<std::string> names;
    unsigned jobs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after an option and moves i past it, so the loop does not read it
        // again as a name. Null means that the option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--scenes" || a == "--jobs" || a == "--sheet" || a == "--bundle") {
            if (!(v = value())) return usage();
            if (a == "--scenes") scenes = v;
            // Negative numbers and text that atoi cannot read both become 0, the same as leaving
            // the option out.
            if (a == "--jobs") jobs = unsigned(std::max(0, std::atoi(v)));
            if (a == "--sheet") sheet = v;
            if (a == "--bundle") bundle = v;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty() && sheet.empty()) {
            // The first bare argument is the bundle folder unless --sheet was already seen.
            // --sheet therefore has to come before the photos, or the first photo is taken for the
            // folder.
            dir = a;
        } else {
            names.push_back(a);
        }
    }
    if (scenes.empty() || (dir.empty() && sheet.empty())) return usage();
    std::vector<Surface> photos;
    if (!sheet.empty()) {
        // In sheet form the bare arguments are photos, looked up inside the bundle, and at least
        // one is needed: writeSheet divides by their number.
        if (bundle.empty() || names.empty()) return usage();
        for (const std::string& name : names) {
            photos.push_back(loadPhoto(fs::path(bundle) / name));
            if (!photos.back()) return 1;
        }
    }

    // Points into the static table, so the pointers stay valid for the whole run. The sheet takes
    // every row, since names then holds photos; otherwise a name must match in full, extension
    // included, as in "trex1.png".
    std::vector<const Picture*> todo;
    for (const Picture& p : kPictures)
        if (!sheet.empty() || names.empty() || std::find(names.begin(), names.end(), p.name) != names.end())
            todo.push_back(&p);

    if (!sheet.empty()) {
        std::vector<Made> made(todo.size());
        // The sheet shows the pictures the bundle holds.
        for (size_t i = 0; i < todo.size(); ++i) {
            const fs::path hd = fs::path(bundle) / withSuffix(todo[i]->name, "-hd");
            if (todo[i]->additive)
                made[i].hd = additivePicture(hd);
            else
                made[i].hd.reset(cairo_image_surface_create_from_png(hd.c_str()));
            // Covers both kinds of failure: additivePicture returns null, while cairo's PNG loader
            // returns a surface in an error state.
            if (!made[i].hd || cairo_surface_status(made[i].hd.get()) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "gen_solids: cannot read %s\n", hd.c_str());
                return 1;
            }
        }
        return writeSheet(sheet, made, todo, photos);
    }
    const auto start = std::chrono::steady_clock::now();
    // mkdtemp replaces the trailing X characters in place, so this must be a writable array and
    // not a pointer to a literal.
    char workTemplate[] = "/tmp/orvanta-solids-XXXXXX";
    if (!mkdtemp(workTemplate)) {
        std::fprintf(stderr, "gen_solids: cannot make a work folder\n");
        return 1;
    }
    const fs::path work = workTemplate;
    // Made absolute before any render, because the POV-Ray child changes to the work folder before
    // it opens the scenes.
    const fs::path sceneDir = fs::absolute(scenes);
    // Sized up front, so that each worker writes only its own slot and the vector never grows
    // under them; no lock is needed.
    std::vector<Made> made(todo.size());
    parallelFor(todo.size(), jobs, [&](size_t i) { made[i] = make(sceneDir, work, *todo[i]); });
    int failed = 0, files = 0, written = 0;
    // Counted before the clean-up below, which depends on it. Write failures are added to the same
    // counter later.
    for (const Made& m : made) failed += m.files.empty() ? 1 : 0;
    // The work folder stays when a render failed, for its logs.
    std::error_code ignored;
    // Passing an error code keeps a failed removal from throwing; a leftover folder does not spoil
    // the run.
    if (!failed) fs::remove_all(work, ignored);

    for (const Made& m : made) {
        // Files are written on this one thread after the rendering. Pictures that succeeded are
        // still written when others failed, although the exit code then reports the failure.
        for (const auto& [name, bytes] : m.files) {
            const int r = writeIfChanged((fs::path(dir) / name).string(), bytes);
            ++files;
            // Zero is neither a write nor an error; such a file counts only in the total.
            if (r > 0) ++written;
            if (r < 0) ++failed;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("solid pictures: %d files, %d written, %.1f s\n", files, written, secs);
    if (failed) return 1;
    return 0;
}
