#pragma once
// The effect editor: a band of vertical sliders over the bottom 280 points,
// chosen by the support flags of the current effect layer's record (scale,
// brightness or gamma, fog, opacity, blur or aspect, glow, saturation,
// source and artifacts), flip buttons, the additive/opaque switch, the
// colour wheel for the tint and a reset button. Every control writes one
// field of the record (the layer's own, not a copy) and asks the canvas to
// apply it at once. A tap above the band closes the panel. On phones the
// row scrolls sideways with inertia; on iPad it is centred and fixed.
//
// An all-at-once touch delegate (the scroll). Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/GzControlSlider.h"
#include "editor/MegaJoystickSkinnedBase.h"
#include "editor/PanelToolbar.h"
#include "editor/StripScroller.h"
#include "effects/TZElementProperties.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"

class MainLayer;

class FullEditPanel : public engine::Layer {
public:
    static constexpr float kBandHeight = 280;
    static constexpr float kFirstColumnX = 43;
    static constexpr float kColumnWidth = 85;
    static constexpr float kLabelY = 65;
    static constexpr float kSliderTopY = 256;
    static constexpr const char* kLabelFont = "HelveticaNeue-Light";
    static constexpr float kLabelSize = 10;
    static constexpr const char* kCatchAllFile = "squareMask.png";
    static constexpr const char* kWheelFile = "colorWheel.png";
    static constexpr const char* kWheelThumbFile = "colorThumb.png";
    static constexpr const char* kMoreArrowFile = "moreArrow.png";

    // The sliders, in the order the record is loaded into them.
    enum class Slider { Scale, Brightness, Gamma, Fog, Blur, Aspect, Source, Artifacts, Glow, Saturation };
    static constexpr size_t kSliderCount = 10;

    // What stands in a column of the row, left to right.
    struct Column {
        std::string label;  // "" for the flip and switch columns
        float x = 0;
    };

    // The panel for the record, its controls loaded from it (and values out
    // of range written back clamped). A null record gets a fresh one.
    static std::shared_ptr<FullEditPanel> initWithProperties(std::shared_ptr<TZElementProperties> record);
    FullEditPanel();
    ~FullEditPanel() override;

    void setMainLayer(const std::shared_ptr<MainLayer>& mainLayer) { mainLayer_ = mainLayer; }
    // Non-owning: the toolbar owns the panel.
    void setInterfaceLayer(PanelToolbar* toolbar) { interfaceLayer_ = toolbar; }
    // enableControls(id > 0).
    void setEffectID(int32_t effectID);
    // Every slider on or off; the wheel and the buttons stay active.
    void enableControls(bool enabled);
    // Keeps the record and loads every control from it.
    void setEffectProperties(std::shared_ptr<TZElementProperties> record);
    const std::shared_ptr<TZElementProperties>& effectProperties() const { return effectProperties_; }

    // Actions
    void onScaleSlider(GzControlSlider& slider) { onSlider(Slider::Scale, slider); }
    void onBrightnessSlider(GzControlSlider& slider) { onSlider(Slider::Brightness, slider); }
    void onGammaSlider(GzControlSlider& slider) { onSlider(Slider::Gamma, slider); }
    void onFogSlider(GzControlSlider& slider) { onSlider(Slider::Fog, slider); }
    void onAspectSlider(GzControlSlider& slider) { onSlider(Slider::Aspect, slider); }
    void onSourceSlider(GzControlSlider& slider) { onSlider(Slider::Source, slider); }
    void onArtifactsSlider(GzControlSlider& slider) { onSlider(Slider::Artifacts, slider); }
    void onBlurSlider(GzControlSlider& slider) { onSlider(Slider::Blur, slider); }
    void onGlowSlider(GzControlSlider& slider) { onSlider(Slider::Glow, slider); }
    void onSaturationSlider(GzControlSlider& slider) { onSlider(Slider::Saturation, slider); }
    void onColorWheel(MegaJoystick& joystick);
    void onFlipX();
    void onFlipY();
    void onOpaque();
    void onReset();
    void onCancel();

    // Parts, for the toolbar and tests
    // Null when its column is not built.
    const GzControlSliderPtr& slider(Slider which) const { return sliders_[size_t(which)]; }
    const GzControlSliderPtr& sliderScale() const { return slider(Slider::Scale); }
    const GzControlSliderPtr& sliderBrightness() const { return slider(Slider::Brightness); }
    const GzControlSliderPtr& sliderGamma() const { return slider(Slider::Gamma); }
    const GzControlSliderPtr& sliderFog() const { return slider(Slider::Fog); }
    const GzControlSliderPtr& sliderBlur() const { return slider(Slider::Blur); }
    const GzControlSliderPtr& sliderGlow() const { return slider(Slider::Glow); }
    const GzControlSliderPtr& sliderSaturation() const { return slider(Slider::Saturation); }
    const GzControlSliderPtr& sliderAspect() const { return slider(Slider::Aspect); }
    const GzControlSliderPtr& sliderSource() const { return slider(Slider::Source); }
    const GzControlSliderPtr& sliderArtifacts() const { return slider(Slider::Artifacts); }
    const engine::MenuItemTogglePtr& opaqueButton() const { return opaqueButton_; }
    const engine::MenuPtr& opaqueMenu() const { return opaqueMenu_; }
    const engine::MenuItemImagePtr& flipXItem() const { return flipXItem_; }
    const engine::MenuItemImagePtr& flipYItem() const { return flipYItem_; }
    const engine::MenuItemImagePtr& resetItem() const { return resetItem_; }
    const engine::MenuItemImagePtr& catchAllItem() const { return catchAllItem_; }
    const MegaJoystickSkinnedBasePtr& colorWheel() const { return colorWheel_; }
    const engine::LayerPtr& scrollLayer() const { return scrollLayer_; }
    const engine::SpritePtr& moreArrow() const { return moreArrow_; }
    // The row as built: every column with its label and x, the wheel last.
    const std::vector<Column>& columns() const { return columns_; }
    int32_t lensMenuWidth() const { return lensMenuWidth_; }
    bool scrollEnabled() const { return scrollEnabled_; }
    bool isDragging() const { return scroller_.isDragging(); }

    void touchesBegan(const engine::TouchSet& touches) override { scroller_.touchesBegan(touches); }
    void touchesMoved(const engine::TouchSet& touches) override { scroller_.touchesMoved(touches); }
    void touchesEnded(const engine::TouchSet& touches) override { scroller_.touchesEnded(touches); }
    void touchesCancelled(const engine::TouchSet& touches) override { scroller_.touchesCancelled(touches); }

private:
    struct Field {
        float TZElementProperties::*member;
        bool logScale;
    };
    static Field field(Slider which);

    void build(const std::shared_ptr<TZElementProperties>& record);
    float nextColumnX() const;
    void addSliderColumn(Slider which, const char* label, float minimum, float maximum);
    void addFlipColumn();
    void addOpaqueColumn();
    void addColorWheel();
    void addLabel(const std::string& text, float x);
    void onSlider(Slider which, GzControlSlider& slider);
    // Loads one slider from the record (its action writes the value back).
    void loadSlider(Slider which);
    void applyRecord();
    std::weak_ptr<FullEditPanel> weakSelf();

    std::shared_ptr<TZElementProperties> effectProperties_;
    std::array<GzControlSliderPtr, kSliderCount> sliders_;
    engine::MenuItemTogglePtr opaqueButton_;
    engine::MenuPtr opaqueMenu_;
    engine::MenuItemImagePtr flipXItem_, flipYItem_, resetItem_, catchAllItem_;
    MegaJoystickSkinnedBasePtr colorWheel_;
    engine::LayerPtr scrollLayer_;
    engine::SpritePtr moreArrow_;
    std::vector<Column> columns_;
    StripScroller scroller_;
    int32_t lensMenuWidth_ = 0;
    bool scrollEnabled_ = true;
    std::weak_ptr<MainLayer> mainLayer_;
    PanelToolbar* interfaceLayer_ = nullptr;
};

using FullEditPanelPtr = std::shared_ptr<FullEditPanel>;
