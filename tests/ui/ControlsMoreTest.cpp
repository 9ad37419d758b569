/*
 * Tries out alerts, sliders, text fields and pull-to-refresh in a window with a root view
 * controller, by simulated touches and keys as well as direct calls. SetUp gives the window that
 * root, on which alerts are presented, and tapView presses a view at its centre. Callbacks append
 * to logs or raise counters that the tests compare: straight after the input for immediate
 * effects, after settle() for those that wait for an animation.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;

namespace {

class Widgets : public UIWindowTest {
protected:
    void SetUp() override {
        UIWindowTest::SetUp();
        root_ = std::make_shared<ViewController>();
        window_->setRootViewController(root_);
    }
    void tapView(View* v) {
        // A null view returns from this helper only; the calling test goes on.
        ASSERT_NE(v, nullptr);
        Rect r = v->convertRectToView(v->bounds(), nullptr);
        tap({r.midX(), r.midY()});
    }
    std::shared_ptr<ViewController> root_;
};

struct AlertLog : AlertViewDelegate {
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { log.push_back("clicked " + std::to_string(i)); }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override {
        // Adds " visible" if the alert still counts as shown, so the exact match in the test below
        // also proves that it has gone.
        log.push_back("dismissed " + std::to_string(i) + (a.isVisible() ? " visible" : ""));
    }
};

} // namespace

TEST_F(Widgets, AlertsReportTheButtonIndexAfterTheyHaveGone) {
    // An alert numbers Cancel 0 and the others from 1. An action sheet numbers the others from 0
    // and Cancel last, so after Original and Square it is 2.
    struct Case {
        AlertControllerStyle style;
        std::vector<std::string> others;
        std::string pressed;
        int index;
        int cancelIndex;
    } cases[] = {
        {AlertControllerStyle::Alert, {"Use iCloud"}, "Use iCloud", 1, 0},
        {AlertControllerStyle::Alert, {"Keep a Local Copy", "Keep on iCloud Only"}, "Cancel", 0, 0},
        {AlertControllerStyle::Alert, {"Keep a Local Copy", "Keep on iCloud Only"}, "Keep on iCloud Only", 2, 0},
        {AlertControllerStyle::ActionSheet, {"Original", "Square"}, "Square", 1, 2},
        {AlertControllerStyle::ActionSheet, {"Original", "Square"}, "Cancel", 2, 2},
    };
    for (auto& c : cases) {
        auto delegate = std::make_shared<AlertLog>();
        int callbackIndex = -1;
        auto alert = AlertView::create("Delete Project?", "Do you want to delete this Project?", delegate, "Cancel",
                                       c.others, c.style);
        alert->setCallback([&](AlertView&, int i) { callbackIndex = i; });
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
        // Lets the end of the pass check that nothing holds on to the alert once it is dismissed.
        std::weak_ptr<AlertView> weak = alert;
        alert->show();
        alert.reset();   // it keeps itself while shown
        settle();
        auto shown = weak.lock();
        ASSERT_TRUE(shown);
        ASSERT_EQ(root_->presentedViewController(), shown->controller());
        // Press the button with that title on screen.
        auto& ctl = *shown->controller();
        size_t action = 0;
        for (size_t i = 0; i < ctl.actions().size(); ++i)
            if (ctl.actions()[i].title == c.pressed) action = i;
        View* button = ctl.buttonForAction(action);
        // Drops the strong reference taken for the lookup, which would otherwise keep the alert
        // from expiring within this pass.
        shown.reset();
        tapView(button);
        // Checked before settle(): the click is reported at once, the dismissal only later.
        EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked " + std::to_string(c.index)})) << c.pressed;
        settle();
        EXPECT_EQ(delegate->log.back(), "dismissed " + std::to_string(c.index)) << c.pressed;
        EXPECT_EQ(callbackIndex, c.index);
        EXPECT_EQ(root_->presentedViewController(), nullptr);
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(Widgets, AlertButtonsPressOnceAndASecondCancelIsRefused) {
    int runs = 0;
    auto a = AlertController::alertControllerWithTitle("T", "M", AlertControllerStyle::Alert);
    a->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::Default, [&](const AlertAction&) { ++runs; }));
    a->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
    {
        foundation::Log::Capture log;
        a->addAction(AlertAction::actionWithTitle("Cancel again", AlertActionStyle::Cancel));
        EXPECT_TRUE(log.contains("second cancel"));
    }
    EXPECT_EQ(a->actions().size(), 2u);
    // The order lists action indices from left to right: Cancel was added second, so it is 1.
    EXPECT_EQ(a->buttonOrder(), (std::vector<size_t>{1, 0}));   // two buttons: cancel on the left
    root_->presentViewController(a, false);
    settle();
    // The second press comes before the dismissal has settled, and the handler must still run only
    // once.
    a->pressAction(0);
    a->pressAction(0);
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(Widgets, SlidersFollowTheThumbAndReportChanges) {
    auto slider = Slider::create({10, 100, 228, 28});   // the thumb travels 200 points
    slider->setMinimumValue(-0.25f);
    slider->setMaximumValue(0.25f);
    window_->addSubview(slider);
    std::vector<float> changes;
    int ups = 0;
    slider->addTarget([&](Control& c) { changes.push_back(static_cast<Slider&>(c).value()); }, ControlEventValueChanged);
    slider->addTarget([&](Control&) { ++ups; }, ControlEventTouchUpInside);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // The thumb's centre is at x = 10 + 14 + 100.
    drag({{124, 114}, {174, 114}, {500, 114}});
    // The range of 0.5 is spread over 200 points: the move from 124 to 174 adds 50 / 200 * 0.5 =
    // 0.125, and the one to 500 is held at the maximum, 0.25.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes.front(), 0.125f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(ups, 0);   // lifted far outside
    // Not continuous: one change at the end; a touch off the thumb moves nothing.
    slider->setContinuous(false);
    changes.clear();
    // At the maximum the thumb's centre is at 10 + 14 + 200 = 224, so the drag must start there;
    // it ends in the middle, value 0, and inside the slider, which gives the touch-up.
    drag({{224, 114}, {124, 114}, {124, 120}});
    EXPECT_EQ(changes, (std::vector<float>{0}));
    EXPECT_EQ(ups, 1);
    // The thumb is back at 124, so a touch at 30 misses it.
    drag({{30, 114}, {60, 114}});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->setValue(NAN);
    // Checked after both calls: a NaN before it does not keep 9 from being held at the maximum.
    slider->setValue(9);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

TEST_F(Widgets, TextFieldsEditFromTheKeyboardAndPostItsNotifications) {
    struct Delegate : TextFieldDelegate {
        std::vector<std::string> log;
        bool refuseDigits = true;
        void textFieldDidBeginEditing(TextField&) override { log.push_back("begin"); }
        void textFieldDidEndEditing(TextField& f) override { log.push_back("end " + f.text()); }
        bool shouldChangeCharactersInRange(TextField&, size_t, size_t, const std::string& s) override {
            // Looks at the first byte only, so "e 2\nX" passes although it holds a digit, while
            // "9" is refused; an empty string passes too. The cast is needed because isdigit is
            // undefined for negative char values.
            return !(refuseDigits && !s.empty() && isdigit(static_cast<unsigned char>(s[0])));
        }
        bool textFieldShouldReturn(TextField& f) override {
            log.push_back("return");
            f.resignFirstResponder();
            return true;
        }
    };
    auto d = std::make_shared<Delegate>();
    auto field = TextField::create({20, 20, 200, 30});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setText("Café");
    field->setDelegate(d);
    window_->addSubview(field);
    std::vector<std::string> notes;
    auto& nc = foundation::NotificationCenter::defaultCenter();
    auto t1 = nc.observe(kKeyboardWillShowNotification, [&](const foundation::Notification& n) {
        notes.push_back("show");
        EXPECT_EQ(std::any_cast<KeyboardInfo>(n.userInfo).frameEnd.size.height, 0);
    });
    auto t2 = nc.observe(kKeyboardWillHideNotification, [&](const foundation::Notification&) { notes.push_back("hide"); });

    EXPECT_FALSE(Keyboard::insertText("x"));   // no field is editing
    tap({100, 35});
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(TextField::firstResponder(), field.get());
    // The é takes more than one byte in UTF-8, so removing a single byte would leave a broken
    // character.
    Keyboard::pressKey(Keyboard::Key::Backspace);   // removes the whole é
    Keyboard::insertText("e 2\nX");
    EXPECT_EQ(field->text(), "Cafe 2X");   // the line break dropped
    d->refuseDigits = true;
    Keyboard::insertText("9");
    EXPECT_EQ(field->text(), "Cafe 2X");
    Keyboard::pressKey(Keyboard::Key::Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    // The Return key calls textFieldShouldReturn, which logs before it resigns, so "return" comes
    // ahead of "end".
    EXPECT_EQ(d->log, (std::vector<std::string>{"begin", "return", "end Cafe 2X"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(Widgets, PullingTheScrollViewDownRefreshesOnce) {
    auto scroll = ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 1000});
    window_->addSubview(scroll);
    auto refresh = RefreshControl::create();
    scroll->addSubview(refresh);
    EXPECT_EQ(scroll->refreshControl(), refresh.get());
    int fired = 0;
    refresh->addTarget([&](Control&) { ++fired; }, ControlEventValueChanged);
    // The rubber band halves the pull: 140 points of finger pull the content 65.
    drag({{100, 100}, {100, 110}, {100, 200}, {100, 250}});
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    settle();
    // While refreshing, the content rests pulled down by the trigger distance instead of springing
    // back to 0.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -RefreshControl::kTriggerDistance);
    drag({{100, 100}, {100, 110}, {100, 250}});
    EXPECT_EQ(fired, 1);   // already refreshing
    settle();
    // Settling did not end the refresh; this call does, and the content then goes back to offset
    // 0.
    refresh->endRefreshing();
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(refresh->isRefreshing());
}
