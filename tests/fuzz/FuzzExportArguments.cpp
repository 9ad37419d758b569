// The export command's argument parser: NUL-separated arguments give options
// or an error line.
#include <string>
#include <vector>

#include "app/ExportCommand.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One argument exists from the start and each NUL opens another. Empty input thus gives one
    // empty argument, and the bytes a, NUL, b, NUL give "a", "b" and an empty one.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(char(data[i]));
    }
    std::string error;
    const std::optional<ExportCommand::Options> options = ExportCommand::parse(args, error);
    fuzz::require(options.has_value() || !error.empty(), "a refusal tells why");
    if (options) ExportCommand::formatForPath(options->output);
    return 0;
}
