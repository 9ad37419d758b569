/*
 * Builds the texture strip with its mirror buttons and opacity slider, and turns their use into
 * edits of one shared record. The flip and slider handlers change effectProperties_ and pass it to
 * the canvas through applyRecord(); without a record they do nothing. Picking a texture resets the
 * record, sets the texture on the canvas and then reloads the slider from there.
 */
#include "editor/TexturePanel.h"

#include "editor/MainLayer.h"
#include "platform/engine/Sprite.h"

std::shared_ptr<TexturePanel> TexturePanel::create(const std::vector<TZEffect>& textureIcons,
                                                   std::shared_ptr<TZElementProperties> p) {
    auto panel = std::make_shared<TexturePanel>();
    if (!panel->initWithProperties(textureIcons, std::move(p))) return nullptr;
    return panel;
}

bool TexturePanel::initWithProperties(const std::vector<TZEffect>& textureIcons,
                                      std::shared_ptr<TZElementProperties> p) {
    buildStrip(textureIcons);
    const float W = static_cast<float>(win_.width);
    const float small = c_ * 0.5f;
    double buttonHeight = 0;
    // The probe sprite only measures the icon. If it cannot be created the height stays 0 and the
    // panel is still built. With c_ at 1 and an icon 40 high, y is 125 - 20 - 6.5 = 98.5.
    if (engine::SpritePtr probe = engine::Sprite::create("flipXIcon.png")) buttonHeight = probe->contentSize().height;
    const double y = 125 - small * buttonHeight - 6.5 * c_;
    flipXButton_ = addButton("flipXIcon.png", "flipXIcon_p.png", small, {0.5, 0}, {0.35 * W, y}, [this] { onFlipX(); });
    flipYButton_ = addButton("flipYIcon.png", "flipYIcon_p.png", small, {0.5, 0}, {0.65 * W, y}, [this] { onFlipY(); });
    opacitySlider_ = makeSlider(0, 1, {W / 2, 125}, small, [this](GzControlSlider& s) { onOpacitySlider(s); });
    // Half the slider's drawn width: 200 wide at scale 0.5 gives 50, which puts the caption's
    // right edge at W / 2 - 60.
    const double half = opacitySlider_ ? opacitySlider_->contentSize().width * opacitySlider_->scale() / 2 : 0;
    makeCaption("OPACITY", {1, 0.5}, {W / 2 - half - 10, 125});
    if (isPhone())
        filterButton_ = addButton("smallFiltersIcon.png", "smallFiltersIcon_p.png", small, {1, 0.5}, {W, 120},
                                  [this] { onFilterIcon(); });
    // Comes after the slider is made, because the record's brightness is loaded into it.
    setEffectProperties(std::move(p));
    return true;
}

void TexturePanel::setEffectProperties(std::shared_ptr<TZElementProperties> p) {
    effectProperties_ = std::move(p);
    // A null record leaves the slider at its present value.
    if (effectProperties_ && opacitySlider_) opacitySlider_->setValue(effectProperties_->brightness);
}

void TexturePanel::setTextureID(int32_t id, float opacity) {
    markIcon(id);
    if (opacitySlider_) opacitySlider_->setValue(opacity);
}

void TexturePanel::applyRecord() {
    if (MainLayer* canvas = mainLayer()) canvas->updateTextureLayer(effectProperties_);
}

void TexturePanel::onOpacitySlider(GzControlSlider& slider) {
    if (!effectProperties_) return;
    effectProperties_->brightness = slider.value();
    applyRecord();
}

void TexturePanel::onFlipX() {
    if (!effectProperties_) return;
    effectProperties_->flipX = !effectProperties_->flipX;
    applyRecord();
}

void TexturePanel::onFlipY() {
    if (!effectProperties_) return;
    effectProperties_->flipY = !effectProperties_->flipY;
    applyRecord();
}

void TexturePanel::onSelect(LensTextureIcon& icon) {
    clearSelection();
    icon.setToggleOn(true);
    storePosition();
    // A new texture starts unmirrored with default parameters.
    if (effectProperties_) effectProperties_->resetProperties();
    // The record is reset before the canvas takes the texture, and the slider is read back last,
    // so it shows the opacity the canvas reports after the change and not the one of the previous
    // texture.
    MainLayer* canvas = mainLayer();
    if (canvas) canvas->setLensTexture(icon.tag());
    if (opacitySlider_ && canvas) opacitySlider_->setValue(canvas->getTextureOpacity());
}

void TexturePanel::onFilterIcon() {
    // The strip's x is handed to the toolbar before the filter panel takes this panel's place.
    storePosition();
    if (LensPanelToolbar* bar = interfaceLayer()) bar->onFilterIcon();
}

void TexturePanel::storePosition() {
    if (LensPanelToolbar* bar = interfaceLayer()) bar->setTexturePanelX(currentPositionX());
}
