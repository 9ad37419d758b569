#pragma once
// Every version and build of the program that ran here, kept in the user
// defaults under "kQLNVersionTrail" ("kQLNVersion" and "kQLNBuild", two lists
// of strings, oldest first), and this launch's three first-launch flags.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PlistValue.h"

class QLNVersionTracking {
public:
    static constexpr const char* kTrailKey = "kQLNVersionTrail";
    static constexpr const char* kVersionKey = "kQLNVersion";
    static constexpr const char* kBuildKey = "kQLNBuild";

    static QLNVersionTracking& sharedController();

    // Records this launch in the standard defaults (and synchronises them).
    // A stored trail missing a list, or holding a list of the wrong type,
    // keeps what it has and gets an empty list in its place. With
    // `store` false the flags are set and nothing is written.
    static void track(bool store = true);

    static bool isFirstLaunchEver();
    static bool isFirstLaunchForVersion();
    static bool isFirstLaunchForBuild();
    static bool isFirstLaunchForVersion(const std::string& version);
    static bool isFirstLaunchForBuild(const std::string& build);
    static void callBlockOnFirstLaunchOfVersion(const std::string& version, const std::function<void()>& block);
    static void callBlockOnFirstLaunchOfBuild(const std::string& build, const std::function<void()>& block);

    // The running program's version and build (the build's own values
    // unless a test set others).
    static std::string currentVersion();
    static std::string currentBuild();
    static void setCurrentVersionForTesting(std::optional<std::string> version, std::optional<std::string> build);

    static std::optional<std::string> previousVersion();
    static std::optional<std::string> firstInstalledVersion();
    static std::vector<std::string> versionHistory();
    static std::optional<std::string> previousBuild();
    static std::optional<std::string> firstInstalledBuild();
    static std::vector<std::string> buildHistory();

    // Back to the state before any track() (tests).
    static void reset();

    const foundation::PlistValue::Dictionary& versionTrail() const { return versionTrail_; }

private:
    QLNVersionTracking() = default;
    std::vector<std::string> list(const char* key) const;

    foundation::PlistValue::Dictionary versionTrail_;
    bool isFirstLaunchEver_ = false;
    bool isFirstLaunchForVersion_ = false;
    bool isFirstLaunchForBuild_ = false;
};
