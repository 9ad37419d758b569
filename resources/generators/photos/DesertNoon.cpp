// Sand dunes under a high sun: deep blue sky paling to the horizon, far mesas
// in haze, and a dune field ray-marched as a height field so that crests,
// slip faces and wind ripples take the light as sand does.
#include "resources/generators/photos/Pictures.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

namespace {

struct V3 {
    float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 normalize(V3 a) { return a * (1.0f / std::sqrt(dot(a, a))); }

struct DesertNoon {
    Sky sky;
    CloudDeck cirrus;
    static constexpr float kCamH = 42.0f;     // metres above the sand, on a high crest
    static constexpr float kFocal = 1.1f;     // frame heights per unit of ray slope
    static constexpr float kFar = 4000.0f;
    V3 sun;

    DesertNoon() {
        sky.horizonV = 0.59f;
        sky.stops = {{0.00f, srgb(236, 228, 214) * 1.15f}, {0.04f, srgb(200, 212, 228)},
                     {0.14f, srgb(128, 170, 216)},         {0.30f, srgb(62, 118, 194)},
                     {0.56f, srgb(24, 70, 162)}};
        sky.sunU = -0.11f;
        sky.sunV = 0.12f;
        sky.sunRadius = 0.014f;
        sky.sunColor = {1.0f, 0.98f, 0.92f};
        sky.sunIntensity = 70.0f;
        sky.glowColor = {1.0f, 0.95f, 0.85f};
        sky.glowNear = 2.2f; sky.glowMid = 0.45f; sky.glowFar = 0.12f;
        sky.glowNearW = 0.02f; sky.glowMidW = 0.08f; sky.glowFarW = 0.35f;
        sky.hazeColor = {1.0f, 0.92f, 0.8f};
        sky.hazeAmount = 0.25f; sky.hazeHeight = 0.03f; sky.hazeSpread = 1.5f;

        cirrus.height = 0.2f; cirrus.scaleX = 6.0f; cirrus.scaleZ = 3.0f;
        cirrus.cover = 0.62f; cirrus.softness = 0.25f;
        cirrus.minE = 0.2f; cirrus.maxE = 0.56f;
        cirrus.shade = srgb(200, 210, 228); cirrus.lit = Vec3(1.6f, 1.55f, 1.45f);
        cirrus.litWidth = 0.3f; cirrus.opacity = 0.45f; cirrus.seed = 71;

        // The light comes from the sun's place in the frame, turned a little
        // to the left so that the faces toward the camera are half lit.
        sun = normalize({-1.0f, 0.32f, 0.45f});
    }

    // Transverse dunes: gentle windward slopes toward the camera, steep slip
    // faces behind sharp crests, all wandering with the noise.
    float height(float x, float z) const {
        float warp = 60.0f * fbm2(x * 0.004f, z * 0.004f, 3, 901);
        float lambda = 140.0f;
        float p = fract((z + warp + 0.8f * x) / lambda);
        const float crest = 0.72f;
        float prof = p < crest ? p / crest : (1.0f - p) / (1.0f - crest);
        prof = prof * prof * (3.0f - 2.0f * prof) * 0.7f + prof * 0.3f;
        float amp = 16.0f + 10.0f * fbm2(x * 0.002f + 3.0f, z * 0.002f, 2, 907);
        float swell = 6.0f * fbm2(x * 0.006f, z * 0.006f, 2, 911);
        return amp * prof + swell;
    }

    Vec3 sand(V3 dir, float t, float pix) const {
        V3 p = V3{0, kCamH, 0} + dir * t;
        float e = std::max(0.05f, t * 0.002f);
        float h0 = height(p.x, p.z);
        float hx = 2.0f * (height(p.x + e, p.z) - h0);
        float hz = 2.0f * (height(p.x, p.z + e) - h0);
        // Wind ripples as a small tilt of the surface, fading once they are
        // finer than a pixel.
        float footprint = t * pix / kFocal;
        float fade = clamp01(1.0f - footprint / 0.05f);
        float rp = (p.z * 5.2f + p.x * 1.1f + 3.0f * fbm2(p.x * 0.4f, p.z * 0.4f, 2, 921)) * 6.2832f;
        float rip = std::sin(rp) * 0.05f * fade;
        V3 n = normalize({-hx / (2 * e), 1.0f, -hz / (2 * e) + rip});
        float lambert = std::max(0.0f, dot(n, sun));
        float skyTerm = 0.5f + 0.5f * n.y;
        Vec3 albedo = srgb(226, 160, 104) * (0.92f + 0.16f * fbm2(p.x * 0.05f, p.z * 0.05f, 2, 929));
        Vec3 c = albedo * (Vec3(1.0f, 0.95f, 0.86f) * (3.4f * lambert) + srgb(80, 120, 190) * (0.28f * skyTerm));
        // Haze thickens with distance toward the horizon's colour.
        float haze = 1.0f - std::exp(-t / 3000.0f);
        return mix(c, sky.light(0.0f, sky.horizonV - 0.004f) * 0.95f, haze);
    }

    // Mesas: flat tops with steep sides, far on the horizon.
    float mesa(float u) const {
        float h = 0;
        const float m[][3] = {{-0.52f, 0.08f, 0.028f}, {-0.32f, 0.035f, 0.018f}, {0.22f, 0.12f, 0.024f},
                              {0.5f, 0.05f, 0.034f}, {0.62f, 0.06f, 0.016f}};
        for (const auto& x : m) {
            float d = std::fabs(u - x[0]) - x[1];
            h = std::max(h, x[2] * (1.0f - smoothstep(0.0f, 0.012f, d)) * (0.9f + 0.1f * noise1(u * 90.0f, 851)));
        }
        return h;
    }

    Vec3 shade(float u, float v, float pix) const {
        float e = sky.elevation(v);
        Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
        c = cirrus.over(c, u, e, sky.sunU, sky.elevation(sky.sunV));
        float mc = coverBelow(v, sky.horizonV - mesa(u), pix);
        if (mc > 0) c = mix(c, mix(srgb(160, 100, 76), sky.light(u, sky.horizonV - 0.005f), 0.6f), mc);
        return c;
    }
};

} // namespace

// The sand is cast column by column: marching away from the camera, each
// step's ridge height projects to a screen row, and rows not yet covered take
// that step's distance. Two columns a pixel smooth the crests.
void castSand(const DesertNoon& s, Canvas& c) {
    const int w = c.w, h = c.h;
    const float pix = 1.0f / static_cast<float>(h);
    const float pitch = 0.0f;
    parallelRows(w, [&](int x) {
        const int rows = h;
        std::vector<Vec3> acc(static_cast<size_t>(rows));
        std::vector<float> hit(static_cast<size_t>(rows));
        std::vector<uint8_t> got(static_cast<size_t>(rows));
        for (int sub = 0; sub < 2; ++sub) {
            float u = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(sub) - 0.5f * static_cast<float>(w)) * pix;
            float dx = u / DesertNoon::kFocal;   // sideways metres per metre ahead
            std::fill(got.begin(), got.end(), 0);
            int ybuf = rows;                      // rows at and below this are done
            float prevT = 1.0f;
            for (float t = 1.0f; t < DesertNoon::kFar && ybuf > 0; t += 0.08f + t * 0.006f) {
                float H = s.height(dx * t, t);
                float v = s.sky.horizonV + pitch - (H - DesertNoon::kCamH) * DesertNoon::kFocal / t;
                int y = static_cast<int>(std::floor(v * static_cast<float>(h)));
                for (int r = std::max(y, 0); r < ybuf; ++r) {
                    hit[static_cast<size_t>(r)] = r == ybuf - 1 ? 0.5f * (t + prevT) : t;
                    got[static_cast<size_t>(r)] = 1;
                }
                ybuf = std::min(ybuf, std::max(y, 0));
                prevT = t;
            }
            for (int r = 0; r < rows; ++r) {
                size_t k = static_cast<size_t>(r);
                if (!got[k]) { acc[k] += c.at(x, r) * 0.5f; continue; }
                float v = (static_cast<float>(r) + 0.5f) * pix;
                V3 dir = normalize({u, s.sky.horizonV + pitch - v, DesertNoon::kFocal});
                // The hit distance measured along the view axis becomes one along the ray.
                float t = hit[k] / (dir.z);
                acc[k] += s.sand(dir, t, pix) * 0.5f;
            }
        }
        for (int r = 0; r < rows; ++r) c.at(x, r) = acc[static_cast<size_t>(r)];
    });
}

gfx::Image desertNoon(int w, int h) {
    DesertNoon s;
    Canvas c = renderScene(w, h, [&](float u, float v, float p) { return s.shade(u, v, p); });
    castSand(s, c);
    Finish f;
    f.exposure = 0.8f;
    f.bloom = 0.07f;
    f.vignette = 0.28f;
    f.contrast = 1.1f;
    f.seed = 4004;
    return finish(c, f);
}

} // namespace photos
