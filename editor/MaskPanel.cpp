/*
 * Builds the brush controls over a band and turns taps and slider moves into settings on a mask
 * target layer, which is held weakly and looked up for each use. Creation has two steps: the
 * factory builds the controls from the record, then initMaskPanel, called once the canvas and
 * toolbar are set, gives the brush its starting values and binds the target. Shape and erase mode
 * are kept in the panel as well as in the controls, so the whole brush can be sent again when the
 * target changes. Without a target the controls still work and nothing is sent.
 */
#include "editor/MaskPanel.h"

#include <algorithm>
#include <cmath>

#include "editor/MainLayer.h"
#include "editor/PanelParts.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/foundation/Log.h"

using namespace engine;

MaskPanel::MaskPanel() = default;
MaskPanel::~MaskPanel() = default;

// The record is shared with the caller, not copied. Null must be replaced before build, because
// bokeh() dereferences the record unchecked. Building waits until make_shared has returned, since
// weak_from_this would be empty inside the constructor.
std::shared_ptr<MaskPanel> MaskPanel::initWithProperties(std::shared_ptr<TZElementProperties> record) {
    if (!record) {
        ORV_LOG("MaskPanel: no record; using a fresh one");
        record = std::make_shared<TZElementProperties>();
    }
    auto panel = std::make_shared<MaskPanel>();
    panel->build(record);
    return panel;
}

// Index 0 is the plain picture and index 1 the lit one, which shows the same picture while
// pressed. The action sets the index itself through chooseShape, so tapping a shape that is
// already lit leaves it lit.
MenuItemTogglePtr MaskPanel::chooser(const char* stem, void (MaskPanel::*action)()) {
    const std::string plain = std::string(stem) + ".png", lit = std::string(stem) + "_p.png";
    MenuItemImagePtr first = PanelParts::glyphItem(plain, lit, {});
    MenuItemImagePtr second = PanelParts::glyphItem(lit, lit, {});
    // The pictures stay at scale 1 so that the toggle's own scale is not multiplied by theirs.
    first->setScale(1), second->setScale(1);
    MenuItemTogglePtr toggle = MenuItemToggle::create({first, second}, [this, action](MenuItem&) { (this->*action)(); });
    toggle->setScale(PanelParts::contentScale() * 0.5f);
    toggle->setAnchorPoint({0.5, 0});
    return toggle;
}

// The caption's top sits 2 points below the band's top and the slider's 13 points below it: 182
// and 171 in a band of 184. A null result leaves the caption in place, and callers check for it.
GzControlSliderPtr MaskPanel::brushSlider(const char* caption, float fraction, float minimum, float maximum,
                                          void (MaskPanel::*action)(GzControlSlider&)) {
    const float W = float(Director::sharedDirector().winSize().width), B = bandHeight_;
    LabelPtr label = Label::labelWithString(caption, kCaptionFont, kCaptionSize);
    label->setAnchorPoint({0.5, 1});
    label->setOpacity(kCaptionOpacity);
    label->setPosition({fraction * W, B - 2});
    addChild(label);
    GzControlSliderPtr slider = GzControlSlider::createSlider();
    if (!slider) {
        ORV_LOG("MaskPanel: no slider for %s", caption);
        return nullptr;
    }
    // The range first: its value events must not reach the target.
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    // The target is passed weakly and the lambda holds a plain pointer, so the slider, a child of
    // this panel, does not keep its own parent alive.
    std::weak_ptr<void> self = weak_from_this();
    slider->addTargetWithActionForControlEvents(
        self, [this, action](Control& sender) { (this->*action)(static_cast<GzControlSlider&>(sender)); },
        ControlEventValueChanged);
    slider->setAnchorPoint({0.5, 1});
    slider->setPosition({fraction * W, B - 13});
    // The usual size is 0.45 of the content scale; the fitting scale only ever lowers it.
    slider->setScale(std::min(PanelParts::contentScale() * 0.5f * 0.9f, fittingScale(*slider, fraction, W)));
    if (slider->valueLabel()) slider->valueLabel()->setRotation(0);
    addChild(slider);
    return slider;
}

float MaskPanel::fittingScale(const GzControlSlider& slider, float fraction, float winWidth) {
    // Half the slider's reach, the thumb standing out at either end of the track.
    double reach = slider.contentSize().width / 2;
    if (const SpritePtr& track = slider.backgroundSprite()) {
        double thumb = 0;
        if (const SpritePtr& t = slider.thumbSprite()) thumb = t->contentSize().width * t->scaleX() / 2;
        reach = std::max(reach, track->contentSize().width * track->scaleX() / 2 + thumb);
    }
    // Each slider gives up half of the gap at the middle. At fraction 0.245 of a 320-point window,
    // toEdge is 78.4 - 10 = 68.4 and toMiddle is 81.6 - 10 = 71.6, so the edge decides; a reach of
    // 100 then gives a scale of 0.684.
    const double toEdge = std::min(fraction, 1 - fraction) * winWidth - kSliderEdgeMargin;
    const double toMiddle = std::fabs(fraction - 0.5) * winWidth - kSliderGap / 2;
    const double room = std::min(toEdge, toMiddle);
    // With nothing to measure or no room left, 1 is returned in place of a zero, negative or
    // infinite scale, and the caller's minimum still applies.
    if (!(reach > 0) || !(room > 0)) return 1;
    return float(room / reach);
}

// The sprite starts hidden at the window's centre; touchStart shows it. A missing picture gives
// null, which the users of the brush sprites check for.
SpritePtr MaskPanel::outline(const char* file, int z) {
    SpritePtr sprite = Sprite::create(file);
    if (!sprite) {
        ORV_LOG("MaskPanel: %s is missing", file);
        return nullptr;
    }
    const Size win = Director::sharedDirector().winSize();
    sprite->setVisible(false);
    sprite->setPosition({win.width / 2, win.height / 2});
    addChild(sprite, z);
    return sprite;
}

void MaskPanel::build(const std::shared_ptr<TZElementProperties>& record) {
    // The record comes first because bokeh(), used for the band height and the choice of controls,
    // reads it.
    effectProperties_ = record;
    bandHeight_ = bokeh() || PanelParts::isPad() ? kLowBandHeight : kBandHeight;
    const float W = float(Director::sharedDirector().winSize().width);
    if (SpritePtr band = PanelParts::band(bandHeight_)) addChild(band, 0);

    resetItem_ = PanelParts::glyphItem("maskResetIcon.png", "maskResetIcon_p.png",
                                       [this](MenuItem&) { onMaskReset(); });
    resetItem_->setAnchorPoint({0.5, 0});
    softMaskItem_ = chooser("maskSoftIcon", &MaskPanel::onSoftMask);
    // Index 0 shows erase and index 1 restore, the opposite of eraseMode_ read as a number.
    MenuItemImagePtr erase = PanelParts::glyphItem("maskEraseIcon.png", "maskEraseIcon_p.png", {});
    MenuItemImagePtr restore = PanelParts::glyphItem("maskRestoreIcon.png", "maskRestoreIcon_p.png", {});
    erase->setScale(1), restore->setScale(1);
    eraseModeItem_ = MenuItemToggle::create({erase, restore}, [this](MenuItem&) { onEraseMode(); });
    eraseModeItem_->setScale(PanelParts::contentScale() * 0.5f);
    eraseModeItem_->setAnchorPoint({0.5, 0});
    std::vector<MenuItemPtr> items{resetItem_, softMaskItem_};
    if (!bokeh()) {
        hardMaskItem_ = chooser("maskHardIcon", &MaskPanel::onHardMask);
        squareMaskItem_ = chooser("maskSquareIcon", &MaskPanel::onSquareMask);
        items.push_back(hardMaskItem_);
        items.push_back(squareMaskItem_);
    }
    items.push_back(eraseModeItem_);
    maskMenu_ = PanelParts::menuAt(items, {W / 2, kMenuY});
    maskMenu_->setAnchorPoint({0.5, 0});
    maskMenu_->alignItemsHorizontally(0);
    addChild(maskMenu_, 1);

    // For bokeh effects the sliders, outlines, and hard and square items stay null from here on,
    // so later code must test them before use.
    if (bokeh()) return;
    const bool pad = PanelParts::isPad();
    sliderBrushSize_ = brushSlider("SIZE", pad ? 0.15f : 0.245f, kMinimumBrushSize, kMaximumBrushSize,
                                   &MaskPanel::onBrushSizeSlider);
    if (sliderBrushSize_) {
        std::weak_ptr<void> self = weak_from_this();
        sliderBrushSize_->addTargetWithActionForControlEvents(self, [this](Control&) { touchStart(); },
                                                              ControlEventTouchDown);
        sliderBrushSize_->addTargetWithActionForControlEvents(self, [this](Control&) { touchEnd(); },
                                                              ControlEventTouchCancel);
    }
    sliderBrushOpacity_ = brushSlider("OPACITY", pad ? 0.85f : 0.755f, kMinimumBrushOpacity, kMaximumBrushOpacity,
                                      &MaskPanel::onBrushOpacitySlider);
    softBrush_ = outline("softBrushOutline.png", 6);
    hardBrush_ = outline("hardBrushOutline.png", 7);
    squareBrush_ = outline("squareBrushOutline.png", 8);
    maskMode_ = 0;
    updateBrush();
}

// Needs the canvas set beforehand, or no target is bound. Shape, slider values and erase mode are
// settled before onElementMask, which reads them back to send the complete brush.
void MaskPanel::initMaskPanel() {
    std::shared_ptr<MainLayer> canvas = mainLayer_.lock();
    maskTargetLayer_ = canvas ? canvas->maskTargetLayer() : nullptr;
    onSoftMask();
    if (!bokeh()) {
        if (sliderBrushSize_) sliderBrushSize_->setValue(kStartBrushSize);
        if (sliderBrushOpacity_) sliderBrushOpacity_->setValue(kStartBrushOpacity);
    }
    eraseModeItem_->setSelectedIndex(0);
    eraseMode_ = true;
    if (TZEffectLayerPtr target = maskTargetLayer()) target->setEraseMode(true);
    onElementMask();
}

void MaskPanel::onElementMask() {
    std::shared_ptr<MainLayer> canvas = mainLayer_.lock();
    if (canvas) canvas->setMaskTarget(1);
    // Looked up again after setMaskTarget, since the layer bound earlier may no longer be the
    // target.
    maskTargetLayer_ = canvas ? canvas->maskTargetLayer() : nullptr;
    // The brush goes to the target as it is now.
    if (TZEffectLayerPtr target = maskTargetLayer()) {
        target->setMaskMode(maskMode_);
        target->setEraseMode(eraseMode_);
        if (sliderBrushSize_) target->setMaskBrushSize(sliderBrushSize_->value());
        if (sliderBrushOpacity_) target->setMaskBrushOpacity(sliderBrushOpacity_->value());
    }
    // Undo state belongs to the target, so the toolbar is refreshed even when no target was found.
    if (interfaceLayer_) interfaceLayer_->updateUndoMenu();
}

// Mode 0 is soft, 1 hard and 2 square. Everything is unlit and hidden first, so exactly one shape
// ends up lit; the new outline stays hidden until the size slider is touched.
void MaskPanel::chooseShape(int32_t mode) {
    resetMaskIcons();
    const MenuItemTogglePtr& item = mode == 0 ? softMaskItem_ : mode == 1 ? hardMaskItem_ : squareMaskItem_;
    if (item) item->setSelectedIndex(1);
    maskMode_ = mode;
    if (TZEffectLayerPtr target = maskTargetLayer()) target->setMaskMode(mode);
    updateBrush();
}

// Leaves maskMode_ and the erase switch alone. The null test covers bokeh effects, which have only
// the soft item.
void MaskPanel::resetMaskIcons() {
    for (const MenuItemTogglePtr& item : {softMaskItem_, hardMaskItem_, squareMaskItem_}) {
        if (!item) continue;
        item->unselected();
        item->setSelectedIndex(0);
    }
    if (bokeh()) return;
    for (const SpritePtr& brush : {softBrush_, hardBrush_, squareBrush_})
        if (brush) brush->setVisible(false);
}

// On phones the content scale is left out: size 1 gives 0.234 and the maximum, 5, gives 1.17.
float MaskPanel::outlineScale(float size) const {
    return size * kOutlineScale * (PanelParts::isPad() ? PanelParts::contentScale() : 1.0f);
}

// Picks the outline for maskMode_ and sizes it from the slider, since onBrushSizeSlider rescales
// only the current outline and the others keep an old scale. Visibility is not touched.
void MaskPanel::updateBrush() {
    currentBrush_ = maskMode_ == 0 ? softBrush_ : maskMode_ == 2 ? squareBrush_ : hardBrush_;
    if (currentBrush_ && sliderBrushSize_) currentBrush_->setScale(outlineScale(sliderBrushSize_->value()));
}

// The target gets the raw slider value; only the outline's scale is converted, so 2 reaches the
// layer as 2 and the sprite as 0.468 on a phone.
void MaskPanel::onBrushSizeSlider(GzControlSlider& slider) {
    const float v = slider.value();
    if (TZEffectLayerPtr target = maskTargetLayer()) target->setMaskBrushSize(v);
    if (currentBrush_) currentBrush_->setScale(outlineScale(v));
}

void MaskPanel::onBrushOpacitySlider(GzControlSlider& slider) {
    if (TZEffectLayerPtr target = maskTargetLayer()) target->setMaskBrushOpacity(slider.value());
}

void MaskPanel::touchStart() {
    if (currentBrush_) currentBrush_->setVisible(true);
}

void MaskPanel::touchEnd() {
    if (currentBrush_) currentBrush_->setVisible(false);
}

// The picture is set from the old mode, not from the toggle's own index, which keeps the two in
// step. While erasing, e is true: index 1 (restore) is shown, and both eraseMode_ and the target
// become false.
void MaskPanel::onEraseMode() {
    const bool e = eraseMode_;
    eraseModeItem_->setSelectedIndex(e ? 1 : 0);
    eraseMode_ = !e;
    if (TZEffectLayerPtr target = maskTargetLayer()) target->setEraseMode(!e);
}

// Goes through the canvas rather than the layer held here, and leaves the brush settings as they
// are. Does nothing once the canvas is gone.
void MaskPanel::onMaskReset() {
    if (std::shared_ptr<MainLayer> canvas = mainLayer_.lock()) canvas->maskReset();
}
