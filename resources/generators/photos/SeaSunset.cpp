// Low sun over a calm sea: warm horizon, layered stratus, a far headland, a
// glitter path on the water and dark rocks in the foreground.
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

namespace {

// The constructor fills in the sky and both cloud decks; after that the methods only read them.
// shade() is the entry point: it picks above() or sea() by the horizon, then lays the rocks over
// either.
struct SeaSunset {
    Sky sky;
    CloudDeck high, low;

    SeaSunset() {
        sky.horizonV = 0.60f;
        // Elevations must ascend, because Sky::light walks the stops in order.
        sky.stops = {{0.00f, srgb(255, 176, 100) * 1.3f}, {0.05f, srgb(246, 142, 92)},
                     {0.14f, srgb(214, 112, 104)}, {0.26f, srgb(136, 88, 122)},
                     {0.42f, srgb(60, 58, 110)},  {0.62f, srgb(22, 32, 78)}};
        sky.sunU = 0.07f;
        // This puts the sun's centre 0.034 above the horizon. With a radius of 0.017 the whole
        // disc clears the water.
        sky.sunV = 0.566f;
        sky.sunRadius = 0.017f;
        sky.sunColor = {1.0f, 0.78f, 0.5f};
        sky.sunIntensity = 45.0f;
        sky.glowColor = {1.0f, 0.55f, 0.22f};
        sky.glowNear = 1.6f; sky.glowMid = 0.55f; sky.glowFar = 0.18f;
        sky.hazeColor = {1.0f, 0.6f, 0.3f};
        sky.hazeAmount = 0.6f;

        high.height = 0.09f; high.scaleX = 22.0f; high.scaleZ = 7.0f;
        high.cover = 0.50f; high.softness = 0.22f;
        high.minE = 0.10f; high.maxE = 0.62f;
        high.shade = srgb(70, 48, 72); high.lit = Vec3(2.2f, 1.0f, 0.45f);
        high.litWidth = 0.3f; high.seed = 11;

        low.height = 0.02f; low.scaleX = 30.0f; low.scaleZ = 9.0f;
        low.cover = 0.55f; low.softness = 0.18f;
        // CloudDeck::density starts its upper fade 0.1 below maxE, so this deck already thins from
        // elevation 0.02 while its lower edge is still fading in up to 0.042.
        low.minE = 0.012f; low.maxE = 0.12f;
        low.shade = srgb(96, 56, 70); low.lit = Vec3(3.0f, 1.5f, 0.6f);
        low.litWidth = 0.12f; low.opacity = 0.85f; low.seed = 23;
    }

    // Height of the far headland above the horizon (left part of the view).
    float headland(float u) const {
        // Zero right of u -0.02, full between -0.2 and -0.75, and gone again by -1.
        float env = smoothstep(-0.02f, -0.2f, u) * (1.0f - smoothstep(-0.75f, -1.0f, u));
        float n = 0.55f + 0.45f * ridged1(u * 7.0f + 3.0f, 5, 41);
        return 0.046f * env * n;
    }

    // Composited from back to front: sky and disc, high deck, low deck, headland. sea() looks up
    // its reflections here too, so a change shows in the water as well.
    Vec3 above(float u, float v, float pix) const {
        float e = sky.elevation(v);
        const float se = sky.elevation(sky.sunV);
        Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
        c = high.over(c, u, e, sky.sunU, se);
        c = low.over(c, u, e, sky.sunU, se);
        float top = sky.horizonV - headland(u);
        float cov = coverBelow(v, top, pix);
        if (cov > 0) {
            // Some of the light near the horizon is mixed into the land, so it looks distant
            // rather than plain dark.
            Vec3 land = mix(srgb(22, 12, 24), sky.light(u, sky.horizonV - 0.002f) * 0.5f, 0.3f);
            c = mix(c, land, cov);
        }
        return c;
    }

    // Water below the horizon: several wave samples inside the pixel, each
    // reflecting the view above at its own slope.
    Vec3 sea(float u, float v, float pix) const {
        // Each sample falls in its own quarter of the pixel's height; averaging them calms ripples
        // finer than a pixel.
        static const float jitter[4][2] = {{-0.3f, -0.375f}, {0.25f, -0.125f}, {-0.1f, 0.125f}, {0.35f, 0.375f}};
        Vec3 acc;
        for (const auto& j : jitter) acc += seaSample(u + j[0] * pix, v + j[1] * pix, pix);
        return acc * 0.25f;
    }

    Vec3 seaSample(float u, float v, float pix) const {
        // The floor matters because jitter can lift a sample to or above the horizon, and z
        // divides by t. Depth 0.03 gives z 1, depth 0.3 gives 0.1, so waves shrink toward the
        // horizon.
        float t = std::max(v - sky.horizonV, 0.0004f);
        float z = 0.03f / t;
        // Long swells and small ripples, stretched across the view.
        float swell = fbm2(u * z * 3.0f, z * 9.0f, 4, 101);
        float ripple = fbm2(u * z * 14.0f, z * 48.0f, 2, 103);
        float slope = swell * 0.55f + ripple * 0.45f;
        // Flat water would mirror elevation t; the slope shifts that, more so near the viewer. The
        // floor keeps the lookup above the horizon.
        float er = std::max(t + slope * (0.035f + 0.12f * t), 0.0004f);
        float du = (ripple * 0.6f + swell * 0.4f) * (0.004f + t * 0.04f);
        Vec3 refl = above(u + du, sky.horizonV - er, pix);
        // Reflection is strongest at the grazing view near the horizon and weakest from depth 0.3
        // on.
        float fres = mixf(0.8f, 0.1f, smoothstep(0.0f, 0.3f, t)) * (0.85f + 0.3f * slope);
        Vec3 body = srgb(8, 12, 24) + sky.light(u, sky.horizonV - 0.05f) * 0.02f;
        Vec3 c = mix(body, refl, clamp01(fres));

        // The sun's path: a soft band and sparkles where waves face it.
        float w = 0.012f + t * 0.3f;
        float x = (u - sky.sunU) / w;
        float path = std::exp(-x * x);
        float sparkle = noise2(u * z * 55.0f, z * 170.0f, 107) * 0.5f + 0.5f;
        // The fourth power leaves only the crests: noise of 0.7 becomes 0.5 and then 0.0625, and
        // anything up to 0.4 gives nothing.
        sparkle = std::pow(clamp01((sparkle - 0.4f) / 0.6f), 4.0f) * (0.6f + 0.4f * (swell * 0.5f + 0.5f));
        float fade = std::exp(-t / 0.22f);
        c += sky.sunColor * (path * (14.0f * sparkle * fade + 0.4f * std::exp(-t / 0.05f)));
        return c;
    }

    // Rocks along the bottom left, rim-lit where they face the light.
    float rockTop(float u) const {
        // Returns the v of the rock edge, so a smaller result means taller rock. The mound grows
        // toward the left, with a low one on the right and a gap between them for the sun's path.
        float body = 0.19f * smoothstep(0.02f, -0.42f, u) + 0.03f * smoothstep(0.16f, 0.4f, u);
        float boulders = 0.025f * ridged1(u * 9.0f + 2.0f, 4, 61) + 0.006f * fbm1(u * 120.0f, 3, 67);
        float jag = boulders * (0.3f + smoothstep(0.1f, -0.1f, u) + smoothstep(0.16f, 0.3f, u));
        return 1.0f - body - jag;
    }

    Vec3 shade(float u, float v, float pix) const {
        Vec3 c = v < sky.horizonV ? above(u, v, pix) : sea(u, v, pix);
        float top = rockTop(u);
        float cov = coverBelow(v, top, pix);
        if (cov > 0) {
            float depth = v - top;
            float tex = fbm2(u * 40.0f, v * 40.0f, 4, 71) * 0.5f + 0.5f;
            Vec3 rock = srgb(14, 10, 12) * (0.6f + 0.8f * tex);
            float facing = clamp01((rockTop(u - 0.004f) - top) * 150.0f);
            rock += sky.glowColor * (0.3f * facing * std::exp(-depth / 0.0009f));
            c = mix(c, rock, cov);
        }
        return c;
    }
};

} // namespace

// One scene object is built up front and shared by reference across the pixels.
gfx::Image seaSunset(int w, int h) {
    SeaSunset s;
    Canvas c = renderScene(w, h, [&](float u, float v, float pix) { return s.shade(u, v, pix); });
    Finish f;
    f.exposure = 0.9f;
    f.bloom = 0.08f;
    f.vignette = 0.35f;
    f.seed = 1001;
    return finish(c, f);
}

} // namespace photos
