// Towers of a future city at dusk, seen across a bay: a bright band of sky
// over the skyline, the sun low between the towers, lit windows, glowing
// crowns and warning lights, and the whole skyline mirrored in the water.
#include "resources/generators/photos/City.h"
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

namespace {

struct FutureCity {
    Sky sky;
    CloudDeck streaks;
    std::vector<SkylineRow> rows;   // far to near
    float waterV = 0.756f;
    std::vector<std::pair<float, float>> beacons;   // red lights (u, v)

    explicit FutureCity(float uMin, float pix) {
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

        streaks.height = 0.08f; streaks.scaleX = 14.0f; streaks.scaleZ = 16.0f;
        streaks.cover = 0.56f; streaks.softness = 0.2f;
        streaks.minE = 0.12f; streaks.maxE = 0.75f;
        streaks.shade = srgb(80, 52, 84); streaks.lit = Vec3(2.4f, 1.1f, 0.5f);
        streaks.litWidth = 0.22f; streaks.opacity = 0.8f; streaks.seed = 5;

        RowStyle far;
        far.minH = 0.01f; far.maxH = 0.05f; far.minW = 0.008f; far.maxW = 0.026f;
        far.cell = 0.0022f; far.lit = 0.22f; far.mast = 0.05f;
        far.tallEvery = 0.08f; far.tallH = 0.09f;
        far.roofs = {Roof::Flat, Roof::Flat, Roof::Stepped};
        far.body = srgb(40, 30, 50);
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
        Dice d(733);
        for (const T& t : towers) {
            Building b;
            b.x0 = t.u - 0.5f * t.w;
            b.x1 = t.u + 0.5f * t.w;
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
            if (t.accent) b.accent = (d.next() < 0.5f) ? Vec3(0.3f, 1.6f, 2.4f) : Vec3(2.2f, 0.5f, 1.7f);
            b.seed = d.bits();
            r2.buildings.push_back(b);
        }
        rows = {r0, r1, r2};
        for (auto& r : rows) {
            r.prepare(uMin, pix);
            if (r.haze > 0.3f) continue;
            for (const Building& b : r.buildings)
                if (b.mastH > 0) beacons.push_back({b.centre(), b.top - b.roofH - b.mastH});
        }
    }

    Vec3 above(float u, float v, float pix) const {
        float e = sky.elevation(v);
        Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
        c = streaks.over(c, u, e, sky.sunU, sky.elevation(sky.sunV));
        Vec3 hazeCol = sky.light(u, sky.horizonV - 0.01f);
        for (const SkylineRow& r : rows) {
            int id;
            float cov = r.coverage(u, v, pix, id);
            if (cov <= 0 || id < 0) continue;
            Vec3 mirror = sky.light(u, sky.horizonV - 0.3f - 0.3f * (v - sky.horizonV + 0.4f));
            Vec3 f = r.facade(id, u, v, pix, mirror);
            // Denser haze low down, where the bay's evening mist lies.
            float low = std::exp(-(r.baseV - v) / 0.03f) * 0.25f;
            f = mix(f, hazeCol * 0.6f, clamp01(r.haze + low * (1.0f - r.haze)));
            c = mix(c, f, cov);
        }
        // Warning lights on the masts.
        for (const auto& [bu, bv] : beacons) {
            float du = (u - bu) / (pix * 1.6f), dv = (v - bv) / (pix * 1.6f);
            float q = du * du + dv * dv;
            if (q < 30.0f) c += Vec3(6.0f, 0.5f, 0.3f) * std::exp(-q);
        }
        // Lamps along the quay.
        float qd = (v - (waterV - 0.0025f)) / pix;
        if (std::fabs(qd) < 6.0f) {
            float cell = u / 0.017f;
            float dx = (fract(cell) - 0.5f) * 0.017f / pix;
            float on = rand2(static_cast<int>(std::floor(cell)), 3, 77) < 0.6f ? 1.0f : 0.0f;
            c += Vec3(2.0f, 1.4f, 0.8f) * (on * std::exp(-(dx * dx + qd * qd) * 0.8f));
        }
        return c;
    }

    Vec3 water(float u, float v, float pix) const {
        float t = v - waterV;
        Vec3 acc;
        // Many slopes per pixel: the reflection breaks into vertical streaks.
        constexpr int kSamples = 8;
        for (int k = 0; k < kSamples; ++k) {
            float jv = (static_cast<float>(k) + 0.5f - 0.5f * kSamples) / kSamples * pix;
            // Wave coordinates in perspective: rows crowd toward the horizon.
            float tt = std::max(t + jv, 0.0008f);
            float wu = u / tt, wv = std::log(tt);
            float swell = fbm2(wu * 0.9f, wv * 9.0f, 3, 211);
            float ripple = fbm2(wu * 2.5f, wv * 40.0f, 2, 217);
            float slope = swell * 0.6f + ripple * 0.4f;
            float mv = 2.0f * waterV - v - jv + slope * (0.012f + 0.16f * t);
            float mu = u + swell * (0.0015f + 0.01f * t);
            acc += above(mu, std::min(mv, waterV - 0.0005f), pix);
        }
        Vec3 refl = acc * (1.0f / kSamples);
        float fres = mixf(0.7f, 0.3f, smoothstep(0.0f, 0.25f, t));
        Vec3 body = srgb(6, 8, 16);
        Vec3 c = mix(body, refl, fres);
        // The sun's path.
        float z = 0.025f / std::max(t, 0.001f);
        float w = 0.01f + t * 0.22f;
        float x = (u - sky.sunU) / w;
        float s = noise2(u * z * 50.0f, z * 150.0f, 223) * 0.5f + 0.5f;
        s = std::pow(clamp01((s - 0.45f) / 0.55f), 4.0f);
        c += sky.sunColor * (std::exp(-x * x) * (6.0f * s * std::exp(-t / 0.2f) + 0.2f));
        return c;
    }

    Vec3 shade(float u, float v, float pix) const { return v < waterV ? above(u, v, pix) : water(u, v, pix); }
};

} // namespace

gfx::Image futureCity(int w, int h) {
    const float pix = 1.0f / static_cast<float>(h);
    FutureCity s(-0.5f * static_cast<float>(w) * pix - 4 * pix, pix);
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
