// A city street at night after rain, looking down its length: facades with
// lit windows and shop fronts on both sides, street lamps running to the
// vanishing point, car lights, and all of it reflected in the wet road.
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/PhotoKit.h"

namespace photos {

namespace {

struct Light {
    float x, y, z;      // metres: x across, y up, z ahead
    Vec3 colour;
    float size;         // radius in metres
};

struct NightStreet {
    static constexpr float kCamH = 1.5f;
    static constexpr float kFocal = 1.05f;
    static constexpr float kHorizonV = 0.52f;
    static constexpr float kHalfStreet = 9.0f;     // facades stand this far from the middle
    static constexpr float kKerb = 6.0f;           // road edge
    std::vector<Light> lights;
    struct Projected { float u, v, r; Vec3 colour; float groundV; };
    std::vector<Projected> shown;

    NightStreet() {
        Dice d(1301);
        // Street lamps on both kerbs.
        for (float z = 8.0f; z < 420.0f; z += 26.0f)
            for (float side : {-1.0f, 1.0f})
                lights.push_back({side * (kKerb + 0.6f), 6.5f, z + (side > 0 ? 13.0f : 0.0f), Vec3(5.0f, 3.4f, 1.8f), 0.28f});
        // Cars: tail lights going away on the right lane, headlights coming on the left.
        for (float z = 22.0f; z < 380.0f; z += d.range(18.0f, 60.0f)) {
            float x = d.range(1.0f, 3.5f);
            for (float o : {-0.75f, 0.75f}) lights.push_back({x + o, 0.8f, z, Vec3(4.0f, 0.25f, 0.12f), 0.12f});
        }
        for (float z = 40.0f; z < 400.0f; z += d.range(30.0f, 80.0f)) {
            float x = -d.range(1.0f, 3.5f);
            for (float o : {-0.75f, 0.75f}) lights.push_back({x + o, 0.7f, z, Vec3(6.0f, 5.6f, 4.8f), 0.16f});
        }
        // Traffic lights at a crossing.
        for (float side : {-1.0f, 1.0f}) lights.push_back({side * (kKerb - 0.3f), 4.2f, 60.0f, Vec3(0.3f, 4.0f, 1.6f), 0.14f});
        for (const Light& l : lights) {
            Projected p;
            p.u = l.x / l.z * kFocal;
            p.v = kHorizonV - (l.y - kCamH) / l.z * kFocal;
            p.r = l.size / l.z * kFocal;
            p.groundV = kHorizonV + kCamH / l.z * kFocal;
            p.colour = l.colour;
            shown.push_back(p);
        }
    }

    // Height of the building line at distance z on one side.
    static float roofAt(float z, float side) {
        float lot = std::floor(z / 14.0f);
        return 9.0f + 22.0f * rand2(static_cast<int>(lot), side > 0 ? 1 : 2, 1311);
    }

    Vec3 sky(float u, float v) const {
        float e = kHorizonV - v;
        Vec3 c = mix(srgb(70, 50, 48), srgb(6, 10, 30), smoothstep(0.0f, 0.4f, e));
        // City glow down the street.
        c += Vec3(0.9f, 0.5f, 0.25f) * (0.3f * std::exp(-std::sqrt(u * u + e * e) / 0.06f));
        return c;
    }

    Vec3 facade(float z, float y, float side, float t, float pix) const {
        float lot = std::floor(z / 14.0f);
        uint32_t seed = hash2(static_cast<int>(lot), side > 0 ? 1 : 2, 1319);
        Vec3 wall = srgb(16, 14, 16) * (0.6f + 0.8f * rand01(seed));
        float foot = t * pix / kFocal * 1.4f;   // metres per pixel there
        if (y < 3.6f) {
            // Shop fronts: big lit windows, awnings and signs.
            float cz = pulseCoverage((z - foot) / 7.0f, (z + foot) / 7.0f, 0.7f);
            float cy = y > 0.4f && y < 3.0f ? 1.0f : 0.0f;
            int shop = static_cast<int>(std::floor(z / 7.0f));
            float kind = rand2(shop, side > 0 ? 3 : 4, 1321);
            Vec3 glow = kind < 0.3f ? Vec3(1.3f, 0.75f, 0.35f) : kind < 0.5f ? Vec3(0.3f, 0.6f, 1.4f)
                      : kind < 0.6f ? Vec3(1.4f, 0.2f, 0.6f) : Vec3(0.8f, 0.6f, 0.42f);
            if (kind > 0.85f) glow = glow * 0.08f;   // closed for the night
            Vec3 c = mix(wall * 0.6f, glow, cz * cy);
            if (y > 3.1f && y < 3.5f) c = mix(c, glow * 1.6f, cz * (kind < 0.6f ? 1.0f : 0.0f));
            return c;
        }
        float gz = (z - 0.6f) / 2.6f, gy = (y - 4.0f) / 3.2f;
        float fz = foot / 2.6f, fy = foot / 3.2f;
        float cov = pulseCoverage(gz - fz, gz + fz, 0.5f) * pulseCoverage(gy - fy, gy + fy, 0.55f);
        int col = static_cast<int>(std::floor(gz)), row = static_cast<int>(std::floor(gy));
        float r = rand2(col, row + (side > 0 ? 500 : 900), 1327);
        Vec3 win = r < 0.3f ? Vec3(1.2f, 0.75f, 0.38f) * (0.3f + rand2(col, row, 1329)) : wall * 0.4f;
        return mix(wall, win, cov);
    }

    // Glow of the lights and their smeared reflections in the road.
    Vec3 lightsAt(float u, float v, float pix, bool road) const {
        Vec3 c;
        for (const Projected& p : shown) {
            float du = (u - p.u);
            float r = std::max(p.r, pix * 0.8f);
            if (!road) {
                float d2 = (du * du + (v - p.v) * (v - p.v)) / (r * r);
                if (d2 < 400.0f) c += p.colour * (std::exp(-d2) * 2.0f + 0.06f / (1.0f + d2 * 0.3f));
            } else if (v > p.groundV - 0.002f) {
                // Mirror image below the foot of the light, stretched down the wet road.
                float mv = 2.0f * p.groundV - p.v;
                float len = (mv - p.groundV) * 0.9f + r * 3.0f + pix;
                float sx = du / (r * 1.4f + pix);
                float sy = (v - mv) / len;
                float q = sx * sx + sy * sy;
                if (q < 40.0f) c += p.colour * (0.35f * std::exp(-q));
            }
        }
        return c;
    }

    Vec3 shade(float u, float v, float pix) const {
        float dy = (kHorizonV - v) / kFocal, dx = u / kFocal;   // per metre ahead
        float best = 1e9f;
        Vec3 c = sky(u, v);
        bool road = false;
        // Facades.
        if (std::fabs(dx) > 1e-5f) {
            float side = dx > 0 ? 1.0f : -1.0f;
            float z = kHalfStreet / std::fabs(dx);
            float y = kCamH + dy * z;
            if (y > 0 && y < roofAt(z, side)) {
                best = z;
                c = facade(z, y, side, z, pix);
                // Lamps light the lower walls.
                c += Vec3(0.05f, 0.032f, 0.016f) * std::exp(-std::fabs(y - 5.0f) / 3.0f);
            }
        }
        // Road and pavements.
        if (dy < 0) {
            float z = kCamH / -dy;
            if (z < best) {
                best = z;
                float x = dx * z;
                bool pavement = std::fabs(x) > kKerb;
                float foot = z * pix / kFocal;
                float wet = 0.55f + 0.35f * (fbm2(x * 0.3f, z * 0.15f, 3, 1337) * 0.5f + 0.5f);
                Vec3 asphalt = pavement ? srgb(30, 28, 30) : srgb(12, 12, 14);
                // Lane markings fade out where they get finer than a pixel.
                float dash = std::fabs(x) < 0.08f + foot ? pulseCoverage(z / 6.0f - 0.5f * foot / 6.0f, z / 6.0f + 0.5f * foot / 6.0f, 0.5f) : 0.0f;
                asphalt = mix(asphalt, srgb(150, 140, 120), dash * 0.6f);
                // Pools of lamp light along the kerbs.
                float pool = 0;
                for (float lz = std::floor((z - 13.0f) / 26.0f) * 26.0f + 8.0f; lz < z + 30.0f; lz += 13.0f) {
                    float side = (static_cast<int>(std::lround((lz - 8.0f) / 13.0f)) % 2 == 0) ? -1.0f : 1.0f;
                    float ddx = x - side * (kKerb + 0.6f), ddz = z - lz;
                    pool += std::exp(-(ddx * ddx + ddz * ddz) / 30.0f);
                }
                c = asphalt * (1.0f + pool * 4.0f) + Vec3(0.16f, 0.1f, 0.05f) * pool;
                // The wet road mirrors the sky glow and the facades above it.
                c += sky(u, 2.0f * kHorizonV - v) * (0.25f * wet);
                road = true;
            }
        }
        // Haze down the street.
        float fog = best < 1e8f ? 1.0f - std::exp(-best / 260.0f) : 0.0f;
        c = mix(c, srgb(60, 44, 44), fog * 0.8f);
        c += lightsAt(u, v, pix, false);
        if (road && best < 1e8f && v > kHorizonV) c += lightsAt(u, v, pix, true) * 0.8f;
        return c;
    }
};

} // namespace

gfx::Image nightStreet(int w, int h) {
    NightStreet s;
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    Finish f;
    f.exposure = 1.0f;
    f.bloom = 0.14f;
    f.bloomThreshold = 0.7f;
    f.vignette = 0.4f;
    f.grain = 0.022f;
    f.seed = 7007;
    return finish(c, f);
}

} // namespace photos
