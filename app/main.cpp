// orvanta --export OUT [options] [FILE]: the editor without a window, see
// ExportCommand.h.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ExportCommand.h"
#include "platform/foundation/Bundle.h"

int main(int argc, char** argv) {
    foundation::Bundle::setDefaultMainBundlePath(ORVANTA_DEFAULT_BUNDLE);
    if (argc == 1) {
        std::fprintf(stdout, "%s\n", ExportCommand::kUsage);
        return 0;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--export") return ExportCommand::main(args);
    std::fprintf(stderr, "%s\n", ExportCommand::kUsage);
    return 1;
}
