#pragma once
// A fresh user-data home, standard defaults and version tracker, and a
// manual main run loop for each test of the session store.
#include <gtest/gtest.h>

#include "library/QLNVersionTracking.h"
#include "library/SessionManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ManualRunLoopScope.h"
#include "tests/support/TempHome.h"

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture() { reset(); }
    ~LibraryFixture() override {
        SessionManager::setWriteHookForTesting({});
        SessionManager::resetCurrentSession();
        reset();
    }
    static void reset() {
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
        QLNVersionTracking::setCurrentVersionForTesting(std::nullopt, std::nullopt);
    }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
    // A new launch: the defaults read again from disk, the trail tracked.
    static void relaunch(const std::string& version = "1.0", const std::string& build = "1.0.0") {
        foundation::UserDefaults::resetStandardUserDefaults();
        QLNVersionTracking::reset();
        QLNVersionTracking::setCurrentVersionForTesting(version, build);
        QLNVersionTracking::track();
    }

    testsupport::TempHome home_;
    testsupport::ManualRunLoopScope loop_;
};
