// A pine forest at sunrise in fog: stands of pines fading into the mist one
// behind the other, the low sun glowing through them and shafts of light
// falling between the near trunks.
#include "resources/generators/photos/Land.h"
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

namespace {

// Pines of one depth standing on their strip of forest floor.
struct Stand {
    PineStand trees;
    float fog = 0.5f;
    float groundV = 0.7f;

    float coverage(float u, float v, float pix) const {
        float c = trees.coverage(u, v, pix);
        float floorTop = groundV + 0.004f * noise1(u * 40.0f, 991);
        // Grass along the floor of the nearest stand.
        if (groundV > 0.8f) floorTop -= 0.012f * std::pow(std::fabs(fbm1(u * 300.0f, 3, 997)), 0.7f);
        return std::max(c, coverBelow(v, floorTop, pix));
    }
};

struct FoggyForest {
    Sky sky;
    std::vector<Stand> stands;   // far to near

    FoggyForest() {
        sky.horizonV = 0.64f;
        sky.stops = {{0.00f, srgb(250, 214, 170) * 1.3f}, {0.12f, srgb(236, 196, 160)},
                     {0.3f, srgb(190, 170, 160)},         {0.64f, srgb(120, 126, 140)}};
        sky.sunU = 0.06f;
        sky.sunV = 0.4f;
        sky.sunRadius = 0.018f;
        sky.sunColor = {1.0f, 0.86f, 0.62f};
        sky.sunIntensity = 22.0f;
        sky.glowColor = {1.0f, 0.7f, 0.38f};
        sky.glowNear = 2.2f; sky.glowMid = 0.9f; sky.glowFar = 0.3f;
        sky.glowNearW = 0.035f; sky.glowMidW = 0.14f; sky.glowFarW = 0.5f;
        sky.hazeColor = {1.0f, 0.8f, 0.6f};
        sky.hazeAmount = 0.3f; sky.hazeHeight = 0.12f;

        const struct { float ground, minH, maxH, gap, fog; uint32_t seed; } layers[] = {
            {0.645f, 0.03f, 0.07f, 0.006f, 0.82f, 1101},
            {0.665f, 0.06f, 0.13f, 0.012f, 0.65f, 1109},
            {0.70f, 0.12f, 0.24f, 0.022f, 0.45f, 1117},
            {0.76f, 0.25f, 0.45f, 0.05f, 0.25f, 1123},
            {0.92f, 1.0f, 1.4f, 0.13f, 0.06f, 1129},
        };
        for (const auto& l : layers) {
            Stand s;
            s.fog = l.fog;
            s.groundV = l.ground;
            Dice d(l.seed);
            for (float x = -0.9f; x < 0.9f; x += l.gap * d.range(0.5f, 1.5f)) {
                // Keep a clearing round the sun in the nearer stands.
                if (l.fog < 0.5f && std::fabs(x - sky.sunU) < 0.05f + 0.25f * (0.5f - l.fog) && d.next() < 0.85f) continue;
                Pine p;
                p.x = x;
                p.baseV = l.ground + d.range(-0.005f, 0.01f);
                p.height = d.range(l.minH, l.maxH);
                p.width = p.height * d.range(0.22f, 0.32f);
                p.seed = d.bits();
                s.trees.add(p);
            }
            stands.push_back(std::move(s));
        }
    }

    Vec3 fogAt(float u, float v) const {
        // Fog takes the sky's light, brightest toward the sun.
        return sky.light(u, std::min(v, sky.horizonV - 0.01f)) * 0.85f;
    }

    Vec3 shade(float u, float v, float pix) const {
        Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
        for (const Stand& s : stands) {
            float cov = s.coverage(u, v, pix);
            if (cov <= 0) continue;
            Vec3 tree = srgb(12, 14, 12) + sky.glowColor * (0.02f * (1.0f - s.fog));
            c = mix(c, mix(tree, fogAt(u, v), s.fog), cov);
        }
        // Ground mist lying between the stands.
        float m = std::exp(-std::fabs(v - 0.7f) / 0.07f);
        c = mix(c, fogAt(u, v), 0.25f * m);
        return c;
    }

    // What the shafts are made of: open sky near the sun.
    Vec3 opening(float u, float v, float pix) const {
        for (const Stand& s : stands)
            if (s.fog < 0.5f && s.coverage(u, v, pix) > 0.5f) return {};
        float d = sky.sunDistance(u, v);
        return sky.sunColor * (1.2f * std::exp(-d / 0.08f));
    }
};

} // namespace

gfx::Image foggyForest(int w, int h) {
    FoggyForest s;
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    Canvas open = renderScene(w / 4, h / 4, [&](float u, float v, float p) { return s.opening(u, v, p); });
    const float lx = s.sky.sunU * static_cast<float>(h) + 0.5f * static_cast<float>(w);
    const float ly = s.sky.sunV * static_cast<float>(h);
    Canvas shafts = lightShafts(open, w, h, lx, ly, 0.985f, 0.9f);
    for (size_t i = 0; i < c.px.size(); ++i) c.px[i] += shafts.px[i] * 0.9f;
    Finish f;
    f.exposure = 0.8f;
    f.bloom = 0.1f;
    f.vignette = 0.35f;
    f.contrast = 1.1f;
    f.seed = 5005;
    return finish(c, f);
}

} // namespace photos
