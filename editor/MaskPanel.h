#pragma once
// The mask brush: its shape (soft, hard or square), whether it hides the
// effect or brings it back, its size and opacity, and a button that clears
// the target's whole mask. The painting happens on the canvas; while the
// size slider is held an outline of the brush at that size shows in the
// middle of the screen. Effects with bokeh support get the soft brush, the
// erase switch and the reset only, in a lower band.
//
// The panel's settings reach the mask target layer, when there is one.
// Main thread only.
#include <cstdint>
#include <memory>

#include "editor/GzControlSlider.h"
#include "editor/PanelToolbar.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZElementProperties.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"
#include "platform/engine/Sprite.h"

class MainLayer;

class MaskPanel : public engine::Layer {
public:
    static constexpr float kBandHeight = 184;
    static constexpr float kLowBandHeight = 134;  // iPad, and bokeh effects
    static constexpr float kMenuY = 84;
    static constexpr float kMinimumBrushSize = 0.33f, kMaximumBrushSize = 5;
    static constexpr float kMinimumBrushOpacity = 0.1f, kMaximumBrushOpacity = 0.5f;
    static constexpr float kStartBrushSize = 1, kStartBrushOpacity = 0.5f;
    static constexpr float kOutlineScale = 0.234f;
    static constexpr const char* kCaptionFont = "HelveticaNeue-Light";
    static constexpr float kCaptionSize = 9;
    static constexpr uint8_t kCaptionOpacity = 178;
    // The brush sliders keep this far from the window's edges and from each
    // other (points); on narrow windows they are scaled down to do so.
    static constexpr float kSliderEdgeMargin = 10, kSliderGap = 20;

    // A null record gets a fresh one.
    static std::shared_ptr<MaskPanel> initWithProperties(std::shared_ptr<TZElementProperties> record);
    MaskPanel();
    ~MaskPanel() override;

    void setMainLayer(const std::shared_ptr<MainLayer>& mainLayer) { mainLayer_ = mainLayer; }
    // Non-owning: the toolbar owns the panel.
    void setInterfaceLayer(PanelToolbar* toolbar) { interfaceLayer_ = toolbar; }
    // Binds the mask target and starts the brush: soft, size 1, opacity 0.5,
    // erasing.
    void initMaskPanel();

    // Actions
    void onSoftMask() { chooseShape(0); }
    void onHardMask() { chooseShape(1); }
    void onSquareMask() { chooseShape(2); }
    void onEraseMode();
    void onMaskReset();
    void onBrushSizeSlider(GzControlSlider& slider);
    void onBrushOpacitySlider(GzControlSlider& slider);
    // The size slider held and let go: the outline shows meanwhile.
    void touchStart();
    void touchEnd();
    // The current effect layer becomes the mask target and takes the brush.
    void onElementMask();

    void resetMaskIcons();
    void updateBrush();
    int32_t maskMode() const { return maskMode_; }
    void setMaskMode(int32_t mode) { maskMode_ = mode; }
    bool eraseMode() const { return eraseMode_; }
    void setEraseMode(bool erase) { eraseMode_ = erase; }

    // Parts, for the toolbar and tests (null when not built)
    const std::shared_ptr<TZElementProperties>& effectProperties() const { return effectProperties_; }
    TZEffectLayerPtr maskTargetLayer() const { return maskTargetLayer_.lock(); }
    float bandHeight() const { return bandHeight_; }
    const engine::MenuPtr& maskMenu() const { return maskMenu_; }
    const engine::MenuItemImagePtr& resetItem() const { return resetItem_; }
    const engine::MenuItemTogglePtr& softMaskItem() const { return softMaskItem_; }
    const engine::MenuItemTogglePtr& hardMaskItem() const { return hardMaskItem_; }
    const engine::MenuItemTogglePtr& squareMaskItem() const { return squareMaskItem_; }
    const engine::MenuItemTogglePtr& eraseModeItem() const { return eraseModeItem_; }
    const GzControlSliderPtr& sliderBrushSize() const { return sliderBrushSize_; }
    const GzControlSliderPtr& sliderBrushOpacity() const { return sliderBrushOpacity_; }
    const engine::SpritePtr& softBrush() const { return softBrush_; }
    const engine::SpritePtr& hardBrush() const { return hardBrush_; }
    const engine::SpritePtr& squareBrush() const { return squareBrush_; }
    const engine::SpritePtr& currentBrush() const { return currentBrush_; }

private:
    void build(const std::shared_ptr<TZElementProperties>& record);
    engine::MenuItemTogglePtr chooser(const char* stem, void (MaskPanel::*action)());
    // The slider's largest scale at which it reaches no nearer than the
    // margins to the window's edges and the middle, centred at `fraction` of
    // `winWidth`.
    static float fittingScale(const GzControlSlider& slider, float fraction, float winWidth);
    GzControlSliderPtr brushSlider(const char* caption, float fraction, float minimum, float maximum,
                                   void (MaskPanel::*action)(GzControlSlider&));
    engine::SpritePtr outline(const char* file, int z);
    void chooseShape(int32_t mode);
    // The outline's scale for a brush size.
    float outlineScale(float size) const;
    bool bokeh() const { return effectProperties_->bokehSupport; }

    std::shared_ptr<TZElementProperties> effectProperties_;
    std::weak_ptr<TZEffectLayer> maskTargetLayer_;
    int32_t maskMode_ = 0;
    bool eraseMode_ = true;
    float bandHeight_ = kBandHeight;
    engine::MenuPtr maskMenu_;
    engine::MenuItemImagePtr resetItem_;
    engine::MenuItemTogglePtr softMaskItem_, hardMaskItem_, squareMaskItem_, eraseModeItem_;
    GzControlSliderPtr sliderBrushSize_, sliderBrushOpacity_;
    engine::SpritePtr softBrush_, hardBrush_, squareBrush_, currentBrush_;
    std::weak_ptr<MainLayer> mainLayer_;
    PanelToolbar* interfaceLayer_ = nullptr;
};

using MaskPanelPtr = std::shared_ptr<MaskPanel>;
