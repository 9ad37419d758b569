/*
 * Compares the running version and build with the lists kept in the user defaults and derives this
 * launch's first-launch flags from the result. track() does that work and leaves the lists and
 * flags in one shared object; the query functions only read that object. Until track() has run,
 * the flags are false and the histories empty, so it has to come before any query. The history
 * keeps the order of first appearance, and the previous and first-installed queries depend on that
 * order.
 */
#include "library/QLNVersionTracking.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

using foundation::PlistValue;

namespace {

std::optional<std::string>& versionOverride() {
    static std::optional<std::string> v;
    return v;
}
std::optional<std::string>& buildOverride() {
    static std::optional<std::string> b;
    return b;
}

// The strings of a stored list; none when it is not a list of strings.
std::optional<PlistValue::Array> storedList(const PlistValue::Dictionary& trail, const char* key) {
    auto it = trail.find(key);
    if (it == trail.end() || !it->second.arrayValue()) return std::nullopt;
    PlistValue::Array out;
    for (const PlistValue& v : *it->second.arrayValue())
        if (v.stringValue()) out.push_back(v);
    return out;
}

// True when the value was added, which is what makes a launch the first of its version or build.
// Going back from 1.1 to 1.0 adds nothing and moves nothing, so the list stays [1.0, 1.1].
bool appendIfNew(PlistValue::Array& list, const std::string& value) {
    for (const PlistValue& v : list)
        if (v.stringValue() && *v.stringValue() == value) return false;
    list.emplace_back(value);
    return true;
}

} // namespace

// The lock covers creation only, not the fields. The object is never deleted, so it can still be
// used while other statics are destroyed at exit.
QLNVersionTracking& QLNVersionTracking::sharedController() {
    static std::mutex lock;
    static QLNVersionTracking* shared = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!shared) shared = new QLNVersionTracking();
    return *shared;
}

void QLNVersionTracking::track(bool store) {
    QLNVersionTracking& t = sharedController();
    foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
    std::optional<PlistValue::Dictionary> stored = defaults.dictionaryForKey(kTrailKey);
    PlistValue::Array versions, builds;
    // Depends on the whole trail being absent. A trail that lacks its version list is not a first
    // launch ever, yet counts as the first launch of the version.
    t.isFirstLaunchEver_ = !stored;
    if (stored) {
        std::optional<PlistValue::Array> v = storedList(*stored, kVersionKey);
        std::optional<PlistValue::Array> b = storedList(*stored, kBuildKey);
        if (!v || !b) ORV_LOG("QLNVersionTracking: the stored trail lacks a list; repaired");
        if (v) versions = std::move(*v);
        if (b) builds = std::move(*b);
    }
    // With versions [1.0] and builds [10] stored, running 1.0 build 11 gives false here and true
    // for the build. Both calls must precede the moves below, which empty the local lists.
    t.isFirstLaunchForVersion_ = appendIfNew(versions, currentVersion());
    t.isFirstLaunchForBuild_ = appendIfNew(builds, currentBuild());
    t.versionTrail_ = {{kVersionKey, PlistValue(std::move(versions))}, {kBuildKey, PlistValue(std::move(builds))}};
    if (!store) return;
    defaults.setObject(PlistValue(t.versionTrail_), kTrailKey);
    defaults.synchronize();
}

bool QLNVersionTracking::isFirstLaunchEver() { return sharedController().isFirstLaunchEver_; }
bool QLNVersionTracking::isFirstLaunchForVersion() { return sharedController().isFirstLaunchForVersion_; }
bool QLNVersionTracking::isFirstLaunchForBuild() { return sharedController().isFirstLaunchForBuild_; }

// False for any version but the running one, even one found in the history.
bool QLNVersionTracking::isFirstLaunchForVersion(const std::string& version) {
    return version == currentVersion() && isFirstLaunchForVersion();
}

bool QLNVersionTracking::isFirstLaunchForBuild(const std::string& build) {
    return build == currentBuild() && isFirstLaunchForBuild();
}

// The block runs at once on the calling thread, and again on each further call, as nothing here
// clears the flag.
void QLNVersionTracking::callBlockOnFirstLaunchOfVersion(const std::string& version, const std::function<void()>& block) {
    if (block && isFirstLaunchForVersion(version)) block();
}

void QLNVersionTracking::callBlockOnFirstLaunchOfBuild(const std::string& build, const std::function<void()>& block) {
    if (block && isFirstLaunchForBuild(build)) block();
}

std::string QLNVersionTracking::currentVersion() { return versionOverride().value_or(ORVANTA_SHORT_VERSION); }
std::string QLNVersionTracking::currentBuild() { return buildOverride().value_or(ORVANTA_BUILD_VERSION); }

// None brings back the built-in value. Flags already set do not change until track() runs again.
void QLNVersionTracking::setCurrentVersionForTesting(std::optional<std::string> version,
                                                     std::optional<std::string> build) {
    versionOverride() = std::move(version);
    buildOverride() = std::move(build);
}

std::vector<std::string> QLNVersionTracking::list(const char* key) const {
    std::vector<std::string> out;
    // storedList keeps only strings, so the dereference below always has one.
    if (auto l = storedList(versionTrail_, key))
        for (const PlistValue& v : *l) out.push_back(*v.stringValue());
    return out;
}

namespace {

// [1.0, 1.1, 1.2] gives 1.1. The size check also keeps the unsigned subtraction from wrapping on a
// shorter list.
std::optional<std::string> nextToLast(const std::vector<std::string>& l) {
    if (l.size() < 2) return std::nullopt;
    return l[l.size() - 2];
}

std::optional<std::string> first(const std::vector<std::string>& l) {
    if (l.empty()) return std::nullopt;
    return l.front();
}

} // namespace

std::optional<std::string> QLNVersionTracking::previousVersion() { return nextToLast(versionHistory()); }
std::optional<std::string> QLNVersionTracking::firstInstalledVersion() { return first(versionHistory()); }

std::vector<std::string> QLNVersionTracking::versionHistory() { return sharedController().list(kVersionKey); }

std::optional<std::string> QLNVersionTracking::previousBuild() { return nextToLast(buildHistory()); }
std::optional<std::string> QLNVersionTracking::firstInstalledBuild() { return first(buildHistory()); }

std::vector<std::string> QLNVersionTracking::buildHistory() { return sharedController().list(kBuildKey); }

// Clears only the object in memory; the trail in the defaults and the test overrides stay.
void QLNVersionTracking::reset() {
    QLNVersionTracking& t = sharedController();
    t.versionTrail_.clear();
    t.isFirstLaunchEver_ = t.isFirstLaunchForVersion_ = t.isFirstLaunchForBuild_ = false;
}
