/*
 * Builds the strip, its ten slot icons and the buttons once in init(); after that only the icons'
 * looks and the switches change. The canvas state belongs to the main layer: initLayers() copies
 * it into the icons, and the button handlers write to it and then read visibility back for the
 * switches. onSelect(), onDeleteLayer() and initLayers() move currentIcon_ and
 * currentEffectLayerID_ together, since the other handlers act on that pair. The main and
 * interface layers are plain pointers set after create(), so they are checked before use, and
 * initLayers() needs the main layer first.
 */
#include "editor/LayerPanel.h"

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

// Stands for "no limit" sideways: a touch band from -1e9 that is 2e9 wide takes in any x on the
// screen.
constexpr double kFar = 1e9;

// A two-state switch: first (off, pressed), second (on, pressed).
MenuItemTogglePtr switchOf(const std::string& name, MenuItem::Callback callback) {
    // Index 0 of the toggle is the off picture and index 1 the on picture, which setLayerVisible()
    // and setImageVisible() rely on. Both states share one pressed picture, so "layerVisible"
    // needs three files: layerVisibleOff.png, layerVisibleOn.png and layerVisibleOn_p.png.
    return panelart::toggle(name + "Off.png", name + "On_p.png", name + "On.png", name + "On_p.png",
                            std::move(callback));
}

void setCaption(LensTextureIcon& icon, const std::string& text) { icon.updateText(text, LayerPanel::kCaptionSize); }

} // namespace

LayerPanel::LayerPanel() = default;

LayerPanel::~LayerPanel() = default;

// Two steps because init() calls shared_from_this(), which throws until a shared_ptr owns the
// object. Neither the constructor nor a panel on the stack could run init().
std::shared_ptr<LayerPanel> LayerPanel::create() {
    auto panel = std::make_shared<LayerPanel>();
    if (!panel->init()) return nullptr;
    return panel;
}

template <class F>
void LayerPanel::guarded(F&& fn) {
    // The interface layer may drop its reference to the panel inside fn. This second reference
    // lasts until fn has returned, so members used after such a call are still there.
    auto keep = shared_from_this();
    fn();
}

bool LayerPanel::init() {
    auto& director = Director::sharedDirector();
    const Size win = director.winSize();
    const float W = float(win.width), H = float(win.height), c = director.contentScaleFactor();
    const bool phone = DeviceConfiguration::isPhoneIdiom();
    // Weak because the panel owns its menu items: a strong pointer in their callbacks would make a
    // cycle and the panel would never be freed.
    std::weak_ptr<LayerPanel> self = std::static_pointer_cast<LayerPanel>(shared_from_this());
    // Turns a member function into a menu callback that does nothing once the panel is gone.
    auto call = [self](void (LayerPanel::*op)()) {
        return [self, op](MenuItem&) {
            if (auto panel = self.lock()) (panel.get()->*op)();
        };
    };

    setTouchEnabled(true);
    scroller_.setPaddingRight(0);
    scroller_.setEnabled(true);

    // Nearly invisible: a tap above the panel closes it.
    cancelButton_ = MenuItemImage::create("squareMask.png", "squareMask.png", call(&LayerPanel::onCancel));
    // Stretches the picture to twice the window times the content scale: with W 320, a picture 8
    // wide and c 2, the x scale is 2 * 320 / 8 * 2 = 160. An empty picture is left unscaled, as
    // the division would give infinity.
    if (const Size size = cancelButton_->contentSize(); size.width > 0 && size.height > 0) {
        cancelButton_->setScaleX(2 * W / float(size.width) * c);
        cancelButton_->setScaleY(2 * H / float(size.height) * c);
    }
    cancelButton_->setOpacity(2);
    cancelButton_->setAnchorPoint({0.5, 0});
    // Anchored by its bottom edge at y = kHeight, so it reaches upwards from there and leaves the
    // panel's own area uncovered.
    auto cancelMenu = panelart::menuOf(cancelButton_, {W / 2, kHeight});
    cancelMenu->setAnchorPoint({0.5, 0});
    addChild(cancelMenu, 0);

    if (auto band = Sprite::create("panelColorGrey.png")) {
        if (const Size size = band->contentSize(); size.width > 0 && size.height > 0) {
            band->setScaleX(2 * W / float(size.width) * c);
            // Unlike the width, the height must be exact: the band's top edge has to meet the
            // cancel button's lower edge at kHeight.
            band->setScaleY(kHeight / float(size.height));
        }
        band->setAnchorPoint({0.5, 0});
        band->setPosition({W / 2, 0});
        addChild(band, 1);
    }

    scrollLayer_ = Layer::create();
    scrollLayer_->setPosition({0, 0});
    addChild(scrollLayer_, 2);
    scroller_.setScrollLayer(scrollLayer_);
    // The band runs from y 136 to 206, 70 high. The button rows are placed from the panel's top
    // independently of it.
    scroller_.setTouchBand({-kFar, kBandBottom, 2 * kFar, kHeight - kBandBottom});
    // While the strip coasts no touch handler runs, so its x is passed on from here; onSelect()
    // passes it on for a tap.
    scroller_.setCoastListener([this](float x) {
        if (interfaceLayer_) interfaceLayer_->setLayerPanelX(x);
    });

    currentEffectLayerID_ = kFirstSlot;
    std::vector<MenuItemPtr> items;
    // Tags and layer IDs are the same numbers, 1000 to 1009. A float holds them exactly, so the
    // casts back to int32_t elsewhere lose nothing.
    for (int tag = kFirstSlot; tag < kFirstSlot + kSlotCount; ++tag) {
        auto icon = LensTextureIcon::itemFromNormalImage(kAddEffectFile, kGlowFile, std::string(kEmptyCaption), tag,
                                                         self, [self](LensTextureIcon& tapped) {
                                                             if (auto panel = self.lock()) panel->onSelect(tapped);
                                                         });
        icon->setLayerID(float(tag));
        icon->setEffectID(0);
        icon->updateBorderImage(kBorderFile);
        // The pitch is the drawn width plus the gap, e.g. 100 * 1 + 10 = 110, and must use the
        // same kIconPadding as alignItemsHorizontally() below, or captions would be fitted to the
        // wrong room.
        icon->setCaptionPitch(icon->contentSize().width * icon->scaleX() + kIconPadding);
        setCaption(*icon, kEmptyCaption);
        iconItems_.push_back(icon);
        items.push_back(icon);
    }
    iconMenu_ = ScrollMenu::create(items);
    iconMenu_->alignItemsHorizontally(kIconPadding);
    const Size icon = iconItems_.back()->contentSize();
    const double margin = c >= 2 ? 20 : 100;
    // The literal 10 that multiplies the bracket is the number of slots and has to follow
    // kSlotCount. With icons 120 wide, c = 2 gives 2 * 0.5 * 10 * 130 + 20 = 1320 and c = 1 gives
    // 0.5 * 10 * 130 + 100 = 750.
    scroller_.setLensMenuWidth(int32_t(c * 0.5 * 10 * (icon.width + 10) + margin));
    iconMenu_->setPosition({scroller_.lensMenuWidth() / 2.0, kHeight - 0.375 * c * icon.height});
    scrollLayer_->addChild(iconMenu_, 3);

    const float r = kHeight - 1.1f * c * float(icon.height);
    auto button = [&](const char* name, void (LayerPanel::*op)(), Point anchor) {
        auto item = MenuItemImage::create(std::string(name) + ".png", std::string(name) + "_p.png", call(op));
        item->setScale(c * 0.5f);
        panelart::setAdditive(*item);
        item->setAnchorPoint(anchor);
        return item;
    };
    toFrontButton_ = button("toFrontButton", &LayerPanel::onToFront, {0, 0.5});
    // The front button is anchored on its left and the back button on its right, so each is set
    // out by its own drawn width to leave 5 points either side of the centre. With W 320 and both
    // 80 wide, they span 75 to 155 and 165 to 245.
    const double frontWidth = toFrontButton_->contentSize().width * c * 0.5;
    addChild(panelart::menuOf(toFrontButton_, {W / 2 - frontWidth - 5, r}), kButtonZ);
    toBackButton_ = button("toBackButton", &LayerPanel::onToBack, {1, 0.5});
    const double backWidth = toBackButton_->contentSize().width * c * 0.5;
    addChild(panelart::menuOf(toBackButton_, {W / 2 + backWidth + 5, r}), kButtonZ);

    // The second row's centre lies one drawn button height below the first's, so the rows touch
    // without overlapping when their buttons are equally high.
    const float r2 = r - float(toBackButton_->contentSize().height) * c * 0.5f;
    deleteButton_ = button("deleteLayerButton", &LayerPanel::onDeleteLayer, {0, 0.5});
    addChild(panelart::menuOf(deleteButton_, {phone ? 0 : 0.2 * W, r2}), kButtonZ);

    layerVisibleButton_ = switchOf("layerVisible", call(&LayerPanel::onLayerVisible));
    layerVisibleButton_->setScale(c * 0.5f);
    layerVisibleMenu_ = panelart::menuOf(layerVisibleButton_, {W / 2, r2});
    addChild(layerVisibleMenu_, kButtonZ);

    imageVisibleButton_ = switchOf("imageVisible", call(&LayerPanel::onImageVisible));
    imageVisibleButton_->setScale(c * 0.5f);
    imageVisibleButton_->setAnchorPoint({1, 0.5});
    imageVisibleMenu_ = panelart::menuOf(imageVisibleButton_, {phone ? W : 0.8 * W, r2});
    addChild(imageVisibleMenu_, kButtonZ);
    return true;
}

void LayerPanel::registerWithTouchDispatcher() { addSelfAsStandardDelegate(0); }

void LayerPanel::setCurrentPositionX(float x) { scroller_.setCurrentPositionX(x); }

// Undoes all that a filled slot sets, including the larger picture scale and the grey. A caller
// that wants an empty slot greyed must do so afterwards.
void LayerPanel::showEmpty(LensTextureIcon& icon) {
    icon.updateNormalImage(kAddEffectFile);
    if (icon.iconImage()) icon.iconImage()->setScale(1.0f);
    icon.setEffectID(0);
    icon.setGreyedOut(false);
    setCaption(icon, kEmptyCaption);
}

void LayerPanel::initLayers() {
    if (!mainLayer_) return;
    CanvasHub* hub = CanvasHub::current();
    // Without a hub there is no catalogue: a filled slot then keeps the picture it had but still
    // gets its effect ID and caption.
    TZEffectFactory* factory = hub ? hub->effectFactory() : nullptr;
    currentIcon_ = nullptr;
    currentEffectLayerID_ = mainLayer_->currentEffectLayerID();
    for (int i = 0; i < kSlotCount; ++i) {
        LensTextureIcon& icon = *iconItems_[size_t(i)];
        const int slot = kFirstSlot + i;
        // A slot without a layer keeps its picture and caption; only its lit state is updated
        // below.
        if (TZEffectLayerPtr layer = mainLayer_->effectLayer(slot)) {
            const auto& record = layer->elementProperties();
            // A missing record counts as effect 0, the mark of an empty slot that onSelect() and
            // onDeleteLayer() test for.
            const float effectID = record ? record->effectID : 0;
            if (effectID != 0) {
                if (factory) icon.updateNormalImage(factory->getEffectIcon(effectID));
                if (icon.iconImage()) icon.iconImage()->setScale(kEffectIconScale);
                icon.setEffectID(effectID);
                setCaption(icon, panelart::upperCase(record->name.value_or("")));
            } else {
                showEmpty(icon);
            }
            // Must follow showEmpty(), which clears the grey.
            icon.setGreyedOut(!layer->visible());
        }
        icon.setToggleOn(slot == currentEffectLayerID_);
        // Stays null when the main layer's current ID matches none of the slots.
        if (slot == currentEffectLayerID_) currentIcon_ = &icon;
    }
    setImageVisible(mainLayer_->getImageVisible());
    setLayerVisible(mainLayer_->getEffectVisible(currentEffectLayerID_));
}

void LayerPanel::setLayerVisible(bool visible) { layerVisibleButton_->setSelectedIndex(visible ? 1 : 0); }

void LayerPanel::setImageVisible(bool visible) { imageVisibleButton_->setSelectedIndex(visible ? 1 : 0); }

void LayerPanel::clearSelection() {
    for (const LensTextureIconPtr& icon : iconItems_) icon->setToggleOn(false);
}

void LayerPanel::onSelect(LensTextureIcon& icon) {
    guarded([&] {
        // The position is handed over first, because the last step may open the effect picker in
        // this panel's place.
        if (interfaceLayer_) interfaceLayer_->setLayerPanelX(float(scrollLayer_->position().x));
        clearSelection();
        // A plain pointer will do: iconItems_ owns the icons and is not changed after init().
        currentIcon_ = &icon;
        icon.setToggleOn(true);
        currentEffectLayerID_ = int32_t(icon.layerID());
        if (!mainLayer_) return;
        mainLayer_->setCurrentEffectLayerID(currentEffectLayerID_);
        // An empty slot is made visible before the picker opens, so an effect chosen for it does
        // not start hidden. The switch is set after this to show the new state.
        if (icon.effectID() == 0) mainLayer_->setEffectVisible(currentEffectLayerID_, true);
        setLayerVisible(mainLayer_->getEffectVisible(currentEffectLayerID_));
        if (icon.effectID() != 0)
            mainLayer_->blinkCurrentLayer();
        else if (interfaceLayer_)
            interfaceLayer_->onAddEffect();
    });
}

void LayerPanel::onDeleteLayer() {
    guarded([&] {
        for (const LensTextureIconPtr& icon : iconItems_) {
            if (int32_t(icon->layerID()) != currentEffectLayerID_) continue;
            // Leaves the whole operation, not just the loop: deleting on an empty slot changes
            // neither the canvas nor the selection.
            if (icon->effectID() == 0) return;
            showEmpty(*icon);
            break;
        }
        if (!mainLayer_) return;
        // Acts on the main layer's current slot, so it must run before slot 1000 is made current.
        // In the other order, deleting slot 1004 would empty slot 1000.
        mainLayer_->replaceCurrentEffect(0);
        clearSelection();
        currentIcon_ = iconItems_.front().get();
        currentIcon_->setToggleOn(true);
        currentEffectLayerID_ = kFirstSlot;
        mainLayer_->setCurrentEffectLayerID(kFirstSlot);
        setLayerVisible(mainLayer_->getEffectVisible(kFirstSlot));
    });
}

void LayerPanel::onToFront() {
    if (mainLayer_) mainLayer_->bringToFront(currentEffectLayerID_);
}

void LayerPanel::onToBack() {
    if (mainLayer_) mainLayer_->sendToBack(currentEffectLayerID_);
}

void LayerPanel::onLayerVisible() {
    if (!mainLayer_) return;
    const bool visible = mainLayer_->getEffectVisible(currentEffectLayerID_);
    mainLayer_->setEffectVisible(currentEffectLayerID_, !visible);
    // `visible` is the state before the tap: a layer that was showing has just been hidden, so its
    // icon turns grey.
    if (currentIcon_) currentIcon_->setGreyedOut(visible);
    setLayerVisible(mainLayer_->getEffectVisible(currentEffectLayerID_));
}

void LayerPanel::onImageVisible() {
    if (!mainLayer_) return;
    mainLayer_->setImageVisible(!mainLayer_->getImageVisible());
    setImageVisible(mainLayer_->getImageVisible());
}

void LayerPanel::onCancel() {
    guarded([&] {
        if (interfaceLayer_) interfaceLayer_->closePanel();
    });
}
