#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kTextInset = 7;
const Color kPlaceholder{0.7, 0.7, 0.75, 1};
TextField* g_firstResponder = nullptr;

void postKeyboard(const char* name) {
    Window* w = Window::keyWindow();
    double bottom = w ? w->bounds().size.height : 0, width = w ? w->bounds().size.width : 0;
    KeyboardInfo info{{0, bottom, width, 0}, {0, bottom, width, 0}, 0.25};
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

// Length in bytes of the last UTF-8 character of s.
size_t lastCharLength(const std::string& s) {
    size_t n = s.size();
    if (n == 0) return 0;
    size_t i = n - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return n - i;
}
} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame) { return std::make_shared<TextField>(frame); }

TextField::TextField(const Rect& frame) : Control(frame) {
    label_ = Label::create();
    label_->setUserInteractionEnabled(false);
    label_->setFont(Font::systemFontOfSize(17));
    addSubview(label_);
    refresh();
}

TextField::~TextField() {
    if (g_firstResponder == this) g_firstResponder = nullptr;
}

void TextField::setText(std::string t) {
    text_ = std::move(t);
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
    label_->setText(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? kPlaceholder : textColor_);
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    double inset = border_ == TextBorderStyle::None ? 0 : kTextInset;
    label_->setFrame({b.origin.x + inset, b.origin.y, std::max(0.0, b.size.width - 2 * inset), b.size.height});
}

TextField* TextField::firstResponder() { return g_firstResponder; }

bool TextField::isFirstResponder() const { return g_firstResponder == this; }

bool TextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!isEnabled()) return false;
    auto keep = std::static_pointer_cast<TextField>(shared_from_this());
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (g_firstResponder && !g_firstResponder->resignFirstResponder()) return false;
    g_firstResponder = this;
    editing_ = true;
    if (clearsOnBegin_) setText("");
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
    editing_ = false;
    if (g_firstResponder == this) g_firstResponder = nullptr;
    postKeyboard(kKeyboardWillHideNotification);
    if (d) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    postKeyboard(kKeyboardDidHideNotification);
    return true;
}

void TextField::replace(size_t location, size_t length, const std::string& with) {
    if (location > text_.size() || length > text_.size() - location) return;
    auto d = delegate();
    if (d && !d->shouldChangeCharactersInRange(*this, location, length, with)) return;
    text_.replace(location, length, with);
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
    if (!clean.empty()) replace(text_.size(), 0, clean);
}

void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    size_t n = lastCharLength(text_);
    replace(text_.size() - n, n, "");
}

void TextField::returnKey() {
    if (!editing_) return;
    auto keep = std::static_pointer_cast<TextField>(shared_from_this());
    auto d = delegate();
    if (d && !d->textFieldShouldReturn(*this)) return;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::touchesEnded(const engine::TouchSet& touches) {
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

bool pressKey(Key key) {
    TextField* f = TextField::firstResponder();
    if (!f) return false;
    switch (key) {
    case Key::Return: f->returnKey(); break;
    case Key::Backspace: f->deleteBackward(); break;
    case Key::Escape:
    case Key::Tab: f->resignFirstResponder(); break;
    }
    return true;
}

} // namespace Keyboard

} // namespace ui
