/*
 * Turns a scene function into finished 8-bit pixels. renderScene calls the scene once per pixel
 * centre and stores linear light in a Canvas; finish then applies exposure, adds glow from
 * shrunken, blurred copies, and tone-maps, grades and grains the result. The noise functions and
 * Profile give scenes their textures and outlines. parallelRows spreads the work over threads, so
 * a callback may write only its own row or column. Random values are hashed from coordinates and
 * seeds, which makes them independent of thread order.
 */
#include "resources/generators/photos/PhotoKit.h"

#include <atomic>
#include <thread>

namespace photos {

Vec3 srgb(int r, int g, int b) {
    auto lin = [](int c) {
        float s = static_cast<float>(c) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return {lin(r), lin(g), lin(b)};
}

namespace {

// Slope and curvature are zero at 0 and 1, so neighbouring noise cells join without a crease.
inline float quintic(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float grad2(uint32_t h, float x, float y) {
    // Eight directions around the circle.
    static const float gx[8] = {1.0f, -1.0f, 0.0f, 0.0f, 0.7071f, -0.7071f, 0.7071f, -0.7071f};
    static const float gy[8] = {0.0f, 0.0f, 1.0f, -1.0f, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
    return gx[h & 7] * x + gy[h & 7] * y;
}

} // namespace

float noise1(float x, uint32_t seed) {
    // floor, unlike a plain cast, also puts negative x in the right cell: -0.3 lies in cell -1 at
    // 0.7.
    float fx = std::floor(x);
    int32_t i = static_cast<int32_t>(fx);
    float t = quintic(x - fx);
    float a = rand2(i, 0, seed) * 2.0f - 1.0f;
    float b = rand2(i + 1, 0, seed) * 2.0f - 1.0f;
    return mixf(a, b, t);
}

float noise2(float x, float y, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float dx = x - fx, dy = y - fy;
    float n00 = grad2(hash2(ix, iy, seed), dx, dy);
    float n10 = grad2(hash2(ix + 1, iy, seed), dx - 1.0f, dy);
    float n01 = grad2(hash2(ix, iy + 1, seed), dx, dy - 1.0f);
    float n11 = grad2(hash2(ix + 1, iy + 1, seed), dx - 1.0f, dy - 1.0f);
    float u = quintic(dx), v = quintic(dy);
    // At a cell's centre a corner contributes at most about 0.707, so the factor brings the peak
    // to about 0.99.
    return 1.4f * mixf(mixf(n00, n10, u), mixf(n01, n11, u), v);
}

float fbm1(float x, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise1(x, seed + 977u * static_cast<uint32_t>(i));
        norm += amp;
        amp *= gain;
        x = x * 2.03f + 17.1f;
    }
    return sum / norm;
}

float fbm2(float x, float y, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + 977u * static_cast<uint32_t>(i));
        norm += amp;
        amp *= gain;
        // Turn each octave a little so the lattice never lines up.
        float nx = 1.6f * x + 1.2f * y, ny = -1.2f * x + 1.6f * y;
        // The turn also doubles the frequency, since 1.6 and 1.2 are the sides of a right triangle
        // with hypotenuse 2. Both new coordinates must come from the old pair, hence the
        // temporaries.
        x = nx + 31.7f;
        y = ny + 11.3f;
    }
    return sum / norm;
}

float ridged1(float x, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::fabs(noise1(x, seed + 131u * static_cast<uint32_t>(i)));
        n *= n;
        sum += amp * n * weight;
        // This octave scales the next: n = 0.2 lets 0.3 of it through, n above 2/3 all of it. Fine
        // detail therefore gathers on the crests, where the noise crosses zero, and valleys stay
        // smooth.
        weight = clamp01(n * 1.5f);
        norm += amp;
        amp *= 0.5f;
        x = x * 2.1f + 5.3f;
    }
    return sum / norm;
}

float pulseCoverage(float a, float b, float duty) {
    if (b <= a) return (fract(a) < duty) ? 1.0f : 0.0f;
    // Running total of the pulse from 0 to t. With duty 0.5, a = 0.25 and b = 1.25 give 0.25 and
    // 0.75, so half of the span is covered.
    auto integral = [duty](float t) {
        float f = std::floor(t);
        return f * duty + std::min(t - f, duty);
    };
    return clamp01((integral(b) - integral(a)) / (b - a));
}

void Profile::build(const std::function<float(float)>& fn, float uMin, float uMax, float du) {
    u0 = uMin;
    step = du;
    // One extra sample closes the last interval and one is spare: a span of 1 with du = 0.25 gives
    // 6 samples, the last at 1.25.
    size_t n = static_cast<size_t>(std::ceil((uMax - uMin) / du)) + 2;
    values.resize(n);
    for (size_t i = 0; i < n; ++i) values[i] = fn(uMin + static_cast<float>(i) * du);
}

float Profile::at(float u) const {
    // Stopping at size - 2 keeps i + 1 inside the table, and u beyond the ends reads a value from
    // the end. build must have run first, since the unsigned subtraction wraps on an empty table.
    float x = std::clamp((u - u0) / step, 0.0f, static_cast<float>(values.size() - 2));
    size_t i = static_cast<size_t>(x);
    return mixf(values[i], values[i + 1], x - static_cast<float>(i));
}

void parallelRows(int height, const std::function<void(int)>& fn) {
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    n = std::min<unsigned>(n, 32);
    std::atomic<int> next{0};
    // Threads take the next row from a shared counter, so a few slow rows don't leave the others
    // idle. The calling thread works too, and the joins keep everything captured by reference
    // alive until the last row is done.
    auto worker = [&] {
        for (int y = next.fetch_add(1); y < height; y = next.fetch_add(1)) fn(y);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n; ++i) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
}

Vec3 Canvas::sample(float x, float y) const {
    x = std::clamp(x, 0.0f, static_cast<float>(w - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

Canvas renderScene(int w, int h, const SceneFn& scene) {
    Canvas c(w, h);
    const float pix = 1.0f / static_cast<float>(h);
    const float halfW = 0.5f * static_cast<float>(w);
    parallelRows(h, [&](int y) {
        float v = (static_cast<float>(y) + 0.5f) * pix;
        for (int x = 0; x < w; ++x) {
            float u = (static_cast<float>(x) + 0.5f - halfW) * pix;
            c.at(x, y) = scene(u, v, pix);
        }
    });
    return c;
}

namespace {

Canvas downsample(const Canvas& c, int f) {
    // Pixels left over after dividing by f are not read: width 10 with f = 4 gives 2 columns. A
    // canvas narrower than f still gives one, by repeating its edge pixels.
    Canvas d(std::max(1, c.w / f), std::max(1, c.h / f));
    const float inv = 1.0f / static_cast<float>(f * f);
    parallelRows(d.h, [&](int y) {
        for (int x = 0; x < d.w; ++x) {
            Vec3 s;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i)
                    s += c.at(std::min(x * f + i, c.w - 1), std::min(y * f + j, c.h - 1));
            d.at(x, y) = s * inv;
        }
    });
    return d;
}

void gaussianBlur(Canvas& c, float sigma) {
    int r = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
    std::vector<float> k(static_cast<size_t>(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        k[static_cast<size_t>(i + r)] = std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
        sum += k[static_cast<size_t>(i + r)];
    }
    for (float& v : k) v /= sum;
    Canvas tmp(c.w, c.h);
    parallelRows(c.h, [&](int y) {
        for (int x = 0; x < c.w; ++x) {
            Vec3 s;
            for (int i = -r; i <= r; ++i) s += c.at(std::clamp(x + i, 0, c.w - 1), y) * k[static_cast<size_t>(i + r)];
            tmp.at(x, y) = s;
        }
    });
    // Here the parallel index is a column, and a call writes just that column of c while reading
    // the finished first pass.
    parallelRows(c.w, [&](int x) {
        for (int y = 0; y < c.h; ++y) {
            Vec3 s;
            for (int i = -r; i <= r; ++i) s += tmp.at(x, std::clamp(y + i, 0, c.h - 1)) * k[static_cast<size_t>(i + r)];
            c.at(x, y) = s;
        }
    });
}

inline float aces(float x) {
    x = std::max(0.0f, x);
    return clamp01((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f));
}

inline float toSRGB(float l) {
    l = clamp01(l);
    return l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}

} // namespace

Canvas lightShafts(const Canvas& small, int w, int h, float lx, float ly, float decay, float length) {
    const float f = static_cast<float>(w) / static_cast<float>(small.w);
    Canvas out(small.w, small.h);
    const float sx = lx / f, sy = ly / f;
    const int samples = 64;
    parallelRows(small.h, [&](int y) {
        for (int x = 0; x < small.w; ++x) {
            // The 64 steps cover the fraction length of the way to the light: 128 pixels away with
            // length 0.5 means 1 pixel per step.
            float dx = (sx - static_cast<float>(x)) * length / samples;
            float dy = (sy - static_cast<float>(y)) * length / samples;
            float px = static_cast<float>(x), py = static_cast<float>(y);
            Vec3 acc;
            float wsum = 0, wgt = 1;
            for (int i = 0; i < samples; ++i) {
                acc += small.sample(px, py) * wgt;
                wsum += wgt;
                wgt *= decay;
                px += dx;
                py += dy;
            }
            // Dividing by the summed weights leaves evenly lit areas unchanged at any decay.
            out.at(x, y) = acc * (1.0f / wsum);
        }
    });
    gaussianBlur(out, 1.0f);
    Canvas full(w, h);
    parallelRows(full.h, [&](int y) {
        for (int x = 0; x < full.w; ++x)
            full.at(x, y) = out.sample((static_cast<float>(x) + 0.5f) / f - 0.5f, (static_cast<float>(y) + 0.5f) / f - 0.5f);
    });
    return full;
}

gfx::Image finish(const Canvas& c, const Finish& f) {
    // Glow of the bright parts at two widths, read back bilinearly.
    Canvas bright(c.w, c.h);
    parallelRows(c.h, [&](int y) {
        for (int x = 0; x < c.w; ++x) {
            Vec3 p = c.at(x, y) * f.exposure;
            float l = luma(p);
            // Only the part above the threshold glows: luma 1.8 with threshold 0.9 keeps half of
            // the colour.
            float k = l > f.bloomThreshold ? (l - f.bloomThreshold) / std::max(l, 1e-4f) : 0.0f;
            // Keep the sun from swamping the frame: the glow saturates softly.
            Vec3 b = p * k;
            float bl = luma(b);
            // Meets the unlimited value at 8 and then grows slowly: luma 16 comes out near 10.8.
            if (bl > 8.0f) b *= 8.0f / bl * (1.0f + std::log(bl / 8.0f) * 0.5f);
            bright.at(x, y) = b;
        }
    });
    Canvas near = downsample(bright, 4);
    gaussianBlur(near, 2.5f);
    // Made from the already blurred copy, at a sixteenth of full size, so sigma 5 here spans 80
    // full-size pixels.
    Canvas wide = downsample(near, 4);
    gaussianBlur(wide, 5.0f);

    gfx::Image img(c.w, c.h);
    const float cx = 0.5f * static_cast<float>(c.w), cy = 0.5f * static_cast<float>(c.h);
    // Scales r2 to 1 at the frame's corners, where the vignette then takes away its full amount.
    const float invDiag2 = 1.0f / (cx * cx + cy * cy);
    parallelRows(c.h, [&](int y) {
        uint8_t* row = img.pixel(0, y);
        for (int x = 0; x < c.w; ++x) {
            float fx = (static_cast<float>(x) + 0.5f), fy = (static_cast<float>(y) + 0.5f);
            Vec3 p = c.at(x, y) * f.exposure;
            Vec3 g = near.sample(fx / 4 - 0.5f, fy / 4 - 0.5f) * 0.55f +
                     wide.sample(fx / 16 - 0.5f, fy / 16 - 0.5f) * 0.45f;
            p += g * f.bloom;
            float r2 = ((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy)) * invDiag2;
            p *= 1.0f - f.vignette * r2 * (0.6f + 0.4f * r2);

            float ch[3] = {aces(p.r), aces(p.g), aces(p.b)};
            float l = 0.2126f * ch[0] + 0.7152f * ch[1] + 0.0722f * ch[2];
            const float lift[3] = {f.lift.r, f.lift.g, f.lift.b};
            // Two uniform values less 1 centre on zero. n0 is shared by the channels as grey
            // grain, while nc tints it.
            float n0 = rand2(x, y, f.seed) + rand2(x, y, f.seed + 1) - 1.0f;
            for (int i = 0; i < 3; ++i) {
                float v = clamp01(l + (ch[i] - l) * f.saturation);
                float s = toSRGB(v);
                if (f.contrast != 1.0f) s = clamp01(mixf(s, s * s * (3.0f - 2.0f * s), f.contrast - 1.0f));
                s = s + lift[i] * (1.0f - s);
                float nc = rand2(x, y, f.seed + 2 + static_cast<uint32_t>(i)) - 0.5f;
                // Grain is strongest at mid grey, where the factor is 1.0, and falls to 0.35 at
                // black and white.
                float amp = f.grain * (0.35f + 2.6f * s * (1.0f - s));
                s += amp * (n0 * 0.8f + nc * 0.5f);
                row[x * 4 + i] = static_cast<uint8_t>(std::lround(clamp01(s) * 255.0f));
            }
            row[x * 4 + 3] = 255;
        }
    });
    return img;
}

} // namespace photos
