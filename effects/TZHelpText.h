#pragma once
// One help line of the effect picker, by category.
#include <string>

struct TZHelpText {
    int helpID = -1;
    int categoryID = -1;
    std::string helpText;
};
