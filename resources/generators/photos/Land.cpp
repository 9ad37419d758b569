/*
 * Decides how much of a pixel is covered by pines. PineStand files copies of each tree into strips
 * of u; a lookup picks the pixel's strip and hands its trees to pineCoverage, which tests four
 * sample points with Pine::inside. The shape depends only on position and seed, so repeated
 * samples agree.
 */
#include "resources/generators/photos/Land.h"

namespace photos {

bool Pine::inside(float u, float v) const {
    float top = baseV - height;
    if (v < top || v > baseV) return false;
    float f = (v - top) / height;            // 0 at the tip, 1 at the foot
    float dx = std::fabs(u - x);
    if (f > 0.9f) return dx < width * 0.04f;  // trunk
    // Tiers of branches: each widens downward, then steps back in.
    const float tiers = 9.0f;
    float ft = f * tiers + rand2(static_cast<int>(seed), 0, 3) * 0.5f;
    float t = fract(ft);
    int tier = static_cast<int>(std::floor(ft));
    // Each tier reaches out its own length on each side, with ragged needles.
    float reach = 0.55f + 0.6f * rand2(tier, u < x ? 1 : 2, seed);
    float n = noise1(v / height * 90.0f + static_cast<float>(seed % 97), seed) * 0.25f;
    float hw = width * 0.5f * std::sqrt(f) * (0.35f + 0.65f * t) * (reach + n) / 0.95f;
    const float pad = width * 0.01f;
    // The ragged factor below runs from 0.88 to 0.88 + 0.24 = 1.12 for noise between 0 and 1, so
    // only points inside that band need the costly noise. Change these limits together with it.
    if (dx < hw * 0.88f + pad) return true;
    if (dx > hw * 1.12f + pad) return false;
    // Ragged tips and gaps between the boughs.
    float rx = (u - x) / width * 16.0f, ry = f * 80.0f;
    float rag = 0.65f * noise2(rx, ry, seed + 7) + 0.35f * noise2(rx * 2.3f, ry * 2.3f, seed + 8);
    hw *= 0.88f + 0.24f * rag;
    return dx < hw + pad;
}

void PineStand::add(const Pine& p) {
    // A tree at 0.1 with width 0.03 spans 0.07 to 0.13 and lands in buckets 53 to 56. Parts
    // outside the bucket range are dropped.
    int a = static_cast<int>(std::floor((p.x - p.width - kMinU) / kBucket));
    int b = static_cast<int>(std::floor((p.x + p.width - kMinU) / kBucket));
    if (buckets.empty()) buckets.resize(static_cast<size_t>(-2.0f * kMinU / kBucket) + 2);
    for (int i = std::max(a, 0); i <= b && i < static_cast<int>(buckets.size()); ++i)
        buckets[static_cast<size_t>(i)].push_back(p);
}

float PineStand::coverage(float u, float v, float pix) const {
    int i = static_cast<int>(std::floor((u - kMinU) / kBucket));
    if (i < 0 || i >= static_cast<int>(buckets.size())) return 0.0f;
    return pineCoverage(buckets[static_cast<size_t>(i)], u, v, pix);
}

float pineCoverage(const std::vector<Pine>& trees, float u, float v, float pix) {
    float cov = 0;
    for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) {
            float su = u + (static_cast<float>(sx) - 0.5f) * 0.5f * pix;
            float sv = v + (static_cast<float>(sy) - 0.5f) * 0.5f * pix;
            for (const Pine& p : trees) {
                // Branches must stay within one width of the trunk, here and in add, or they are
                // cut off.
                if (std::fabs(su - p.x) > p.width) continue;
                if (p.inside(su, sv)) {
                    cov += 0.25f;
                    // Overlapping trees count once per sample, keeping the sum at most 1.
                    break;
                }
            }
        }
    return cov;
}

} // namespace photos
