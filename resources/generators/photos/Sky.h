#pragma once
// Sky pieces shared by the photographs: an elevation gradient with sun glow
// and horizon haze, the sun's disc, and cloud decks seen in perspective.
#include <utility>
#include <vector>

#include "resources/generators/photos/PhotoKit.h"

namespace photos {

struct Sky {
    float horizonV = 0.6f;                      // v of the horizon line
    std::vector<std::pair<float, Vec3>> stops;  // colour by elevation (v units above the horizon)
    float sunU = 0, sunV = 0.5f, sunRadius = 0.015f;
    Vec3 sunColor{1, 0.8f, 0.6f};
    float sunIntensity = 40.0f;
    Vec3 glowColor{1, 0.6f, 0.3f};
    float glowNear = 1.0f, glowMid = 0.4f, glowFar = 0.15f;   // amplitudes
    float glowNearW = 0.03f, glowMidW = 0.12f, glowFarW = 0.45f;
    Vec3 hazeColor{1, 0.7f, 0.5f};               // brightening along the horizon
    float hazeAmount = 0.5f, hazeHeight = 0.04f, hazeSpread = 0.35f;

    float elevation(float v) const { return horizonV - v; }
    float sunDistance(float u, float v) const;
    // Sky light without the sun's disc (the glow is included).
    Vec3 light(float u, float v) const;
    // The disc alone, anti-aliased over one pixel.
    Vec3 disc(float u, float v, float pix) const;
};

struct CloudDeck {
    float height = 0.05f;        // plane height; a larger value brings the deck closer
    float scaleX = 2.0f, scaleZ = 0.6f;
    float cover = 0.1f, softness = 0.35f;  // fbm level where cloud starts, and its ramp
    float minE = 0.0f, maxE = 1.0f;        // elevations where the deck shows
    Vec3 shade{0.2f, 0.15f, 0.2f};         // cloud body away from the sun
    Vec3 lit{1.5f, 0.8f, 0.4f};            // edges and bellies toward the sun
    float litWidth = 0.25f;                // how far from the sun the lit colour reaches
    float opacity = 1.0f;
    uint32_t seed = 7;

    // Density 0..1 at a sky point (elevation e above the horizon).
    float density(float u, float e) const;
    // Composites the deck over `sky`; (sunU, sunE) is where the light comes from.
    Vec3 over(const Vec3& sky, float u, float e, float sunU, float sunE) const;
};

} // namespace photos
