#pragma once
// A skyline on the far side of still water at dusk: sky and clouds, rows of
// buildings, warning lights on the masts, lamps along the quay, and the
// reflection of it all broken by small waves.
#include <utility>
#include <vector>

#include "resources/generators/photos/City.h"
#include "resources/generators/photos/Sky.h"

namespace photos {

struct Waterfront {
    Sky sky;
    CloudDeck clouds;
    std::vector<SkylineRow> rows;   // far to near
    float waterV = 0.756f;
    Vec3 waterBody = srgb(6, 8, 16);
    float lampSpacing = 0.017f;     // along the quay; 0 for none
    float lampShare = 0.6f;
    Vec3 lampColour{2.0f, 1.4f, 0.8f};
    float mist = 0.25f;             // extra haze at the foot of the rows
    float beaconHaze = 0.3f;        // rows hazier than this carry no beacons
    std::vector<std::pair<float, float>> beacons;   // red lights (u, v)

    // Lays the rows out over the frame and finds the masts' lights.
    void prepare(float uMin, float pix);
    Vec3 above(float u, float v, float pix) const;
    Vec3 water(float u, float v, float pix) const;
    Vec3 shade(float u, float v, float pix) const { return v < waterV ? above(u, v, pix) : water(u, v, pix); }
};

} // namespace photos
