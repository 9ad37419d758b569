/*
 * Paints each lens texture as light added onto a Field that starts at zero, so layers sum and
 * nothing here caps the total at 1. Whole-frame layers go through fill, which runs rows on several
 * workers; single shapes go through splat, which visits only a clipped box, and scatter functions
 * place many such shapes. Each recipe in the table at the end strings these together and takes its
 * random numbers in sequence from the one Rng it is given, so adding or removing a draw changes
 * whatever is drawn after it. Noise instead comes from hashes of position and seed, which is why
 * the parallel loops can use it in any row order.
 */
#include <algorithm>
#include <cmath>

#include "resources/generators/textures/Lens.h"

namespace lens {
namespace {

constexpr float kPi = 3.14159265f;

float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
// Eased step: 0 up to e0, 1 from e1 on, flat at both ends so no crease shows. A quarter of the way
// gives 0.0625 * 2.5 = 0.156. The edges must differ, since their distance is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Every pixel's value from fn(x, y), rows on all workers.
template <class F>
void fill(Field& f, F&& fn) {
    const int h = f.height(), w = f.width();
    gen::parallelFor(size_t(h), kWorkers, [&](size_t row) {
        const int y = int(row);
        // Adds to what is there, so fills can be layered over shapes. Each row belongs to one
        // worker and needs no lock, but fn itself runs on several threads at once and must not
        // draw from an Rng or change shared state.
        for (int x = 0; x < w; ++x) f.at(x, y) += fn(float(x), float(y));
    });
}

// Adds fn(dx, dy) over the box of half side `reach` around (cx, cy).
template <class F>
void splat(Field& f, float cx, float cy, float reach, F&& fn) {
    // Clipping lets callers put centres outside the frame. A box that misses it entirely gives an
    // empty range: cx = -50 with reach 20 yields x0 = 0 and x1 = -30, and nothing is drawn.
    const int x0 = std::max(0, int(std::floor(cx - reach))), x1 = std::min(f.width() - 1, int(std::ceil(cx + reach)));
    const int y0 = std::max(0, int(std::floor(cy - reach))), y1 = std::min(f.height() - 1, int(std::ceil(cy + reach)));
    // Offsets are measured from pixel centres, hence the half pixel; fill passes whole pixel
    // coordinates instead.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f.at(x, y) += fn(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
}

// Radius factor of a regular polygon with `sides` (0: circle) at angle a.
float polygonRadius(float a, int sides, float rotation) {
    if (sides < 3) return 1.0f;
    // The angle is folded into one segment, corner to corner, where the side is a straight line at
    // distance cos(pi / sides). For a hexagon the factor is 1 at a corner and 0.866 at the middle
    // of a side, so the polygon never leaves the circle of its radius.
    const float seg = 2 * kPi / float(sides);
    float t = std::fmod(a - rotation, seg);
    // fmod keeps the sign of its first argument. Without this lift a negative angle would land
    // outside the segment and push the factor above 1.
    if (t < 0) t += seg;
    return std::cos(kPi / float(sides)) / std::cos(t - seg / 2);
}

// An out-of-focus dust disc: even fill, a brighter rim, a soft edge and the
// faint inner ring that real aperture discs show.
void disc(Field& f, float cx, float cy, float r, float level, float softness, float rim, int sides = 0,
          float rotation = 0) {
    // The floor of 0.8 pixels keeps small discs from getting jagged edges: r = 5 with softness 0.1
    // would fade over only half a pixel either way, and fades from 4.2 to 5.8 instead. It also
    // keeps the two edges passed to smooth apart.
    const float soft = std::max(softness * r, 0.8f);
    splat(f, cx, cy, r + 2 * soft, [&](float dx, float dy) {
        const float d = std::sqrt(dx * dx + dy * dy);
        // The angle is worked out only for polygons; circles skip the atan2.
        const float edge = sides < 3 ? r : r * polygonRadius(std::atan2(dy, dx), sides, rotation);
        const float cover = 1 - smooth(edge - soft, edge + soft, d);
        if (cover <= 0) return 0.0f;
        const float u = d / std::max(edge, 1e-3f);
        // The rim peaks at u = 1, where cover has already dropped to one half. With rim = 0.4 the
        // light there is 0.5 * (0.85 + 0.4) = 0.625 of level, against 0.75 at the centre.
        const float ring = std::exp(-std::pow((1 - u) / 0.09f, 2.0f));
        const float inner = 0.08f * std::exp(-std::pow((0.55f - u) / 0.06f, 2.0f));
        return level * cover * (0.75f + 0.1f * u + rim * ring + inner);
    });
}

void gauss(Field& f, float cx, float cy, float sigma, float level) {
    // sigma must be above zero. The box ends at three sigma, where the light is down to exp(-4.5),
    // about 1% of level, so its cut edge does not show.
    const float k = 1 / (2 * sigma * sigma);
    splat(f, cx, cy, 3 * sigma, [&](float dx, float dy) { return level * std::exp(-(dx * dx + dy * dy) * k); });
}

// An ellipse-shaped soft speck stretched `aspect` times sideways.
void oval(Field& f, float cx, float cy, float r, float aspect, float level) {
    // The reach below is taken from the sideways radius alone. Light ends at d = 1.2, so the box
    // of 1.6 rx holds the whole oval as long as aspect is at least 0.75; a narrower one would be
    // cut off at top and bottom.
    const float rx = r * aspect, ry = r;
    splat(f, cx, cy, rx * 1.6f, [&](float dx, float dy) {
        const float d = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        return level * (1 - smooth(0.6f, 1.2f, d)) * (0.8f + 0.3f * std::exp(-std::pow((1 - d) / 0.15f, 2.0f)));
    });
}

// A thin line from a to b, `width` its soft half width, fading at both ends
// unless it is one piece of a longer path. Drawn in short pieces so that
// only the pixels near the line are visited.
void line(Field& f, float ax, float ay, float bx, float by, float width, float level, bool fadeEnds = true) {
    // The floor on the squared length keeps the division for t defined when a and b coincide.
    const float vx = bx - ax, vy = by - ay, len2 = std::max(vx * vx + vy * vy, 1e-6f);
    // Pieces are at least 24 pixels long once the line is: 100 pixels make 4 pieces of 25. One box
    // around a long diagonal line would visit a huge area for a few lit pixels.
    const int pieces = std::max(1, int(std::sqrt(len2) / 24));
    for (int k = 0; k < pieces; ++k) {
        const float t0 = float(k) / float(pieces), t1 = float(k + 1) / float(pieces);
        const float cx = ax + vx * (t0 + t1) / 2, cy = ay + vy * (t0 + t1) / 2;
        // Half a piece plus three widths, matching the cut at d2 > 9 below. A 240 pixel line of
        // width 1 gets ten boxes with a half side of 12 + 3 = 15.
        const float reach = std::sqrt(len2) / float(2 * pieces) + 3 * width;
        splat(f, cx, cy, reach, [&](float dx, float dy) {
            const float px = dx + cx - ax, py = dy + cy - ay;
            // Foot of the pixel on the whole line, 0 at a and 1 at b. The boxes of neighbouring
            // pieces overlap, so without the ownership test below the pixels they share would be
            // lit twice.
            const float t = (px * vx + py * vy) / len2;
            // Each pixel belongs to the piece its foot falls in.
            if ((t < t0 && k > 0) || (t >= t1 && k + 1 < pieces)) return 0.0f;
            // Pixels beyond an end are measured from the end point itself, which rounds the ends
            // off.
            const float tc = std::clamp(t, 0.0f, 1.0f);
            const float ex = px - tc * vx, ey = py - tc * vy;
            const float d2 = (ex * ex + ey * ey) / (width * width);
            if (d2 > 9) return 0.0f;
            return level * std::exp(-d2) * (fadeEnds ? std::sqrt(std::sin(kPi * tc)) : 1.0f);
        });
    }
}

// A wandering stroke: `steps` segments of `step` pixels turning a little.
void stroke(Field& f, gen::Rng& rng, float x, float y, float angle, int steps, float step, float bend, float width,
            float level) {
    // The fade runs over the whole path, so each segment is drawn without its own. It is sampled
    // at segment middles, which keeps the sine above zero: with 8 steps the first segment gets
    // sqrt(sin(pi / 16)) = 0.44 of level.
    for (int i = 0; i < steps; ++i) {
        const float nx = x + step * std::cos(angle), ny = y + step * std::sin(angle);
        const float t = (float(i) + 0.5f) / float(steps);
        line(f, x, y, nx, ny, width, level * std::sqrt(std::sin(kPi * t)) * rng.range(0.85f, 1.0f), false);
        x = nx, y = ny;
        // The turn adds up from segment to segment, so the path wanders as a random walk instead
        // of shaking around a fixed direction.
        angle += rng.range(-bend, bend);
    }
}

// fbm on a coarse grid, sampled bilinearly: smooth fields at a fraction of
// the cost of evaluating the noise at every pixel.
class CoarseNoise {
public:
    // The two extra columns and rows give every pixel a right and lower neighbour to blend with,
    // also when the size is no multiple of step: at width 2050 and step 8, x = 2049 reads columns
    // 256 and 257 of 258. Keep step well below the finest octave's cell, cell / 2^(octaves - 1),
    // or its detail is lost between samples.
    CoarseNoise(const Field& f, float cell, int octaves, uint32_t seed, int step = 8)
        : step_(step), w_(f.width() / step + 2), h_(f.height() / step + 2), v_(size_t(w_) * size_t(h_)) {
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i) v_[size_t(j) * w_ + i] = fbm(float(i * step), float(j * step), cell, octaves, seed);
    }
    // Takes pixel coordinates inside the field; they must not be negative, as only the upper end
    // is limited. It changes nothing, so the workers of a fill can share one instance.
    float at(float x, float y) const {
        const float gx = x / float(step_), gy = y / float(step_);
        const int i = std::min(int(gx), w_ - 2), j = std::min(int(gy), h_ - 2);
        const float tx = gx - float(i), ty = gy - float(j);
        const float* r0 = &v_[size_t(j) * w_ + i];
        const float* r1 = r0 + w_;
        return (r0[0] + (r0[1] - r0[0]) * tx) * (1 - ty) + (r1[0] + (r1[1] - r1[0]) * tx) * ty;
    }

private:
    // Members are initialised in this order and v_ is sized from w_ and h_, so it has to stay
    // declared after them.
    int step_, w_, h_;
    std::vector<float> v_;
};

// The longer side, used as the scale for positions and radii. In a frame that is not square, some
// positions scaled by it fall outside the shorter dimension, where splat clips them.
float side(const Field& f) { return float(std::max(f.width(), f.height())); }

// Positions biased toward the edges of the frame, where dust shows most.
std::pair<float, float> edgeBiased(gen::Rng& rng, float w, float h, float bias) {
    // `bias` is the share of points that get moved. Three numbers are drawn whether or not the
    // point moves, so changing bias does not shift the later draws.
    float x = rng.uniform(), y = rng.uniform();
    if (rng.uniform() < bias) {
        // Each half is squeezed toward its own edge while 0, 0.5 and 1 stay put: 0.25 becomes
        // 0.125 and 0.75 becomes 0.875.
        x = x < 0.5f ? x * x * 2 : 1 - (1 - x) * (1 - x) * 2;
        y = y < 0.5f ? y * y * 2 : 1 - (1 - y) * (1 - y) * 2;
    }
    return {x * w, y * h};
}

void grain(Field& f, float cell, float level, float spread, uint32_t seed) {
    // Grain clumps more in some places than in others, as film does.
    const CoarseNoise density(f, 180, 1, seed + 3, 16);
    // Coarser grain: white noise on a grid of `cell` pixels, smoothly joined.
    const int gw = int(float(f.width()) / cell) + 2;
    // Stays empty for cells of one pixel or less, where each pixel takes its hash directly.
    std::vector<float> grid;
    if (cell > 1.0f) {
        grid.resize(size_t(gw) * size_t(gw));
        for (int j = 0; j < gw; ++j)
            for (int i = 0; i < gw; ++i) {
                const uint32_t h = gen::hash3(uint32_t(i), uint32_t(j), seed);
                // The sum of the hash's two 16-bit halves, shifted to -1 to 1. Adding two even
                // distributions makes values near 0 the most common and extremes rare, which a
                // single half would not do.
                grid[size_t(j) * gw + i] = (float(h & 0xFFFF) + float(h >> 16)) / 65535.0f - 1.0f;
            }
    }
    fill(f, [&](float x, float y) {
        float n;
        if (cell <= 1.0f) {
            const uint32_t h = gen::hash3(uint32_t(x), uint32_t(y), seed);
            n = (float(h & 0xFFFF) + float(h >> 16)) / 65535.0f - 1.0f;
        } else {
            const float gx = x / cell, gy = y / cell;
            const int i = int(gx), j = int(gy);
            float tx = gx - float(i), ty = gy - float(j);
            // Easing the blend weights hides the grid lines, where plain linear blending would
            // leave creases.
            tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
            const float* r0 = &grid[size_t(j) * gw + i];
            const float* r1 = r0 + gw;
            // Blending neighbours averages them and so weakens the contrast; the factor 1.5 makes
            // up for it, and n may then run from -1.5 to 1.5.
            n = 1.5f * ((r0[0] + (r0[1] - r0[0]) * tx) * (1 - ty) + (r1[0] + (r1[1] - r1[0]) * tx) * ty);
        }
        // The dark half of the noise may not take light away from the field. With level 0.05,
        // spread 0.055 and density 0.5 the clump factor is 1, so n = -1 gives -0.005, which is cut
        // to 0.
        return std::max(0.0f, level + spread * n * (0.8f + 0.4f * density.at(x, y)));
    });
}

// Dust specks of all sizes, from the sharp to the out of focus.
void specks(Field& f, gen::Rng& rng, int count, float rMin, float rMax, float lMin, float lMax, float bias) {
    for (int i = 0; i < count; ++i) {
        auto [x, y] = edgeBiased(rng, float(f.width()), float(f.height()), bias);
        const float u = rng.uniform();
        // Cubing makes small specks the rule: between 0.8 and 3.0 the median radius is 0.8 + 2.2 /
        // 8 = 1.08. The radius is used as the sigma of a gauss, so the visible spot is wider.
        const float r = rMin + (rMax - rMin) * u * u * u;
        gauss(f, x, y, r, rng.range(lMin, lMax));
    }
}

// Between 8 and 30 segments of 3 to 7 pixels, each turning by up to 0.35 radians, make short
// curled threads. Scratches use the same stroke with a turn of only 0.04 and look almost straight.
void fibres(Field& f, gen::Rng& rng, int count, float level) {
    for (int i = 0; i < count; ++i)
        stroke(f, rng, rng.range(0, side(f)), rng.range(0, side(f)), rng.range(0, 2 * kPi),
               int(rng.range(8, 30)), rng.range(3, 7), 0.35f, rng.range(0.5f, 0.9f), level * rng.range(0.5f, 1.0f));
}

void bokehDust(Field& f, gen::Rng& rng, int count, float rMin, float rMax, float lMin, float lMax, int sides,
               float softness) {
    // One aperture: every disc of a lens has the same blades at the same angle.
    const float rotation = rng.range(0, kPi);
    for (int i = 0; i < count; ++i) {
        auto [x, y] = edgeBiased(rng, float(f.width()), float(f.height()), 0.5f);
        // Squared, so small discs outnumber large ones, though less strongly than the cube in
        // specks: from 55 to 230 the median radius is 98.75. Softness is relative to the radius,
        // so large discs also blur over more pixels.
        const float u = rng.uniform();
        disc(f, x, y, rMin + (rMax - rMin) * u * u, rng.range(lMin, lMax), softness * rng.range(0.6f, 1.4f),
             rng.range(0.2f, 0.6f), sides, rotation);
    }
}

// Brushed metal: streaks along the brushing direction. Each octave is a
// table of random levels, one row per band of 1, 2, 4, 8 pixels across the
// streaks and one column per `stretch` pixels along them, joined smoothly.
void brushed(Field& f, float stretch, float level, float angle, uint32_t seed) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotated coordinates of a pixel lie within width + height of zero at any angle. Adding this
    // extent makes them positive, so int() rounds down below, and twice the extent bounds the
    // tables.
    const float extent = float(f.width() + f.height());
    struct Octave {
        int band, cols;
        float along, amp;
        std::vector<float> v;
    };
    std::vector<Octave> octaves;
    float amp = 1, total = 0;
    for (int o = 0; o < 4; ++o) {
        // Columns are stretch * band / 2 pixels long, so streaks keep their proportions as they
        // get wider: a stretch of 220 gives 110, 220, 440 and 880.
        Octave oct{1 << o, 0, stretch * float(1 << o) * 0.5f, amp, {}};
        // The spare columns cover the right-hand neighbour that the blend reads at the far end.
        oct.cols = int(2 * extent / oct.along) + 3;
        const int rows = int(2 * extent) / oct.band + 3;
        oct.v.resize(size_t(rows) * size_t(oct.cols));
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < oct.cols; ++i)
                oct.v[size_t(j) * oct.cols + i] = float(gen::hash3(uint32_t(i), uint32_t(j), seed + uint32_t(o)) >> 8) / 16777216.0f;
        total += amp;
        amp *= 0.6f;
        octaves.push_back(std::move(oct));
    }
    const CoarseNoise patch(f, 420, 3, seed + 11);
    fill(f, [&](float x, float y) {
        // u runs along the streaks and v across them.
        const float u = x * c + y * s + extent, v = -x * s + y * c + extent;
        float n = 0;
        for (const Octave& o : octaves) {
            // Rows are picked without blending, so a streak has crisp sides, while along its
            // length the light changes smoothly.
            const int row = int(v) / o.band;
            const float gu = u / o.along;
            const int i = int(gu);
            float t = gu - float(i);
            t = t * t * (3 - 2 * t);
            const float* r = &o.v[size_t(row) * o.cols + i];
            n += o.amp * (r[0] + (r[1] - r[0]) * t);
        }
        // Dividing by the summed weights brings n back to the range 0 to 1, whatever the number of
        // octaves.
        n /= total;
        // Squaring deepens the gaps between bright streaks, and 2.4 restores the brightness. With
        // level 0.16 and both noises at 0.5 the result is 0.16 * 0.775 * 0.6 = 0.074.
        return level * (0.55f + 0.45f * patch.at(x, y)) * n * n * 2.4f;
    });
}

void scratchesOver(Field& f, gen::Rng& rng, int count, float level, float lengthMin, float lengthMax,
                   float direction, float spread) {
    for (int i = 0; i < count; ++i) {
        const float len = rng.range(lengthMin, lengthMax);
        // Segments of roughly 24 pixels, and at least two so that a short scratch can still bend:
        // a length of 400 gives 16 of 25, and 30 gives 2 of 15. Starting points reach a tenth of
        // the side beyond the frame, so some scratches enter from outside.
        const int steps = std::max(2, int(len / 24));
        const float a = direction + rng.range(-spread, spread);
        stroke(f, rng, rng.range(-0.1f, 1.1f) * side(f), rng.range(-0.1f, 1.1f) * side(f), a, steps,
               len / float(steps), 0.04f, rng.range(0.45f, 1.1f), level * rng.range(0.25f, 1.0f));
    }
}

void raindrops(Field& f, gen::Rng& rng) {
    // Mist first, then the drops. A drop on the front element is out of
    // focus and never quite round: a faint body lit more toward its lower
    // side (the sky bent through it), a brighter crescent along the lower
    // edge and, on the larger ones, a small soft window highlight above.
    specks(f, rng, 2200, 0.8f, 3.0f, 0.02f, 0.08f, 0.0f);
    for (int i = 0; i < 150; ++i) {
        const float x = rng.range(0, float(f.width())), y = rng.range(0, float(f.height()));
        const float u = rng.uniform();
        // Radii from 8 to 70, mostly small: the median is 23.5, just above the size at which the
        // window highlight appears.
        const float r = 8 + 62 * u * u;
        const float sx = rng.range(0.8f, 1.15f), sy = rng.range(0.8f, 1.25f);
        const float w1 = rng.range(0.04f, 0.12f), w2 = rng.range(0.02f, 0.06f);
        const float p1 = rng.range(0, 6.3f), p2 = rng.range(0, 6.3f);
        const float level = rng.range(0.25f, 0.55f), focus = rng.range(0.05f, 0.25f);
        const float tilt = rng.range(-0.4f, 0.4f);
        splat(f, x, y, r * 1.5f, [&](float dx, float dy) {
            const float ex = dx / sx, ey = dy / sy;
            const float a = std::atan2(ey, ex);
            // Whole numbers of waves around the drop make the outline close where atan2 jumps from
            // pi to -pi. The two waves together move it by at most 18%, so edge stays positive as
            // a divisor.
            const float edge = r * (1 + w1 * std::sin(2 * a + p1) + w2 * std::sin(5 * a + p2));
            const float d = std::sqrt(ex * ex + ey * ey) / edge;
            if (d > 1.3f) return 0.0f;
            const float inside = 1 - smooth(1 - focus, 1 + focus * 0.5f, d);
            // 0 at the top of the outline, 0.5 in the middle and 1 at the bottom, with the axis
            // turned by tilt. The body uses its square and the crescent its cube, which keeps the
            // crescent to the lower side.
            const float down = clamp01(0.5f + 0.5f * (ey * std::cos(tilt) + ex * std::sin(tilt)) / edge);
            const float body = 0.06f + 0.1f * down * down;
            const float crescent = std::exp(-std::pow((d - 0.8f) / (0.1f + focus * 0.4f), 2.0f)) * down * down * down;
            // Distances from a point up and to the left of the centre, in units of the outline.
            // The highlight is so narrow that it has died out before the outline and needs no mask
            // of its own.
            const float hx = ex / edge + 0.3f, hy = ey / edge + 0.45f;
            const float glint = r > 20 ? std::exp(-(hx * hx + hy * hy) / 0.02f) : 0.0f;
            return level * (inside * body + 0.7f * crescent * inside + 0.6f * glint);
        });
    }
}

void fingerprints(Field& f, gen::Rng& rng, int count, float level) {
    for (int i = 0; i < count; ++i) {
        const float cx = rng.range(0.1f, 0.9f) * side(f), cy = rng.range(0.1f, 0.9f) * side(f);
        const float r = rng.range(170, 360), period = rng.range(7, 10), rot = rng.range(0, kPi);
        const float aspect = rng.range(1.25f, 1.5f), l = level * rng.range(0.6f, 1.0f);
        // A seed per print, so no two share the same warp, breaks and haze.
        const uint32_t seed = uint32_t(rng.next());
        const float c = std::cos(rot), s = std::sin(rot);
        // The factor 1.2 leaves room for the warp, which can carry the mask 18 pixels past r: at
        // the smallest radius, 170, that is 188 / 170 = 1.11.
        splat(f, cx, cy, r * aspect * 1.2f, [&](float dx, float dy) {
            // Dividing u by aspect turns the round rings into ellipses that are long in the
            // direction of rot.
            const float u = (dx * c + dy * s) / aspect, v = -dx * s + dy * c;
            const float bare = std::sqrt(u * u + v * v);
            // The warp moves rho by less than 18: farther out the mask is 0.
            if (bare - 18 >= r) return 0.0f;
            const float warp = 36 * (valueNoise(dx, dy, 110, seed) - 0.5f);
            const float rho = bare + warp;
            const float mask = 1 - smooth(0.55f * r, r, rho);
            if (mask <= 0) return 0.0f;
            // Mostly grease haze; the ridges show faintly where it is thin.
            const float ridge = 0.5f + 0.5f * std::cos(2 * kPi * rho / period);
            // Ridges vanish where this noise is below 0.35 and are whole above 0.75, which breaks
            // the rings into patches like an uneven touch.
            const float breaks = smooth(0.35f, 0.75f, valueNoise(dx, dy, 18, seed + 1));
            const float haze = valueNoise(dx, dy, 70, seed + 2);
            return l * mask * (0.55f * haze + 0.3f * ridge * breaks);
        });
    }
}

void smears(Field& f, gen::Rng& rng, int count, float level) {
    for (int i = 0; i < count; ++i) {
        const float cx = rng.range(0, side(f)), cy = rng.range(0, side(f));
        const float r = rng.range(250, 600), a = rng.range(0, kPi), l = level * rng.range(0.5f, 1.0f);
        const uint32_t seed = uint32_t(rng.next());
        const float c = std::cos(a), s = std::sin(a);
        splat(f, cx, cy, r, [&](float dx, float dy) {
            const float d2 = (dx * dx + dy * dy) / (r * r);
            // Has to stay ahead of the power below: 1 - d2 would be negative outside the circle,
            // and a negative base with exponent 1.5 gives NaN.
            if (d2 > 1) return 0.0f;
            const float u = dx * c + dy * s, v = -dx * s + dy * c;
            // A wipe: curved streaks along the finger's path.
            const float bend = v + 0.0009f * u * u;
            // Shrinking u by 14 stretches the noise into streaks 3.5 pixels wide and 49 long. The
            // squared term in bend curves them, by 81 pixels at u = 300.
            const float streak = valueNoise(u / 14, bend, 3.5f, seed);
            return l * std::pow(1 - d2, 1.5f) * (0.3f + streak * streak);
        });
    }
}

void arcs(Field& f, gen::Rng& rng, int count) {
    for (int i = 0; i < count; ++i) {
        // A stretch of a circle near the rim of the frame: the reflection
        // of a curved glass edge, bright in the middle of its run and gone
        // at both ends, soft across.
        const float S = side(f);
        const float a = rng.range(0, 2 * kPi);
        const float R = rng.range(0.35f, 0.75f) * S;
        // The centre moves away from direction a while the arc runs around that direction, so the
        // bow is drawn back into the frame. With R = 0.6 S, both shifts 0.2 S and mid = a, its
        // middle lies 0.4 S from the centre of the frame.
        const float cx = S / 2 + rng.range(0.05f, 0.3f) * S * std::cos(a + kPi);
        const float cy = S / 2 + rng.range(0.05f, 0.3f) * S * std::sin(a + kPi);
        const float mid = a + rng.range(-0.3f, 0.3f), span = rng.range(0.35f, 0.9f);
        const float width = rng.range(3.0f, 22.0f), level = rng.range(0.06f, 0.2f) * (width < 6 ? 1.5f : 1.0f);
        // Enough for smooth curves: at a side of 2048 the largest radius and span give chords of
        // 29 pixels that leave the true circle by less than 0.07 pixel.
        const int pieces = 48;
        for (int k = 0; k < pieces; ++k) {
            const float t = (float(k) + 0.5f) / float(pieces);
            const float fade = std::pow(std::sin(kPi * t), 1.5f);
            const float a0 = mid + span * (float(k) / pieces - 0.5f), a1 = mid + span * (float(k + 1) / pieces - 0.5f);
            line(f, cx + R * std::cos(a0), cy + R * std::sin(a0), cx + R * std::cos(a1), cy + R * std::sin(a1), width,
                 level * fade, false);
        }
    }
}

void glare(Field& f, float cx, float cy, float reach, float level, uint32_t seed) {
    const CoarseNoise noise(f, 260, 3, seed);
    fill(f, [&](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
        // A broad core plus a weak, long tail, so the glare does not end at a visible border. The
        // sum is 1.25 at the centre and about 0.19 at distance reach.
        const float haze = std::exp(-d * d * 2.2f) + 0.25f * std::exp(-d * 1.2f);
        return level * haze * (0.7f + 0.6f * noise.at(x, y));
    });
}

void scanlines(Field& f, uint32_t seed) {
    gen::parallelFor(size_t(f.height()), kWorkers, [&](size_t row) {
        // The line's light depends on the row alone.
        const float y = float(row);
        // Lines repeat every four rows. Within a group the light is about 0.006, 0.27, 1 and 0.27
        // of the peak, so row 2 is the bright one.
        const float phase = std::fmod(y, 4.0f) / 4.0f;
        const float lineLight = std::exp(-std::pow((phase - 0.5f) / 0.22f, 2.0f));
        // A slow wave of one and a half periods over the height dims the lines down to half.
        const float roll = 0.75f + 0.25f * std::sin(y / float(f.height()) * 2 * kPi * 1.5f + 0.7f);
        const float light = 0.13f * lineLight * roll;
        for (int x = 0; x < f.width(); ++x) {
            const uint32_t h = gen::hash3(uint32_t(x), uint32_t(row), seed);
            f.at(x, int(row)) += light + 0.025f * (float(h & 0xFF) / 255.0f);
        }
    });
}

} // namespace

float valueNoise(float x, float y, float cell, uint32_t seed) {
    const float gx = x / cell, gy = y / cell;
    // floor, not a cast, because splat callers pass negative offsets: a cast would round -0.3 to 0
    // and mirror the noise around the centre. Here it gives cell -1 with a weight of 0.7.
    const float fx = std::floor(gx), fy = std::floor(gy);
    const int ix = int(fx), iy = int(fy);
    float tx = gx - fx, ty = gy - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // gen::hash3 of the four corners, sharing the seed's and the rows' parts.
    const uint32_t hs = gen::hash32(seed + 0x85ebca6bU) * 0x9e3779b9U;
    const uint32_t h0 = gen::hash32(uint32_t(iy) + hs), h1 = gen::hash32(uint32_t(iy + 1) + hs);
    // Keeps 24 bits, which a float holds exactly, so the value stays below 1. Negative cell
    // numbers wrap around as unsigned, which is well defined.
    auto at = [&](int i, uint32_t row) { return float(gen::hash32(uint32_t(ix + i) ^ row) >> 8) / 16777216.0f; };
    const float a = at(0, h0), b = at(1, h0), c = at(0, h1), d = at(1, h1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, float cell, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Every octave gets its own seed; with a shared one the layers would repeat the same
        // lattice values at different scales.
        sum += amp * valueNoise(x, y, cell, seed + uint32_t(o) * 101u);
        total += amp;
        amp *= 0.5f;
        cell *= 0.5f;
    }
    // Three octaves weigh 1, 0.5 and 0.25, so the sum is divided by 1.75 to stay within 0 to 1. At
    // least one octave is needed, or this is 0 / 0.
    return sum / total;
}

const std::vector<Texture>& textures() {
    const gen::Rgb neutral{1, 1, 1}, warm{1.0f, 0.93f, 0.82f}, cool{0.84f, 0.93f, 1.0f}, steel{0.9f, 0.94f, 1.0f};
    // Built on the first call and kept, so the returned reference stays good for later callers.
    // The recipes capture nothing and rely on being handed an empty Field, since they only add
    // light.
    static const std::vector<Texture> list = {
        {"filmGrain1.png", 1, true, neutral, [](Field& f, gen::Rng&) { grain(f, 1.0f, 0.05f, 0.055f, 11); }},
        {"filmGrain2.png", 2, true, neutral, [](Field& f, gen::Rng&) { grain(f, 1.7f, 0.05f, 0.07f, 12); }},
        {"filmGrain3.png", 3, true, neutral, [](Field& f, gen::Rng&) { grain(f, 2.8f, 0.06f, 0.09f, 13); }},
        {"anamorphicDustTexture.jpg", 4, false, cool,
         [](Field& f, gen::Rng& rng) {
             for (int i = 0; i < 420; ++i) {
                 auto [x, y] = edgeBiased(rng, side(f), side(f), 0.4f);
                 const float u = rng.uniform();
                 oval(f, x, y, 3 + 26 * u * u * u, rng.range(2.2f, 4.0f), rng.range(0.05f, 0.22f));
             }
             for (int i = 0; i < 9; ++i) {
                 const float y = rng.range(0.1f, 0.9f) * side(f), x = rng.range(0.2f, 0.8f) * side(f);
                 // Long, nearly level streaks of 600 to 1800 pixels that rise or fall by at most
                 // 3, in keeping with the sideways-stretched specks.
                 line(f, x - rng.range(300, 900), y, x + rng.range(300, 900), y + rng.range(-3, 3),
                      rng.range(1.5f, 4.5f), rng.range(0.05f, 0.14f));
             }
             specks(f, rng, 900, 0.7f, 2.0f, 0.05f, 0.3f, 0.3f);
         }},
        {"bigRoundSpotsTexture.jpg", 5, false, warm,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 46, 55, 230, 0.035f, 0.11f, 0, 0.06f);
             specks(f, rng, 500, 0.8f, 2.5f, 0.04f, 0.2f, 0.4f);
         }},
        {"bigSpotsTexture.jpg", 6, false, warm,
         [](Field& f, gen::Rng& rng) {
             for (int i = 0; i < 34; ++i) {
                 auto [x, y] = edgeBiased(rng, side(f), side(f), 0.5f);
                 const float r = rng.range(60, 260), level = rng.range(0.04f, 0.12f);
                 const float p1 = rng.range(0, 6.3f), p2 = rng.range(0, 6.3f);
                 const float k1 = rng.range(0.08f, 0.2f), k2 = rng.range(0.04f, 0.1f);
                 const float c1 = std::cos(p1), s1 = std::sin(p1), c2 = std::cos(p2), s2 = std::sin(p2);
                 // The outline reaches at most 1.3 r and the cover ends at 1.05 times that, 1.365
                 // r, so the box holds the whole spot.
                 splat(f, x, y, r * 1.5f, [&](float dx, float dy) {
                     // sin(3a + p1) and sin(7a + p2) of the pixel's angle a,
                     // from powers of (cos a, sin a).
                     const float d = std::sqrt(dx * dx + dy * dy);
                     // The exact centre has no angle; any unit vector will do there and avoids 0 /
                     // 0.
                     const float c = d > 0 ? dx / d : 1.0f, s = d > 0 ? dy / d : 0.0f;
                     // Triple-angle formulas here, the angle doubled twice for 4a on the next
                     // line, then the sum 4a + 3a = 7a. At a = 90 degrees s3 = -1 and c4 = 1 give
                     // s7 = -1, which is sin 630. This spares an atan2 and two sines per pixel.
                     const float c3 = c * (4 * c * c - 3), s3 = s * (3 - 4 * s * s);
                     const float c4 = 2 * (c * c - s * s) * (c * c - s * s) - 1, s4 = 4 * c * s * (c * c - s * s);
                     const float s7 = s4 * c3 + c4 * s3, c7 = c4 * c3 - s4 * s3;
                     const float edge = r * (1 + k1 * (s3 * c1 + c3 * s1) + k2 * (s7 * c2 + c7 * s2));
                     const float cover = 1 - smooth(edge * 0.8f, edge * 1.05f, d);
                     // A thin bright ring just inside the outline, like the border a dried drop
                     // leaves.
                     const float tide = std::exp(-std::pow((d - edge * 0.93f) / (edge * 0.05f), 2.0f));
                     return level * (cover * 0.7f + 0.8f * tide);
                 });
             }
             specks(f, rng, 700, 0.8f, 3.0f, 0.04f, 0.2f, 0.4f);
         }},
        {"curvedGlassTexture.jpg", 7, false, cool,
         [](Field& f, gen::Rng& rng) {
             arcs(f, rng, 7);
             glare(f, side(f) * 0.85f, side(f) * 0.15f, side(f) * 0.7f, 0.05f, 71);
         }},
        {"discDustTexture.jpg", 8, false, warm,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 380, 7, 42, 0.05f, 0.2f, 0, 0.1f);
             specks(f, rng, 600, 0.7f, 2.0f, 0.05f, 0.25f, 0.3f);
         }},
        {"dustyGlareTexture.jpg", 9, false, warm,
         [](Field& f, gen::Rng& rng) {
             const float gx = side(f) * 0.2f, gy = side(f) * 0.18f;
             glare(f, gx, gy, side(f) * 0.75f, 0.2f, 91);
             // Drawn on a field of its own because it is weighted by position before it is added;
             // weighting f itself would change the glare as well.
             Field dust(f.width(), f.height());
             bokehDust(dust, rng, 260, 5, 38, 0.1f, 0.35f, 0, 0.12f);
             specks(dust, rng, 1600, 0.7f, 2.2f, 0.1f, 0.55f, 0.0f);
             scratchesOver(dust, rng, 14, 0.35f, 80, 400, rng.range(0, kPi), kPi);
             // Dust shows where the light that causes the glare reaches it.
             gen::parallelFor(size_t(f.height()), kWorkers, [&](size_t row) {
                 const float y = float(row);
                 for (int x = 0; x < f.width(); ++x) {
                     const float d = std::sqrt((float(x) - gx) * (float(x) - gx) + (y - gy) * (y - gy)) / side(f);
                     // Dust at the glare's centre is lit 1.45 times, and one side length away only
                     // 0.29 times. gx and gy have to be the same point that glare was given.
                     f.at(x, int(row)) += dust.at(x, int(row)) * (0.25f + 1.2f * std::exp(-d * d * 3.5f));
                 }
             });
         }},
        {"hexDustSmallTexture.jpg", 10, false, warm,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 700, 5, 20, 0.05f, 0.2f, 6, 0.08f);
             specks(f, rng, 500, 0.7f, 1.8f, 0.05f, 0.25f, 0.3f);
         }},
        {"hexDustTexture.jpg", 11, false, warm,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 150, 22, 85, 0.04f, 0.14f, 6, 0.05f);
             specks(f, rng, 500, 0.7f, 2.2f, 0.05f, 0.22f, 0.3f);
         }},
        {"metal2Texture.jpg", 12, false, steel,
         [](Field& f, gen::Rng& rng) {
             brushed(f, 220, 0.16f, 0.0f, 121);
             scratchesOver(f, rng, 60, 0.18f, 200, 1400, 0.0f, 0.03f);
         }},
        {"metal3Texture.jpg", 13, false, warm,
         [](Field& f, gen::Rng& rng) {
             brushed(f, 60, 0.08f, 0.6f, 131);
             scratchesOver(f, rng, 160, 0.22f, 40, 500, 0.0f, kPi);
             specks(f, rng, 900, 0.8f, 3.5f, 0.05f, 0.3f, 0.0f);
             // Four octaves go down to cells of 37.5 pixels, so the sampling step is 4 and not the
             // usual 8.
             const CoarseNoise blotches(f, 300, 4, 133, 4);
             fill(f, [&](float x, float y) {
                 const float b = blotches.at(x, y);
                 // The cube leaves most of the plate dark and lifts only the strongest patches:
                 // 0.5 gives 0.0125 and 0.8 gives 0.051.
                 return 0.1f * b * b * b;
             });
         }},
        {"metalTexture.jpg", 14, false, steel,
         [](Field& f, gen::Rng& rng) {
             brushed(f, 120, 0.11f, 0.08f, 141);
             scratchesOver(f, rng, 90, 0.15f, 60, 700, 0.1f, 0.25f);
         }},
        {"octagonsTexture.jpg", 15, false, cool,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 120, 22, 95, 0.04f, 0.13f, 8, 0.05f);
             specks(f, rng, 400, 0.7f, 2.0f, 0.05f, 0.2f, 0.3f);
         }},
        {"raindropsTexture.jpg", 16, false, cool, [](Field& f, gen::Rng& rng) { raindrops(f, rng); }},
        {"scanlinesTexture.jpg", 17, false, neutral, [](Field& f, gen::Rng&) { scanlines(f, 171); }},
        {"scratchesTexture.jpg", 18, false, neutral,
         [](Field& f, gen::Rng& rng) {
             scratchesOver(f, rng, 55, 0.45f, 300, 1700, rng.range(0, kPi), kPi);
             scratchesOver(f, rng, 140, 0.3f, 30, 220, 0.0f, kPi);
             // Cleaning marks: fine concentric arcs from a cloth.
             const float cx = side(f) * 0.5f, cy = side(f) * 0.5f;
             for (int i = 0; i < 30; ++i) {
                 const float R = rng.range(150, 1000), a0 = rng.range(0, 2 * kPi), span = rng.range(0.15f, 0.6f);
                 const int steps = 16;
                 for (int k = 0; k < steps; ++k) {
                     const float a = a0 + span * float(k) / steps, b = a0 + span * float(k + 1) / steps;
                     // As in stroke, the fade belongs to the whole arc and is taken at segment
                     // middles, so the line's own fade is off.
                     line(f, cx + R * std::cos(a), cy + R * std::sin(a), cx + R * std::cos(b), cy + R * std::sin(b),
                          0.5f, 0.12f * std::sin(kPi * (float(k) + 0.5f) / steps), false);
                 }
             }
             specks(f, rng, 400, 0.7f, 1.6f, 0.05f, 0.3f, 0.0f);
         }},
        {"smudgesTexture.jpg", 19, false, warm,
         [](Field& f, gen::Rng& rng) {
             smears(f, rng, 7, 0.07f);
             fingerprints(f, rng, 5, 0.09f);
             const CoarseNoise haze(f, 500, 3, 191);
             fill(f, [&](float x, float y) {
                 const float h = haze.at(x, y);
                 return 0.04f * h * h;
             });
         }},
        {"softSpotsTexture.jpg", 20, false, warm,
         [](Field& f, gen::Rng& rng) {
             for (int i = 0; i < 160; ++i) {
                 auto [x, y] = edgeBiased(rng, side(f), side(f), 0.4f);
                 const float u = rng.uniform();
                 gauss(f, x, y, 8 + 80 * u * u, rng.range(0.03f, 0.16f));
             }
         }},
        {"tinyHexTexture.jpg", 21, false, warm,
         [](Field& f, gen::Rng& rng) {
             // Below a radius of about 4.8 the 0.8 pixel floor in disc always sets the softness,
             // so the smallest hexagons are nearly round dots.
             bokehDust(f, rng, 2400, 2.5f, 7, 0.08f, 0.3f, 6, 0.12f);
         }},
        {"tinyOctagonsTexture.jpg", 22, false, cool,
         [](Field& f, gen::Rng& rng) {
             bokehDust(f, rng, 1900, 3, 9, 0.07f, 0.26f, 8, 0.12f);
         }},
        {"tinySpecksTexture.jpg", 23, false, neutral,
         [](Field& f, gen::Rng& rng) {
             specks(f, rng, 3200, 0.6f, 2.4f, 0.08f, 0.6f, 0.35f);
             bokehDust(f, rng, 40, 4, 12, 0.06f, 0.16f, 0, 0.15f);
             fibres(f, rng, 18, 0.35f);
         }},
    };
    return list;
}

} // namespace lens
