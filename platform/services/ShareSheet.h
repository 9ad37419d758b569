#pragma once
// The share sheet: a panel of activities over the screen (the rest dimmed)
// for a picture file and, optionally, a text. The chosen activity runs
// through the system services, the sheet dismisses itself and then reports
// it; Cancel or a tap outside the panel reports None.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/SystemServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace services {

enum class ShareActivity { None, SaveToFile, OpenWith, CopyImage, CopyText };

struct ShareItems {
    std::string imagePath;   // the picture's file (PNG or JPEG)
    std::optional<std::string> text;
};

class ShareSheet : public ui::ViewController {
public:
    // `done(activity, completed)`: completed is false when cancelled or
    // when the activity did not happen (dialog cancelled, write failed).
    using Completion = std::function<void(ShareActivity, bool completed)>;
    ShareSheet(ShareItems items, Completion done);

    // The activities offered, top to bottom (Copy Text only with a text).
    std::vector<ShareActivity> activities() const;
    static std::string titleOf(ShareActivity activity);
    // What tapping its button does.
    void choose(ShareActivity activity);

    void loadView() override;
    void viewDidLoad() override;

private:
    void finish(ShareActivity activity, bool completed);
    ShareItems items_;
    Completion done_;
    bool chosen_ = false;
};

} // namespace services
