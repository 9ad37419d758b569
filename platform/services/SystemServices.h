#pragma once
// The system's services the screens call: the photo library, files handed
// to and from other programs, the clipboard, URLs, the rating prompt and
// the store page. Interfaces here; the desktop's backends in
// DesktopServices, in-memory ones for tests in FakeServices. Every
// completion runs on the main run loop. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/FileSystem.h"

namespace foundation {
class UserDefaults;
}

namespace services {

using Bytes = foundation::Bytes;

struct SaveResult {
    bool ok = false;
    std::string path;    // the file written
    std::string error;   // why not
};

class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;
    // Writes the encoded picture as a new file of the library's folder
    // (never over another), `extension` without the dot ("jpg", "png").
    virtual void savePicture(Bytes data, const std::string& extension, std::function<void(SaveResult)> done) = 0;
    // The user picks a photo, starting in the library's folder; none when cancelled.
    virtual void pickPhoto(std::function<void(std::optional<std::string>)> done) = 0;
};

class FileSharing {
public:
    virtual ~FileSharing() = default;
    // Copies the file where the user says (a save dialog); the destination,
    // none when cancelled or failed.
    virtual void exportFile(const std::string& path, const std::string& suggestedName,
                            std::function<void(std::optional<std::string>)> done) = 0;
    // The user picks a program for the file's type, which then opens it;
    // false when cancelled or it could not start.
    virtual void openWith(const std::string& path, std::function<void(bool)> done) = 0;
};

// Text and pictures (encoded: PNG or JPEG bytes; read back as PNG) to and
// from other programs.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual void setString(const std::string& text) = 0;
    virtual void setImage(const Bytes& png) = 0;
    // What it holds now; none when it holds no text (no picture).
    virtual void readString(std::function<void(std::optional<std::string>)> done) = 0;
    virtual void readImage(std::function<void(std::optional<Bytes>)> done) = 0;
};

// A pasteboard of the program's own, by name, shared by everyone asking
// for that name while the program runs.
class NamedPasteboard : public Pasteboard {
public:
    static std::shared_ptr<NamedPasteboard> withName(const std::string& name);
    const std::string& name() const { return name_; }
    void setString(const std::string& text) override;
    void setImage(const Bytes& png) override;
    void readString(std::function<void(std::optional<std::string>)> done) override;
    void readImage(std::function<void(std::optional<Bytes>)> done) override;
    explicit NamedPasteboard(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    std::optional<std::string> text_;
    std::optional<Bytes> image_;
};

class URLOpener {
public:
    virtual ~URLOpener() = default;
    // Whether a program handles the URL's scheme (mailto included).
    virtual bool canOpenURL(const std::string& url) = 0;
    // Opens it with that program; false when none handles it or it failed.
    virtual void openURL(const std::string& url, std::function<void(bool)> done) = 0;
};

// Asks the user to rate the program: true for "rate", false for not now.
using RatingDialog = std::function<void(std::function<void(bool rate)>)>;

// The store page of the program, when one is configured.
class StoreReview {
public:
    StoreReview(URLOpener& opener, std::string pageURL) : opener_(opener), page_(std::move(pageURL)) {}
    // Opens the page; false (and nothing opened) without one.
    bool open();

private:
    URLOpener& opener_;
    std::string page_;
};

// Counts the program's uses in the defaults and, once there were enough,
// shows its dialog once: "rate" opens the store page; either answer ends
// the asking.
class RatingPrompt {
public:
    static constexpr const char* kUseCountKey = "RatingPromptUseCount";
    static constexpr const char* kAnsweredKey = "RatingPromptAnswered";
    RatingPrompt(foundation::UserDefaults& defaults, int usesBeforeAsking, RatingDialog dialog, StoreReview& store)
        : defaults_(defaults), uses_(usesBeforeAsking), dialog_(std::move(dialog)), store_(store) {}
    // One more use; shows the dialog when it is time. True when it did.
    bool recordUse();
    int64_t useCount() const;

private:
    foundation::UserDefaults& defaults_;
    int uses_;
    RatingDialog dialog_;
    StoreReview& store_;
    bool showing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>();   // answers after it went are dropped
};

// The services the program uses, replaceable (tests install fakes).
struct SystemServices {
    std::shared_ptr<PhotoLibrary> photoLibrary;
    std::shared_ptr<FileSharing> fileSharing;
    std::shared_ptr<Pasteboard> generalPasteboard;
    std::shared_ptr<URLOpener> urlOpener;
    RatingDialog ratingDialog;

    // The desktop's services until others are set.
    static SystemServices& shared();
    static void setShared(SystemServices services);
};

} // namespace services
