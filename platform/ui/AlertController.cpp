/*
 * Builds alerts and action sheets out of plain views and runs the chosen action once the panel is
 * dismissed. AlertController collects actions, lays them out in loadView in the order buttonOrder
 * gives, and sends taps through pressAction. AlertView wraps such a controller: it turns button
 * titles into actions whose indices equal its button indices, and passes the press and the
 * dismissal on to its delegate and callback. Actions have to be added before the view loads,
 * because loadView makes the buttons from the list as it stands then.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kPadding = 16;
const Color kPanel{0.97, 0.97, 0.97, 1};
const Color kDestructive{1, 0.23, 0.19, 1};
const Color kHairline{0.8, 0.8, 0.8, 1};

// Follows the chain of presented controllers from the key window's root, so a new alert goes over
// one already showing. Null without a key window or a root controller.
ViewController* topmostController() {
    Window* w = Window::keyWindow();
    ViewController* c = w ? w->rootViewController().get() : nullptr;
    while (c && c->presentedViewController()) c = c->presentedViewController().get();
    return c;
}
} // namespace

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::string title, std::string message,
                                                                           AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(AlertAction action) {
    // buttonOrder and the sheet layout have room for one cancel button, so a second is logged and
    // dropped, and the indices of later actions do not count it.
    if (action.style == AlertActionStyle::Cancel &&
        std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a.style == AlertActionStyle::Cancel; })) {
        ORV_LOG("AlertController: refused a second cancel action \"%s\"", action.title.c_str());
        return;
    }
    actions_.push_back(std::move(action));
}

// Moves the cancel action to its place and keeps the rest in the order added. In an alert, OK and
// Cancel added in that order give {1, 0}; with three actions and the cancel added first the result
// is {1, 2, 0}.
std::vector<size_t> AlertController::buttonOrder() const {
    std::vector<size_t> order;
    std::optional<size_t> cancel;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == AlertActionStyle::Cancel) cancel = i;
        else order.push_back(i);
    }
    if (cancel) {
        // Two-button alerts put the cancel button on the left.
        if (style_ == AlertControllerStyle::Alert && actions_.size() == 2) order.insert(order.begin(), *cancel);
        else order.push_back(*cancel);
    }
    return order;
}

View* AlertController::buttonForAction(size_t index) const {
    return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

void AlertController::pressAction(size_t index) {
    // The first accepted press wins: a second tap during the dismissal would otherwise run another
    // handler. Presses on disabled actions are ignored without using up that one press.
    if (pressed_ || index >= actions_.size() || !actions_[index].enabled) return;
    pressed_ = true;
    // Dismissal can release the last outside reference to the controller, so the closure holds one
    // until the handler has run with its action.
    auto keep = std::static_pointer_cast<AlertController>(shared_from_this());
    if (onPress) onPress(index);
    auto run = [keep, index] {
        const AlertAction& a = keep->actions_[index];
        if (a.handler) a.handler(a);
    };
    // A controller that was not presented has nothing to dismiss, so its handler runs at once.
    if (presentingViewController()) dismissViewControllerAnimated(true, run);
    else run();
}

void AlertController::loadView() {
    Window* w = Window::keyWindow();
    Rect wb = w ? w->bounds() : Rect{0, 0, 320, 480};
    auto root = View::create(wb);
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setBackgroundColor(Color{0, 0, 0, 0.4});
    setView(root);

    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    double width = sheet ? std::max(0.0, wb.size.width - 16) : kAlertWidth;
    // The height is not known until text and buttons are stacked; y gathers it, and the panel gets
    // its real frame at the end.
    auto panel = View::create({0, 0, width, 0});
    panel->setBackgroundColor(kPanel);
    panel->layer().setCornerRadius(13);
    panel->layer().setMasksToBounds(true);
    root->addSubview(panel);

    double y = 0;
    auto addText = [&](const std::string& text, Font font) {
        if (text.empty()) return;
        auto l = Label::create({kPadding, 0, width - 2 * kPadding, 0});
        l->setText(text);
        l->setFont(font);
        l->setNumberOfLines(0);
        l->setTextAlignment(TextAlignment::Center);
        Size s = l->sizeThatFits({width - 2 * kPadding, 1e6});
        // The first text sits 16 below the top and the next one 4 below it. With a title 20 high
        // and a message 32 high, the title is at 16, the message at 40, and the buttons start at
        // 88 after the closing padding. Without texts y stays 0 and the buttons start at the top
        // edge.
        y += y == 0 ? kPadding : 4;
        l->setFrame({kPadding, y, width - 2 * kPadding, s.height});
        y += s.height;
        panel->addSubview(l);
    };
    addText(title(), Font::boldSystemFontOfSize(17));
    addText(message_, Font::systemFontOfSize(13));
    if (y > 0) y += kPadding;

    // Sized up front because the buttons are made in screen order but stored by action index,
    // which buttonForAction relies on.
    buttons_.assign(actions_.size(), nullptr);
    // The buttons belong to the controller's own view, so a strong pointer in their targets would
    // form a cycle and keep the controller alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto makeButton = [&](size_t i, const Rect& frame, View* parent) {
        const AlertAction& a = actions_[i];
        auto b = Button::create(ButtonType::System, frame);
        b->setTitle(a.title);
        if (a.style == AlertActionStyle::Destructive) b->setTitleColor(kDestructive);
        if (a.style == AlertActionStyle::Cancel) b->titleLabel()->setFont(Font::boldSystemFontOfSize(17));
        b->setEnabled(a.enabled);
        b->addTarget([weak, i](Control&) {
            if (auto c = std::static_pointer_cast<AlertController>(weak.lock())) c->pressAction(i);
        }, ControlEventTouchUpInside);
        parent->addSubview(b);
        buttons_[i] = b;
        // Hairlines part the buttons from the text and from each other.
        if (parent != panel.get()) return;
        auto hairline = [&](const Rect& r) {
            auto line = View::create(r);
            line->setBackgroundColor(kHairline);
            line->setUserInteractionEnabled(false);
            parent->addSubview(line);
        };
        hairline({frame.minX(), frame.minY(), frame.size.width, 0.5});
        // Only a button that does not start at the left edge gets a vertical line, which means the
        // right one of a pair.
        if (frame.minX() > 0) hairline({frame.minX(), frame.minY(), 0.5, frame.size.height});
    };
    std::vector<size_t> order = buttonOrder();
    if (sheet) {
        // The cancel button stands apart below the others.
        std::optional<size_t> cancel;
        // For a sheet buttonOrder puts a cancel action last whatever the count, so looking at the
        // last entry is enough to find it.
        if (!order.empty() && actions_[order.back()].style == AlertActionStyle::Cancel) {
            cancel = order.back();
            order.pop_back();
        }
        for (size_t i : order) {
            makeButton(i, {0, y, width, kSheetButtonHeight}, panel.get());
            y += kSheetButtonHeight;
        }
        // The sheet is laid out upwards from 8 above the window's bottom. In a window 480 high,
        // the cancel box takes 415 to 472 and bottom moves to 407; a panel of three buttons, 171
        // high, then starts at 236.
        double bottom = wb.size.height - 8;
        if (cancel) {
            auto box = View::create({8, bottom - kSheetButtonHeight, width, kSheetButtonHeight});
            box->setBackgroundColor(Color{1, 1, 1, 1});
            box->layer().setCornerRadius(13);
            root->addSubview(box);
            makeButton(*cancel, {0, 0, width, kSheetButtonHeight}, box.get());
            bottom -= kSheetButtonHeight + 8;
        }
        panel->setFrame({8, bottom - y, width, y});
        // With no text and no button but the cancel one, the panel is empty and only the cancel
        // box shows.
        panel->setHidden(y == 0);
    } else {
        // Two buttons share one row, each half the width; any other count is stacked, one row
        // each.
        if (order.size() == 2) {
            makeButton(order[0], {0, y, width / 2, kButtonHeight}, panel.get());
            makeButton(order[1], {width / 2, y, width / 2, kButtonHeight}, panel.get());
            y += kButtonHeight;
        } else {
            for (size_t i : order) {
                makeButton(i, {0, y, width, kButtonHeight}, panel.get());
                y += kButtonHeight;
            }
        }
        panel->setFrame({(wb.size.width - width) / 2, (wb.size.height - y) / 2, width, y});
        panel->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                   AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    }
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles, AlertControllerStyle style) {
    auto a = std::make_shared<AlertView>();
    a->title_ = std::move(title);
    a->message_ = std::move(message);
    a->delegate_ = std::move(delegate);
    a->style_ = style;
    bool hasCancel = !cancelButtonTitle.empty();
    if (hasCancel && style == AlertControllerStyle::Alert) {
        a->cancelIndex_ = 0;
        a->titles_.push_back(cancelButtonTitle);
    }
    for (auto& t : otherButtonTitles) a->titles_.push_back(t);
    if (hasCancel && style == AlertControllerStyle::ActionSheet) {
        // The size before the push is the index the cancel button is about to get. Without a
        // cancel title cancelIndex_ stays -1, which matches no button.
        a->cancelIndex_ = int(a->titles_.size());
        a->titles_.push_back(cancelButtonTitle);
    }
    return a;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < int(titles_.size()) ? titles_[size_t(index)] : std::string();
}

void AlertView::show() {
    if (controller_) return;
    ViewController* top = topmostController();
    if (!top) {
        ORV_LOG("AlertView: no window to show \"%s\" in", title_.c_str());
        return;
    }
    controller_ = AlertController::alertControllerWithTitle(title_, message_, style_);
    // The view owns itself while it is shown, so a caller may drop its pointer right after show.
    // The action handler releases this reference.
    self_ = shared_from_this();
    std::weak_ptr<AlertView> weak = self_;
    // Actions are added in title order, so an action's index is also its button index. onPress and
    // dismissWithClickedButtonIndex depend on that. At most one index equals cancelIndex_, so
    // addAction refuses none of them.
    for (size_t i = 0; i < titles_.size(); ++i) {
        int index = int(i);
        controller_->addAction(AlertAction::actionWithTitle(
            titles_[i], index == cancelIndex_ ? AlertActionStyle::Cancel : AlertActionStyle::Default,
            [weak, index](const AlertAction&) {
                auto self = weak.lock();
                if (!self) return;
                // Takes over the self reference so the view outlives the delegate and callback
                // calls below. Both members are cleared first, so isVisible is already false there
                // and either of them may call show again.
                auto keep = self->self_;
                self->self_.reset();
                self->controller_.reset();
                if (auto d = self->delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*self, index);
                if (self->callback_) self->callback_(*self, index);
            }));
    }
    // The view owns the controller, so a strong capture here would be a cycle.
    controller_->onPress = [weak](size_t i) {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) d->alertViewClickedButtonAtIndex(*self, int(i));
    };
    top->presentViewController(controller_, true);
}

void AlertView::dismissWithClickedButtonIndex(int index) {
    // Does nothing before show or once the handler has cleared controller_. Otherwise the press
    // takes the same way as a tap, with both delegate calls and the callback.
    if (controller_ && index >= 0 && index < int(titles_.size())) controller_->pressAction(size_t(index));
}

} // namespace ui
