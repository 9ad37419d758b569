#pragma once
// File helpers. Every operation reports failure by its result (and, when
// `error` is given, a short reason); none of them logs or throws.
#include <cstdint>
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
    static bool readFile(const std::string& path, Bytes& out, std::string* error = nullptr,
                         uint64_t maxBytes = kDefaultMaxRead);
    // Writes to a temporary name in the same folder, flushes it to disk and
    // renames it over `path`, so the file is either the old or the new one.
    static bool writeFileAtomically(const std::string& path, const Bytes& data,
                                    std::string* error = nullptr, mode_t mode = 0644);
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    std::string* error = nullptr, mode_t mode = 0644);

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
