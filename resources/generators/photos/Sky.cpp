/*
 * Computes sky colour and cloud cover for single points of the frame. A scene adds Sky::light and
 * Sky::disc, then passes the sum through CloudDeck::over, which asks density for the cover at the
 * point and again nearer the sun. Nothing is stored between calls, so the results depend only on
 * the fields and arguments.
 */
#include "resources/generators/photos/Sky.h"

namespace photos {

float Sky::sunDistance(float u, float v) const {
    float du = u - sunU, dv = v - sunV;
    return std::sqrt(du * du + dv * dv);
}

Vec3 Sky::light(float u, float v) const {
    float e = elevation(v);
    Vec3 base = stops.empty() ? Vec3(0.5f) : stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        // Above the last stop the final pair is still used, and smoothstep holds at its upper
        // colour.
        if (e <= stops[i].first || i + 1 == stops.size()) {
            float t = smoothstep(stops[i - 1].first, stops[i].first, e);
            base = mix(stops[i - 1].second, stops[i].second, t);
            break;
        }
    }
    if (e <= stops.front().first) base = stops.front().second;
    float d = sunDistance(u, v);
    Vec3 c = base + glowColor * (glowNear * std::exp(-d / glowNearW) + glowMid * std::exp(-d / glowMidW) +
                                 glowFar * std::exp(-d / glowFarW));
    float du = std::fabs(u - sunU);
    float band = std::exp(-std::max(e, 0.0f) / hazeHeight) * (0.35f + std::exp(-du / hazeSpread));
    return c + hazeColor * (hazeAmount * band);
}

Vec3 Sky::disc(float u, float v, float pix) const {
    float d = sunDistance(u, v);
    // Coverage is one half exactly on the rim and full from half a pixel inside.
    float cov = clamp01((sunRadius - d) / pix + 0.5f);
    if (cov <= 0) return {};
    float r = std::min(d / sunRadius, 1.0f);
    return sunColor * (sunIntensity * cov * (1.0f - 0.35f * r * r));
}

float CloudDeck::density(float u, float e) const {
    if (e <= minE || e >= maxE) return 0.0f;
    float ee = std::max(e, 0.004f);
    // Perspective distance to the deck: halving the elevation doubles z, packing the noise closer
    // toward the horizon.
    float z = height / ee;
    float x = u * z;
    float n = fbm2(x * scaleX, z * scaleZ, 5, seed);
    float d = smoothstep(cover, cover + softness, n * 0.5f + 0.5f);
    // Fade in from the deck's edges, and thin far away where it would only alias.
    d *= smoothstep(minE, minE + 0.03f, e) * (1.0f - smoothstep(maxE - 0.1f, maxE, e));
    return d * opacity;
}

Vec3 CloudDeck::over(const Vec3& sky, float u, float e, float sunU, float sunE) const {
    float d = density(u, e);
    if (d <= 0) return sky;
    float du = sunU - u, de = sunE - e;
    float sunDist = std::sqrt(du * du + de * de);
    // Light reaching this point: less where the cloud thickens toward the sun.
    float step = 0.006f / std::max(sunDist, 1e-4f);
    float toward = density(u + du * step, e + de * step);
    float direct = std::exp(-3.5f * std::max(toward - d * 0.6f, 0.0f));
    float glow = std::exp(-sunDist / litWidth);
    // Thin edges glow; thick cores stay in shade.
    float rim = clamp01(direct * (0.25f + glow * (1.2f - 0.8f * d)));
    Vec3 cloud = mix(shade, lit, rim) + sky * 0.15f;
    return mix(sky, cloud, d);
}

} // namespace photos
