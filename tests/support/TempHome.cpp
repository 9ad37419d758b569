/*
 * Gives each object its own new folder and removes it with its contents on destruction; TempHome
 * also points ORVANTA_HOME at it meanwhile.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {
std::string makeTemp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-test-XXXXXX").string();
    // mkdtemp replaces the six X's in this buffer, so tmpl ends up as the real path.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}
} // namespace

TempHome::TempHome() : path_(makeTemp()) {
    if (const char* p = std::getenv("ORVANTA_HOME")) {
        previous_ = p;
        hadPrevious_ = true;
    }
    setenv("ORVANTA_HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
    if (hadPrevious_) setenv("ORVANTA_HOME", previous_.c_str(), 1);
    else unsetenv("ORVANTA_HOME");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir() : path_(makeTemp()) {}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace testsupport
