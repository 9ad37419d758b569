/*
 * Halves float pictures and turns them into 8-bit pixels with straight alpha, hiding the rounding
 * steps under noise fixed by position and seed.
 */
#include <algorithm>
#include <cmath>

#include "resources/generators/matter/Matter.h"

namespace gen::matter {

Matter Matter::half() const {
    // An odd last row or column is dropped: 5 x 3 becomes 2 x 1.
    Matter out(w_ / 2, h_ / 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Paint a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1),
                        d = at(2 * x + 1, 2 * y + 1);
            out.at(x, y) = {(a.c + b.c + c.c + d.c) * 0.25f, (a.a + b.a + c.a + d.a) * 0.25f};
        }
    return out;
}

Rgba8 encodeMatter(const Matter& m, uint32_t seed) {
    Rgba8 out{m.width(), m.height(), std::vector<uint8_t>(size_t(m.width()) * size_t(m.height()) * 4, 0)};
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            const Paint& p = m.at(x, y);
            const uint32_t h = hash3(uint32_t(x), uint32_t(y), seed);
            auto dither = [&](int k) { return (float((h >> (k * 8)) & 255) + float((h >> (k * 8 + 4)) & 15) * 0.0f) / 255.0f - 0.5f; };
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            // Alpha up to 0.02 gets no noise, so empty areas stay empty instead of speckling.
            const int a8 = std::clamp(int(std::lround(a * 255.0f + (a > 0.02f ? dither(3) : 0.0f))), 0, 255);
            if (a8 == 0) continue;
            // Divides by the alpha as stored, not the exact one, so that stored colour times
            // stored alpha comes back near the premultiplied paint. The skip above keeps the
            // divisor from being zero.
            const float inv = 255.0f / float(a8);
            uint8_t* o = &out.pixels[(size_t(y) * size_t(m.width()) + size_t(x)) * 4];
            const float c[3] = {p.c.r, p.c.g, p.c.b};
            for (int k = 0; k < 3; ++k)
                o[k] = uint8_t(std::clamp(int(std::lround(std::clamp(c[k] * inv, 0.0f, 1.0f) * 255.0f + dither(k))), 0, 255));
            o[3] = uint8_t(a8);
        }
    return out;
}

} // namespace gen::matter
