/*
 * Colours each point of a waterfront scene, either directly or as a reflection. prepare() comes
 * first, laying out the rows and collecting the mast lights that above() draws. water() calls
 * above() at mirrored points shifted by waves, so whatever is added there is reflected too.
 */
#include "resources/generators/photos/Waterfront.h"

namespace photos {

void Waterfront::prepare(float uMin, float pix) {
    // Cleared first, so preparing again for another frame does not duplicate lights.
    beacons.clear();
    for (auto& r : rows) {
        r.prepare(uMin, pix);
        if (r.haze > beaconHaze) continue;
        for (const Building& b : r.buildings)
            if (b.mastH > 0) beacons.push_back({b.centre(), b.top - b.roofH - b.mastH});
    }
}

Vec3 Waterfront::above(float u, float v, float pix) const {
    float e = sky.elevation(v);
    Vec3 c = sky.light(u, v) + sky.disc(u, v, pix);
    c = clouds.over(c, u, e, sky.sunU, sky.elevation(sky.sunV));
    Vec3 hazeCol = sky.light(u, sky.horizonV - 0.01f);
    // Rows are painted in list order, so nearer ones must come later to cover those behind.
    for (const SkylineRow& r : rows) {
        int id;
        float cov = r.coverage(u, v, pix, id);
        if (cov <= 0 || id < 0) continue;
        Vec3 mirror = sky.light(u, sky.horizonV - 0.3f - 0.3f * (v - sky.horizonV + 0.4f));
        Vec3 f = r.facade(id, u, v, pix, mirror);
        // Denser haze low down, where the bay's evening mist lies.
        float low = std::exp(-(r.baseV - v) / 0.03f) * mist;
        // Mist fills only what the row's own haze leaves: haze 0.2 with low 0.25 gives 0.4.
        f = mix(f, hazeCol * 0.6f, clamp01(r.haze + low * (1.0f - r.haze)));
        c = mix(c, f, cov);
    }
    // Warning lights on the masts.
    for (const auto& [bu, bv] : beacons) {
        float du = (u - bu) / (pix * 1.6f), dv = (v - bv) / (pix * 1.6f);
        float q = du * du + dv * dv;
        // Beyond this cutoff the exponential is negligible, so it is skipped.
        if (q < 30.0f) c += Vec3(6.0f, 0.5f, 0.3f) * std::exp(-q);
    }
    // Lamps along the quay.
    float qd = (v - (waterV - 0.0025f)) / pix;
    if (lampSpacing > 0 && std::fabs(qd) < 6.0f) {
        float cell = u / lampSpacing;
        float dx = (fract(cell) - 0.5f) * lampSpacing / pix;
        // The draw depends only on the cell number, so a lamp stays lit or dark across its pixels
        // and in its reflection.
        float on = rand2(static_cast<int>(std::floor(cell)), 3, 77) < lampShare ? 1.0f : 0.0f;
        c += lampColour * (on * std::exp(-(dx * dx + qd * qd) * 0.8f));
    }
    return c;
}

Vec3 Waterfront::water(float u, float v, float pix) const {
    float t = v - waterV;
    Vec3 acc;
    // Many slopes per pixel: the reflection breaks into vertical streaks.
    constexpr int kSamples = 6;
    for (int k = 0; k < kSamples; ++k) {
        float jv = (static_cast<float>(k) + 0.5f - 0.5f * kSamples) / kSamples * pix;
        // Wave coordinates in perspective: rows crowd toward the horizon.
        float tt = std::max(t + jv, 0.0008f);
        float wu = u / tt, wv = std::log(tt);
        float swell = fbm2(wu * 0.9f, wv * 9.0f, 3, 211);
        float ripple = fbm2(wu * 2.5f, wv * 40.0f, 2, 217);
        float slope = swell * 0.6f + ripple * 0.4f;
        // Mirrors v about the waterline, then shifts it by the slope: with waterV 0.756, v 0.8
        // looks up 0.712.
        float mv = 2.0f * waterV - v - jv + slope * (0.012f + 0.16f * t);
        float mu = u + swell * (0.0015f + 0.01f * t);
        // The limit keeps steep waves from looking up points below the waterline.
        acc += above(mu, std::min(mv, waterV - 0.0005f), pix);
    }
    Vec3 refl = acc * (1.0f / kSamples);
    float fres = mixf(0.7f, 0.3f, smoothstep(0.0f, 0.25f, t));
    Vec3 body = waterBody;
    Vec3 c = mix(body, refl, fres);
    // The sun's path.
    float z = 0.025f / std::max(t, 0.001f);
    // The path widens toward the viewer, from 0.01 at the waterline.
    float w = 0.01f + t * 0.22f;
    float x = (u - sky.sunU) / w;
    float s = noise2(u * z * 50.0f, z * 150.0f, 223) * 0.5f + 0.5f;
    s = std::pow(clamp01((s - 0.45f) / 0.55f), 4.0f);
    c += sky.sunColor * (std::exp(-x * x) * (6.0f * s * std::exp(-t / 0.2f) + 0.2f));
    return c;
}

} // namespace photos
