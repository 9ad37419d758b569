// UUID strings, day arithmetic, file and path helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UUID.h"
#include "tests/support/TempHome.h"
#include "tests/support/TextShape.h"

using foundation::Bytes;
using foundation::Date;
using foundation::FileSystem;
using foundation::Paths;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* p = std::getenv(name)) previous_ = p;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        if (name_ == "TZ") tzset();
    }
    ~ScopedEnv() {
        if (previous_) setenv(name_.c_str(), previous_->c_str(), 1);
        else unsetenv(name_.c_str());
        if (name_ == "TZ") tzset();
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

Date local(int year, int month, int day, int hour, int minute = 0) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return Date::fromUnixTime(static_cast<double>(mktime(&tm)));
}

} // namespace

TEST(UUID, UpperCaseVersionFourStringsAreDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string s = foundation::UUID::newString();
        EXPECT_TRUE(testsupport::matchesShape(s, "XXXXXXXX-XXXX-4XXX-XXXX-XXXXXXXXXXXX")) << s;
        EXPECT_TRUE(s.size() > 19 && std::string_view("89AB").find(s[19]) != std::string_view::npos) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Date, DayArithmeticInTheLocalCalendar) {
    ScopedEnv tz("TZ", "Europe/Berlin");
    // Across month ends, a leap day and a year end.
    EXPECT_EQ(local(2024, 1, 31, 12).addingDays(1), local(2024, 2, 1, 12));
    EXPECT_EQ(local(2024, 2, 28, 9).addingDays(2), local(2024, 3, 1, 9));
    EXPECT_EQ(local(2023, 12, 31, 23, 30).addingDays(1), local(2024, 1, 1, 23, 30));
    EXPECT_EQ(local(2024, 3, 1, 8).addingDays(-1), local(2024, 2, 29, 8));
    // Clocks go forward on 31 March 2024: that day has 23 hours.
    Date before = local(2024, 3, 30, 12);
    EXPECT_EQ(before.addingDays(1).timeIntervalSince(before), 23 * 3600.0);

    struct Case {
        Date from, to;
        int64_t whole, calendar;
    } cases[] = {
        {local(2024, 1, 31, 23, 30), local(2024, 2, 1, 0, 10), 0, 1},
        {local(2024, 1, 30, 10), local(2024, 2, 2, 9, 59), 2, 3},
        {local(2024, 1, 30, 10), local(2024, 2, 2, 10), 3, 3},
        {local(2024, 3, 30, 12), local(2024, 3, 31, 12), 1, 1},  // 23 hours, one whole day
        {local(2024, 2, 2, 9, 59), local(2024, 1, 30, 10), -2, -3},
        {local(2024, 5, 5, 5), local(2024, 5, 5, 6), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.timeIntervalSince1970());
        EXPECT_EQ(Date::wholeDaysBetween(c.from, c.to), c.whole);
        EXPECT_EQ(Date::calendarDaysBetween(c.from, c.to), c.calendar);
    }
}

TEST(FileSystem, AtomicWritesReplaceWholeFilesAndLeaveNoTemporaries) {
    testsupport::TempDir dir;
    const std::string path = dir.file("photo.data");
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, Bytes{1, 2, 3}));
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, Bytes{4, 5}));
    Bytes read = {9};
    ASSERT_TRUE(FileSystem::readFile(path, read));
    EXPECT_EQ(read, (Bytes{4, 5}));
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), std::vector<std::string>{"photo.data"});

    std::string error;
    EXPECT_FALSE(FileSystem::writeFileAtomically(dir.file("missing/photo.data"), Bytes{1}, &error));
    EXPECT_FALSE(error.empty());
    Bytes untouched = {7};
    EXPECT_FALSE(FileSystem::readFile(dir.file("missing.data"), untouched));
    EXPECT_FALSE(FileSystem::readFile(dir.path(), untouched));  // a folder
    EXPECT_FALSE(FileSystem::readFile(path, untouched, nullptr, 1));  // over the cap
    EXPECT_EQ(untouched, Bytes{7});
}

TEST(FileSystem, FolderTreesCopyMoveAndRemove) {
    testsupport::TempDir dir;
    const std::string package = dir.file("Orvanta_1.orv");
    ASSERT_TRUE(FileSystem::createDirectories(package + "/inner"));
    ASSERT_TRUE(FileSystem::writeFileAtomically(package + "/inner/photo.metadata", Bytes{1}));
    ASSERT_TRUE(FileSystem::copyItem(package, dir.file("copy.orv")));
    EXPECT_TRUE(FileSystem::fileExists(dir.file("copy.orv/inner/photo.metadata")));
    EXPECT_FALSE(FileSystem::copyItem(package, dir.file("copy.orv")));  // never over an existing item
    EXPECT_FALSE(FileSystem::moveItem(package, dir.file("copy.orv")));
    ASSERT_TRUE(FileSystem::moveItem(package, dir.file("moved.orv")));
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), (std::vector<std::string>{"copy.orv", "moved.orv"}));
    ASSERT_TRUE(FileSystem::removeItem(dir.file("moved.orv")));
    EXPECT_FALSE(FileSystem::fileExists(dir.file("moved.orv")));
    EXPECT_FALSE(FileSystem::removeItem(dir.file("moved.orv")));
}

TEST(Paths, HomeFollowsTheEnvironmentAndFoldersAreMadeOnDemand) {
    testsupport::TempDir dir;
    {
        ScopedEnv home("ORVANTA_HOME", dir.file("home").c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file("home"));
        EXPECT_EQ(Paths::documentsDirectory(), dir.file("home/Documents"));
        EXPECT_EQ(Paths::cachesDirectory(), dir.file("home/Caches"));
        EXPECT_EQ(Paths::preferencesDirectory(), dir.file("home/Preferences"));
        for (const char* folder : {"Documents", "Caches", "Preferences"})
            EXPECT_TRUE(FileSystem::isDirectory(dir.file("home/") + folder)) << folder;
    }
    {
        ScopedEnv home("ORVANTA_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", dir.file("data").c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file("data/orvanta"));
        ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        ScopedEnv user("HOME", dir.path().c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file(".local/share/orvanta"));
    }
    const std::string temp = Paths::temporaryDirectory();
    EXPECT_EQ(Paths::temporaryDirectory(), temp);
    struct stat st {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
