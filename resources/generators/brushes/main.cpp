// gen_brushes OUT_DIR: writes the mask brushes (white shapes whose alpha is
// the coverage), their cursor outlines (thin white rings and squares) and the
// warm radial glows of the fire kinds, each as NAME.png (1 pixel a point) and
// NAME-hd.png (2 pixels a point). Same bytes every run; files whose bytes are
// unchanged are left alone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every picture is this many points square.
constexpr int kBrushPoints = 128;
constexpr int kGlowPoints = 128;

struct Rgb {
    double r, g, b;
};

// Coverage (0-1) of a shape at a point given in units of the half side:
// (0, 0) is the centre, the picture spans -1 to 1 on both axes.
using Shape = std::function<double(double x, double y)>;

double clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

uint8_t byteOf(double v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0)); }

// A white picture whose alpha is the shape's coverage, averaged over 4 x 4
// samples a pixel so that hard edges are smooth.
gfx::Image coverage(int pixels, const Shape& shape) {
    gfx::Image image(pixels, pixels);
    constexpr int kSub = 4;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    double px = (x + (sx + 0.5) / kSub) / pixels * 2 - 1;
                    double py = (y + (sy + 0.5) / kSub) / pixels * 2 - 1;
                    sum += clamp01(shape(px, py));
                }
            uint8_t* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = byteOf(sum / (kSub * kSub));
        }
    return image;
}

// A radial glow: `edge` colour outside, whitening to `core` at the centre,
// alpha falling smoothly to zero before the border.
gfx::Image glow(int pixels, Rgb edge, Rgb core) {
    gfx::Image image(pixels, pixels);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            double px = (x + 0.5) / pixels * 2 - 1, py = (y + 0.5) / pixels * 2 - 1;
            double r = std::min(std::hypot(px, py) / 0.98, 1.0);
            double falloff = std::pow(1 - r, 1.3);
            double a = falloff * (0.55 + 0.45 * std::exp(-r * r * 5));
            double heat = std::exp(-r * r * 10);
            uint8_t* p = image.pixel(x, y);
            p[0] = byteOf((edge.r + (core.r - edge.r) * heat) / 255);
            p[1] = byteOf((edge.g + (core.g - edge.g) * heat) / 255);
            p[2] = byteOf((edge.b + (core.b - edge.b) * heat) / 255);
            p[3] = byteOf(a);
        }
    return image;
}

// Shapes, for a picture `pixels` wide (edges and lines in pixels).
double disc(double x, double y, double radius) { return std::hypot(x, y) <= radius ? 1 : 0; }

double ring(double x, double y, double radius, double halfWidth) {
    return std::fabs(std::hypot(x, y) - radius) <= halfWidth ? 1 : 0;
}

double squareFrame(double x, double y, double outer, double width) {
    double d = std::max(std::fabs(x), std::fabs(y));
    return d <= outer && d >= outer - width ? 1 : 0;
}

struct Picture {
    std::string name;
    int points;
    std::function<gfx::Image(int pixels)> make;
};

std::vector<Picture> pictures() {
    // Outline lines 8 points wide in a 128-point picture: about 2 points on
    // screen at brush size 1, where the cursor shows a quarter of the size.
    const double line = 8.0 / kBrushPoints;
    return {
        {"softBrush.png", kBrushPoints,
         [](int px) {
             return coverage(px, [](double x, double y) {
                 double r = std::hypot(x, y);
                 return r >= 1 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * r);
             });
         }},
        {"hardBrush.png", kBrushPoints,
         [](int px) { return coverage(px, [](double x, double y) { return disc(x, y, 0.96); }); }},
        {"squareBrush.png", kBrushPoints,
         [](int px) {
             return coverage(px, [](double x, double y) { return std::max(std::fabs(x), std::fabs(y)) <= 0.96 ? 1 : 0; });
         }},
        // The soft outline is dashed (24 dashes), the hard one solid.
        {"softBrushOutline.png", kBrushPoints,
         [line](int px) {
             return coverage(px, [line](double x, double y) {
                 double turn = std::atan2(y, x) / (2 * kPi) * 24;
                 bool dash = turn - std::floor(turn) < 0.6;
                 return dash ? ring(x, y, 0.96 - line / 2, line / 2) : 0.0;
             });
         }},
        {"hardBrushOutline.png", kBrushPoints,
         [line](int px) {
             return coverage(px, [line](double x, double y) { return ring(x, y, 0.96 - line / 2, line / 2); });
         }},
        {"squareBrushOutline.png", kBrushPoints,
         [line](int px) {
             return coverage(px, [line](double x, double y) { return squareFrame(x, y, 0.96, line); });
         }},
        {"fireElementGlow.png", kGlowPoints,
         [](int px) { return glow(px, {255, 120, 30}, {255, 225, 160}); }},
        {"fp_plasmaGlow.png", kGlowPoints,
         [](int px) { return glow(px, {255, 70, 150}, {255, 210, 235}); }},
        {"thrustGlow1.png", kGlowPoints,
         [](int px) { return glow(px, {255, 140, 50}, {255, 235, 190}); }},
        {"thrustGlow2.png", kGlowPoints,
         [](int px) { return glow(px, {255, 190, 90}, {255, 250, 230}); }},
    };
}

std::string variantName(const std::string& name, const std::string& suffix) {
    auto dot = name.rfind('.');
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Writes through a temporary name; leaves an identical file untouched.
bool writeIfChanged(const std::filesystem::path& path, const gfx::Bytes& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            gfx::Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_brushes OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "gen_brushes: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const Picture& picture : pictures()) {
        for (int scale : {1, 2}) {
            gfx::Image image = picture.make(picture.points * scale);
            image.setScale(float(scale));
            auto bytes = gfx::encodePNG(image);
            std::string name = scale == 1 ? picture.name : variantName(picture.name, "-hd");
            if (!bytes || !writeIfChanged(out / name, *bytes)) {
                std::fprintf(stderr, "gen_brushes: cannot write %s\n", name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
