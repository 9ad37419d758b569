/*
 * Lays out the filter panel's adjustment controls for a tablet or a phone and keeps them in step
 * with the photo's record. A slider's move goes through its handler to apply, which writes one
 * field of the shared record and hands the whole record to the canvas. In the other direction
 * updateControls loads the sliders from the record, and their reports pass through apply again.
 * Sliders, captions and choosers are all indexed by Adjustment, as is the table of their ranges.
 */
#include "editor/FilterPanel.h"

#include "editor/MainLayer.h"
#include "platform/engine/MenuItem.h"

namespace {

struct AdjustmentSpec {
    const char* caption;
    // The slider's upper end; each range starts at 0.
    float maximum;
    const char* icon;  // phones' chooser: icon.png / icon_p.png
};
// In the order of FilterPanel's adjustments: gamma, saturation, top gradient, vignette.
constexpr AdjustmentSpec kSpecs[] = {
    {"BRIGHTNESS", 2.0f, "brightnessIcon"},
    {"SATURATION", 1.0f, "saturationIcon"},
    {"TOP GRADIENT", 1.0f, "topGradientIcon"},
    {"VIGNETTE", 2.5f, "vignetteIcon"},
};

} // namespace

std::shared_ptr<FilterPanel> FilterPanel::create(const std::vector<TZEffect>& filterIcons) {
    auto panel = std::make_shared<FilterPanel>();
    if (!panel->init(filterIcons)) return nullptr;
    return panel;
}

// Only one layout is built, so on a tablet the choosers stay null; the code shared by both layouts
// checks for that.
bool FilterPanel::init(const std::vector<TZEffect>& filterIcons) {
    buildStrip(filterIcons);
    if (isPhone()) buildPhoneControls();
    else buildTabletControls();
    return true;
}

void FilterPanel::buildTabletControls() {
    const float W = static_cast<float>(win_.width);
    // Gamma above saturation on the left, top gradient above vignette on the right: with W 1024
    // the slider centres are at x 307.2 and 716.8.
    const Point places[kAdjustments] = {{0.3 * W, 128.2}, {0.3 * W, 86.2}, {0.7 * W, 128.2}, {0.7 * W, 86.2}};
    for (int a = 0; a < kAdjustments; ++a) {
        sliders_[a] = makeSlider(0, kSpecs[a].maximum, places[a], 1.0f, [this, a](GzControlSlider& s) {
            switch (a) {
            case kGamma: onGammaSlider(s); break;
            case kSaturation: onSaturationSlider(s); break;
            case kTopGradient: onTopGradientSlider(s); break;
            default: onVignetteSlider(s); break;
            }
        });
        // The caption's right edge ends 15 before the slider's drawn left edge: a slider drawn 200
        // wide at 307.2 puts it at 307.2 - 100 - 15 = 192.2.
        const double half = sliders_[a] ? sliders_[a]->contentSize().width * sliders_[a]->scale() / 2 : 0;
        labels_[a] = makeCaption(kSpecs[a].caption, {1, 0.5}, {places[a].x - half - 15, places[a].y});
    }
}

void FilterPanel::buildPhoneControls() {
    const float W = static_cast<float>(win_.width);
    const float small = c_ * 0.5f;
    addButton("texturesIcon.png", "texturesIcon_p.png", small, {1, 0.5}, {W, 120}, [this] { onTextureIcon(); });
    // All four sliders share one place, as do their captions, so showAdjustment must keep all but
    // one hidden.
    for (int a = 0; a < kAdjustments; ++a) {
        labels_[a] = makeCaption(kSpecs[a].caption, {0, 0.5}, {10, 125});
        sliders_[a] = makeSlider(0, kSpecs[a].maximum, {W / 2, 125}, small, [this, a](GzControlSlider& s) {
            switch (a) {
            case kGamma: onGammaSlider(s); break;
            case kSaturation: onSaturationSlider(s); break;
            case kTopGradient: onTopGradientSlider(s); break;
            default: onVignetteSlider(s); break;
            }
        });
    }
    std::vector<engine::MenuItemPtr> choosers;
    // Brightness, saturation, vignette, top gradient from left to right.
    for (Adjustment a : {kGamma, kSaturation, kVignette, kTopGradient}) {
        const std::string icon = std::string(kSpecs[a].icon) + ".png", pressed = std::string(kSpecs[a].icon) + "_p.png";
        auto first = engine::MenuItemImage::create(icon, pressed);
        // The chosen state uses the pressed picture for both looks, so a chooser stays lit while
        // its slider is shown.
        auto second = engine::MenuItemImage::create(pressed, pressed);
        // A missing picture costs only this chooser; its entry stays null and the others are still
        // lined up.
        if (!first || !second) continue;
        items_[a] = engine::MenuItemToggle::create({first, second}, [this, a](engine::MenuItem&) { showAdjustment(a); });
        items_[a]->setScale(small);
        items_[a]->setAnchorPoint({0.5, 0});
        choosers.push_back(items_[a]);
    }
    sliderMenu_ = engine::Menu::create(choosers);
    sliderMenu_->setAnchorPoint({0.5, 0});
    sliderMenu_->setPosition({W / 2, 50});
    sliderMenu_->alignItemsHorizontally(30);
    addChild(sliderMenu_, 4);
    resetSliderItems();
    // Brightness is shown at the start, as otherwise no slider would be visible until a chooser is
    // tapped.
    onBrightnessItem();
}

void FilterPanel::resetSliderItems() {
    for (int a = 0; a < kAdjustments; ++a) {
        if (items_[a]) {
            items_[a]->unselected();
            items_[a]->setSelectedIndex(0);
        }
        if (sliders_[a]) sliders_[a]->setVisible(false);
        if (labels_[a]) labels_[a]->setVisible(false);
    }
}

// Hides everything before showing one, and sets the chooser's state outright, so tapping the
// chooser already shown leaves it lit instead of switching it off.
void FilterPanel::showAdjustment(Adjustment a) {
    resetSliderItems();
    if (items_[a]) items_[a]->setSelectedIndex(1);
    if (sliders_[a]) sliders_[a]->setVisible(true);
    if (labels_[a]) labels_[a]->setVisible(true);
}

void FilterPanel::onBrightnessItem() { showAdjustment(kGamma); }
void FilterPanel::onSaturationItem() { showAdjustment(kSaturation); }
void FilterPanel::onVignetteItem() { showAdjustment(kVignette); }
void FilterPanel::onTopGradientItem() { showAdjustment(kTopGradient); }

// Without a record a slider's move has no effect; without a canvas the record still takes the
// value.
void FilterPanel::apply(float TZImageProperties::*field, float value) {
    if (!imageProperties_) return;
    (*imageProperties_).*field = value;
    if (MainLayer* canvas = mainLayer()) canvas->updateImageProperties(imageProperties_);
}

void FilterPanel::onGammaSlider(GzControlSlider& s) { apply(&TZImageProperties::customGamma, s.value()); }
void FilterPanel::onSaturationSlider(GzControlSlider& s) { apply(&TZImageProperties::customSaturation, s.value()); }
void FilterPanel::onTopGradientSlider(GzControlSlider& s) { apply(&TZImageProperties::customTopGradient, s.value()); }
void FilterPanel::onVignetteSlider(GzControlSlider& s) { apply(&TZImageProperties::customVignette, s.value()); }

// A null record passes -1 to markIcon and leaves the sliders where they stand, since
// updateControls then returns at once.
void FilterPanel::setImageProperties(std::shared_ptr<TZImageProperties> ip) {
    imageProperties_ = std::move(ip);
    markIcon(imageProperties_ ? imageProperties_->lensFilterTypeID : -1);
    updateControls();
}

void FilterPanel::updateControls() {
    if (!imageProperties_) return;
    // Each slider reports its setting, which writes into the record: read
    // all four first.
    const TZImageProperties r = *imageProperties_;
    // Each call can come back through apply and rewrite its field: a stored gamma of 2.4 is
    // clamped to the slider's 2.0, and the record then holds 2.0.
    if (sliders_[kGamma]) sliders_[kGamma]->setValue(r.customGamma);
    if (sliders_[kSaturation]) sliders_[kSaturation]->setValue(r.customSaturation);
    if (sliders_[kTopGradient]) sliders_[kTopGradient]->setValue(r.customTopGradient);
    if (sliders_[kVignette]) sliders_[kVignette]->setValue(r.customVignette);
}

// Gamma and saturation are ignored: the sliders load from the record, so it must hold the new
// values before this call.
void FilterPanel::setFilterID(int64_t id, float gamma, float saturation) {
    (void)gamma;
    (void)saturation;
    markIcon(id);
    updateControls();
}

// The old mark is cleared first so that only the tapped icon is left marked. The sliders are
// loaded last, to show what the record holds once the canvas has taken the preset.
void FilterPanel::onSelect(LensTextureIcon& icon) {
    clearSelection();
    icon.setToggleOn(true);
    storePosition();
    if (MainLayer* canvas = mainLayer()) canvas->setLensFilter(icon.tag());
    updateControls();
}

// The strip's position is stored first, because the toolbar then puts the texture panel in this
// one's place.
void FilterPanel::onTextureIcon() {
    storePosition();
    if (LensPanelToolbar* bar = interfaceLayer()) bar->onTextureIcon();
}

void FilterPanel::storePosition() {
    if (LensPanelToolbar* bar = interfaceLayer()) bar->setFilterPanelX(currentPositionX());
}
