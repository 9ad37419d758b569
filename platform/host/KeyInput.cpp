/*
 * Turns GDK key values into calls on ui::Keyboard: editing keys by name first, then whatever has a
 * printable character as text. The result says whether the input was taken.
 */
#include "platform/host/KeyInput.h"

#include <gdk/gdk.h>

#include "platform/ui/TextField.h"

namespace host::KeyInput {

bool keyPressed(unsigned keyval, bool shortcutModifier) {
    using Key = ui::Keyboard::Key;
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return ui::Keyboard::pressKey(Key::Return);
    case GDK_KEY_BackSpace: return ui::Keyboard::pressKey(Key::Backspace);
    case GDK_KEY_Escape: return ui::Keyboard::pressKey(Key::Escape);
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return ui::Keyboard::pressKey(Key::Tab);
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return ui::Keyboard::pressKey(Key::Left);
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return ui::Keyboard::pressKey(Key::Right);
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return ui::Keyboard::pressKey(Key::Up);
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return ui::Keyboard::pressKey(Key::Down);
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return ui::Keyboard::pressKey(Key::Home);
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return ui::Keyboard::pressKey(Key::End);
    default: break;
    }
    // Checked after the switch, so Control with Left still arrives as Left, while Control with a
    // letter inserts nothing.
    if (shortcutModifier) return false;
    gunichar c = gdk_keyval_to_unicode(keyval);
    // Keys without a character give 0, and control characters are not text.
    if (c == 0 || !g_unichar_isprint(c)) return false;
    // g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed array supplies it.
    char utf8[8] = {};
    g_unichar_to_utf8(c, utf8);
    return textCommitted(utf8);
}

bool textCommitted(const std::string& utf8) {
    if (utf8.empty() || !ui::TextField::firstResponder()) return false;
    return ui::Keyboard::insertText(utf8);
}

} // namespace host::KeyInput
