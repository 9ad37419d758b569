// UUID strings, day arithmetic, file and path helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
    // Saves the old value as a copy before changing it, since setenv may invalidate the pointer
    // from getenv. A null value removes the variable for the lifetime of the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* p = std::getenv(name)) previous_ = p;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        // The C library takes up a changed TZ only through tzset, so without this the local times
        // could still follow the old zone.
        if (name_ == "TZ") tzset();
    }
    // Restores the saved value, or removes the variable if there was none. Objects nested in one
    // scope are destroyed in reverse order, so two on the same name unwind correctly.
    ~ScopedEnv() {
        if (previous_) setenv(name_.c_str(), previous_->c_str(), 1);
        else unsetenv(name_.c_str());
        if (name_ == "TZ") tzset();
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Builds a date from local calendar fields, using the zone in force at the time of the call, so TZ
// must be set first. The struct counts years from 1900 and months from 0: March 2024 is 124 and 2.
Date local(int year, int month, int day, int hour, int minute = 0) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Leaves it to mktime to find out whether summer time applies. A fixed 0 would shift summer
    // dates by an hour.
    tm.tm_isdst = -1;
    return Date::fromUnixTime(static_cast<double>(mktime(&tm)));
}

} // namespace

TEST(UUID, UpperCaseVersionFourStringsAreDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string s = foundation::UUID::newString();
        EXPECT_TRUE(testsupport::matchesShape(s, "XXXXXXXX-XXXX-4XXX-XXXX-XXXXXXXXXXXX")) << s;
        // Index 19 is the first digit of the fourth group (8 + 1 + 4 + 1 + 4 + 1). Its top two
        // bits are fixed to 10, which leaves 8, 9, A or B. The length is tested first so that the
        // index is valid.
        EXPECT_TRUE(s.size() > 19 && std::string_view("89AB").find(s[19]) != std::string_view::npos) << s;
        seen.insert(s);
    }
    // The set drops duplicates, so a size below 200 means that a string was repeated.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Date, DayArithmeticInTheLocalCalendar) {
    // Must come before the first call of local(), and pins a zone with summer time so that the
    // results don't depend on the machine.
    ScopedEnv tz("TZ", "Europe/Berlin");
    // Across month ends, a leap day and a year end.
    EXPECT_EQ(local(2024, 1, 31, 12).addingDays(1), local(2024, 2, 1, 12));
    EXPECT_EQ(local(2024, 2, 28, 9).addingDays(2), local(2024, 3, 1, 9));
    EXPECT_EQ(local(2023, 12, 31, 23, 30).addingDays(1), local(2024, 1, 1, 23, 30));
    EXPECT_EQ(local(2024, 3, 1, 8).addingDays(-1), local(2024, 2, 29, 8));
    // Clocks go forward on 31 March 2024: that day has 23 hours.
    Date before = local(2024, 3, 30, 12);
    // Adding a day keeps the clock time, noon to noon, and not a fixed 24 hours.
    EXPECT_EQ(before.addingDays(1).timeIntervalSince(before), 23 * 3600.0);

    // Whole days count completed days, calendar days count midnights crossed. From 23:30 to 00:10
    // is 40 minutes: 0 whole days but 1 calendar day. From 30 January 10:00 to 2 February 9:59 is
    // a minute short of three days: 2 and 3. With the dates swapped the results are -2 and -3, so
    // whole days round towards zero.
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
    // Starts with content of its own to show that a read replaces the buffer and doesn't append to
    // it.
    Bytes read = {9};
    ASSERT_TRUE(FileSystem::readFile(path, read));
    EXPECT_EQ(read, (Bytes{4, 5}));
    // The listing would also show a temporary file left behind by either write.
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), std::vector<std::string>{"photo.data"});

    std::string error;
    // The parent folder doesn't exist; the write must fail and not create it.
    EXPECT_FALSE(FileSystem::writeFileAtomically(dir.file("missing/photo.data"), Bytes{1}, &error));
    EXPECT_FALSE(error.empty());
    // Keeps its one byte through all three failures: a read may change the caller's buffer only
    // when it succeeds. The last one caps the size at 1 while the file has 2 bytes.
    Bytes untouched = {7};
    EXPECT_FALSE(FileSystem::readFile(dir.file("missing.data"), untouched));
    EXPECT_FALSE(FileSystem::readFile(dir.path(), untouched));  // a folder
    EXPECT_FALSE(FileSystem::readFile(path, untouched, nullptr, 1));  // over the cap
    EXPECT_EQ(untouched, Bytes{7});
}

// Uses lstat so that a link is reported as a link and not as its target. The result holds the file
// type as well as the permissions, so callers mask it with 0777 or use the S_IS macros; 0 means
// that the lookup failed.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(FileSystem, AtomicWritesKeepModesWriteThroughLinksAndRefuseOtherKinds) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.png");
    // Set to a known value because the mode of a new file depends on it: 0666 without the bits of
    // 027 is 0640. It applies to the whole process and is put back below.
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(FileSystem::writeFileAtomically(path, Bytes{1}));
    EXPECT_EQ(modeOf(path) & 0777, 0640u) << "a new file: 0666 minus the umask";
    ::chmod(path.c_str(), 0600);
    EXPECT_TRUE(FileSystem::writeFileAtomically(path, Bytes{2}));
    EXPECT_EQ(modeOf(path) & 0777, 0600u) << "an existing file keeps its mode";
    // 0604 differs from the file's present 0600 and holds a bit that the umask would strip, so it
    // shows that a given mode overrides both.
    EXPECT_TRUE(FileSystem::writeFileAtomically(path, Bytes{3}, nullptr, 0604));
    EXPECT_EQ(modeOf(path) & 0777, 0604u) << "a given mode wins";
    ::umask(mask);

    // Through a relative link, a dangling one and a chain; the links stay.
    ASSERT_TRUE(FileSystem::createDirectories(dir.file("real")));
    ASSERT_TRUE(FileSystem::writeFileAtomically(dir.file("real/target.png"), Bytes{4}));
    // Relative link targets are resolved from the folder that holds the link, not from the working
    // directory.
    ASSERT_EQ(::symlink("real/target.png", dir.file("link.png").c_str()), 0);
    ASSERT_EQ(::symlink("link.png", dir.file("chain.png").c_str()), 0);
    // The target's folder exists but the file doesn't, so writing through this link has to create
    // real/new.png.
    ASSERT_EQ(::symlink("real/new.png", dir.file("dangling.png").c_str()), 0);
    // Goes from chain.png over link.png to real/target.png. Renaming a temporary over the given
    // path would replace the link itself, which the checks below would notice.
    EXPECT_TRUE(FileSystem::writeFileAtomically(dir.file("chain.png"), Bytes{5}));
    EXPECT_TRUE(FileSystem::writeFileAtomically(dir.file("dangling.png"), Bytes{6}));
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file("chain.png"))));
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file("link.png"))));
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file("dangling.png"))));
    Bytes read;
    ASSERT_TRUE(FileSystem::readFile(dir.file("real/target.png"), read));
    EXPECT_EQ(read, Bytes{5});
    ASSERT_TRUE(FileSystem::readFile(dir.file("real/new.png"), read));
    EXPECT_EQ(read, Bytes{6});

    // A link loop and a FIFO are refused, neither blocks, the FIFO stays.
    ASSERT_EQ(::symlink("loop-b", dir.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", dir.file("loop-b").c_str()), 0);
    // Opening a FIFO can wait for the other end, and nobody opens it here. The refusal must come
    // without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(FileSystem::writeFileAtomically(dir.file("loop-a"), Bytes{7}, &error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    EXPECT_FALSE(FileSystem::writeFileAtomically(dir.file("fifo"), Bytes{7}, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(FileSystem::readFile(dir.file("fifo"), read, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(S_ISFIFO(modeOf(dir.file("fifo"))));
    EXPECT_FALSE(FileSystem::canWriteFile(dir.file("real"), &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_FALSE(FileSystem::canWriteFile(dir.file("absent/out.png"), &error));
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;

    // Lists links by their own names and in sorted order, and would also show temporaries left by
    // the refused writes.
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()),
              (std::vector<std::string>{"chain.png", "dangling.png", "fifo", "link.png", "loop-a", "loop-b",
                                        "out.png", "real"}));
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.file("real")), (std::vector<std::string>{"new.png", "target.png"}));
}

// Whenever the signal comes, the file is the old or a new one, and no
// temporary is left.
TEST(FileSystem, ATerminationDuringAWriteLeavesNoTemporary) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.data");
    // 16 MiB make each write last long enough for a signal to fall in the middle of it.
    const Bytes big(16 << 20, 0xAB);
    for (int delayMs : {0, 1, 3, 10, 30}) {
        // Restores the short old content for each round, so that both permitted outcomes can be
        // told apart afterwards.
        ASSERT_TRUE(FileSystem::writeFileAtomically(path, Bytes{1, 2, 3}));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Called in the child only, which leaves the signal handling of the test process
            // alone. With a delay of 0 the signal may arrive even earlier; the default action then
            // ends the child with the same status.
            FileSystem::removeTemporariesOnSignals();
            // Never returns, so the child can't go on to run the remaining tests; only the signal
            // ends it.
            for (;;) FileSystem::writeFileAtomically(path, big);
        }
        ::usleep(static_cast<useconds_t>(delayMs * 1000));
        ::kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must still die of SIGTERM itself. A handler that removes the temporary and
        // then exits normally would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << delayMs;
        EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), std::vector<std::string>{"out.data"}) << delayMs;
        Bytes read;
        ASSERT_TRUE(FileSystem::readFile(path, read));
        EXPECT_TRUE(read == (Bytes{1, 2, 3}) || read == big) << delayMs;
    }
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
    // Works only if the two refused operations above left the source in place.
    ASSERT_TRUE(FileSystem::moveItem(package, dir.file("moved.orv")));
    EXPECT_EQ(FileSystem::contentsOfDirectory(dir.path()), (std::vector<std::string>{"copy.orv", "moved.orv"}));
    ASSERT_TRUE(FileSystem::removeItem(dir.file("moved.orv")));
    EXPECT_FALSE(FileSystem::fileExists(dir.file("moved.orv")));
    // Removing what no longer exists is reported as a failure.
    EXPECT_FALSE(FileSystem::removeItem(dir.file("moved.orv")));
}

TEST(Paths, HomeFollowsTheEnvironmentAndFoldersAreMadeOnDemand) {
    testsupport::TempDir dir;
    {
        // The variable names the home folder directly. Asking for the three subfolders creates
        // them, which the loop then confirms.
        ScopedEnv home("ORVANTA_HOME", dir.file("home").c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file("home"));
        EXPECT_EQ(Paths::documentsDirectory(), dir.file("home/Documents"));
        EXPECT_EQ(Paths::cachesDirectory(), dir.file("home/Caches"));
        EXPECT_EQ(Paths::preferencesDirectory(), dir.file("home/Preferences"));
        for (const char* folder : {"Documents", "Caches", "Preferences"})
            EXPECT_TRUE(FileSystem::isDirectory(dir.file("home/") + folder)) << folder;
    }
    {
        // With the variable absent, the home falls back to a folder below XDG_DATA_HOME.
        ScopedEnv home("ORVANTA_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", dir.file("data").c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file("data/orvanta"));
        // A relative XDG_DATA_HOME is passed over, so the path is built from HOME instead. This
        // object saves the absolute value set above and restores it first.
        ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        ScopedEnv user("HOME", dir.path().c_str());
        EXPECT_EQ(Paths::orvantaHome(), dir.file(".local/share/orvanta"));
    }
    const std::string temp = Paths::temporaryDirectory();
    // Repeated calls must give the same folder, not make a new one each time.
    EXPECT_EQ(Paths::temporaryDirectory(), temp);
    struct stat st {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Full access for the owner and none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
