/*
 * Keeps pasteboards by name inside the program, opens the store page, counts uses to decide when
 * to ask for a rating, and holds the one set of services that callers share. A pasteboard holds
 * either text or a picture, since setting one clears the other. The answer to the rating dialog is
 * stored before the store page is opened.
 */
#include "platform/services/SystemServices.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/DesktopServices.h"

namespace services {

std::shared_ptr<NamedPasteboard> NamedPasteboard::withName(const std::string& name) {
    static auto* boards = new std::map<std::string, std::shared_ptr<NamedPasteboard>>();
    auto& board = (*boards)[name];
    if (!board) board = std::make_shared<NamedPasteboard>(name);
    return board;
}

void NamedPasteboard::setString(const std::string& text) {
    text_ = text;
    image_.reset();
}

void NamedPasteboard::setImage(const Bytes& png) {
    image_ = png;
    text_.reset();
}

void NamedPasteboard::readString(std::function<void(std::optional<std::string>)> done) {
    // The text is copied at the call, so a setString made before the callback runs does not change
    // what this read delivers.
    foundation::RunLoop::main().post([done = std::move(done), text = text_] { done(text); });
}

void NamedPasteboard::readImage(std::function<void(std::optional<Bytes>)> done) {
    foundation::RunLoop::main().post([done = std::move(done), image = image_] { done(image); });
}

bool StoreReview::open() {
    if (page_.empty()) return false;
    opener_.openURL(page_, [](bool) {});
    return true;
}

int64_t RatingPrompt::useCount() const { return defaults_.integerForKey(kUseCountKey); }

bool RatingPrompt::recordUse() {
    int64_t count = useCount() + 1;
    defaults_.setInteger(count, kUseCountKey);
    defaults_.synchronize();
    // The use is already stored here, so it counts even when nothing is shown. With uses_ at 5,
    // calls one to four return false and the fifth shows the dialog.
    if (showing_ || !dialog_ || defaults_.boolForKey(kAnsweredKey) || count < uses_) return false;
    showing_ = true;
    // The dialog may answer after this prompt is destroyed, so alive is checked before any member
    // is touched.
    dialog_([this, alive = std::weak_ptr<int>(alive_)](bool rate) {
        if (alive.expired()) return;
        showing_ = false;
        defaults_.setBool(true, kAnsweredKey);
        defaults_.synchronize();
        if (rate) store_.open();
    });
    return true;
}

namespace {
SystemServices& current() {
    static auto* services = new SystemServices(DesktopServices::make());
    return *services;
}
} // namespace

SystemServices& SystemServices::shared() { return current(); }
void SystemServices::setShared(SystemServices services) { current() = std::move(services); }

} // namespace services
