// orvanta --export OUT [options] [FILE]: the editor without a window, see
// ExportCommand.h.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ExportCommand.h"
#include "platform/foundation/Bundle.h"

int main(int argc, char** argv) {
    // Pictures and their buffers come and go in sizes from a quarter mebibyte
    // up: they get pages of their own, which go back to the system when they
    // are freed, instead of staying in the heap at its highest level.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    foundation::Bundle::setDefaultMainBundlePath(ORVANTA_DEFAULT_BUNDLE);
    if (argc == 1) {
        std::fprintf(stdout, "%s\n", ExportCommand::kUsage);
        return 0;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(ExportCommand::help().c_str(), stdout);
            return 0;
        }
    }
    for (const std::string& arg : args) {
        if (arg == "--list-devices") {
            std::fputs(ExportCommand::deviceList().c_str(), stdout);
            return 0;
        }
    }
    for (const std::string& arg : args)
        if (arg == "--export") return ExportCommand::main(args);
    std::fprintf(stderr, "%s\n", ExportCommand::kUsage);
    return 1;
}
