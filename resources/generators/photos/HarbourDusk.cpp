// An old harbour town as the sun goes down: gabled houses and a church spire
// against an orange sky, lamps along the quay and the town's lights doubled
// in the water.
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Waterfront.h"

namespace photos {

namespace {

// Uses the same Waterfront steps as a city skyline, but moves the water line to 0.70, just under
// the horizon at 0.695. The front row's base line repeats that 0.70, so the two need to move
// together.
struct HarbourDusk : Waterfront {
    HarbourDusk() {
        waterV = 0.70f;
        sky.horizonV = 0.695f;
        sky.stops = {{0.00f, srgb(255, 172, 92) * 1.5f}, {0.06f, srgb(246, 142, 84) * 1.1f},
                     {0.15f, srgb(204, 124, 104)},      {0.28f, srgb(112, 112, 142)},
                     {0.45f, srgb(52, 82, 124)},        {0.70f, srgb(20, 40, 76)}};
        sky.sunU = 0.12f;
        sky.sunV = 0.605f;
        sky.sunRadius = 0.015f;
        sky.sunColor = {1.0f, 0.72f, 0.42f};
        sky.sunIntensity = 38.0f;
        sky.glowColor = {1.0f, 0.5f, 0.2f};
        sky.glowNear = 1.4f; sky.glowMid = 0.5f; sky.glowFar = 0.2f;
        sky.hazeColor = {1.0f, 0.55f, 0.28f};
        sky.hazeAmount = 0.55f; sky.hazeHeight = 0.05f;

        clouds.height = 0.06f; clouds.scaleX = 18.0f; clouds.scaleZ = 10.0f;
        clouds.cover = 0.55f; clouds.softness = 0.2f;
        clouds.minE = 0.15f; clouds.maxE = 0.7f;
        clouds.shade = srgb(70, 60, 86); clouds.lit = Vec3(2.6f, 1.2f, 0.5f);
        clouds.litWidth = 0.25f; clouds.opacity = 0.85f; clouds.seed = 91;

        waterBody = srgb(5, 10, 14);
        mist = 0.1f;
        lampSpacing = 0.028f;
        lampShare = 0.85f;
        lampColour = Vec3(2.4f, 1.5f, 0.7f);

        // A hill behind the town, drawn as one wide low "building" per bump.
        RowStyle hill;
        hill.minH = 0.03f; hill.maxH = 0.06f; hill.minW = 0.12f; hill.maxW = 0.3f;
        // With no lit windows and a cell of 1.0, far wider than the widest hill of 0.3, no window
        // pattern shows on the slopes.
        hill.roofs = {Roof::Dome}; hill.lit = 0.0f; hill.mast = 0.0f; hill.cell = 1.0f;
        hill.body = srgb(40, 28, 40);
        SkylineRow r0 = makeRow(-0.9f, 0.9f, 0.693f, hill, 503);
        r0.haze = 0.6f;

        RowStyle town;
        town.minH = 0.015f; town.maxH = 0.04f; town.minW = 0.012f; town.maxW = 0.028f;
        town.tallEvery = 0.04f; town.tallH = 0.08f;
        town.cell = 0.0035f; town.lit = 0.3f; town.mast = 0.0f;
        // Repeated entries act as weights: an even pick from this list gives a gable three times
        // in five.
        town.roofs = {Roof::Gable, Roof::Gable, Roof::Gable, Roof::Flat, Roof::Slanted};
        town.body = srgb(16, 12, 16);
        SkylineRow r1 = makeRow(-0.9f, 0.9f, 0.697f, town, 509);
        r1.haze = 0.3f;

        // Starts as a copy, so the front houses keep the town's roof list and its lack of masts,
        // and later edits to those settings reach both rows. Setting tallEvery to zero leaves the
        // copied tallH without effect.
        RowStyle front = town;
        front.minH = 0.03f; front.maxH = 0.065f; front.minW = 0.02f; front.maxW = 0.045f;
        front.tallEvery = 0.0f; front.cell = 0.005f; front.lit = 0.35f;
        front.body = srgb(9, 7, 9);
        SkylineRow r2 = makeRow(-0.9f, 0.9f, 0.70f, front, 521);
        r2.haze = 0.04f;
        r2.windowGain = 1.2f;
        r2.rimU = sky.sunU;
        r2.rim = Vec3(0.8f, 0.4f, 0.15f);
        // The church, between the houses left of the sun.
        Building church;
        // The walls rise 0.085 to v = 0.615, the spire another 0.065 to 0.55 and the mast to
        // 0.542. The window cell, 0.03 wide, is broader than the 0.022 tower, so there is no room
        // for a full column of windows.
        church.x0 = -0.212f; church.x1 = -0.19f; church.top = 0.70f - 0.085f;
        church.roof = Roof::Pointed; church.roofH = 0.065f; church.mastH = 0.008f;
        church.cellW = 0.03f; church.cellH = 0.05f; church.windowW = 0.3f; church.windowH = 0.4f;
        church.lit = 0.5f; church.body = srgb(8, 6, 8); church.seed = 77;
        // Joins the row after makeRow has filled it, overlapping houses already there, and before
        // prepare builds the row's profile.
        r2.buildings.push_back(church);

        rows = {r0, r1, r2};
    }
};

} // namespace

gfx::Image harbourDusk(int w, int h) {
    const float pix = 1.0f / static_cast<float>(h);
    HarbourDusk s;
    // Comes after the constructor has completed the rows and before the first pixel is shaded.
    s.prepare(-0.5f * static_cast<float>(w) * pix - 4 * pix, pix);
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    Finish f;
    f.exposure = 0.85f;
    f.bloom = 0.09f;
    f.vignette = 0.32f;
    f.seed = 6006;
    return finish(c, f);
}

} // namespace photos
