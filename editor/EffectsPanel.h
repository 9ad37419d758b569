#pragma once
// The effect picker: a strip of category buttons along the bottom, above it
// a grid of the chosen category's effect icons three rows high (filled
// column by column), and the category's help line between them. Tapping an
// icon puts its effect into the canvas's current slot at once; the panel
// stays open. Both strips drag and coast sideways.
//
// The panel remembers nothing: the category and both strip positions live
// in the toolbar, which makes the panel at each opening. The catalogue is
// the current hub's. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/LensIcon.h"
#include "editor/ScrollMenu.h"
#include "editor/StripScroller.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/MenuItem.h"

class InterfaceLayer;
class MainLayer;

class EffectsPanel : public engine::Layer {
public:
    static constexpr float kHeight = 340, kStripDivide = 120;
    // Gap between the grid's columns.
    static constexpr float kIconPadding = 12;
    static constexpr int kCategoryLayerTag = 101, kEffectsLayerTag = 100, kHelpTag = 102;
    static constexpr int kStripLayerZ = 103, kCategoryMenuZ = 1100, kHelpZ = 999;
    static constexpr const char* kBandFile = "panelColorGrey.png";
    static constexpr const char* kIconGlowFile = "lensIconGlow.png";
    static constexpr const char* kHelpFont = "HelveticaNeue-Light";

    EffectsPanel();
    ~EffectsPanel() override;
    static std::shared_ptr<EffectsPanel> create();
    bool init();

    void setMainLayer(MainLayer* layer) { mainLayer_ = layer; }
    void setInterfaceLayer(InterfaceLayer* layer) { interfaceLayer_ = layer; }

    void initEffectsMenu(int32_t categoryID);
    void setCurrentPositionX(float gridX, float categoryX);
    void loadEffectsMenu(int32_t categoryID);
    void showHelpText(int32_t categoryID);
    void onCategory(engine::MenuItemToggle& item);
    void onSelect(LensIcon& icon);
    void unselectCategories();
    void onCancel();

    // The icons of `visible` entries fill columns of three, the last one
    // holding the rest.
    static std::vector<unsigned> columnsFor(size_t visible);

    void registerWithTouchDispatcher() override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override { touchesEnded(touches); }
    // Icons and buttons scrolled out of the window are not drawn.
    void visit() override;

    const engine::LayerPtr& categoryLayer() const { return categoryLayer_; }
    const ScrollMenuPtr& categoryMenu() const { return categoryMenu_; }
    int32_t categoryMenuWidth() const { return categoryMenuWidth_; }
    const engine::LayerPtr& effectsLayer() const { return effectsLayer_; }
    const ScrollMenuPtr& effectsMenu() const { return effectsMenu_; }
    int32_t effectsMenuWidth() const { return effectsMenuWidth_; }
    engine::Node* currentLayer() const { return currentLayer_; }
    const StripScroller& categoryScroller() const { return strips_[0]; }
    const StripScroller& effectsScroller() const { return strips_[1]; }
    // The icons of the grid, column by column.
    std::vector<LensIconPtr> icons() const;
    engine::LabelPtr helpLabel() const;

private:
    void buildCategoryStrip();
    float winWidth() const;

    engine::LayerPtr categoryLayer_, effectsLayer_;
    ScrollMenuPtr categoryMenu_, effectsMenu_;
    int32_t categoryMenuWidth_ = 0, effectsMenuWidth_ = 0, currentMenuWidth_ = 0;
    engine::Node* currentLayer_ = nullptr;
    // 0 the categories, 1 the grid.
    StripScroller strips_[2];
    MainLayer* mainLayer_ = nullptr;
    InterfaceLayer* interfaceLayer_ = nullptr;
};

using EffectsPanelPtr = std::shared_ptr<EffectsPanel>;
