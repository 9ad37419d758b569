#pragma once
// What the toolbar and its panels build their buttons from: menu images
// drawn additively, two-state toggles of such images, a menu holding one
// item, captions in upper case.
#include <string>

#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"

namespace panelart {

// Every image of the item adds its light (GL_SRC_ALPHA, GL_ONE).
void setAdditive(engine::MenuItemSprite& item);

// State 0 shows `first` with `firstPressed` while pressed, state 1 `second`
// with `secondPressed`; all four additive.
engine::MenuItemTogglePtr toggle(const std::string& first, const std::string& firstPressed, const std::string& second,
                                 const std::string& secondPressed, engine::MenuItem::Callback callback);

// The item at the origin of `menu` (a new one unless given), the menu at `at`.
engine::MenuPtr menuOf(const engine::MenuItemPtr& item, Point at, engine::MenuPtr menu = nullptr);

// ASCII letters in upper case, the rest as it is.
std::string upperCase(std::string text);

} // namespace panelart
