/*
 * Builds a row of controls from the support flags of one record and keeps both sides in step. The
 * panel is created first and built second, since the callbacks need a weak pointer to it; the
 * columns take their x from the order in which they are added. Loading a record sets the sliders,
 * whose value events come back through onSlider, write the record and reach the canvas through
 * applyRecord. User input takes the same way out. The record is shared, so edits and resets change
 * it in place.
 */
#include "editor/FullEditPanel.h"

#include <cmath>

#include "editor/MainLayer.h"
#include "editor/PanelParts.h"
#include "editor/TintColor.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// The natural logarithm of 10; it turns std::log and std::exp into base ten for the logarithmic
// sliders.
constexpr float kLn10 = 2.302585092994046f;
constexpr uint8_t kWheelThumbOpacity = 229;
constexpr uint8_t kCatchAllOpacity = 2;
constexpr uint8_t kMoreArrowOpacity = 102;

Size winSize() { return Director::sharedDirector().winSize(); }

} // namespace

FullEditPanel::FullEditPanel() = default;
FullEditPanel::~FullEditPanel() = default;

// shared_from_this needs a shared_ptr that already owns the panel, so this cannot be called from
// the constructor; initWithProperties calls build only after make_shared.
std::weak_ptr<FullEditPanel> FullEditPanel::weakSelf() {
    return std::static_pointer_cast<FullEditPanel>(shared_from_this());
}

// Ties a slider to its record field and its scale. With logScale the field is 10^(v - 1) for
// slider value v, so a 0 to 2 slider covers 0.1 to 10 with 1 in the middle; the other fields hold
// the slider value itself.
FullEditPanel::Field FullEditPanel::field(Slider which) {
    using P = TZElementProperties;
    switch (which) {
    case Slider::Scale: return {&P::scaleXY, true};
    case Slider::Brightness: return {&P::brightness, false};
    case Slider::Gamma: return {&P::gamma, false};
    case Slider::Fog: return {&P::fog, false};
    case Slider::Blur: return {&P::blurSize, false};
    case Slider::Aspect: return {&P::aspectRatio, true};
    case Slider::Source: return {&P::sourceBrightness, false};
    case Slider::Artifacts: return {&P::artifactBrightness, false};
    case Slider::Glow: return {&P::glowIntensity, false};
    case Slider::Saturation: return {&P::saturation, false};
    }
    return {&P::scaleXY, true};
}

std::shared_ptr<FullEditPanel> FullEditPanel::initWithProperties(std::shared_ptr<TZElementProperties> record) {
    if (!record) {
        ORV_LOG("FullEditPanel: no record to edit; editing a fresh one");
        record = std::make_shared<TZElementProperties>();
    }
    auto panel = std::make_shared<FullEditPanel>();
    panel->build(record);
    return panel;
}

// The order matters: columns are placed as they are added, the reset button and the menu width are
// measured from the last one, and the record is loaded once the controls stand.
void FullEditPanel::build(const std::shared_ptr<TZElementProperties>& record) {
    const Size win = winSize();
    const float W = float(win.width), H = float(win.height), c = PanelParts::contentScale();
    setTouchEnabled(true);

    // A tap anywhere above the band closes the panel.
    catchAllItem_ = MenuItemImage::create(kCatchAllFile, kCatchAllFile, [this](MenuItem&) { onCancel(); });
    const Size catchSize = catchAllItem_->contentSize();
    // An image of no size would mean a division by zero, so it keeps its own scale.
    if (catchSize.width > 0 && catchSize.height > 0) {
        catchAllItem_->setScaleX(float(2 * W / catchSize.width * c));
        catchAllItem_->setScaleY(float(2 * H / catchSize.height * c));
    }
    catchAllItem_->setOpacity(kCatchAllOpacity);
    // Anchored at the middle of its bottom edge and placed at the band's top, the item grows
    // upwards and sideways only and leaves the band's controls uncovered.
    catchAllItem_->setAnchorPoint({0.5, 0});
    MenuPtr catchAll = PanelParts::menuAt({catchAllItem_}, {W / 2, kBandHeight});
    catchAll->setAnchorPoint({0.5, 0});
    addChild(catchAll, 0);

    if (SpritePtr band = PanelParts::band(kBandHeight)) addChild(band, 1);

    scrollLayer_ = Layer::create();
    scrollLayer_->setPosition({0, 0});
    addChild(scrollLayer_, 2);
    scrollEnabled_ = !PanelParts::isPad();

    const TZElementProperties& r = *record;
    addSliderColumn(Slider::Scale, "SCALE", 0, 2);
    // The captions do not follow the enum here. With fog or opacity support the gamma field is
    // shown as BRIGHTNESS and the brightness field as OPACITY, with a maximum of 1; without
    // either, brightness keeps its own caption and runs to 2.
    if (r.fogSupport) {
        addSliderColumn(Slider::Gamma, "BRIGHTNESS", 0, 2);
        addSliderColumn(Slider::Fog, "FOG", 0, 1);
        addSliderColumn(Slider::Brightness, "OPACITY", 0, 1);
    } else if (r.opacitySupport) {
        addSliderColumn(Slider::Gamma, "BRIGHTNESS", 0, 2);
        addSliderColumn(Slider::Brightness, "OPACITY", 0, 1);
    } else {
        addSliderColumn(Slider::Brightness, "BRIGHTNESS", 0, 2);
    }
    // Blur and aspect share one place in the row, so a record with blur support has no aspect
    // slider and sliderAspect() stays null.
    if (r.blurSupport) addSliderColumn(Slider::Blur, "BLUR", 0, 5);
    else addSliderColumn(Slider::Aspect, "ASPECT", 0, 2);
    if (r.glowSupport) addSliderColumn(Slider::Glow, "GLOW", 0, 1);
    if (r.blurSupport) addSliderColumn(Slider::Saturation, "SAT", 0, 1);
    if (r.flipSupport) {
        addFlipColumn();
    } else if (!r.elementSupport) {
        addSliderColumn(Slider::Source, "SOURCE", 0, 1);
        addSliderColumn(Slider::Artifacts, "ARTIFACTS", 0, 1);
    }
    if (r.blendSupport) addOpaqueColumn();
    addColorWheel();

    // The last column is the wheel just added, and the reset button stands three column widths to
    // its right. With no support flag set, five sliders come before the wheel: its x is 43 + 5 *
    // 85 = 468, the button's is 723, and the menu width is 782.5 cut to 782.
    const float x = columns_.back().x;
    resetItem_ = PanelParts::glyphItem("resetIcon.png", "resetIcon_p.png", [this](MenuItem&) { onReset(); });
    resetItem_->setAnchorPoint({0.5, 0.5});
    scrollLayer_->addChild(PanelParts::menuAt({resetItem_}, {x + 255, 238}));
    lensMenuWidth_ = int32_t(x + 255 + 85 - 25.5f);

    const float sliderScale = PanelParts::isPad() ? 0.9f : c * 0.5f * 0.9f;
    for (const GzControlSliderPtr& slider : sliders_)
        if (slider) slider->setScale(sliderScale);

    scroller_.setLensMenuWidth(lensMenuWidth_);
    scroller_.setTouchBand({-1, -1, W + 2, H + 2});
    // On iPad the row is centred once and the scroller is given no layer to move; elsewhere it
    // gets the scroll layer.
    if (PanelParts::isPad()) scrollLayer_->setPosition({W / 2 - float(lensMenuWidth_) / 2, 0});
    else scroller_.setScrollLayer(scrollLayer_);

    // Until this call effectProperties_ is null, so onSlider ignores events sent while the
    // controls are built. Loading earlier would also miss controls not yet made, as loadSlider
    // skips a null slider.
    setEffectProperties(record);

    // Made only where the row scrolls; if the image cannot be loaded, moreArrow_ stays null and
    // the panel works without it.
    if (!PanelParts::isPad())
        if ((moreArrow_ = Sprite::create(kMoreArrowFile))) {
            moreArrow_->setScale(c * 0.5f);
            moreArrow_->setAnchorPoint({1, 1});
            moreArrow_->setPosition({W - 4, 278});
            moreArrow_->setOpacity(kMoreArrowOpacity);
            addChild(moreArrow_);
        }
}

// Counts the columns already pushed, so read it before pushing the new one: the first stands at
// 43, the third at 43 + 2 * 85 = 213.
float FullEditPanel::nextColumnX() const {
    return kFirstColumnX + kColumnWidth * float(columns_.size());
}

void FullEditPanel::addLabel(const std::string& text, float x) {
    LabelPtr label = Label::labelWithString(text, kLabelFont, kLabelSize);
    label->setPosition({x, kLabelY});
    scrollLayer_->addChild(label);
}

void FullEditPanel::addSliderColumn(Slider which, const char* label, float minimum, float maximum) {
    const float x = nextColumnX();
    // The column is recorded before the slider is made, so a slider that fails leaves a labelled
    // gap and the later columns keep their places.
    columns_.push_back({label, x});
    addLabel(label, x);
    GzControlSliderPtr slider = GzControlSlider::createSlider();
    if (!slider) {
        ORV_LOG("FullEditPanel: no slider for %s", label);
        return;
    }
    // The range first: its value events must not reach the record.
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    // The panel owns the slider, so the slider gets only a weak pointer and a bare this; a shared
    // pointer here would form a cycle.
    std::weak_ptr<FullEditPanel> self = weakSelf();
    slider->addTargetWithActionForControlEvents(
        self, [this, which](Control& sender) { onSlider(which, static_cast<GzControlSlider&>(sender)); },
        ControlEventValueChanged);
    // The anchor is the maximum end of the track. Turned by -90 degrees about it, the slider hangs
    // down from kSliderTopY with its maximum at the top.
    slider->setAnchorPoint({1, 0.5});
    slider->setPosition({x, kSliderTopY});
    slider->setRotation(-90);
    scrollLayer_->addChild(slider);
    sliders_[size_t(which)] = slider;
}

// Two buttons share one column: flip X stands on the label line, anchored at its bottom, and flip
// Y hangs from 244, anchored at its top.
void FullEditPanel::addFlipColumn() {
    const float x = nextColumnX();
    columns_.push_back({"", x});
    flipXItem_ = PanelParts::glyphItem("flipXIcon.png", "flipXIcon_p.png", [this](MenuItem&) { onFlipX(); });
    flipXItem_->setAnchorPoint({0.5, 0});
    scrollLayer_->addChild(PanelParts::menuAt({flipXItem_}, {x, kLabelY}));
    flipYItem_ = PanelParts::glyphItem("flipYIcon.png", "flipYIcon_p.png", [this](MenuItem&) { onFlipY(); });
    flipYItem_->setAnchorPoint({0.5, 1});
    scrollLayer_->addChild(PanelParts::menuAt({flipYItem_}, {x, 244}));
}

void FullEditPanel::addOpaqueColumn() {
    const float x = nextColumnX();
    columns_.push_back({"", x});
    MenuItemImagePtr additive = PanelParts::glyphItem("opaqueOff.png", "opaqueOn_p.png", {});
    MenuItemImagePtr opaque = PanelParts::glyphItem("opaqueOn.png", "opaqueOn_p.png", {});
    // The items go back to scale 1 because the toggle that holds them is scaled itself; otherwise
    // the two scales would multiply.
    additive->setScale(1), opaque->setScale(1);
    // The order of the items is the meaning of the index: 0 is additive and 1 is opaque, as
    // onOpaque and setEffectProperties expect.
    opaqueButton_ = MenuItemToggle::create({additive, opaque}, [this](MenuItem&) { onOpaque(); });
    opaqueButton_->setScale(PanelParts::contentScale() * 0.5f);
    opaqueMenu_ = PanelParts::menuAt({opaqueButton_}, {x, 130});
    scrollLayer_->addChild(opaqueMenu_);
}

void FullEditPanel::addColorWheel() {
    const float x = nextColumnX(), c = PanelParts::contentScale();
    colorWheel_ = MegaJoystickSkinnedBase::init();
    SpritePtr background = Sprite::create(kWheelFile);
    SpritePtr thumb = Sprite::create(kWheelThumbFile);
    if (!background) ORV_LOG("FullEditPanel: %s is missing", kWheelFile);
    const Size bg = background ? background->contentSize() : Size();
    colorWheel_->setBackgroundSprite(background);
    if (thumb) thumb->setOpacity(kWheelThumbOpacity);
    colorWheel_->setThumbSprite(thumb);
    std::weak_ptr<FullEditPanel> self = weakSelf();
    MegaJoystickPtr joystick = MegaJoystick::initWithRect(
        {0, 0, bg.width, bg.height}, self, [this](MegaJoystick& j) { onColorWheel(j); });
    colorWheel_->setJoystick(joystick);
    joystick->setAutoCenter(false);
    const float scale = c * 0.5f;
    colorWheel_->setScale(scale);
    // Puts the wheel's left edge 5 points left of the column's x and its top 10 points below the
    // band's top. An image 200 wide at scale 0.5 has its centre at x + 45.
    const Point centre{bg.width * 0.5 * scale + x - 5, kBandHeight - bg.height * 0.5 * scale - 10};
    colorWheel_->setPosition(centre);
    scrollLayer_->addChild(colorWheel_);
    // Pushed with the column's x, not the wheel's centre; build reads this entry as the last
    // column.
    columns_.push_back({"COLOR", x});
    addLabel("COLOR", float(centre.x));
}

void FullEditPanel::setEffectID(int32_t effectID) { enableControls(effectID > 0); }

void FullEditPanel::enableControls(bool enabled) {
    for (const GzControlSliderPtr& slider : sliders_)
        if (slider) slider->setEnabled(enabled);
}

// The inverse of onSlider. A field of 1 puts a logarithmic slider at 1, and 0.1 puts it at 0. A
// field of 100 gives 3, which a 0 to 2 slider clamps to 2, and the value event then writes 10 back
// to the record.
void FullEditPanel::loadSlider(Slider which) {
    const GzControlSliderPtr& slider = sliders_[size_t(which)];
    if (!slider) return;
    const Field f = field(which);
    const float value = (*effectProperties_).*f.member;
    if (!f.logScale) {
        slider->setValue(value);
    } else if (value > 0) {
        slider->setValue(std::log(value) / kLn10 + 1);
    } else {
        // No logarithm: the slider rests at its minimum and the record keeps its value.
        slider->setValueSilent(slider->minimumValue());
    }
}

void FullEditPanel::setEffectProperties(std::shared_ptr<TZElementProperties> record) {
    if (!record) return;
    effectProperties_ = std::move(record);
    loadSlider(Slider::Brightness);
    const TZElementProperties& r = *effectProperties_;
    const HueSaturation hs = TintColor::toHueSaturation(r.colorTintR, r.colorTintG, r.colorTintB);
    // The wheel is given an angle and a length: the hue turned from degrees to radians as x, the
    // saturation as y.
    if (colorWheel_ && colorWheel_->joystick())
        colorWheel_->joystick()->setVelocity({hs.hue * kPi / 180, hs.saturation});
    for (size_t i = 0; i < kSliderCount; ++i) loadSlider(Slider(i));
    // Any blend mode other than 0 shows as opaque.
    if (opaqueButton_) opaqueButton_->setSelectedIndex(effectProperties_->blendMode != 0 ? 1 : 0);
}

void FullEditPanel::applyRecord() {
    // The canvas is held weakly, and none is set yet while initWithProperties runs, so the events
    // of the first load change the record alone.
    if (std::shared_ptr<MainLayer> canvas = mainLayer_.lock()) canvas->updateCurrentEffect(effectProperties_);
}

void FullEditPanel::onSlider(Slider which, GzControlSlider& slider) {
    if (!effectProperties_) return;
    const Field f = field(which);
    const float v = slider.value();
    (*effectProperties_).*f.member = f.logScale ? std::exp(v * kLn10 - kLn10) : v;
    applyRecord();
}

void FullEditPanel::onColorWheel(MegaJoystick& joystick) {
    if (!effectProperties_) return;
    const Point v = joystick.velocity();
    // The hue is the thumb's direction in degrees and the saturation its distance from the centre.
    const TintRGB rgb = TintColor::fromHueSaturation(joystick.degrees(), float(std::hypot(v.x, v.y)));
    effectProperties_->colorTintR = rgb.r;
    effectProperties_->colorTintG = rgb.g;
    effectProperties_->colorTintB = rgb.b;
    applyRecord();
}

void FullEditPanel::onFlipX() {
    if (!effectProperties_) return;
    effectProperties_->flipX = !effectProperties_->flipX;
    applyRecord();
}

void FullEditPanel::onFlipY() {
    if (!effectProperties_) return;
    effectProperties_->flipY = !effectProperties_->flipY;
    applyRecord();
}

void FullEditPanel::onOpaque() {
    if (!effectProperties_ || !opaqueButton_) return;
    effectProperties_->blendMode = opaqueButton_->selectedIndex() == 1 ? 1 : 0;
    applyRecord();
}

// Resets the shared record itself, so its other holders see the change. No applyRecord is needed
// here: reloading the sliders sends value events that end in it, and by then the flips, tint and
// blend mode are reset too.
void FullEditPanel::onReset() {
    if (!effectProperties_) return;
    effectProperties_->resetProperties();
    setEffectProperties(effectProperties_);
}

void FullEditPanel::onCancel() {
    // Kept as the last step, because the toolbar owns the panel and closing may release it.
    if (interfaceLayer_) interfaceLayer_->closePanel();
}
