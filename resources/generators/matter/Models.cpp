// The models: each renders one picture at its full size.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/generators/matter/Fields.h"
#include "resources/generators/matter/Matter.h"

namespace gen::matter {

namespace {

constexpr float kPi = 3.14159265f;

// Picture coordinates in units of half the shorter side, y up, centre 0.
struct Frame {
    int w, h;
    float s, ex, ey;
    explicit Frame(const Picture& p)
        : w(p.width), h(p.height), s(std::min(p.width, p.height) * 0.5f), ex(p.width * 0.5f / s),
          ey(p.height * 0.5f / s) {}
    float u(int x) const { return (float(x) + 0.5f - float(w) * 0.5f) / s; }
    float v(int y) const { return (float(h) * 0.5f - float(y) - 0.5f) / s; }
    // 1 inside, falling to 0 over the outer 3% of each side: a clean border.
    float window(int x, int y) const {
        const float bx = float(std::min(x, w - 1 - x) - 1) / (0.03f * float(w));
        const float by = float(std::min(y, h - 1 - y) - 1) / (0.03f * float(h));
        return smooth(0.0f, 1.0f, std::min(bx, by));
    }
    template <class Fn>
    void each(Fn fn) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) fn(x, y, u(x), v(y));
    }
};

// Emitted light as seen through the premultiplied blend: the brightest
// channel is its coverage, and over-bright light rolls off.
Paint emissive(Rgb e) {
    Rgb c(1 - std::exp(-std::max(e.r, 0.0f)), 1 - std::exp(-std::max(e.g, 0.0f)), 1 - std::exp(-std::max(e.b, 0.0f)));
    return {c, c.max()};
}
Paint over(Paint top, Paint under) {
    return {top.c + under.c * (1 - top.a), top.a + under.a * (1 - top.a)};
}
Paint scaled(Paint p, float k) { return {p.c * k, p.a * k}; }

Matter fromLight(const Frame& f, const Light& light) {
    Matter m(f.w, f.h);
    f.each([&](int x, int y, float, float) { m.at(x, y) = emissive(light.at(x, y)); });
    return m;
}

// Runs fn(x, y) over the pixels of the box around the segment a-b, `pad`
// units wider on every side.
template <class Fn>
void aroundSegment(const Frame& f, float ax, float ay, float bx, float by, float pad, Fn fn) {
    const int x0 = std::max(0, int((std::min(ax, bx) - pad) * f.s + f.w * 0.5f));
    const int x1 = std::min(f.w - 1, int((std::max(ax, bx) + pad) * f.s + f.w * 0.5f) + 1);
    const int y0 = std::max(0, int(f.h * 0.5f - (std::max(ay, by) + pad) * f.s));
    const int y1 = std::min(f.h - 1, int(f.h * 0.5f - (std::min(ay, by) - pad) * f.s) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) fn(x, y);
}

// ---------------------------------------------------------------- smoke

struct Puff {
    float x, y, r;
    float weight = 1;
    float z = 0;  // depth of its centre towards the viewer
};

// Puffs on puffs: smaller billows bulging from each puff's front, `levels`
// times over.
void addBillows(std::vector<Puff>& puffs, Rng& rng, int levels, int perPuff = 3) {
    size_t from = 0;
    for (int level = 0; level < levels; ++level) {
        const size_t to = puffs.size();
        for (size_t i = from; i < to; ++i)
            for (int k = 0; k < perPuff; ++k) {
                const Puff p = puffs[i];
                const float a = rng.range(0, 2 * kPi), d = p.r * rng.range(0.3f, 0.8f);
                const float r = p.r * rng.range(0.35f, 0.55f);
                puffs.push_back({p.x + std::cos(a) * d, p.y + std::sin(a) * d, r, p.weight * 0.5f,
                                 p.z + std::sqrt(p.r * p.r - d * d) * 0.75f - r * 0.5f});
            }
        from = to;
    }
}

struct SmokeLight {
    Rgb albedo{0.5f, 0.5f, 0.5f};
    Rgb sun{1.0f, 0.97f, 0.9f};
    Rgb sky{0.5f, 0.53f, 0.6f};
    float thickness = 3.0f;  // optical depth across a unit of full density
    float sunX = -0.45f, sunY = 0.89f;
    float relief = 1.0f;     // how strongly the billows' relief catches the sun
};

// The density image sampled between pixels; 0 outside.
float sampleDensity(const Frame& f, const std::vector<float>& d, float px, float py) {
    if (px < 0 || py < 0 || px >= float(f.w - 1) || py >= float(f.h - 1)) return 0;
    const int ix = int(px), iy = int(py);
    const float fx = px - float(ix), fy = py - float(iy);
    const float* row = &d[size_t(iy) * size_t(f.w) + size_t(ix)];
    const float top = row[0] + (row[1] - row[0]) * fx;
    const float bottom = row[f.w] + (row[f.w + 1] - row[f.w]) * fx;
    return top + (bottom - top) * fy;
}

// Shades a density field lit from above on the sun's side. Sunlight is
// attenuated by the smoke between a point and the sun (self-shadowing, with
// a little light scattered on through it), sky light by the smoke above it;
// thick cores see less of either. The billows' relief (the density's slope)
// turns towards or away from the sun, and thin edges glow a little where
// light passes through. `glow` adds light from within (fire under smoke).
template <class Glow>
Matter shadeSmoke(const Frame& f, const std::vector<float>& density, const SmokeLight& sl, Glow glow,
                  const std::vector<float>* height = nullptr) {
    Matter m(f.w, f.h);
    const float stepPx = std::max(1.0f, f.s / 48.0f);
    const float stepUnits = stepPx / f.s;
    const float norm = std::hypot(sl.sunX, sl.sunY);
    const float sx = sl.sunX / norm, sy = sl.sunY / norm;
    const float lz = 0.7f, ln = std::sqrt(1 + lz * lz);
    const float g = std::max(2.0f, f.s / 64.0f);
    f.each([&](int x, int y, float u, float v) {
        const float d = density[size_t(y) * size_t(f.w) + size_t(x)];
        if (d <= 0.002f) return;
        const float jitter = float(hash3(uint32_t(x), uint32_t(y), 7u) & 1023u) / 1024.0f;
        float tauSun = 0, tauSky = 0;
        for (int i = 0; i < 32; ++i) {
            const float k = (float(i) + jitter) * stepPx;
            tauSun += std::min(sampleDensity(f, density, float(x) + sx * k, float(y) - sy * k), 1.6f);
        }
        for (int i = 0; i < 12; ++i) {
            const float k = (float(i) + jitter) * stepPx * 2.5f;
            tauSky += std::min(sampleDensity(f, density, float(x), float(y) - k), 1.6f) * 2.5f;
        }
        tauSun *= stepUnits * sl.thickness * 0.3f, tauSky *= stepUnits * sl.thickness * 0.3f;
        const float direct = std::exp(-tauSun) + 0.3f * std::exp(-tauSun * 0.2f);
        // Relief: the billows' surface, or where there is none the density's slope.
        const std::vector<float>& field = height ? *height : density;
        const float k = height ? sl.relief * f.s / (2 * g) : sl.relief * 2.0f;
        const float nx = -k * (sampleDensity(f, field, float(x) + g, float(y)) - sampleDensity(f, field, float(x) - g, float(y)));
        const float ny = -k * (sampleDensity(f, field, float(x), float(y) - g) - sampleDensity(f, field, float(x), float(y) + g));
        const float facing = std::max(0.0f, (nx * sx + ny * sy + lz) / (std::sqrt(nx * nx + ny * ny + 1) * ln));
        const float edge = std::exp(-d * 3.0f) * 0.3f * std::exp(-tauSun * 0.5f);
        const float core = std::exp(-d * 0.9f);
        Rgb lit = sl.sun * (direct * (0.25f + 0.85f * facing) + edge) +
                  sl.sky * ((0.2f + 0.45f * std::exp(-tauSky)) * (0.45f + 0.55f * core) + 0.1f * facing);
        lit = lit * sl.albedo + glow(u, v, d);
        const float a = (1 - std::exp(-d * sl.thickness)) * f.window(x, y);
        m.at(x, y) = {Rgb(std::min(lit.r, 1.0f), std::min(lit.g, 1.0f), std::min(lit.b, 1.0f)) * a, a};
    });
    return m;
}

// Three box passes of `radius` pixels each way: close to a Gaussian.
void soften(const Frame& f, std::vector<float>& d, int radius) {
    std::vector<float> line(size_t(std::max(f.w, f.h)));
    auto pass = [&](int count, int length, size_t stride, size_t step) {
        for (int k = 0; k < count; ++k) {
            float* p = &d[size_t(k) * stride];
            for (int i = 0; i < length; ++i) line[size_t(i)] = p[size_t(i) * step];
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += line[size_t(std::clamp(i, 0, length - 1))];
            const float inv = 1.0f / float(2 * radius + 1);
            for (int i = 0; i < length; ++i) {
                p[size_t(i) * step] = sum * inv;
                sum += line[size_t(std::min(i + radius + 1, length - 1))] - line[size_t(std::max(i - radius, 0))];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(f.h, f.w, size_t(f.w), 1);
        pass(f.w, f.h, 1, size_t(f.w));
    }
}

// How a cloud's density is carved from its puffs.
struct CloudShape {
    float detail = 2.6f;  // billows per unit
    float turb = 0.5f;    // how deep they carve
    float erode = 0.18f;  // density taken off everywhere
    float warp = 0.6f;    // how far the outline is pushed, in billows
    float wisps = 0.9f;   // streaks in the thin parts
    float grain = 0;      // fine speckle of dust
    float saturate = 1.6f; // how soon overlapping puffs are opaque
    float z = 0.5f;
};

// The puffs' density and the height of their front surface, splatted; then
// read through coordinates pushed about by fractal noise (domain warping)
// and eroded most where the cloud is thin, so that its edges fray into
// wisps. The surface height goes to `height` for the shading's relief.
std::vector<float> cloudDensity(const Frame& f, const Noise& n, const std::vector<Puff>& puffs, const CloudShape& c,
                                std::vector<float>* height = nullptr) {
    const size_t size = size_t(f.w) * size_t(f.h);
    // The front surface is a smooth maximum of the puffs' fronts: soft creases between billows.
    constexpr double kSharp = 220.0;
    std::vector<float> sum(size);
    std::vector<double> fronts(size, 0.0);
    for (const Puff& p : puffs) {
        const int x0 = std::max(0, int((p.x - p.r) * f.s + f.w * 0.5f)), x1 = std::min(f.w - 1, int((p.x + p.r) * f.s + f.w * 0.5f) + 1);
        const int y0 = std::max(0, int(f.h * 0.5f - (p.y + p.r) * f.s)), y1 = std::min(f.h - 1, int(f.h * 0.5f - (p.y - p.r) * f.s) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = f.u(x) - p.x, dy = f.v(y) - p.y;
                const float q = 1 - (dx * dx + dy * dy) / (p.r * p.r);
                if (q <= 0) continue;
                const size_t i = size_t(y) * size_t(f.w) + size_t(x);
                // Seen through, a small puff is thinner than a large one.
                sum[i] += p.weight * std::min(1.0f, p.r / 0.15f) * std::sqrt(q) * q;
                fronts[i] += std::exp(kSharp * double(p.z + p.r * std::sqrt(q)));
            }
    }
    std::vector<float> front(size);
    for (size_t i = 0; i < size; ++i) front[i] = fronts[i] > 0 ? float(std::log(fronts[i]) / kSharp) : 0.0f;
    std::vector<float> d(size);
    if (height) height->assign(size, 0.0f);
    const float reach = c.warp / c.detail, low = c.detail * 0.45f;
    f.each([&](int x, int y, float u, float v) {
        const float qx = n.fbm(u * low, v * low, c.z + 11.3f, 4);
        const float qy = n.fbm(u * low + 5.2f, v * low + 1.3f, c.z + 3.7f, 4);
        const float px = float(x) + reach * qx * f.s, py = float(y) - reach * qy * f.s;
        const float raw = sampleDensity(f, sum, px, py);
        if (raw <= 0) return;
        // Saturates inside, where many puffs overlap; soft at the outline.
        const float shape = 1 - std::exp(-raw * c.saturate);
        const float wu = u + reach * qx, wv = v + reach * qy;
        const float mid = n.fbm(wu * c.detail, wv * c.detail, c.z, 5);
        const float carve = c.erode + c.turb * 0.5f * (0.6f - mid);
        float val = (shape - carve) / std::max(1 - carve, 0.25f);
        if (val <= 0) return;
        val = std::pow(val, 1.3f) * (0.8f + 0.35f * mid);
        const float thin = 1 - smooth(0.0f, 0.6f, val);
        const float fine = n.fbm(wu * c.detail * 4.3f + 2.5f * qy, wv * c.detail * 4.3f, c.z + 7.1f, 4);
        val *= std::max(0.0f, 1 + (thin * c.wisps + 0.2f) * fine);
        const size_t i = size_t(y) * size_t(f.w) + size_t(x);
        d[i] = std::max(val, 0.0f) * 1.4f;
        if (height) (*height)[i] = std::max(sampleDensity(f, front, px, py), 0.0f) + 0.015f * mid + 0.004f * fine;
    });
    // Where the outline was drawn steep, no pixel-sharp rim.
    soften(f, d, std::max(1, int(f.s / 128)));
    if (c.grain > 0)
        f.each([&](int x, int y, float u, float v) {
            d[size_t(y) * size_t(f.w) + size_t(x)] *= 1 + c.grain * n(u * f.s / 1.6f, v * f.s / 1.6f, c.z + 40.0f);
        });
    return d;
}

// A rising column: puffs along a meandering centre line that leans with the
// wind, widening and thinning as they rise until the top breaks up.
std::vector<Puff> plume(const Frame& f, const Look& l, Rng& rng, const Noise& n) {
    std::vector<Puff> puffs;
    const float rTop = 0.45f * f.ex;
    const float bottom = -f.ey * 0.78f, top = std::min(f.ey * 0.9f * l.size, f.ey * 0.95f - rTop);
    const int count = 80;
    const float meander = rng.range(0.1f, 0.3f);
    for (int i = 0; i < count; ++i) {
        const float t = (float(i) + rng.uniform()) / float(count);
        const float y = bottom + (top - bottom) * t;
        const float r = (0.09f + 0.36f * std::pow(t, 1.1f)) * f.ex * rng.range(0.75f, 1.1f);
        const float centre = l.spread * 0.45f * f.ex * std::pow(t, 1.6f) + meander * f.ex * t * n(t * 2.2f, 0.5f, 9.1f);
        const float x = centre + rng.normal() * r * 0.3f;
        const float room = f.ex * 0.94f - r;
        puffs.push_back({std::clamp(x, -room, room), y, r, 1.0f - 0.75f * t});
    }
    return puffs;
}

Rendered smoke(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    std::vector<Puff> puffs;
    CloudShape c;
    c.turb = l.turb;
    if (l.variant == 1) {  // a burst of smoke from a hit: a ball with a skirt
        for (int i = 0; i < 34; ++i) {
            const float a = rng.range(0, 2 * kPi), r = rng.range(0.0f, 0.45f) * l.size;
            puffs.push_back({std::cos(a) * r, std::sin(a) * r * 0.8f - 0.05f, rng.range(0.22f, 0.4f) * l.size,
                             1.0f - 0.5f * r});
        }
        c.detail = 2.4f;
    } else {
        puffs = plume(f, l, rng, n);
        c.detail = 3.2f, c.saturate = 1.1f;
    }
    addBillows(puffs, rng, 2);
    SmokeLight sl;
    sl.albedo = l.color;
    sl.thickness = 2.5f + 2.0f * l.smoke;
    const Rgb glowColor = l.second;
    const bool glowing = l.gain > 0 && l.variant == 1;
    std::vector<float> height;
    const auto d = cloudDensity(f, n, puffs, c, &height);
    Rendered out;
    out.matter = shadeSmoke(
        f, d, sl,
        [&](float u, float v, float dens) {
            if (!glowing) return Rgb();
            return glowColor * (l.gain * std::exp(-(u * u + (v + 0.1f) * (v + 0.1f)) * 6.0f) * std::exp(-dens * 0.3f));
        },
        &height);
    return out;
}

// A dust cloud: low, wide, diffuse billows rolling along the ground, lit by
// a high sun, grainy where thin.
Rendered dust(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    std::vector<Puff> puffs;
    const float ground = -f.ey * 0.72f;
    // Rolling billows along the ground, tallest in the middle, each lifting
    // a few smaller ones.
    const int rolls = 12;
    for (int i = 0; i < rolls; ++i) {
        const float x = (float(i) + rng.range(0.2f, 0.8f)) / float(rolls) * 2 - 1;
        const float middle = 1 - x * x;
        const float r = (0.22f + 0.3f * middle) * rng.range(0.75f, 1.2f) * l.size;
        const float cx = x * f.ex * 0.78f * std::min(l.spread, 1.0f);
        puffs.push_back({cx, ground + r * 0.35f, r, 0.5f, 0});
        for (int k = 0; k < 3; ++k) {
            const float rr = r * rng.range(0.45f, 0.7f);
            puffs.push_back({cx + rng.range(-0.6f, 0.6f) * r, std::min(ground + r * rng.range(0.6f, 1.2f), f.ey * 0.9f - rr),
                             rr, 0.35f, r * 0.3f});
        }
    }
    addBillows(puffs, rng, 2);
    CloudShape c;
    c.detail = 2.8f, c.turb = l.turb * 0.6f, c.erode = 0.06f, c.warp = 0.9f, c.wisps = 1.3f, c.grain = 0.2f;
    c.saturate = 0.9f;
    SmokeLight sl;
    sl.albedo = l.color;
    sl.sunX = l.variant ? 0.4f : -0.4f, sl.sunY = 0.92f;
    sl.sun = Rgb(1.05f, 0.98f, 0.86f);
    sl.sky = Rgb(0.46f, 0.46f, 0.48f);
    sl.thickness = 1.5f;
    sl.relief = 0.6f;
    std::vector<float> height;
    auto d = cloudDensity(f, n, puffs, c, &height);
    // Thinner towards the ground line, where the dust settles out of sight.
    f.each([&](int x, int y, float, float v) { d[size_t(y) * size_t(f.w) + size_t(x)] *= smooth(-f.ey * 0.95f, ground, v); });
    Rendered out;
    out.matter = shadeSmoke(f, d, sl, [](float, float, float) { return Rgb(); }, &height);
    return out;
}

Rendered shadow(const Picture& p) {
    const Frame f(p);
    Noise n(p.look.seed);
    Rendered out;
    out.matter = Matter(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float r2 = (u * u) / (f.ex * f.ex * 0.8f) + (v * v) / (f.ey * f.ey * 0.7f);
        float a = std::pow(clamp01(1 - r2), 1.6f) * 0.78f * (0.92f + 0.08f * n.fbm(u * 2, v * 2, 0, 3));
        a *= f.window(x, y);
        out.matter.at(x, y) = {Rgb(0.02f, 0.02f, 0.025f) * a, a};
    });
    return out;
}

Rendered smokeTrail(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    std::vector<Puff> puffs;
    for (int i = 0; i < 90; ++i) {
        const float t = float(i) / 89.0f;  // 0 at the head (right), 1 at the old end
        const float x = f.ex * (0.85f - 1.7f * t);
        const float y = -0.15f * f.ey + 0.25f * std::sin(t * 2.4f) * f.ey * 0.6f;
        const float r = (0.04f + 0.3f * t) * rng.range(0.8f, 1.2f);
        // The old end spreads and thins out before the picture's edge.
        puffs.push_back({x, y + rng.range(-0.03f, 0.03f) * (1 + 4 * t), r, (1.2f - 0.7f * t) * smooth(1.0f, 0.7f, t)});
    }
    addBillows(puffs, rng, 1);
    CloudShape c;
    c.detail = 4.0f, c.turb = l.turb, c.erode = 0.15f;
    SmokeLight sl;
    sl.albedo = l.color;
    sl.thickness = 2.0f;
    std::vector<float> height;
    const auto d = cloudDensity(f, n, puffs, c, &height);
    Rendered out;
    out.matter = shadeSmoke(f, d, sl, [](float, float, float) { return Rgb(); }, &height);
    return out;
}

// ---------------------------------------------------------------- fire

// Flame colour at heat 0..1: black-body 1000-2500 K, or the blue-violet of
// a plasma fire.
Rgb flameLight(float heat, bool plasma) {
    if (plasma) {
        const Rgb deep(0.18f, 0.05f, 0.9f), mid(0.1f, 0.55f, 1.0f), hot(0.8f, 0.95f, 1.0f);
        const Rgb c = heat < 0.5f ? mix(deep, mid, heat * 2) : mix(mid, hot, (heat - 0.5f) * 2);
        return c * (0.15f + 2.6f * heat * heat * heat);
    }
    const float kelvin = 1000.0f + 1500.0f * heat;
    return blackbodyColor(kelvin) * (blackbodyRadiance(kelvin) * 2.6f);
}

// Flames: tongues over a base, turbulent noise advected upward (stretched
// along the rise, swept sideways more the higher it goes), hotter at the
// base and core, eroding into torn tips; optional soot above.
Rendered flame(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    const bool plasma = l.variant == 1;
    Noise n(l.seed), m(l.seed * 7 + 3);
    Rng rng(l.seed);
    const float base = -f.ey * 0.86f, height = 2 * f.ey * 0.88f * l.size;
    const float halfWidth = l.spread * f.ex;
    struct Tongue {
        float x, w, h;
    };
    std::vector<Tongue> tongues;
    for (int i = 0; i < l.count; ++i) {
        const float t = l.count == 1 ? 0.0f : float(i) / float(l.count - 1) * 2 - 1;
        const float centre = 1 - std::fabs(t);
        tongues.push_back({t * halfWidth * 0.75f + rng.range(-0.05f, 0.05f),
                           2.1f * halfWidth / std::sqrt(float(l.count)) * rng.range(0.9f, 1.3f),
                           (0.55f + 0.45f * centre) * rng.range(0.8f, 1.05f)});
    }
    Rendered out;
    out.matter = Matter(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float t = (v - base) / height;
        if (t < -0.06f || t > 1.25f) return;
        const float rise = std::max(t, 0.0f);
        // Advection: the field moves up faster than it spreads; the sway
        // grows with height.
        const float sway = l.turb * 0.8f * std::pow(rise, 1.2f) * n.fbm(u * 1.6f, t * 1.8f, 0.3f, 4);
        const float uw = u + sway;
        float env = 0;
        for (const Tongue& g : tongues) {
            const float tt = rise / g.h;
            if (tt >= 1) continue;
            const float width = g.w * (0.7f + 0.3f * smooth(0.0f, 0.2f, tt)) * std::pow(1 - tt, 0.9f);
            env = std::max(env, 1 - std::fabs(uw - g.x) / std::max(width, 1e-3f));
        }
        // The bed of flame the tongues rise from.
        env = std::max(env, (1 - std::fabs(uw) / (halfWidth * 1.05f + 0.05f)) * smooth(0.4f, 0.05f, rise));
        const float stretch = t * 3.2f - 1.1f * t * t;
        // Stretched along the rise: tongues and the licks within them.
        const float detail = m.fbm(uw * 4.2f, stretch * 1.4f, 1.7f, 5);
        const float fine = m.fbm(uw * 12.0f, stretch * 3.6f, 5.1f, 3);
        const float d = env * 1.2f + 0.75f * l.turb * detail + (0.12f + 0.3f * rise) * fine - 0.3f - 0.15f * rise +
                        (t < 0 ? t * 8 : 0);
        if (d <= 0) return;
        const float dens = smooth(0.0f, 0.22f, d);
        // Hottest low in the middle of the flame, cooling to red at the tips.
        const float heat = clamp01(d * 1.15f) * (1 - 0.45f * clamp01(rise));
        Rgb e = flameLight(heat, plasma) * (dens * 1.4f * l.gain);
        const float core = smooth(0.7f, 1.0f, heat) * smooth(0.45f, 0.0f, rise);
        e += Rgb(1.0f, 0.85f, 0.55f) * (core * 0.7f * l.gain);
        Paint paint = emissive(e);
        // Hot gas barely hides what is behind it.
        paint.a *= 0.92f;
        out.matter.at(x, y) = scaled(paint, f.window(x, y));
    });
    if (l.smoke > 0) {
        // Soot: a billowing column rising from the upper flames.
        std::vector<Puff> puffs;
        const float y0 = base + height * 0.4f, y1 = f.ey * 0.9f;
        for (int i = 0; i < 40; ++i) {
            const float t = (float(i) + rng.uniform()) / 40.0f;
            const float r = halfWidth * (0.35f + 0.45f * t) * rng.range(0.8f, 1.2f);
            const float room = f.ex * 0.94f - r;
            const float x = 0.2f * f.ex * t * n(t * 2.0f, 1.5f, 4.4f) + rng.normal() * r * 0.3f;
            puffs.push_back({std::clamp(x, -room, room), std::min(y0 + (y1 - y0) * t, f.ey * 0.95f - r), r,
                             l.smoke * (0.9f - 0.5f * t) * smooth(0.0f, 0.15f, t), 0});
        }
        addBillows(puffs, rng, 1);
        CloudShape c;
        c.detail = 3.5f, c.turb = l.turb, c.erode = 0.15f;
        std::vector<float> front;
        const auto soot = cloudDensity(f, n, puffs, c, &front);
        SmokeLight sl;
        sl.albedo = Rgb(0.16f, 0.15f, 0.14f);
        sl.thickness = 2.5f;
        const Matter smokeLayer = shadeSmoke(
            f, soot, sl,
            [&](float u, float v, float) {
                const float t = (v - base) / height;
                return Rgb(1.0f, 0.45f, 0.12f) * (0.5f * std::exp(-std::max(t - 0.35f, 0.0f) * 5) * std::exp(-u * u * 2));
            },
            &front);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) out.matter.at(x, y) = over(out.matter.at(x, y), smokeLayer.at(x, y));
    }
    return out;
}

// A ball of energy: filaments of ridged noise around a white-hot centre.
Rendered plasma(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rendered out;
    out.matter = Matter(f.w, f.h);
    const float radius = 0.8f * l.size;
    f.each([&](int x, int y, float u, float v) {
        const float r = std::sqrt(u * u + v * v) / radius;
        if (r > 1.6f) return;
        const float a = std::atan2(v, u);
        const float warp = n.fbm(u * 2.0f, v * 2.0f, 0.7f, 4);
        const float ridge = 1 - std::fabs(n.fbm(u * 3.0f + warp, v * 3.0f - warp, 2.1f, 5));
        float heat = clamp01(1.05f - r + l.turb * 0.45f * (ridge * ridge - 0.45f));
        if (l.variant == 2) heat = std::max(heat, clamp01(std::pow(std::fabs(std::cos(a * float(l.count) * 0.5f)), 30.0f) *
                                                           (1 - r / 1.5f) * 0.9f));
        const float halo = std::exp(-r * r * 2.2f) * 0.25f;
        Rgb e = mix(l.second, l.color, clamp01(heat * 1.3f)) * (heat * heat * 2.2f * l.gain + halo * l.gain);
        e += Rgb(1, 1, 1) * (std::pow(clamp01(1 - r * 2.2f), 2.0f) * 2.0f * l.gain);
        out.matter.at(x, y) = scaled(emissive(e), 0.95f * f.window(x, y));
    });
    return out;
}

// ---------------------------------------------------------------- explosions

Rendered explosion(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed), m(l.seed + 91);
    Rng rng(l.seed);
    const float R = 0.62f * l.size;
    const float cy = -0.05f;
    // The smoke shell, heavier towards the top where the hot gas rises.
    std::vector<Puff> puffs;
    for (int i = 0; i < 40; ++i) {
        const float a = rng.range(0, 2 * kPi), r = R * std::sqrt(rng.uniform()) * 0.85f;
        puffs.push_back({std::cos(a) * r * 1.1f, cy + std::sin(a) * r * 0.85f + R * 0.12f, R * rng.range(0.3f, 0.5f),
                         0.8f, 0});
    }
    addBillows(puffs, rng, 2);
    // Within the picture, warping included: never cut by its border.
    for (Puff& q : puffs) {
        const float d = std::hypot(q.x, q.y), room = std::max(0.0f, 0.8f - q.r);
        if (d > room) q.x *= room / d, q.y *= room / d;
    }
    CloudShape c;
    c.detail = 2.4f / l.size, c.turb = l.turb, c.erode = 0.2f, c.warp = 0.4f;
    std::vector<float> height;
    const auto density = cloudDensity(f, n, puffs, c, &height);
    SmokeLight sl;
    sl.albedo = l.color * 0.65f;
    sl.thickness = 3.0f + l.smoke * 2;
    // The fireball: rolling lobes of flame, white-hot at the core, cooling
    // outwards to red where the smoke takes over.
    std::vector<float> heat(size_t(f.w) * size_t(f.h));
    f.each([&](int x, int y, float u, float v) {
        const float r = std::sqrt(u * u + (v - cy) * (v - cy)) / std::min(R * l.spread * 1.6f, 0.55f);
        if (r > 1.4f) return;
        const float wu = u + 0.12f * n.fbm(u * 3, v * 3, 4.1f, 3), wv = v + 0.12f * n.fbm(u * 3, v * 3, 8.3f, 3);
        float lobes = 0, amp = 0.5f, norm = 0, bx = wu * 3.0f / l.size, by = wv * 3.0f / l.size, bz = 1.3f;
        for (int o = 0; o < 5; ++o) {
            lobes += amp * std::fabs(m(bx, by, bz));
            norm += amp;
            bx = bx * 2.03f + 5.3f, by = by * 2.03f + 1.9f, bz = bz * 2.03f + 3.1f;
            amp *= 0.5f;
        }
        lobes = clamp01(lobes / norm * 2.6f);
        heat[size_t(y) * size_t(f.w) + size_t(x)] = clamp01((1.0f - r) * 1.35f + (lobes - 0.5f) * 1.5f) * smooth(1.4f, 1.0f, r);
    });
    const Matter smokeLayer = shadeSmoke(
        f, density, sl,
        [&](float u, float v, float) {
            const float r2 = (u * u + (v - cy) * (v - cy)) / (R * R);
            return Rgb(1.0f, 0.45f, 0.12f) * (0.8f * l.gain * std::exp(-r2 * 2.5f));
        },
        &height);
    Rendered out;
    out.matter = Matter(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float h = heat[size_t(y) * size_t(f.w) + size_t(x)];
        const Paint& smokePaint = smokeLayer.at(x, y);
        Paint fire;
        if (h > 0) {
            const float r2 = (u * u + (v - cy) * (v - cy)) / (R * R * l.spread * l.spread);
            Paint e = emissive(flameLight(h * 0.95f, false) * (smooth(0.05f, 0.35f, h) * l.gain * 1.3f) +
                               Rgb(1.0f, 0.9f, 0.7f) * (smooth(0.8f, 1.0f, h) * std::exp(-r2 * 3) * l.gain * 0.8f));
            // The cooler outer fire sinks into the smoke.
            fire = scaled(e, f.window(x, y) * (1 - smokePaint.a * (1 - smooth(0.3f, 0.75f, h))));
        }
        out.matter.at(x, y) = over(fire, smokePaint);
    });
    // Debris: dark streaks flung out, some with glowing heads.
    for (int i = 0; i < l.count; ++i) {
        const float a = rng.range(0.1f, kPi - 0.1f) + (rng.uniform() < 0.3f ? kPi : 0.0f);
        const float r0 = R * rng.range(0.4f, 0.8f), r1 = std::min(R * rng.range(1.05f, 1.5f), 0.8f);
        const float ax = std::cos(a) * r0, ay = cy + std::sin(a) * r0;
        const float bx = std::cos(a) * r1, by = cy + std::sin(a) * r1;
        const float width = rng.range(0.003f, 0.008f);
        const bool hot = rng.uniform() < 0.5f;
        aroundSegment(f, ax, ay, bx, by, 0.05f, [&](int x, int y) {
            float t = 0;
            const float d = segmentDistance(f.u(x), f.v(y), ax, ay, bx, by, &t);
            const float cover = gauss(d, width * (0.5f + 1.5f * (1 - t))) * t * 0.7f * f.window(x, y);
            if (cover < 0.002f) return;
            Paint streak{Rgb(0.05f, 0.04f, 0.035f) * cover, cover};
            // A burning fragment at the head of its smoke trail.
            if (hot) streak = over(scaled(emissive(flameLight(0.85f, false) * 2.0f), cover * gauss(1 - t, 0.12f)), streak);
            out.matter.at(x, y) = over(streak, out.matter.at(x, y));
        });
    }
    return out;
}

// Stem, cap with its rolling fire-lit underside, condensation ring, base surge.
Rendered nuclear(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    std::vector<Puff> puffs;
    const float ground = -f.ey * 0.82f, capY = f.ey * 0.42f;
    for (int i = 0; i < 24; ++i) {  // stem
        const float t = float(i) / 23.0f;
        puffs.push_back({rng.range(-0.02f, 0.02f), ground + (capY - ground) * t, 0.09f + 0.05f * (1 - t)});
    }
    for (int i = 0; i < 36; ++i) {  // cap: a flattened torus
        const float a = rng.range(0, 2 * kPi);
        puffs.push_back({std::cos(a) * 0.42f * f.ex * 0.8f, capY + std::sin(a) * 0.1f + rng.range(-0.05f, 0.1f),
                         rng.range(0.14f, 0.24f)});
    }
    for (int i = 0; i < 6; ++i) puffs.push_back({rng.range(-0.2f, 0.2f), capY + 0.1f, 0.25f});
    for (int i = 0; i < 48; ++i) {  // base surge: a low bank rolling out, thinning towards its ends
        const float x = ((float(i) + rng.uniform()) / 48.0f * 2 - 1) * 0.85f * f.ex;
        const float fall = 1 - std::fabs(x) / f.ex;
        puffs.push_back({x, ground + 0.03f * fall, (0.05f + 0.11f * fall) * rng.range(0.8f, 1.2f), 0.4f + 0.5f * fall});
    }
    addBillows(puffs, rng, 1);
    CloudShape c;
    c.detail = 3.4f, c.turb = l.turb, c.erode = 0.16f;
    std::vector<float> height;
    const auto density = cloudDensity(f, n, puffs, c, &height);
    SmokeLight sl;
    sl.albedo = l.color;
    sl.thickness = 3.2f;
    const Matter cloud = shadeSmoke(
        f, density, sl,
        [&](float u, float v, float) {
            const float below = std::exp(-std::pow((v - (capY - 0.08f)) / 0.12f, 2.0f)) * std::exp(-u * u * 3);
            const float stemTop = std::exp(-std::pow((v - capY * 0.6f) / 0.25f, 2.0f)) * std::exp(-u * u * 40);
            return l.second * (l.gain * (below * 1.4f + stemTop * 0.6f));
        },
        &height);
    Rendered out;
    out.matter = Matter(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        // The condensation ring around the stem, seen a little from above:
        // a flat ellipse whose back arc passes behind the stem.
        const float dv = v - (capY * 0.15f + ground * 0.85f + (capY - ground) * 0.45f);
        const float rx = u / (0.55f * f.ex * 0.8f), ry = dv / 0.07f;
        const float e = std::fabs(std::sqrt(rx * rx + ry * ry) - 1);
        float ring = gauss(e, 0.12f + 0.3f * clamp01(1 - std::fabs(rx))) *
                     (0.45f + 0.55f * n.billow(u * 8, v * 8, 5, 3)) * l.smoke * 0.7f;
        ring *= f.window(x, y);
        const Paint mist{Rgb(0.88f, 0.88f, 0.9f) * ring, ring};
        out.matter.at(x, y) = ry > 0 ? over(cloud.at(x, y), mist) : over(mist, cloud.at(x, y));
    });
    return out;
}

Rendered muzzle(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    // Petals: angle, length, width (radians).
    struct Petal {
        float a, len, w;
    };
    std::vector<Petal> petals;
    const float ox = l.variant == 1 ? 0.0f : -f.ex * 0.72f;
    const float tilt = l.variant == 2 ? 0.5f : 0.0f;
    if (l.variant == 1) {  // seen from the front: a star
        for (int i = 0; i < l.count; ++i)
            petals.push_back({2 * kPi * float(i) / float(l.count) + rng.range(-0.15f, 0.15f),
                              rng.range(0.55f, 0.9f) * l.size, rng.range(0.12f, 0.2f)});
    } else {  // from the side: the main jet, side jets from the brake
        petals.push_back({tilt, 1.45f * f.ex * l.size, 0.11f * l.spread * 2});
        for (int s : {-1, 1}) {
            petals.push_back({tilt + s * rng.range(0.9f, 1.2f), 0.5f * l.size, 0.16f});
            if (l.count > 3) petals.push_back({tilt + s * rng.range(0.35f, 0.5f), 0.8f * l.size, 0.09f});
        }
    }
    Rendered out;
    out.matter = Matter(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float dx = u - ox, dy = v;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dy, dx);
        float heat = 0;
        const float nz = n.fbm(dx * 6, dy * 6, 0.4f, 4);
        for (const Petal& pt : petals) {
            float da = std::remainder(a - pt.a, 2 * kPi);
            const float t = r / pt.len;
            if (t > 1.2f) continue;
            const float width = pt.w * (1.0f + 0.6f * std::sin(t * kPi)) * (1 + 0.3f * nz);
            heat = std::max(heat, gauss(da, width) * std::pow(clamp01(1 - t), 0.7f) * (1 + 0.35f * nz));
        }
        heat = std::max(heat, std::exp(-r * r * 60) * 1.2f);
        // Hot gas: yellow-white near the muzzle, orange licks further out.
        Rgb e = flameLight(clamp01(heat * 1.2f), false) * (smooth(0.02f, 0.25f, heat) * 2.4f * l.gain);
        e += Rgb(1.0f, 0.95f, 0.8f) * (std::exp(-r * r * 120) * 2.5f * l.gain);
        Paint paint = scaled(emissive(e), 0.9f * f.window(x, y));
        if (l.smoke > 0) {
            const float s = clamp01(n.billow(u * 3, v * 3, 6, 5) - 0.35f) * std::exp(-dy * dy * 8) *
                            smooth(-0.2f, 0.4f, dx) * l.smoke * f.window(x, y);
            paint = over(paint, {Rgb(0.55f, 0.53f, 0.5f) * (s * 0.6f), s * 0.6f});
        }
        out.matter.at(x, y) = paint;
    });
    return out;
}

// ---------------------------------------------------------------- particles

// Adds a soft line of light from a to b, brightness fading from ia to ib.
void addStreak(const Frame& f, Light& light, float ax, float ay, float bx, float by, float width, Rgb ca, Rgb cb,
               bool brightest = false) {
    // Wide enough that the halo has faded out where the box ends.
    aroundSegment(f, ax, ay, bx, by, width * (brightest ? 3.0f : 10.0f), [&](int x, int y) {
            float t = 0;
            const float d = segmentDistance(f.u(x), f.v(y), ax, ay, bx, by, &t);
            const float k = brightest ? gauss(d, width) : gauss(d, width) + 0.15f * gauss(d, width * 3.5f);
            if (k < 1e-4f) return;
            const Rgb c = mix(ca, cb, t) * k;
            Rgb& to = light.at(x, y);
            if (brightest) to = Rgb(std::max(to.r, c.r), std::max(to.g, c.g), std::max(to.b, c.b));
            else to += c;
    });
}

// Motion-blurred embers: ballistic paths from one point, each trail the
// stretch of path covered while the shutter was open, cooling as it flies.
Light sparkLight(const Frame& f, const Look& l) {
    Rng rng(l.seed);
    Light light(f.w, f.h);
    const float ox = 0, oy = -f.ey * 0.55f;
    for (int i = 0; i < l.count; ++i) {
        const float a = kPi * 0.5f + rng.normal() * l.spread;
        const float speed = rng.range(0.6f, 1.6f) * l.size;
        const float vx = std::cos(a) * speed, vy = std::sin(a) * speed;
        const float t1 = rng.range(0.25f, 1.0f), dt = rng.range(0.05f, 0.12f);
        auto at = [&](float t, float& x, float& y) {
            x = ox + vx * t, y = oy + vy * t - 0.9f * t * t;
        };
        float ax, ay, bx, by;
        at(t1 - dt, ax, ay);
        at(t1, bx, by);
        const float heat = 1 - 0.6f * t1;
        const Rgb hot = flameLight(heat, false) * (0.8f * l.gain), cool = flameLight(heat * 0.9f, false) * (0.3f * l.gain);
        addStreak(f, light, ax, ay, bx, by, rng.range(0.003f, 0.007f), cool, hot);
    }
    // The hot point they come from.
    f.each([&](int x, int y, float u, float v) {
        const float r2 = u * u + (v - oy) * (v - oy);
        light.at(x, y) += Rgb(1.0f, 0.8f, 0.5f) * (l.gain * (std::exp(-r2 * 300) * 2 + std::exp(-r2 * 20) * 0.12f));
        light.at(x, y) = light.at(x, y) * f.window(x, y);
    });
    return light;
}

Rendered sparks(const Picture& p) {
    const Frame f(p);
    Rendered out;
    Light light = sparkLight(f, p.look);
    if (p.look.variant == 1) out.light = std::move(light);
    else out.matter = fromLight(f, light);
    return out;
}

// A splash: a crown of water thrown up from the impact, its walls brightest
// where seen edge-on, breaking at the rim into fingers that shed beads;
// spray hangs about it and foam rings its foot.
Rendered splash(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    Light light(f.w, f.h);
    const float base = -f.ey * 0.7f, rise = 1.1f * l.size;
    const float w0 = 0.08f, opening = 0.25f + 0.6f * l.spread;
    const Rgb water = l.color * (0.5f * l.gain);
    auto wall = [&](float t) { return w0 + opening * t * (0.6f + 0.4f * t); };
    // Fingers at the rim, each shedding beads along its ballistic path.
    const int fingers = 9 + int(l.spread * 10);
    for (int i = 0; i < fingers; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float depth = rng.range(-1.0f, 1.0f);  // around the crown, towards or away from us
        const float top = rise * rng.range(0.75f, 1.05f);
        const float rimX = side * wall(1) * std::sqrt(std::max(0.0f, 1 - depth * depth)) * rng.range(0.8f, 1.0f);
        const float tipX = rimX * 1.06f, tipY = base + top * 1.04f;
        addStreak(f, light, rimX, base + top * 0.95f, tipX, tipY, 0.007f, water * 0.3f, water * 0.6f);
        const float vx = rimX * rng.range(0.6f, 1.4f), vy = rng.range(0.3f, 0.9f);
        const int beads = 2 + int(rng.uniform() * 4);
        for (int k = 0; k < beads; ++k) {
            const float t = rng.range(0.05f, 0.6f);
            const float bx = tipX + vx * t, by = tipY + vy * t - 1.6f * t * t;
            const float r = rng.range(0.004f, 0.011f) * l.size;
            addStreak(f, light, bx, by + 0.012f, bx, by, r, water * 0.5f, water * 1.1f);
        }
    }
    // Loose droplets thrown wider, falling back.
    for (int i = 0; i < l.count / 3; ++i) {
        const float a = kPi * 0.5f + rng.normal() * (0.4f + l.spread * 0.6f);
        const float speed = rng.range(0.5f, 1.3f) * l.size;
        const float t = rng.range(0.2f, 0.9f);
        const float bx = std::cos(a) * speed * t, by = base + std::sin(a) * speed * t - 1.2f * t * t;
        if (by < base - 0.05f) continue;
        const float r = rng.range(0.003f, 0.008f) * l.size;
        addStreak(f, light, bx - std::cos(a) * 0.01f, by - 0.01f, bx, by, r, water * 0.3f, water * 0.9f);
    }
    f.each([&](int x, int y, float u, float v) {
        Rgb& to = light.at(x, y);
        const float t = (v - base) / rise;
        if (t > 0 && t < 1.05f) {
            const float w = wall(std::min(t, 1.0f));
            const float edge = std::fabs(u) / w;
            const float torn = clamp01(0.6f + n.fbm(u * 14, v * 4, 1, 4) * 1.2f - smooth(0.7f, 1.05f, t) * 0.9f);
            // Edge-on at its sides, face-on between: thin water shows little.
            const float walls = gauss(edge - 1, 0.08f + 0.05f * t) * 1.2f + smooth(1.0f, 0.8f, edge) * 0.2f;
            const float streaks = 0.7f + 0.3f * n(u * 40 / w * 0.05f, t * 3, 2.2f);
            to += water * (walls * torn * streaks * smooth(0.0f, 0.1f, t));
        }
        // Spray about the crown and the foam at its foot.
        const float spray = gauss(u, wall(0.7f) * 1.3f) * gauss(v - base - rise * 0.45f, rise * 0.45f) *
                            clamp01(n.fbm(u * 10, v * 10, 3.3f, 4) + 0.2f);
        const float foam = gauss(v - base, 0.025f) * gauss(u, wall(0.2f) * 1.6f) * clamp01(n.billow(u * 14, v * 14, 2, 4));
        to += water * (spray * 0.12f + foam * 0.9f);
        to = to * f.window(x, y);
    });
    Rendered out;
    out.light = std::move(light);
    return out;
}

// ---------------------------------------------------------------- beams and arcs

// A beam along x: a hot core and its coloured glow, soft at both ends.
Light beamLight(const Frame& f, const Look& l, float cx, float cy, float halfLength, float core, Noise* wobble) {
    Light light(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float along = (u - cx) / halfLength;
        if (std::fabs(along) > 1.05f) return;
        const float ends = smooth(1.0f, 0.8f, std::fabs(along));
        float dy = v - cy;
        float flicker = 1;
        if (wobble) {
            dy += 0.25f * core * (*wobble)(u * 3, 0.5f, 0.3f) * 4;
            flicker = 0.75f + 0.35f * (*wobble)(u * 12, 2.5f, 0.9f);
        }
        const Rgb c = Rgb(1, 1, 1) * (gauss(dy, core) * 1.3f) + l.color * (gauss(dy, core * 3.2f) * 0.9f) +
                      l.color * (gauss(dy, core * 10) * 0.18f);
        light.at(x, y) = c * (ends * flicker * l.gain * f.window(x, y));
    });
    return light;
}

Rendered beam(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Rendered out;
    out.light = beamLight(f, l, 0, 0, f.ex * 0.92f, 0.06f * l.spread, nullptr);
    return out;
}

// Bolts: short capsules of laser light in a row.
Rendered bolts(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Light light(f.w, f.h);
    const float span = f.ex * 1.8f / float(l.count);
    for (int i = 0; i < l.count; ++i) {
        const float cx = -f.ex * 0.9f + span * (float(i) + 0.5f);
        const float half = span * 0.3f * l.size;
        addStreak(f, light, cx - half, 0, cx + half, 0, 0.05f * l.spread, Rgb(1, 1, 1) * 1.2f, Rgb(1, 1, 1) * 1.2f);
        addStreak(f, light, cx - half, 0, cx + half, 0, 0.16f * l.spread, l.color * 0.5f, l.color * 0.5f);
    }
    f.each([&](int x, int y, float, float) { light.at(x, y) = light.at(x, y) * (l.gain * f.window(x, y)); });
    Rendered out;
    out.light = std::move(light);
    return out;
}

Rendered tracers(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Rng rng(l.seed);
    Light light(f.w, f.h);
    for (int i = 0; i < l.count; ++i) {
        const float y = l.count == 1 ? 0.0f : rng.range(-0.7f, 0.7f) * f.ey;
        const float head = f.ex * (l.count == 1 ? 0.85f : rng.range(0.2f, 0.85f));
        const float tail = head - f.ex * (l.count == 1 ? 1.6f : rng.range(0.5f, 0.9f));
        const float slope = l.count == 1 ? 0.0f : rng.range(-0.04f, 0.04f);
        const int pieces = 12;
        for (int k = 0; k < pieces; ++k) {
            const float t0 = float(k) / pieces, t1 = float(k + 1) / pieces;
            const float x0 = tail + (head - tail) * t0, x1 = tail + (head - tail) * t1;
            addStreak(f, light, x0, y + slope * x0, x1, y + slope * x1, 0.012f * l.spread,
                      flameLight(0.5f + 0.5f * t0, false) * (0.5f * t0 * t0),
                      flameLight(0.5f + 0.5f * t1, false) * (0.5f * t1 * t1));
        }
        addStreak(f, light, head - 0.02f, y + slope * head, head, y + slope * head, 0.02f * l.spread,
                  Rgb(1, 0.9f, 0.7f) * 1.5f, Rgb(1, 0.95f, 0.85f) * 2.0f);
    }
    f.each([&](int x, int y, float, float) { light.at(x, y) = light.at(x, y) * (l.gain * f.window(x, y)); });
    Rendered out;
    out.light = std::move(light);
    return out;
}

// A jagged path by midpoint displacement, with branches.
struct Path {
    std::vector<float> x, y;
    float width;
    float bright;
};
void jag(Rng& rng, std::vector<Path>& out, float ax, float ay, float bx, float by, float rough, int depth, float width,
         float bright, float branching) {
    std::vector<float> xs{ax, bx}, ys{ay, by};
    float disp = rough * std::hypot(bx - ax, by - ay);
    for (int level = 0; level < depth; ++level) {
        std::vector<float> nx, ny;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            nx.push_back(xs[i]), ny.push_back(ys[i]);
            const float mx = (xs[i] + xs[i + 1]) / 2, my = (ys[i] + ys[i + 1]) / 2;
            const float dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i];
            const float len = std::hypot(dx, dy) + 1e-6f;
            const float o = rng.normal() * disp;
            nx.push_back(mx - dy / len * o), ny.push_back(my + dx / len * o);
        }
        nx.push_back(xs.back()), ny.push_back(ys.back());
        xs.swap(nx), ys.swap(ny);
        disp *= 0.55f;
    }
    out.push_back({xs, ys, width, bright});
    if (depth < 3 || width < 0.002f) return;
    for (size_t i = 1; i + 1 < xs.size(); ++i) {
        if (rng.uniform() > branching) continue;
        const float dx = xs[i + 1] - xs[i - 1], dy = ys[i + 1] - ys[i - 1];
        const float turn = rng.range(0.4f, 0.9f) * (rng.uniform() < 0.5f ? -1.0f : 1.0f);
        const float len = std::hypot(bx - ax, by - ay) * rng.range(0.15f, 0.4f);
        const float d = std::hypot(dx, dy) + 1e-6f;
        const float c = std::cos(turn), s = std::sin(turn);
        const float ux = (dx * c - dy * s) / d, uy = (dx * s + dy * c) / d;
        jag(rng, out, xs[i], ys[i], xs[i] + ux * len, ys[i] + uy * len, rough, depth - 2, width * 0.55f, bright * 0.6f,
            branching * 0.5f);
    }
}

// Branches fade out before the sides they are not meant to reach
// (`acrossX`: left and right, `acrossY`: top and bottom), not cut there.
Light arcLight(const Frame& f, const Look& l, const std::vector<Path>& paths, bool acrossX, bool acrossY) {
    Light light(f.w, f.h), core(f.w, f.h), halo(f.w, f.h);
    for (const Path& path : paths)
        for (size_t i = 0; i + 1 < path.x.size(); ++i) {
            addStreak(f, core, path.x[i], path.y[i], path.x[i + 1], path.y[i + 1], path.width,
                      Rgb(1, 1, 1) * path.bright, Rgb(1, 1, 1) * path.bright, true);
            addStreak(f, halo, path.x[i], path.y[i], path.x[i + 1], path.y[i + 1], path.width * 5,
                      l.color * (path.bright * 0.25f), l.color * (path.bright * 0.25f), true);
        }
    for (size_t i = 0; i < light.pixels().size(); ++i) light.pixels()[i] = core.pixels()[i] + halo.pixels()[i];
    f.each([&](int x, int y, float, float) {
        const float sx = acrossX ? 1.0f : smooth(0.0f, 0.14f, float(std::min(x, f.w - 1 - x)) / float(f.w));
        const float sy = acrossY ? 1.0f : smooth(0.0f, 0.14f, float(std::min(y, f.h - 1 - y)) / float(f.h));
        light.at(x, y) = light.at(x, y) * (l.gain * sx * sy * f.window(x, y));
    });
    return light;
}

Rendered arcs(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Rng rng(l.seed);
    std::vector<Path> paths;
    for (int i = 0; i < l.count; ++i) {
        if (l.variant == 1) {  // outwards from a centre
            const float a = rng.range(0, 2 * kPi), r = rng.range(0.6f, 0.95f) * std::min(f.ex, f.ey);
            jag(rng, paths, 0, 0, std::cos(a) * r, std::sin(a) * r, 0.22f, 7, 0.007f, 1.0f, 0.25f);
        } else {  // across, from one side to the other
            const float y0 = rng.range(-0.15f, 0.15f) * f.ey, y1 = rng.range(-0.15f, 0.15f) * f.ey;
            jag(rng, paths, -f.ex * 0.9f, y0, f.ex * 0.9f, y1, 0.12f * l.turb * 2, 8, 0.006f * l.spread * 2,
                i == 0 ? 1.2f : 0.7f, 0.2f);
        }
    }
    Light light = arcLight(f, l, paths, l.variant != 1, false);
    Rendered out;
    if (l.variant == 1 && l.smoke > 0) out.matter = fromLight(f, light);
    else out.light = std::move(light);
    if (l.variant == 2) {  // an electron beam: a steady core inside the arcs
        const Light core = beamLight(f, l, 0, 0, f.ex * 0.9f, 0.035f, nullptr);
        for (size_t i = 0; i < out.light.pixels().size(); ++i) out.light.pixels()[i] += core.pixels()[i];
    }
    return out;
}

Rendered lightning(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Rng rng(l.seed);
    std::vector<Path> paths;
    jag(rng, paths, rng.range(-0.2f, 0.2f) * f.ex, f.ey * 0.95f, rng.range(-0.3f, 0.3f) * f.ex, -f.ey * 0.95f, 0.18f, 8,
        0.008f, 1.4f, 0.35f);
    Light light = arcLight(f, l, paths, false, true);
    // The air around the channel lights up faintly.
    f.each([&](int x, int y, float u, float) {
        light.at(x, y) += l.color * (0.05f * l.gain * std::exp(-u * u * 2) * f.window(x, y));
    });
    Rendered out;
    out.light = std::move(light);
    return out;
}

// Rays of the weapons: beams with a character each.
Rendered ray(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rng rng(l.seed);
    Light light;
    switch (l.variant) {
    case 0:  // blast: a thick beam with rings of force along it
        light = beamLight(f, l, 0, 0, f.ex * 0.92f, 0.09f * l.spread, nullptr);
        f.each([&](int x, int y, float u, float v) {
            const float ring = gauss(std::sin(u * 9.0f), 0.12f) * gauss(v, 0.35f) * smooth(f.ex, f.ex * 0.7f, std::fabs(u));
            light.at(x, y) += l.color * (0.35f * ring * l.gain * f.window(x, y));
        });
        break;
    case 1:  // death ray: a wavering beam
    case 2:  // plasma: turbulent
        light = beamLight(f, l, 0, 0, f.ex * 0.92f, 0.06f * l.spread, &n);
        break;
    case 3:  // particles: a faint beam carrying bright grains
        light = beamLight(f, l, 0, 0, f.ex * 0.92f, 0.03f * l.spread, nullptr);
        for (int i = 0; i < 160; ++i) {
            const float x = rng.range(-0.9f, 0.9f) * f.ex, y = rng.normal() * 0.06f;
            addStreak(f, light, x - 0.03f, y, x, y, 0.006f, l.color * 0.2f, Rgb(1, 1, 1) * (rng.range(0.5f, 1.5f) * l.gain));
        }
        break;
    default:  // vapour: a smoky, softly glowing stream
        light = Light(f.w, f.h);
        f.each([&](int x, int y, float u, float v) {
            const float along = std::fabs(u) / (f.ex * 0.92f);
            const float dy = v + 0.08f * n.fbm(u * 2, 0.3f, 0, 3);
            const float body = gauss(dy, 0.12f * (0.6f + 0.4f * n.billow(u * 3, v * 3, 1, 4)));
            const float wisps = clamp01(n.billow(u * 4, v * 6, 2, 5) - 0.3f);
            light.at(x, y) = (l.color * (body * wisps * 0.9f) + Rgb(1, 1, 1) * (gauss(dy, 0.02f) * 0.5f)) *
                             (l.gain * smooth(1.0f, 0.75f, along) * f.window(x, y));
        });
        break;
    }
    Rendered out;
    if (l.smoke > 0) out.matter = fromLight(f, light);
    else out.light = std::move(light);
    return out;
}

// A jet's exhaust along x, the nozzle at the right: a blue-white core with
// shock diamonds, an orange afterburning sheath, turbulent at its end.
Rendered exhaust(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Light light(f.w, f.h);
    const float nozzle = f.ex * 0.85f, length = f.ex * 1.7f * l.size;
    const float radius = 0.35f * l.spread * std::min(f.ey, 1.0f);
    f.each([&](int x, int y, float u, float v) {
        const float t = (nozzle - u) / length;  // 0 at the nozzle
        if (t < -0.03f || t > 1.1f) return;
        const float tt = clamp01(t);
        const float r = radius * (1.0f + 0.5f * tt) * (1 - 0.6f * tt * tt);
        const float dv = v + 0.03f * n.fbm(u * 3, 0, 0, 3) * tt;
        const float body = gauss(dv, std::max(r * 0.55f, 0.01f)) * smooth(1.05f, 0.6f, t) * smooth(-0.03f, 0.02f, t);
        const float turb = 0.65f + 0.5f * n.fbm(u * 6, v * 6, 0.7f, 4) * tt;
        const float diamonds = l.count > 0 ? std::pow(0.5f + 0.5f * std::cos(tt * float(l.count) * 2 * kPi), 6.0f) *
                                                 (1 - tt) * gauss(dv, r * 0.25f)
                                           : 0.0f;
        const Rgb sheath = mix(l.second, Rgb(1.0f, 0.35f, 0.08f), tt);
        Rgb c = sheath * (body * turb * 0.9f) + l.color * (gauss(dv, r * 0.22f) * (1 - tt) * 1.2f) +
                Rgb(1, 1, 1) * (diamonds * 1.4f);
        // Nothing starts sharply at the nozzle.
        light.at(x, y) = c * (l.gain * smooth(-0.03f, 0.01f, t) * f.window(x, y));
    });
    Rendered out;
    out.light = std::move(light);
    return out;
}

Rendered glow(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Light light(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float r2 = u * u + v * v;
        light.at(x, y) = (l.color * (std::exp(-r2 * 3.0f) * 0.55f + std::exp(-r2 * 12) * 0.5f) +
                          l.second * std::exp(-r2 * 60)) *
                         (l.gain * f.window(x, y));
    });
    Rendered out;
    out.light = std::move(light);
    return out;
}

Rendered sabre(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Light light(f.w, f.h);
    const float top = f.ey * 0.9f, bottom = -f.ey * 0.9f;
    f.each([&](int x, int y, float u, float v) {
        float t = 0;
        const float d = segmentDistance(u, v, 0, bottom + 0.05f, 0, top - 0.05f, &t);
        // The core's edge antialiased over a few pixels.
        const float w = 0.025f * l.spread, aa = 1.5f / f.s;
        Rgb c = Rgb(1, 1, 1) * (smooth(w + aa, w - aa, d) * 1.1f);
        if (l.variant == 0) c += l.color * (gauss(d, 0.05f * l.spread) * 0.9f + gauss(d, 0.16f * l.spread) * 0.25f);
        light.at(x, y) = c * (l.gain * f.window(x, y));
    });
    Rendered out;
    out.light = std::move(light);
    return out;
}

// ---------------------------------------------------------------- moons

struct Crater {
    float x, y, z, r;
};

// Lit sphere: maria, craters with bright rims and dark floors, fine
// regolith texture; Lambert light from `sun`, soft limb for additive
// drawing, faint earthshine on the night side.
Rgb moonAt(const Noise& n, const std::vector<Crater>& craters, const Look& l, float u, float v, float radius, float sx,
           float sy, float sz, float pixel, float* cover) {
    const float x = u / radius, y = v / radius;
    const float r2 = x * x + y * y;
    *cover = smooth(1.0f + pixel, 1.0f - pixel, std::sqrt(r2));
    if (r2 >= 1.0f + 2 * pixel) return {};
    const float z = std::sqrt(std::max(0.0f, 1 - r2));
    const float seed = float(l.seed % 97);
    // Albedo on the sphere's surface point (x, y, z).
    const float maria = smooth(0.05f, 0.3f, n.fbm(x * 1.3f + seed, y * 1.3f, z * 1.3f, 4));
    float albedo = 1.0f - l.spread * 0.42f * maria;
    albedo *= 0.88f + 0.12f * n.fbm(x * 12, y * 12, z * 12 + seed, 4);
    float nx = x, ny = y, nz = z;
    for (const Crater& c : craters) {
        const float dx = x - c.x, dy = y - c.y, dz = z - c.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz) / c.r;
        if (d > 1.4f) continue;
        if (d < 1.0f) {
            albedo *= 0.9f + 0.1f * d;
            // The bowl tilts the normal towards the crater's centre.
            const float k = 0.5f * std::sin(d * kPi) * (d < 1 ? 1.0f : 0.0f);
            nx -= dx / (d * c.r + 1e-4f) * k * 0.25f, ny -= dy / (d * c.r + 1e-4f) * k * 0.25f;
        }
        albedo *= 1.0f + 0.18f * gauss(d - 1.05f, 0.08f);
        if (l.variant == 1 && d < 0.25f) albedo *= 1.15f;
    }
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float lambert = std::max(0.0f, (nx * sx + ny * sy + nz * sz) / len);
    // Lunar soil scatters back strongly: the disc stays bright to the limb.
    const float lit = lambert * (0.55f + 0.45f * std::pow(z, 0.25f)) + 0.012f;
    return mix(l.color, l.second, maria * l.spread) * (albedo * lit);
}

Light moonLight(const Frame& f, const Look& l, float cx, float cy, float radius, float phase, uint32_t seed) {
    Noise n(seed);
    Rng rng(seed);
    std::vector<Crater> craters;
    for (int i = 0; i < 90; ++i) {
        float x = rng.normal(), y = rng.normal(), z = rng.normal();
        const float d = std::sqrt(x * x + y * y + z * z) + 1e-6f;
        x /= d, y /= d, z = std::fabs(z / d);
        craters.push_back({x, y, z, std::pow(rng.uniform(), 3.0f) * 0.16f + 0.015f});
    }
    const float sx = std::sin(phase), sz = std::cos(phase), sy = 0.12f;
    Light light(f.w, f.h);
    const float pixel = 2.5f / (radius * f.s);
    f.each([&](int x, int y, float u, float v) {
        float cover = 0;
        const Rgb c = moonAt(n, craters, l, u - cx, v - cy, radius, sx, sy, sz, pixel, &cover);
        light.at(x, y) = c * (cover * l.gain * f.window(x, y));
    });
    return light;
}

Rendered moon(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Rendered out;
    const float phase = l.turb;  // sun angle from the viewer, radians
    if (l.count == 2) {  // a pair
        out.light = moonLight(f, l, -0.32f, 0.22f, 0.5f * l.size, phase, l.seed);
        const Light second = moonLight(f, l, 0.52f, -0.38f, 0.28f * l.size, phase, l.seed + 5);
        for (size_t i = 0; i < second.pixels().size(); ++i) out.light.pixels()[i] += second.pixels()[i];
        return out;
    }
    const float radius = (l.variant == 2 ? 0.48f : 0.9f) * l.size;
    out.light = moonLight(f, l, 0, 0, radius, phase, l.seed);
    if (l.variant == 2) {  // rings, tilted, lit where the planet does not shade them
        const float tilt = 0.28f, sx = std::sin(phase);
        f.each([&](int x, int y, float u, float v) {
            const float c = std::cos(tilt), s = std::sin(tilt);
            const float ru = u * c + v * s, rv = (-u * s + v * c) / 0.22f;
            const float rr = std::sqrt(ru * ru + rv * rv) / radius;
            if (rr < 1.3f || rr > 2.3f) return;
            const float bands = (0.55f + 0.45f * std::sin(rr * 40)) * smooth(1.3f, 1.4f, rr) * smooth(2.3f, 2.15f, rr) *
                                (rr > 1.85f && rr < 1.92f ? 0.15f : 1.0f);
            // In front of the planet where rv < 0; hidden behind it otherwise.
            const float behind = (rv > 0 && u * u + v * v < radius * radius) ? 0.0f : 1.0f;
            const float litSide = clamp01(0.2f + ru / radius * sx * 0.5f + 0.5f);
            out.light.at(x, y) += l.second * (0.45f * bands * behind * litSide * l.gain * f.window(x, y));
        });
    }
    return out;
}

} // namespace

// Fog: low soft banks of scattered light.
namespace {
Rendered fog(const Picture& p) {
    const Frame f(p);
    const Look& l = p.look;
    Noise n(l.seed);
    Rendered out;
    out.light = Light(f.w, f.h);
    f.each([&](int x, int y, float u, float v) {
        const float t = (v + f.ey) / (2 * f.ey);  // 0 at the bottom
        // Densest low down, thinning softly upwards and towards the sides;
        // only broad, gentle swells in it.
        const float top = 0.8f + 0.12f * n.fbm(u * 0.5f, 1.7f, 0, 3);
        const float bank = smooth(top, 0.2f, t) * smooth(0.0f, 0.18f, t) * smooth(f.ex * 0.98f, f.ex * 0.3f, std::fabs(u));
        const float cloud = 0.8f + 0.2f * n.fbm(u * 0.9f, v * 2.2f, 0.4f, 3);
        out.light.at(x, y) = l.color * (bank * cloud * l.gain * 0.45f * f.window(x, y));
    });
    return out;
}
} // namespace

Rendered render(const Picture& p) {
    switch (p.model) {
    case Model::Flame: return flame(p);
    case Model::Plasma: return plasma(p);
    case Model::Smoke: return smoke(p);
    case Model::Dust: return dust(p);
    case Model::Shadow: return shadow(p);
    case Model::Fog: return fog(p);
    case Model::Explosion: return explosion(p);
    case Model::Nuclear: return nuclear(p);
    case Model::Muzzle: return muzzle(p);
    case Model::Sparks: return sparks(p);
    case Model::SmokeTrail: return smokeTrail(p);
    case Model::Beam: return beam(p);
    case Model::Bolts: return bolts(p);
    case Model::Tracers: return tracers(p);
    case Model::Arcs: return arcs(p);
    case Model::Lightning: return lightning(p);
    case Model::Splash: return splash(p);
    case Model::Exhaust: return exhaust(p);
    case Model::Glow: return glow(p);
    case Model::Moon: return moon(p);
    case Model::Sabre: return sabre(p);
    case Model::Ray: return ray(p);
    }
    return {};
}

} // namespace gen::matter
