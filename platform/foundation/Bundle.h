#pragma once
// A folder of read-only resources: files looked up by name and type, and
// string tables ("<table>.strings", `"key" = "value";` entries).
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {

class Bundle {
public:
    // The program's bundle: $ORVANTA_BUNDLE, else the default path the
    // program sets at start-up (its build's or installed bundle folder).
    static Bundle& mainBundle();
    static void setDefaultMainBundlePath(const std::string& path);
    // Makes the next mainBundle() look again (tests); the previous object
    // must no longer be in use.
    static void resetMainBundle();

    explicit Bundle(std::string path);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& bundlePath() const { return path_; }

    // "<name>.<type>", or `name` as it stands when `type` is empty (so the
    // type may also be written in the name). Names may hold sub-folders but
    // never leave the bundle. None when nothing is there.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type = {}) const;

    // The value for `key` in the table "<table>.strings" ("Localizable"
    // when `table` is empty); the key itself when the table or the entry is
    // missing. Tables are read once and kept.
    std::string localizedString(const std::string& key, const std::string& table = {}) const;

    // Parses string-table text (UTF-8, or UTF-16 with a byte-order mark).
    // Entries before a syntax error are kept; the error is reported in `error`.
    static std::map<std::string, std::string> parseStringTable(const std::string& text, std::string* error = nullptr);

private:
    const std::map<std::string, std::string>& table(const std::string& name) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::map<std::string, std::string>> tables_;
};

} // namespace foundation
