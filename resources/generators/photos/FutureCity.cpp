// Towers of a future city at dusk, seen across a bay: a bright band of sky
// over the skyline, the sun low between the towers, lit windows, glowing
// crowns and warning lights, and the whole skyline mirrored in the water.
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Waterfront.h"

namespace photos {

namespace {

// The constructor only fills in settings; futureCity then calls prepare and shade, both inherited
// from Waterfront. Since v grows downward, heights are subtracted from a base line. The sky comes
// first because the rim lights further down read sunU from it.
struct FutureCity : Waterfront {
    FutureCity() {
        sky.horizonV = 0.75f;
        sky.stops = {{0.00f, srgb(255, 196, 130) * 1.6f}, {0.07f, srgb(252, 160, 104) * 1.2f},
                     {0.18f, srgb(214, 116, 112)},       {0.32f, srgb(120, 84, 138)},
                     {0.50f, srgb(48, 50, 108)},         {0.75f, srgb(14, 22, 62)}};
        sky.sunU = -0.045f;
        sky.sunV = 0.565f;
        sky.sunRadius = 0.0135f;
        sky.sunColor = {1.0f, 0.8f, 0.55f};
        sky.sunIntensity = 40.0f;
        sky.glowColor = {1.0f, 0.5f, 0.22f};
        sky.glowNear = 1.5f; sky.glowMid = 0.5f; sky.glowFar = 0.2f;
        sky.hazeColor = {1.0f, 0.62f, 0.35f};
        sky.hazeAmount = 0.5f; sky.hazeHeight = 0.06f;

        clouds.height = 0.08f; clouds.scaleX = 14.0f; clouds.scaleZ = 16.0f;
        clouds.cover = 0.56f; clouds.softness = 0.2f;
        clouds.minE = 0.12f; clouds.maxE = 0.75f;
        clouds.shade = srgb(80, 52, 84); clouds.lit = Vec3(2.4f, 1.1f, 0.5f);
        clouds.litWidth = 0.22f; clouds.opacity = 0.8f; clouds.seed = 5;

        RowStyle far;
        far.minH = 0.01f; far.maxH = 0.05f; far.minW = 0.008f; far.maxW = 0.026f;
        far.cell = 0.0022f; far.lit = 0.22f; far.mast = 0.05f;
        far.tallEvery = 0.08f; far.tallH = 0.09f;
        far.roofs = {Roof::Flat, Roof::Flat, Roof::Stepped};
        far.body = srgb(40, 30, 50);
        // Base lines step down from 0.748 through 0.752 to 0.756, around the horizon at 0.75,
        // while haze falls from 0.4 to 0.15 to 0.03, so nearer rows stand lower and clearer. At
        // 1080 pixels high each step is about four pixels.
        SkylineRow r0 = makeRow(-0.8f, 0.8f, 0.748f, far, 301);
        r0.haze = 0.4f;

        RowStyle mid;
        mid.minH = 0.03f; mid.maxH = 0.12f; mid.minW = 0.018f; mid.maxW = 0.05f;
        mid.tallEvery = 0.14f; mid.tallH = 0.22f;
        mid.cell = 0.003f; mid.lit = 0.2f; mid.mast = 0.25f; mid.gap = 0.01f;
        mid.roofs = {Roof::Flat, Roof::Stepped, Roof::Pointed, Roof::Slanted, Roof::Dome};
        mid.body = srgb(16, 12, 24); mid.glass = 0.04f; mid.accent = 0.12f;
        SkylineRow r1 = makeRow(-0.8f, 0.8f, 0.752f, mid, 419);
        r1.haze = 0.15f;

        // The near towers are placed by hand to frame the sun.
        SkylineRow r2;
        r2.baseV = 0.756f;
        r2.haze = 0.03f;
        r2.windowGain = 1.1f;
        // Taking the sun's own u keeps the lit edges facing it when the sun is moved. The far row
        // keeps the default black rim.
        r2.rimU = sky.sunU;
        r2.rim = Vec3(1.2f, 0.6f, 0.3f);
        r1.rimU = sky.sunU;
        r1.rim = Vec3(0.5f, 0.25f, 0.12f);
        struct T { float u, w, h; Roof roof; float roofH, mast; bool accent; };
        const T towers[] = {
            {-0.66f, 0.080f, 0.38f, Roof::Stepped, 0.03f, 0.05f, false},
            {-0.50f, 0.060f, 0.52f, Roof::Pointed, 0.08f, 0.06f, true},
            {-0.36f, 0.085f, 0.30f, Roof::Slanted, 0.05f, 0.0f, false},
            {-0.245f, 0.055f, 0.44f, Roof::Dome, 0.03f, 0.07f, true},
            {-0.155f, 0.050f, 0.20f, Roof::Flat, 0.0f, 0.03f, false},
            {0.085f, 0.055f, 0.26f, Roof::Stepped, 0.025f, 0.04f, false},
            {0.19f, 0.075f, 0.58f, Roof::Pointed, 0.12f, 0.05f, true},
            {0.30f, 0.060f, 0.36f, Roof::Flat, 0.0f, 0.09f, false},
            {0.42f, 0.090f, 0.47f, Roof::Dome, 0.04f, 0.0f, true},
            {0.56f, 0.070f, 0.33f, Roof::Slanted, 0.06f, 0.04f, false},
            {0.68f, 0.085f, 0.50f, Roof::Stepped, 0.05f, 0.06f, true},
        };
        // One generator serves the whole table in order, so inserting a tower or adding a draw
        // changes the look of the towers after it.
        Dice d(733);
        for (const T& t : towers) {
            Building b;
            b.x0 = t.u - 0.5f * t.w;
            b.x1 = t.u + 0.5f * t.w;
            // The table's height includes the roof shape but not the mast, so roofH is added back
            // to find the roof line. For the tower at 0.19 that is 0.756 - 0.58 + 0.12 = 0.296,
            // with the tip of the roof at 0.176.
            b.top = r2.baseV - t.h + t.roofH;
            b.roof = t.roof;
            b.roofH = t.roofH;
            b.mastH = t.mast;
            b.cellW = d.range(0.0034f, 0.0046f);
            b.cellH = b.cellW * d.range(1.15f, 1.4f);
            b.windowW = d.range(0.55f, 0.8f);
            b.windowH = d.range(0.5f, 0.7f);
            b.lit = d.range(0.12f, 0.3f);
            b.body = srgb(8, 7, 14) * d.range(0.8f, 1.2f);
            b.glass = d.range(0.05f, 0.1f);
            // Only accented towers take this extra draw, so flipping one flag also changes that
            // tower's seed and the windows of later towers.
            if (t.accent) b.accent = (d.next() < 0.5f) ? Vec3(0.3f, 1.6f, 2.4f) : Vec3(2.2f, 0.5f, 1.7f);
            b.seed = d.bits();
            r2.buildings.push_back(b);
        }
        // The rows are copied here, far to near, so changes to r0, r1 or r2 must come before this
        // line.
        rows = {r0, r1, r2};
    }
};

} // namespace

gfx::Image futureCity(int w, int h) {
    const float pix = 1.0f / static_cast<float>(h);
    FutureCity s;
    // Must run before shading, with the same pix. It starts four pixels left of the frame: at 1920
    // x 1080 the left edge is -0.889 and the start about -0.893.
    s.prepare(-0.5f * static_cast<float>(w) * pix - 4 * pix, pix);
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    Finish f;
    f.exposure = 0.9f;
    f.bloom = 0.1f;
    f.vignette = 0.3f;
    f.grain = 0.012f;
    f.seed = 2002;
    return finish(c, f);
}

} // namespace photos
