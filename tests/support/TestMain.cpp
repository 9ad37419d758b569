// Main of every test binary: a private ORVANTA_HOME for the whole run, the
// build's bundle as the bundle root.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("ORVANTA_BUNDLE")) setenv("ORVANTA_BUNDLE", ORVANTA_TEST_BUNDLE, 1);
    testsupport::TempHome home;
    return RUN_ALL_TESTS();
}
