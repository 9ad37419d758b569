// Contact sheet of the lens flares: each flare rendered as the editor draws it
// (an effect layer over the photo sprite, phone view, content scale 2) over a
// dark photo at two light positions, with its name and its picker icons.
//   flare_sheet_tool BUNDLE_DIR OUT.png [--photo NAME] [--scale S] [--columns N] [--full DIR] [ID...]
// The photo is a generated dark dusk, or a picture of the bundle by --photo
// (e.g. "startPhoto.jpg"). --full also writes every render at full size.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/FileUtils.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "resources/generators/icons/FlareStage.h"
#include "resources/generators/kit/Raster.h"

namespace {

// The phone's view: its 375 x 667 point window times 0.9.
constexpr double kViewW = 375 * 0.9, kViewH = 667 * 0.9;
// Light positions as fractions of the photo from its centre (y up): high on
// the left, and low near the right edge.
constexpr double kLights[2][2] = {{-0.24, 0.26}, {0.37, -0.10}};

int usage() {
    std::fprintf(stderr, "usage: flare_sheet_tool BUNDLE_DIR OUT.png [--photo NAME] [--scale S] [--columns N] [--full DIR] "
                         "[ID...]\n");
    return 2;
}

// True also when the file already held the same bytes, because only a negative result means
// failure. False when the image could not be encoded.
bool writePNG(const std::string& path, const gfx::Image& image) {
    auto png = gfx::encodePNG(image);
    return png && gen::writeIfChanged(path, *png) >= 0;
}

// Looks the name up through the shared FileUtils rather than joining it to the bundle folder, so
// the file found may be a variant of the one named. An unknown name and a file that does not
// decode both give nullopt.
std::optional<gfx::Image> loadPicture(const std::string& name) {
    std::optional<std::string> path = engine::FileUtils::sharedFileUtils().fullPathForFilename(name);
    if (!path) return std::nullopt;
    gfx::DecodeResult decoded = gfx::decodeImageFile(*path);
    if (!decoded) return std::nullopt;
    return decoded.image->oriented();
}

// One flare's cell on the sheet. The shots are already shrunk, and their index matches that of
// kLights. The element count is copied here because the one stage is reused for the next flare.
struct Row {
    TZEffect flare;
    gfx::Image shots[2];
    size_t elements = 0;
};

} // namespace

// Works in two passes: first every flare is built and rendered on the one shared stage, then the
// sheet is laid out from the finished rows. The layout has to wait because its size depends on the
// number of rows and on the size of a shrunk render.
int main(int argc, char** argv) {
    std::string dir, out, full, photoName;
    std::vector<int> only;
    double scale = 0.5;
    int columns = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop skips it afterwards; null when no word follows.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--scale" || a == "--columns" || a == "--full" || a == "--photo") {
            if (!(v = value())) return usage();
            if (a == "--photo") photoName = v;
            // Text that is not a number reads as 0 and so ends up at the lower limit of 0.1. The
            // upper limit of 1.0 means renders are never enlarged.
            if (a == "--scale") scale = std::clamp(std::atof(v), 0.1, 1.0);
            if (a == "--columns") columns = std::max(1, std::atoi(v));
            if (a == "--full") full = v;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty()) {
            dir = a;
        } else if (out.empty()) {
            out = a;
        } else {
            // Free words after the folder and the output file are effect IDs. With none given,
            // every lens flare is shown.
            only.push_back(std::atoi(a.c_str()));
        }
    }
    if (dir.empty() || out.empty()) return usage();

    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto stage = flarestage::FlareStage::open(dir, "", &error);
    if (!stage) {
        std::fprintf(stderr, "flare_sheet_tool: %s\n", error.c_str());
        return 1;
    }
    std::optional<gfx::Image> photo;
    if (photoName.empty()) {
        photo = flarestage::duskPhoto(768, 1024);
        // Filled in because the sheet's title names the photo.
        photoName = "a generated dark dusk";
    } else if (!(photo = loadPicture(photoName))) {
        std::fprintf(stderr, "flare_sheet_tool: no picture %s in the bundle\n", photoName.c_str());
        return 1;
    }
    if (!stage->setBackdrop(*photo, true, {kViewW, kViewH})) {
        std::fprintf(stderr, "flare_sheet_tool: cannot set up the photo\n");
        return 1;
    }
    // Read after setBackdrop, since it describes the photo just placed. The light positions below
    // are fractions of this size.
    const Size view = stage->photoSize();
    if (!full.empty()) std::filesystem::create_directories(full);

    std::vector<TZEffect> flares = stage->lensFlares();
    // Puts the sheet in order of ID, whatever order the IDs were given in on the command line.
    std::stable_sort(flares.begin(), flares.end(),
                     [](const TZEffect& a, const TZEffect& b) { return a.effectID < b.effectID; });
    std::vector<Row> rows;
    for (const TZEffect& flare : flares) {
        if (!only.empty() && std::find(only.begin(), only.end(), flare.effectID) == only.end()) continue;
        Row row{flare, {}, 0};
        // The ID is also passed as the second argument, which keeps that value the same for a
        // flare on every run. The returned lines are printed as messages and do not stop the run.
        for (const std::string& line : stage->buildEffect(flare.effectID, uint32_t(flare.effectID)))
            std::fprintf(stderr, "flare_sheet_tool: %d: %s\n", flare.effectID, line.c_str());
        row.elements = stage->elementCount();
        // Both shots come from the single build above; only the light moves. For a photo 300 x 400
        // points in size, the first light is at (-72, 104), left of the centre and above it.
        for (int k = 0; k < 2; ++k) {
            std::optional<gfx::Image> shot =
                stage->render({view.width * kLights[k][0], view.height * kLights[k][1]});
            if (!shot) {
                std::fprintf(stderr, "flare_sheet_tool: cannot render %d\n", flare.effectID);
                return 1;
            }
            // Written before the shrinking below, so these files keep the full render size. The
            // suffix -a is the first light position and -b the second.
            if (!full.empty())
                writePNG(full + "/" + std::to_string(flare.effectID) + (k ? "-b.png" : "-a.png"), *shot);
            // The sizes are rounded down, so a width of 675 at scale 0.5 becomes 337. The minimum
            // of 1 keeps a very small render from reaching a size of zero.
            row.shots[k] = gfx::resizeImage(*shot, std::max(1, int(shot->width() * scale)),
                                            std::max(1, int(shot->height() * scale)), gfx::Quality::High);
        }
        rows.push_back(std::move(row));
    }
    // Counted from the opening of the stage, so it includes loading the photo and writing any
    // full-size files, but not drawing the sheet.
    const double renderSecs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Must come before the layout, which reads rows[0] and divides by a column count that would be
    // 0 without rows.
    if (rows.empty()) {
        std::fprintf(stderr, "flare_sheet_tool: no lens flares to show\n");
        return 1;
    }

    // Layout: per flare the two renders side by side, a band under them with
    // the picker icons (plain and -hd) and the name.
    const int sw = rows[0].shots[0].width(), sh = rows[0].shots[0].height();
    const int gap = 4, pad = 18, band = 84;
    const int cellW = 2 * sw + gap, cellH = sh + band;
    // Fewer flares than columns narrow the sheet instead of leaving empty cells.
    const int cols = std::min(columns, int(rows.size()));
    // Division rounded up: 10 flares in 4 columns give (10 + 3) / 4 = 3 lines.
    const int lines = int((rows.size() + size_t(cols) - 1) / size_t(cols));
    // One pad comes before the first cell and one follows each cell, so all the margins are equal.
    // The extra 40 at the top holds the title, and the cell positions below must use the same
    // offset.
    const int W = pad + cols * (cellW + pad), H = pad + 40 + lines * (cellH + pad);
    gfx::DrawingContext sheet(W, H, 1.0, true);
    sheet.setFillColor({0.09, 0.09, 0.10});
    sheet.fillRect({0, 0, double(W), double(H)});
    // The text goes through the sheet's own cairo context, so it lands on the same surface as the
    // images.
    cairo_t* cr = sheet.cairo();
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_font_size(cr, 20);
    const std::string title = "Lens flares over " + photoName + " - phone view " +
                              std::to_string(int(view.width)) + " x " + std::to_string(int(view.height)) +
                              " points at scale " + std::to_string(int(stage->contentScale())) +
                              ", shown at " + std::to_string(int(scale * 100)) + "%";
    // Cairo places text by its baseline, so this y is the foot of the letters, not their top.
    cairo_move_to(cr, pad, pad + 22);
    cairo_show_text(cr, title.c_str());

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Cells fill from left to right, then downwards. With 4 columns, i = 5 falls in the second
        // column of the second line.
        const double x = pad + double(i % size_t(cols)) * (cellW + pad);
        const double y = pad + 40 + double(i / size_t(cols)) * (cellH + pad);
        sheet.drawImage(row.shots[0], {x, y, double(sw), double(sh)});
        sheet.drawImage(row.shots[1], {x + sw + gap, y, double(sw), double(sh)});
        // The left edge of whatever comes next in the band. It moves only past icons that were
        // really drawn, so a missing icon leaves no gap before the name.
        double tx = x;
        std::optional<gfx::Image> hd = loadPicture(row.flare.iconPath);   // -hd first
        if (hd) {
            sheet.drawImage(*hd, {tx, y + sh + 6, double(hd->width()), double(hd->height())});
            tx += hd->width() + 8;
        }
        // Built directly from the folder, bypassing the lookup used above, so that exactly the
        // named file is shown beside the variant the lookup prefers.
        std::optional<std::string> plainPath = std::filesystem::exists(dir + "/" + row.flare.iconPath)
                                                   ? std::optional<std::string>(dir + "/" + row.flare.iconPath)
                                                   : std::nullopt;
        if (plainPath) {
            gfx::DecodeResult plain = gfx::decodeImageFile(*plainPath);
            if (plain) {
                sheet.drawImage(*plain.image, {tx, y + sh + 6, double(plain.image->width()), double(plain.image->height())});
                tx += plain.image->width() + 12;
            }
        }
        cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
        cairo_set_font_size(cr, 18);
        const std::string name = std::to_string(row.flare.effectID) + "  " + row.flare.name;
        // The name and the element count have baselines 30 and 52 below the renders, which keeps
        // both inside the band of 84.
        cairo_move_to(cr, tx, y + sh + 30);
        cairo_show_text(cr, name.c_str());
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_font_size(cr, 13);
        const std::string detail = std::to_string(row.elements) + " elements";
        cairo_move_to(cr, tx, y + sh + 52);
        cairo_show_text(cr, detail.c_str());
    }
    // Taken only after the last cell is drawn, as this is the image that gets saved.
    gfx::Image image = sheet.makeImage();
    if (!writePNG(out, image)) {
        std::fprintf(stderr, "flare_sheet_tool: cannot write %s\n", out.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("flare sheet %s: %zu flares at two light positions, rendered in %.2f s, %.2f s in all\n", out.c_str(),
                rows.size(), renderSecs, secs);
    return 0;
}
