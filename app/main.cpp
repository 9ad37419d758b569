// orvanta [--device MODEL] [FILE]: the editor in its window.
// orvanta --export OUT [options] [FILE]: the editor without a window, see
// ExportCommand.h.
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopLaunch.h"
#include "app/ExportCommand.h"
#include "platform/foundation/Bundle.h"
#include "platform/host/Application.h"

namespace {

constexpr const char* kWindowUsage = "usage: orvanta [--device MODEL] [FILE]";

int runWindow(const std::vector<std::string>& args, const char* program) {
    std::optional<std::string> device, file;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--device" && i + 1 < args.size()) {
            device = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && !file) {
            std::error_code ec;
            std::filesystem::path absolute = std::filesystem::absolute(args[i], ec);
            file = ec ? args[i] : absolute.lexically_normal().string();
        } else {
            std::fprintf(stderr, "%s\n%s\n", kWindowUsage, ExportCommand::kUsage);
            return 1;
        }
    }
    std::string error;
    std::optional<services::DeviceProfile> profile = services::DeviceProfile::select(device, error);
    if (!profile) {
        std::fprintf(stderr, "orvanta: %s\n", error.c_str());
        return 1;
    }
    host::Application::preloadGLDriver();
    DesktopLaunch delegate(*profile, file);
    host::Application app(*profile, &delegate, {});
    // GTK sees the file too: a running instance is handed it instead.
    std::vector<char*> gtkArgs{const_cast<char*>(program)};
    if (file) gtkArgs.push_back(file->data());
    return app.run(static_cast<int>(gtkArgs.size()), gtkArgs.data());
}

} // namespace

int main(int argc, char** argv) {
    // Pictures and their buffers come and go in sizes from a quarter mebibyte
    // up: they get pages of their own, which go back to the system when they
    // are freed, instead of staying in the heap at its highest level.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    foundation::Bundle::setDefaultMainBundlePath(ORVANTA_DEFAULT_BUNDLE);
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
    return runWindow(args, argv[0]);
}
