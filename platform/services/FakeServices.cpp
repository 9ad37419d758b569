/*
 * Records each request in plain members during the call, then posts the answer to the main run
 * loop. A test can therefore check the records at once, but has to run the loop before a
 * completion arrives. Answers are captured when the request is made, so changing a setting
 * afterwards affects only later requests.
 */
#include "platform/services/FakeServices.h"

#include "platform/foundation/RunLoop.h"

namespace services {

namespace {
void later(std::function<void()> fn) { foundation::RunLoop::main().post(std::move(fn)); }
} // namespace

void FakePhotoLibrary::savePicture(Bytes data, const std::string& extension, std::function<void(SaveResult)> done) {
    SaveResult r;
    if (failSaving) {
        r.error = "the library is full";
    } else {
        r.ok = true;
        // Numbered before the push, so the first picture is "Orvanta/picture 1.png" for extension
        // "png". A failed save adds no entry and uses up no number.
        r.path = "Orvanta/picture " + std::to_string(saved.size() + 1) + "." + extension;
        saved.push_back({std::move(data), r.path});
    }
    later([done = std::move(done), r] { done(r); });
}

void FakePhotoLibrary::pickPhoto(std::function<void(std::optional<std::string>)> done) {
    ++picks;
    later([done = std::move(done), p = picked] { done(p); });
}

void FakeFileSharing::exportFile(const std::string& path, const std::string&,
                                 std::function<void(std::optional<std::string>)> done) {
    if (exportTo) exported.push_back(path);
    later([done = std::move(done), to = exportTo] { done(to); });
}

void FakeFileSharing::openWith(const std::string& path, std::function<void(bool)> done) {
    if (openWithLaunches) openedWith.push_back(path);
    later([done = std::move(done), ok = openWithLaunches] { done(ok); });
}

// Takes the text before the first colon as the scheme: "mailto:x" gives "mailto". No colon, or a
// colon in first place, is refused. The match is exact, so "HTTP:" isn't found under "http".
bool FakeURLOpener::canOpenURL(const std::string& url) {
    auto colon = url.find(':');
    return colon != std::string::npos && colon > 0 && schemes.count(url.substr(0, colon)) > 0;
}

void FakeURLOpener::openURL(const std::string& url, std::function<void(bool)> done) {
    bool ok = canOpenURL(url);
    if (ok) opened.push_back(url);
    later([done = std::move(done), ok] { done(ok); });
}

// The returned services share these fakes through shared_ptr, so the test keeps seeing what they
// record.
SystemServices FakeServices::services() {
    SystemServices s;
    s.photoLibrary = photos;
    s.fileSharing = files;
    s.generalPasteboard = pasteboard;
    s.urlOpener = urls;
    // Captures `this`, so the FakeServices object must outlive every copy of the returned services
    // that may still ask for a rating.
    s.ratingDialog = [this](std::function<void(bool)> answer) {
        ++ratingDialogs;
        later([answer = std::move(answer), r = rate] { answer(r); });
    };
    return s;
}

} // namespace services
