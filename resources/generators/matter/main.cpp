// Writes the light and matter pictures and their effects' icons into a
// bundle folder, or a contact sheet of them over a photo.
//   gen_matterpictures BUNDLE_DIR [--jobs N] [NAME...]
//   gen_matterpictures --sheet OUT.png --photo PHOTO.jpg [--cell PX] [NAME...]
//   gen_matterpictures --timings [NAME...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "resources/generators/kit/Raster.h"
#include "resources/generators/matter/Fields.h"
#include "resources/generators/matter/Matter.h"

using namespace gen;
using namespace gen::matter;

namespace {

constexpr int kPngLevel = 6;
// Icons: 36 pixels plain, 72 "-hd" and "-ipadhd", as the picker's other icons.
constexpr int kIconHd = 72;

// The noise seed depends on the name alone, so neither the job count nor the choice of other names
// changes a picture's noise.
uint32_t seedOf(const std::string& name) { return hash32(uint32_t(std::hash<std::string>{}(name))); }

// A picture encoded in both sizes.
struct Encoded {
    // Straight-alpha pixels, the plain one half the size of hd. writeBundle later shrinks hd and
    // empties plain, so its icons can rely on hd only.
    Rgba8 hd, plain;
    // Chooses the blend in composite: true adds light, false lays paint over.
    bool light = false;
};

// Renders once and encodes twice. The plain size is halved from the float picture, not from the hd
// bytes, so rounding and noise are not carried over; seed + 1 gives it a noise pattern of its own.
Encoded encode(const Picture& p) {
    Rendered r = render(p);
    Encoded e;
    const uint32_t seed = seedOf(p.name);
    // A light picture is known by its non-empty light buffer; otherwise the matter buffer is
    // taken.
    if (r.light.width() > 0) {
        e.light = true;
        e.hd = encodeAdditive(r.light, seed);
        e.plain = encodeAdditive(r.light.half(), seed + 1);
    } else {
        e.hd = encodeMatter(r.matter, seed);
        e.plain = encodeMatter(r.matter.half(), seed + 1);
    }
    return e;
}

// What a picture shows over a background pixel (RGB bytes as floats 0-1),
// the way its element blends: added light, or premultiplied paint.
Rgb composite(const Encoded& e, const Rgba8& image, int x, int y, Rgb under) {
    const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    const float a = p[3] / 255.0f;
    const Rgb c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    if (e.light) {
        // Alpha weighs the light twice: a full channel at alpha 0.5 adds 0.25. The sum is then cut
        // off at 1.
        const Rgb out = under + c * (a * a);
        return {std::min(out.r, 1.0f), std::min(out.g, 1.0f), std::min(out.b, 1.0f)};
    }
    // The bytes hold straight colour, so it is multiplied by alpha here: white at alpha 0.25 over
    // black gives 0.25.
    return c * a + under * (1 - a);
}

// Samples `image` fitted into a square of `side` pixels (bilinear on the
// straight channels is enough at icon and sheet sizes: it is a box mean of
// the source's premultiplied colour below).
struct Fitted {
    // The square's side and the offsets that centre the picture in it, in target pixels.
    int side, ox, oy;
    // Source pixels per target pixel, so a value above 1 shrinks.
    float scale;
};
// The longer side fills what the two margins leave. For 400 x 200 in a side of 72 with margin
// 0.06, that is 63.36 pixels: scale is about 6.31, the size 63 x 31 and the offsets 4 and 20.
Fitted fit(const Rgba8& image, int side, float margin) {
    const float scale = std::max(image.width, image.height) / (side * (1 - 2 * margin));
    const int w = int(image.width / scale), h = int(image.height / scale);
    return {side, (side - w) / 2, (side - h) / 2, scale};
}

// The cell's picture: each target pixel the mean of its source block, in
// premultiplied form, then straight again.
Rgba8 reduce(const Rgba8& image, int w, int h) {
    Rgba8 out{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0)};
    const float sx = float(image.width) / float(w), sy = float(image.height) / float(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Neighbouring blocks share their bounds, so no source pixel is skipped or counted
            // twice when shrinking: 10 pixels into 4 gives 0-2, 2-5, 5-7 and 7-10. When enlarging,
            // the max keeps at least one pixel in each block.
            const int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
            const int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
            double r = 0, g = 0, b = 0, a = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const uint8_t* p = &image.pixels[(size_t(yy) * size_t(image.width) + size_t(xx)) * 4];
                    const double pa = p[3] / 255.0;
                    // Weighing by alpha keeps the colour of clear pixels from bleeding into the
                    // mean.
                    r += p[0] * pa, g += p[1] * pa, b += p[2] * pa, a += pa;
                }
            uint8_t* o = &out.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Alpha is averaged over the whole block, but colour only over its alpha sum. One
            // opaque red pixel beside a clear one gives full red at alpha 128, not dark red.
            const double n = double((x1 - x0) * (y1 - y0));
            // A fully clear block keeps its zeros, which also avoids a division by zero.
            if (a <= 0) continue;
            o[0] = uint8_t(std::lround(std::min(r / a, 255.0)));
            o[1] = uint8_t(std::lround(std::min(g / a, 255.0)));
            o[2] = uint8_t(std::lround(std::min(b / a, 255.0)));
            o[3] = uint8_t(std::lround(std::min(a / n * 255.0, 255.0)));
        }
    return out;
}

// An icon: the picture over a dark vignette, filling most of the square.
Rgba8 icon(const Encoded& e, int side) {
    // Only e.hd is read, at whatever size it has now; fit works out the scale from that.
    const Fitted f = fit(e.hd, side, 0.06f);
    const Rgba8 small = reduce(e.hd, int(e.hd.width / f.scale), int(e.hd.height / f.scale));
    // Filled with 255 because the loop writes colour only, which leaves the icon opaque.
    Rgba8 out{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4, 255)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The glow is centred at 45% of the height, a little above the middle.
            const float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.45f;
            const float vignette = 1 - 1.2f * (dx * dx + dy * dy);
            // Besides the falloff from the centre, the background dims steadily downwards, to
            // about half at the bottom row.
            Rgb bg = mix(Rgb(0.05f, 0.06f, 0.09f), Rgb(0.2f, 0.22f, 0.27f), clamp01(vignette) * (1 - float(y) / side * 0.5f));
            // Position within the reduced picture; outside its bounds the background stays as it
            // is.
            const int sx = x - f.ox, sy = y - f.oy;
            if (sx >= 0 && sy >= 0 && sx < small.width && sy < small.height) bg = composite(e, small, sx, sy, bg);
            uint8_t* o = &out.pixels[(size_t(y) * size_t(side) + size_t(x)) * 4];
            o[0] = uint8_t(std::lround(clamp01(bg.r) * 255)), o[1] = uint8_t(std::lround(clamp01(bg.g) * 255));
            o[2] = uint8_t(std::lround(clamp01(bg.b) * 255));
        }
    return out;
}

// Below zero means failure, above zero a file written, and zero one left alone. A failed encoding
// is reported as -1 and touches no file.
int write(const std::string& path, const Rgba8& image) {
    const std::vector<uint8_t> bytes = encodePng(image, kPngLevel);
    return bytes.empty() ? -1 : writeIfChanged(path, bytes);
}

// No names means every picture; a name given twice still yields one entry. The result points into
// the container from pictures(), which must outlive it.
std::vector<const Picture*> chosen(const std::vector<std::string>& names) {
    std::vector<const Picture*> todo;
    for (const Picture& p : pictures())
        if (names.empty() || std::find(names.begin(), names.end(), p.name) != names.end()) todo.push_back(&p);
    // Largest area first, with ties in their listed order. The 64-bit product keeps big sizes from
    // overflowing. Sheet cells and timings follow this order too.
    std::stable_sort(todo.begin(), todo.end(), [](const Picture* a, const Picture* b) {
        return int64_t(a->width) * a->height > int64_t(b->width) * b->height;
    });
    return todo;
}

// Workers encode and write the pictures, each leaving a small copy behind; the icons are then
// drawn from those copies on the calling thread. A failed write is counted and the rest go on.
int writeBundle(const std::string& dir, unsigned jobs, const std::vector<std::string>& names) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto todo = chosen(names);
    // Atomic because the workers add to them at the same time.
    std::atomic<int> failed{0}, written{0};
    // Sized before the workers start: each one fills only its own slot, so no lock is needed and
    // nothing moves.
    std::vector<Encoded> made(todo.size());
    parallelFor(todo.size(), jobs, [&](size_t i) {
        Encoded e = encode(*todo[i]);
        const std::string base = dir + "/" + todo[i]->name;
        for (const auto& [path, image] : {std::pair{gen::variantName(base, "-hd"), &e.hd}, std::pair{base, &e.plain}}) {
            const int r = write(path, *image);
            failed += r < 0;
            written += r > 0;
        }
        // Icons read the reduced picture only.
        e.hd = reduce(e.hd, std::max(1, e.hd.width / 4), std::max(1, e.hd.height / 4));
        // All results stay in memory until the icons are done, so the plain pixels are released
        // and hd keeps a quarter of each side: 1024 x 512 becomes 256 x 128, a sixteenth of the
        // bytes.
        e.plain = {};
        made[i] = std::move(e);
    });
    // Icons are made only on a full run; with names given, their source pictures might not be
    // among those encoded.
    if (names.empty()) {
        for (const IconSource& source : icons()) {
            const auto at = std::find_if(todo.begin(), todo.end(),
                                         [&](const Picture* p) { return source.picture == std::string(p->name); });
            if (at == todo.end()) continue;
            const Encoded& e = made[size_t(at - todo.begin())];
            // Drawn once at 72 pixels; the plain icon is reduced from it to 36, so both show the
            // same image.
            const Rgba8 hd = icon(e, kIconHd);
            std::string name = "icon" + std::to_string(source.id) + ".png", bad;
            int changed = 0;
            if (!gen::writeResolutions(dir, name, encodePng(reduce(hd, kIconHd / 2, kIconHd / 2), kPngLevel),
                                       encodePng(hd, kPngLevel), bad, &changed)) {
                std::fprintf(stderr, "gen_matterpictures: cannot write %s/%s\n", dir.c_str(), bad.c_str());
                ++failed;
            }
            written += changed;
        }
    }
    std::printf("gen_matterpictures: %d files written, %d failed\n", written.load(), failed.load());
    // One failure is enough for exit status 1, even if the other files were written.
    return failed ? 1 : 0;
}

// Contact sheet: each picture over its own stretch of the photo, as it blends.
int writeSheet(const std::string& out, const std::string& photoPath, int cell, const std::vector<std::string>& names) {
    const gfx::DecodeResult photo = gfx::decodeImageFile(photoPath);
    if (!photo) {
        std::fprintf(stderr, "gen_matterpictures: %s: %s\n", photoPath.c_str(), photo.error.c_str());
        return 1;
    }
    const auto todo = chosen(names);
    // Rounds the rows up: 23 pictures need (23 + 9) / 10 = 3.
    const int columns = 10, rows = int((todo.size() + columns - 1) / columns);
    Rgba8 sheet{columns * cell, rows * cell, std::vector<uint8_t>(size_t(columns * cell) * size_t(rows * cell) * 4, 255)};
    const gfx::Image& img = *photo.image;
    std::vector<Encoded> made(todo.size());
    // Only the encoding runs in parallel. The cells are composed in order afterwards, which also
    // keeps the printed list in order.
    parallelFor(todo.size(), 0, [&](size_t i) { made[i] = encode(*todo[i]); });
    for (size_t i = 0; i < todo.size(); ++i) {
        const Encoded& e = made[i];
        const Fitted f = fit(e.hd, cell, 0.03f);
        const Rgba8 small = reduce(e.hd, int(e.hd.width / f.scale), int(e.hd.height / f.scale));
        // Cells fill row by row: with a cell of 200, picture 23 starts at x 600, y 400.
        const int cx = int(i % columns) * cell, cy = int(i / columns) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // The photo is stretched over the whole sheet, each axis by its own ratio, so its
                // proportions may change. The min holds the index inside the photo.
                const int px = std::min(img.width() - 1, (cx + x) * img.width() / sheet.width);
                const int py = std::min(img.height() - 1, (cy + y) * img.height() / sheet.height);
                const uint8_t* q = img.pixel(px, py);
                Rgb c(q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f);
                const int sx = x - f.ox, sy = y - f.oy;
                if (sx >= 0 && sy >= 0 && sx < small.width && sy < small.height) c = composite(e, small, sx, sy, c);
                // Darkens the top and left edge of each cell, which draws the grid.
                if (x == 0 || y == 0) c = c * 0.5f;
                uint8_t* o = &sheet.pixels[(size_t(cy + y) * size_t(sheet.width) + size_t(cx + x)) * 4];
                o[0] = uint8_t(std::lround(clamp01(c.r) * 255)), o[1] = uint8_t(std::lround(clamp01(c.g) * 255));
                o[2] = uint8_t(std::lround(clamp01(c.b) * 255));
            }
        // The number is the cell's place in reading order, from 0, so a cell can be matched to its
        // name.
        std::printf("%3zu %s\n", i, todo[i]->name);
    }
    return write(out, sheet) < 0 ? 1 : 0;
}

// Returns 2 for a bad command line, apart from the 1 used for failed work.
int usage() {
    std::fprintf(stderr, "usage: gen_matterpictures BUNDLE_DIR [--jobs N] [NAME...]\n"
                         "       gen_matterpictures --sheet OUT.png --photo PHOTO [--cell PX] [NAME...]\n"
                         "       gen_matterpictures --timings [NAME...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, sheet, photo;
    std::vector<std::string> names;
    unsigned jobs = 0;
    int cell = 200;
    bool timings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as a
        // name; null when there is none.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--sheet" || a == "--photo" || a == "--jobs" || a == "--cell") {
            if (!(v = value())) return usage();
            if (a == "--sheet") sheet = v;
            if (a == "--photo") photo = v;
            // atoi turns text that is not a number into 0, so such a count becomes 0 and such a
            // cell size 32.
            if (a == "--jobs") jobs = unsigned(std::max(0, std::atoi(v)));
            if (a == "--cell") cell = std::max(32, std::atoi(v));
        } else if (a == "--timings") {
            timings = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty() && sheet.empty() && !timings) {
            // The first bare word is the folder unless --sheet or --timings came before it, so
            // those options must precede the names.
            dir = a;
        } else {
            names.push_back(a);
        }
    }
    // Names are checked before any rendering or writing, so a mistyped one leaves the output
    // untouched.
    for (const std::string& n : names)
        if (!findPicture(n)) {
            std::fprintf(stderr, "gen_matterpictures: no picture %s\n", n.c_str());
            return 2;
        }
    // Encodes one picture at a time on this thread, so the times do not disturb each other, and
    // writes no files.
    if (timings) {
        for (const Picture* p : chosen(names)) {
            const auto start = std::chrono::steady_clock::now();
            (void)encode(*p);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%7.3f s  %s\n", s, p->name);
        }
        return 0;
    }
    // With --sheet the bundle is not written, and a photo is required.
    if (!sheet.empty()) return photo.empty() ? usage() : writeSheet(sheet, photo, cell, names);
    if (dir.empty()) return usage();
    return writeBundle(dir, jobs, names);
}
