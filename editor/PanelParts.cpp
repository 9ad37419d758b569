/*
 * Makes the band, glyph buttons and menus for the panels, sized from the director's window and
 * content scale.
 */
#include "editor/PanelParts.h"

#include "editor/DeviceConfiguration.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

using namespace engine;

SpritePtr PanelParts::band(float height) {
    SpritePtr band = Sprite::create(kBandFile);
    if (!band) {
        ORV_LOG("Panel: %s is missing", kBandFile);
        return nullptr;
    }
    const Director& d = Director::sharedDirector();
    const Size win = d.winSize(), s = band->contentSize();
    // An empty picture would divide by zero, so it stays unscaled. The width comes to twice the
    // window times the content scale: for a 320 window, a picture 64 wide and scale 2, the factor
    // is 20 and the band 1280 wide. Anchored at its bottom centre, it overhangs both sides
    // equally.
    if (s.width > 0 && s.height > 0) {
        band->setScaleX(float(2 * win.width / s.width * d.contentScaleFactor()));
        band->setScaleY(float(height / s.height));
    }
    band->setAnchorPoint({0.5, 0});
    band->setPosition({win.width / 2, 0});
    return band;
}

MenuItemImagePtr PanelParts::glyphItem(const std::string& normal, const std::string& pressed,
                                       MenuItem::Callback action) {
    MenuItemImagePtr item = MenuItemImage::create(normal, pressed, std::move(action));
    for (const SpritePtr& image : {item->normalImage(), item->selectedImage()})
        if (image) image->setBlendFunc(kBlendAdditive);
    // Content scale 2 shows the pictures at scale 1, content scale 1 at half.
    item->setScale(contentScale() * 0.5f);
    return item;
}

MenuPtr PanelParts::menuAt(std::vector<MenuItemPtr> items, Point at) {
    MenuPtr menu = Menu::create(std::move(items));
    // Only the menu is placed; the items keep their own positions relative to it.
    menu->setPosition(at);
    return menu;
}

bool PanelParts::isPad() { return !DeviceConfiguration::isPhoneIdiom(); }

float PanelParts::contentScale() { return Director::sharedDirector().contentScaleFactor(); }
