// The optical lens flares: light elements along the axis from the light
// source through the centre of the view. No lens flare applies a preset.
//
// Rows are created and added in order, so the first row draws underneath.
// Depth 1 is the light source, 0 the view centre, negative values the far
// side; spreads start at their depth and walk towards lower depths.
#include "effects/RecipeBook.h"

namespace {

using namespace recipe;
using enum ElementClass;

// Pictures of our own set named by what they show.
constexpr const char* kSpriteCluster = "spriteCluster.png";
constexpr const char* kStreak = "streak.png";
constexpr const char* kDash = "dash.png";
constexpr const char* kDoubleDash = "doubleDash.png";
constexpr const char* kGreenBlob = "greenBlob.png";
constexpr const char* kBlob = "blob.png";

// 6001 "Blue Hour": a cool wide glow with a magenta glint, a blue ghost glare,
// long streaks, paired small dashes, an iris dash spread and magenta octagons.
constexpr RecipeStep k6001[] = {
    element(WhiteElement, "coolWideGlow.png", 1.0, 1.0, 0.6),
    element(SourceElement, "coolWideGlow.png", 1.0, 1.0, 0.6),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(SourceElement, "rainbowGlint.png", 1.0, 0.13, 0.35).offsetY(0.0).aspectRatio(2.0).initialColor(255, 10, 240),
    element(EdgeFlare, "softBlueGhostGlare.png", 1.0, 0.8, 1.8),
    element(Element, kSpriteCluster, -0.7, 0.9, 0.065),
    element(Element, "blueBlob.png", 0.6, 1.0, 0.05).offsetY(0.0),
    element(Dash, kStreak, -1.0, 1.0, 0.6).offsetY(4.0).aspectRatio(6.0),
    element(Dash, kStreak, -1.0, 1.0, 0.6).offsetY(-4.0).aspectRatio(6.0),
    element(Dash, kDash, 1.6, 0.5, 0.2).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, kDash, 0.3, 0.5, 0.2).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, kDash, -1.65, 0.5, 0.1).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, kDash, 1.6, 0.5, 0.2).offsetY(4.0).aspectRatio(0.8),
    element(Dash, kDash, 0.3, 0.5, 0.2).offsetY(4.0).aspectRatio(0.8),
    element(Dash, kDash, -1.6, 0.5, 0.1).offsetY(4.0).aspectRatio(0.8),
    element(Dash, kDoubleDash, -0.9, 1.0, 0.3691).offsetY(0.0).aspectRatio(1.2),
    dashSpread("Iris10blur.png", 0.4, 0.4, 0.08).offsetY(-12.0).count(8).spread(2.5),
    element(Dash, "octagonIrisBlur.png", 0.1, 0.32, 0.8).offsetY(-15.0).aspectRatio(0.55).initialColor(211, 10, 240),
    element(Dash, "octagonIrisBlur.png", -0.5, 0.32, 0.24).offsetY(-50.0).aspectRatio(5.5).initialColor(211, 10, 240),
    element(Dash, "octagonIrisBlur.png", -0.3, 0.22, 0.5).offsetY(-35.0).aspectRatio(0.9).initialColor(211, 10, 240),
    element(Dash, "octagonIrisBlur.png", -1.2, 0.3, 0.67).offsetY(-12.0).aspectRatio(0.55).initialColor(211, 10, 240),
};

// 6003 "Cyan Energy": an energy centre and glow, nine white dash spreads of
// energy dashes from beyond the source through the centre, octagon ghosts
// far off the axis.
constexpr RecipeStep k6003[] = {
    element(WhiteElement, "energyCenter.png", 1.0, 0.7, 1.8),
    element(SourceElement, "energyCenter.png", 1.0, 0.7, 1.8),
    element(SourceElement, "energyGlow.png", 1.0, 0.4, 3.0),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    whiteDashSpread("energyDashBig1.png", 0.6, 0.3, 0.6).offsetY(0.0).count(12).spread(3.0),
    whiteDashSpread("energyDashBig1.png", 0.35, 0.3, 0.5).offsetY(-12.0).count(10).spread(3.0),
    whiteDashSpread("energyDashCyan1.png", 0.8, 0.3, 0.5).offsetY(-2.0).count(7).spread(4.0),
    whiteDashSpread("energyDashCyan2.png", 1.5, 0.3, 0.5).offsetY(-2.0).count(10).spread(4.0),
    whiteDashSpread("energyDashCyan2.png", 2.0, 0.5, 0.4).offsetY(-1.0).count(15).spread(4.0),
    whiteDashSpread("energyDashCyan2.png", 2.0, 0.3, 0.5).offsetY(-9.0).count(12).spread(4.0),
    whiteDashSpread("energyDashCyan3.png", 0.5, 0.3, 0.5).offsetY(0.0).count(8).spread(3.0),
    whiteDashSpread("energyDashBlue1.png", 0.7, 0.3, 0.5).offsetY(0.0).count(8).spread(3.0),
    whiteDashSpread("energyDashBlue2.png", 0.9, 0.3, 0.5).offsetY(0.0).count(8).spread(3.0),
    element(Dash, "energyOctagon2.png", -1.0, 0.27, 0.75).offsetY(70.0).random(false),
    element(Dash, "energyOctagon1.png", -0.75, 0.3, 0.7).offsetY(40.0).random(false),
    element(Dash, "energyOctagon2.png", -0.6, 0.18, 1.2).offsetY(-25.0).random(false),
    element(Dash, "energyOctagon2.png", -0.2, 0.14, 0.7).offsetY(-10.0).random(false),
};

// 6004 "Blue Laser": a spiked source, a laser ring, a laser streak, laser
// dashes and ticks, seven polygon spreads of blurs, disc rings and triangles,
// a wide laser glow at the edges.
constexpr RecipeStep k6004[] = {
    element(WhiteElement, "blueLaserSpikes.png", 1.0, 1.0, 0.5),
    element(SourceElement, "blueLaserSpikes.png", 1.0, 1.0, 0.5),
    element(BrightnessElement, "blueLaserGlow.png", 1.0, 0.0, 4.0),
    element(ChromaRing, "laserRing.png", 0.9, 0.3, 0.1),
    element(SourceElement, "blueLaserStreak.png", 1.0, 0.6, 1.4),
    whiteDashSpread("blueLaserDash.png", 0.6, 0.7, 0.7).offsetY(0.0).count(6).spread(2.0),
    dashSpread("blueLaserTick.png", 0.9, 0.5, 0.28).offsetY(-15.0).count(28).spread(2.5),
    polygonSpread("blueLaserBlur.png", 0.7, 0.7, 0.1).count(22).spread(2.2),
    polygonSpread("blueLaserDiscRing.png", 0.4, 0.5, 0.05).count(30).spread(2.2),
    polygonSpread("blueLaserTriangle.png", 0.6, 0.8, 0.25).count(20).spread(2.2),
    polygonSpread("blueLaserDiscRing.png", 0.4, 0.6, 0.15).count(20).spread(2.2),
    polygonSpread("blueLaserBlur.png", -0.5, 1.0, 0.1).count(20).spread(0.3),
    element(Element, "blueLaserBigDash.png", -0.9, 0.3, 0.5),
    polygonSpread("whiteLaserDisc.png", -0.8, 0.3, 0.4).count(5).spread(0.5),
    polygonSpread("blueLaserDiscRing.png", -0.95, 0.7, 0.8).count(6).spread(0.5),
    element(EdgeFlare, "blueLaserGlow.png", 1.0, 0.1, 6.0),
};

// 6019 "Alien Streak": everything at the source: a faint edge glow, two
// narrow streak sources, an alien glow and a blue brightness glow.
constexpr RecipeStep k6019[] = {
    element(EdgeFlare, "glowPurple.png", 1.0, 0.12, 5.0),
    element(SourceElement, "alienStreaks.png", 1.0, 1.0, 0.66).offsetY(0.0).aspectRatio(0.5),
    element(SourceElement, "alienStreak.png", 1.0, 1.0, 0.8).offsetY(-160.0).aspectRatio(0.5),
    element(Element, "alienGlow.png", 1.0, 1.0, 0.97),
    element(BrightnessElement, "superGlowBlue.png", 1.0, 0.0, 3.4),
};

// 6020 "Chromium": a small chromium source with a blue-tinted glow dot and
// wide streaks, and two chains of tiny RGB-split dashes and squares.
constexpr RecipeStep k6020[] = {
    element(WhiteElement, "chromiumCenter.png", 1.0, 1.0, 0.25),
    element(SourceElement, "chromiumCenter.png", 1.0, 1.0, 0.25),
    element(Element, "whiteGlowDot.png", 1.0, 0.5, 0.8).offsetY(0.0).tint(0.635, 0.7, 0.98, 1.0).aspectRatio(4.0),
    element(BrightnessElement, "GlowBallSoft.png", 1.0, 0.0, 2.8),
    element(Element, "epochMegaDash.png", 1.0, 0.2, 0.35).offsetY(0.0).aspectRatio(2.5),
    element(Element, "epochStreaks.png", 1.0, 0.5, 0.15).offsetY(0.0).aspectRatio(9.0),
    element(EdgeFlare, "glowPurple.png", 1.0, 0.6, 4.0),
    element(Dash, "epochDash.png", 0.8, 0.2, 0.03).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.3, 0.2, 0.03).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.5, 0.27, 0.04).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.15, 0.27, 0.042).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.3, 0.2, 0.03).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.35, 0.25, 0.043).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.9, 0.25, 0.037).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.95, 0.29, 0.04).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -1.3, 0.29, 0.15).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "whiteSquare1.png", 1.45, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", 1.45, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.4, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.4, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.68, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.68, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.6, 0.05, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.6, 0.05, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
};

// 6023 "Anamorphic Blue": a blue ghost glare, a chromatic halo and a vertical
// spike at the centre, a soft source with twin blue streaks, hexagonal
// ghosts, dotted dashes and rotating sprites.
constexpr RecipeStep k6023[] = {
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 0.9, 1.7),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.2, 1.0),
    element(CenterFlare, "haloChroma.png", 1.0, 0.2, 0.6),
    element(CenterFlare, "anaBlueSpike.png", 1.0, 0.2, 0.8).initialRotation(90.0).vertical(),
    element(WhiteElement, "FFGlowSoft.png", 1.0, 1.0, 0.57),
    element(SourceElement, "FFGlowSoft.png", 1.0, 1.0, 0.57),
    element(BrightnessElement, "GlowBallSoft.png", 1.0, 0.0, 3.0),
    element(SourceElement, "glowPurple.png", 1.0, 1.0, 4.0),
    element(SourceElement, "streakBlue.png", 1.0, 1.0, 0.25).offsetY(4.0).aspectRatio(8.0),
    element(SourceElement, "streakBlue.png", 1.0, 1.0, 0.25).offsetY(-4.0).aspectRatio(8.0),
    element(Element, "halo.png", 1.0, 0.2, 0.5),
    element(Caustic, "SpecPurple.png", 0.7, 0.4, 0.2),
    polygonSpread("Iris10blur.png", 0.3, 0.2, 0.4).count(8).spread(1.3),
    element(Element, "Polygon6Red.png", 0.7, 0.05, 0.3),
    element(Element, "Polygon6Red.png", 1.25, 0.05, 0.25),
    element(Element, "Polygon6Blue2.png", -1.2, 0.05, 0.33),
    element(Dash, "Polygon6Blue.png", -0.6, 0.1, 0.43).offsetY(-60.0),
    element(Element, "Polygon6Blue.png", -0.4, 0.1, 0.7),
    element(Dash, "Polygon6Blue.png", -0.6, 0.15, 0.9).offsetY(-200.0),
    element(PolygonElement, "verticalDashCluster.png", -0.95, 0.1, 0.5),
    element(PolygonElement, "verticalDashCluster.png", -1.0, 0.2, 0.5),
    element(Dash, "digitalDashDots.png", 0.8, 1.0, 1.0).offsetY(4.0).initialScale(0.9).initialBrightness(0.4).initialColor(255, 255, 255),
    element(Dash, "digitalDashDots.png", 0.8, 1.0, 1.0).offsetY(-4.0).initialScale(0.9).initialBrightness(0.4).initialColor(255, 255, 255),
    element(RotateElement, "rotateSprites1.png", 0.5, 0.1, 0.3),
    element(RotateElement, "rotateSprites2.png", 0.1, 0.1, 0.3),
    element(RotateElement, "rotateSprites3.png", -0.5, 0.1, 0.3),
};

// 6024 "Fringe Glint": a glint and a blue glow as two source pairs, a soft
// blue ghost glare, vertical fringe caustics and irises, twin fringe streaks,
// mirrored pairs of dash spreads, blue caustic dashes and yellow caustics.
constexpr RecipeStep k6024[] = {
    element(WhiteElement, "fringeGlint2.png", 1.0, 0.6, 0.2),
    element(SourceElement, "fringeGlint2.png", 1.0, 0.6, 0.2),
    element(WhiteElement, "fringeGlowBlue.png", 1.0, 1.0, 2.8),
    element(SourceElement, "fringeGlowBlue.png", 1.0, 1.0, 2.8),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(EdgeFlare, "softBlueGhostGlare.png", 1.0, 0.9, 1.7),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.1, 1.0),
    element(CenterFlare, "glowPurple.png", 1.0, 0.1, 3.0),
    element(CenterFlare, "anaBlueSpike.png", 1.0, 0.1, 1.0).initialRotation(90.0).vertical(),
    polygonSpread("fringeCausticVertical.png", 0.7, 0.4, 0.6).count(10).spread(1.5),
    polygonSpread("Iris10blur.png", 0.6, 0.13, 0.275).count(10).spread(1.5),
    element(SourceElement, "fringeStreak.png", 1.0, 1.0, 0.7).offsetY(4.0).aspectRatio(4.0),
    element(SourceElement, "fringeStreak.png", 1.0, 1.0, 0.7).offsetY(-4.0).aspectRatio(4.0),
    dashSpread("fringeDashBig.png", 1.6, 0.7, 0.6).offsetY(-3.0).count(8).spread(3.0),
    dashSpread("fringeDashBig.png", 1.2, 0.7, 0.6).offsetY(3.0).count(8).spread(3.0),
    dashSpread("fringeDashSmall.png", 1.6, 0.7, 0.55).offsetY(-4.0).count(8).spread(3.0),
    dashSpread("fringeDashSmall.png", 1.2, 0.7, 0.55).offsetY(4.0).count(7).spread(3.0),
    dashSpread("fringeCausticDash.png", 1.6, 0.6, 0.7).offsetY(-5.0).count(8).spread(3.0),
    dashSpread("fringeCausticDash.png", 1.2, 0.6, 0.7).offsetY(5.0).count(8).spread(3.0),
    element(Dash, "fringeCausticBlue.png", -0.9, 0.8, 0.6).offsetY(-5.0),
    element(Dash, "fringeCausticBlue.png", -0.9, 0.8, 0.6).offsetY(4.0),
    element(PolygonElement, "fringeCausticYellow.png", 0.4, 0.1, 0.33),
    element(PolygonElement, "fringeCausticYellow.png", 0.43, 0.1, 0.33),
};

// 6025 "Fringe Glare": the fringe flare glaring: the strong blue ghost glare,
// a larger blue glow, a brighter centre glow and spike, wider fringe streaks
// and caustics, denser fringe runs (one dash spread per fringe dash picture
// instead of mirrored pairs), one blue caustic dash.
constexpr RecipeStep k6025[] = {
    element(WhiteElement, "fringeGlint2.png", 1.0, 0.7, 0.22),
    element(SourceElement, "fringeGlint2.png", 1.0, 0.7, 0.22),
    element(WhiteElement, "fringeGlowBlue.png", 1.0, 1.0, 3.8),
    element(SourceElement, "fringeGlowBlue.png", 1.0, 1.0, 3.8),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 1.0, 2.0),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.15, 1.2),
    element(CenterFlare, "glowPurple.png", 1.0, 0.3, 4.0),
    element(CenterFlare, "anaBlueSpike.png", 1.0, 0.3, 1.3).initialRotation(90.0).vertical(),
    polygonSpread("fringeCausticVertical.png", 0.75, 0.5, 0.7).count(12).spread(1.6),
    polygonSpread("Iris10blur.png", 0.6, 0.12, 0.3).count(12).spread(1.6),
    element(SourceElement, "fringeStreak.png", 1.0, 1.0, 1.0).offsetY(4.0).aspectRatio(6.0),
    element(SourceElement, "fringeStreak.png", 1.0, 1.0, 1.0).offsetY(-4.0).aspectRatio(6.0),
    dashSpread("fringeDashBig.png", 1.5, 0.65, 0.6).offsetY(-3.0).count(11).spread(3.0),
    dashSpread("fringeDashSmall.png", 1.3, 0.65, 0.55).offsetY(4.0).count(11).spread(3.0),
    dashSpread("fringeCausticDash.png", 1.4, 0.55, 0.7).offsetY(-5.0).count(11).spread(3.0),
    element(Dash, "fringeCausticBlue.png", -0.9, 0.85, 0.65).offsetY(0.0).aspectRatio(1.0),
    element(PolygonElement, "fringeCausticYellow.png", 0.4, 0.12, 0.36),
    element(PolygonElement, "fringeCausticYellow.png", 0.45, 0.1, 0.3),
};

// 6027 "Green Laser": the laser structure in green without the streak
// source, a touch dimmer than the blue (green reads brighter).
constexpr RecipeStep k6027[] = {
    element(WhiteElement, "greenLaserSpikes.png", 1.0, 1.0, 0.5),
    element(SourceElement, "greenLaserSpikes.png", 1.0, 1.0, 0.5),
    element(BrightnessElement, "greenLaserGlow.png", 1.0, 0.0, 4.0),
    element(ChromaRing, "laserRing.png", 0.9, 0.3, 0.1),
    whiteDashSpread("greenLaserDash.png", 0.6, 0.6, 0.7).offsetY(0.0).count(6).spread(2.0),
    dashSpread("greenLaserTick.png", 0.9, 0.45, 0.28).offsetY(-15.0).count(28).spread(2.5),
    polygonSpread("greenLaserBlur.png", 0.7, 0.6, 0.1).count(22).spread(2.2),
    polygonSpread("greenLaserDiscRing.png", 0.4, 0.45, 0.05).count(30).spread(2.2),
    polygonSpread("greenLaserTriangle.png", 0.6, 0.7, 0.25).count(20).spread(2.2),
    polygonSpread("greenLaserDiscRing.png", 0.4, 0.5, 0.15).count(20).spread(2.2),
    polygonSpread("blueLaserBlur.png", -0.5, 0.8, 0.1).count(20).spread(0.3),
    element(Element, "blueLaserBigDash.png", -0.9, 0.3, 0.5),
    polygonSpread("whiteLaserDisc.png", -0.8, 0.3, 0.4).count(5).spread(0.5),
    polygonSpread("greenLaserDiscRing.png", -0.95, 0.6, 0.8).count(6).spread(0.5),
    element(EdgeFlare, "greenLaserGlow.png", 1.0, 0.1, 6.0),
};

// 6030 "Ion Spot": a hot ion centre and its streak over a pink glow, a red
// spot glare at the edges, an ion caustic, digital and ion dash runs, small
// irises and RGB-split red dash blocks.
constexpr RecipeStep k6030[] = {
    element(EdgeFlare, "spotGlare.png", 1.0, 0.9, 1.6),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.2, 1.1),
    element(CenterFlare, "pinkGlow.png", 1.0, 0.2, 2.5),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 6.0),
    element(WhiteElement, "ionGlow.png", 1.0, 1.0, 1.2),
    element(SourceElement, "ionGlow.png", 1.0, 1.0, 1.2),
    element(SourceElement, "ionCenter3.png", 1.0, 0.9, 0.45),
    element(SourceElement, "ionCenterStreak.png", 1.0, 0.8, 0.45).offsetY(0.0).aspectRatio(2.0),
    element(Dash, "ionStreak.png", -1.0, 0.8, 0.5).offsetY(4.0).aspectRatio(5.0),
    element(Dash, "ionStreak.png", -1.0, 0.8, 0.5).offsetY(-4.0).aspectRatio(5.0),
    element(Caustic, "ionCaustic.png", 0.6, 0.4, 0.3),
    whiteDashSpread("digitalDash.png", 1.5, 0.35, 0.4).offsetY(-4.0).count(14).spread(3.0),
    dashSpread("ionDash.png", 1.2, 0.4, 0.45).offsetY(5.0).count(14).spread(2.8),
    polygonSpread("Iris1Small.png", 0.8, 0.4, 0.25).count(16).spread(2.4),
    polygonSpread("Iris9blur.png", 0.3, 0.2, 0.45).count(12).spread(1.6),
    element(Element, "circleWhite.png", 0.45, 0.15, 0.12),
    element(Element, "circleWhite.png", -0.35, 0.12, 0.18),
    element(Dash, "digitalDashBlock_red.png", 0.9, 0.3, 0.35).offsetY(6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.5).rgbSplit(-3.0),
    element(Dash, "digitalDashBlock_red.png", -0.7, 0.3, 0.35).offsetY(-6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.5).rgbSplit(-3.0),
    dashSpread("digitalDashBlock_red.png", 0.6, 0.3, 0.3).offsetY(-10.0).count(14).spread(2.2),
};

// 6042 "Gold Streak": the alien streak light in gold, the second streak
// nearer the source, a warm brightness glow.
constexpr RecipeStep k6042[] = {
    element(EdgeFlare, "glowPurple.png", 1.0, 0.1, 5.0),
    element(SourceElement, "alienStreaksGold.png", 1.0, 1.0, 0.7).offsetY(0.0).aspectRatio(0.5),
    element(SourceElement, "alienStreakGold.png", 1.0, 1.0, 0.8).offsetY(-140.0).aspectRatio(0.5),
    element(Element, "alienGlowGold.png", 1.0, 1.0, 1.0),
    element(BrightnessElement, "alienGlowGold.png", 1.0, 0.0, 3.4),
};

// 6043 "Red Energy": the energy burst in red from a white-hot core, slightly
// thinner dash runs, the octagon ghosts nearer the axis.
constexpr RecipeStep k6043[] = {
    element(WhiteElement, "energyCenter.png", 1.0, 0.7, 1.8),
    element(SourceElement, "redEnergyCenter.png", 1.0, 0.7, 1.8),
    element(SourceElement, "redEnergyGlow.png", 1.0, 0.45, 3.0),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    whiteDashSpread("redEnergyDashBig1.png", 0.6, 0.3, 0.6).offsetY(0.0).count(10).spread(3.0),
    whiteDashSpread("redEnergyDashBig1.png", 0.35, 0.3, 0.5).offsetY(-12.0).count(9).spread(3.0),
    whiteDashSpread("redEnergyDashCyan1.png", 0.8, 0.3, 0.5).offsetY(-2.0).count(6).spread(3.5),
    whiteDashSpread("redEnergyDashCyan2.png", 1.5, 0.3, 0.5).offsetY(-2.0).count(9).spread(3.5),
    whiteDashSpread("redEnergyDashCyan2.png", 2.0, 0.45, 0.4).offsetY(-1.0).count(13).spread(3.8),
    whiteDashSpread("redEnergyDashCyan2.png", 2.0, 0.3, 0.5).offsetY(-9.0).count(10).spread(3.8),
    whiteDashSpread("redEnergyDashCyan3.png", 0.5, 0.3, 0.5).offsetY(0.0).count(7).spread(2.8),
    whiteDashSpread("energyDashRed1.png", 0.7, 0.3, 0.5).offsetY(0.0).count(6).spread(2.8),
    whiteDashSpread("energyDashRed2.png", 0.9, 0.3, 0.5).offsetY(0.0).count(6).spread(2.8),
    element(Dash, "redEnergyOctagon2.png", -1.0, 0.25, 0.75).offsetY(60.0).random(false),
    element(Dash, "redEnergyOctagon1.png", -0.75, 0.3, 0.7).offsetY(45.0).random(false),
    element(Dash, "redEnergyOctagon2.png", -0.6, 0.18, 1.2).offsetY(-30.0).random(false),
    element(Dash, "redEnergyOctagon2.png", -0.2, 0.14, 0.7).offsetY(-12.0).random(false),
};

// 6044 "Red Laser Star": a red star caustic glare leading the laser
// structure in red, with red discs and disc rings among blue blurs.
constexpr RecipeStep k6044[] = {
    element(EdgeFlare, "StarCausticRed.png", 1.0, 0.9, 1.2),
    element(WhiteElement, "redLaserSpikes.png", 1.0, 1.0, 0.55),
    element(SourceElement, "redLaserSpikes.png", 1.0, 1.0, 0.55),
    element(BrightnessElement, "redLaserGlow.png", 1.0, 0.0, 4.5),
    element(ChromaRing, "laserRing.png", 0.9, 0.35, 0.1),
    element(SourceElement, "redLaserStreak.png", 1.0, 0.7, 1.5),
    whiteDashSpread("redLaserDash.png", 0.6, 0.7, 0.7).offsetY(0.0).count(6).spread(2.0),
    dashSpread("redLaserTick.png", 0.9, 0.5, 0.28).offsetY(-15.0).count(28).spread(2.5),
    polygonSpread("redLaserBlur.png", 0.7, 0.7, 0.1).count(22).spread(2.2),
    polygonSpread("redLaserDisc.png", 0.4, 0.5, 0.05).count(29).spread(2.2),
    polygonSpread("redLaserTriangle.png", 0.6, 0.8, 0.25).count(20).spread(2.2),
    polygonSpread("redLaserDisc.png", 0.4, 0.6, 0.15).count(20).spread(2.2),
    polygonSpread("blueLaserBlur.png", -0.5, 0.9, 0.1).count(20).spread(0.3),
    element(Element, "blueLaserBigDash.png", -0.9, 0.3, 0.5),
    polygonSpread("redLaserDiscRing.png", -0.8, 0.35, 0.4).count(5).spread(0.5),
    polygonSpread("blueLaserDiscRing.png", -0.95, 0.7, 0.8).count(6).spread(0.5),
    element(EdgeFlare, "redLaserGlow.png", 1.0, 0.12, 6.0),
};

// 6049 "Desert Sun": a large golden sun with a hot point, a faint red glow
// on the far side and two runs of nine-bladed iris ghosts.
constexpr RecipeStep k6049[] = {
    element(WhiteElement, "goldenSunCenter.png", 1.0, 1.0, 0.8),
    element(SourceElement, "goldenSunCenter.png", 1.0, 1.0, 0.8),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 6.0),
    element(SourceElement, "goldenSunPoint.png", 1.0, 0.8, 0.5),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.2, 1.2),
    polygonSpread("Iris9Small.png", 0.6, 0.5, 0.3).count(14).spread(2.2),
    polygonSpread("Iris9blur.png", 0.2, 0.25, 0.5).count(16).spread(1.8),
};

// 6053 "Proton Star": proton spikes over a blue star glow, a soft red ghost
// glare, rotating and plain prime discs and a sun caustic.
constexpr RecipeStep k6053[] = {
    element(SourceElement, "protonSpikes.png", 1.0, 1.0, 0.6),
    element(SourceElement, "blueStarGlow.png", 1.0, 0.8, 1.5),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 6.0),
    element(EdgeFlare, "softRedGhostGlare.png", 1.0, 0.8, 1.7),
    element(EdgeFlare, "pinkGlow.png", -1.0, 0.15, 1.2),
    rotateSpread("primeDisc2.png", 0.7, 0.4, 0.2).count(8).spread(1.8),
    polygonSpread("primeDisc1.png", 0.3, 0.3, 0.12).count(8).spread(1.6),
    element(Caustic, "sunCaustic.png", 0.5, 0.4, 0.5),
};

// 6054 "Digital Barrel": a barrel glare and a wide spread at the centre, a
// blue glow with transmission spikes and an anamorphic streak, digital
// streaks and dash runs, transmission polygons and a half disc.
constexpr RecipeStep k6054[] = {
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.15, 1.0),
    element(EdgeFlare, "barrelGlare.png", 1.0, 0.9, 1.8),
    element(CenterFlare, "complexWideSpread2.png", 1.0, 0.25, 1.0),
    element(SourceElement, "superGlowBlue.png", 1.0, 0.7, 1.2),
    element(SourceElement, "tranSpike.png", 1.0, 0.9, 0.6),
    element(SourceElement, "protonSpikes.png", 1.0, 0.8, 0.45),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 5.0),
    element(Caustic, "SpecPurple.png", 0.7, 0.4, 0.25),
    element(SourceElement, "streakBlue.png", 1.0, 1.0, 0.3).offsetY(0.0).aspectRatio(9.0),
    dashSpread("rectBlue.png", 1.3, 0.3, 0.3).offsetY(-6.0).count(6).spread(2.6),
    element(Dash, "digitalStreak.png", -0.8, 0.5, 0.5).offsetY(0.0).aspectRatio(5.0),
    whiteDashSpread("digitalDash.png", 1.5, 0.35, 0.4).offsetY(4.0).count(10).spread(3.0),
    polygonSpread("Iris10blur.png", 0.5, 0.15, 0.3).count(11).spread(1.6),
    polygonSpread("tranPolygonBlur.png", 0.25, 0.2, 0.4).count(11).spread(1.6),
    element(RotateElement, "superPolygonThin.png", -0.3, 0.15, 0.6),
    polygonSpread("tranPolygon.png", 0.05, 0.2, 0.2).count(11).spread(1.6),
    element(Dash, "tranHalfDisc.png", -1.1, 0.25, 0.8).offsetY(0.0).aspectRatio(1.0),
};

// 6058 "Rainbow Spike": a blue star with a vertical rainbow spike across a
// blue streak and a centre spike,
// a level blue streak glaring at the edges, a sun chroma ring, a turned
// purple caustic, magenta and red dash ladders, rainbow edge glares and
// laser tick dashes.
constexpr RecipeStep k6058[] = {
    element(WhiteElement, "blueStarGlow.png", 1.0, 0.9, 1.2),
    element(SourceElement, "blueStarGlow.png", 1.0, 0.9, 1.2),
    element(SourceElement, "ionCenter3.png", 1.0, 0.8, 0.45),
    element(SourceElement, "rainbowSpike.png", 1.0, 1.0, 0.8).initialRotation(90.0),
    element(CenterFlare, "superCenterSpike.png", 1.0, 0.3, 1.0),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(EdgeFlare, "purpleGhostGlare.png", 1.0, 0.8, 1.8),
    element(EdgeFlare, "streakBlue.png", 1.0, 0.5, 0.8).clearRotateToSource(),
    element(SourceElement, "streakBlue.png", 1.0, 0.8, 0.3).offsetY(0.0).aspectRatio(8.0),
    element(ChromaRing, "sunChroma.png", 0.8, 0.2, 0.1),
    element(CenterFlare, "haloChroma.png", 1.0, 0.2, 0.6),
    element(Element, "bigPentagonBlue.png", -0.6, 0.06, 0.6),
    element(Element, "SpotBlue.png", 0.5, 0.25, 0.12),
    element(Element, "SpotBlue.png", 0.2, 0.2, 0.18),
    polygonSpread("Iris10blur.png", 0.6, 0.15, 0.3).count(10).spread(1.8),
    element(Caustic, "SpecPurple.png", 0.7, 0.4, 0.2).initialRotation(25.0).clearRotateToSource(),
    dashSpread("magentaDash.png", 1.4, 0.35, 0.3).offsetY(-6.0).count(14).spread(3.0),
    element(Dash, "magentaDash.png", 1.6, 0.5, 0.4).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", 1.6, 0.5, 0.4).offsetY(4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", 0.35, 0.5, 0.4).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", 0.35, 0.5, 0.4).offsetY(4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", -0.7, 0.45, 0.3).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", -0.7, 0.45, 0.3).offsetY(4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", -1.5, 0.4, 0.2).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "magentaDash.png", -1.5, 0.4, 0.2).offsetY(4.0).aspectRatio(0.8),
    dashSpread("redDash.png", 1.2, 0.35, 0.3).offsetY(6.0).count(14).spread(2.8),
    element(Dash, "redDash.png", 1.1, 0.45, 0.4).offsetY(-8.0).aspectRatio(1.2),
    element(Dash, "redDash.png", 0.6, 0.45, 0.4).offsetY(8.0).aspectRatio(1.2),
    element(Dash, "redDash.png", 0.0, 0.4, 0.35).offsetY(-8.0).aspectRatio(1.2),
    element(Dash, "redDash.png", -0.45, 0.4, 0.35).offsetY(8.0).aspectRatio(1.2),
    element(Dash, "redDash.png", -1.0, 0.35, 0.3).offsetY(-8.0).aspectRatio(1.2),
    element(Dash, "redDash.png", -1.4, 0.35, 0.3).offsetY(8.0).aspectRatio(1.2),
    element(EdgeFlare, "edgeRainbowX.png", 1.0, 0.6, 1.2),
    element(EdgeFlare, "edgeRainbowX.png", -1.0, 0.15, 1.2),
    whiteDashSpread("redLaserTickDash.png", 0.9, 0.3, 0.25).offsetY(-15.0).count(14).spread(2.5),
    element(Dash, "redLaserTickDash.png", 0.75, 0.4, 0.3).offsetY(-20.0).aspectRatio(1.0),
    element(Dash, "redLaserTickDash.png", -0.25, 0.4, 0.3).offsetY(20.0).aspectRatio(1.0),
    element(Element, "SpotBlue.png", -0.3, 0.2, 0.25),
    element(Element, "SpotBlue.png", -1.1, 0.15, 0.35),
    element(Element, "bigPentagonBlue.png", 0.35, 0.05, 0.35),
    element(PolygonElement, "Iris10blur.png", -1.6, 0.12, 0.8).offsetY(0.0).randomize(false),
};

// 6060 "Golden Hour": 6001's arrangement in warm light: a warm wide glow,
// an amber glint, a purple ghost glare, sun sprites, a sun curve, long sun
// streaks, sun dashes and amber octagon irises.
constexpr RecipeStep k6060[] = {
    element(WhiteElement, "warmWideGlow.png", 1.0, 1.0, 0.6),
    element(SourceElement, "warmWideGlow.png", 1.0, 1.0, 0.6),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(SourceElement, "rainbowGlint.png", 1.0, 0.15, 0.35).offsetY(0.0).aspectRatio(2.0).initialColor(255, 150, 40),
    element(EdgeFlare, "purpleGhostGlare.png", 1.0, 0.7, 1.8),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.15, 1.0),
    element(Element, "sunSprites.png", -0.7, 0.9, 0.13),
    element(Caustic, "sunCurve.png", 0.4, 0.35, 0.5),
    element(Element, "blueBlob.png", 0.6, 0.9, 0.05).offsetY(0.0).initialColor(255, 140, 60),
    element(Dash, "sunStreak.png", -1.0, 1.0, 0.6).offsetY(4.0).aspectRatio(6.0),
    element(Dash, "sunStreak.png", -1.0, 1.0, 0.6).offsetY(-4.0).aspectRatio(6.0),
    element(Dash, "sunDash1.png", 1.6, 0.5, 0.2).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "sunDash1.png", 0.3, 0.5, 0.2).offsetY(4.0).aspectRatio(0.8),
    element(Dash, "sunDash1.png", -1.6, 0.5, 0.1).offsetY(-4.0).aspectRatio(0.8),
    element(Dash, "sunDoubleDash.png", -0.9, 1.0, 0.37).offsetY(0.0).aspectRatio(1.2),
    element(Dash, "octagonIrisBlur.png", 0.1, 0.3, 0.8).offsetY(-15.0).aspectRatio(0.55).initialColor(255, 140, 30),
    element(Dash, "octagonIrisBlur.png", -0.5, 0.3, 0.24).offsetY(-50.0).aspectRatio(5.5).initialColor(255, 120, 20),
    element(Dash, "octagonIrisBlur.png", -1.2, 0.28, 0.67).offsetY(-12.0).aspectRatio(0.55).initialColor(255, 90, 20),
};

// 6061 "Amber Sunset": a low sun in two glows, red streak dashes, an amber
// horizontal streak and a run of orange pentagon ghosts.
constexpr RecipeStep k6061[] = {
    element(WhiteElement, "GlowBallSun.png", 1.0, 1.0, 0.9),
    element(SourceElement, "GlowBallSun.png", 1.0, 1.0, 0.9),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 6.5),
    element(WhiteElement, "warmWideGlow.png", 1.0, 0.8, 0.7),
    element(SourceElement, "warmWideGlow.png", 1.0, 0.8, 0.7),
    element(EdgeFlare, "softBlueGhostGlare.png", 1.0, 0.6, 1.6),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.25, 1.3),
    element(Dash, "DashRed.png", -1.0, 0.8, 0.5).offsetY(4.0).aspectRatio(5.0),
    element(Dash, "DashRed.png", -1.0, 0.8, 0.5).offsetY(-4.0).aspectRatio(5.0),
    element(SourceElement, "epochStreaks.png", 1.0, 0.4, 0.2).offsetY(0.0).aspectRatio(7.0),
    polygonSpread("pentagonOrange.png", 0.6, 0.15, 0.3).count(7).spread(1.8),
    element(Element, "pentagonOrange.png", -0.5, 0.12, 0.5),
    element(Element, "pentagonOrange.png", -1.1, 0.1, 0.7),
};

// 6062 "Neon Arc": a warm glow with a magenta glint and a blue ghost glare,
// neon arcs facing the source, a chain of RGB-split dashes, green blobs and
// orange pentagons.
constexpr RecipeStep k6062[] = {
    element(WhiteElement, "warmWideGlow.png", 1.0, 1.0, 0.55),
    element(SourceElement, "warmWideGlow.png", 1.0, 1.0, 0.55),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(SourceElement, "rainbowGlint.png", 1.0, 0.15, 0.4).offsetY(0.0).aspectRatio(2.0).initialColor(255, 60, 200),
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 0.8, 1.7),
    element(SourceElement, "epochStreaks.png", 1.0, 0.4, 0.18).offsetY(0.0).aspectRatio(8.0),
    element(Element, kGreenBlob, 0.6, 0.8, 0.06),
    element(Caustic, "neonArc.png", 0.3, 0.5, 0.6),
    element(Caustic, "neonArc.png", -0.6, 0.35, 0.9),
    element(Dash, "epochDash.png", 0.9, 0.25, 0.04).offsetY(-6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.45, 0.25, 0.04).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.1, 0.27, 0.05).offsetY(-6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.3, 0.25, 0.04).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.8, 0.27, 0.05).offsetY(-6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -1.3, 0.29, 0.12).offsetY(-6.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Element, kGreenBlob, -0.2, 0.6, 0.04),
    element(Element, "pentagonOrange.png", 0.2, 0.12, 0.3),
    element(Element, "pentagonOrange.png", -0.7, 0.1, 0.5),
    element(Element, "pentagonOrange.png", -1.3, 0.08, 0.8),
};

// 6063 "Summer Blaze": a big sun in two glows with a warm streak, a blue
// ghost glare, green and warm blobs, purple hexagonal irises, fuzzy dots,
// blaze spots and fan arcs.
constexpr RecipeStep k6063[] = {
    element(WhiteElement, "GlowBallSun.png", 1.0, 1.0, 1.0),
    element(SourceElement, "GlowBallSun.png", 1.0, 1.0, 1.0),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(WhiteElement, "warmWideGlow.png", 1.0, 0.9, 0.8),
    element(SourceElement, "warmWideGlow.png", 1.0, 0.9, 0.8),
    element(SourceElement, "epochStreaks.png", 1.0, 0.5, 0.22).offsetY(0.0).aspectRatio(8.0),
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 0.7, 1.8),
    element(Element, kGreenBlob, 0.7, 0.5, 0.06),
    element(Element, kBlob, -0.4, 0.3, 0.08),
    element(Element, "purpleHexIris.png", 0.4, 0.15, 0.35),
    element(Element, "purpleHexIris.png", -0.2, 0.12, 0.5),
    element(Element, "purpleHexIris.png", -0.9, 0.1, 0.8),
    element(Element, "greenFuzzDot.png", 0.15, 0.5, 0.25),
    element(Element, "greenFuzzDot.png", -0.6, 0.4, 0.35),
    element(Element, "blazeSpot.png", -1.0, 0.35, 0.4),
    element(Caustic, "sunFanArc.png", 0.5, 0.4, 0.6),
    element(Caustic, "sunFanArc.png", -0.5, 0.3, 0.9),
    element(Element, kBlob, 1.3, 0.3, 0.05),
    element(Element, kGreenBlob, -1.3, 0.4, 0.1),
    element(Element, "blazeSpot.png", 0.8, 0.3, 0.2),
    element(Element, "purpleHexIris.png", -1.5, 0.08, 1.1),
};

// 6064 "Pink Proton": a blue proton glow with spikes in a pink flare glow,
// a purple anamorphic streak, stretch sprites and lines, RGB-split squares
// and a run of white energy dashes.
constexpr RecipeStep k6064[] = {
    element(WhiteElement, "protonGlowBlue.png", 1.0, 1.0, 0.9),
    element(SourceElement, "protonGlowBlue.png", 1.0, 1.0, 0.9),
    element(BrightnessElement, "GlowBallSoft.png", 1.0, 0.0, 3.0),
    element(SourceElement, "protonSpikes.png", 1.0, 0.9, 0.55),
    element(SourceElement, "pinkFlareGlow.png", 1.0, 1.0, 2.4),
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 0.7, 1.6),
    element(EdgeFlare, "glowPurple.png", -1.0, 0.12, 3.0),
    element(SourceElement, "purpleStreak.png", 1.0, 0.7, 0.4).offsetY(0.0).aspectRatio(7.0),
    element(Dash, "stretchSprite.png", 0.6, 0.5, 0.5).offsetY(0.0).aspectRatio(2.5),
    element(Dash, "stretchSprite.png", -0.4, 0.4, 0.6).offsetY(0.0).aspectRatio(2.5),
    dashSpread("stretchLines.png", -0.5, 0.3, 0.5).offsetY(0.0).count(5).spread(1.2),
    element(Dash, "whiteSquare1.png", 1.3, 0.3, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", 1.3, 0.3, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.3, 0.3, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.3, 0.3, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.9, 0.26, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.9, 0.26, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.5, 0.2, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.5, 0.2, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    whiteDashSpread("redEnergyDashCyan3.png", 1.0, 0.25, 0.4).offsetY(-3.0).count(6).spread(2.5),
};

// 6065 "Pulse Star": four elements at the source: a pulse streak, a white
// glow dot and proton spikes. No brightness glow; the white copy's own
// brightness is 0.
constexpr RecipeStep k6065[] = {
    element(SourceElement, "pulseStreak.png", 1.0, 0.9, 0.8),
    element(WhiteElement, "whiteGlowDot.png", 1.0, 0.0, 1.0),
    element(SourceElement, "whiteGlowDot.png", 1.0, 1.0, 1.0),
    element(SourceElement, "protonSpikes.png", 1.0, 0.9, 0.5),
};

// 6066 "Blue Neon": a chromium core in a blue fringe glow, a blue ghost
// glare, a long streak, blurred cyan energy dashes, neon arcs, RGB-split
// dashes tinted ice blue and blue pentagons.
constexpr RecipeStep k6066[] = {
    element(WhiteElement, "chromiumCenter.png", 1.0, 1.0, 0.3),
    element(SourceElement, "chromiumCenter.png", 1.0, 1.0, 0.3),
    element(WhiteElement, "fringeGlowBlue.png", 1.0, 0.8, 2.5),
    element(SourceElement, "fringeGlowBlue.png", 1.0, 0.8, 2.5),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 7.0),
    element(EdgeFlare, "blueGhostGlare.png", 1.0, 0.9, 1.8),
    element(SourceElement, "epochStreaks.png", 1.0, 0.5, 0.18).offsetY(0.0).aspectRatio(9.0),
    element(Dash, "energyDashCyan3blur.png", 0.7, 0.4, 0.4).offsetY(-3.0).aspectRatio(1.0),
    element(Dash, "energyDashCyan3blur.png", -0.5, 0.4, 0.4).offsetY(3.0).aspectRatio(1.0),
    element(Element, kGreenBlob, 0.55, 0.7, 0.05),
    element(Caustic, "neonArc.png", 0.35, 0.5, 0.6),
    element(Caustic, "neonArc.png", -0.5, 0.35, 0.9),
    element(Dash, "epochDash.png", 0.85, 0.22, 0.035).offsetY(-7.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.4, 0.22, 0.035).offsetY(5.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.05, 0.27, 0.045).offsetY(-7.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.35, 0.25, 0.04).offsetY(5.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.85, 0.27, 0.045).offsetY(-7.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -1.35, 0.29, 0.13).offsetY(-7.0).tint(0.6, 0.8, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Element, "pentagonBlue.png", 0.25, 0.12, 0.3),
    element(Element, "pentagonBlue.png", -0.4, 0.1, 0.5),
    element(Element, "pentagonBlue.png", -1.0, 0.08, 0.8),
    element(Element, kGreenBlob, -1.4, 0.5, 0.09),
};

// 6067 "Purple Spectrum": a purple mega glow with thin rays and a spectral
// sparkle, concave hoop caustics, blue edge glares, magenta iris runs,
// rotating hexagons, a chroma ring, a purple streak and stretch dashes.
constexpr RecipeStep k6067[] = {
    element(SourceElement, "megaGlowPurple.png", 1.0, 0.8, 1.6),
    element(WhiteElement, "megaGlowPurple.png", 1.0, 0.8, 1.6),
    element(SourceElement, "thinRaysCenter.png", 1.0, 0.9, 0.7),
    element(BrightnessElement, "GlowBallSoft.png", 1.0, 0.0, 3.5),
    element(SourceElement, "sparkleSpectrum.png", 1.0, 0.6, 0.5),
    element(Caustic, "concaveHoops.png", 0.7, 0.35, 0.5),
    element(EdgeFlare, "GlowBallRed2.png", -1.0, 0.2, 1.2),
    element(CenterFlare, "glowPurple.png", 1.0, 0.15, 3.0),
    element(EdgeFlare, "edgeBlue.png", 1.0, 0.8, 1.6),
    polygonSpread("Iris10blur.png", 0.6, 0.15, 0.3).count(11).spread(1.8),
    polygonSpread("irisMagenta.png", 0.2, 0.15, 0.45).count(10).spread(1.8),
    element(RotateElement, "Polygon6b2.png", 0.9, 0.12, 0.15),
    element(RotateElement, "Polygon6b2.png", 0.65, 0.1, 0.2),
    element(RotateElement, "Polygon6b2.png", 0.4, 0.12, 0.25),
    element(RotateElement, "Polygon6b2.png", 0.15, 0.1, 0.2),
    element(RotateElement, "Polygon6b2.png", -0.15, 0.1, 0.3),
    element(RotateElement, "Polygon6b2.png", -0.45, 0.09, 0.4),
    element(RotateElement, "Polygon6b2.png", -0.8, 0.08, 0.55),
    element(RotateElement, "Polygon6b2.png", -1.2, 0.08, 0.7),
    element(ChromaRing, "ChromaRingX.png", 0.5, 0.3, 0.1),
    element(SourceElement, "purpleStreak.png", 1.0, 0.9, 0.35).offsetY(0.0).aspectRatio(8.0),
    element(Dash, "stretchSprite.png", 0.6, 0.5, 0.5).offsetY(0.0).aspectRatio(2.5),
    element(Dash, "stretchSprite.png", -0.5, 0.45, 0.6).offsetY(0.0).aspectRatio(2.5),
    element(Dash, "stretchLines.png", -1.0, 0.4, 0.7).offsetY(0.0).aspectRatio(4.0),
    dashSpread("stretchLines.png", 0.4, 0.25, 0.45).offsetY(0.0).count(5).spread(1.5),
    whiteDashSpread("redEnergyDashCyan3.png", 1.2, 0.25, 0.4).offsetY(-4.0).count(6).spread(2.8),
    element(Element, "irisMagenta.png", -1.3, 0.12, 0.8),
    element(Caustic, "concaveHoops.png", -0.6, 0.25, 0.8),
    element(Element, "Iris10blur.png", 1.4, 0.15, 0.2),
};

// 6068 "Chromium Cascade": 6020's chromium flare under a purple brightness
// glow with slightly dimmer dashes, then a concave hoop caustic, twelve
// rotating hexagons, stretch dashes, white energy dashes and six varied
// polygon arrays cascading from beyond the source to the far side.
constexpr RecipeStep k6068[] = {
    element(WhiteElement, "chromiumCenter.png", 1.0, 1.0, 0.25),
    element(SourceElement, "chromiumCenter.png", 1.0, 1.0, 0.25),
    element(Element, "whiteGlowDot.png", 1.0, 0.5, 0.8).offsetY(0.0).tint(0.635, 0.7, 0.98, 1.0).aspectRatio(4.0),
    element(BrightnessElement, "glowPurple.png", 1.0, 0.0, 5.0),
    element(Element, "epochMegaDash.png", 1.0, 0.2, 0.35).offsetY(0.0).aspectRatio(2.5),
    element(Element, "epochStreaks.png", 1.0, 0.5, 0.15).offsetY(0.0).aspectRatio(9.0),
    element(EdgeFlare, "glowPurple.png", 1.0, 0.6, 4.0),
    element(Dash, "epochDash.png", 0.8, 0.2, 0.03).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.3, 0.2, 0.03).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.5, 0.24, 0.04).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", 0.15, 0.24, 0.042).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.3, 0.2, 0.03).offsetY(5.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.35, 0.22, 0.043).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.9, 0.22, 0.037).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -0.95, 0.25, 0.04).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "epochDash.png", -1.3, 0.25, 0.15).offsetY(-7.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(1.0).rgbSplit(-2.0),
    element(Dash, "whiteSquare1.png", 1.45, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", 1.45, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.4, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.4, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.68, 0.07, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -0.68, 0.07, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.6, 0.05, 0.1).offsetY(4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Dash, "whiteSquare1.png", -1.6, 0.05, 0.1).offsetY(-4.0).tint(1.0, 1.0, 1.0, 1.0).aspectRatio(3.0).rgbSplit(-4.0),
    element(Caustic, "concaveHoops.png", 0.6, 0.35, 0.5),
    element(RotateElement, "Polygon6b2.png", 0.85, 0.12, 0.12),
    element(RotateElement, "Polygon6b2.png", 0.7, 0.1, 0.18),
    element(RotateElement, "Polygon6b2.png", 0.55, 0.12, 0.15),
    element(RotateElement, "Polygon6b2.png", 0.4, 0.1, 0.22),
    element(RotateElement, "Polygon6b2.png", 0.25, 0.1, 0.18),
    element(RotateElement, "Polygon6b2.png", 0.1, 0.09, 0.25),
    element(RotateElement, "Polygon6b2.png", -0.05, 0.09, 0.3),
    element(RotateElement, "Polygon6b2.png", -0.2, 0.1, 0.28),
    element(RotateElement, "Polygon6b2.png", -0.4, 0.09, 0.35),
    element(RotateElement, "Polygon6b2.png", -0.6, 0.08, 0.45),
    element(RotateElement, "Polygon6b2.png", -0.85, 0.08, 0.55),
    element(RotateElement, "Polygon6b2.png", -1.1, 0.07, 0.7),
    element(Dash, "stretchSprite.png", 0.5, 0.5, 0.6).offsetY(0.0).aspectRatio(3.0),
    element(Dash, "stretchLines.png", -0.6, 0.4, 0.7).offsetY(0.0).aspectRatio(4.0),
    whiteDashSpread("redEnergyDashCyan3.png", 1.2, 0.25, 0.4).offsetY(-3.0).count(9).spread(3.0),
    polygonArray("Iris10blur.png", 3.0, 0.12, 0.2).tint(0.7, 0.8, 1.0, 1.0).aspectRatio(1.0).count(8).spread(1.2).colorVariance(0.3).scaleVariance(0.6),
    polygonArray("irisMagenta.png", 2.0, 0.12, 0.25).tint(1.0, 0.6, 1.0, 1.0).aspectRatio(1.0).count(8).spread(1.0).colorVariance(0.3).scaleVariance(0.6),
    polygonArray("Iris10blur.png", 1.2, 0.15, 0.3).tint(0.8, 0.9, 1.0, 1.0).aspectRatio(1.0).count(8).spread(1.0).colorVariance(0.25).scaleVariance(0.5),
    polygonArray("irisMagenta.png", 0.4, 0.15, 0.35).tint(1.0, 0.7, 1.0, 1.0).aspectRatio(1.0).count(8).spread(0.9).colorVariance(0.25).scaleVariance(0.5),
    polygonArray("Iris10blur.png", -0.4, 0.12, 0.45).tint(0.7, 0.85, 1.0, 1.0).aspectRatio(1.0).count(8).spread(0.7).colorVariance(0.3).scaleVariance(0.6),
    polygonArray("irisMagenta.png", -1.0, 0.1, 0.6).tint(1.0, 0.65, 1.0, 1.0).aspectRatio(1.0).count(8).spread(0.7).colorVariance(0.3).scaleVariance(0.6),
};

constexpr Recipe kLensFlares[] = {
    {6001, k6001}, {6003, k6003}, {6004, k6004}, {6019, k6019}, {6020, k6020}, {6023, k6023}, {6024, k6024},
    {6025, k6025}, {6027, k6027}, {6030, k6030}, {6042, k6042}, {6043, k6043}, {6044, k6044}, {6049, k6049},
    {6053, k6053}, {6054, k6054}, {6058, k6058}, {6060, k6060}, {6061, k6061}, {6062, k6062}, {6063, k6063},
    {6064, k6064}, {6065, k6065}, {6066, k6066}, {6067, k6067}, {6068, k6068},
};

} // namespace

std::span<const Recipe> lensFlareRecipes() {
    return kLensFlares;
}
