/*
 * Shows a bottom sheet of actions for an image and optional text, and tells the caller which one
 * was chosen and whether it succeeded. loadView() makes the backdrop and viewDidLoad() lays the
 * buttons over it; a button leads to choose(), which does the work through the shared
 * SystemServices. Copying ends at once, while the file actions end when their service answers.
 * Both ways, and a tap on the backdrop, meet in finish(), which reports a single time.
 */
#include "platform/services/ShareSheet.h"

#include <fstream>
#include <iterator>

#include "platform/ui/Window.h"

namespace services {

namespace {

constexpr double kRowHeight = 57;
constexpr double kMargin = 8;

// The dimmed backdrop: a tap on it (outside the panel) cancels.
class Backdrop : public ui::View {
public:
    using View::View;
    std::function<void()> tapped;
    void touchesEnded(const engine::TouchSet&) override {
        if (tapped) tapped();
    }
};

// A file that can't be opened gives empty bytes, which choose() treats as a failed copy.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// "/a/b.png" gives "b.png"; a path without a slash is returned whole.
std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ShareSheet::ShareSheet(ShareItems items, Completion done) : items_(std::move(items)), done_(std::move(done)) {
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
}

std::vector<ShareActivity> ShareSheet::activities() const {
    std::vector<ShareActivity> a{ShareActivity::SaveToFile, ShareActivity::OpenWith, ShareActivity::CopyImage};
    if (items_.text) a.push_back(ShareActivity::CopyText);
    return a;
}

std::string ShareSheet::titleOf(ShareActivity a) {
    switch (a) {
    case ShareActivity::SaveToFile: return "Save to File";
    case ShareActivity::OpenWith: return "Open With";
    case ShareActivity::CopyImage: return "Copy Image";
    case ShareActivity::CopyText: return "Copy Text";
    case ShareActivity::None: break;
    }
    return "Cancel";
}

void ShareSheet::loadView() {
    // Without a key window a 320 x 480 frame stands in, so the view can still be built.
    auto* key = ui::Window::keyWindow();
    Rect b = key ? key->bounds() : Rect{0, 0, 320, 480};
    auto backdrop = std::make_shared<Backdrop>(b);
    backdrop->setBackgroundColor(ui::Color{0, 0, 0, 0.4});
    // The controller owns the view and the view owns this closure, so a strong pointer here would
    // form a cycle and keep the sheet alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    backdrop->tapped = [weak] {
        if (auto self = weak.lock()) static_cast<ShareSheet&>(*self).finish(ShareActivity::None, false);
    };
    setView(backdrop);
}

// Works upward from the bottom edge. In a 375 x 667 view with four rows, Cancel starts at 667 - 8
// - 57 = 602, and the 228-point panel at 602 - 8 - 228 = 366.
void ShareSheet::viewDidLoad() {
    Rect b = view()->bounds();
    std::vector<ShareActivity> rows = activities();
    double width = b.size.width - 2 * kMargin;
    double cancelTop = b.size.height - kMargin - kRowHeight;
    double panelHeight = kRowHeight * double(rows.size());
    auto panel = ui::View::create({kMargin, cancelTop - kMargin - panelHeight, width, panelHeight});
    panel->setBackgroundColor(ui::Color{0.97, 0.97, 0.97, 0.98});
    panel->layer().setCornerRadius(13);
    // The row buttons are square-cornered, so the panel has to clip them to its rounded shape.
    panel->setClipsToBounds(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto addButton = [&](ui::View& parent, ShareActivity a, const Rect& frame) {
        auto button = ui::Button::create(ui::ButtonType::System, frame);
        button->setTitle(titleOf(a));
        button->addTarget(
            [weak, a](ui::Control&) {
                if (auto self = weak.lock()) static_cast<ShareSheet&>(*self).choose(a);
            },
            ui::ControlEventTouchUpInside);
        parent.addSubview(button);
        return button;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        addButton(*panel, rows[i], {0, kRowHeight * double(i), width, kRowHeight});
        // A separator sits on the top edge of each row but the first, added after that row's
        // button so that it lies over it.
        if (i > 0) {
            auto line = ui::View::create({0, kRowHeight * double(i), width, 0.5});
            line->setBackgroundColor(ui::Color{0.8, 0.8, 0.82, 1});
            panel->addSubview(line);
        }
    }
    view()->addSubview(panel);
    auto cancel = ui::View::create({kMargin, cancelTop, width, kRowHeight});
    cancel->setBackgroundColor(ui::Color{1, 1, 1, 1});
    cancel->layer().setCornerRadius(13);
    // The frame is relative to the `cancel` view, hence the zero origin.
    addButton(*cancel, ShareActivity::None, {0, 0, width, kRowHeight});
    view()->addSubview(cancel);
}

void ShareSheet::choose(ShareActivity a) {
    // chosen_ is set before a file action starts, so further button taps are ignored while its
    // answer is pending.
    if (chosen_) return;
    auto& s = SystemServices::shared();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Holds the sheet weakly, as the service may answer after it is gone; the answer is then
    // dropped.
    auto report = [weak, a](bool ok) {
        if (auto self = weak.lock()) static_cast<ShareSheet&>(*self).finish(a, ok);
    };
    switch (a) {
    case ShareActivity::None: return finish(a, false);
    case ShareActivity::SaveToFile:
        chosen_ = true;
        s.fileSharing->exportFile(items_.imagePath, fileName(items_.imagePath),
                                  [report](std::optional<std::string> to) { report(to.has_value()); });
        return;
    case ShareActivity::OpenWith:
        chosen_ = true;
        s.fileSharing->openWith(items_.imagePath, report);
        return;
    case ShareActivity::CopyImage: {
        Bytes data = readFile(items_.imagePath);
        // An unreadable image leaves the clipboard as it was and is reported as not completed.
        if (!data.empty()) s.generalPasteboard->setImage(data);
        return finish(a, !data.empty());
    }
    case ShareActivity::CopyText:
        if (items_.text) s.generalPasteboard->setString(*items_.text);
        return finish(a, items_.text.has_value());
    }
}

void ShareSheet::finish(ShareActivity a, bool completed) {
    // An empty done_ means the result has already been handed over, so a late service answer stops
    // here.
    if (!done_) return;
    auto done = std::move(done_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for the
    // check above to work.
    done_ = nullptr;
    chosen_ = true;
    // Reported once the sheet is gone.
    auto report = [done, a, completed] { done(a, completed); };
    // A sheet that isn't presented has no dismissal to wait for and reports directly. `report`
    // holds copies and no pointer to the sheet, so it can run after the sheet is destroyed.
    if (presentingViewController()) dismissViewControllerAnimated(true, report);
    else report();
}

} // namespace services
