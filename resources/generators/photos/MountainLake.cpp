// Mountain ranges at golden hour over a still lake: the sun just above the
// farthest ridge, ranges fading into haze, pines on the far shore and the
// whole view mirrored in the water.
#include "resources/generators/photos/Land.h"
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

namespace {

// Paints the view from a layout that is worked out once and then only read. Construction fills in
// the sky and cloud settings, samples four ridge crests into tables and lists the pines. After
// that shade runs for each pixel and sends it to above or, from the waterline down, to lake, which
// calls above again at mirrored heights and adds ripples and sun glitter. The drawing methods are
// const, so one scene can serve several threads. ridges and tops are read by the same index and
// must grow together.
struct MountainLake {
    Sky sky;
    CloudDeck wisps;
    std::vector<Ridge> ridges;   // far to near
    std::vector<Profile> tops;   // their crest lines over the frame
    PineStand pines;
    float waterV = 0.715f;

    MountainLake(float uMin, float pix) {
        sky.horizonV = 0.715f;
        sky.stops = {{0.00f, srgb(255, 206, 150) * 1.5f}, {0.10f, srgb(255, 184, 120) * 1.2f},
                     {0.24f, srgb(222, 176, 150)},       {0.38f, srgb(130, 150, 184)},
                     {0.55f, srgb(70, 108, 160)},        {0.72f, srgb(36, 66, 128)}};
        sky.sunU = 0.08f;
        sky.sunV = 0.395f;
        sky.sunRadius = 0.016f;
        sky.sunColor = {1.0f, 0.86f, 0.62f};
        sky.sunIntensity = 45.0f;
        sky.glowColor = {1.0f, 0.62f, 0.28f};
        sky.glowNear = 1.8f; sky.glowMid = 0.6f; sky.glowFar = 0.25f;
        sky.hazeColor = {1.0f, 0.72f, 0.45f};
        sky.hazeAmount = 0.3f; sky.hazeHeight = 0.08f;

        wisps.height = 0.12f; wisps.scaleX = 10.0f; wisps.scaleZ = 9.0f;
        wisps.cover = 0.6f; wisps.softness = 0.2f;
        wisps.minE = 0.36f; wisps.maxE = 0.75f;
        wisps.shade = srgb(150, 120, 130); wisps.lit = Vec3(2.0f, 1.3f, 0.7f);
        wisps.litWidth = 0.3f; wisps.opacity = 0.7f; wisps.seed = 31;

        const struct { float base, amp, freq, off, haze; uint32_t seed; } r[] = {
            {0.60f, 0.20f, 2.2f, 1.3f, 0.6f, 401},
            {0.64f, 0.12f, 3.1f, 7.7f, 0.42f, 409},
            {0.675f, 0.08f, 4.3f, 3.1f, 0.26f, 419},
            {0.70f, 0.05f, 6.0f, 9.4f, 0.1f, 431},
        };
        for (const auto& x : r) {
            Ridge g;
            g.baseV = x.base; g.amp = x.amp; g.freq = x.freq; g.offset = x.off;
            g.haze = x.haze; g.seed = x.seed;
            g.detail = 0.002f + (1.0f - x.haze) * 0.004f;
            g.colour = srgb(10, 16, 22);
            ridges.push_back(g);
            Profile t;
            // The crest is sampled every quarter pixel and 0.05 past both frame edges, which
            // leaves room for the sideways nudge that lake gives to u. The lambda holds g by
            // reference, which works because build calls it at once.
            t.build([&g](float u) { return g.top(u); }, uMin - 0.05f, -uMin + 0.05f, pix * 0.25f);
            tops.push_back(std::move(t));
        }
        // A stand of pines on the far shore, thinning toward the middle.
        Dice d(557);
        // The trees share one number stream, so a draw added or removed here changes those that
        // follow.
        for (float x = -0.75f; x < 0.75f; x += d.range(0.006f, 0.02f)) {
            float edge = std::fabs(x - 0.05f);
            // Within 0.12 of u = 0.05, about four trees in five are dropped.
            if (edge < 0.12f && d.next() < 0.8f) continue;
            Pine p;
            p.x = x;
            p.baseV = waterV - 0.001f;
            p.height = d.range(0.025f, 0.06f) * (0.6f + std::min(edge, 0.6f));
            p.width = p.height * d.range(0.3f, 0.42f);
            p.seed = d.bits();
            pines.add(p);
        }
        // Two tall ones framing the right side.
        for (auto [x, h] : {std::pair{0.3f, 0.36f}, {0.36f, 0.27f}, {-0.33f, 0.3f}}) {
            Pine p;
            p.x = x; p.baseV = waterV + 0.004f; p.height = h; p.width = h * 0.3f; p.seed = d.bits();
            pines.add(p);
        }
    }

    Vec3 above(float u, float v, float pix) const {
        float e = sky.elevation(v);
        Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
        c = wisps.over(c, u, e, sky.sunU, sky.elevation(sky.sunV));
        // Painted far to near, so a nearer ridge covers those behind it.
        for (size_t i = 0; i < ridges.size(); ++i) {
            const Ridge& r = ridges[i];
            float top = tops[i].at(u);
            float cov = coverBelow(v, top, pix);
            if (cov <= 0) continue;
            Vec3 hazeCol = sky.light(u, top + 0.02f) * 0.75f;
            // Crests toward the sun catch a rim of light; lower slopes sink into mist.
            float depth = v - top;
            float sunNear = std::exp(-sky.sunDistance(u, top) / 0.15f);
            // Gullies and slopes: darker and lighter streaks running down the face.
            float tex = fbm2(u * r.freq * 14.0f, v * 30.0f + u * 8.0f, 4, r.seed + 9) * 0.5f + 0.5f;
            // The rim fades over about 1.2 pixels below the crest, so it stays a thin line at any
            // frame size; haze 0.6 cuts it to 0.4 of its strength.
            Vec3 land = r.colour * (0.5f + 1.2f * tex) + sky.glowColor * (sunNear * 1.2f * std::exp(-depth / (1.2f * pix)) * (1.0f - r.haze));
            // With tex at 0.5, the farthest ridge goes from 0.6 mist at its crest to 0.72 at 0.08
            // below it, the nearest from 0.1 to 0.37.
            float mist = clamp01(r.haze * (0.75f + 0.5f * tex) + (1.0f - r.haze) * 0.3f * smoothstep(0.0f, 0.08f, depth));
            c = mix(c, mix(land, hazeCol, mist), cov);
        }
        float cov = pines.coverage(u, v, pix);
        if (cov > 0) {
            Vec3 mistCol = sky.light(u, waterV - 0.02f);
            c = mix(c, mix(srgb(5, 8, 8), mistCol, 0.05f), cov);
        }
        // Mist lying on the water.
        c += sky.light(u, waterV - 0.02f) * (0.12f * std::exp(-std::fabs(v - waterV) / 0.01f));
        return c;
    }

    Vec3 lake(float u, float v, float pix) const {
        float t = v - waterV;
        Vec3 acc;
        constexpr int kSamples = 4;
        for (int k = 0; k < kSamples; ++k) {
            // Offsets of -0.375, -0.125, 0.125 and 0.375 pixels, so ripples finer than a pixel are
            // averaged.
            float jv = (static_cast<float>(k) + 0.5f - 0.5f * kSamples) / kSamples * pix;
            // The floor keeps the division and the logarithm finite at the waterline, where t is
            // zero.
            float tt = std::max(t + jv, 0.0008f);
            float wu = u / tt, wv = std::log(tt);
            float slope = fbm2(wu * 0.7f, wv * 8.0f, 3, 611) * 0.6f + fbm2(wu * 2.0f, wv * 30.0f, 2, 617) * 0.4f;
            // Mirrors v about the waterline, so 0.8 reads 0.63 before the ripple shifts it; the
            // shift grows toward the bottom of the frame.
            float mv = 2.0f * waterV - v - jv + slope * (0.004f + 0.05f * t);
            // The cap keeps the mirrored row above the water when a ripple would push it past the
            // shore.
            acc += above(u + slope * 0.004f * t, std::min(mv, waterV - 0.0004f), pix);
        }
        Vec3 refl = acc * (1.0f / kSamples);
        float fres = mixf(0.85f, 0.45f, smoothstep(0.0f, 0.3f, t));
        Vec3 c = mix(srgb(6, 10, 14), refl, fres);
        float z = 0.03f / std::max(t, 0.001f);
        float w = 0.01f + t * 0.18f;
        float x = (u - sky.sunU) / w;
        float s = noise2(u * z * 50.0f, z * 150.0f, 623) * 0.5f + 0.5f;
        // Noise below the midpoint gives no glint, and the fourth power favours the peaks: 0.75
        // becomes 0.0625.
        s = std::pow(clamp01((s - 0.5f) / 0.5f), 4.0f);
        c += sky.sunColor * (std::exp(-x * x) * 5.0f * s * std::exp(-t / 0.15f));
        return c;
    }

    Vec3 shade(float u, float v, float pix) const { return v < waterV ? above(u, v, pix) : lake(u, v, pix); }
};

} // namespace

gfx::Image mountainLake(int w, int h) {
    const float pix = 1.0f / static_cast<float>(h);
    // The first argument is the left edge in scene units, about -0.889 for a 1920 x 1080 frame.
    MountainLake s(-0.5f * static_cast<float>(w) * pix, pix);
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    Finish f;
    f.exposure = 0.72f;
    f.bloom = 0.08f;
    f.vignette = 0.3f;
    f.contrast = 1.15f;
    f.seed = 3003;
    return finish(c, f);
}

} // namespace photos
