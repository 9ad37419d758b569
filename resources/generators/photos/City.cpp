/*
 * Builds rows of random buildings and answers, for a pixel, how much of it a row covers and what
 * colour the wall has there. makeRow lays out the buildings, prepare samples their outlines into
 * tables, coverage reads those tables and names a building, and facade colours that building.
 * prepare must run after the buildings are set and before coverage, and again if they change.
 * Heights are v values that grow downwards, so a smaller top is a taller building.
 */
#include "resources/generators/photos/City.h"

namespace photos {

// Gives the v of the outline at x, or 1e9 where the building has nothing. The mast is tested
// first, as it rises above every roof shape.
float Building::topAt(float x) const {
    constexpr float kNone = 1e9f;
    float half = 0.5f * (x1 - x0);
    float c = centre();
    // The mast is 3% of the width but at least 0.0009, so it does not vanish on narrow buildings:
    // a width of 0.02 would give only 0.0006.
    float mw = std::max(0.0009f, (x1 - x0) * 0.03f);
    if (mastH > 0 && std::fabs(x - c) < mw * 0.5f) return top - roofH - mastH;
    if (x < x0 || x > x1) return kNone;
    float r = std::fabs(x - c) / std::max(half, 1e-6f);   // 0 at the centre, 1 at the sides
    switch (roof) {
    case Roof::Flat: return top;
    // With roofH 0.1, the inner 55% rises by 0.1, the part out to 80% by 0.045, and the rest stays
    // at top.
    case Roof::Stepped: return r < 0.55f ? top - roofH : (r < 0.8f ? top - roofH * 0.45f : top);
    case Roof::Pointed: return top - roofH * (1.0f - r);
    case Roof::Dome: return top - roofH * std::sqrt(std::max(0.0f, 1.0f - r * r));
    case Roof::Slanted: return top - roofH * (x - x0) / std::max(x1 - x0, 1e-6f);
    case Roof::Gable: return top - roofH * (1.0f - r);
    }
    return top;
}

void SkylineRow::prepare(float uMin, float pix) {
    uMin_ = uMin;
    // Four samples to a pixel, which coverage relies on: its pix must be the one given here.
    step_ = pix * 0.25f;
    // The table runs from uMin to -uMin with 8 spare samples, so uMin must be negative. For uMin
    // -1 and pix 1/256, n is 2048 + 8.
    int n = static_cast<int>(std::ceil(-2.0f * uMin / step_)) + 8;
    tops_.assign(static_cast<size_t>(n), 1e9f);
    ids_.assign(static_cast<size_t>(n), -1);
    frontTops_.assign(static_cast<size_t>(n), 1e9f);
    frontIds_.assign(static_cast<size_t>(n), -1);
    for (size_t b = 0; b < buildings.size(); ++b) {
        const Building& bd = buildings[b];
        // Widened around the centre so that a mast wider than its building is still sampled.
        float lo = std::min(bd.x0, bd.centre() - 0.002f), hi = std::max(bd.x1, bd.centre() + 0.002f);
        int i0 = std::max(0, static_cast<int>((lo - uMin_) / step_) - 1);
        int i1 = std::min(n - 1, static_cast<int>((hi - uMin_) / step_) + 1);
        for (int i = i0; i <= i1; ++i) {
            float x = uMin_ + (static_cast<float>(i) + 0.5f) * step_;
            float t = bd.topAt(x);
            // Later buildings stand in front of earlier ones.
            if (t < 1e8f) {
                size_t k = static_cast<size_t>(i);
                // tops_ keeps the highest outline of all buildings, while frontTops_ is
                // overwritten and ends with the last, frontmost one. Both are needed to tell a
                // tall building from a lower one before it.
                if (t < tops_[k]) {
                    tops_[k] = t;
                    ids_[k] = static_cast<int>(b);
                }
                frontTops_[k] = t;
                frontIds_[k] = static_cast<int>(b);
            }
        }
    }
}

float SkylineRow::coverage(float u, float v, float pix, int& index) const {
    index = -1;
    if (v >= baseV) return 0.0f;
    int i = static_cast<int>((u - 0.5f * pix - uMin_) / step_);
    float cov = 0;
    for (int k = 0; k < 4; ++k) {
        int j = i + k;
        if (j < 0 || j >= static_cast<int>(tops_.size())) continue;
        size_t jj = static_cast<size_t>(j);
        float c = coverBelow(v, tops_[jj], pix);
        // The two middle samples overrule the first, so the building near the pixel's centre gives
        // the colour. Below the front roof that is the front building, above it the tallest one
        // behind.
        if (c > 0 && (index < 0 || k == 1 || k == 2)) index = v >= frontTops_[jj] ? frontIds_[jj] : ids_[jj];
        cov += c;
    }
    return cov * 0.25f;
}

// The index must come from a coverage call that found a building; -1 is not checked here.
Vec3 SkylineRow::facade(int index, float u, float v, float pix, const Vec3& sky) const {
    const Building& b = buildings[static_cast<size_t>(index)];
    float depth = v - b.top;                       // below the roof line
    // The wall brightens downwards, from its own colour at the roof line to 1.6 times that at the
    // base.
    Vec3 c = b.body * (1.0f + 0.6f * smoothstep(0.0f, baseV - b.top, depth)) + sky * b.glass;
    // Edges facing the light catch a thin line of it.
    float edge = rimU < b.centre() ? u - b.x0 : b.x1 - u;
    // The glow fades with distance from the side nearer the light, to about 37% after 1.5 pixels.
    c += rim * std::exp(-std::max(edge, 0.0f) / (1.5f * pix));
    if (u < b.x0 || u > b.x1) return c;            // the mast
    if (depth < 0) return c;                       // the roof shape
    if (b.accent.r + b.accent.g + b.accent.b > 0) {
        float band = pulseCoverage((depth - 0.004f) / 0.003f, (depth - 0.004f + pix) / 0.003f, 1.0f) *
                     (depth > 0.004f && depth < 0.007f ? 1.0f : 0.0f);
        c += b.accent * band;
    }
    // Window grid: margins at the sides and under the roof.
    float margin = b.cellH * 0.8f;
    if (b.lit <= 0 || depth < margin || u < b.x0 + b.cellW * 0.3f || u > b.x1 - b.cellW * 0.3f) return c;
    float gx = (u - b.x0) / b.cellW, gy = (depth - margin) / b.cellH;
    // The pixel's size in window cells, so that the window share is taken over the pixel's whole
    // span and not at one point.
    float fx = pix / b.cellW, fy = pix / b.cellH;
    float cx = pulseCoverage(gx - 0.5f * fx, gx + 0.5f * fx, b.windowW);
    float cy = pulseCoverage(gy - 0.5f * fy, gy + 0.5f * fy, b.windowH);
    float cov = cx * cy;
    if (cov <= 0) return c;
    int col = static_cast<int>(std::floor(gx)), row = static_cast<int>(std::floor(gy));
    float floorLit = rand2(row, 7, b.seed);
    float r = rand2(col, row, b.seed);
    // A window is lit by its own draw or by its floor's: with lit 0.4, a floor drawing below 0.1
    // is lit throughout. The draws depend only on cell and seed, so all pixels of a window agree.
    bool on = r < b.lit || floorLit < b.lit * 0.25f;
    Vec3 win;
    if (on) {
        float kind = rand2(col, row, b.seed + 1);
        Vec3 tone = kind < 0.55f ? Vec3(1.0f, 0.72f, 0.42f) : (kind < 0.85f ? Vec3(1.0f, 0.86f, 0.66f) : Vec3(0.7f, 0.85f, 1.0f));
        win = tone * (windowGain * (0.6f + 1.6f * rand2(col, row, b.seed + 2)));
    } else {
        win = c * 0.5f + sky * 0.03f;
    }
    return mix(c, win, cov);
}

// All values come from one dice in a fixed order, so adding or moving a draw changes every
// building after it. s.roofs must not be empty.
SkylineRow makeRow(float uMin, float uMax, float baseV, const RowStyle& s, uint32_t seed) {
    SkylineRow row;
    row.baseV = baseV;
    Dice d(seed);
    // Starts up to one building width before uMin, so the left edge does not always begin with a
    // wall.
    float x = uMin - d.range(0.0f, s.maxW);
    while (x < uMax) {
        Building b;
        float w = d.range(s.minW, s.maxW);
        float h = d.range(s.minH, s.maxH);
        if (d.next() < s.tallEvery) {
            h = s.tallH * d.range(0.7f, 1.0f);
            w = std::max(w, s.maxW * 0.8f);
        }
        b.x0 = x;
        b.x1 = x + w;
        b.top = baseV - h;
        b.roof = s.roofs[static_cast<size_t>(d.bits() % s.roofs.size())];
        // Roof height is limited by the width as well: h 0.5 and w 0.1 give 0.02 to 0.06.
        b.roofH = (b.roof == Roof::Flat) ? 0.0f : d.range(0.1f, 0.3f) * std::min(h, w * 2.0f);
        if (d.next() < s.mast) b.mastH = d.range(0.02f, 0.08f) * std::max(h, 0.1f);
        b.cellW = s.cell * d.range(0.8f, 1.3f);
        b.cellH = b.cellW * d.range(1.1f, 1.5f);
        b.windowW = d.range(0.45f, 0.8f);
        b.windowH = d.range(0.45f, 0.7f);
        b.lit = s.lit * d.range(0.4f, 1.5f);
        b.body = s.body * d.range(0.7f, 1.3f);
        b.glass = s.glass * d.range(0.5f, 1.5f);
        if (d.next() < s.accent) b.accent = (d.next() < 0.5f) ? Vec3(0.3f, 1.6f, 2.2f) : Vec3(2.0f, 0.5f, 1.6f);
        b.seed = d.bits();
        row.buildings.push_back(b);
        // The next building may overlap this one by up to 30% of its width or leave a gap up to
        // s.gap. Widths must be positive, or x would not advance.
        x += w + d.range(-0.3f * w, s.gap);
    }
    return row;
}

} // namespace photos
