/*
 * Keeps one line of UTF-8 text with a byte caret and draws both through a child label and a thin
 * caret view. Host key events enter through the Keyboard functions, go to the one field held in
 * g_firstResponder, and reach the text through replace(), which asks the delegate, moves the
 * caret, redraws and then announces the change. Setting the text from code skips the delegate and
 * the events. editing_ and g_firstResponder change together when editing begins or ends, and the
 * editing methods do nothing while editing_ is false.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kTextInset = 7;
const Color kPlaceholder{0.7, 0.7, 0.75, 1};
TextField* g_firstResponder = nullptr;

// Both frames are the same empty strip along the bottom edge of the key window, so an observer
// that shifts content by the keyboard height shifts it by 0. Without a key window the strip sits
// at 0 with no width.
void postKeyboard(const char* name) {
    Window* w = Window::keyWindow();
    double bottom = w ? w->bounds().size.height : 0, width = w ? w->bounds().size.width : 0;
    KeyboardInfo info{{0, bottom, width, 0}, {0, bottom, width, 0}, 0.25};
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

// UTF-8 continuation bytes have the bit form 10xxxxxx. Skipping them keeps the caret from landing
// inside a character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the UTF-8 character before byte `i` of s (0 at the start).
size_t previousChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    // In "aé" (bytes 0, 1 and 2) a start at 3 steps to 2, a continuation byte, and then to 1,
    // where é begins.
    --i;
    while (i > 0 && continuation(s[i])) --i;
    return i;
}

// The end of the UTF-8 character at byte `i` of s.
size_t nextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && continuation(s[i])) ++i;
    return i;
}

constexpr double kCaretWidth = 2;
} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame) { return std::make_shared<TextField>(frame); }

TextField::TextField(const Rect& frame) : Control(frame) {
    label_ = Label::create();
    // Touches pass through the label and the caret to the field itself, so a tap on the text still
    // counts as a tap on the control.
    label_->setUserInteractionEnabled(false);
    label_->setFont(Font::systemFontOfSize(17));
    addSubview(label_);
    caretView_ = View::create();
    caretView_->setUserInteractionEnabled(false);
    caretView_->setHidden(true);
    addSubview(caretView_);
    refresh();
}

TextField::~TextField() {
    // g_firstResponder is a raw pointer that owns nothing, so a field that dies while editing has
    // to clear it or the next key would reach a destroyed object.
    if (g_firstResponder == this) g_firstResponder = nullptr;
}

void TextField::setText(std::string t) {
    text_ = std::move(t);
    // The old caret could lie past the end of the new text or inside one of its characters, so it
    // moves to the end.
    caret_ = text_.size();
    refresh();
}

void TextField::setPlaceholder(std::string p) {
    placeholder_ = std::move(p);
    refresh();
}

void TextField::setTextColor(const Color& c) {
    textColor_ = c;
    refresh();
}

void TextField::setBorderStyle(TextBorderStyle s) {
    border_ = s;
    switch (s) {
    case TextBorderStyle::RoundedRect:
        // RoundedRect is the one style that paints a background. Switching to another style later
        // leaves this white in place.
        setBackgroundColor(Color{1, 1, 1, 1});
        layer().setCornerRadius(5);
        layer().setBorderWidth(0.5);
        layer().setBorderColor(Color{0.8, 0.8, 0.8, 1});
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        layer().setCornerRadius(0);
        layer().setBorderWidth(1);
        layer().setBorderColor(Color{0, 0, 0, 1});
        break;
    case TextBorderStyle::None:
        layer().setCornerRadius(0);
        layer().setBorderWidth(0);
        break;
    }
    setNeedsLayout();
}

void TextField::refresh() {
    bool empty = text_.empty();
    // Text and placeholder share one label, so each change of text, placeholder or colour has to
    // come through here to pick the right pair.
    label_->setText(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? kPlaceholder : textColor_);
    placeCaret();
}

void TextField::placeCaret() {
    caretView_->setHidden(!editing_);
    if (!editing_) return;
    Rect lf = label_->frame();
    // The caret is 1.2 times the point size, 20.4 for a 17 point font, but no taller than the
    // label.
    double height = std::min(lf.size.height, font().pointSize * 1.2);
    double x = text_.empty() ? label_->caretPosition(0) : label_->caretPosition(caret_);
    // Centres the caret on the character edge and keeps it within the label. The inner max keeps
    // the upper limit from dropping below the lower one when the label is narrower than the caret,
    // which std::clamp requires.
    x = std::clamp(lf.minX() + x - kCaretWidth / 2, lf.minX(), std::max(lf.minX(), lf.maxX() - kCaretWidth));
    caretView_->setFrame({x, lf.midY() - height / 2, kCaretWidth, height});
    caretView_->setBackgroundColor(tintColor());
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    double inset = border_ == TextBorderStyle::None ? 0 : kTextInset;
    // With a border, a field 100 wide gives the label 86. Below 14 the width stops at 0 instead of
    // going negative.
    label_->setFrame({b.origin.x + inset, b.origin.y, std::max(0.0, b.size.width - 2 * inset), b.size.height});
    placeCaret();
}

TextField* TextField::firstResponder() { return g_firstResponder; }

bool TextField::isFirstResponder() const { return g_firstResponder == this; }

bool TextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!isEnabled()) return false;
    // Delegate and event handlers may drop the last outside reference to the field, so this one
    // keeps it alive until the method returns. The field must already be owned by a shared_ptr.
    auto keep = std::static_pointer_cast<TextField>(shared_from_this());
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    // This field's delegate is asked first, then the current field must give way. If either
    // refuses, nothing has changed here yet.
    if (g_firstResponder && !g_firstResponder->resignFirstResponder()) return false;
    g_firstResponder = this;
    editing_ = true;
    if (clearsOnBegin_) setText("");
    placeCaret();
    postKeyboard(kKeyboardWillShowNotification);
    if (d) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    postKeyboard(kKeyboardDidShowNotification);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) return true;
    auto keep = std::static_pointer_cast<TextField>(shared_from_this());
    auto d = delegate();
    if (d && !d->textFieldShouldEndEditing(*this)) return false;
    // Cleared before anyone is told, so a handler that calls resignFirstResponder again gets true
    // at once instead of ending the edit twice.
    editing_ = false;
    if (g_firstResponder == this) g_firstResponder = nullptr;
    placeCaret();
    postKeyboard(kKeyboardWillHideNotification);
    if (d) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    postKeyboard(kKeyboardDidHideNotification);
    return true;
}

void TextField::replace(size_t location, size_t length, const std::string& with) {
    // Testing location first means the subtraction cannot wrap around below zero.
    if (location > text_.size() || length > text_.size() - location) return;
    auto d = delegate();
    if (d && !d->shouldChangeCharactersInRange(*this, location, length, with)) return;
    text_.replace(location, length, with);
    // A caret at or after the replaced range shifts with the text, and one inside it goes to the
    // end of the new text. Backspace after é in "aéb" has caret 3, location 1 and length 2, giving
    // 3 - 2 + 0 = 1.
    if (caret_ >= location + length) caret_ = caret_ - length + with.size();
    else if (caret_ > location) caret_ = location + with.size();
    refresh();
    sendActionsForControlEvents(ControlEventEditingChanged);
    foundation::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& utf8) {
    if (!editing_ || utf8.empty()) return;
    // One line: line breaks are not text here.
    std::string clean;
    for (char c : utf8)
        if (c != '\n' && c != '\r') clean += c;
    // The whole string goes in as one change, so pasted text asks the delegate once, not once per
    // character.
    if (!clean.empty()) replace(caret_, 0, clean);
}

void TextField::deleteBackward() {
    if (!editing_ || caret_ == 0) return;
    size_t start = previousChar(text_, caret_);
    replace(start, caret_ - start, "");
}

void TextField::moveCaret(CaretMove move) {
    if (!editing_) return;
    switch (move) {
    case CaretMove::Left: caret_ = previousChar(text_, caret_); break;
    case CaretMove::Right: caret_ = nextChar(text_, caret_); break;
    case CaretMove::Start: caret_ = 0; break;
    case CaretMove::End: caret_ = text_.size(); break;
    }
    placeCaret();
}

void TextField::returnKey() {
    if (!editing_) return;
    auto keep = std::static_pointer_cast<TextField>(shared_from_this());
    auto d = delegate();
    if (d && !d->textFieldShouldReturn(*this)) return;
    // Return sends the event and leaves the field editing. Ending the edit is up to a handler.
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::touchesEnded(const engine::TouchSet& touches) {
    // Read before the base class handles the touch, since that may end the tracking.
    bool wasTracking = isTracking();
    Control::touchesEnded(touches);
    if (wasTracking && isTouchInside()) becomeFirstResponder();
}

namespace Keyboard {

bool insertText(const std::string& utf8) {
    TextField* f = TextField::firstResponder();
    if (!f) return false;
    f->insertText(utf8);
    return true;
}

// True means a field had the focus, not that the key changed something: Tab returns true even if
// the delegate refuses to end editing.
bool pressKey(Key key) {
    TextField* f = TextField::firstResponder();
    if (!f) return false;
    switch (key) {
    case Key::Return: f->returnKey(); break;
    case Key::Backspace: f->deleteBackward(); break;
    case Key::Escape:
    case Key::Tab: f->resignFirstResponder(); break;
    case Key::Left: f->moveCaret(TextField::CaretMove::Left); break;
    case Key::Right: f->moveCaret(TextField::CaretMove::Right); break;
    case Key::Up:
    case Key::Home: f->moveCaret(TextField::CaretMove::Start); break;
    case Key::Down:
    case Key::End: f->moveCaret(TextField::CaretMove::End); break;
    }
    return true;
}

} // namespace Keyboard

} // namespace ui
