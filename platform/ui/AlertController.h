#pragma once
// Alerts and action sheets: a title, a message and buttons, shown over the
// whole window (the screen below dimmed) and taken down by any button,
// whose handler runs once the alert has gone. Alerts stack their buttons
// in the middle of the screen, action sheets at the bottom with the cancel
// button last.
//
// AlertView is the older form: buttons by title, the cancel button (when
// given) index 0 and the others 1, 2, ... in order; the pressed index goes
// to its delegate (clicked, then did-dismiss once it has gone) or callback.
// An action sheet numbers its other buttons from 0 and its cancel button
// after them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void(const AlertAction&)> handler;
    bool enabled = true;
    static AlertAction actionWithTitle(std::string title, AlertActionStyle style,
                                       std::function<void(const AlertAction&)> handler = {}) {
        return {std::move(title), style, std::move(handler), true};
    }
};

class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::string title, std::string message,
                                                                     AlertControllerStyle style);
    AlertController(std::string title, std::string message, AlertControllerStyle style);

    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    // At most one cancel action: a second is refused.
    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }

    // The buttons in screen order (index into actions()).
    std::vector<size_t> buttonOrder() const;
    // The button of the action (null before the view is loaded).
    View* buttonForAction(size_t index) const;
    // Dismisses the alert, then runs the action's handler (what a tap does).
    void pressAction(size_t index);
    // Runs at the press, before the alert goes.
    std::function<void(size_t)> onPress;

    void loadView() override;

private:
    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertAction> actions_;
    std::vector<ViewPtr> buttons_;   // by action index
    bool pressed_ = false;
};

class AlertView;
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int) {}
};

class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    using Callback = std::function<void(AlertView&, int buttonIndex)>;
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles,
                                             AlertControllerStyle style = AlertControllerStyle::Alert);
    // Presents it over the key window's topmost controller; it keeps
    // itself alive until dismissed.
    void show();
    // Runs the callback once the alert has gone (after the delegate's did-dismiss).
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    int tag = 0;
    const std::string& title() const { return title_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    bool isVisible() const { return controller_ != nullptr; }
    const std::shared_ptr<AlertController>& controller() const { return controller_; }
    // As a tap on the button of that index.
    void dismissWithClickedButtonIndex(int index);

private:
    std::string title_, message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> titles_;   // by button index
    int cancelIndex_ = -1;
    AlertControllerStyle style_ = AlertControllerStyle::Alert;
    Callback callback_;
    std::shared_ptr<AlertController> controller_;
    std::shared_ptr<AlertView> self_;
};

} // namespace ui
