#pragma once
// One category of the effect picker.
#include <string>

struct TZEffectCategory {
    int categoryID = -1;
    std::string name;
    std::string buttonPath;
    std::string buttonPressedPath;
    bool sortByName = true;     // false: the category lists its effects by subCategory
    std::string bigButtonPath;
    int indexID = 0;
    bool visible = false;
};
