/*
 * Fills an image from a slow sine wave plus pseudo-random grain; the seed is fixed, so a given
 * size yields the same pixels on each run.
 */
#pragma once
// A photo-like opaque picture for the benchmarks: smooth light with fine grain.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/Image.h"

inline gfx::Image photoLikePicture(int width, int height) {
    gfx::Image img(width, height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img.pixel(0, y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so grain runs from -4 to 3; the colour channels
            // share it.
            const int grain = int(noise >> 29) - 4;
            const double sky = 0.5 + 0.5 * std::sin(x * 0.0015 + y * 0.0009);
            row[x * 4 + 0] = uint8_t(std::clamp(int(60 + 150 * sky) + grain, 0, 255));
            row[x * 4 + 1] = uint8_t(std::clamp(int(90 + 110 * (1 - sky)) + grain, 0, 255));
            row[x * 4 + 2] = uint8_t(std::clamp(int(140 + 80 * sky * sky) + grain, 0, 255));
            row[x * 4 + 3] = 255;
        }
    }
    img.markOpaque();
    return img;
}
