#pragma once
// Pieces the editing panels share: the grey band along the bottom of the
// window, glyph buttons drawn additively at the panels' button scale, and
// one-item menus.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"
#include "platform/engine/Sprite.h"

class PanelParts {
public:
    static constexpr const char* kBandFile = "panelColorGrey.png";

    // "panelColorGrey.png" across the window, `height` points high from the
    // bottom edge; null (logged) when the picture is missing.
    static engine::SpritePtr band(float height);
    // An image item of the two pictures, blended (source alpha, one), at
    // half the content scale.
    static engine::MenuItemImagePtr glyphItem(const std::string& normal, const std::string& pressed,
                                              engine::MenuItem::Callback action);
    static engine::MenuPtr menuAt(std::vector<engine::MenuItemPtr> items, Point at);
    static bool isPad();
    static float contentScale();
};
