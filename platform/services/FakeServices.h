#pragma once
// In-memory services for tests: they record what was asked and answer what
// the test set, each completion posted to the main run loop.
#include <set>
#include <vector>

#include "platform/services/SystemServices.h"

namespace services {

class FakePhotoLibrary : public PhotoLibrary {
public:
    struct Saved {
        Bytes data;
        std::string path;
    };
    std::vector<Saved> saved;
    bool failSaving = false;
    std::optional<std::string> picked;   // what pickPhoto answers
    int picks = 0;
    void savePicture(Bytes data, const std::string& extension, std::function<void(SaveResult)> done) override;
    void pickPhoto(std::function<void(std::optional<std::string>)> done) override;
};

class FakeFileSharing : public FileSharing {
public:
    std::vector<std::string> exported, openedWith;
    std::optional<std::string> exportTo;   // none: the user cancels
    bool openWithLaunches = true;
    void exportFile(const std::string& path, const std::string& suggestedName,
                    std::function<void(std::optional<std::string>)> done) override;
    void openWith(const std::string& path, std::function<void(bool)> done) override;
};

class FakeURLOpener : public URLOpener {
public:
    std::set<std::string> schemes{"http", "https", "mailto"};   // handled
    std::vector<std::string> opened;
    bool canOpenURL(const std::string& url) override;
    void openURL(const std::string& url, std::function<void(bool)> done) override;
};

// Fakes of every service; the rating dialog answers `rate` after counting.
struct FakeServices {
    std::shared_ptr<FakePhotoLibrary> photos = std::make_shared<FakePhotoLibrary>();
    std::shared_ptr<FakeFileSharing> files = std::make_shared<FakeFileSharing>();
    std::shared_ptr<NamedPasteboard> pasteboard = std::make_shared<NamedPasteboard>("fake");
    std::shared_ptr<FakeURLOpener> urls = std::make_shared<FakeURLOpener>();
    int ratingDialogs = 0;
    bool rate = true;
    SystemServices services();
};

} // namespace services
