/*
 * Builds the editor's toolbar and runs the small state machine behind its panels. A tap on a panel
 * button passes through three steps in a fixed order: beginOpening closes what is open and decides
 * whether the tap was only a close, enterState records the new state and lights the toggle, and
 * present adds the panel and refreshes undo and redo. The steps meet in viewState_, which
 * closeAllPanels leaves untouched so that beginOpening can still compare it. The canvas is held
 * weakly and looked up at the time of use. Closed panels wait in closedPanels_ until a scheduled
 * callback drops them.
 */
#include "editor/InterfaceLayer.h"

#include "editor/CanvasHub.h"
#include "editor/DeviceConfiguration.h"
#include "editor/EffectsPanel.h"
#include "editor/LayerPanel.h"
#include "editor/PanelArt.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "platform/services/DeviceProfile.h"

using namespace engine;

namespace {

// The tags that closeAllPanels and openPanel look under, in this order. A panel added under a tag
// missing here would be neither found nor closed. The layer panel and the edit panel share tag 3,
// so one entry serves both.
constexpr int kClosableTags[] = {1, 2, 3, 4, 5, 6, 9};

// Walks the tree depth first and appends the texture of each sprite that has one. Textures used
// twice are listed twice, and `out` is not cleared first. The shared pointers gathered are what
// keep the textures in use after their sprites have gone.
void collectTextures(const Node& node, std::vector<TexturePtr>& out) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->texture())
        out.push_back(sprite->texture());
    for (const NodePtr& child : node.children()) collectTextures(*child, out);
}

// The menu item's callback runs the operation while the toolbar lives (and
// holds it through the call).
MenuItem::Callback action(const std::shared_ptr<InterfaceLayer>& self, void (InterfaceLayer::*op)()) {
    // The callback is stored in a menu item that the toolbar itself owns, so a strong pointer here
    // would form a cycle and the toolbar would not be destroyed.
    std::weak_ptr<InterfaceLayer> weak = self;
    return [weak, op](MenuItem&) {
        if (auto toolbar = weak.lock()) (toolbar.get()->*op)();
    };
}

// A bar's backing: it catches the taps on the bar that no button takes, so
// it asks for touches after every menu.
class BackingMenu : public Menu {
public:
    void registerWithTouchDispatcher() override { addSelfAsTargetedDelegate(kHandlerPriority + 1, true); }
};

using panelart::menuOf;

// Plain image with the pressed one selected (state 0), the pressed one in
// both roles (state 1).
MenuItemTogglePtr toggleOf(const std::string& name, MenuItem::Callback callback) {
    return panelart::toggle(name + ".png", name + "_p.png", name + "_p.png", name + "_p.png", std::move(callback));
}

float widthOf(const MenuItemPtr& item) { return item ? float(item->contentSize().width) : 0.0f; }

// Stretches a bar backing to 2W x `height` points.
void stretch(MenuItem& item, float width, float height) {
    // An axis on which the picture has no size keeps its scale, which avoids a division by zero. A
    // picture 64 wide stretched to 640 gets a horizontal scale of 10.
    const Size size = item.contentSize();
    if (size.width > 0) item.setScaleX(width / float(size.width));
    if (size.height > 0) item.setScaleY(height / float(size.height));
}

bool isPad() { return !DeviceConfiguration::isPhoneIdiom(); }

float statusBarHeight() { return float(services::DeviceProfile::current().statusBarHeight); }

} // namespace

InterfaceLayer::InterfaceLayer() = default;

InterfaceLayer::~InterfaceLayer() {
    // The canvas keeps a plain pointer to its toolbar, so it must be cleared before this object
    // goes. The comparison leaves the registration alone if another toolbar has since taken the
    // place.
    if (MainLayer* c = mainLayer(); c && c->interfaceLayer() == this) c->setInterfaceLayer(nullptr);
}

// The lock is released on return, so the pointer holds nothing alive. Use it at once, test it for
// null, and don't store it.
MainLayer* InterfaceLayer::mainLayer() const { return mainLayer_.lock().get(); }

std::shared_ptr<InterfaceLayer> InterfaceLayer::attach(MainLayer& canvas) {
    // Construction is split in two because init needs shared_from_this, which does not work inside
    // a constructor. Until addChild, this local pointer is what keeps the layer alive.
    auto layer = std::make_shared<InterfaceLayer>();
    if (!layer->init(canvas)) return nullptr;
    canvas.addChild(layer, MainLayer::kInterfaceZ);
    return layer;
}

bool InterfaceLayer::init(MainLayer& canvas) {
    // The canvas must already be owned by a shared_ptr. This and pad_ have to be set before
    // createInterface, which reads both.
    mainLayer_ = std::static_pointer_cast<MainLayer>(canvas.shared_from_this());
    canvas.setInterfaceLayer(this);
    pad_ = isPad();
    const Size win = Director::sharedDirector().winSize();
    setContentSize(win);
    // The centre anchor, placed at the window's centre, makes the later setScale shrink the
    // toolbar evenly towards the middle rather than towards a corner.
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(false);
    setPosition({win.width / 2, win.height / 2});
    layerPanelX_ = effectsPanelX_ = categoryLayerX_ = filterPanelX_ = texturePanelX_ = 0;
    effectCategoryID_ = kFirstEffectCategory;
    viewState_ = kNoPanel;
    createInterface();
    return true;
}

void InterfaceLayer::createInterface() {
    // The order inside matters: placeTopBar, enableMaskMenu and clearState at the end work on
    // menus and buttons that must exist by then.
    auto self = std::static_pointer_cast<InterfaceLayer>(shared_from_this());
    auto& director = Director::sharedDirector();
    const Size win = director.winSize();
    const float W = float(win.width), f = director.contentScaleFactor();
    // The scale for the button pictures: a content scale factor of 2 shows them at 1, a factor of
    // 1 at one half.
    const float half = f * 0.5f;

    auto topBar = MenuItemImage::create("toolbarColorGrey.png", "toolbarColorGrey.png",
                                        action(self, &InterfaceLayer::onDoNothing));
    // Twice the window's width leaves no gap at the sides when the toolbar is shrunk. With W = 400
    // the bar spans -200 to 600, and at scale 0.95 about the centre still -180 to 580.
    stretch(*topBar, 2 * W, kTopBarHeight);
    topBar->setAnchorPoint({0.5, 1});
    topBarMaskMenu_ = menuOf(topBar, {}, std::make_shared<BackingMenu>());
    addChild(topBarMaskMenu_, kTopBarZ);

    topLogo_ = Sprite::create("miniLogo.png");
    if (topLogo_) {
        topLogo_->setBlendFunc(kBlendAdditive);
        topLogo_->setScale(half);
        addChild(topLogo_, kLogoZ);
    }

    MenuItemImagePtr back;
    if (pad_) {
        back = MenuItemImage::create("loadIcon.png", "loadIcon_p.png", action(self, &InterfaceLayer::onLoadMenu));
        auto info = MenuItemImage::create("infoIcon.png", "infoIcon_p.png", action(self, &InterfaceLayer::onHelp));
        info->setScale(half * 0.8f);
        info->setAnchorPoint({0, 1});
        info->setOpacity(178);
        helpMenu_ = menuOf(info, {});
        addChild(helpMenu_, kInfoZ);
        backMenuWidth_ = widthOf(back);
        // The left edge of the zoom button, past both the load and info buttons. With f = 2 and
        // pictures 40 and 30 wide this is 40 + 30 + 24 = 94.
        zoomX_ = widthOf(back) + widthOf(info) + f * 24 * 0.5f;
    } else {
        back = MenuItemImage::create("leftArrowIcon.png", "leftArrowIcon_p.png",
                                     action(self, &InterfaceLayer::onHomeMenu));
        zoomX_ = widthOf(back) * half;
    }
    back->setScale(half);
    back->setAnchorPoint({0, 1});
    backMenu_ = menuOf(back, {});
    addChild(backMenu_, kBackZ);

    auto share = MenuItemImage::create("shareIcon.png", "shareIcon_p.png", action(self, &InterfaceLayer::onSaveMenu));
    share->setScale(half);
    share->setAnchorPoint({1, 1});
    saveMenu_ = menuOf(share, {});
    addChild(saveMenu_, kShareZ);

    undoButton_ = MenuItemImage::create("undoIcon_old.png", "undoIcon_old.png", action(self, &InterfaceLayer::onUndo));
    redoButton_ = MenuItemImage::create("redoIcon_old.png", "redoIcon_old.png", action(self, &InterfaceLayer::onRedo));
    for (const MenuItemImagePtr& item : {undoButton_, redoButton_}) {
        // Undo and redo use one picture for both roles. Their opacity is what tells whether there
        // is a step to take; updateUndoMenu sets it afresh.
        panelart::setAdditive(*item);
        item->setOpacity(204);
        item->setScale(half);
        item->setAnchorPoint({0.5, 1});
    }
    undoMenu_ = menuOf(undoButton_, {});
    redoMenu_ = menuOf(redoButton_, {});
    addChild(undoMenu_, kUndoZ);
    addChild(redoMenu_, kRedoZ);

    auto bottomBar = MenuItemImage::create("toolbarColorGrey.png", "toolbarColorGrey.png",
                                           action(self, &InterfaceLayer::onDoNothing));
    stretch(*bottomBar, 2 * W, 50);
    bottomBar->setAnchorPoint({0.5, 0});
    bottomBarMaskMenu_ = menuOf(bottomBar, {}, std::make_shared<BackingMenu>());
    addChild(bottomBarMaskMenu_, kBottomBarZ);

    effectsButton_ = toggleOf("effectsButton", action(self, &InterfaceLayer::onEffectsMenu));
    editButton_ = toggleOf("editButton", action(self, &InterfaceLayer::onEditMenu));
    maskButton_ = toggleOf("maskButton", action(self, &InterfaceLayer::onMaskMenu));
    layersButton_ = toggleOf("layersButton", action(self, &InterfaceLayer::onLayersMenu));
    filtersButton_ = toggleOf("filtersButton", action(self, &InterfaceLayer::onFilterMenu));
    // Stays null on phones, which is why toggles() tests it and the row has five buttons there and
    // six on iPad.
    if (pad_) texturesButton_ = toggleOf("texturesButton", action(self, &InterfaceLayer::onTextureMenu));
    std::vector<MenuItemPtr> row;
    for (const MenuItemTogglePtr& toggle : toggles()) {
        toggle->setScale(half);
        toggle->setAnchorPoint({0.5, 0});
        row.push_back(toggle);
    }
    mainMenu_ = Menu::create(row);
    mainMenu_->alignItemsHorizontally(director.contentPixelFactor() * 6);
    addChild(mainMenu_, kBottomMenuZ);

    zoomModeButton_ = toggleOf("zoomModeButton", action(self, &InterfaceLayer::onZoomMode));
    zoomModeButton_->setScale(half * 0.9f);
    zoomModeButton_->setAnchorPoint({0, 1});
    zoomModeButton_->setOpacity(153);
    zoomModeMenu_ = menuOf(zoomModeButton_, {});
    addChild(zoomModeMenu_, kZoomZ);

    const bool edge = CanvasHub::current() && CanvasHub::current()->isEdgetoEdge();
    const float H = float(win.height), s = statusBarHeight();
    // Edge-to-edge screens give up only 0.4 of the status bar's height, others all of it. With H =
    // 800 and s = 50 the bar's top is at 780 or 750.
    placeTopBar(edge ? H - 0.4f * s : H - s, 3);

    // The glow sits on the effects button's plain picture.
    auto plain = std::dynamic_pointer_cast<MenuItemSprite>(effectsButton_->subItems()[0]);
    // As a child of the plain picture the glow follows its place and scale. Its position counts
    // from the picture's corner, so a 60 x 50 picture puts it at (30, 25). A missing glow picture
    // leaves a null that enableEffectsGlow accepts.
    effectsButtonGlow_ = Sprite::create("effectsButton_glow.png");
    if (effectsButtonGlow_ && plain && plain->normalImage()) {
        const Size button = plain->normalImage()->contentSize();
        effectsButtonGlow_->setBlendFunc(kBlendAdditive);
        effectsButtonGlow_->setPosition({button.width / 2, button.height / 2});
        plain->normalImage()->addChild(effectsButtonGlow_);
    }
    enableEffectsGlow(true);
    enableMaskMenu(false);
    clearState();
    shrinkOnLargeScreens();
}

void InterfaceLayer::placeTopBar(float topY, float zoomDrop) {
    const auto& director = Director::sharedDirector();
    const Size win = director.winSize();
    const float W = float(win.width), f = director.contentScaleFactor();
    // Kept because presentEffectsPanel later works out the lower edge of the top bar from it.
    topY_ = topY;
    topBarMaskMenu_->setPosition({W / 2, topY});
    // Half of kTopBarHeight down, which centres the logo in the bar.
    if (topLogo_) topLogo_->setPosition({W / 2, topY - 20});
    backMenu_->setPosition({0, topY});
    if (helpMenu_) helpMenu_->setPosition({f * 10 * 0.5f + backMenuWidth_, topY - 2});
    saveMenu_->setPosition({W, topY});
    // Undo and redo are anchored at their middle, so these are centre lines: with W = 400 they lie
    // at 276 and 324.
    undoMenu_->setPosition({0.69f * W, topY});
    redoMenu_->setPosition({0.81f * W, topY});
    bottomBarMaskMenu_->setPosition({W / 2, 0});
    mainMenu_->setPosition({W / 2, 0});
    zoomModeMenu_->setPosition({zoomX_, topY - zoomDrop});
}

void InterfaceLayer::shrinkOnLargeScreens() {
    const bool edge = CanvasHub::current() && CanvasHub::current()->isEdgetoEdge();
    setScale(edge || pad_ ? kShrunkScale : 1.0f);
}

std::vector<MenuItemTogglePtr> InterfaceLayer::toggles() const {
    // This order is also the order on screen. The row holds no null texture toggle, so callers can
    // use the entries without a test once createInterface has made the buttons.
    std::vector<MenuItemTogglePtr> row{effectsButton_, editButton_, maskButton_, layersButton_, filtersButton_};
    if (texturesButton_) row.push_back(texturesButton_);
    return row;
}

NodePtr InterfaceLayer::openPanel() const {
    for (int tag : kClosableTags)
        if (NodePtr panel = getChildByTag(tag)) return panel;
    return nullptr;
}

// Button states

void InterfaceLayer::enableEffectsGlow(bool enabled) {
    if (!effectsButtonGlow_) return;
    // Stops the running fade first; otherwise enabling twice would leave two endless fades working
    // on the same opacity.
    effectsButtonGlow_->stopAllActions();
    effectsButtonGlow_->setVisible(enabled);
    if (!enabled) return;
    // One pulse takes two seconds, a second down to 0 and a second back to 255.
    effectsButtonGlow_->runAction(
        RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 0), FadeTo::create(1.0f, 255))));
}

void InterfaceLayer::enableMaskMenu(bool enabled) {
    // Lets a call that comes before the button is made pass without effect.
    if (!maskButton_) return;
    maskButton_->setEnabled(enabled);
    maskButton_->setOpacity(enabled ? 255 : 127);
}

void InterfaceLayer::updateUndoMenu() {
    MainLayer* c = mainLayer();
    if (!c) {
        ORV_LOG("updateUndoMenu mainLayer is nil");
        return;
    }
    // Only the look changes here: the buttons stay enabled, so a tap on a dimmed one still reaches
    // the canvas's undoMask or redoMask.
    undoButton_->setOpacity(c->canUndo() ? 204 : 102);
    redoButton_->setOpacity(c->canRedo() ? 204 : 102);
    // Visibility follows viewState_, so the state has to be set before this method is called for
    // the right result.
    undoMenu_->setVisible(viewState_ == kMaskState);
    redoMenu_->setVisible(viewState_ == kMaskState);
}

void InterfaceLayer::onUndo() {
    if (MainLayer* c = mainLayer()) c->undoMask();
    updateUndoMenu();
}

void InterfaceLayer::onRedo() {
    if (MainLayer* c = mainLayer()) c->redoMask();
    updateUndoMenu();
}

// Panels

void InterfaceLayer::resetZoomMode() {
    zoomModeButton_->setSelectedIndex(0);
    MainLayer* c = mainLayer();
    if (!c) return;
    c->setMainViewState(0);
    c->panelViewReset();
}

// Takes the panels off and turns the toggles off, but leaves viewState_ and the canvas's touches
// as they are. Callers that want no state afterwards must call clearState as well.
void InterfaceLayer::closeAllPanels() {
    for (int tag : kClosableTags) {
        NodePtr panel = getChildByTag(tag);
        if (!panel) continue;
        if (dynamic_cast<EffectsPanel*>(panel.get())) {
            // Gathered while the picker's tree is still whole and before the purge below. The list
            // is replaced only when an effect picker closes, so closing other panels keeps the
            // earlier one's textures.
            pickerTextures_.clear();
            collectTextures(*panel, pickerTextures_);
        }
        removeChild(panel, true);
        closedPanels_.push_back(std::move(panel));
    }
    for (const MenuItemTogglePtr& toggle : toggles()) toggle->setSelectedIndex(0);
    updateUndoMenu();
    // updateUndoMenu goes by viewState_, which may still be kMaskState here, and would show both
    // menus. Hiding them must therefore come after it.
    undoMenu_->setVisible(false);
    redoMenu_->setVisible(false);
    // Frees what nothing refers to now. Textures of the panels just put in closedPanels_ are still
    // in use, so releaseClosedPanels purges once more.
    TextureCache::sharedTextureCache().removeUnusedTextures();
    if (!closedPanels_.empty()) scheduleOnce("releaseClosedPanels", [this](float) { releaseClosedPanels(); }, 0);
}

void InterfaceLayer::releaseClosedPanels() {
    // Dropping the panels has to come first, since their sprites still hold the textures the purge
    // is meant to free.
    closedPanels_.clear();
    TextureCache::sharedTextureCache().removeUnusedTextures();
}

void InterfaceLayer::clearState() {
    // Set before updateUndoMenu, which reads it and so hides undo and redo. Panels on screen are
    // not removed by this method.
    viewState_ = kNoPanel;
    if (MainLayer* c = mainLayer()) c->enableCanvas(true);
    updateUndoMenu();
}

void InterfaceLayer::closePanel() {
    closeAllPanels();
    clearState();
    resetZoomMode();
    if (MainLayer* c = mainLayer()) c->enableCanvas(true);
}

// Unlike closePanel, this keeps viewState_ and the canvas's touches as they were.
void InterfaceLayer::resetAllPanels() {
    closeAllPanels();
    resetZoomMode();
}

// Returns false when viewState_ is in the list, meaning the tap was on the toggle of the panel
// already open. With effects open (2), the effects button passes {2}, so the state is cleared and
// nothing opens; the layers button passes {1} and gets true. An empty list gives true for any
// state. After true, viewState_ still holds the old state until enterState replaces it.
bool InterfaceLayer::beginOpening(std::initializer_list<int32_t> closesWhen) {
    resetZoomMode();
    closeAllPanels();
    for (int32_t state : closesWhen)
        if (state == viewState_) {
            clearState();
            return false;
        }
    return true;
}

// Must follow beginOpening, whose closeAllPanels turns every toggle off and would put out the
// light set here.
void InterfaceLayer::enterState(int32_t state, const MenuItemTogglePtr& lit, bool canvasTouches) {
    viewState_ = state;
    if (lit) lit->setSelectedIndex(1);
    if (MainLayer* c = mainLayer()) c->enableCanvas(canvasTouches);
}

// A null panel adds nothing, yet the lift and the undo refresh still happen. The refresh is what
// brings undo and redo back for the mask state after closeAllPanels hid them.
void InterfaceLayer::present(const NodePtr& panel, int z, int tag, bool lift) {
    if (panel) addChild(panel, z, tag);
    if (MainLayer* c = mainLayer(); lift && c) c->panelViewShift();
    updateUndoMenu();
}

void InterfaceLayer::presentPanelOfKind(PanelKind kind, int tag, bool lift) {
    NodePtr panel;
    // Without a factory, or once the canvas has gone, the panel stays null and present copes with
    // that.
    if (MainLayer* c = mainLayer(); panelFactory_ && c) panel = panelFactory_(kind, *this, *c);
    present(panel, kPanelZ, tag, lift);
}

void InterfaceLayer::presentEffectsPanel(int z, bool lift) {
    auto panel = EffectsPanel::create();
    if (panel) {
        panel->setMainLayer(mainLayer());
        panel->setInterfaceLayer(this);
        panel->initEffectsMenu(effectCategoryID_);
        // The saved strip positions go in after the menu has been built for the remembered
        // category.
        panel->setCurrentPositionX(effectsPanelX_, categoryLayerX_);
    }
    present(panel, z, kEffectsPanelTag, lift);
    // The phone lift leaves the iPad's photo where it is, behind the grid.
    if (MainLayer* c = mainLayer(); lift && pad_ && panel && c) {
        // Needs the panel to be a child already, so that the conversion includes the toolbar's
        // scale. The second height is the top bar's lower edge: in a window 1000 high with topY_ =
        // 980 it is 940 in the layer, and 500 + 440 * 0.95 = 918 in the world at scale 0.95.
        const double floorY = panel->convertToWorldSpace({0, EffectsPanel::kHeight}).y + kPickerLiftMargin;
        c->panelViewLift(floorY, convertToWorldSpace({0, topY_ - kTopBarHeight}).y);
    }
}

void InterfaceLayer::onLayersMenu() {
    if (!beginOpening({kLayersState})) return;
    enterState(kLayersState, layersButton_, false);
    auto panel = LayerPanel::create();
    if (panel) {
        panel->setMainLayer(mainLayer());
        panel->setInterfaceLayer(this);
        panel->initLayers();
        panel->setCurrentPositionX(layerPanelX_);
    }
    present(panel, kPanelZ, kLayerPanelTag, true);
}

void InterfaceLayer::onEffectsMenu() {
    // Comes before the early return, so the pulse ends on a tap that merely closes the picker too.
    enableEffectsGlow(false);
    if (!beginOpening({kEffectsState})) return;
    enterState(kEffectsState, effectsButton_, true);
    presentEffectsPanel(kPanelZ, true);
}

void InterfaceLayer::onAddEffect() {
    // Clears the canvas's mask target and switches the mask button off along with it, before the
    // picker opens.
    if (MainLayer* c = mainLayer()) c->setMaskTargetLayer(nullptr);
    enableMaskMenu(false);
    enableEffectsGlow(false);
    // The empty list means the picker opens anew even if it was open, so the result needs no test.
    beginOpening({});
    enterState(kEffectsState, effectsButton_, true);
    // At z 2000 the picker lies over the top bar and its buttons (1000 to 1030) but under the
    // bottom toggles (3000). The photo is not lifted.
    presentEffectsPanel(kAddEffectPanelZ, false);
}

void InterfaceLayer::onEditMenu() {
    // Both states belong to this toggle: the page opened by onEditIcon and the panels in
    // kEditState. A tap while either is current just closes it.
    if (!beginOpening({kEditPageState, kEditState})) return;
    enterState(kEditState, editButton_, false);
    presentPanelOfKind(PanelKind::Edit, kEditPanelTag, true);
}

// On iPad textures have a toggle of their own, so with the texture panel open a tap here switches
// to the filters; on a phone the same tap closes it.
void InterfaceLayer::onFilterMenu() {
    // On phones the filter panel opens the texture panel, which this closes too.
    if (!(pad_ ? beginOpening({kFilterState}) : beginOpening({kFilterState, kTextureState}))) return;
    enterState(kFilterState, filtersButton_, false);
    presentPanelOfKind(PanelKind::Filter, kFilterPanelTag, true);
}

void InterfaceLayer::onFilterIcon() {
    beginOpening({});
    enterState(kFilterState, filtersButton_, false);
    presentPanelOfKind(PanelKind::Filter, kFilterPanelTag, true);
}

void InterfaceLayer::onTextureMenu() {
    if (!beginOpening({kTextureState})) return;
    enterState(kTextureState, texturesButton_, false);
    presentPanelOfKind(PanelKind::Texture, kTexturePanelTag, true);
}

void InterfaceLayer::onTextureIcon() {
    beginOpening({});
    // Lights the filters toggle rather than the textures one, which is null on phones.
    enterState(kTextureState, filtersButton_, false);
    presentPanelOfKind(PanelKind::Texture, kTexturePanelTag, true);
}

void InterfaceLayer::onMaskMenu() {
    if (!beginOpening({kMaskState})) return;
    // Canvas touches stay on while this panel is open, unlike with the filter, texture and edit
    // panels. The state must be set before present for undo and redo to appear.
    enterState(kMaskState, maskButton_, true);
    presentPanelOfKind(PanelKind::Mask, kMaskPanelTag, false);
}

void InterfaceLayer::onEditIcon() {
    beginOpening({});
    // A state apart from kEditState, though the same toggle is lit, so viewState tells the two
    // kinds of edit panel apart.
    enterState(kEditPageState, editButton_, false);
    presentPanelOfKind(PanelKind::EditPage, kEditPanelTag, true);
}

void InterfaceLayer::onEditAdvancedIcon() {
    beginOpening({});
    enterState(kEditState, editButton_, false);
    presentPanelOfKind(PanelKind::EditAdvancedPage, kEditAdvancedPanelTag, true);
}

// Other buttons

void InterfaceLayer::leavePanels() {
    // clearState comes last because closeAllPanels keeps the state. It also switches the canvas's
    // touches on, so a caller that wants them off must do that afterwards.
    resetZoomMode();
    closeAllPanels();
    clearState();
}

std::function<void()> InterfaceLayer::whenScreenCloses() {
    // Weak, so that a screen holding this callback does not keep the toolbar alive; if the toolbar
    // or the canvas has gone by then, the call does nothing.
    std::weak_ptr<InterfaceLayer> weak = std::static_pointer_cast<InterfaceLayer>(shared_from_this());
    return [weak] {
        if (auto toolbar = weak.lock())
            if (MainLayer* c = toolbar->mainLayer()) c->enableCanvas(true);
    };
}

void InterfaceLayer::onHomeMenu() {
    leavePanels();
    if (CanvasHub* hub = CanvasHub::current()) hub->showHomeView(whenScreenCloses());
}

void InterfaceLayer::onLoadMenu() {
    leavePanels();
    // After leavePanels, whose clearState would switch the touches on again. The callback passed
    // below restores them.
    if (MainLayer* c = mainLayer()) c->enableCanvas(false);
    if (CanvasHub* hub = CanvasHub::current()) hub->showHomeView(whenScreenCloses());
}

void InterfaceLayer::onHelp() {
    leavePanels();
    // Off before the screen shows: it may close (and switch the canvas on) at once.
    if (MainLayer* c = mainLayer()) c->enableCanvas(false);
    if (CanvasHub* hub = CanvasHub::current()) hub->showInfoView(whenScreenCloses());
}

void InterfaceLayer::onSaveMenu() {
    leavePanels();
    if (CanvasHub* hub = CanvasHub::current()) hub->shareImage();
}

void InterfaceLayer::onZoomMode() {
    // While masking, the panel and its state stay, so zoom can be switched on and off in the
    // middle of the work. In other states the open panel is closed first.
    if (viewState_ != kMaskState) {
        clearState();
        closeAllPanels();
    }
    MainLayer* c = mainLayer();
    if (!c) return;
    c->setMainViewState(c->mainViewState() == 0 ? 1 : 0);
    // Reads the state back from the canvas instead of assuming the change took, so the button
    // shows what the canvas reports.
    zoomModeButton_->setSelectedIndex(size_t(c->mainViewState() == 0 ? 0 : 1));
}

void InterfaceLayer::updateView() {
    // Closes the panels before the layer changes size. Zoom mode is not reset here.
    closeAllPanels();
    // The window turned: the layer covers it again about its new centre.
    const Size win = Director::sharedDirector().winSize();
    setContentSize(win);
    setPosition({win.width / 2, win.height / 2});
    placeTopBar(float(win.height) - statusBarHeight(), 0);
    clearState();
    shrinkOnLargeScreens();
}
