/*
 * Reads whole files, replaces files atomically and wraps the common folder operations, reporting
 * failure as false, or an empty list, with a text in the optional error string. A write checks the
 * path, follows links to the real target, fills and syncs a temporary file in the same folder, and
 * only then gives it the target's name by linking or renaming. Temporary names in use are noted in
 * a fixed table shared with a signal handler, which removes them if the process is told to stop;
 * this works only after removeTemporariesOnSignals has been called.
 */
#include "platform/foundation/FileSystem.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace foundation {

namespace {

// Returns false so that a caller can report and leave in one statement; a null `error` is allowed.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Takes the code as a value, so callers can save errno before a close or unlink changes it.
bool failErrno(std::string* error, const std::string& what, int code) {
    return fail(error, what + ": " + std::strerror(code));
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// `out` is assigned only after a complete read, so a failure leaves the caller's data as it was.
bool FileSystem::readFile(const std::string& path, Bytes& out, std::string* error, uint64_t maxBytes) {
    // Non-blocking, so that a FIFO or a device does not hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failErrno(error, "cannot open " + path, errno);
    struct stat st {};
    // Checks the open descriptor, not the path, so the file tested is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, path + " is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(error, path + " is too large");
    }
    Bytes data;
    // The size is only a hint for the buffer; the loop reads until read returns 0.
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return failErrno(error, "cannot read " + path, code);
        }
        if (n == 0) break;
        // Checked again because the file may have grown since fstat.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(error, path + " is too large");
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

namespace {

// The file a path names once its symlinks are followed (the path itself
// when it is no symlink or does not exist); none for a loop.
std::optional<std::string> followLinks(const std::string& path) {
    std::string target = path;
    // The bound ends cycles such as a -> b -> a.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A missing last component is returned too, so a write through a dangling link creates the
        // file it points to.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        // readlink cuts long targets without an error, so a completely filled buffer is refused.
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return std::nullopt;
        link.resize(static_cast<size_t>(n));
        // A relative target counts from the link's own folder: "/x/a" -> "b" gives "/x/b".
        target = link[0] == '/' ? link : parentOf(target) + "/" + link;
    }
    return std::nullopt;
}

// A fresh hidden name beside `target`.
std::string temporaryName(const std::string& target) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    uint8_t random[6] = {};
    // Without random bytes, a mix of process id and counter is used. Names need not be unique,
    // since creating or linking fails on a taken one and the callers try another.
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        static std::atomic<unsigned> counter{0};
        const unsigned v = static_cast<unsigned>(getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
        for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<uint8_t>(v >> (i * 5));
    }
    std::string suffix;
    // The -1 leaves out the string's terminator, leaving 62 characters: byte 200 gives index 14,
    // 'e'.
    for (uint8_t r : random) suffix += digits[r % (sizeof digits - 1)];
    // Stays in the target's folder because rename cannot cross file systems.
    return parentOf(target) + "/." + nameOf(target) + ".tmp-" + suffix;
}

// Temporary names of writes in progress, for the signal handler: a slot is
// 0 free, 1 being filled, 2 holding a name.
constexpr int kPendingSlots = 16;
// Fixed static storage, since a signal handler must not allocate or take locks.
char pendingNames[kPendingSlots][PATH_MAX];
std::atomic<int> pendingState[kPendingSlots];

// The swap from 0 to 1 claims a slot for one thread, and 2 is stored only after the copy, so the
// handler never reads a half-written name. With a name too long or no slot free it returns -1; the
// write still goes on, but a signal would leave its temporary behind.
int notePending(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kPendingSlots; ++i) {
        int expected = 0;
        if (!pendingState[i].compare_exchange_strong(expected, 1)) continue;
        std::memcpy(pendingNames[i], name.c_str(), name.size() + 1);
        pendingState[i].store(2);
        return i;
    }
    return -1;
}

void clearPending(int slot) {
    // Accepts -1, so callers need not check whether a slot was obtained.
    if (slot >= 0) pendingState[slot].store(0);
}

// Uses only calls allowed in a signal handler. Restoring the default action and raising the signal
// again makes the process end by that signal, as its parent expects to see.
extern "C" void removePendingAndDie(int sig) {
    for (int i = 0; i < kPendingSlots; ++i)
        if (pendingState[i].load() == 2) ::unlink(pendingNames[i]);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A named temporary file beside `target`, made with 0666 so that the umask
// applies; its slot is noted for the signal handler.
int createNamedTemporary(const std::string& target, std::string& name, int& slot) {
    // O_EXCL refuses a name that is taken, which leads to another try; any other error ends the
    // loop with errno set for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            slot = notePending(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// 0 when all of the data was written, else the error.
int writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    while (left > 0) {
        // write may take only part of the data, so the pointer and the remainder move on by what
        // was accepted.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Gives the unnamed file `fd` the name `name`; false with errno set.
bool linkUnnamed(int fd, const std::string& name) {
    // The direct form can need a privilege, so the /proc link to the descriptor is tried next.
    // Neither form replaces an existing name; that fails with EEXIST.
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

bool FileSystem::writeFileAtomically(const std::string& path, const Bytes& data, std::string* error,
                                     std::optional<mode_t> mode) {
    return writeFileAtomically(path, data.data(), data.size(), error, mode);
}

bool FileSystem::writeFileAtomically(const std::string& path, const void* data, size_t size,
                                     std::string* error, std::optional<mode_t> mode) {
    if (!canWriteFile(path, error)) return false;
    const std::optional<std::string> followed = followLinks(path);
    if (!followed) return fail(error, "cannot write " + path + ": too many levels of symbolic links");
    const std::string& target = *followed;
    const std::string folder = parentOf(target);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A mode given by the caller wins, then the permission bits of the file being replaced; with
    // neither, the umask decides.
    if (!mode && exists) mode = existing.st_mode & 0777;

    // An unnamed file where the file system has them and it can be given a
    // name, else a hidden temporary name.
    std::string temp;
    int slot = -1;
    // The three error codes tested below mean that unnamed files are not supported here and lead
    // to the named way; others are real failures.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    bool unnamed = fd >= 0;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return failErrno(error, "cannot create a temporary file in " + folder, errno);
    // The code is captured as an argument before close and unlink can overwrite errno.
    auto abandon = [&](const std::string& what, int code) {
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        clearPending(slot);
        return failErrno(error, what, code);
    };
    // Runs at most twice: the second pass happens only when the unnamed file could not be given a
    // name.
    for (;;) {
        if (!unnamed) {
            fd = createNamedTemporary(target, temp, slot);
            if (fd < 0) return failErrno(error, "cannot create a temporary file in " + folder, errno);
        }
        if (const int code = writeAll(fd, data, size)) return abandon("cannot write " + path, code);
        // fchmod is not subject to the umask, so the mode is set exactly.
        if (mode && fchmod(fd, *mode) != 0) return abandon("cannot set the mode of " + path, errno);
        // The data must reach the disk before the name does, or a crash could leave the target's
        // name on incomplete content.
        if (fsync(fd) != 0) return abandon("cannot write " + path, errno);
        if (!unnamed) break;

        // A new file takes its name directly; an existing one is replaced by
        // renaming a complete temporary name over it.
        if (!exists && linkUnnamed(fd, target)) {
            ::close(fd);
            // With fd at -1 and temp empty, the close and rename steps below are skipped.
            fd = -1;
            break;
        }
        // Starts as EEXIST to enter the loop, which goes on only while names are taken. A target
        // that appeared after the stat also ends up here and is replaced by the rename.
        int code = EEXIST;
        for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
            const std::string name = temporaryName(target);
            if (linkUnnamed(fd, name)) {
                temp = name;
                slot = notePending(temp);
                code = 0;
            } else {
                code = errno;
            }
        }
        if (code == 0) break;
        // No way to name it here (no /proc, say): write again under a name.
        ::close(fd);
        unnamed = false;
    }
    // close can report a delayed write error, so the target is not touched until it succeeds.
    if (fd >= 0 && ::close(fd) != 0) {
        const int code = errno;
        if (!temp.empty()) ::unlink(temp.c_str());
        clearPending(slot);
        return failErrno(error, "cannot write " + path, code);
    }
    if (!temp.empty()) {
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const int code = errno;
            ::unlink(temp.c_str());
            clearPending(slot);
            return failErrno(error, "cannot replace " + path, code);
        }
        // Cleared only after the rename; any earlier, a signal in between would leave the
        // temporary file behind.
        clearPending(slot);
    }
    // Make the new name itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure here is ignored, as the new content is already in place.
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

// Also called first by writeFileAtomically. A target that does not exist yet is accepted as long
// as its folder does.
bool FileSystem::canWriteFile(const std::string& path, std::string* error) {
    if (path.empty() || path.back() == '/') return fail(error, "no file name in '" + path + "'");
    const std::optional<std::string> target = followLinks(path);
    if (!target) return fail(error, "cannot write " + path + ": too many levels of symbolic links");
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(error, "cannot write " + path + ": it is a folder");
        if (!S_ISREG(st.st_mode)) return fail(error, "cannot write " + path + ": it is not a regular file");
    }
    const std::string folder = parentOf(*target);
    if (!isDirectory(folder)) return fail(error, "cannot write " + path + ": there is no folder " + folder);
    // The folder's permissions matter because a write adds and renames entries there; those of the
    // existing file are not tested.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return failErrno(error, "cannot write " + path + ": folder " + folder, errno);
    return true;
}

void FileSystem::removeTemporariesOnSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        // A signal that is being ignored stays ignored, as SIGHUP is under nohup.
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removePendingAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

// Does not follow links, so a dangling link counts as existing and blocks a copy or move onto its
// name.
bool FileSystem::fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FileSystem::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::createDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the folder being there, so it does not matter if another process made it first.
    if (isDirectory(path)) return true;
    return fail(error, "cannot create folder " + path + (ec ? ": " + ec.message() : ""));
}

bool FileSystem::removeItem(const std::string& path, std::string* error) {
    if (!fileExists(path)) return fail(error, path + " does not exist");
    std::error_code ec;
    // Removes folders with their contents; a symlink is removed itself, not what it points to.
    fs::remove_all(path, ec);
    if (ec) return fail(error, "cannot remove " + path + ": " + ec.message());
    return true;
}

bool FileSystem::copyItem(const std::string& from, const std::string& to, std::string* error) {
    if (!fileExists(from)) return fail(error, from + " does not exist");
    if (fileExists(to)) return fail(error, to + " already exists");
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        // Clears a half-made copy, which would otherwise make the next try fail with "already
        // exists".
        fs::remove_all(to, ignored);
        return fail(error, "cannot copy " + from + " to " + to + ": " + ec.message());
    }
    return true;
}

bool FileSystem::moveItem(const std::string& from, const std::string& to, std::string* error) {
    if (!fileExists(from)) return fail(error, from + " does not exist");
    if (fileExists(to)) return fail(error, to + " already exists");
    // rename fails between file systems; this is reported, and no copy is attempted instead.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return failErrno(error, "cannot move " + from + " to " + to, errno);
    return true;
}

std::vector<std::string> FileSystem::contentsOfDirectory(const std::string& path, std::string* error) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // An error partway also ends the loop, and the names gathered so far are dropped.
    if (ec) {
        fail(error, "cannot list " + path + ": " + ec.message());
        return {};
    }
    // Directory order is unspecified; sorting by bytes makes it repeatable, with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace foundation
