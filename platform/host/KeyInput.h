#pragma once
// The window's keys as the UI's keyboard input (ui::Keyboard): Return,
// Backspace, Escape, Tab, the arrows, Home and End go to the text field
// being edited; text comes from the input method, or from the key's own
// character where none took the key. Keys held with Control, Alt or Super
// are shortcuts, not text. Each call says whether a field took the input.
#include <string>

namespace host {

namespace KeyInput {
bool keyPressed(unsigned keyval, bool shortcutModifier);
bool textCommitted(const std::string& utf8);
} // namespace KeyInput

} // namespace host
