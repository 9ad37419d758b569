/*
 * Resolves resource names to paths below one folder and translates strings through tables that are
 * parsed on first use. A lookup runs from localizedString to table, which finds the file through
 * pathForResource, reads it and hands the text to parseStringTable; there UTF-16 becomes UTF-8, or
 * a UTF-8 mark is dropped, before StringTableParser walks it. The shared main bundle is built
 * lazily under one mutex, and each bundle guards its table cache with its own. A default path must
 * be set before the first mainBundle call, because the slot keeps what it was built with until it
 * is reset.
 */
#include "platform/foundation/Bundle.h"

#include <glib.h>

#include <cstdlib>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"

namespace foundation {

namespace {

// This and the two accessors below use function-local statics, which are built on first use, so
// they also work when called from another file's static initialiser.
std::mutex& mainMutex() {
    static std::mutex m;
    return m;
}
std::string& defaultMainPath() {
    static std::string path;
    return path;
}
std::unique_ptr<Bundle>& mainSlot() {
    static std::unique_ptr<Bundle> slot;
    return slot;
}

// Called with mainMutex held, as it reads the default path. A variable that is set but empty
// counts as unset.
std::string mainBundlePath() {
    if (const char* env = std::getenv("ORVANTA_BUNDLE"); env && *env) return env;
    if (!defaultMainPath().empty()) return defaultMainPath();
    ORV_LOG("Bundle: no bundle folder (set ORVANTA_BUNDLE); using the current folder");
    return std::string(1, '.');
}

// A relative name that stays inside the bundle: no leading '/', no ".."
// component, no empty name.
bool isSafeName(const std::string& name) {
    // A NUL would end the path early in the C file calls, so the name checked here and the name
    // opened would differ.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Compares whole components: "a/../b" is refused at its second one, while "a..b" and "..."
    // pass because their length is not 2.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// GLib writes up to 6 bytes and no terminator, so the returned count sets the length.
void appendUTF8(std::string& out, uint32_t cp) {
    char buffer[6];
    gint n = g_unichar_to_utf8(static_cast<gunichar>(cp), buffer);
    out.append(buffer, static_cast<size_t>(n));
}

// UTF-16 text (with its byte-order mark) to UTF-8; empty on failure.
std::optional<std::string> fromUTF16(const std::string& text) {
    // The caller has already matched both mark bytes, so the first one alone tells the byte order.
    bool little = static_cast<unsigned char>(text[0]) == 0xFF;
    gsize written = 0;
    GError* error = nullptr;
    // Starts after the mark, which would otherwise be converted into a character in front of the
    // first key.
    gchar* converted = g_convert(text.data() + 2, static_cast<gssize>(text.size() - 2), "UTF-8",
                                 little ? "UTF-16LE" : "UTF-16BE", nullptr, &written, &error);
    if (!converted) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    std::string out(converted, written);
    g_free(converted);
    return out;
}

// Keeps a reference to the text, so the text must outlive the parser. Reading only moves pos_
// forward, except for one rewind in quoted; after a failure pos_ stays where reading stopped,
// which gives the line for the message.
class StringTableParser {
public:
    explicit StringTableParser(const std::string& text) : s_(text) {}

    std::map<std::string, std::string> parse(std::string* error) {
        std::map<std::string, std::string> entries;
        for (;;) {
            skipSpace();
            if (failed_ || pos_ >= s_.size()) break;
            std::string key, value;
            if (!token(key)) break;
            skipSpace();
            if (peek() == ';') {  // `"key";` maps the key to itself
                ++pos_;
                entries[key] = key;
                continue;
            }
            if (!expect('=')) break;
            skipSpace();
            if (!token(value)) break;
            skipSpace();
            if (!expect(';')) break;
            entries[key] = std::move(value);
        }
        // Written only on failure, so a caller can tell success by its string still being empty.
        if (failed_ && error) *error = "line " + std::to_string(line()) + ": " + message_;
        return entries;
    }

private:
    // The '\0' given at the end matches no expected character, so callers need no bounds check of
    // their own.
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

    bool fail(const char* message) {
        // The first message wins: after an unterminated comment the next expect fails too, and
        // would hide the real cause.
        if (!failed_) {
            failed_ = true;
            message_ = message;
        }
        return false;
    }

    // Counts the newlines before pos_. An unterminated string or comment runs to the end of the
    // text, so it is reported at the last line, not where it opened.
    int line() const {
        int n = 1;
        for (size_t i = 0; i < pos_ && i < s_.size(); ++i)
            if (s_[i] == '\n') ++n;
        return n;
    }

    bool expect(char c) {
        if (peek() != c) return fail(c == ';' ? "expected ';'" : "expected '='");
        ++pos_;
        return true;
    }

    void skipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
                size_t end = s_.find("*/", pos_ + 2);
                if (end == std::string::npos) {
                    fail("unterminated comment");
                    pos_ = s_.size();
                    return;
                }
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    // Since '/' is allowed, `a//b` is one bare word; a comment is recognised only between tokens.
    static bool isBareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$' || c == '.' || c == '-' || c == '/' || c == ':' || c == '+';
    }

    // A quoted string or a bare word.
    bool token(std::string& out) {
        if (peek() == '"') return quoted(out);
        size_t start = pos_;
        while (pos_ < s_.size() && isBareChar(s_[pos_])) ++pos_;
        if (pos_ == start) return fail("expected a string");
        out = s_.substr(start, pos_ - start);
        return true;
    }

    // Reads exactly `digits` hex digits: 00e9 builds 0, 0, 14, then 14 * 16 + 9 = 233. The end of
    // the text counts as a bad digit.
    bool hex(size_t digits, uint32_t& out) {
        out = 0;
        for (size_t i = 0; i < digits; ++i, ++pos_) {
            char c = peek();
            int v = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (v < 0) return fail("bad \\U escape");
            out = out * 16 + static_cast<uint32_t>(v);
        }
        return true;
    }

    // Expects pos_ on the opening quote. Bytes outside escapes are copied as they are, so raw
    // newlines and UTF-8 sequences pass through.
    bool quoted(std::string& out) {
        ++pos_;  // opening quote
        out.clear();
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            // The value is a code point, not a raw byte: \351 is 3 * 64 + 5 * 8 + 1 = 233,
            // appended as the two UTF-8 bytes of U+00E9.
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                // Up to three octal digits.
                uint32_t v = static_cast<uint32_t>(e - '0');
                for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i, ++pos_)
                    v = v * 8 + static_cast<uint32_t>(peek() - '0');
                appendUTF8(out, v);
                break;
            }
            case 'U':
            case 'u': {
                uint32_t cp = 0;
                if (!hex(4, cp)) return false;
                // A surrogate pair written as two escapes.
                if (cp >= 0xD800 && cp < 0xDC00 && peek() == '\\' && pos_ + 1 < s_.size() &&
                    (s_[pos_ + 1] == 'U' || s_[pos_ + 1] == 'u')) {
                    // Remembers the second backslash, so that a valid escape which is no low
                    // surrogate can be decoded again on its own.
                    size_t save = pos_;
                    pos_ += 2;
                    uint32_t low = 0;
                    if (hex(4, low) && low >= 0xDC00 && low < 0xE000) {
                        // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        if (failed_) return false;
                        pos_ = save;
                    }
                }
                // A surrogate left without its partner has no valid UTF-8 form, so the replacement
                // character takes its place.
                if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
                appendUTF8(out, cp);
                break;
            }
            default: out += e; break;  // \" \\ \' and anything else as itself
            }
        }
        return fail("unterminated string");
    }

    const std::string& s_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string message_;
};

} // namespace

// The lock covers only the creation; the returned reference is used after it is released.
Bundle& Bundle::mainBundle() {
    std::lock_guard<std::mutex> lock(mainMutex());
    auto& slot = mainSlot();
    if (!slot) slot = std::make_unique<Bundle>(mainBundlePath());
    return *slot;
}

// Has no effect on a main bundle that already exists.
void Bundle::setDefaultMainBundlePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mainMutex());
    defaultMainPath() = path;
}

void Bundle::resetMainBundle() {
    std::lock_guard<std::mutex> lock(mainMutex());
    mainSlot().reset();
}

Bundle::Bundle(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    std::string file = name;
    // Accepts "png" and ".png" alike.
    if (!type.empty()) file += (type.front() == '.' ? "" : ".") + type;
    // Tests the joined name, so a ".." component brought in by `type` is refused as well.
    if (!isSafeName(file)) return std::nullopt;
    std::string full = path_ + "/" + file;
    if (!FileSystem::fileExists(full)) return std::nullopt;
    return full;
}

std::map<std::string, std::string> Bundle::parseStringTable(const std::string& raw, std::string* error) {
    std::string text = raw;
    if (text.size() >= 2 && ((static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) ||
                             (static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF))) {
        auto converted = fromUTF16(text);
        if (!converted) {
            if (error) *error = "not valid UTF-16";
            return {};
        }
        text = std::move(*converted);
    } else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // Left in place, the mark would be neither a quote nor a bare character, and the first
        // token would fail.
        text.erase(0, 3);
    }
    return StringTableParser(text).parse(error);
}

// The caller must hold mutex_. The cache entry is made before the file is read, so a missing or
// unreadable table stays cached as empty and is not tried again. References into the map stay
// valid when other tables are added.
const std::map<std::string, std::string>& Bundle::table(const std::string& name) const {
    auto found = tables_.find(name);
    if (found != tables_.end()) return found->second;
    auto& entries = tables_[name];
    if (auto path = pathForResource(name, "strings")) {
        Bytes data;
        std::string error;
        if (!FileSystem::readFile(*path, data, &error)) {
            ORV_LOG("Bundle: cannot read string table %s: %s", path->c_str(), error.c_str());
        } else {
            entries = parseStringTable(std::string(data.begin(), data.end()), &error);
            if (!error.empty()) ORV_LOG("Bundle: string table %s, %s", path->c_str(), error.c_str());
        }
    }
    return entries;
}

std::string Bundle::localizedString(const std::string& key, const std::string& tableName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& entries = table(tableName.empty() ? "Localizable" : tableName);
    auto it = entries.find(key);
    // Returns a copy, so the result does not depend on the lock or the cache.
    return it == entries.end() ? key : it->second;
}

} // namespace foundation
