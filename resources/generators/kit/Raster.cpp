/*
 * Turns float light into 8-bit pictures and PNG files. encodeAdditive() and decodeAdditive() are a
 * pair: alpha holds the cube root of the brightest channel and the colour is divided by alpha
 * squared, so a change to one needs the same change in the other. contactSheet() decodes such
 * pictures and lays them out on one sheet, sharing the cells among threads through parallelFor().
 * writeResolutions() puts already encoded bytes on disk under three names by way of variantName()
 * and writeIfChanged(). The PNG and file functions report failure through their return values: an
 * empty vector, -1 or false.
 */
#include "resources/generators/kit/Raster.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

namespace gen {

// Each output pixel is the mean of a 2 x 2 block, taken on the light values themselves. Integer
// division drops the last column or row of an odd size: width 5 gives 2, and column 4 is not read.
Light Light::half() const {
    Light out(w_ / 2, h_ / 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            Rgb s = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            out.at(x, y) = s * 0.25f;
        }
    return out;
}

// The splitmix64 generator: the state moves by an odd constant and a copy is scrambled. Unsigned
// wrap-around is part of the method, and a seed of zero works like any other.
uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Box-Muller transform, using two uniform draws for one value. The floor on u1 avoids log(0) and
// limits the result to about 5.7 either way.
float Rng::normal() {
    float u1 = std::max(uniform(), 1e-7f), u2 = uniform();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

namespace {

constexpr float kKnee = 0.75f;
constexpr float kDitherFrom = 0.18f;   // alpha above which steps are dithered

// Triangular dither in (-1, 1) steps for the four channels of a pixel.
struct Dither {
    // The two hashes give each channel one byte apiece, and their sum has the triangular spread. a
    // must stay declared before b, since b is computed from it.
    uint32_t a, b;
    Dither(uint32_t x, uint32_t y, uint32_t seed) : a(hash3(x, y, seed)), b(hash32(a ^ 0x5bd1e995U)) {}
    float operator()(int channel) const {
        const int shift = channel * 8;
        // The bytes sum to 0..510, so the result runs from -0.996 to 0.996, evenly about zero.
        return (float((a >> shift) & 255) + float((b >> shift) & 255) + 1.0f) * (1.0f / 256.0f) - 1.0f;
    }
};

uint8_t quantize(float v, float dither) {
    // Written as a negated test so that NaN also gives 0. Zero returns before the dither, so black
    // gets no noise.
    if (!(v > 0.0f)) return 0;
    float q = std::floor(v * 255.0f + 0.5f + dither);
    return uint8_t(std::clamp(q, 0.0f, 255.0f));
}

} // namespace

// With alpha a the cube root of the brightest channel m, that channel is stored as m / a², which
// is again the cube root, so both use the byte range equally. Undithered, m = 0.125 gives alpha
// 128 and colour 127, which decode to about 0.1255.
Rgba8 encodeAdditive(const Light& light, uint32_t seed) {
    Rgba8 out{light.width(), light.height(), std::vector<uint8_t>(size_t(light.width()) * size_t(light.height()) * 4, 0)};
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            Rgb c = light.at(x, y);
            c = {std::max(c.r, 0.0f), std::max(c.g, 0.0f), std::max(c.b, 0.0f)};
            float m = c.max();
            // The buffer starts zeroed, so skipped pixels are fully transparent black.
            if (m <= 0.0f) continue;
            if (m > kKnee) {   // overexposed light rolls off smoothly and whitens
                // Starts at the knee with the same value and slope, and nears 1 without passing
                // it: m = 1 becomes 0.75 + 0.25 * 0.632 = 0.908, mixed 15% towards white.
                const float rolled = kKnee + (1.0f - kKnee) * (1.0f - std::exp(-(m - kKnee) / (1.0f - kKnee)));
                const float white = 0.6f * (1.0f - kKnee / m);
                c = mix(c * (1.0f / m), Rgb(1, 1, 1), white) * rolled;
                m = c.max();
            }
            uint8_t* p = &out.pixels[(size_t(y) * size_t(light.width()) + size_t(x)) * 4];
            // Steps of dim light are far below one output step; dithering
            // them would only cost file size.
            const float a0 = std::cbrt(m);
            // In terms of light the threshold is 0.18 cubed, about 0.006.
            const bool dithered = a0 >= kDitherFrom;
            const Dither dither(uint32_t(x), uint32_t(y), dithered ? seed : 0);
            uint8_t a8 = quantize(a0, dithered ? dither(3) : 0.0f);
            // Guards the division by a² below; light this dim is dropped altogether.
            if (a8 == 0) continue;
            // Uses alpha as stored, after rounding and dither, so the colour makes up for alpha's
            // error.
            float a = a8 / 255.0f, inv = 1.0f / (a * a);
            // Near full light, alpha may land below the true cube root and push the quotient just
            // over 1.
            p[0] = quantize(std::min(c.r * inv, 1.0f), dithered ? dither(0) : 0.0f);
            p[1] = quantize(std::min(c.g * inv, 1.0f), dithered ? dither(1) : 0.0f);
            p[2] = quantize(std::min(c.b * inv, 1.0f), dithered ? dither(2) : 0.0f);
            p[3] = a8;
        }
    return out;
}

// Multiplies the alpha squared back in. The roll-off of bright light is not undone, so values
// above the knee come back compressed.
Light decodeAdditive(const Rgba8& image) {
    Light out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            float a = p[3] / 255.0f, a2 = a * a;
            out.at(x, y) = Rgb(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) * a2;
        }
    return out;
}

namespace {

void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Bytes go to memory, so there is nothing to flush. It is still passed, because libpng would
// otherwise use its default flush, which takes the io pointer for a FILE.
void pngFlush(png_structp) {}

} // namespace

// Alpha wins when both flags are set. Without alpha the transparency is discarded, not blended in,
// and grey takes the red channel alone. An empty result means failure.
std::vector<uint8_t> encodePng(const Rgba8& image, int level, bool alpha, bool grey) {
    grey = grey && !alpha;
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Sized for RGBA, the widest format; the others fill only the front. It is made before setjmp,
    // so that an error jump does not skip its destructor.
    std::vector<uint8_t> row(size_t(image.width) * 4);
    // libpng reports errors by jumping back here, from any of the calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, pngAppend, pngFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, std::clamp(level, 0, 9));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);   // one filter: much faster, a few % larger
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = &image.pixels[size_t(y) * size_t(image.width) * 4];
        if (alpha) {
            std::copy(src, src + row.size(), row.begin());
        } else if (grey) {
            for (int x = 0; x < image.width; ++x) row[size_t(x)] = src[size_t(x) * 4];
        } else {
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = src[size_t(x) * 4 + size_t(c)];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Returns 1 when written, 0 when the file already holds these bytes and -1 on failure. An
// unchanged file is left untouched, with its time stamp.
int writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Comparing sizes first avoids reading a file that must differ anyway.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return 0;
    }
    // The new bytes go to a neighbour file that is then renamed over the target, so a reader does
    // not meet a half-written picture. The temporary name is fixed, so a path may have one writer
    // at a time.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return -1;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return -1;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return -1;
    }
    return 1;
}

// Runs fn once for each index below n, in no set order, and returns when all are done. fn must
// allow concurrent calls and must not throw, since an exception leaving a std::thread ends the
// program. Zero threads means one per core.
void parallelFor(size_t n, unsigned threads, const std::function<void(size_t)>& fn) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than items: n = 3 with 8 threads uses 3. For n = 0 one remains, the caller,
    // which finds nothing to do.
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(n, 1)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to one thread, so slow items do not hold up the rest.
        for (size_t i; (i = next.fetch_add(1)) < n;) fn(i);
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

namespace {

// Area-averaged (down) or bilinear (up) sample of light at cell position.
Rgb sampleFit(const Light& src, float sx, float sy, float footprint) {
    // The footprint is the number of source pixels per output pixel; at 1 or less the picture is
    // shown at full size or enlarged.
    if (footprint <= 1.0f) {
        // Pixel centres lie at halves, so position 0.5 is exactly pixel 0. The clamp repeats the
        // border pixels outwards.
        float fx = std::clamp(sx - 0.5f, 0.0f, float(src.width() - 1)), fy = std::clamp(sy - 0.5f, 0.0f, float(src.height() - 1));
        int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, src.width() - 1), y1 = std::min(y0 + 1, src.height() - 1);
        float tx = fx - float(x0), ty = fy - float(y0);
        return mix(mix(src.at(x0, y0), src.at(x1, y0), tx), mix(src.at(x0, y1), src.at(x1, y1), tx), ty);
    }
    // The upper bounds are exclusive: position 10 with footprint 4 averages columns 8 to 12.
    // Cutting at the borders leaves fewer pixels, hence the division by the real count.
    int x0 = std::max(0, int(sx - footprint * 0.5f)), x1 = std::min(src.width(), int(sx + footprint * 0.5f) + 1);
    int y0 = std::max(0, int(sy - footprint * 0.5f)), y1 = std::min(src.height(), int(sy + footprint * 0.5f) + 1);
    Rgb sum;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += src.at(x, y);
            ++n;
        }
    return n ? sum * (1.0f / float(n)) : Rgb();
}

} // namespace

Rgba8 contactSheet(const std::vector<SheetEntry>& entries, int cell, int columns, float gain, bool labels) {
    const int pad = 6, label = labels ? 30 : 0;
    // Rounds up, so that a part-filled last row gets its space: 7 entries in 3 columns need 3
    // rows. columns must be at least 1.
    const int rows = int((entries.size() + size_t(columns) - 1) / size_t(columns));
    const int W = columns * (cell + pad) + pad, H = rows * (cell + pad + label) + pad;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::fill(data, data + size_t(stride) * size_t(H), 0);

    // Each call writes only inside its own cell, so the threads share the surface without a lock.
    parallelFor(entries.size(), 0, [&](size_t i) {
        const Light light = decodeAdditive(entries[i].image);
        const int ox = pad + int(i % size_t(columns)) * (cell + pad), oy = pad + int(i / size_t(columns)) * (cell + pad + label);
        // The longer side fills the cell and the shorter keeps its proportion, centred by bx and
        // by.
        const float fit = float(cell) / float(std::max(light.width(), light.height()));
        const int cw = std::max(1, int(light.width() * fit)), ch = std::max(1, int(light.height() * fit));
        const int bx = ox + (cell - cw) / 2, by = oy + (cell - ch) / 2;
        for (int y = 0; y < cell; ++y)   // a dim frame marks the cell
            for (int x = 0; x < cell; ++x) {
                bool edge = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
                if (edge) {
                    // The stride counts bytes, so the row is found on the byte pointer before the
                    // cast to 32-bit pixels.
                    uint32_t* p = reinterpret_cast<uint32_t*>(data + size_t(oy + y) * size_t(stride)) + ox + x;
                    *p = 0x00202020;
                }
            }
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                // Maps the output pixel's centre back to the source: at fit 0.5, column 0 samples
                // position 1 with a footprint of 2.
                Rgb c = sampleFit(light, (float(x) + 0.5f) / fit, (float(y) + 0.5f) / fit, 1.0f / fit) * gain;
                auto to8 = [](float v) { return uint32_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
                uint32_t* p = reinterpret_cast<uint32_t*>(data + size_t(by + y) * size_t(stride)) + bx + x;
                uint32_t old = *p;
                // Taking the brighter value keeps the frame visible where a dark picture covers
                // the cell's edge.
                uint32_t r = std::max(to8(c.r), (old >> 16) & 255), g = std::max(to8(c.g), (old >> 8) & 255),
                         b = std::max(to8(c.b), old & 255);
                *p = (r << 16) | (g << 8) | b;
            }
    });
    // Cairo must be told that pixels were changed behind its back before it draws the text.
    cairo_surface_mark_dirty(surface);
    if (labels) {
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // Labels are drawn after the threads have finished, since they all go through one cairo
        // context.
        for (size_t i = 0; i < entries.size(); ++i) {
            const int ox = pad + int(i % size_t(columns)) * (cell + pad), oy = pad + int(i / size_t(columns)) * (cell + pad + label);
            cairo_set_font_size(cr, 12.0);
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
            cairo_move_to(cr, ox + 2, oy + cell + 12);
            cairo_show_text(cr, entries[i].name.c_str());
            char dims[32];
            std::snprintf(dims, sizeof dims, "%d x %d", entries[i].image.width, entries[i].image.height);
            cairo_set_font_size(cr, 10.0);
            cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
            cairo_move_to(cr, ox + 2, oy + cell + 25);
            cairo_show_text(cr, dims);
        }
        cairo_destroy(cr);
    }
    // Finishes pending drawing, so that the text is in memory before the pixels are read.
    cairo_surface_flush(surface);
    Rgba8 out{W, H, std::vector<uint8_t>(size_t(W) * size_t(H) * 4)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Shifts on the whole word give the channels in the same way on either byte order.
            uint32_t v = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
            uint8_t* p = &out.pixels[(size_t(y) * size_t(W) + size_t(x)) * 4];
            p[0] = uint8_t(v >> 16);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v);
            p[3] = 255;
        }
    cairo_surface_destroy(surface);
    return out;
}

// Straight RGBA from cairo's premultiplied native-endian ARGB.
Rgba8 fromCairoSurface(cairo_surface_t* s) {
    // The surface must be a 32-bit ARGB image; the top byte is taken as alpha.
    cairo_surface_flush(s);
    Rgba8 img;
    img.width = cairo_image_surface_get_width(s);
    img.height = cairo_image_surface_get_height(s);
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t v;
            std::memcpy(&v, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
            const uint32_t a = v >> 24;
            uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            for (int i = 0; i < 3; ++i) {
                const uint32_t c = (v >> (16 - 8 * i)) & 0xff;
                // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives 128. The
                // min catches colour above its alpha, and alpha 0 gives black instead of a
                // division by zero.
                p[i] = a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
            }
            p[3] = uint8_t(a);
        }
    return img;
}

// Premultiplied native-endian ARGB surface of a straight RGBA picture.
cairo_surface_t* toCairoSurface(const Rgba8& img) {
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Adding 127 rounds to nearest, and the result does not exceed alpha, as premultiplied
            // pixels require. Low alpha leaves few colour steps, so a round trip through cairo is
            // not exact there.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            const uint32_t v = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
            std::memcpy(data + size_t(y) * size_t(stride) + size_t(x) * 4, &v, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Stops at the first failure and names that file in `failed`; files written before it stay. Both
// larger variants get the same bytes.
bool writeResolutions(const std::string& dir, const std::string& name, const std::vector<uint8_t>& plain,
                      const std::vector<uint8_t>& doubled, std::string& failed, int* written) {
    const std::pair<std::string, const std::vector<uint8_t>*> files[] = {
        {name, &plain}, {variantName(name, "-hd"), &doubled}, {variantName(name, "-ipadhd"), &doubled}};
    for (const auto& [file, bytes] : files) {
        // Empty bytes count as failure, which is how a failed encode arrives here, so they do not
        // replace an existing file.
        const int r = bytes->empty() ? -1 : writeIfChanged((std::filesystem::path(dir) / file).string(), *bytes);
        if (r < 0) {
            failed = file;
            return false;
        }
        // Only files that really changed are counted, and the count is added to, so one counter
        // can serve many calls.
        if (written && r > 0) ++*written;
    }
    return true;
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double kHalfPi = 1.57079632679489661923;
    // Without a new sub-path the first arc would be joined to the current point by a line.
    cairo_new_sub_path(cr);
    // Four quarter arcs, clockwise on screen from the top right; cairo draws the straight sides by
    // joining each arc to the next. The radius should not exceed half the shorter side.
    cairo_arc(cr, x + w - r, y + r, r, -kHalfPi, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kHalfPi);
    cairo_arc(cr, x + r, y + h - r, r, kHalfPi, 2 * kHalfPi);
    cairo_arc(cr, x + r, y + r, r, 2 * kHalfPi, 3 * kHalfPi);
    cairo_close_path(cr);
}

// Puts the suffix before the last dot: "flare.png" with "-hd" gives "flare-hd.png". A name without
// a dot gets it at the end.
std::string variantName(const std::string& name, const std::string& suffix) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

} // namespace gen
