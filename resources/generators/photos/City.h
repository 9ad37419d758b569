#pragma once
// Skylines: rows of buildings standing on a base line, each row drawn as a
// silhouette with lit windows and sunk into haze by its distance.
#include <vector>

#include "resources/generators/photos/PhotoKit.h"

namespace photos {

enum class Roof { Flat, Stepped, Pointed, Dome, Slanted, Gable };

struct Building {
    float x0 = 0, x1 = 0;     // sides (u)
    float top = 0;            // v of the roof line
    Roof roof = Roof::Flat;
    float roofH = 0;          // height of the roof shape above `top` (v units)
    float mastH = 0;          // antenna above the roof, 0 for none
    float cellW = 0.004f, cellH = 0.005f;   // window grid
    float windowW = 0.6f, windowH = 0.55f;  // lit part of each cell
    float lit = 0.3f;                       // share of lit windows
    Vec3 body{0.02f, 0.02f, 0.025f};
    Vec3 accent{0, 0, 0};     // glowing band under the roof (0 for none)
    float glass = 0.1f;       // how much sky the facade mirrors
    uint32_t seed = 1;

    float centre() const { return 0.5f * (x0 + x1); }
    // v of the silhouette's top at x (large when x misses the building).
    float topAt(float x) const;
};

struct SkylineRow {
    std::vector<Building> buildings;
    float baseV = 0.75f;      // where the row stands
    float haze = 0.3f;        // share of haze colour over the row
    float windowGain = 1.0f;
    float rimU = 0;           // where the light comes from (u)
    Vec3 rim{0, 0, 0};        // light along the building edges that face it

    // Profile over the frame, four samples a pixel: call before shading.
    void prepare(float uMin, float pix);
    // Coverage of the row at a pixel and the building under it (-1 for none).
    float coverage(float u, float v, float pix, int& index) const;
    // Facade colour at a covered point, before haze; `sky` is the colour the
    // glass mirrors.
    Vec3 facade(int index, float u, float v, float pix, const Vec3& sky) const;

    float uMin_ = 0, step_ = 1;
    std::vector<float> tops_, frontTops_;   // highest roof, and the roof of the front building
    std::vector<int> ids_, frontIds_;
};

struct RowStyle {
    float minH = 0.02f, maxH = 0.1f;       // heights above the base line
    float minW = 0.02f, maxW = 0.06f;
    float gap = 0.0f;                      // largest gap between buildings
    float tallEvery = 0.0f;                // chance of an extra-tall building
    float tallH = 0.3f;
    float cell = 0.004f;                   // window cell width (height follows)
    float lit = 0.3f;
    float mast = 0.1f;                     // chance of an antenna
    std::vector<Roof> roofs{Roof::Flat};
    Vec3 body{0.02f, 0.02f, 0.025f};
    float glass = 0.1f;
    float accent = 0.0f;                   // chance of a glowing band
};

// Fills [uMin, uMax] with buildings of the given style.
SkylineRow makeRow(float uMin, float uMax, float baseV, const RowStyle& style, uint32_t seed);

} // namespace photos
