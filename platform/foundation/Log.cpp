/*
 * Formats printf-style messages into single lines and sends them to standard error, to the
 * innermost active capture, or to both. One mutex covers the capture pointer and the output, so
 * lines from several threads stay whole.
 */
#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace foundation {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
Log::Capture* gCapture = nullptr;
} // namespace

void Log::write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up the list it is given, so it works on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // Room for the terminator: "abc" gives n = 3, a 4-byte buffer, then a trim to 3.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    va_end(args);
    writeLine(line);
}

void Log::writeLine(const std::string& text) {
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::lock_guard<std::mutex> lock(logMutex());
    bool quiet = false;
    if (gCapture) {
        gCapture->lines_.push_back(line);
        quiet = gCapture->quiet_;
    }
    if (!quiet) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

Log::Capture::Capture(bool quiet) : quiet_(quiet) {
    std::lock_guard<std::mutex> lock(logMutex());
    outer_ = gCapture;
    gCapture = this;
}

Log::Capture::~Capture() {
    std::lock_guard<std::mutex> lock(logMutex());
    // Captures must end in reverse order of their creation, since each puts back the one it
    // replaced.
    gCapture = outer_;
}

bool Log::Capture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace foundation
