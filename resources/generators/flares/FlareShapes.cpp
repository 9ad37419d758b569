// Renderers of the flare picture kinds. Everything is computed in float linear
// light; each shape fades to zero on its own, and a border window makes sure
// nothing reaches the picture's edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/generators/flares/FlarePictures.h"

namespace gen::flares {
namespace {

// Turns one Picture record into a Light buffer. render() wraps the buffer in a Frame and picks a
// renderer by kind; the renderer adds colour through Frame::add or addAll, which call a per-pixel
// lambda with coordinates in picture units. The renderers share small helpers for soft edges, hues
// and coloured fringes. Those that need variation seed an Rng from the parameters, so the order
// and number of draws is part of a picture's look. borderWindow() has to run last, because it
// scales whatever has been accumulated.
constexpr float kPi = 3.14159265f;

float sq(float v) { return v * v; }
// Bell curve without the usual factor of one half, so the divisor used in v is the radius at which
// the value has dropped to 1/e: gauss(1) is 0.37, gauss(2) is 0.018 and gauss(3.5) about 5e-6.
float gauss(float v) { return std::exp(-v * v); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eased ramp from 0 at e0 to 1 at e1. The two edges must differ because their difference is the
// divisor, which is why several renderers put a floor of about a pixel under their soft width.
float smooth(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// 1 inside (d < 0), 0 outside, over a band of width `soft` around the edge.
float cover(float d, float soft) { return 1.0f - smooth(-soft, soft, d); }

// Hue along t in [0, 1]: red, yellow, green, cyan, blue, violet.
Rgb spectrum(float t) {
    // Callers map a distance across a band to t and run past both ends, so anything outside the
    // range takes the end hue.
    t = clamp01(t);
    // The second red bump, centred on t = 1, turns the blue end violet: there red is 0.45 and blue
    // about 0.44, with almost no green.
    float r = gauss((t - 0.08f) / 0.22f) + 0.45f * gauss((t - 1.0f) / 0.14f);
    float g = gauss((t - 0.45f) / 0.22f);
    float b = gauss((t - 0.82f) / 0.2f);
    // Dividing by the strongest channel keeps all hues equally bright at their peak. The three
    // bells overlap over the whole range, so m never gets near zero.
    float m = std::max({r, g, b});
    return Rgb(r, g, b) * (1.0f / m);
}

// Frame of a picture: centre origin, unit = half the shorter side, y up.
struct Frame {
    // Held by reference: the Light must outlive the Frame, and everything drawn goes straight into
    // it.
    Light& light;
    int w, h;
    // A 512 x 128 picture has unit 64, ex 4, ey 1 and px 1/64. The initialisers of ex, ey and px
    // read unit, so unit has to stay declared before them.
    float unit, ex, ey, px;   // pixels per unit, half extents in units, one pixel in units
    explicit Frame(Light& l)
        : light(l), w(l.width()), h(l.height()), unit(float(std::min(w, h)) * 0.5f), ex(float(w) * 0.5f / unit),
          ey(float(h) * 0.5f / unit), px(1.0f / unit) {}

    // Adds f(x, y) over the box [x0, x1] x [y0, y1] (units), clipped to the picture.
    template <class F>
    void add(float x0, float y0, float x1, float y1, F f) {
        // The end indices are exclusive and rounded up generously, so no partly covered pixel is
        // lost. A box wholly outside the picture gives an empty range.
        int ix0 = std::max(0, int(std::floor((x0 + ex) * unit))), ix1 = std::min(w, int(std::ceil((x1 + ex) * unit)) + 1);
        // Rows count downwards while y points up, so the upper bound y1 gives the first row and y0
        // the last.
        int iy0 = std::max(0, int(std::floor((ey - y1) * unit))), iy1 = std::min(h, int(std::ceil((ey - y0) * unit)) + 1);
        for (int iy = iy0; iy < iy1; ++iy) {
            // Samples are taken at pixel centres; row 0 of a 128 pixel high picture lies at y = 1
            // - 0.5/64, about 0.992.
            const float y = ey - (float(iy) + 0.5f) / unit;
            for (int ix = ix0; ix < ix1; ++ix) {
                const float x = (float(ix) + 0.5f) / unit - ex;
                // Adds instead of overwriting, so overlapping shapes brighten each other and the
                // order of add calls does not matter for the picture.
                light.at(ix, iy) += f(x, y);
            }
        }
    }
    template <class F>
    void addAll(F f) { add(-ex, -ey, ex, ey, f); }
};

// Evaluates a scalar shape per channel with the red copy larger and the blue
// copy smaller by `chroma` (coloured fringes at every edge).
template <class F>
Rgb chromatic(Rgb color, float chroma, float x, float y, F f) {
    // Without fringes a single evaluation of f serves all three channels instead of three.
    if (chroma == 0.0f) return color * f(x, y);
    // Shrinking the coordinates enlarges the copy: with chroma 0.04 the red edge of a shape ending
    // at 1 appears at 1.04 and the blue one at 0.96. Scaling is about the picture's centre, so
    // fringes widen outwards. chroma must stay below 1.
    const float kr = 1.0f / (1.0f + chroma), kb = 1.0f / (1.0f - chroma);
    return {color.r * f(x * kr, y * kr), color.g * f(x, y), color.b * f(x * kb, y * kb)};
}

// Turns the sample point by -deg, which makes the shape evaluated there appear turned by +deg,
// counterclockwise with y up.
void rotate(float deg, float& x, float& y) {
    if (deg == 0.0f) return;
    const float a = -deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    // Both results need the old x and y, so neither is written back until both are known.
    const float nx = c * x - s * y, ny = s * x + c * y;
    x = nx;
    y = ny;
}

// Inscribed-ellipse radius, 1 on the picture's edge midpoints.
float edgeRadius(const Frame& f, float x, float y) { return std::sqrt(sq(x / f.ex) + sq(y / f.ey)); }

// ------------------------------------------------------------------ kinds

void glow(Frame& f, const Params& p) {
    Rng rng(p.seed);
    struct Ray { float angle, len, amp; };
    std::vector<Ray> rays;
    // Braced initialisers are evaluated left to right, so each ray draws angle, length and
    // amplitude in that fixed order.
    for (int i = 0; i < p.count; ++i) rays.push_back({rng.range(0, 2 * kPi), rng.range(0.3f, 0.9f), rng.range(0.3f, 1.0f)});
    const float halo = p.halo, sb = p.size, sc = p.width;
    f.addAll([&](float x, float y) {
        // Dividing x by the aspect stretches the body and the rays sideways, while rc uses the
        // plain x and keeps the hot core round.
        const float xr = x / p.aspect, r = std::sqrt(xr * xr + y * y), rc = std::sqrt(x * x + y * y);
        const float window = 1.0f - smooth(0.55f, 0.97f, edgeRadius(f, x, y));
        if (window <= 0) return Rgb();
        // The halo term is a tighter bell, 0.35 of the body radius, so it lifts the middle and
        // does not widen the glow.
        const float body = p.fill * gauss(r / sb) + halo * gauss(r / (0.35f * sb));
        Rgb c = p.color * body + p.core * gauss(rc / sc);
        if (!rays.empty()) {
            const float a = std::atan2(y, xr);
            float sum = 0;
            for (const Ray& ray : rays) {
                // remainder wraps the difference into [-pi, pi], so a pixel at -3.1 and a ray at
                // 3.1 are 0.08 apart and not 6.2.
                float d = std::remainder(a - ray.angle, 2 * kPi);
                if (std::fabs(d) > 0.2f) continue;
                // d * r is the distance across the ray measured along the circle, and the ray
                // widens slowly with r. At r = 0.4 the width is 0.008, so the cut at 0.2 radians
                // lies ten widths out and cannot be seen.
                sum += ray.amp * gauss(d * r / (0.004f + 0.01f * r)) * std::exp(-r / (ray.len * 0.35f));
            }
            // Rays fade in over twice the core radius. Close to the centre the angular cut above
            // would still fall on visible light, and all the rays would pile up.
            c += p.color * (sum * p.rim * smooth(0.0f, sc * 2, r));
        }
        return c * (p.gain * window);
    });
}

void burst(Frame& f, const Params& p) {
    Rng rng(p.seed);
    // Direction as cosine and sine, so that a pixel needs only two products to get its position
    // along the ray and across it.
    struct Ray { float c, s, len, width, amp; };
    std::vector<Ray> rays;
    auto addRay = [&](float angle, float len, float width, float amp) {
        rays.push_back({std::cos(angle), std::sin(angle), len, width, amp});
    };
    for (int i = 0; i < p.spikes; ++i) {   // major spikes, evenly spaced, both ways
        // Angles cover half a turn because each spike also gets an opposite ray below: spikes 4
        // gives 0, 45, 90 and 135 degrees and so eight rays.
        const float a = p.angle * kPi / 180.0f + float(i) * kPi / float(p.spikes);
        const float len = p.size * rng.range(0.85f, 1.0f);
        addRay(a, len, p.width * 2.2f, 1.0f);
        // The opposite arm is up to 10 % shorter, which keeps the star from being perfectly
        // symmetric.
        addRay(a + kPi, len * rng.range(0.9f, 1.0f), p.width * 2.2f, 1.0f);
    }
    for (int i = 0; i < p.count; ++i) {
        // The exponent below 1 favours longer rays: the factor runs from about 0.17 to 1 instead
        // of from 0.08.
        const float len = p.size * std::pow(rng.range(0.08f, 1.0f), 0.7f);
        const float angle = rng.range(0, 2 * kPi);
        addRay(angle, len, p.width * rng.range(0.5f, 1.3f), rng.range(0.25f, 0.8f) * p.rim);
    }
    // Rays binned by angle: a pixel tests only the rays that can reach it.
    constexpr int kBins = 256;
    std::vector<std::vector<int>> bins(kBins);
    float maxReach = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        const float a = std::atan2(rays[i].s, rays[i].c);
        // Maps -pi..pi to 0..255, with angle 0 in bin 128. An angle of exactly pi would give 256,
        // hence the clamp.
        bins[size_t(std::clamp(int((a + kPi) / (2 * kPi) * kBins), 0, kBins - 1))].push_back(int(i));
        // Uses the same cut-off distance as visit() does below. The two must change together, or
        // the bin search would miss rays that visit() would still draw.
        maxReach = std::max(maxReach, rays[i].width * 3.5f + 2.5f * f.px);
    }
    std::vector<int> all(rays.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    // Brightness along a ray, from 1 at the core to 0 at the tip. The test for t >= 1 also keeps
    // pow from getting a negative base, which would give NaN.
    auto along = [](float t) { return t >= 1 ? 0.0f : std::pow(1.0f - t, 1.6f) * (0.35f + 0.65f * std::exp(-3.0f * t)); };
    const float sc = p.soft;   // core glow size
    f.addAll([&](float x, float y) {
        const float window = 1.0f - smooth(0.6f, 0.97f, edgeRadius(f, x, y));
        if (window <= 0) return Rgb();
        const float r = std::sqrt(x * x + y * y);
        // Three layers: a sharp core, a wider bell, and a power-law halo whose tail falls far more
        // slowly than a bell. Two core sizes out the halo is still at 0.35 of its peak.
        Rgb c = p.core * gauss(r / sc) + p.color * (p.fill * gauss(r / (sc * 3.0f)) +
                                                    p.halo * std::pow(1.0f + sq(r / (sc * 2.0f)), -1.5f));
        // Fades the rays in over 1.5 core sizes, so that their sum does not burn out the centre.
        const float start = smooth(0.0f, sc * 1.5f, r);
        // Approximate angle that the widest ray covers at this distance. At r = 0 it is set to pi,
        // which selects the path that tests every ray.
        const float spread = r > 0 ? maxReach / r : kPi;
        auto visit = [&](int index) {
            const Ray& ray = rays[size_t(index)];
            const float u = x * ray.c + y * ray.s;   // along the ray
            // Drops the half plane behind the ray. The far limit includes chroma because the red
            // copy extends past the ray's own length.
            if (u <= 0 || u >= ray.len * (1 + p.chroma)) return;
            const float across = std::fabs(x * ray.s - y * ray.c);
            // This is at least 3.5 times the bell width used below, where gauss is about 5e-6, so
            // the cut leaves no visible edge.
            if (across > ray.width * 3.5f + 2.5f * f.px) return;
            const float t = u / ray.len;
            // Tapers to a quarter of the width at the tip. The added 0.7 pixel keeps hair-thin
            // rays from breaking up between pixel centres.
            const float wdt = ray.width * (1.0f - 0.75f * std::min(t, 1.0f)) + 0.7f * f.px;
            const float v = ray.amp * gauss(across / wdt) * start;
            if (v <= 0) return;
            Rgb col = p.color;
            // The hue runs from violet near the core to red at the tip, and is blended in over the
            // first 35 % so that the root keeps the ray's own colour.
            if (p.spectral > 0) col = mix(p.color, spectrum(1.0f - t), p.spectral * smooth(0.0f, 0.35f, t));
            if (p.chroma > 0)   // fringed rays: red reaches further, blue stops short
                c += Rgb(col.r * along(u / (ray.len * (1 + p.chroma))), col.g * along(t), col.b * along(u / (ray.len * (1 - p.chroma)))) * v;
            else
                c += col * (v * along(t));
        };
        // Near the centre a ray covers more than 45 degrees to either side, so the bins would save
        // little and every ray is tested.
        if (spread > 0.25f * kPi) {
            for (int i : all) visit(i);
        } else {
            const int centre = int((std::atan2(y, x) + kPi) / (2 * kPi) * kBins);
            // spread is at most a quarter of pi here, so reach is at most 33 and the window 67
            // bins. That is well below 256, so wrapping round never visits a bin twice.
            const int reach = int(spread / (2 * kPi) * kBins) + 1;
            for (int b = centre - reach; b <= centre + reach; ++b)
                for (int i : bins[size_t(((b % kBins) + kBins) % kBins)]) visit(i);
        }
        return c * (p.gain * window);
    });
}

void streak(Frame& f, const Params& p) {
    Rng rng(p.seed);
    struct Line { float y, len, amp, width; };
    std::vector<Line> lines;
    const int n = std::max(1, p.count);
    for (int i = 0; i < n; ++i) {
        // A single line is centred, at full length and brightness, and draws no random numbers.
        if (n == 1) {
            lines.push_back({0, 1, 1, p.width});
            continue;
        }
        // Lines spread evenly over -curve..curve with a small jitter. Seven lines with curve 0.5
        // start at -0.5 and lie 0.167 apart, each shifted by at most 0.021.
        const float y = (float(i) / float(n - 1) - 0.5f) * 2 * p.curve + rng.range(-0.3f, 0.3f) * p.curve / float(n);
        const bool centre = std::fabs(y) < p.curve * 0.2f;
        // Lines near the middle stay full length and full brightness and draw only a width, so the
        // number of draws depends on which lines count as central.
        lines.push_back({y, centre ? 1.0f : rng.range(0.35f, 0.95f), centre ? 1.0f : rng.range(0.3f, 0.85f),
                         p.width * rng.range(0.6f, 1.2f)});
    }
    const float halfLen = p.size * f.ex;
    f.addAll([&](float x, float y) {
        // the haze fades out well inside a flat picture's height instead of
        // ending at its border (streaks are shown stretched many times)
        const float haze = p.halo * (1.0f - smooth(0.45f, 0.85f, std::fabs(y) / f.ey));
        Rgb c;
        for (const Line& l : lines) {
            const float len = halfLen * l.len;
            auto profile = [&](float t) {
                // Beyond the tip pow would get a negative base and return NaN.
                if (t >= 1) return 0.0f;
                const float v = std::pow(1.0f - t, 1.2f) * (0.5f + 0.5f * std::exp(-4.0f * t));
                return p.falloff > 0 ? v * std::exp(-p.falloff * t * t) : v;
            };
            const float t = std::fabs(x) / len;
            // Lines are skipped only beyond the red copy's end, which lies at 1 + chroma; plain t
            // >= 1 would cut the red fringe off.
            if (t >= 1.0f + p.chroma) continue;
            const float wdt = l.width * (1.0f - 0.4f * std::min(t, 1.0f)) + 0.6f * f.px;
            const float dy = y - l.y;
            const float across = gauss(dy / wdt) + haze * gauss(dy / (wdt * 7.0f));
            Rgb col = mix(p.core, p.color, smooth(0.0f, 0.35f, t));
            // Here the hue runs across the line's thickness, red below and violet above, reaching
            // the ends 1.5 widths from its middle.
            if (p.spectral > 0) col = mix(col, spectrum(0.5f + dy / (wdt * 3.0f)), p.spectral);
            // The fringes stretch only the length, unlike chromatic(), so a thin line stays
            // equally thin in all three channels.
            if (p.chroma > 0) {
                c += Rgb(col.r * profile(std::fabs(x) / (len * (1 + p.chroma))), col.g * profile(t),
                         col.b * profile(std::fabs(x) / (len * (1 - p.chroma)))) * (l.amp * across);
            } else {
                c += col * (l.amp * across * profile(t));
            }
        }
        return c * p.gain;
    });
}

void dash(Frame& f, const Params& p) {
    const int n = std::max(1, p.count);
    // The half length scales with the picture's width but the thickness does not: size 0.55 in a
    // 512 x 128 picture gives hl = 2.2, next to an ht of, say, 0.22.
    const float hl = p.size * f.ex, ht = p.width, soft = std::max(p.soft, f.px * 1.2f);
    f.addAll([&](float x, float y) {
        Rgb c;
        for (int i = 0; i < n; ++i) {
            // Centres the stack on y = 0: two dashes with spacing 0.35 lie at -0.175 and 0.175.
            const float oy = (float(i) - float(n - 1) * 0.5f) * p.spacing;
            auto shape = [&](float xx, float yy) {
                yy -= oy;
                // Distance to a line segment less the radius ht, which gives a bar with round ends
                // that reach hl + ht.
                const float dx = std::max(std::fabs(xx) - hl, 0.0f), d = std::sqrt(dx * dx + yy * yy) - ht;
                const float along = 1.0f - 0.45f * sq(std::min(std::fabs(xx) / (hl + ht), 1.0f));
                float v = p.fill * cover(d, soft) * along;
                // rim draws a bright filament along the middle of the dash here, not an outline.
                v += p.rim * gauss(yy / (ht * 0.3f + f.px)) * gauss(xx / (hl + ht * 0.5f) * 1.2f);
                if (p.halo > 0) v += p.halo * std::exp(-std::max(d, 0.0f) / (ht * 1.5f + soft)) * 0.5f;
                return v;
            };
            Rgb col = p.color;
            if (p.spectral > 0) col = mix(col, spectrum(0.5f - (y - oy) / (ht * 2.2f)), p.spectral);
            c += chromatic(col, p.chroma, x, y, shape);
        }
        // Takes the larger of the two axis distances, not the elliptical radius, so a long dash is
        // not dimmed by a curved window.
        const float window = 1.0f - smooth(0.75f, 0.97f, std::max(std::fabs(x) / f.ex, std::fabs(y) / f.ey));
        return c * (p.gain * window);
    });
}

void dots(Frame& f, const Params& p) {
    Rng rng(p.seed);
    const int n = std::max(1, p.count);
    const float span = p.size * f.ex, rad = p.width, soft = std::max(p.soft, f.px);
    for (int i = 0; i < n; ++i) {
        // Runs from -1 to 1 over the row; a lone dot sits at 0, which also avoids dividing by n -
        // 1 = 0.
        const float t = n == 1 ? 0.0f : float(i) / float(n - 1) * 2 - 1;
        // Dots towards the ends are dimmer, down to 45 %, on top of the random variation, and
        // shrink to 65 % of the radius below.
        const float cx = t * span, amp = (1.0f - 0.55f * std::fabs(t)) * rng.range(0.6f, 1.0f);
        const float rr = rad * (1.0f - 0.35f * std::fabs(t));
        const float reach = rr * 4.5f + soft * 3;   // the halo has faded to nothing
        f.add(cx - reach, -reach, cx + reach, reach, [&](float x, float y) {
            const float d = std::sqrt(sq(x - cx) + y * y);
            const float v = p.fill * cover(d - rr, soft) + p.halo * gauss(d / (rr * 1.8f)) * 0.5f;
            return mix(p.core, p.color, std::fabs(t)) * (v * amp * p.gain);
        });
    }
}

void blocks(Frame& f, const Params& p) {
    Rng rng(p.seed);
    const int n = std::max(1, p.count);
    const float span = p.size * f.ex * 2, soft = std::max(p.soft, f.px * 0.8f);
    std::vector<float> widths(static_cast<size_t>(n));
    float total = 0;
    // All widths are drawn first, because the scale that makes the row fit its span needs their
    // sum.
    for (float& w : widths) total += (w = rng.range(0.4f, 1.6f));
    // With six blocks, span 6.8 and gap 0.12, the widths share 6.8 - 0.6 = 6.2 units. The gaps
    // together must stay below the span, or the widths turn negative.
    const float gap = p.spacing, scale = (span - gap * float(n - 1)) / total;
    float x0 = -span * 0.5f;
    for (int i = 0; i < n; ++i) {
        const float bw = widths[size_t(i)] * scale, cx = x0 + bw * 0.5f, hw = bw * 0.5f;
        const float amp = rng.range(0.55f, 1.0f) * (1.0f - 0.4f * std::fabs(cx) / (span * 0.5f));
        const float hh = p.width * rng.range(0.75f, 1.0f);
        const float reach = soft * 3 + (p.halo > 0 ? hh * 5 : 0.0f);
        f.add(cx - hw - reach, -hh - reach, cx + hw + reach, hh + reach, [&](float x, float y) {
            auto shape = [&](float xx, float yy) {
                // The larger of the two axis distances keeps the corners square, where a true
                // distance would round them outside.
                const float dx = std::fabs(xx - cx) - hw, dy = std::fabs(yy) - hh;
                const float d = std::max(dx, dy);
                float v = p.fill * cover(d, soft) + p.rim * cover(d, soft) * gauss(yy / (hh * 0.35f));
                if (p.halo > 0) v += p.halo * std::exp(-std::max(d, 0.0f) / (hh * 0.8f)) * 0.4f;
                return v;
            };
            return chromatic(p.color, p.chroma, x, y, shape) * (amp * p.gain);
        });
        x0 += bw + gap;
    }
}

void ring(Frame& f, const Params& p) {
    const int n = std::max(1, p.count);
    f.addAll([&](float x0, float y0) {
        // The shape uses the rotated copy while the window keeps x0, y0, because the picture's
        // border does not turn with the ring.
        float x = x0, y = y0;
        rotate(p.angle, x, y);
        const float window = 1.0f - smooth(0.8f, 0.97f, edgeRadius(f, x0, y0));
        if (window <= 0) return Rgb();
        Rgb c;
        for (int i = 0; i < n; ++i) {
            // Further hoops lie inside the first, each 25 % dimmer. R must stay positive, and a
            // fifth hoop would have no brightness left.
            const float R = p.size - float(i) * p.spacing, amp = 1.0f - 0.25f * float(i);
            auto shape = [&](float xx, float yy) {
                const float r = std::sqrt(sq(xx / p.aspect) + yy * yy);
                float v = gauss((r - R) / p.width) + p.fill * cover(r - R, p.width) * (0.6f + 0.4f * sq(r / R));
                if (p.halo > 0) v += p.halo * gauss((r - R) / (p.width * 5.0f));
                return v;
            };
            Rgb col = p.color;
            if (p.spectral > 0) {
                const float r = std::sqrt(sq(x / p.aspect) + y * y);
                // Red lies on the outer side and violet on the inner one, with the whole range
                // spread over 1.3 widths to either side of the line.
                col = mix(col, spectrum(0.5f - (r - R) / (p.width * 2.6f)), p.spectral);
            }
            if (p.rim > 0) {   // a brighter arc on the side facing up
                const float a = std::atan2(y, x);
                col = col * (1.0f + p.rim * gauss((a - kPi * 0.5f) / 0.9f));
            }
            c += chromatic(col, p.chroma, x, y, shape) * amp;
        }
        return c * (p.gain * window);
    });
}

void disc(Frame& f, const Params& p) {
    const float soft = std::max(p.soft, f.px);
    f.addAll([&](float x0, float y0) {
        float x = x0, y = y0;
        rotate(p.angle, x, y);
        const float window = 1.0f - smooth(0.8f, 0.97f, edgeRadius(f, x0, y0));
        if (window <= 0) return Rgb();
        auto shape = [&](float xx, float yy) {
            const float r = std::sqrt(sq(xx / p.aspect) + yy * yy), d = r - p.size;
            // A positive curve makes a dome, full in the centre and 1 - curve at the edge. A
            // negative one hollows the disc, 1 + curve in the centre and full at the edge.
            const float inner = p.curve >= 0 ? 1.0f - p.curve * sq(r / p.size) : 1.0f + p.curve * (1.0f - sq(r / p.size));
            // Inside the soft edge r exceeds size, so a strong dome would go below zero and
            // subtract light; max stops it at 0.
            float v = p.fill * cover(d, soft) * std::max(inner, 0.0f);
            if (p.rim > 0) v += p.rim * gauss((d + p.width * 0.8f) / p.width) * cover(d, soft);
            if (p.halo > 0) v += p.halo * gauss(std::max(d, 0.0f) / (p.size * 0.35f)) * 0.5f;
            // Keeps the part above the cut line, so cut 0 leaves the upper half. Values of -1.5
            // and below mean no cut.
            if (p.cut > -1.5f) v *= cover(p.cut - yy, soft);
            return v;
        };
        return chromatic(mix(p.core, p.color, clamp01(std::sqrt(x * x + y * y) / p.size)), p.chroma, x, y, shape) *
               (p.gain * window);
    });
}

// Signed distance to a regular polygon of n sides with circumradius R, one
// vertex up; roundness mixes in the circle (iris blades bowed outwards).
float polygonDistance(float x, float y, int n, float R, float roundness, float phase = 0.0f) {
    const float sector = 2 * kPi / float(n);
    const float a = std::atan2(x, y) + phase;   // from the top, clockwise
    // Folds the angle onto the nearest vertex: local is 0 at a vertex and half a sector at the
    // middle of a side.
    const float local = std::remainder(a, sector);
    const float r = std::sqrt(x * x + y * y);
    // Distance from the centre to the middle of a side; for a hexagon with R 0.7 it is 0.606. n
    // must be at least 3 for a real polygon.
    const float apothem = R * std::cos(kPi / float(n));
    // distance to the side facing this sector's middle
    const float side = r * std::cos(std::fabs(local) - sector * 0.5f) - apothem;
    const float circle = r - (apothem + (R - apothem) * 0.35f);
    return side * (1 - roundness) + circle * roundness;
}

void polygon(Frame& f, const Params& p) {
    const float soft = std::max(p.soft, f.px);
    const float phase = p.angle * kPi / 180.0f;
    f.addAll([&](float x, float y) {
        const float window = 1.0f - smooth(0.82f, 0.97f, edgeRadius(f, x, y));
        if (window <= 0) return Rgb();
        auto shape = [&](float xx, float yy) {
            // count goes in unguarded as the number of sides, so polygon pictures must set it to
            // at least 3.
            const float d = polygonDistance(xx / p.aspect, yy, p.count, p.size, p.curve, phase);
            const float r = std::sqrt(xx * xx + yy * yy) / p.size;
            float v = p.fill * cover(d, soft) * (0.8f + 0.2f * r * r);
            if (p.rim > 0) v += p.rim * gauss((d + p.width) / p.width) * cover(d, soft * 0.5f);
            if (p.halo > 0) v += p.halo * std::exp(-std::max(d, 0.0f) / (p.size * 0.2f)) * 0.4f;
            if (p.hot > 0) {   // glint: a hot spot, its glow and (spikes 2) a cross of rays along the sides
                const float rr = r * p.size;
                v += p.hot * (gauss(rr / (p.size * 0.2f)) + 0.25f * gauss(rr / (p.size * 0.5f)));
                if (p.spikes == 2) {
                    float u = xx, w = yy;
                    // Offset by 45 degrees so that a square turned by 45, whose sides lie along
                    // the axes, gets its rays along the axes too.
                    rotate(p.angle - 45.0f, u, w);
                    auto ray = [&](float along, float across) {
                        const float t = std::fabs(along) / (p.size * 1.15f);
                        if (t >= 1) return 0.0f;
                        return sq(1.0f - t) * gauss(across / (p.size * (0.02f + 0.03f * t) + f.px));
                    };
                    v += p.hot * 0.35f * (ray(u, w) + ray(w, u));
                }
            }
            return v;
        };
        Rgb col = mix(p.core, p.color, clamp01(std::sqrt(x * x + y * y) / p.size));
        return chromatic(col, p.chroma, x, y, shape) * (p.gain * window);
    });
}

void arc(Frame& f, const Params& p) {
    const int n = std::max(1, p.count);
    f.addAll([&](float x0, float y0) {
        float x = x0, y = y0;
        // The sign is opposite to that in ring() and disc(), so a positive angle turns the arc
        // clockwise.
        rotate(-p.angle, x, y);
        const float window = 1.0f - smooth(0.8f, 0.97f, edgeRadius(f, x0, y0));
        if (window <= 0) return Rgb();
        Rgb c;
        for (int i = 0; i < n; ++i) {
            // size is half the chord and curve the sag as a fraction of it. For 0.75 and 0.35 the
            // sag is 0.2625 and the radius (0.5625 + 0.0689) / 0.525 = 1.20. curve must not be 0.
            const float s0 = p.curve * p.size, R0 = (p.size * p.size + s0 * s0) / (2 * s0);
            // The circle's centre lies above the picture's middle, so the arc sags downwards and
            // is centred in height. Further arcs share that centre with larger radii.
            const float cy = -s0 * 0.5f + R0, Rc = R0 + float(i) * p.spacing;
            const float phiMax = std::asin(std::min(p.size / R0, 1.0f)) * (1.0f - 0.12f * float(i));
            const float amp = 1.0f - 0.22f * float(i);
            auto shape = [&](float xx, float yy, float k) {
                const float dx = xx, dy = yy - cy;
                const float dr = std::sqrt(dx * dx + dy * dy) - Rc * k;
                // Angle from straight down, 0 at the arc's lowest point, so the taper below is the
                // same on both sides.
                const float phi = std::atan2(dx, -dy);
                const float taper = std::pow(std::max(0.0f, 1.0f - sq(phi / phiMax)), 1.3f);
                if (taper <= 0) return 0.0f;
                const float wdt = p.width * (0.35f + 0.65f * taper) + 0.6f * f.px;
                return taper * (gauss(dr / wdt) + p.halo * gauss(dr / (wdt * 5.0f)));
            };
            const float dr = std::sqrt(x * x + sq(y - cy)) - Rc;
            Rgb col = mix(p.core, p.color, clamp01(std::fabs(dr) / (p.width * 1.5f)));
            if (p.spectral > 0) col = mix(col, spectrum(0.5f - dr / (p.width * 2.4f)), p.spectral);
            if (p.chroma > 0)
                c += Rgb(col.r * shape(x, y, 1 + p.chroma), col.g * shape(x, y, 1), col.b * shape(x, y, 1 - p.chroma)) * amp;
            else
                c += col * (shape(x, y, 1) * amp);
        }
        return c * (p.gain * window);
    });
}

void cluster(Frame& f, const Params& p) {
    Rng rng(p.seed);
    const float soft = std::max(p.soft, f.px);
    for (int i = 0; i < p.count; ++i) {
        float cx, cy;
        // lines of sprites: one per slot, jittered inside it
        const float slot = (float(i) + 0.5f + rng.range(-0.35f, 0.35f)) / float(p.count) * 2 - 1;
        if (p.mode == 1) {
            // The scatter across the line is normally distributed with spacing as its scale, while
            // slot spreads the sprites evenly along it.
            cx = rng.normal() * p.spacing;
            cy = slot * p.size;
        } else if (p.mode == 2) {
            cx = slot * p.size * f.ex;
            cy = rng.normal() * p.spacing;
        } else {
            cx = rng.normal() * p.size * 0.5f;
            cy = rng.normal() * p.size * 0.5f;
        }
        const float rad = p.width * rng.range(0.35f, 1.0f), amp = rng.range(0.3f, 1.0f), hue = rng.uniform();
        // Drawn for every sprite, even discs and bars that ignore it, so changing the sprite shape
        // does not shift the later draws.
        const float rot = rng.range(0, 360);
        // Half size of the drawn box. A bar reaches 2.85 rad from its centre, hence the larger
        // factor, and a halo needs another 4 rad to die out.
        const float reach = rad * (p.spikes < 0 ? 3.5f : 1.6f) + soft * 3 + (p.halo > 0 ? rad * 4 : 0.0f);
        // keep the sprites themselves clear of the border (halos fade in the border window)
        const float body = rad * (p.spikes < 0 ? 2.9f : 1.1f) + soft * 3;
        // A sprite larger than the picture would give a negative limit; max turns that into 0,
        // which keeps clamp valid and centres the sprite.
        const float limX = std::max(0.0f, f.ex * 0.94f - body), limY = std::max(0.0f, f.ey * 0.94f - body);
        cx = std::clamp(cx, -limX, limX);
        cy = std::clamp(cy, -limY, limY);
        const Rgb col = mix(p.color, p.core, hue);
        f.add(cx - reach, cy - reach, cx + reach, cy + reach, [&](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float d;
            if (p.spikes < 0) {   // bar: vertical (-1) or horizontal (-2)
                if (p.spikes == -2) std::swap(dx, dy);
                // Distance beyond a vertical segment of half length 2.5 rad; with the radius 0.35
                // rad below it gives a thin bar with round ends.
                const float ey = std::max(std::fabs(dy) - rad * 2.5f, 0.0f);
                d = std::sqrt(dx * dx + ey * ey) - rad * 0.35f;
            } else if (p.spikes >= 3) {
                rotate(rot, dx, dy);
                d = polygonDistance(dx, dy, p.spikes, rad, 0.1f);
            } else {
                d = std::sqrt(dx * dx + dy * dy) - rad;
            }
            float v = p.fill * cover(d, soft) + p.rim * gauss((d + soft * 1.5f) / (soft * 1.5f)) * cover(d, soft);
            if (p.halo > 0) v += p.halo * std::exp(-std::max(d, 0.0f) / (rad * 0.5f)) * 0.5f;
            return col * (v * amp * p.gain);
        });
    }
}

// Zero on the outer 1 % (and at least a pixel) of each side, full 5 % further in.
void borderWindow(Light& light) {
    const int w = light.width(), h = light.height();
    auto ramp = [](int i, int n) {
        const float d = std::min(float(i) + 0.5f, float(n - i) - 0.5f);
        // For 512 pixels the zero zone ends at 5.12 and full strength starts at 30.72; for 64
        // pixels the floor gives 1.5 and 4.7.
        const float z = std::max(1.5f, float(n) * 0.01f), full = z + std::max(2.0f, float(n) * 0.05f);
        return smooth(z, full, d);
    };
    // The window is a product of one factor per column and one per row, so two short tables
    // replace a ramp for each pixel.
    std::vector<float> wx(static_cast<size_t>(w)), wy(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) wx[size_t(x)] = ramp(x, w);
    for (int y = 0; y < h; ++y) wy[size_t(y)] = ramp(y, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) light.at(x, y) = light.at(x, y) * (wx[size_t(x)] * wy[size_t(y)]);
}

} // namespace

Light render(const Picture& picture) {
    Light light(picture.width, picture.height);
    Frame f(light);
    const Params& p = picture.p;
    // The kinds read the same Params fields in different ways, so a value that suits one kind can
    // mean something else in another.
    switch (picture.kind) {
    case Kind::Glow: glow(f, p); break;
    case Kind::Burst: burst(f, p); break;
    case Kind::Streak: streak(f, p); break;
    case Kind::Dash: dash(f, p); break;
    case Kind::Dots: dots(f, p); break;
    case Kind::Blocks: blocks(f, p); break;
    case Kind::Ring: ring(f, p); break;
    case Kind::Disc: disc(f, p); break;
    case Kind::Polygon: polygon(f, p); break;
    case Kind::Arc: arc(f, p); break;
    case Kind::Cluster: cluster(f, p); break;
    }
    // Must follow the renderer: it multiplies what is already there, and light added afterwards
    // would not be faded at the edge.
    borderWindow(light);
    return light;
}

} // namespace gen::flares
