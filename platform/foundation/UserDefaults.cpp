/*
 * Keeps a dictionary of property-list values in memory, filled from its file by the constructor
 * and written back only by synchronize(). The typed getters go through objectForKey, which copies
 * the value out under mutex_, so conversion happens without the lock. Changes set dirty_, and a
 * successful write clears it. The shared instance lives in a slot guarded by a mutex of its own.
 */
#include "platform/foundation/UserDefaults.h"

#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace foundation {

namespace {

// Property lists this large are not the program's defaults.
constexpr uint64_t kMaxDefaultsFile = uint64_t(256) << 20;

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}

std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

std::string standardPath() { return Paths::preferencesDirectory() + "/defaults.plist"; }

} // namespace

// The lock covers finding or making the object, not its use: the returned reference outlives it
// and is valid until the next reset.
UserDefaults& UserDefaults::standardUserDefaults() {
    std::lock_guard<std::mutex> lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(standardPath());
    return *slot;
}

// Nothing is written here, so changes the old object has not synchronized are lost with it. A
// replacement reads its file before the old object is destroyed.
void UserDefaults::resetStandardUserDefaults(const std::string& path) {
    std::lock_guard<std::mutex> lock(standardMutex());
    if (path.empty()) standardSlot().reset();
    else standardSlot() = std::make_unique<UserDefaults>(path);
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) { load(); }

// Takes no lock because only the constructor calls it. dirty_ stays false even when entries are
// dropped below, so reading alone never causes a write.
void UserDefaults::load() {
    if (!FileSystem::fileExists(path_)) return;
    Bytes data;
    std::string error;
    if (!FileSystem::readFile(path_, data, &error, kMaxDefaultsFile)) {
        ORV_LOG("UserDefaults: cannot read %s (%s); starting empty", path_.c_str(), error.c_str());
        return;
    }
    auto parsed = PlistValue::parse(data);
    if (!parsed || !parsed->dictionaryValue()) {
        ORV_LOG("UserDefaults: %s is not a valid defaults file; starting empty", path_.c_str());
        return;
    }
    values_ = *parsed->dictionaryValue();
    // Drop what the file held but a value cannot be (keys, UIDs).
    std::erase_if(values_, [](const auto& entry) { return entry.second.isNone(); });
}

PlistValue UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? PlistValue() : it->second;
}

void UserDefaults::setObject(const PlistValue& value, const std::string& key) {
    // Handled before the lock is taken: removeObjectForKey locks the same non-recursive mutex and
    // would deadlock.
    if (value.isNone()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
    // Set even when the new value equals the old one.
    dirty_ = true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removing an absent key leaves dirty_ alone and so costs no file write.
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).toBool(); }

int64_t UserDefaults::integerForKey(const std::string& key) const { return objectForKey(key).toInteger(); }

double UserDefaults::doubleForKey(const std::string& key) const { return objectForKey(key).toDouble(); }

float UserDefaults::floatForKey(const std::string& key) const {
    double v = doubleForKey(key);
    // Out of float range saturates to infinity, as the hardware conversion
    // would, without relying on an undefined conversion.
    constexpr double kMax = std::numeric_limits<float>::max();
    // 1e39 is above the largest float, about 3.4e38, and gives infinity. NaN fails both
    // comparisons and passes through the cast as NaN.
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    PlistValue v = objectForKey(key);
    // The pointer refers into the local copy v, so the string is copied into the result before v
    // goes away. The getters below work the same way.
    if (const auto* s = v.stringValue()) return *s;
    return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(const std::string& key) const {
    PlistValue v = objectForKey(key);
    if (const auto* d = v.dataValue()) return *d;
    return std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    PlistValue v = objectForKey(key);
    if (const auto* d = v.dateValue()) return *d;
    return std::nullopt;
}

std::optional<PlistValue::Array> UserDefaults::arrayForKey(const std::string& key) const {
    PlistValue v = objectForKey(key);
    if (const auto* a = v.arrayValue()) return *a;
    return std::nullopt;
}

std::optional<PlistValue::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    PlistValue v = objectForKey(key);
    if (const auto* d = v.dictionaryValue()) return *d;
    return std::nullopt;
}

PlistValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

// Holds the lock through encoding and writing, so no change can slip in between the copy of
// values_ and the clearing of dirty_. Other threads' reads and changes wait for the file
// meanwhile.
bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    auto bytes = PlistValue(values_).toBinary();
    if (!bytes) {
        ORV_LOG("UserDefaults: cannot encode the defaults for %s", path_.c_str());
        return false;
    }
    // "conf/a.plist" gives the folder "conf". "a.plist" and "/a.plist" both give an empty one, and
    // then no folder is created.
    auto slash = path_.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash);
    std::string error;
    if (!folder.empty() && !FileSystem::createDirectories(folder, &error)) {
        ORV_LOG("UserDefaults: %s", error.c_str());
        return false;
    }
    // Mode 0600 lets only the owner read and write the file. On failure dirty_ stays set, so the
    // next call tries again.
    if (!FileSystem::writeFileAtomically(path_, *bytes, &error, 0600)) {
        ORV_LOG("UserDefaults: %s", error.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace foundation
