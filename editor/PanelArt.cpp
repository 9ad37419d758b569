/*
 * Builds menu pieces with additive images and places a menu around one item.
 */
#include "editor/PanelArt.h"

#include <algorithm>
#include <cctype>

namespace panelart {

using namespace engine;

void setAdditive(MenuItemSprite& item) {
    // An item may lack some of its images, so null entries are skipped.
    for (const SpritePtr& image : {item.normalImage(), item.selectedImage(), item.disabledImage()})
        if (image) image->setBlendFunc(kBlendAdditive);
}

MenuItemTogglePtr toggle(const std::string& first, const std::string& firstPressed, const std::string& second,
                         const std::string& secondPressed, MenuItem::Callback callback) {
    auto off = MenuItemImage::create(first, firstPressed);
    auto on = MenuItemImage::create(second, secondPressed);
    setAdditive(*off);
    setAdditive(*on);
    // The order of the list gives the state numbers: off is 0, on is 1.
    return MenuItemToggle::create({off, on}, std::move(callback));
}

MenuPtr menuOf(const MenuItemPtr& item, Point at, MenuPtr menu) {
    if (!menu) menu = Menu::create();
    menu->addChild(item);
    // The place is set on the menu and the item stays at its origin, so a menu passed in moves
    // together with whatever it already holds.
    menu->setPosition(at);
    item->setPosition({0, 0});
    return menu;
}

std::string upperCase(std::string text) {
    // The unsigned parameter matters: toupper does not accept negative values, which a signed char
    // gives for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return text;
}

} // namespace panelart
