/*
 * Drives host::KeyInput through keyPressed and textCommitted and checks what a ui::TextField makes
 * of them. Neither call names the field: both return false until it becomes first responder, and
 * keys are refused again once its editing has ended. The table's steps run in order on one field,
 * so each row starts from the text and caret left by the row before.
 */
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/host/KeyInput.h"
#include "platform/ui/TextField.h"

namespace {

struct Step {
    const char* what;
    unsigned keyval;       // 0: the input method commits `text`
    const char* text;
    bool shortcut;
    bool taken;
    const char* fieldText;
    // A byte offset into the UTF-8 text, not a count of letters: the two-byte letter committed at
    // 1 leaves the caret at 3.
    size_t caret;
};

} // namespace

TEST(KeyInput, KeysAndTextReachTheFieldBeingEdited) {
    auto field = ui::TextField::create({0, 0, 200, 30});
    EXPECT_FALSE(host::KeyInput::keyPressed(GDK_KEY_a, false)) << "no field is editing";
    EXPECT_FALSE(host::KeyInput::textCommitted("a"));
    int returns = 0;
    field->addTarget([&](ui::Control&) { ++returns; }, ui::ControlEventEditingDidEndOnExit);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The literals are split after \xA9 because a following B or c is a hex digit and would be
    // read as part of the escape.
    const Step steps[] = {
        {"a", GDK_KEY_a, nullptr, false, true, "a", 1},
        {"B", GDK_KEY_B, nullptr, false, true, "aB", 2},
        {"c", GDK_KEY_c, nullptr, false, true, "aBc", 3},
        {"left", GDK_KEY_Left, nullptr, false, true, "aBc", 2},
        {"left on the keypad", GDK_KEY_KP_Left, nullptr, false, true, "aBc", 1},
        {"committed text goes in at the caret", 0, "\xC3\xA9", false, true, "a\xC3\xA9" "Bc", 3},
        {"right", GDK_KEY_Right, nullptr, false, true, "a\xC3\xA9" "Bc", 4},
        {"backspace", GDK_KEY_BackSpace, nullptr, false, true, "a\xC3\xA9" "c", 3},
        {"left over the two-byte letter", GDK_KEY_Left, nullptr, false, true, "a\xC3\xA9" "c", 1},
        {"home", GDK_KEY_Home, nullptr, false, true, "a\xC3\xA9" "c", 0},
        {"backspace at the start", GDK_KEY_BackSpace, nullptr, false, true, "a\xC3\xA9" "c", 0},
        {"down goes to the end", GDK_KEY_Down, nullptr, false, true, "a\xC3\xA9" "c", 4},
        {"up goes to the start", GDK_KEY_Up, nullptr, false, true, "a\xC3\xA9" "c", 0},
        {"end", GDK_KEY_End, nullptr, false, true, "a\xC3\xA9" "c", 4},
        {"Ctrl+x is no text", GDK_KEY_x, nullptr, true, false, "a\xC3\xA9" "c", 4},
        {"a key without a character", GDK_KEY_F5, nullptr, false, false, "a\xC3\xA9" "c", 4},
        {"space", GDK_KEY_space, nullptr, false, true, "a\xC3\xA9" "c ", 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        bool taken = s.keyval ? host::KeyInput::keyPressed(s.keyval, s.shortcut) : host::KeyInput::textCommitted(s.text);
        EXPECT_EQ(taken, s.taken);
        EXPECT_EQ(field->text(), s.fieldText);
        EXPECT_EQ(field->caretPosition(), s.caret);
    }
    // Return leaves the field editing, so the keypad's Enter is taken too and the target has run
    // twice. Only Escape ends the editing.
    EXPECT_TRUE(host::KeyInput::keyPressed(GDK_KEY_Return, false));
    EXPECT_TRUE(host::KeyInput::keyPressed(GDK_KEY_KP_Enter, false));
    EXPECT_EQ(returns, 2);
    EXPECT_TRUE(host::KeyInput::keyPressed(GDK_KEY_Escape, false));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(host::KeyInput::keyPressed(GDK_KEY_z, false));
    EXPECT_EQ(field->text(), "a\xC3\xA9" "c ");
}
