#pragma once
// Random (version 4) UUID strings, upper case 8-4-4-4-12.
#include <string>

namespace foundation {

class UUID {
public:
    static std::string newString();
};

} // namespace foundation
