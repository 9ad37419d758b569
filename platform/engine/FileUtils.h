#pragma once
// Finds resource files: a name is tried in each search path (the bundle
// folder first), and in each with every resolution suffix of the search order
// before the plain name ("glow-hd.png" before "glow.png").
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& sharedFileUtils();
    // Back to the defaults: search path $ORVANTA_BUNDLE, else the bundle
    // root given by setBundleRoot, else the main bundle's folder; no suffixes.
    void reset();

    void setBundleRoot(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);

    // Suffixes tried in order before the plain name, e.g. {"-hd"}.
    const std::vector<std::string>& searchResolutionsOrder() const { return suffixes_; }
    void setSearchResolutionsOrder(std::vector<std::string> suffixes);

    // Full path of an existing file, or none. An absolute name is checked as
    // it is (with its suffixed forms first). Names that climb out of the
    // search path ("..") are refused.
    std::optional<std::string> fullPathForFilename(const std::string& name) const;
    // The suffix of the variant fullPathForFilename finds ("" for the plain
    // name); none when nothing is found.
    std::optional<std::string> resolutionSuffixForFilename(const std::string& name) const;

    // Whole file as text; none when unreadable.
    static std::optional<std::string> readText(const std::string& fullPath);

private:
    FileUtils();
    std::optional<std::pair<std::string, std::string>> find(const std::string& name) const;
    std::string bundleRoot_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> suffixes_;
};

} // namespace engine
