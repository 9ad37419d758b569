#pragma once
// One sample photo of the start screen's slideshow.
#include <string>

struct DemoPhoto {
    int demoPhotoID = -1;
    std::string filePath;       // image file on phones
    std::string ipadFilePath;   // image file on iPad
    bool visible = true;
};
