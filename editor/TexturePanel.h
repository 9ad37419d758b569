#pragma once
// The lens-texture panel: a strip of textures (tapping one lays it over the
// picture at once and marks it), buttons that mirror it sideways and upside
// down, and its OPACITY (0-1); on a phone a button that opens the filter
// panel in this one's place.
#include <memory>
#include <vector>

#include "editor/LensPanel.h"
#include "effects/TZElementProperties.h"

class TexturePanel : public LensPanel {
public:
    // The strip lists the visible entries of `textureIcons` in their order;
    // the slider loads from the texture layer's record `p`.
    static std::shared_ptr<TexturePanel> create(const std::vector<TZEffect>& textureIcons,
                                                std::shared_ptr<TZElementProperties> p);
    bool initWithProperties(const std::vector<TZEffect>& textureIcons, std::shared_ptr<TZElementProperties> p);

    // Marks the icon of `id` and sets the slider (and so the record) to `opacity`.
    void setTextureID(int32_t id, float opacity);
    // Keeps the record (borrowed) and sets the slider to its brightness.
    void setEffectProperties(std::shared_ptr<TZElementProperties> p);
    const std::shared_ptr<TZElementProperties>& effectProperties() const { return effectProperties_; }

    void onOpacitySlider(GzControlSlider& slider);
    void onFlipX();
    void onFlipY();
    void onFilterIcon();

    const std::shared_ptr<GzControlSlider>& opacitySlider() const { return opacitySlider_; }
    const engine::MenuItemPtr& filterButton() const { return filterButton_; }

protected:
    void onSelect(LensTextureIcon& icon) override;
    void storePosition() override;

private:
    void applyRecord();

    std::shared_ptr<TZElementProperties> effectProperties_;
    std::shared_ptr<GzControlSlider> opacitySlider_;
    engine::MenuItemPtr flipXButton_, flipYButton_, filterButton_;
};

using TexturePanelPtr = std::shared_ptr<TexturePanel>;
