#pragma once
// Checks of a string's shape for tests, cheaper to compile than <regex>.
// In a shape, 'X' is one upper-case hexadecimal digit, '9' one or more
// decimal digits; every other character stands for itself.
#include <string_view>

namespace testsupport {

inline bool matchesShape(std::string_view s, std::string_view shape) {
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    for (char want : shape) {
        if (want == '9') {
            const size_t start = i;
            while (i < s.size() && isDigit(s[i])) ++i;
            if (i == start) return false;
        } else if (i >= s.size() || (want == 'X' ? !isHex(s[i]) : s[i] != want)) {
            return false;
        } else {
            ++i;
        }
    }
    return i == s.size();
}

} // namespace testsupport
