/*
 * Copies the input into an anonymous memory file and names it through /proc/self/fd, so the path
 * is good only while the InputFile lives.
 */
#include "tests/fuzz/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

InputFile::InputFile(const uint8_t* data, size_t size) {
    fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
    require(fd_ >= 0, "memfd_create");
    size_t done = 0;
    // write() may take fewer bytes than asked, so each round resumes at done.
    while (done < size) {
        const ssize_t n = write(fd_, data + done, size - done);
        require(n > 0, "write to memfd");
        done += size_t(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() {
    if (fd_ >= 0) close(fd_);
}

} // namespace fuzz
