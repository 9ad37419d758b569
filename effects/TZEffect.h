#pragma once
// One catalogue entry: an effect, a colour-filter preset or a lens texture.
#include <string>

struct TZEffect {
    int effectID = 0;          // effect lists: list value plus category value
    std::string name;          // display name (shown upper-cased)
    std::string iconPath;      // icon image file (list column "icon")
    bool visible = false;      // listed by the panels
    int category = 0;          // category number
    std::string subCategory;   // second sort key of the effect picker
    std::string colorRange;    // loaded, not read
    std::string imageName;     // filled by no list
};
