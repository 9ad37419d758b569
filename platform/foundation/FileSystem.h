#pragma once
// File helpers. Every operation reports failure by its result (and, when
// `error` is given, a short reason); none of them logs or throws.
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace foundation {

using Bytes = std::vector<uint8_t>;

class FileSystem {
public:
    // Largest file readFile accepts by default.
    static constexpr uint64_t kDefaultMaxRead = uint64_t(1) << 30;

    // Reads the whole regular file into `out` (left unchanged on failure).
    // Anything else (a folder, a FIFO, a device) is refused without blocking.
    static bool readFile(const std::string& path, Bytes& out, std::string* error = nullptr,
                         uint64_t maxBytes = kDefaultMaxRead);
    // Writes the data to an unnamed file in the target's folder (a hidden
    // temporary name where the file system has no unnamed files), flushes it
    // to disk and only then puts it in place, so `path` is either the old or
    // the new file. A symlink is written through to its target. The file gets
    // `mode` when given, else an existing file keeps its permission bits and
    // a new one gets 0666 minus the umask. An existing entry that is not a
    // regular file is refused.
    static bool writeFileAtomically(const std::string& path, const Bytes& data,
                                    std::string* error = nullptr, std::optional<mode_t> mode = std::nullopt);
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    std::string* error = nullptr, std::optional<mode_t> mode = std::nullopt);
    // Whether writeFileAtomically could write `path` now: the target's folder
    // exists and is writable, and an existing target is a regular file.
    static bool canWriteFile(const std::string& path, std::string* error = nullptr);
    // From now on a TERM, INT or HUP that arrives during writeFileAtomically
    // removes its temporary name before the process dies of the signal.
    // Signals the process ignores stay ignored.
    static void removeTemporariesOnSignals();

    static bool fileExists(const std::string& path);   // any kind of entry
    static bool isDirectory(const std::string& path);
    // Creates the folder and its missing parents; true when it exists after.
    static bool createDirectories(const std::string& path, std::string* error = nullptr);
    // Removes a file, or a folder with everything in it. A missing item is an error.
    static bool removeItem(const std::string& path, std::string* error = nullptr);
    // Copies a file or folder tree to `to`, which must not exist yet.
    static bool copyItem(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Renames within one file system; `to` must not exist yet.
    static bool moveItem(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Names of the folder's entries, sorted; empty when it cannot be read.
    static std::vector<std::string> contentsOfDirectory(const std::string& path,
                                                        std::string* error = nullptr);
};

} // namespace foundation
