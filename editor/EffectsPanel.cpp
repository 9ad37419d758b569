/*
 * Builds the effect picker's nodes and turns its taps and drags into calls on the toolbar and the
 * canvas. Creating the panel makes the band, the category strip and the two scrollers' bounds; a
 * grid exists only after loadEffectsMenu, reached through initEffectsMenu or a tapped category,
 * and each load replaces the grid before it. Touches go to both scrollers, which move the strips'
 * layers rather than the menus in them. The toolbar is told the category and the strip positions,
 * the canvas the id of a tapped effect.
 */
#include "editor/EffectsPanel.h"

#include "editor/CanvasHub.h"
#include "editor/DeviceConfiguration.h"
#include "editor/InterfaceLayer.h"
#include "editor/MainLayer.h"
#include "editor/PanelArt.h"
#include "effects/TZEffectFactory.h"
#include "platform/engine/Director.h"
#include "platform/engine/Sprite.h"

using namespace engine;

namespace {

// Stands for "no limit" in the touch bands. The lower band starts at y -1e9 and is 1e9 + 120 high,
// so it ends at the divide, 120; the sum needs double, as a float would round it to 1e9 + 128.
constexpr double kFar = 1e9;

// Null without a current hub. It is asked for at each use and not kept, so the panel follows a
// change of hub; callers go on with an empty strip or grid when it is null.
TZEffectFactory* catalogue() {
    CanvasHub* hub = CanvasHub::current();
    return hub ? hub->effectFactory() : nullptr;
}

float contentScale() { return Director::sharedDirector().contentScaleFactor(); }

} // namespace

EffectsPanel::EffectsPanel() = default;

EffectsPanel::~EffectsPanel() = default;

// init can't move into the constructor: it calls shared_from_this, which throws until a shared_ptr
// owns the panel.
std::shared_ptr<EffectsPanel> EffectsPanel::create() {
    auto panel = std::make_shared<EffectsPanel>();
    if (!panel->init()) return nullptr;
    return panel;
}

float EffectsPanel::winWidth() const { return float(Director::sharedDirector().winSize().width); }

bool EffectsPanel::init() {
    setTouchEnabled(true);
    currentLayer_ = nullptr;
    const float W = winWidth(), c = contentScale();

    if (auto band = Sprite::create(kBandFile)) {
        const Size size = band->contentSize();
        if (size.width > 0 && size.height > 0) {
            // The band is drawn 2 * W * c wide about the window's middle: with W 1024 and c 1 it
            // runs from -512 to 1536. Its height always comes out as kHeight.
            band->setScaleX(2 * W / float(size.width) * c);
            band->setScaleY(kHeight / float(size.height));
        }
        band->setAnchorPoint({0.5, 0});
        band->setPosition({W / 2, 0});
        addChild(band, 0);
    }

    categoryLayer_ = Layer::create();
    categoryLayer_->setPosition({0, 0});
    addChild(categoryLayer_, kStripLayerZ, kCategoryLayerTag);
    buildCategoryStrip();

    // Below the divide the category strip scrolls, strictly between it and
    // the panel's top the grid.
    strips_[0].setTouchBand({-kFar, -kFar, 2 * kFar, kFar + kStripDivide});
    // Starts at y 120 and is 340 - 120 = 220 high, so it ends at the panel's top.
    strips_[1].setTouchBand({-kFar, kStripDivide, 2 * kFar, kHeight - kStripDivide});
    strips_[0].setScrollLayer(categoryLayer_);
    strips_[0].setLensMenuWidth(categoryMenuWidth_);
    // The toolbar pointer is read when the strip coasts, so setInterfaceLayer may be called after
    // init.
    strips_[0].setCoastListener([this](float x) {
        if (interfaceLayer_) interfaceLayer_->setCategoryLayerX(x);
    });
    strips_[1].setCoastListener([this](float x) {
        if (interfaceLayer_) interfaceLayer_->setEffectsPanelX(x);
    });
    return true;
}

void EffectsPanel::buildCategoryStrip() {
    const float c = contentScale();
    // The panel owns the buttons, so a shared pointer in their handlers would form a cycle and the
    // panel would never be freed.
    std::weak_ptr<EffectsPanel> self = std::static_pointer_cast<EffectsPanel>(shared_from_this());
    std::vector<MenuItemPtr> items;
    if (TZEffectFactory* factory = catalogue()) {
        for (const TZEffectCategory& category : factory->effectCategories()) {
            auto toggle = panelart::toggle(category.buttonPath, category.buttonPressedPath, category.buttonPressedPath,
                                           category.buttonPressedPath, [self](MenuItem& item) {
                                               if (auto panel = self.lock())
                                                   panel->onCategory(static_cast<MenuItemToggle&>(item));
                                           });
            // The tag is the link back to the catalogue: initEffectsMenu finds the button by it
            // and onCategory loads the category it names.
            toggle->setTag(category.categoryID);
            toggle->setAnchorPoint({0.5, 0});
            toggle->setScale(c * 0.5f * 0.8f);
            items.push_back(toggle);
        }
    }
    categoryMenu_ = ScrollMenu::create(items);
    categoryMenu_->setAnchorPoint({0.5, 0});
    categoryMenu_->alignItemsHorizontally(5);
    // Truncated to whole units: a total of 600.4 gives 605, and the menu is then centred at 302.5
    // so that the strip begins near the layer's x 0.
    categoryMenuWidth_ = int32_t(categoryMenu_->totalWidth() + 5);
    const float pointFactor = Director::sharedDirector().contentPointFactor();
    // On a phone with point factor 1 and content scale 2 this is 120 - 75 + 17 = 62.
    const double y = DeviceConfiguration::isPhoneIdiom() ? pointFactor * 120 - 37.5 * c + 17 : 55;
    categoryMenu_->setPosition({categoryMenuWidth_ / 2.0, y});
    categoryLayer_->addChild(categoryMenu_, kCategoryMenuZ);
}

void EffectsPanel::registerWithTouchDispatcher() { addSelfAsStandardDelegate(0); }

// 7 entries give {3, 3, 1}, 6 give {3, 3}, and 0 gives an empty list.
std::vector<unsigned> EffectsPanel::columnsFor(size_t visible) {
    std::vector<unsigned> columns(visible / 3, 3);
    if (visible % 3) columns.push_back(unsigned(visible % 3));
    return columns;
}

// For a freshly made panel: it neither unmarks other buttons nor moves a strip, as onCategory
// does. An id without a button marks nothing, but its grid and help text are still loaded.
void EffectsPanel::initEffectsMenu(int32_t categoryID) {
    for (const NodePtr& child : categoryMenu_->children())
        if (auto toggle = std::dynamic_pointer_cast<MenuItemToggle>(child); toggle && toggle->tag() == categoryID)
            toggle->setSelectedIndex(1);
    loadEffectsMenu(categoryID);
    showHelpText(categoryID);
}

// Call it after loadEffectsMenu: before the first load gridX is dropped, and each load puts its
// new layer at x 0. Zeroing the speeds keeps a coasting strip from running on from the position
// just set.
void EffectsPanel::setCurrentPositionX(float gridX, float categoryX) {
    if (effectsLayer_) effectsLayer_->setPosition({gridX, effectsLayer_->position().y});
    categoryLayer_->setPosition({categoryX, categoryLayer_->position().y});
    for (StripScroller& strip : strips_) strip.setXVel(0);
}

void EffectsPanel::loadEffectsMenu(int32_t categoryID) {
    if (interfaceLayer_) interfaceLayer_->setEffectCategoryID(categoryID);
    removeChildByTag(kEffectsLayerTag, true);

    TZEffectFactory* factory = catalogue();
    // Stays false for a category the catalogue doesn't list.
    bool sortByName = false;
    if (factory)
        for (const TZEffectCategory& category : factory->effectCategories())
            if (category.categoryID == categoryID) {
                sortByName = category.sortByName;
                break;
            }

    effectsLayer_ = Layer::create();
    effectsLayer_->setPosition({0, 0});
    addChild(effectsLayer_, kStripLayerZ, kEffectsLayerTag);

    std::weak_ptr<EffectsPanel> self = std::static_pointer_cast<EffectsPanel>(shared_from_this());
    std::vector<MenuItemPtr> icons;
    if (factory)
        for (const TZEffect& entry : factory->getEffectsByCategory(categoryID, sortByName)) {
            // Hidden entries get no icon, so the columns below are counted from the icons and not
            // from the catalogue's list.
            if (!entry.visible) continue;
            auto icon = LensIcon::itemFromNormalImage(entry.iconPath, kIconGlowFile, std::nullopt, entry.effectID,
                                                      self, [self](LensIcon& tapped) {
                                                          if (auto panel = self.lock()) panel->onSelect(tapped);
                                                      });
            icon->setScale(icon->scale() * 0.85f);
            // Must follow setScale, since the caption's width is the icon's drawn width plus the
            // column gap: 150 wide at scale 0.425 gives 63.75 + 12 = 75.75.
            icon->setCaption(panelart::upperCase(entry.name),
                             icon->contentSize().width * icon->scaleX() + kIconPadding);
            icons.push_back(icon);
        }

    const float c = contentScale();
    effectsMenu_ = ScrollMenu::create(icons);
    effectsMenu_->setPaddingWidth(kIconPadding);
    effectsMenu_->setPaddingHeight(20);
    const std::vector<unsigned> columns = columnsFor(icons.size());
    // Handled apart because back() on an empty vector is undefined.
    if (icons.empty()) {
        effectsMenuWidth_ = 0;
        effectsMenu_->setPosition({0, 300});
    } else {
        effectsMenu_->alignItemsInColumnsWithArray(columns);
        const Size last = icons.back()->contentSize();
        // The last icon's size stands for all of them. At c 1 with 150 x 150 icons, 7 entries make
        // 3 columns: (75 + 12) * 3 * 0.87 = 227 after truncation. The centre's y is 340 - 10 - 1.5
        // * 95 = 187.5, half of three rows below a margin of 10.
        effectsMenuWidth_ = int32_t((c * 0.5 * last.width + kIconPadding) * double(columns.size()) * 0.87);
        effectsMenu_->setPosition(
            {effectsMenuWidth_ / 2.0, kHeight - 10 - 1.5 * (c * 0.5 * last.height + 20)});
    }
    effectsLayer_->addChild(effectsMenu_);
    // Without this the scroller would go on moving the layer removed above.
    strips_[1].setScrollLayer(effectsLayer_);
    strips_[1].setLensMenuWidth(effectsMenuWidth_);
}

// The old line goes first, so it disappears even when there is no catalogue to supply a new one.
void EffectsPanel::showHelpText(int32_t categoryID) {
    removeChildByTag(kHelpTag, true);
    TZEffectFactory* factory = catalogue();
    if (!factory) return;
    auto label = Label::labelWithString(factory->getHelpText(categoryID), kHelpFont,
                                        DeviceConfiguration::isPhoneIdiom() ? 12 : 14);
    if (!label) return;
    label->setAnchorPoint({0, 0});
    label->setColor({50, 200, 220});
    label->setPosition({5 * contentScale(), 125});
    addChild(label, kHelpZ, kHelpTag);
}

void EffectsPanel::unselectCategories() {
    for (const NodePtr& child : categoryMenu_->children())
        if (auto toggle = std::dynamic_pointer_cast<MenuItemToggle>(child)) {
            toggle->unselected();
            toggle->setSelectedIndex(0);
        }
}

// Every button is cleared and the tapped one then set to 1, whatever state the tap left it in, so
// tapping the chosen category again keeps it marked. The grid returns to its start while the
// category strip stays where it was scrolled.
void EffectsPanel::onCategory(MenuItemToggle& item) {
    auto keep = shared_from_this();
    unselectCategories();
    item.setSelectedIndex(1);
    setCurrentPositionX(0, float(categoryLayer_->position().x));
    loadEffectsMenu(item.tag());
    showHelpText(item.tag());
}

// Both positions reach the toolbar before the canvas changes the effect, so a panel made later can
// be put back where this one stood.
void EffectsPanel::onSelect(LensIcon& icon) {
    auto keep = shared_from_this();
    if (interfaceLayer_) {
        interfaceLayer_->setEffectsPanelX(float(effectsLayer_->position().x));
        interfaceLayer_->setCategoryLayerX(float(categoryLayer_->position().x));
    }
    if (mainLayer_) mainLayer_->replaceCurrentEffect(icon.tag());
}

void EffectsPanel::onCancel() {
    // Holds the panel until the method returns, should closePanel drop the last other reference to
    // it.
    auto keep = shared_from_this();
    if (interfaceLayer_) interfaceLayer_->closePanel();
}

void EffectsPanel::touchesBegan(const TouchSet& touches) {
    // The earlier states are kept so that only a drag begun by these touches changes the current
    // strip; another finger during a drag doesn't. If both strips start at once, the grid is
    // taken.
    const bool was[2] = {strips_[0].isDragging(), strips_[1].isDragging()};
    for (StripScroller& strip : strips_) strip.touchesBegan(touches);
    if (strips_[1].isDragging() && !was[1]) {
        currentLayer_ = effectsLayer_.get();
        currentMenuWidth_ = effectsMenuWidth_;
    } else if (strips_[0].isDragging() && !was[0]) {
        currentLayer_ = categoryLayer_.get();
        currentMenuWidth_ = categoryMenuWidth_;
    }
}

void EffectsPanel::touchesMoved(const TouchSet& touches) {
    for (StripScroller& strip : strips_) strip.touchesMoved(touches);
}

void EffectsPanel::touchesEnded(const TouchSet& touches) {
    for (StripScroller& strip : strips_) strip.touchesEnded(touches);
}

// Visibility is set anew at each visit, before the base class draws the children, so items come
// back when scrolled in. With W 1024, an item spanning -80 to -5 is hidden and one spanning -80 to
// 10 is drawn.
void EffectsPanel::visit() {
    const double W = winWidth();
    for (const ScrollMenuPtr& menu : {categoryMenu_, effectsMenu_}) {
        if (!menu) continue;
        for (const NodePtr& item : menu->children()) {
            const double left = item->convertToWorldSpace({0, 0}).x;
            const double right = item->convertToWorldSpace({item->contentSize().width, 0}).x;
            item->setVisible(right >= 0 && left <= W);
        }
    }
    Layer::visit();
}

std::vector<LensIconPtr> EffectsPanel::icons() const {
    std::vector<LensIconPtr> out;
    if (effectsMenu_)
        for (const NodePtr& child : effectsMenu_->children())
            if (auto icon = std::dynamic_pointer_cast<LensIcon>(child)) out.push_back(icon);
    return out;
}

// Null when no help line is shown.
LabelPtr EffectsPanel::helpLabel() const { return std::dynamic_pointer_cast<Label>(getChildByTag(kHelpTag)); }
