#pragma once
// The layer panel: the canvas's ten effect-layer slots as a strip of icons
// (the effect's icon and name, or "+" and "EMPTY"), the current slot lit and
// hidden slots greyed, with buttons to bring the current slot to the front
// or send it to the back, delete its effect, hide or show it, and switch
// the photo's colours off or on. Tapping a filled slot makes it current and
// blinks it; tapping an empty one makes it current and opens the effect
// picker for it. A tap above the panel closes it.
//
// Everything but the strip position is read back from the canvas at each
// opening. The catalogue is the current hub's. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/LensTextureIcon.h"
#include "editor/ScrollMenu.h"
#include "editor/StripScroller.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"

class InterfaceLayer;
class MainLayer;

class LayerPanel : public engine::Layer {
public:
    static constexpr float kHeight = 206, kBandBottom = 136;
    static constexpr int kSlotCount = 10, kFirstSlot = 1000;
    static constexpr float kEffectIconScale = 1.1278368f;
    static constexpr float kCaptionSize = 16;
    // Gap between the strip's icons.
    static constexpr float kIconPadding = 10;
    // Over the band (z 1) and the strip (z 2).
    static constexpr int kButtonZ = 3;
    static constexpr const char* kAddEffectFile = "iconAddEffect.png";
    static constexpr const char* kGlowFile = "layerIconGlow.png";
    static constexpr const char* kBorderFile = "layerIconBorder.png";
    static constexpr const char* kEmptyCaption = "EMPTY";

    LayerPanel();
    ~LayerPanel() override;
    static std::shared_ptr<LayerPanel> create();
    bool init();

    void setMainLayer(MainLayer* layer) { mainLayer_ = layer; }
    void setInterfaceLayer(InterfaceLayer* layer) { interfaceLayer_ = layer; }
    void setCurrentPositionX(float x);
    void initLayers();

    void onSelect(LensTextureIcon& icon);
    void onDeleteLayer();
    void onToFront();
    void onToBack();
    void onLayerVisible();
    void onImageVisible();
    void onCancel();
    void setLayerVisible(bool visible);
    void setImageVisible(bool visible);
    void clearSelection();

    void registerWithTouchDispatcher() override;
    void touchesBegan(const engine::TouchSet& touches) override { scroller_.touchesBegan(touches); }
    void touchesMoved(const engine::TouchSet& touches) override { scroller_.touchesMoved(touches); }
    void touchesEnded(const engine::TouchSet& touches) override { scroller_.touchesEnded(touches); }
    void touchesCancelled(const engine::TouchSet& touches) override { scroller_.touchesEnded(touches); }

    const std::vector<LensTextureIconPtr>& iconItems() const { return iconItems_; }
    LensTextureIcon* currentIcon() const { return currentIcon_; }
    int32_t currentEffectLayerID() const { return currentEffectLayerID_; }
    const ScrollMenuPtr& iconMenu() const { return iconMenu_; }
    const engine::LayerPtr& scrollLayer() const { return scrollLayer_; }
    const StripScroller& scroller() const { return scroller_; }
    int32_t lensMenuWidth() const { return scroller_.lensMenuWidth(); }
    const engine::MenuItemTogglePtr& layerVisibleButton() const { return layerVisibleButton_; }
    const engine::MenuItemTogglePtr& imageVisibleButton() const { return imageVisibleButton_; }
    const engine::MenuItemImagePtr& toFrontButton() const { return toFrontButton_; }
    const engine::MenuItemImagePtr& toBackButton() const { return toBackButton_; }
    const engine::MenuItemImagePtr& deleteButton() const { return deleteButton_; }
    const engine::MenuItemImagePtr& cancelButton() const { return cancelButton_; }

private:
    void showEmpty(LensTextureIcon& icon);
    // Holds the panel through a call that may close it.
    template <class F>
    void guarded(F&& fn);

    std::vector<LensTextureIconPtr> iconItems_;
    ScrollMenuPtr iconMenu_;
    LensTextureIcon* currentIcon_ = nullptr;
    int32_t currentEffectLayerID_ = kFirstSlot;
    engine::MenuItemTogglePtr layerVisibleButton_, imageVisibleButton_;
    engine::MenuPtr layerVisibleMenu_, imageVisibleMenu_;
    engine::MenuItemImagePtr toFrontButton_, toBackButton_, deleteButton_, cancelButton_;
    engine::LayerPtr scrollLayer_;
    StripScroller scroller_;
    MainLayer* mainLayer_ = nullptr;
    InterfaceLayer* interfaceLayer_ = nullptr;
};

using LayerPanelPtr = std::shared_ptr<LayerPanel>;
