/*
 * Renders each chosen picture once and turns that render into two PNG files, one at full size and
 * one at half size, then writes them from several threads. Workers share no counters: each fills
 * the stats slot of its own picture, and the slots are added up after the parallel loop.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "resources/generators/flares/FlarePictures.h"

namespace gen::flares {

Made make(const Picture& picture) {
    const Light light = render(picture);
    // The seed comes from the name alone, so a picture's seed does not depend on which others are
    // made or on thread order.
    const uint32_t seed = hash32(uint32_t(std::hash<std::string>{}(picture.name)));
    Made made;
    made.hd = encodeAdditive(light, seed);
    made.hdPng = encodePng(made.hd, kPngLevel);
    made.plainPng = encodePng(encodeAdditive(light.half(), seed + 1), kPngLevel);
    return made;
}

WriteStats writePictures(const std::string& dir, unsigned threads, const std::vector<std::string>& only) {
    std::vector<const Picture*> todo;
    for (const Picture& p : pictures())
        if (only.empty() || std::find(only.begin(), only.end(), p.name) != only.end()) todo.push_back(&p);
    // largest first, so that no big picture starts last
    std::stable_sort(todo.begin(), todo.end(), [](const Picture* a, const Picture* b) {
        // Widened before multiplying, so that a large area cannot overflow int.
        return int64_t(a->width) * a->height > int64_t(b->width) * b->height;
    });
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<WriteStats> each(todo.size());
    parallelFor(todo.size(), threads, [&](size_t i) {
        const Made made = make(*todo[i]);
        const std::string base = dir + "/" + todo[i]->name;
        for (const auto& [path, bytes] : {std::pair{variantName(base, "-hd"), &made.hdPng}, std::pair{base, &made.plainPng}}) {
            // An empty encoding counts as failed and is never written; a result of 0 counts as
            // neither written nor failed.
            const int r = bytes->empty() ? -1 : writeIfChanged(path, *bytes);
            each[i].files += 1;
            each[i].written += r > 0;
            each[i].failed += r < 0;
            each[i].bytes += bytes->size();
        }
    });
    WriteStats total;
    for (const WriteStats& s : each) {
        total.files += s.files;
        total.written += s.written;
        total.failed += s.failed;
        total.bytes += s.bytes;
    }
    return total;
}

} // namespace gen::flares
