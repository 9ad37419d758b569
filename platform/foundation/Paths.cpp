/*
 * Works out the folders for the user's data from environment variables, with fallbacks when they
 * are unset. The three data folders go through subfolder, which rebuilds the path and creates the
 * folder at every call. The temporary folder is instead chosen once per process and kept in a
 * global, which an exit handler reads to delete it.
 */
#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"

namespace foundation {

namespace {

// An unset variable and an empty one both read as empty, so callers need a single test.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string subfolder(const char* name) {
    std::string path = Paths::orvantaHome() + "/" + name;
    std::string error;
    if (!FileSystem::createDirectories(path, &error)) ORV_LOG("Paths: %s", error.c_str());
    return path;
}

std::string gTemporary;
pid_t gTemporaryOwner = 0;

void removeTemporary() {
    // Only the process that made the folder removes it (not a forked child).
    if (gTemporary.empty() || getpid() != gTemporaryOwner) return;
    // The error_code overload keeps a failed removal from throwing during exit.
    std::error_code ec;
    std::filesystem::remove_all(gTemporary, ec);
}

} // namespace

std::string Paths::userHome() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string Paths::orvantaHome() {
    std::string home = env("ORVANTA_HOME");
    if (!home.empty()) return home;
    std::string data = env("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (!data.empty() && data.front() == '/') return data + "/orvanta";
    return userHome() + "/.local/share/orvanta";
}

std::string Paths::documentsDirectory() { return subfolder("Documents"); }
std::string Paths::cachesDirectory() { return subfolder("Caches"); }
std::string Paths::preferencesDirectory() { return subfolder("Preferences"); }

std::string Paths::temporaryDirectory() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string base = env("TMPDIR");
        if (base.empty() || !FileSystem::isDirectory(base)) base = "/tmp";
        std::string pattern = base + "/orvanta-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data())) {  // mkdtemp makes the folder 0700
            gTemporary = pattern;
            gTemporaryOwner = getpid();
            std::atexit(removeTemporary);
        } else {
            ORV_LOG("Paths: cannot create a temporary folder in %s", base.c_str());
            // The owner stays 0 and no exit handler is registered here, so the shared base folder
            // is never deleted.
            gTemporary = base;
        }
    });
    return gTemporary;
}

} // namespace foundation
