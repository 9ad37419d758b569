/*
 * Checks that the defaults store carries typed values through a property-list file, and what it
 * returns for absent, mistyped or unreadable content. Setters change values in memory, where reads
 * see them at once, and synchronize() writes them out. A second UserDefaults opened on the same
 * path therefore shows what really reached the disk. The tests keep to temporary folders, and the
 * one for the shared instance resets it before and after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempHome.h"

using foundation::Bytes;
using foundation::Date;
using foundation::FileSystem;
using foundation::Log;
using foundation::PlistValue;
using foundation::UserDefaults;

namespace {

// ASSERT_TRUE returns only from this helper, so on a failed write the test is marked as failed but
// its caller carries on.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, text.data(), text.size()));
}

} // namespace

TEST(UserDefaults, EveryTypeSurvivesTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    // The zero byte and 0xFF make sure that data is not handled as text, which would end early or
    // be invalid UTF-8.
    const Bytes data = {0x89, 'P', 'N', 'G', 0x00, 0xFF};
    const Date when = Date::fromReferenceTime(789012345.25);
    const PlistValue::Array trail = {PlistValue("1.0"), PlistValue(int64_t(7)), PlistValue(true)};
    const PlistValue::Dictionary versions = {
        {"kQLNVersion", PlistValue::Array{PlistValue("1.0"), PlistValue("1.1")}},
        {"nested", PlistValue::Dictionary{{"depth", PlistValue(2.5)}}},
    };
    {
        UserDefaults d(path);
        d.setBool(true, "SessionAvailableKey");
        // Both ends of the range are used because a detour through double would lose them: the
        // maximum, 2^63 - 1, would round up to 2^63.
        d.setInteger(std::numeric_limits<int64_t>::min(), "min");
        d.setInteger(std::numeric_limits<int64_t>::max(), "max");
        d.setFloat(0.1f, "float");
        d.setDouble(-1.0e-300, "double");
        d.setObject("Grüße \"quoted\"", "string");
        d.setObject(data, "SessionImagePropertiesKey");
        d.setObject(when, "adDisplayDate");
        d.setObject(trail, "array");
        d.setObject(versions, "kQLNVersionTrail");
        EXPECT_EQ(d.integerForKey("max"), std::numeric_limits<int64_t>::max());  // before writing too
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults d(path);
    EXPECT_TRUE(d.boolForKey("SessionAvailableKey"));
    EXPECT_EQ(d.integerForKey("min"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(d.integerForKey("max"), std::numeric_limits<int64_t>::max());
    // Compared exactly, so the file must hold enough digits to give back the same float.
    EXPECT_EQ(d.floatForKey("float"), 0.1f);
    EXPECT_EQ(d.doubleForKey("double"), -1.0e-300);
    EXPECT_EQ(d.stringForKey("string"), "Grüße \"quoted\"");
    EXPECT_EQ(d.dataForKey("SessionImagePropertiesKey"), data);
    ASSERT_TRUE(d.dateForKey("adDisplayDate"));
    // The quarter second has to survive: a file with whole seconds only would miss by 0.25, far
    // beyond the tolerance.
    EXPECT_NEAR(d.dateForKey("adDisplayDate")->timeIntervalSinceReferenceDate(), 789012345.25, 1e-6);
    EXPECT_EQ(d.arrayForKey("array"), trail);
    EXPECT_EQ(d.dictionaryForKey("kQLNVersionTrail"), versions);
    // Ten keys were set above, so nothing was lost and the store added no keys of its own.
    EXPECT_EQ(d.dictionaryRepresentation().size(), 10u);

    // The file is a plain property list with those values.
    Bytes raw;
    ASSERT_TRUE(FileSystem::readFile(path, raw));
    auto parsed = PlistValue::parse(raw);
    ASSERT_TRUE(parsed && parsed->dictionaryValue());
    EXPECT_EQ(*parsed->dictionaryValue(), d.dictionaryRepresentation());
}

TEST(UserDefaults, AbsentAndMistypedValuesReadAsFalseZeroOrNone) {
    testsupport::TempDir dir;
    UserDefaults d(dir.file("defaults.plist"));
    // A date converts to none of the types read in the loop, so it must give the same answers as a
    // missing key.
    d.setObject(Date::now(), "date");
    for (const char* key : {"missing", "date"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(d.boolForKey(key));
        EXPECT_EQ(d.integerForKey(key), 0);
        EXPECT_EQ(d.floatForKey(key), 0.0f);
        EXPECT_FALSE(d.dataForKey(key));
        EXPECT_FALSE(d.stringForKey(key));
        EXPECT_FALSE(d.arrayForKey(key));
        EXPECT_FALSE(d.dictionaryForKey(key));
    }
    EXPECT_FALSE(d.dateForKey("missing"));
    EXPECT_TRUE(d.objectForKey("missing").isNone());
}

TEST(UserDefaults, NumbersConvertBetweenBoolIntegerAndReal) {
    testsupport::TempDir dir;
    UserDefaults d(dir.file("defaults.plist"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row is stored once and read three ways. Reals are cut toward zero, so -2.9 reads as -2,
    // and 0.4 is true although its integer is 0. Reals beyond the int64 range stop at its ends.
    // Text can differ by getter: "12" is a number, while "YES" is true but reads as 0.
    struct Case {
        PlistValue stored;
        bool asBool;
        int64_t asInteger;
        double asDouble;
    };
    const Case cases[] = {
        {PlistValue(int64_t(1)), true, 1, 1.0},
        {PlistValue(int64_t(0)), false, 0, 0.0},
        {PlistValue(true), true, 1, 1.0},
        {PlistValue(2.9), true, 2, 2.9},
        {PlistValue(-2.9), true, -2, -2.9},
        {PlistValue(0.4), true, 0, 0.4},
        {PlistValue(1e300), true, std::numeric_limits<int64_t>::max(), 1e300},
        {PlistValue(-1e300), true, std::numeric_limits<int64_t>::min(), -1e300},
        {PlistValue("12"), true, 12, 12.0},
        {PlistValue("YES"), true, 0, 0.0},
        {PlistValue("no"), false, 0, 0.0},
    };
    for (const auto& c : cases) {
        d.setObject(c.stored, "k");
        SCOPED_TRACE(c.asDouble);
        EXPECT_EQ(d.boolForKey("k"), c.asBool);
        EXPECT_EQ(d.integerForKey("k"), c.asInteger);
        EXPECT_EQ(d.doubleForKey("k"), c.asDouble);
    }
    // NaN stays out of the table because it never compares equal to itself, which would fail the
    // asDouble check.
    d.setDouble(nan, "k");
    EXPECT_EQ(d.integerForKey("k"), 0);
    EXPECT_FALSE(d.boolForKey("k"));
    d.setDouble(1e300, "k");
    // 1e300 is above the largest float, about 3.4e38, and becomes infinity, unlike the integer
    // read, which stops at the limit.
    EXPECT_EQ(d.floatForKey("k"), std::numeric_limits<float>::infinity());
}

TEST(UserDefaults, RemovedKeysStayRemovedInTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    {
        UserDefaults d(path);
        d.setBool(true, "iCloudOn");
        d.setBool(true, "iCloudPrompted");
        // Puts both keys in the file first, so that the second write has something to take out.
        ASSERT_TRUE(d.synchronize());
        d.removeObjectForKey("iCloudOn");
        d.setObject(PlistValue(), "iCloudPrompted");  // none removes too
        ASSERT_TRUE(d.synchronize());
    }
    EXPECT_TRUE(UserDefaults(path).dictionaryRepresentation().empty());
}

TEST(UserDefaults, CorruptFileReadsEmptyAndIsKeptUntilAChangeIsWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    // 200000 arrays that are never closed: the parser must turn such nesting down without running
    // out of stack.
    std::string deep = "<plist>";
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    // The other inputs are a binary header followed by junk, XML cut off inside a key, and a
    // complete list whose root is an array instead of a dictionary. The explicit length of 17 is 8
    // + 2 + 7 bytes.
    for (const std::string& garbage : {std::string("bplist00\x01\x02garbage", 17), std::string("<plist><dict><key>a"),
                                       std::string("<plist><array/></plist>"), deep}) {
        writeText(path, garbage);
        // Must exist before the store is built, because the constructor reads the file and logs
        // its path.
        Log::Capture capture;
        UserDefaults d(path);
        EXPECT_TRUE(capture.contains(path)) << garbage;
        EXPECT_TRUE(d.dictionaryRepresentation().empty());
        EXPECT_FALSE(d.boolForKey("SessionAvailableKey"));
        EXPECT_TRUE(d.synchronize());  // nothing changed: the file is left as it is
        Bytes raw;
        ASSERT_TRUE(FileSystem::readFile(path, raw));
        EXPECT_EQ(std::string(raw.begin(), raw.end()), garbage);

        // A real change ends the protection: the next write replaces the unreadable file with a
        // valid one.
        d.setBool(true, "SessionAvailableKey");
        ASSERT_TRUE(d.synchronize());
        EXPECT_TRUE(UserDefaults(path).boolForKey("SessionAvailableKey"));
    }
}

TEST(UserDefaults, WriteLeavesNoTemporaryFileAndFailureKeepsValues) {
    testsupport::TempDir dir;
    UserDefaults d(dir.file("defaults.plist"));
    for (int i = 0; i < 3; ++i) {
        d.setInteger(i, "count");
        ASSERT_TRUE(d.synchronize());
    }
    // The folder lists just the defaults file after three writes, so no file used on the way stays
    // behind.
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), std::vector<std::string>{"defaults.plist"});

    // A folder that cannot exist: its parent is a file.
    writeText(dir.file("blocker"), "x");
    UserDefaults blocked(dir.file("blocker/Preferences/defaults.plist"));
    blocked.setBool(true, "iCloudWasOn");
    // Starts right before the failing write, so the single line counted belongs to that write. The
    // value must stay readable in memory afterwards.
    Log::Capture capture;
    EXPECT_FALSE(blocked.synchronize());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(blocked.boolForKey("iCloudWasOn"));
}

TEST(UserDefaults, SetFromSeveralThreadsWhileSynchronizing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    UserDefaults d(path);
    std::vector<std::thread> threads;
    // Four threads set 200 keys each, all distinct, which makes the 800 expected below. Each also
    // synchronizes at i = 0, 50, 100 and 150, so writes overlap with changes from the other
    // threads.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&d, t] {
            for (int i = 0; i < 200; ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "k%d_%d", t, i);
                d.setInteger(i, key);
                if (i % 50 == 0) d.synchronize();
            }
        });
    for (auto& t : threads) t.join();
    // Needed after the joins: keys set after a thread's last synchronize(), from 151 to 199, may
    // not be in the file yet.
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path).dictionaryRepresentation().size(), 800u);
}

TEST(UserDefaults, StandardDefaultsLiveUnderTheHomePreferences) {
    testsupport::TempHome home;
    // The shared instance may already exist with another path, so it is dropped to be built anew
    // under the temporary home. The reset at the end keeps later tests from inheriting that home.
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& standard = UserDefaults::standardUserDefaults();
    EXPECT_EQ(standard.path(), home.path() + "/Preferences/defaults.plist");
    EXPECT_EQ(&standard, &UserDefaults::standardUserDefaults());
    standard.setBool(true, "SessionAvailableKey");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_TRUE(FileSystem::fileExists(home.path() + "/Preferences/defaults.plist"));
    UserDefaults::resetStandardUserDefaults();
}

TEST(PlistValue, DatesUseTheReferenceEpochInTheFile) {
    // The Unix epoch is 978307200 seconds before the reference date.
    auto xml = PlistValue(Date::fromUnixTime(0)).toXML();
    ASSERT_TRUE(xml);
    EXPECT_NE(std::string(xml->begin(), xml->end()).find("1970-01-01T00:00:00Z"), std::string::npos);
    EXPECT_EQ(Date::fromUnixTime(Date::kReferenceFromUnix).timeIntervalSinceReferenceDate(), 0.0);
}
