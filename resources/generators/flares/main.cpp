// Writes the lens-flare pictures into a bundle folder, or a contact sheet.
//   gen_flarepictures BUNDLE_DIR [--jobs N] [NAME...]
//   gen_flarepictures --sheet OUT.png [--cell PX] [--columns N] [--gain G] [--no-labels] [NAME...]
//   gen_flarepictures --timings [NAME...]   (each picture made alone, slowest first)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/generators/flares/FlarePictures.h"

using namespace gen;

namespace {

// Returns the exit code 2, so that callers can write "return usage()"; failures during the work
// itself exit with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: gen_flarepictures BUNDLE_DIR [--jobs N] [NAME...]\n"
                 "       gen_flarepictures --sheet OUT.png [--cell PX] [--columns N] [--gain G] [--no-labels] [NAME...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, sheet;
    std::vector<std::string> names;
    unsigned jobs = 0;
    int cell = 192, columns = 12;
    float gain = 1.0f;
    bool labels = true, timings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the option's value, so the loop does not read that value again as an
        // argument. Gives null when the option is the last word.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--sheet") {
            if (!(v = value())) return usage();
            sheet = v;
        } else if (a == "--jobs" || a == "--cell" || a == "--columns" || a == "--gain") {
            if (!(v = value())) return usage();
            // Clamped before the conversion to unsigned, since -1 would otherwise become a huge
            // thread count. Text that is not a number gives 0, the same as the default.
            if (a == "--jobs") jobs = unsigned(std::max(0, std::atoi(v)));
            if (a == "--cell") cell = std::max(32, std::atoi(v));
            if (a == "--columns") columns = std::max(1, std::atoi(v));
            if (a == "--gain") gain = float(std::atof(v));
        } else if (a == "--timings") {
            timings = true;
        } else if (a == "--no-labels") {
            labels = false;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty() && sheet.empty() && !timings) {
            // The first free word is the folder only while neither --sheet nor --timings has been
            // seen, so those options must come before the names. After "--sheet out.png", a
            // following word is already a picture name.
            dir = a;
        } else {
            names.push_back(a);
        }
    }
    // All names are checked before any work starts, so a mistyped one ends the run with nothing
    // rendered or written.
    for (const std::string& n : names)
        if (!flares::findPicture(n)) {
            std::fprintf(stderr, "gen_flarepictures: no picture named %s\n", n.c_str());
            return 1;
        }

    const auto start = std::chrono::steady_clock::now();
    if (timings) {
        std::vector<std::pair<double, std::string>> rows;
        // A plain loop on this thread, without parallelFor, so that pictures do not compete with
        // each other and distort the times.
        for (const flares::Picture& p : flares::pictures()) {
            if (!names.empty() && std::find(names.begin(), names.end(), p.name) == names.end()) continue;
            const auto t0 = std::chrono::steady_clock::now();
            const flares::Made made = flares::make(p);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            // The time is the first member of the pair, so sorting the rows orders them by time.
            // The size shown is both PNG files together, in whole KB rounded down.
            rows.emplace_back(ms, std::string(p.name) + " " + std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
                                      std::to_string((made.hdPng.size() + made.plainPng.size()) / 1024) + " KB");
        }
        // Sorting ascending through reverse iterators leaves the vector in descending order,
        // slowest first.
        std::sort(rows.rbegin(), rows.rend());
        double total = 0;
        for (const auto& [ms, what] : rows) {
            total += ms;
            std::printf("%8.1f ms  %s\n", ms, what.c_str());
        }
        std::printf("%8.1f ms  total, one thread\n", total);
        return 0;
    }
    if (!sheet.empty()) {
        std::vector<const flares::Picture*> todo;
        for (const flares::Picture& p : flares::pictures())
            if (names.empty() || std::find(names.begin(), names.end(), p.name) != names.end()) todo.push_back(&p);
        // Sized in advance so that each worker assigns only its own slot. The sheet therefore
        // keeps the order of pictures(), whichever render finishes first.
        std::vector<SheetEntry> entries(todo.size());
        parallelFor(todo.size(), jobs, [&](size_t i) { entries[i] = {todo[i]->name, flares::make(*todo[i]).hd}; });
        // Capped at the number of entries: 5 pictures with the default 12 columns give a sheet 5
        // columns wide.
        const Rgba8 image = contactSheet(entries, cell, std::min(columns, int(entries.size())), gain, labels);
        if (writeIfChanged(sheet, encodePng(image, 6, false)) < 0) {
            std::fprintf(stderr, "gen_flarepictures: cannot write %s\n", sheet.c_str());
            return 1;
        }
        std::printf("contact sheet %s: %zu pictures\n", sheet.c_str(), entries.size());
        return 0;
    }
    // Checked only here because the two modes above need no folder.
    if (dir.empty()) return usage();
    const flares::WriteStats s = flares::writePictures(dir, jobs, names);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("flare pictures: %d files, %d written, %.1f MB, %.2f s\n", s.files, s.written, double(s.bytes) / 1e6, secs);
    // One failed file does not stop the others, so the summary is printed first and the exit code
    // then reports the failure.
    if (s.failed) {
        std::fprintf(stderr, "gen_flarepictures: %d files could not be written to %s\n", s.failed, dir.c_str());
        return 1;
    }
    return 0;
}
