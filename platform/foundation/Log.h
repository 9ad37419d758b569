#pragma once
// Diagnostic lines: printf-style, one line each, to standard error.
// Tests capture them with Log::Capture.
#include <functional>
#include <string>
#include <vector>

namespace foundation {

class Log {
public:
    // Writes one diagnostic line (a newline is added when missing).
    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void writeLine(const std::string& line);

    // While alive, every line is recorded here as well as written to stderr
    // (stderr is silenced when `quiet`). Captures nest; the innermost records.
    class Capture {
    public:
        explicit Capture(bool quiet = true);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& lines() const { return lines_; }
        bool contains(const std::string& fragment) const;
        void clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines_;
        bool quiet_;
        Capture* outer_;
    };
};

} // namespace foundation

// Short form used throughout the program.
#define ORV_LOG(...) ::foundation::Log::write(__VA_ARGS__)
