#pragma once
// Land shapes: mountain ridges as height lines, and pine trees.
#include <vector>

#include "resources/generators/photos/PhotoKit.h"

namespace photos {

struct Ridge {
    float baseV = 0.6f;       // lowest line of the ridge
    float amp = 0.1f;         // height of its peaks
    float freq = 3.0f;        // peaks across one frame height
    float offset = 0;
    float detail = 0.004f;    // small-scale roughness (trees, rocks)
    uint32_t seed = 1;
    float haze = 0.3f;
    Vec3 colour{0.02f, 0.025f, 0.03f};

    float top(float u) const {
        float r = ridged1(u * freq + offset, 7, seed);
        return baseV - amp * r - detail * (fbm1(u * 160.0f + offset, 3, seed + 5) * 0.5f + 0.5f);
    }
};

struct Pine {
    float x = 0;              // trunk (u)
    float baseV = 0.8f;       // foot of the tree
    float height = 0.2f;
    float width = 0.05f;      // at the bottom branches
    uint32_t seed = 1;

    // Whether (u, v) is inside the tree.
    bool inside(float u, float v) const;
};

// Coverage of a group of pines at a pixel, from 2 x 2 samples.
float pineCoverage(const std::vector<Pine>& trees, float u, float v, float pix);

// Pines filed by position (under every bucket a tree's reach overlaps), so
// that a pixel looks only at those near it.
class PineStand {
public:
    void add(const Pine& p);
    float coverage(float u, float v, float pix) const;
    bool empty() const { return buckets.empty(); }

private:
    static constexpr float kBucket = 0.02f;
    static constexpr float kMinU = -1.0f;
    std::vector<std::vector<Pine>> buckets;
};

} // namespace photos
