// Every picture the lens flares draw: name, full-resolution pixel size, kind
// and parameters. Sizes follow how each element kind scales its picture: an
// element shows its "-hd" picture at (pixels x recipe scale) points, a dash at
// half that, a chroma ring at four times that times its distance factor.
// Orientation conventions: streaks, spikes and dashes run along x; caustic
// arcs run along x and bow towards the bottom (the caustic kind turns the
// bottom away from the view centre); rotating sprites line up along y (the
// rotating kind turns the top towards the light).
#include "resources/generators/flares/FlarePictures.h"

namespace gen::flares {
namespace {

// Holds the fixed table of pictures and the two ways to reach it, the whole list or one record by
// name. Named colours feed small constexpr family functions, each returning a Params with shared
// defaults, and table rows adjust those by chaining further setters. The row's kind then decides
// which renderer reads the parameters and what each field means there. Nothing here changes at run
// time, so the records can be handed out by reference or pointer.
constexpr Rgb kWhite{1, 1, 1}, kWarmWhite{1, 0.93f, 0.82f}, kCoolWhite{0.85f, 0.92f, 1};
// Each named colour has its largest channel at 1, so brightness is set by fill, halo, rim and gain
// and not by the colour. Channels also limit the fringes: kBlue has only 0.25 red, so the red
// fringe of a blue shape is faint, while kWhite shows all three in full.
constexpr Rgb kBlue{0.25f, 0.5f, 1}, kDeepBlue{0.15f, 0.3f, 1}, kCool{0.55f, 0.75f, 1}, kCyan{0.2f, 0.9f, 1};
constexpr Rgb kPurple{0.55f, 0.3f, 1}, kMagenta{1, 0.25f, 0.85f}, kPink{1, 0.45f, 0.7f};
constexpr Rgb kRed{1, 0.22f, 0.13f}, kOrange{1, 0.5f, 0.12f}, kWarm{1, 0.7f, 0.4f}, kGold{1, 0.75f, 0.3f};
constexpr Rgb kYellow{1, 0.9f, 0.35f}, kGreen{0.3f, 1, 0.4f}, kAlien{0.4f, 1, 0.65f};

// Starting point of every parameter set in the table. It is constant, so the chained setters
// cannot alter it; they yield the adjusted set. A field that is not mentioned keeps its default,
// and when a setter appears twice in a chain the later one wins, which is how rows override their
// family.
constexpr Params P{};

// Families shared by several pictures.
constexpr Params glowP(Rgb color, Rgb core, float size, float coreSize, float fill, float halo) {
    // For the glow kind size is the radius of the coloured body and width that of the core, both
    // as 1/e radii. With 0.42 and 0.05 in a 512 pixel picture, where a unit is 256 pixels, the
    // body measures about 108 pixels and the core 13. core is added on top of the body, so a dark
    // core colour means a weak core, not a dark spot.
    return P.color_(color).core_(core).size_(size).width_(coreSize).fill_(fill).halo_(halo);
}
// The aspect stretches only the body, to about 0.42 x 1.25 = 0.53 units sideways. The core is
// measured without the aspect and stays round.
constexpr Params wideGlow(Rgb color, Rgb core) { return glowP(color, core, 0.42f, 0.05f, 0.3f, 0.5f).aspect_(1.25f); }
// The core has the glow's own hue at a quarter of its strength, so the centre does not turn white.
// In the middle fill, halo and core add up to 0.6 + 0.25 + 0.25 = 1.1 times the colour, before
// gain.
constexpr Params bigGlow(Rgb color) { return glowP(color, color * 0.25f, 0.42f, 0.13f, 0.6f, 0.25f); }
// The seed is a parameter so that laser stars of different colours get different ray patterns.
constexpr Params spikes(Rgb color, uint32_t seed) {
    // spikes 2 gives a cross of four main arms, and count adds 90 fine rays, dimmed by rim. Main
    // arms are 2.2 times as wide as width: 0.0088 units, or 4.5 pixels at 1024. The finest rays
    // are near 1 pixel, where the renderer's pixel-based minimum width matters.
    return P.color_(color).core_(kWhite).size_(0.95f).width_(0.004f).soft_(0.03f).fill_(0.5f).halo_(0.3f).rim_(0.75f)
        .count_(90).spikes_(2).seed_(seed);
}
// For streaks size is a share of the half width, so 0.97 runs almost to the sides and the border
// window fades the last part. width counts in units of half the height: 0.06 in a 64 pixel high
// picture is about 2 pixels.
constexpr Params laserStreak(Rgb color, Rgb core) { return P.color_(color).core_(core).size_(0.97f).width_(0.06f).halo_(0.2f); }
constexpr Params laserDash(Rgb color) { return P.color_(color).size_(0.75f).width_(0.12f).soft_(0.05f).fill_(0.5f).rim_(1.0f).halo_(0.4f); }
// Less than half as long as laserDash and thinner, and with the weights swapped: fill now exceeds
// rim, so the body is evenly lit. redLaserTickDash uses this family too but overrides both length
// and thickness.
constexpr Params laserTick(Rgb color) { return P.color_(color).size_(0.35f).width_(0.07f).soft_(0.03f).fill_(0.8f).rim_(0.5f).halo_(0.3f); }
constexpr Params laserBlur(Rgb color, Rgb core) { return P.color_(color).core_(core).size_(0.62f).soft_(0.3f).fill_(0.3f).curve_(0.7f).halo_(0.12f); }
constexpr Params discRing(Rgb color) {
    // With radius 0.75 a chroma of 0.02 moves the red and blue rings by 0.015, less than the width
    // of 0.02. They overlap and show as coloured edges, not as three separate rings. fill only
    // adds a faint veil inside.
    return P.color_(color).size_(0.75f).width_(0.02f).fill_(0.06f).halo_(0.15f).chroma_(0.02f).spectral_(0.3f).gain_(0.7f);
}
// core and colour are the same here, as in the other families that pass one colour twice, so the
// renderer's blend from centre to edge has no effect.
constexpr Params triangle(Rgb color) {
    // Size is the distance to the corners, 0.75, which puts the sides only 0.375 from the centre.
    // The first corner points up as no angle is set. The rim peaks 0.04 inside the outline.
    return P.color_(color).core_(color).count_(3).size_(0.75f).soft_(0.02f).fill_(0.22f).rim_(0.6f).width_(0.04f).chroma_(0.02f);
}
constexpr Params laserDisc(Rgb color) {
    // A nearly flat disc with a thin, brighter rim whose peak lies 0.8 x 0.06 = 0.048 inside the
    // radius of 0.75. The rim is masked by the same soft edge as the fill, so it does not spill
    // outside.
    return P.color_(color).core_(color).size_(0.75f).soft_(0.03f).fill_(0.4f).rim_(0.5f).width_(0.06f).chroma_(0.01f);
}
constexpr Params energyBurst(Rgb color) {
    // The seed is fixed, so the cyan and the red burst have exactly the same rays and differ only
    // in colour. Give the seed as a parameter, as spikes() does, if two bursts should differ in
    // shape. soft is the core glow size for this kind, 0.08 units or 5 pixels at 128.
    return P.color_(color).core_(kWhite).soft_(0.08f).fill_(0.6f).halo_(0.4f).spikes_(2).count_(24).size_(0.85f)
        .width_(0.02f).rim_(0.5f).seed_(31);
}
// size is a share of the picture's half width but width is in units of half its height. In a 256 x
// 64 picture equal numbers therefore differ by a factor of 4: size 0.6 is 2.4 units, width 0.16 is
// 0.16 units.
constexpr Params energyDash(Rgb color, float size, float width) {
    // soft is 0.06 units, about 2 pixels at a height of 64, just above the renderer's floor of 1.2
    // pixels. Rows that want a blurred dash replace it with 0.1 to 0.2.
    return P.color_(color).size_(size).width_(width).soft_(0.06f).fill_(0.45f).rim_(0.9f).halo_(0.5f);
}
// soft, fill and rim are left to the caller because they decide the look: 0.1, 0.5, 0.3 gives a
// blurred, filled octagon, and 0.04, 0.35, 0.8 a crisp one that is mostly outline.
constexpr Params octagon(Rgb color, Rgb core, float soft, float fill, float rim) {
    // Corners of an octagon are 45 degrees apart and the first points up, so a turn of 22.5
    // degrees brings a flat side to the top.
    return P.color_(color).core_(core).count_(8).size_(0.7f).soft_(soft).fill_(fill).rim_(rim).width_(0.06f).chroma_(0.015f)
        .angle_(22.5f);
}
// blades becomes the number of sides, so it has to be at least 3. A small soft gives a sharp iris,
// 0.12 a defocused one.
constexpr Params iris(int blades, Rgb color, float soft) {
    // curve is the roundness for polygons. With ten blades and size 0.75 the sides lie at 0.713
    // and the blended circle at 0.726, so a share of 0.25 pulls the corners in slightly and pushes
    // the sides out.
    return P.color_(color).core_(kWhite).count_(blades).size_(0.75f).curve_(0.25f).soft_(soft).fill_(0.55f).rim_(0.35f)
        .width_(0.08f).chroma_(0.012f);
}
// Also the base for other straight-sided shapes: rows replace the count with 4 or 5 and keep the
// rest. With an angle of 45 and count 4 the shape stands on a flat side, and an aspect then makes
// it a rectangle.
constexpr Params hexagon(Rgb color, float soft, float fill, float rim) {
    // A fill of 0 together with a strong rim leaves only the outline, as superPolygonThin does.
    // width is then both the line's thickness and how far its peak lies inside the edge.
    return P.color_(color).core_(color).count_(6).size_(0.7f).soft_(soft).fill_(fill).rim_(rim).width_(0.05f).chroma_(0.012f);
}
// Used with the disc kind, not with the glow kind, so width is the thickness of the rim and not a
// core radius.
constexpr Params ghostGlare(Rgb color, Rgb core) {
    // The edge fades from 0.55 - 0.18 = 0.37 to 0.73 units, and the wide rim peaks near 0.45.
    // Together with the strong halo this gives a blurred disc without a clear border. chroma 0.03
    // tints what is left of the edge.
    return P.color_(color).core_(core).size_(0.55f).soft_(0.18f).fill_(0.45f).rim_(0.3f).width_(0.12f).halo_(0.6f).chroma_(0.03f);
}
// The core is half as wide as the body and has 30 % of its colour, so it blends into the body and
// the glow keeps one hue throughout.
constexpr Params softGlare(Rgb color) { return glowP(color, color * 0.3f, 0.4f, 0.2f, 0.5f, 0.2f); }
// The core colour shows at the middle of the streak and gives way to the main colour over the
// first 35 % of its length. Width and halo are the two values that vary from row to row; a few
// rows also raise size to 0.97.
constexpr Params streakP(Rgb color, Rgb core, float width, float halo) { return P.color_(color).core_(core).size_(0.95f).width_(width).halo_(halo); }
// spread goes into curve, which for streaks is the height range of the lines: they lie between
// -spread and +spread, where 1 is the top edge in a wide picture. Keep it well below 1, or the
// outer lines fall into the border window.
constexpr Params streaks(Rgb color, int lines, float spread, float width, uint32_t seed) {
    // Seven lines with spread 0.5 are 1/6 of a unit apart, or about 21 pixels at a height of 256.
    // The seed fixes jitter, lengths, brightness and widths. Changing the number of lines changes
    // the draws as well, so the picture gets a new pattern and not just one more line.
    return P.color_(color).core_(kWhite).count_(lines).curve_(spread).size_(0.95f).width_(width).halo_(0.1f).seed_(seed);
}
constexpr Params dashP(Rgb color, float size, float width, float soft) {
    // Fill and rim are nearly equal, which makes a softer, more even dash than laserDash or
    // energyDash. Rows that stack two dashes add count 2 and a spacing, which is the distance
    // between their centre lines: 0.35 places them 0.175 above and below the middle.
    return P.color_(color).size_(size).width_(width).soft_(soft).fill_(0.55f).rim_(0.6f).halo_(0.3f);
}
// size is half the chord in units, not a share of the picture's width. That is why the 256 x 64
// caustics use 2.8, out of a half width of 4, while square pictures stay below 1. bulge is the sag
// divided by size and must not be 0, because the renderer divides by the sag.
constexpr Params arcP(Rgb color, Rgb core, float size, float bulge, float width) {
    // Size 2.8 with bulge 0.12 sags by 0.34 units. Rows with full spectral colour set chroma back
    // to 0, so the hues across the line are not shifted against each other a second time.
    return P.color_(color).core_(core).size_(size).curve_(bulge).width_(width).halo_(0.2f).chroma_(0.015f);
}
// Ghost blobs: domed, with a wide soft edge, so that they stay a ghost over a bright sky.
constexpr Params blob(Rgb color, Rgb core, float fill) {
    // The edge fades between 0.42 and 0.82 units. At the radius of 0.62 the dome leaves 55 % and
    // the soft edge half of that, so about 28 % of the fill remains there, plus the halo's small
    // share.
    return P.color_(color).core_(core).size_(0.62f).soft_(0.2f).fill_(fill).curve_(0.45f).halo_(0.1f);
}
// sides selects the shape: 3 or more gives polygons, 0 discs, and the renderer also knows -1 and
// -2 as vertical and horizontal bars. layout 1 is a column along y, 2 a row along x, and any other
// value a loose cluster around the centre.
constexpr Params sprites(Rgb color, Rgb core, int count, int sides, int layout, uint32_t seed) {
    // In layout 1 size is the half length of the column and spacing the sideways scatter. At
    // 0.025, a quarter of the largest sprite radius of 0.1, the sprites stay practically in line.
    return P.color_(color).core_(core).count_(count).spikes_(sides).mode_(layout).size_(0.75f).spacing_(0.025f).width_(0.1f)
        .soft_(0.006f).fill_(0.5f).rim_(0.6f).halo_(0.2f).seed_(seed);
}

// One row per picture: name, width, height, kind, parameters. The name is the lookup key,
// extension and letter case included, so it must be unique; findPicture() would never reach a
// second row with the same name. Because sizes are in units of half the shorter side, changing
// both pixel sizes by one factor keeps the composition, while changing only one alters ex or ey
// and with them the layout.
const Picture kPictures[] = {
    // cool wide glow (6001) and the six pictures named by role
    {"coolWideGlow.png", 512, 512, Kind::Glow, wideGlow(kCool, kCoolWhite)},
    {"glowPurple.png", 128, 128, Kind::Glow, glowP(kPurple, kPurple * 0.25f, 0.45f, 0.15f, 0.6f, 0.2f)},
    {"rainbowGlint.png", 512, 512, Kind::Burst,
     P.color_(kWhite).core_(kWhite).spectral_(1.0f).spikes_(4).count_(40).size_(0.9f).width_(0.012f).soft_(0.04f).fill_(0.3f)
         .halo_(0.1f).rim_(0.6f).seed_(3)},
    {"softBlueGhostGlare.png", 256, 256, Kind::Glow, softGlare(kBlue)},
    {"spriteCluster.png", 1024, 1024, Kind::Cluster,
     P.color_(kCool).core_(kPink).count_(28).spikes_(6).size_(0.7f).width_(0.08f).soft_(0.012f).fill_(0.32f).rim_(0.45f).seed_(5)},
    {"blueBlob.png", 1024, 1024, Kind::Disc, blob(kBlue, kCool, 0.32f)},
    {"streak.png", 512, 128, Kind::Streak, streakP(kBlue, kCoolWhite, 0.05f, 0.15f)},
    {"dash.png", 512, 128, Kind::Dash, dashP(kCool, 0.55f, 0.22f, 0.12f)},
    {"doubleDash.png", 512, 256, Kind::Dash, dashP(kCool, 0.5f, 0.08f, 0.05f).count_(2).spacing_(0.35f)},
    {"Iris10blur.png", 256, 256, Kind::Polygon, iris(10, Rgb(0.85f, 0.9f, 1), 0.12f)},
    {"octagonIrisBlur.png", 256, 256, Kind::Polygon, octagon(Rgb(0.95f, 0.9f, 1), kWhite, 0.1f, 0.35f, 0.3f).curve_(0.1f)},
    {"greenBlob.png", 1024, 1024, Kind::Disc, blob(kGreen, Rgb(0.7f, 1, 0.7f), 0.5f)},
    {"blob.png", 1024, 1024, Kind::Disc, blob(kCoolWhite, kWhite, 0.45f)},

    // energy burst (6003, 6043)
    {"energyCenter.png", 128, 128, Kind::Burst, energyBurst(kCyan)},
    {"energyGlow.png", 128, 128, Kind::Glow, glowP(Rgb(0.3f, 0.7f, 1), Rgb(0.6f, 0.9f, 1) * 0.4f, 0.4f, 0.12f, 0.6f, 0.3f)},
    {"energyDashBig1.png", 256, 64, Kind::Dash, energyDash(Rgb(0.5f, 0.85f, 1), 0.8f, 0.25f).soft_(0.1f)},
    {"energyDashCyan1.png", 256, 64, Kind::Dash, energyDash(kCyan, 0.6f, 0.16f)},
    {"energyDashCyan2.png", 256, 64, Kind::Dash, energyDash(kCyan, 0.7f, 0.1f).chroma_(0.04f)},
    {"energyDashCyan3.png", 256, 64, Kind::Dash, energyDash(Rgb(0.3f, 1, 0.95f), 0.5f, 0.08f).count_(2).spacing_(0.45f)},
    {"energyDashCyan3blur.png", 256, 64, Kind::Dash, energyDash(Rgb(0.3f, 1, 0.95f), 0.5f, 0.1f).count_(2).spacing_(0.45f).soft_(0.2f)},
    {"energyDashBlue1.png", 256, 64, Kind::Dash, energyDash(kBlue, 0.65f, 0.14f)},
    {"energyDashBlue2.png", 256, 64, Kind::Dash, energyDash(kDeepBlue, 0.5f, 0.2f).soft_(0.12f)},
    {"energyOctagon1.png", 256, 256, Kind::Polygon, octagon(Rgb(0.3f, 0.6f, 1), kCyan, 0.1f, 0.5f, 0.3f)},
    {"energyOctagon2.png", 256, 256, Kind::Polygon, octagon(kCyan, kBlue, 0.04f, 0.35f, 0.8f)},
    {"redEnergyCenter.png", 128, 128, Kind::Burst, energyBurst(Rgb(1, 0.35f, 0.2f))},
    {"redEnergyGlow.png", 128, 128, Kind::Glow, glowP(Rgb(1, 0.3f, 0.2f), Rgb(1, 0.6f, 0.4f) * 0.4f, 0.4f, 0.12f, 0.6f, 0.3f)},
    {"redEnergyDashBig1.png", 256, 64, Kind::Dash, energyDash(Rgb(1, 0.45f, 0.3f), 0.8f, 0.25f).soft_(0.1f)},
    {"redEnergyDashCyan1.png", 256, 64, Kind::Dash, energyDash(kRed, 0.6f, 0.16f).spectral_(0.5f)},
    {"redEnergyDashCyan2.png", 256, 64, Kind::Dash, energyDash(kRed, 0.7f, 0.1f).chroma_(0.04f).spectral_(0.5f)},
    {"redEnergyDashCyan3.png", 256, 64, Kind::Dash, energyDash(Rgb(1, 0.35f, 0.45f), 0.5f, 0.08f).count_(2).spacing_(0.45f).spectral_(0.5f)},
    {"energyDashRed1.png", 256, 64, Kind::Dash, energyDash(kRed, 0.65f, 0.14f)},
    {"energyDashRed2.png", 256, 64, Kind::Dash, energyDash(Rgb(1, 0.15f, 0.25f), 0.5f, 0.2f).soft_(0.12f)},
    {"redEnergyOctagon1.png", 256, 256, Kind::Polygon, octagon(Rgb(1, 0.35f, 0.25f), kOrange, 0.1f, 0.5f, 0.3f)},
    {"redEnergyOctagon2.png", 256, 256, Kind::Polygon, octagon(kRed, kMagenta, 0.04f, 0.35f, 0.8f)},

    // laser flares (6004 blue, 6027 green, 6044 red)
    {"blueLaserSpikes.png", 1024, 1024, Kind::Burst, spikes(Rgb(0.35f, 0.6f, 1), 41)},
    {"blueLaserGlow.png", 128, 128, Kind::Glow, bigGlow(Rgb(0.2f, 0.45f, 1))},
    {"laserRing.png", 256, 256, Kind::Ring, P.color_(Rgb(0.6f, 0.8f, 1)).size_(0.7f).width_(0.025f).spectral_(0.7f).halo_(0.15f).fill_(0).rim_(0.5f)},
    {"blueLaserStreak.png", 512, 64, Kind::Streak, laserStreak(kBlue, kCoolWhite)},
    {"blueLaserDash.png", 256, 64, Kind::Dash, laserDash(Rgb(0.4f, 0.65f, 1))},
    {"blueLaserTick.png", 256, 64, Kind::Dash, laserTick(Rgb(0.75f, 0.85f, 1))},
    {"blueLaserBlur.png", 512, 512, Kind::Disc, laserBlur(kBlue, kCool)},
    {"blueLaserDiscRing.png", 512, 512, Kind::Ring, discRing(Rgb(0.4f, 0.65f, 1))},
    {"blueLaserTriangle.png", 256, 256, Kind::Polygon, triangle(kBlue)},
    {"blueLaserBigDash.png", 512, 128, Kind::Dash, P.color_(kBlue).size_(0.7f).width_(0.15f).soft_(0.08f).fill_(0.5f).rim_(0.8f).halo_(0.4f)},
    {"whiteLaserDisc.png", 256, 256, Kind::Disc, laserDisc(Rgb(0.92f, 0.95f, 1))},
    {"greenLaserSpikes.png", 1024, 1024, Kind::Burst, spikes(Rgb(0.35f, 1, 0.45f), 43)},
    {"greenLaserGlow.png", 128, 128, Kind::Glow, bigGlow(Rgb(0.2f, 1, 0.35f))},
    {"greenLaserDash.png", 256, 64, Kind::Dash, laserDash(Rgb(0.4f, 1, 0.5f))},
    {"greenLaserTick.png", 256, 64, Kind::Dash, laserTick(Rgb(0.75f, 1, 0.8f))},
    {"greenLaserBlur.png", 512, 512, Kind::Disc, laserBlur(kGreen, Rgb(0.7f, 1, 0.7f))},
    {"greenLaserDiscRing.png", 512, 512, Kind::Ring, discRing(Rgb(0.4f, 1, 0.5f))},
    {"greenLaserTriangle.png", 256, 256, Kind::Polygon, triangle(kGreen)},
    {"StarCausticRed.png", 512, 512, Kind::Burst,
     P.color_(kRed).core_(Rgb(1, 0.8f, 0.7f)).size_(0.9f).width_(0.02f).soft_(0.05f).fill_(0.4f).halo_(0.3f).rim_(0.3f).spikes_(3)
         .count_(12).chroma_(0.06f).angle_(15).seed_(47)},
    {"redLaserSpikes.png", 1024, 1024, Kind::Burst, spikes(Rgb(1, 0.3f, 0.2f), 45)},
    {"redLaserGlow.png", 128, 128, Kind::Glow, bigGlow(Rgb(1, 0.2f, 0.12f))},
    {"redLaserStreak.png", 512, 64, Kind::Streak, laserStreak(kRed, Rgb(1, 0.8f, 0.7f))},
    {"redLaserDash.png", 256, 64, Kind::Dash, laserDash(Rgb(1, 0.35f, 0.25f))},
    {"redLaserTick.png", 256, 64, Kind::Dash, laserTick(Rgb(1, 0.8f, 0.75f))},
    {"redLaserTickDash.png", 256, 64, Kind::Dash, laserTick(Rgb(1, 0.3f, 0.25f)).size_(0.55f).width_(0.05f)},
    {"redLaserBlur.png", 512, 512, Kind::Disc, laserBlur(kRed, Rgb(1, 0.6f, 0.5f))},
    {"redLaserDisc.png", 256, 256, Kind::Disc, laserDisc(Rgb(1, 0.4f, 0.3f))},
    {"redLaserTriangle.png", 256, 256, Kind::Polygon, triangle(kRed)},
    {"redLaserDiscRing.png", 512, 512, Kind::Ring, discRing(Rgb(1, 0.35f, 0.25f))},

    // alien streak lights (6019 green, 6042 gold)
    {"alienStreaks.png", 1024, 256, Kind::Streak, streaks(kAlien, 7, 0.5f, 0.025f, 51)},
    {"alienStreak.png", 1024, 128, Kind::Streak, streakP(kAlien, kWhite, 0.05f, 0.2f).size_(0.97f)},
    {"alienGlow.png", 256, 256, Kind::Glow, glowP(Rgb(0.35f, 1, 0.6f), Rgb(0.8f, 1, 0.9f), 0.4f, 0.06f, 0.4f, 0.45f)},
    {"superGlowBlue.png", 256, 256, Kind::Glow, bigGlow(kBlue).halo_(0.3f)},
    {"alienStreaksGold.png", 1024, 256, Kind::Streak, streaks(kGold, 7, 0.5f, 0.025f, 53)},
    {"alienStreakGold.png", 1024, 128, Kind::Streak, streakP(kGold, kWarmWhite, 0.05f, 0.2f).size_(0.97f)},
    {"alienGlowGold.png", 256, 256, Kind::Glow, glowP(kGold, kWarmWhite, 0.4f, 0.06f, 0.4f, 0.45f)},

    // chromium and epoch dashes (6020, 6068)
    {"chromiumCenter.png", 1024, 1024, Kind::Burst,
     P.color_(Rgb(0.8f, 0.88f, 1)).core_(kWhite).soft_(0.05f).fill_(0.45f).halo_(0.35f).spikes_(3).count_(60).size_(0.9f)
         .width_(0.005f).rim_(0.6f).chroma_(0.04f).seed_(61)},
    {"whiteGlowDot.png", 128, 128, Kind::Glow, glowP(kWhite, kWhite * 0.6f, 0.35f, 0.1f, 0.7f, 0.2f)},
    {"GlowBallSoft.png", 256, 256, Kind::Glow, glowP(Rgb(1, 0.95f, 0.9f), Rgb(1, 0.95f, 0.9f) * 0.2f, 0.45f, 0.15f, 0.6f, 0.25f)},
    {"epochMegaDash.png", 512, 128, Kind::Dash,
     P.color_(Rgb(0.8f, 0.85f, 1)).size_(0.8f).width_(0.1f).soft_(0.05f).fill_(0.35f).rim_(0.9f).halo_(0.6f).chroma_(0.03f).spectral_(0.3f)},
    {"epochStreaks.png", 512, 256, Kind::Streak, streaks(Rgb(0.75f, 0.85f, 1), 9, 0.6f, 0.03f, 63)},
    {"epochDash.png", 1024, 256, Kind::Dash, P.color_(kWhite).size_(0.45f).width_(0.18f).soft_(0.04f).fill_(0.7f).rim_(0.5f).halo_(0.25f)},
    {"whiteSquare1.png", 256, 256, Kind::Polygon,
     P.count_(4).angle_(45).size_(0.6f).curve_(0.35f).soft_(0.22f).fill_(0.1f).hot_(2.5f).spikes_(2)},

    // anamorphic blue (6023)
    {"blueGhostGlare.png", 256, 256, Kind::Disc, ghostGlare(kBlue, kCool)},
    {"GlowBallRed2.png", 256, 256, Kind::Glow, glowP(kRed, Rgb(1, 0.5f, 0.3f) * 0.3f, 0.42f, 0.12f, 0.6f, 0.25f)},
    {"haloChroma.png", 512, 512, Kind::Ring, P.size_(0.72f).width_(0.05f).spectral_(1.0f).halo_(0.25f).fill_(0.05f)},
    {"anaBlueSpike.png", 1024, 64, Kind::Streak, streakP(Rgb(0.3f, 0.55f, 1), kWhite, 0.08f, 0.3f).size_(0.97f)},
    {"FFGlowSoft.png", 512, 512, Kind::Glow, glowP(Rgb(1, 0.92f, 0.85f), kWhite, 0.4f, 0.06f, 0.35f, 0.6f)},
    {"streakBlue.png", 512, 128, Kind::Streak, streakP(Rgb(0.2f, 0.45f, 1), Rgb(0.7f, 0.85f, 1), 0.05f, 0.25f)},
    {"halo.png", 512, 512, Kind::Ring, P.color_(Rgb(0.85f, 0.9f, 1)).size_(0.75f).width_(0.03f).halo_(0.2f).chroma_(0.012f).fill_(0.03f)},
    {"SpecPurple.png", 512, 512, Kind::Arc, arcP(kPurple, Rgb(0.9f, 0.7f, 1), 0.75f, 0.35f, 0.05f)},
    {"Polygon6Red.png", 256, 256, Kind::Polygon, hexagon(Rgb(1, 0.3f, 0.25f), 0.03f, 0.5f, 0.5f)},
    {"Polygon6Blue2.png", 256, 256, Kind::Polygon, hexagon(Rgb(0.35f, 0.55f, 1), 0.08f, 0.55f, 0.3f).angle_(10)},
    {"Polygon6Blue.png", 256, 256, Kind::Polygon, hexagon(Rgb(0.3f, 0.5f, 1), 0.025f, 0.4f, 0.7f).chroma_(0.025f)},
    {"Polygon6b2.png", 256, 256, Kind::Polygon, hexagon(Rgb(0.5f, 0.45f, 1), 0.1f, 0.5f, 0.3f).angle_(30)},
    {"verticalDashCluster.png", 256, 256, Kind::Cluster,
     P.color_(Rgb(0.4f, 0.6f, 1)).core_(Rgb(0.8f, 0.5f, 1)).spikes_(-1).count_(14).mode_(2).size_(0.55f).spacing_(0.12f)
         .width_(0.05f).soft_(0.01f).fill_(0.8f).halo_(0.3f).seed_(71)},
    {"digitalDashDots.png", 512, 64, Kind::Dots, P.color_(Rgb(0.4f, 0.7f, 1)).core_(kWhite).count_(15).size_(0.88f).width_(0.22f).soft_(0.04f).fill_(0.8f).halo_(0.25f).seed_(73)},
    {"rotateSprites1.png", 512, 512, Kind::Cluster, sprites(kCool, kPurple, 8, 6, 1, 75)},
    {"rotateSprites2.png", 512, 512, Kind::Cluster, sprites(kPurple, kPink, 10, 0, 1, 76)},
    {"rotateSprites3.png", 512, 512, Kind::Cluster, sprites(Rgb(0.3f, 0.9f, 0.9f), kBlue, 6, 5, 1, 77)},

    // fringe flares (6024, 6025)
    {"fringeGlint2.png", 1024, 1024, Kind::Burst,
     P.color_(kWhite).core_(kWhite).spikes_(3).count_(30).size_(0.9f).width_(0.006f).soft_(0.04f).fill_(0.3f).halo_(0.25f).rim_(0.5f)
         .chroma_(0.08f).seed_(81)},
    {"fringeGlowBlue.png", 128, 128, Kind::Glow, glowP(Rgb(0.3f, 0.55f, 1), Rgb(0.8f, 0.9f, 1) * 0.5f, 0.35f, 0.08f, 0.5f, 0.4f)},
    {"fringeCausticVertical.png", 256, 256, Kind::Arc, arcP(kWhite, kWhite, 0.75f, 0.3f, 0.04f).spectral_(1.0f).angle_(90).chroma_(0)},
    {"fringeStreak.png", 256, 64, Kind::Streak, streakP(Rgb(0.6f, 0.75f, 1), kWhite, 0.1f, 0.2f).spectral_(0.8f)},
    {"fringeDashBig.png", 256, 64, Kind::Dash, dashP(kWhite, 0.6f, 0.25f, 0.1f).spectral_(0.8f).chroma_(0.04f).rim_(0.4f).halo_(0.2f)},
    {"fringeDashSmall.png", 256, 64, Kind::Dash, dashP(kWhite, 0.3f, 0.15f, 0.06f).spectral_(0.8f).chroma_(0.05f)},
    {"fringeCausticDash.png", 256, 64, Kind::Arc, arcP(kWhite, kWhite, 2.8f, 0.12f, 0.12f).spectral_(1.0f).chroma_(0)},
    {"fringeCausticBlue.png", 256, 64, Kind::Arc, arcP(kBlue, kCool, 2.8f, 0.15f, 0.1f).chroma_(0.04f)},
    {"fringeCausticYellow.png", 256, 256, Kind::Arc, arcP(kYellow, kWhite, 0.75f, 0.4f, 0.05f).chroma_(0.04f).spectral_(0.3f)},

    // ion flare (6030)
    {"spotGlare.png", 256, 256, Kind::Glow, glowP(Rgb(1, 0.85f, 0.7f), kWhite * 0.7f, 0.3f, 0.06f, 0.4f, 0.6f).count_(16).rim_(0.4f).seed_(91)},
    {"pinkGlow.png", 128, 128, Kind::Glow, bigGlow(kPink)},
    {"ionGlow.png", 256, 256, Kind::Glow, glowP(Rgb(0.3f, 0.85f, 1), Rgb(0.6f, 0.95f, 1) * 0.4f, 0.38f, 0.1f, 0.55f, 0.35f)},
    {"ionCenter3.png", 512, 512, Kind::Burst,
     P.color_(Rgb(0.4f, 0.9f, 1)).core_(kWhite).spikes_(3).count_(40).size_(0.85f).width_(0.008f).soft_(0.05f).fill_(0.5f).halo_(0.4f)
         .rim_(0.6f).seed_(93)},
    {"ionCenterStreak.png", 1024, 128, Kind::Streak, streakP(Rgb(0.35f, 0.9f, 1), kWhite, 0.06f, 0.35f).size_(0.97f)},
    {"ionStreak.png", 512, 128, Kind::Streak, streaks(Rgb(0.3f, 0.8f, 1), 3, 0.25f, 0.05f, 95).halo_(0.2f)},
    {"ionCaustic.png", 512, 512, Kind::Arc, arcP(Rgb(0.3f, 0.9f, 1), kWhite, 0.7f, 0.3f, 0.04f)},
    {"digitalDash.png", 256, 64, Kind::Blocks, P.color_(Rgb(0.4f, 0.8f, 1)).count_(6).size_(0.85f).width_(0.3f).spacing_(0.12f).soft_(0.02f).fill_(0.8f).halo_(0.25f).seed_(97)},
    {"ionDash.png", 256, 64, Kind::Dash, energyDash(Rgb(0.3f, 0.9f, 1), 0.6f, 0.18f)},
    {"Iris1Small.png", 128, 128, Kind::Disc, P.color_(Rgb(0.7f, 0.85f, 1)).core_(Rgb(0.7f, 0.85f, 1)).size_(0.72f).soft_(0.03f).fill_(0.5f).rim_(0.6f).width_(0.06f).chroma_(0.012f)},
    {"Iris9blur.png", 256, 256, Kind::Polygon, iris(9, Rgb(0.9f, 0.9f, 1), 0.12f)},
    {"circleWhite.png", 256, 256, Kind::Disc, P.size_(0.75f).soft_(0.02f).fill_(0.85f).rim_(0.2f).width_(0.05f)},
    {"digitalDashBlock_red.png", 256, 64, Kind::Blocks, P.color_(kRed).count_(5).size_(0.85f).width_(0.35f).spacing_(0.15f).soft_(0.02f).fill_(0.8f).halo_(0.2f).seed_(99)},

    // golden sun (6049)
    {"goldenSunCenter.png", 512, 512, Kind::Burst,
     P.color_(kGold).core_(kWarmWhite).spikes_(4).count_(50).size_(0.9f).width_(0.007f).soft_(0.06f).fill_(0.5f).halo_(0.5f).rim_(0.5f).seed_(101)},
    {"goldenSunPoint.png", 256, 256, Kind::Burst,
     P.color_(kGold).core_(kWhite).spikes_(2).count_(8).size_(0.8f).width_(0.012f).soft_(0.06f).fill_(0.5f).halo_(0.3f).rim_(0.5f).seed_(103)},
    {"Iris9Small.png", 128, 128, Kind::Polygon, iris(9, Rgb(1, 0.85f, 0.6f), 0.03f).rim_(0.6f).fill_(0.45f)},

    // proton flares (6053, 6054, 6064, 6065)
    {"protonSpikes.png", 1024, 1024, Kind::Burst,
     P.color_(Rgb(0.85f, 0.9f, 1)).core_(kWhite).count_(120).size_(0.95f).width_(0.0035f).soft_(0.03f).fill_(0.4f).halo_(0.25f).rim_(0.8f).seed_(111)},
    {"blueStarGlow.png", 256, 256, Kind::Glow, glowP(kBlue, kCoolWhite * 0.6f, 0.35f, 0.07f, 0.5f, 0.4f).count_(8).rim_(0.6f).seed_(113)},
    {"softRedGhostGlare.png", 256, 256, Kind::Glow, softGlare(kRed)},
    {"primeDisc1.png", 256, 256, Kind::Disc, P.color_(kWarm).core_(kWarmWhite).size_(0.72f).soft_(0.06f).fill_(0.45f).rim_(0.5f).width_(0.08f).chroma_(0.015f)},
    {"primeDisc2.png", 256, 256, Kind::Disc, P.color_(kPurple).core_(kCool).size_(0.72f).soft_(0.03f).fill_(0.35f).rim_(0.8f).width_(0.05f).chroma_(0.02f)},
    {"sunCaustic.png", 512, 512, Kind::Arc, arcP(kWarm, kWarmWhite, 0.75f, 0.35f, 0.05f)},
    {"barrelGlare.png", 256, 256, Kind::Glow, glowP(Rgb(0.6f, 0.75f, 1), kCoolWhite * 0.3f, 0.3f, 0.1f, 0.6f, 0.3f).aspect_(1.8f)},
    {"complexWideSpread2.png", 1024, 256, Kind::Cluster,
     P.color_(kCool).core_(kPurple).count_(24).spikes_(6).mode_(2).size_(0.85f).spacing_(0.18f).width_(0.2f).soft_(0.01f).fill_(0.5f).rim_(0.6f)
         .halo_(0.2f).seed_(115)},
    {"tranSpike.png", 1024, 128, Kind::Streak, streakP(kCoolWhite, kWhite, 0.035f, 0.1f).size_(0.97f)},
    {"rectBlue.png", 256, 256, Kind::Polygon, hexagon(kBlue, 0.03f, 0.45f, 0.6f).count_(4).angle_(45).aspect_(1.4f).size_(0.6f)},
    {"digitalStreak.png", 512, 64, Kind::Blocks, P.color_(Rgb(0.5f, 0.75f, 1)).count_(14).size_(0.9f).width_(0.12f).spacing_(0.06f).soft_(0.02f).fill_(0.8f).halo_(0.3f).seed_(117)},
    {"tranPolygonBlur.png", 256, 256, Kind::Polygon, hexagon(Rgb(0.75f, 0.8f, 1), 0.14f, 0.35f, 0.25f)},
    {"superPolygonThin.png", 512, 512, Kind::Polygon, hexagon(Rgb(0.6f, 0.75f, 1), 0.006f, 0, 1.0f).width_(0.012f).chroma_(0.02f).size_(0.75f)},
    {"tranPolygon.png", 256, 256, Kind::Polygon, hexagon(Rgb(0.75f, 0.8f, 1), 0.02f, 0.25f, 0.5f)},
    {"tranHalfDisc.png", 256, 256, Kind::Disc, P.color_(Rgb(0.75f, 0.85f, 1)).core_(kWhite).size_(0.72f).soft_(0.03f).fill_(0.4f).rim_(0.5f).width_(0.06f).cut_(0)},
    {"protonGlowBlue.png", 256, 256, Kind::Glow, glowP(Rgb(0.3f, 0.5f, 1), kCoolWhite * 0.7f, 0.32f, 0.06f, 0.5f, 0.45f)},
    {"pinkFlareGlow.png", 256, 256, Kind::Glow, glowP(kPink, kWhite * 0.35f, 0.33f, 0.06f, 0.5f, 0.22f).count_(12).rim_(0.5f).seed_(121)},
    {"purpleStreak.png", 512, 128, Kind::Streak, streakP(kPurple, Rgb(0.9f, 0.8f, 1), 0.05f, 0.25f)},
    {"stretchSprite.png", 512, 128, Kind::Cluster,
     P.color_(kCool).core_(kMagenta).count_(12).spikes_(6).mode_(2).size_(0.9f).spacing_(0.12f).width_(0.3f).soft_(0.02f).fill_(0.55f).rim_(0.5f)
         .halo_(0.2f).seed_(123)},
    {"stretchLines.png", 512, 128, Kind::Streak, streaks(Rgb(0.7f, 0.8f, 1), 6, 0.5f, 0.04f, 125)},
    {"pulseStreak.png", 1024, 128, Kind::Streak, streaks(Rgb(0.6f, 0.5f, 1), 3, 0.1f, 0.06f, 127).halo_(0.4f)},

    // rainbow and purple (6058)
    {"rainbowSpike.png", 1024, 128, Kind::Streak, streakP(kWhite, kWhite, 0.06f, 0.2f).size_(0.85f).chroma_(0.12f).spectral_(0.7f).falloff_(9.0f)},
    {"superCenterSpike.png", 1024, 1024, Kind::Burst,
     P.color_(kCoolWhite).core_(kWhite).spikes_(2).count_(0).size_(0.95f).width_(0.006f).soft_(0.03f).fill_(0.4f).halo_(0.2f).seed_(131)},
    {"purpleGhostGlare.png", 256, 256, Kind::Disc, ghostGlare(kPurple, kPink)},
    {"sunChroma.png", 512, 512, Kind::Ring, P.color_(kWarm).size_(0.72f).width_(0.05f).spectral_(0.8f).halo_(0.25f).fill_(0.04f)},
    {"bigPentagonBlue.png", 512, 512, Kind::Polygon, hexagon(kBlue, 0.015f, 0.35f, 0.6f).count_(5).size_(0.75f).width_(0.03f)},
    {"SpotBlue.png", 256, 256, Kind::Glow, glowP(kBlue, kCoolWhite * 0.8f, 0.22f, 0.06f, 0.6f, 0.25f)},
    {"magentaDash.png", 256, 64, Kind::Dash, energyDash(kMagenta, 0.6f, 0.16f)},
    {"redDash.png", 256, 64, Kind::Dash, energyDash(kRed, 0.6f, 0.16f)},
    {"edgeRainbowX.png", 512, 512, Kind::Arc, arcP(kWhite, kWhite, 0.85f, 0.5f, 0.06f).spectral_(1.0f).halo_(0.1f).chroma_(0)},

    // warm suns (6060 to 6063)
    {"warmWideGlow.png", 512, 512, Kind::Glow, wideGlow(kWarm, kWarmWhite)},
    {"sunSprites.png", 512, 512, Kind::Cluster,
     P.color_(kWarm).core_(kGold).count_(24).spikes_(6).size_(0.45f).width_(0.08f).soft_(0.014f).fill_(0.3f).rim_(0.45f).seed_(141)},
    {"sunCurve.png", 512, 512, Kind::Arc, arcP(kOrange, kWarmWhite, 0.8f, 0.5f, 0.04f)},
    {"sunStreak.png", 512, 128, Kind::Streak, streakP(kOrange, kWarmWhite, 0.05f, 0.2f)},
    {"sunDash1.png", 512, 128, Kind::Dash, dashP(kWarm, 0.55f, 0.22f, 0.12f)},
    {"sunDoubleDash.png", 512, 256, Kind::Dash, dashP(kWarm, 0.5f, 0.08f, 0.05f).count_(2).spacing_(0.35f)},
    {"GlowBallSun.png", 256, 256, Kind::Glow, glowP(kGold, kWarmWhite, 0.38f, 0.07f, 0.45f, 0.5f)},
    {"DashRed.png", 256, 64, Kind::Dash, dashP(kRed, 0.6f, 0.2f, 0.08f)},
    {"pentagonOrange.png", 256, 256, Kind::Polygon, hexagon(kOrange, 0.04f, 0.45f, 0.5f).count_(5)},
    {"neonArc.png", 512, 512, Kind::Arc, arcP(kMagenta, Rgb(0.5f, 0.9f, 1), 0.75f, 0.4f, 0.02f).halo_(0.35f).chroma_(0.02f)},
    {"purpleHexIris.png", 256, 256, Kind::Polygon, iris(6, kPurple, 0.04f).curve_(0.2f).rim_(0.5f)},
    {"greenFuzzDot.png", 128, 128, Kind::Glow, glowP(kGreen, Rgb(0.7f, 1, 0.7f) * 0.5f, 0.3f, 0.1f, 0.6f, 0.3f)},
    {"blazeSpot.png", 256, 256, Kind::Burst,
     P.color_(kOrange).core_(kWarmWhite).spikes_(3).count_(20).size_(0.7f).width_(0.012f).soft_(0.08f).fill_(0.6f).halo_(0.4f).rim_(0.5f).seed_(143)},
    {"sunFanArc.png", 512, 512, Kind::Arc, arcP(kWarm, kGold, 0.55f, 0.35f, 0.025f).count_(4).spacing_(0.1f)},

    // digital flares (6066 to 6068)
    {"pentagonBlue.png", 256, 256, Kind::Polygon, hexagon(kBlue, 0.04f, 0.45f, 0.5f).count_(5)},
    {"megaGlowPurple.png", 256, 256, Kind::Glow, glowP(kPurple, kPink * 0.3f, 0.5f, 0.15f, 0.6f, 0.5f)},
    {"thinRaysCenter.png", 1024, 1024, Kind::Burst,
     P.color_(kCoolWhite).core_(kWhite).count_(150).size_(0.9f).width_(0.003f).soft_(0.025f).fill_(0.4f).halo_(0.2f).rim_(0.6f).seed_(151)},
    {"sparkleSpectrum.png", 512, 512, Kind::Burst,
     P.color_(kWhite).core_(kWhite).spikes_(4).count_(20).size_(0.85f).width_(0.01f).soft_(0.04f).fill_(0.3f).halo_(0.15f).rim_(0.6f)
         .spectral_(1.0f).angle_(22.5f).seed_(153)},
    {"concaveHoops.png", 512, 512, Kind::Arc, arcP(Rgb(0.6f, 0.7f, 1), kWhite, 0.6f, 0.5f, 0.02f).count_(4).spacing_(0.09f).spectral_(0.4f)},
    {"edgeBlue.png", 256, 256, Kind::Glow, glowP(kBlue, kCool * 0.3f, 0.3f, 0.12f, 0.6f, 0.3f).aspect_(1.8f)},
    {"irisMagenta.png", 256, 256, Kind::Polygon, iris(7, kMagenta, 0.05f).rim_(0.5f)},
    {"ChromaRingX.png", 512, 512, Kind::Ring, P.size_(0.72f).width_(0.04f).spectral_(1.0f).chroma_(0.01f).halo_(0.2f).fill_(0).rim_(0.6f)},
};

} // namespace

// A view of the static array, which lives as long as the program, so callers may keep the span or
// references into it. The order is that of the rows above.
std::span<const Picture> pictures() { return kPictures; }

// Looks a picture up by its exact name and returns a pointer into the table, which the caller must
// not free.
const Picture* findPicture(const std::string& name) {
    // A plain scan from the top is enough for a table of this size. name is a std::string, so the
    // comparison is by content and not by address.
    for (const Picture& p : pictures())
        if (name == p.name) return &p;
    // An unknown name is an ordinary result and not an error here, so callers have to check for
    // null before they use the pointer.
    return nullptr;
}

} // namespace gen::flares
