#pragma once
// The user's defaults: a dictionary of property-list values kept in memory
// and written to a property-list file by synchronize(). Absent keys read as
// false, 0 or none. All operations are thread-safe.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/PlistValue.h"

namespace foundation {

class UserDefaults {
public:
    // Shared defaults stored in <Preferences>/defaults.plist; made on first use.
    static UserDefaults& standardUserDefaults();
    // Replaces the shared defaults with ones stored at `path`, or with none
    // so that the next use reads the current home again (tests). The
    // previous shared object must no longer be in use.
    static void resetStandardUserDefaults(const std::string& path = {});

    // Defaults kept in the file at `path`, read now. A missing file gives
    // empty defaults; an unreadable or corrupt one too, with a diagnostic
    // line, and it stays untouched until the next synchronize with changes.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& path() const { return path_; }

    // None when absent.
    PlistValue objectForKey(const std::string& key) const;
    // Setting a None value removes the key.
    void setObject(const PlistValue& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Numbers convert between bool, integer and real (and numeric strings).
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    // None unless the stored value has that type.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;

    void setBool(bool value, const std::string& key) { setObject(PlistValue(value), key); }
    void setInteger(int64_t value, const std::string& key) { setObject(PlistValue(value), key); }
    void setFloat(float value, const std::string& key) { setObject(PlistValue(value), key); }
    void setDouble(double value, const std::string& key) { setObject(PlistValue(value), key); }

    // Writes the values to the file (temporary file, then rename) when they
    // changed since the last read or write. False, with a diagnostic line,
    // when the file cannot be written; the values stay in memory.
    bool synchronize();

    // A copy of every value.
    PlistValue::Dictionary dictionaryRepresentation() const;

private:
    void load();

    std::string path_;
    mutable std::mutex mutex_;
    PlistValue::Dictionary values_;
    bool dirty_ = false;
};

} // namespace foundation
