#pragma once
// orvanta --export OUT [--device MODEL] [--effect ID[@X,Y]]... [--filter ID] [--texture ID] [--seed N] [FILE]
//
// Launches the editor headless, opens FILE as a file handed over by another
// application (without FILE the start photo), places each effect in the
// next slot the way the effect picker does, with its light at (X, Y) in
// layer points from the centre of the view, gives the picture the colour
// filter and the lens texture the way their panels do, renders the final
// picture and
// writes OUT as JPEG at quality 100 (.jpg, .jpeg) or PNG (.png), in place of
// the old file only once it is complete. --seed fixes the random sources.
// Bad input, an effect that adds nothing and an OUT that cannot be written
// give one line on standard error and exit status 1, and OUT is neither
// created nor changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

class ExportCommand {
public:
    struct Effect {
        int effectID = 0;
        std::optional<Point> light;
        std::string argument;  // as given, for error lines
    };
    struct Options {
        std::string output;
        std::optional<std::string> device;
        std::vector<Effect> effects;
        std::optional<int> filter;
        std::optional<int> texture;
        std::optional<uint32_t> seed;
        std::optional<std::string> file;
    };
    enum class Format { JPEG, PNG };

    static constexpr const char* kUsage =
        "usage: orvanta --export OUT [--device MODEL] [--effect ID[@X,Y]]... [--filter ID] [--texture ID]\n"
        "                            [--seed N] [FILE]\n"
        "       orvanta --list-devices | --help";
    // A light farther than this many view widths from the centre is refused.
    static constexpr double kLightRangeInViewWidths = 100;

    // The usage and one line per option (--help).
    static std::string help();
    // One line per known device model: model, kind, screen in points, scale.
    static std::string deviceList();

    // The arguments after the program name; none with `error` set when they
    // are malformed.
    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
    // The picture format named by the file's extension, or none.
    static std::optional<Format> formatForPath(const std::string& path);
    // 0 when OUT was written; 1 with `error` set otherwise.
    static int run(const Options& options, std::string& error);
    // parse and run; the error goes to standard error as "orvanta: ...".
    static int main(const std::vector<std::string>& args);
};
