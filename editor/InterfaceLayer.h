#pragma once
// The editor's toolbar: a top bar (back or load button, info button on
// iPad, logo, zoom-mode toggle, undo and redo for mask painting, share) and
// a bottom row of toggles that open the editor's panels one at a time. It
// keeps which panel is open (viewState), the panels' strip positions and
// the effect category last shown, and switches the canvas's touches and
// lift for the open panel.
//
// A child of its MainLayer (z 9999, covering the window, scaled 0.95 about
// the window centre on edge-to-edge phones and iPad); attach() adds it and
// registers it as the canvas's toolbar, and it unregisters itself when it
// goes. The effect picker and the layer panel are built here; the other
// panels come from the panel factory, and without one their toggles switch
// the state and the lights but open nothing.
//
// A panel that closes itself from its own button is taken off at once but
// kept alive until the next scheduler tick, so that its menu can finish the
// dispatch it is in. The textures of the effect picker last closed (icons,
// captions, buttons) stay loaded, so that it opens again without decoding
// or drawing them. Main thread only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "editor/MainLayer.h"
#include "editor/LensPanelToolbar.h"
#include "editor/PanelToolbar.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"
#include "platform/engine/Sprite.h"

class InterfaceLayer : public engine::Layer, public MainLayerToolbar, public PanelToolbar,
                       public LensPanelToolbar {
public:
    // viewState values.
    static constexpr int32_t kNoPanel = 0, kLayersState = 1, kEffectsState = 2, kEditPageState = 3,
                             kEditState = 4, kFilterState = 5, kTextureState = 6, kMaskState = 9;
    // Panel tags (the edit pages share theirs with the layer panel).
    static constexpr int kEffectsPanelTag = 2, kLayerPanelTag = 3, kEditPanelTag = 3, kEditAdvancedPanelTag = 4,
                         kFilterPanelTag = 5, kTexturePanelTag = 6, kMaskPanelTag = 9;
    static constexpr int kPanelZ = 100, kAddEffectPanelZ = 2000;
    static constexpr int kTopBarZ = 1000, kBottomBarZ = 1001, kLogoZ = 1011, kBackZ = 1020, kInfoZ = 1021,
                         kShareZ = 1022, kUndoZ = 1023, kRedoZ = 1024, kZoomZ = 1030, kBottomMenuZ = 3000;
    static constexpr int32_t kFirstEffectCategory = 2000;
    static constexpr float kShrunkScale = 0.95f;
    static constexpr float kTopBarHeight = 40;
    // On iPad the effect picker lifts the photo to this far above its band.
    static constexpr float kPickerLiftMargin = 8;

    // The panels this layer does not build itself.
    enum class PanelKind { Edit, Filter, Texture, Mask, EditPage, EditAdvancedPage };
    // Builds and configures the panel (its canvas and toolbar references
    // included), or gives null to open nothing. The toolbar adds it with
    // the kind's z and tag.
    using PanelFactory = std::function<engine::NodePtr(PanelKind, InterfaceLayer&, MainLayer&)>;

    InterfaceLayer();
    ~InterfaceLayer() override;
    // The toolbar built for the canvas: added to it at z 9999 and made its
    // toolbar. The canvas does not own the reference it keeps.
    static std::shared_ptr<InterfaceLayer> attach(MainLayer& canvas);

    void setPanelFactory(PanelFactory factory) { panelFactory_ = std::move(factory); }

    // MainLayerToolbar
    void enableMaskMenu(bool enabled) override;
    void updateUndoMenu() override;
    void updateView() override;
    int32_t viewState() const override { return viewState_; }
    void onLoadMenu() override;

    // Top bar
    void onHomeMenu();
    void onHelp();
    void onSaveMenu();
    void onUndo();
    void onRedo();
    void onZoomMode();
    void onDoNothing() {}

    // Bottom toggles and the panels' own requests
    void onLayersMenu();
    void onEffectsMenu();
    void onEditMenu();
    void onFilterMenu();
    void onTextureMenu();
    void onMaskMenu();
    void onAddEffect();
    void onFilterIcon() override;
    void onTextureIcon() override;
    void onEditIcon();
    void onEditAdvancedIcon();

    void enableEffectsGlow(bool enabled);
    void closeAllPanels();
    void clearState();
    void closePanel() override;
    void resetZoomMode();
    void resetAllPanels();

    // What the panels keep between openings.
    float layerPanelX() const { return layerPanelX_; }
    void setLayerPanelX(float x) { layerPanelX_ = x; }
    float effectsPanelX() const { return effectsPanelX_; }
    void setEffectsPanelX(float x) { effectsPanelX_ = x; }
    float categoryLayerX() const { return categoryLayerX_; }
    void setCategoryLayerX(float x) { categoryLayerX_ = x; }
    float filterPanelX() const { return filterPanelX_; }
    void setFilterPanelX(float x) override { filterPanelX_ = x; }
    float texturePanelX() const { return texturePanelX_; }
    void setTexturePanelX(float x) override { texturePanelX_ = x; }
    int32_t effectCategoryID() const { return effectCategoryID_; }
    void setEffectCategoryID(int32_t id) { effectCategoryID_ = id; }

    // Null once the canvas has gone.
    MainLayer* mainLayer() const;
    // The open panel (tags 1-6 and 9), or null.
    engine::NodePtr openPanel() const;
    float topY() const { return topY_; }
    float zoomX() const { return zoomX_; }
    float backMenuWidth() const { return backMenuWidth_; }
    const engine::MenuItemTogglePtr& layersButton() const { return layersButton_; }
    const engine::MenuItemTogglePtr& effectsButton() const { return effectsButton_; }
    const engine::MenuItemTogglePtr& editButton() const { return editButton_; }
    const engine::MenuItemTogglePtr& maskButton() const { return maskButton_; }
    const engine::MenuItemTogglePtr& filtersButton() const { return filtersButton_; }
    // Null on phones.
    const engine::MenuItemTogglePtr& texturesButton() const { return texturesButton_; }
    const engine::MenuItemTogglePtr& zoomModeButton() const { return zoomModeButton_; }
    const engine::MenuItemImagePtr& undoButton() const { return undoButton_; }
    const engine::MenuItemImagePtr& redoButton() const { return redoButton_; }
    const engine::SpritePtr& effectsButtonGlow() const { return effectsButtonGlow_; }
    const engine::MenuPtr& undoMenu() const { return undoMenu_; }
    const engine::MenuPtr& redoMenu() const { return redoMenu_; }
    const engine::MenuPtr& backMenu() const { return backMenu_; }
    const engine::MenuPtr& helpMenu() const { return helpMenu_; }
    const engine::MenuPtr& saveMenu() const { return saveMenu_; }
    const engine::MenuPtr& zoomModeMenu() const { return zoomModeMenu_; }
    const engine::MenuPtr& mainMenu() const { return mainMenu_; }
    // The bottom toggles, left to right.
    std::vector<engine::MenuItemTogglePtr> toggles() const;

private:
    bool init(MainLayer& canvas);
    void createInterface();
    // The top bar at topY (zoom button `zoomDrop` lower), undo and redo
    // included; the bottom bar and toggles along the bottom.
    void placeTopBar(float topY, float zoomDrop);
    void shrinkOnLargeScreens();
    // The opener's common steps; false when the same panel was open and is
    // now closed.
    bool beginOpening(std::initializer_list<int32_t> closesWhen);
    void enterState(int32_t state, const engine::MenuItemTogglePtr& lit, bool canvasTouches);
    void present(const engine::NodePtr& panel, int z, int tag, bool lift);
    void presentPanelOfKind(PanelKind kind, int tag, bool lift);
    void presentEffectsPanel(int z, bool lift);
    // Zoom mode off, every panel closed, no state.
    void leavePanels();
    void releaseClosedPanels();
    // A screen the toolbar presented has closed.
    std::function<void()> whenScreenCloses();

    std::weak_ptr<MainLayer> mainLayer_;
    PanelFactory panelFactory_;
    int32_t viewState_ = 0;
    float layerPanelX_ = 0, effectsPanelX_ = 0, categoryLayerX_ = 0, filterPanelX_ = 0, texturePanelX_ = 0;
    int32_t effectCategoryID_ = kFirstEffectCategory;
    float backMenuWidth_ = 0, zoomX_ = 0, topY_ = 0;
    bool pad_ = false;

    engine::MenuPtr topBarMaskMenu_, backMenu_, helpMenu_, saveMenu_, undoMenu_, redoMenu_, bottomBarMaskMenu_,
        mainMenu_, zoomModeMenu_;
    engine::MenuItemTogglePtr layersButton_, effectsButton_, editButton_, filtersButton_, texturesButton_,
        maskButton_, zoomModeButton_;
    engine::MenuItemImagePtr undoButton_, redoButton_;
    engine::SpritePtr topLogo_, effectsButtonGlow_;
    std::vector<engine::NodePtr> closedPanels_;
    std::vector<engine::TexturePtr> pickerTextures_;
};

using InterfaceLayerPtr = std::shared_ptr<InterfaceLayer>;
