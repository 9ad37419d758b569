#include "platform/foundation/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace foundation {

namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

bool failErrno(std::string* error, const std::string& what, int code) {
    return fail(error, what + ": " + std::strerror(code));
}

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

bool FileSystem::readFile(const std::string& path, Bytes& out, std::string* error, uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failErrno(error, "cannot open " + path, errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, path + " is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(error, path + " is too large");
    }
    Bytes data;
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

bool FileSystem::writeFileAtomically(const std::string& path, const Bytes& data, std::string* error,
                                     mode_t mode) {
    return writeFileAtomically(path, data.data(), data.size(), error, mode);
}

bool FileSystem::writeFileAtomically(const std::string& path, const void* data, size_t size,
                                     std::string* error, mode_t mode) {
    if (path.empty() || path.back() == '/') return fail(error, "no file name in '" + path + "'");
    std::string folder = parentOf(path);
    std::string temp = folder + "/." + nameOf(path) + ".tmp-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failErrno(error, "cannot create a temporary file in " + folder, errno);
    auto abandon = [&](const std::string& what, int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failErrno(error, what, code);
    };
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + path, errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fchmod(fd, mode) != 0) return abandon("cannot set the mode of " + path, errno);
    if (fsync(fd) != 0) return abandon("cannot flush " + path, errno);
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return failErrno(error, "cannot close " + path, code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return failErrno(error, "cannot rename onto " + path, code);
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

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
    if (isDirectory(path)) return true;
    return fail(error, "cannot create folder " + path + (ec ? ": " + ec.message() : ""));
}

bool FileSystem::removeItem(const std::string& path, std::string* error) {
    if (!fileExists(path)) return fail(error, path + " does not exist");
    std::error_code ec;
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
        fs::remove_all(to, ignored);
        return fail(error, "cannot copy " + from + " to " + to + ": " + ec.message());
    }
    return true;
}

bool FileSystem::moveItem(const std::string& from, const std::string& to, std::string* error) {
    if (!fileExists(from)) return fail(error, from + " does not exist");
    if (fileExists(to)) return fail(error, to + " already exists");
    if (::rename(from.c_str(), to.c_str()) != 0)
        return failErrno(error, "cannot move " + from + " to " + to, errno);
    return true;
}

std::vector<std::string> FileSystem::contentsOfDirectory(const std::string& path, std::string* error) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) {
        fail(error, "cannot list " + path + ": " + ec.message());
        return {};
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace foundation
