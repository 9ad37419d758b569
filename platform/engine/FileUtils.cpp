/*
 * Turns resource names into paths of files that exist, and reads files as text. One shared object
 * holds the bundle root, the ordered search folders and the suffix list, which callers can change
 * at run time. Both lookups go through find and keep one half of its pair, so path and suffix
 * agree while those settings stay the same. No result is kept, so each lookup asks the file system
 * again.
 */
#include "platform/engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Bundle.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// "dir/name.png" + "-hd" -> "dir/name-hd.png"
std::string withSuffix(const std::string& name, const std::string& suffix) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/glow" has its dot at 1 and its slash
    // at 3, so the suffix goes at the end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

bool climbsOut(const std::string& name) {
    // Compares whole path parts, so "a..b.png" passes and "x/../y" does not.
    for (const auto& part : fs::path(name))
        if (part == "..") return true;
    return false;
}
} // namespace

FileUtils& FileUtils::sharedFileUtils() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
    if (const char* b = std::getenv("ORVANTA_BUNDLE"); b && *b) bundleRoot_ = b;
    else if (bundleRoot_.empty()) bundleRoot_ = foundation::Bundle::mainBundle().bundlePath();
    searchPaths_.clear();
    if (!bundleRoot_.empty()) searchPaths_.push_back(bundleRoot_);
    suffixes_.clear();
}

void FileUtils::setBundleRoot(const std::string& path) {
    bundleRoot_ = path;
    searchPaths_.assign(1, path);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::setSearchResolutionsOrder(std::vector<std::string> suffixes) { suffixes_ = std::move(suffixes); }

std::optional<std::pair<std::string, std::string>> FileUtils::find(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    // Folder order outranks suffix order: a plain file in the first folder wins over a "-hd" one
    // in the second.
    auto tryIn = [&](const fs::path& dir) -> std::optional<std::pair<std::string, std::string>> {
        for (const auto& s : suffixes_) {
            if (s.empty()) continue;
            fs::path p = dir / withSuffix(name, s);
            if (isFile(p)) return std::make_pair(p.string(), s);
        }
        fs::path p = dir / name;
        if (isFile(p)) return std::make_pair(p.string(), std::string());
        return std::nullopt;
    };
    // Joining an empty folder with an absolute name leaves the name unchanged.
    if (name.front() == '/') return tryIn(fs::path());
    if (climbsOut(name)) return std::nullopt;
    for (const auto& dir : searchPaths_) {
        if (dir.empty()) continue;
        if (auto r = tryIn(dir)) return r;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::fullPathForFilename(const std::string& name) const {
    if (auto r = find(name)) return r->first;
    return std::nullopt;
}

std::optional<std::string> FileUtils::resolutionSuffixForFilename(const std::string& name) const {
    if (auto r = find(name)) return r->second;
    return std::nullopt;
}

std::optional<std::string> FileUtils::readText(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

} // namespace engine
