#pragma once
// The colour-filter panel: a strip of filter presets (tapping one applies it
// at once and marks it) and the photo's adjustments BRIGHTNESS (gamma 0-2),
// SATURATION (0-1), TOP GRADIENT (0-1) and VIGNETTE (0-2.5): on a tablet
// all four in a 2 x 2 grid, on a phone one at a time, chosen by four icons,
// with a button that opens the texture panel in this one's place.
#include <memory>
#include <vector>

#include "editor/LensPanel.h"
#include "effects/TZImageProperties.h"
#include "platform/engine/Menu.h"

class FilterPanel : public LensPanel {
public:
    // The strip lists the visible entries of `filterIcons` in their order.
    static std::shared_ptr<FilterPanel> create(const std::vector<TZEffect>& filterIcons);
    bool init(const std::vector<TZEffect>& filterIcons);

    // Keeps the record (borrowed), marks its preset's icon, loads the sliders.
    void setImageProperties(std::shared_ptr<TZImageProperties> ip);
    const std::shared_ptr<TZImageProperties>& imageProperties() const { return imageProperties_; }
    // Sliders from the record; each reports back, so the record takes the
    // clamped values and the canvas applies them.
    void updateControls();
    void setFilterID(int64_t id, float gamma, float saturation);

    void onGammaSlider(GzControlSlider& slider);
    void onSaturationSlider(GzControlSlider& slider);
    void onTopGradientSlider(GzControlSlider& slider);
    void onVignetteSlider(GzControlSlider& slider);
    // Phones: show one adjustment.
    void onBrightnessItem();
    void onSaturationItem();
    void onVignetteItem();
    void onTopGradientItem();
    void onTextureIcon();
    // Phones: every chooser in its first state, every slider and caption hidden.
    void resetSliderItems();

    const std::shared_ptr<GzControlSlider>& gammaSlider() const { return sliders_[kGamma]; }
    const std::shared_ptr<GzControlSlider>& saturationSlider() const { return sliders_[kSaturation]; }
    const std::shared_ptr<GzControlSlider>& topGradientSlider() const { return sliders_[kTopGradient]; }
    const std::shared_ptr<GzControlSlider>& vignetteSlider() const { return sliders_[kVignette]; }
    const engine::LabelPtr& gammaLabel() const { return labels_[kGamma]; }
    const engine::LabelPtr& saturationLabel() const { return labels_[kSaturation]; }
    const engine::LabelPtr& topGradientLabel() const { return labels_[kTopGradient]; }
    const engine::LabelPtr& vignetteLabel() const { return labels_[kVignette]; }
    const std::shared_ptr<engine::MenuItemToggle>& brightnessItem() const { return items_[kGamma]; }
    const std::shared_ptr<engine::MenuItemToggle>& saturationItem() const { return items_[kSaturation]; }
    const std::shared_ptr<engine::MenuItemToggle>& topGradientItem() const { return items_[kTopGradient]; }
    const std::shared_ptr<engine::MenuItemToggle>& vignetteItem() const { return items_[kVignette]; }
    const engine::MenuPtr& sliderMenu() const { return sliderMenu_; }

protected:
    void onSelect(LensTextureIcon& icon) override;
    void storePosition() override;

private:
    enum Adjustment { kGamma, kSaturation, kTopGradient, kVignette, kAdjustments };
    void buildTabletControls();
    void buildPhoneControls();
    void showAdjustment(Adjustment a);
    // The record's field, then the canvas.
    void apply(float TZImageProperties::*field, float value);

    std::shared_ptr<TZImageProperties> imageProperties_;
    std::shared_ptr<GzControlSlider> sliders_[kAdjustments];
    engine::LabelPtr labels_[kAdjustments];
    std::shared_ptr<engine::MenuItemToggle> items_[kAdjustments];
    engine::MenuPtr sliderMenu_;
};

using FilterPanelPtr = std::shared_ptr<FilterPanel>;
