/*
 * Checks QLNVersionTracking through launches played by relaunch(), which sets the running version
 * and build and then tracks them. The tracker keeps a list of versions and a list of builds under
 * one defaults key, and its first-launch flags say whether the running entry was missing from
 * them. The tests cover a sequence of launches, the blocks run on a first launch, damaged trails
 * and tracking that stores nothing.
 */
#include <gtest/gtest.h>

#include "tests/library/LibraryFixture.h"

using foundation::PlistValue;

namespace {

class VersionTrackingTest : public LibraryFixture {};

PlistValue::Array strings(std::initializer_list<const char*> items) {
    PlistValue::Array a;
    for (const char* s : items) a.emplace_back(s);
    return a;
}

// A version and build to run and the first-launch flags expected right after tracking them.
struct Launch {
    const char* version;
    const char* build;
    bool ever, forVersion, forBuild;
};

TEST_F(VersionTrackingTest, LaunchSequenceSetsTheFlagsAndKeepsEveryEntryOnce) {
    const Launch launches[] = {
        {"1.0", "100", true, true, true},     // first launch ever
        {"1.0", "100", false, false, false},  // same again
        {"1.0", "101", false, false, true},   // new build
        {"1.1", "110", false, true, true},    // new version
        {"1.0", "100", false, false, false},  // downgrade: nothing is new
    };
    // The rows share one home and depend on their order. Build 101 of 1.0 is new only as a build,
    // since 1.0 is listed by then; going back to 1.0 and 100 finds both listed and adds nothing.
    for (const Launch& l : launches) {
        SCOPED_TRACE(std::string(l.version) + " " + l.build);
        relaunch(l.version, l.build);
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchEver(), l.ever);
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchForVersion(), l.forVersion);
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchForBuild(), l.forBuild);
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchForVersion(l.version), l.forVersion);
        // A version that is not running is no first launch, even though 9.9 is in no list.
        EXPECT_FALSE(QLNVersionTracking::isFirstLaunchForVersion("9.9"));
    }
    EXPECT_EQ(QLNVersionTracking::versionHistory(), (std::vector<std::string>{"1.0", "1.1"}));
    EXPECT_EQ(QLNVersionTracking::buildHistory(), (std::vector<std::string>{"100", "101", "110"}));
    // The list's next-to-last entry, not the version that ran before.
    EXPECT_EQ(QLNVersionTracking::previousVersion(), "1.0");
    // Of 100, 101 and 110 the next to last is 101, although 110 was the build that ran before this
    // launch.
    EXPECT_EQ(QLNVersionTracking::previousBuild(), "101");
    EXPECT_EQ(QLNVersionTracking::firstInstalledBuild(), "100");

    // Stored on disk at its key, as two lists.
    foundation::UserDefaults::resetStandardUserDefaults();
    auto trail = defaults().dictionaryForKey(QLNVersionTracking::kTrailKey);
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->at("kQLNVersion"), PlistValue(strings({"1.0", "1.1"})));
    EXPECT_EQ(trail->at("kQLNBuild"), PlistValue(strings({"100", "101", "110"})));
}

TEST_F(VersionTrackingTest, FirstLaunchStoresExactlyTheRunningVersionAndCallsTheBlock) {
    relaunch("2.0", "200");
    EXPECT_EQ(QLNVersionTracking::versionHistory(), std::vector<std::string>{"2.0"});
    // With a single entry there is no next-to-last one, so the result is empty.
    EXPECT_FALSE(QLNVersionTracking::previousVersion());
    int calls = 0;
    QLNVersionTracking::callBlockOnFirstLaunchOfVersion("2.0", [&] { ++calls; });
    QLNVersionTracking::callBlockOnFirstLaunchOfBuild("201", [&] { ++calls; });
    // The build matches but the function is empty; calling it would throw std::bad_function_call.
    // Only the first of the three blocks counts, as 201 is not the running build.
    QLNVersionTracking::callBlockOnFirstLaunchOfBuild("200", {});
    EXPECT_EQ(calls, 1);
}

TEST_F(VersionTrackingTest, TrailMissingAListIsRepairedNotThrownAway) {
    struct Case {
        const char* what;
        PlistValue::Dictionary stored;
        bool forVersion, forBuild;
        std::vector<std::string> versions, builds;
    };
    // In the first row 1.0 is already listed, so only the build is new and 100 starts a new list.
    // A list of the wrong type is treated like a missing one, and its neighbour is kept.
    const Case cases[] = {
        {"no build list", {{"kQLNVersion", PlistValue(strings({"0.9", "1.0"}))}}, false, true, {"0.9", "1.0"}, {"100"}},
        {"no version list", {{"kQLNBuild", PlistValue(strings({"100"}))}}, true, false, {"1.0"}, {"100"}},
        {"build list of the wrong type", {{"kQLNVersion", PlistValue(strings({"1.0"}))}, {"kQLNBuild", PlistValue("100")}},
         false, true, {"1.0"}, {"100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults().setObject(PlistValue(c.stored), QLNVersionTracking::kTrailKey);
        // Must reach the disk, because relaunch() drops the defaults in memory and reads them
        // again. Each case replaces the whole trail, so none sees the one before.
        defaults().synchronize();
        relaunch("1.0", "100");
        // Half a trail still proves an earlier launch.
        EXPECT_FALSE(QLNVersionTracking::isFirstLaunchEver());
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchForVersion(), c.forVersion);
        EXPECT_EQ(QLNVersionTracking::isFirstLaunchForBuild(), c.forBuild);
        EXPECT_EQ(QLNVersionTracking::versionHistory(), c.versions);
        EXPECT_EQ(QLNVersionTracking::buildHistory(), c.builds);
    }
}

TEST_F(VersionTrackingTest, TrackWithoutStoringWritesNothing) {
    // relaunch() would not do here, since it calls track() with its default argument and the trail
    // would be stored.
    QLNVersionTracking::setCurrentVersionForTesting("1.0", "100");
    QLNVersionTracking::track(false);
    EXPECT_TRUE(QLNVersionTracking::isFirstLaunchEver());
    foundation::UserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(defaults().objectForKey(QLNVersionTracking::kTrailKey).isNone());
}

} // namespace
