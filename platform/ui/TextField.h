#pragma once
// A one-line text field. Tapping it makes it the first responder: the
// window's keyboard input (Keyboard below, fed from the host's key events)
// goes to it until it resigns. Beginning and ending editing post the
// keyboard notifications; a desktop keyboard covers nothing, so their
// frames are empty rectangles at the bottom of the window.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ui {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // The byte range of the text (UTF-8) replaced by `replacement`.
    virtual bool shouldChangeCharactersInRange(TextField&, size_t /*location*/, size_t /*length*/,
                                               const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// The userInfo of the keyboard notifications.
struct KeyboardInfo {
    Rect frameBegin, frameEnd;
    double animationDuration = 0.25;
};
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p);
    const Font& font() const { return label_->font(); }
    void setFont(Font f) { label_->setFont(std::move(f)); }
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return label_->textAlignment(); }
    void setTextAlignment(TextAlignment a) { label_->setTextAlignment(a); }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle s);
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType k) { returnKey_ = k; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    bool isEditing() const { return editing_; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // The field receiving keyboard input, or null.
    static TextField* firstResponder();

    // Editing at the caret (a byte index of the text, at the end after
    // setText): typed text goes in before it, Backspace takes the character
    // before it.
    size_t caretPosition() const { return caret_; }
    void insertText(const std::string& utf8);
    void deleteBackward();
    // One character to the left or right, or to the start or the end.
    enum class CaretMove { Left, Right, Start, End };
    void moveCaret(CaretMove move);
    // Return: asks the delegate, sends editing-did-end-on-exit.
    void returnKey();

    void touchesEnded(const engine::TouchSet& touches) override;
    void layoutSubviews() override;

private:
    void replace(size_t location, size_t length, const std::string& with);
    void refresh();
    void placeCaret();
    std::string text_, placeholder_;
    Color textColor_{0, 0, 0, 1};
    TextBorderStyle border_ = TextBorderStyle::None;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool clearsOnBegin_ = false;
    bool editing_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> caretView_;   // shown while editing
    size_t caret_ = 0;
};

// Keyboard input of the window, for the host to call with its key events.
namespace Keyboard {
// Up and Down go to the start and the end of the one line.
enum class Key { Return, Backspace, Escape, Tab, Left, Right, Up, Down, Home, End };
// Text typed (UTF-8); false when no field takes it.
bool insertText(const std::string& utf8);
bool pressKey(Key key);
} // namespace Keyboard

} // namespace ui
