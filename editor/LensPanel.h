#pragma once
// The common part of the filter and texture panels: a tap-catcher above the
// band that closes the panel, the grey band, and a strip of icons (one per
// visible catalogue entry, tagged with its id) that scrolls sideways inside
// the touch band 160 < y < 230. Exactly the icon of the chosen id is marked.
#include <memory>
#include <string>
#include <vector>

#include "editor/GzControlSlider.h"
#include "editor/LensPanelToolbar.h"
#include "editor/LensTextureIcon.h"
#include "editor/ScrollMenu.h"
#include "editor/StripScroller.h"
#include "effects/TZEffect.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"

class MainLayer;

class LensPanel : public engine::Layer {
public:
    static constexpr float kBandTop = 230, kBandBottom = 160;
    // Gap between the strip's icons.
    static constexpr float kIconPadding = 10;
    static constexpr const char* kGlowFile = "filterIconGlow.png";
    static constexpr const char* kCaptionFont = "HelveticaNeue-Light";
    static constexpr const char* kStoreKey = "lensPanelStorePosition";

    ~LensPanel() override;

    void setMainLayer(MainLayer* mainLayer) { mainLayer_ = mainLayer; }
    void setInterfaceLayer(LensPanelToolbar* interfaceLayer) { interfaceLayer_ = interfaceLayer; }
    MainLayer* mainLayer() const { return mainLayer_; }
    LensPanelToolbar* interfaceLayer() const { return interfaceLayer_; }

    // The strip's x.
    void setCurrentPositionX(float x) { scroller_.setCurrentPositionX(x); }
    float currentPositionX() const;
    // Every icon unmarked.
    void clearSelection();
    // Marks the icons whose tag is id (none when no icon has it).
    void markIcon(int64_t id);
    const std::vector<LensTextureIconPtr>& icons() const { return icons_; }
    // The marked icons' tags.
    std::vector<int> markedIcons() const;
    const ScrollMenuPtr& iconMenu() const { return iconMenu_; }
    StripScroller& scroller() { return scroller_; }

    void onCancel();

    void touchesBegan(const engine::TouchSet& touches) override { scroller_.touchesBegan(touches); }
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override { touchesEnded(touches); }

protected:
    // Catch-all, band, strip of `entries`; selected icons call onSelect.
    void buildStrip(const std::vector<TZEffect>& entries);
    virtual void onSelect(LensTextureIcon& icon) = 0;
    // Reports the strip's x to the toolbar.
    virtual void storePosition() = 0;
    // A slider of the bundle's pictures over [lo, hi], its value label
    // upright, reporting changes to `action`; null when a picture is missing.
    std::shared_ptr<GzControlSlider> makeSlider(float lo, float hi, Point position, float scale,
                                                std::function<void(GzControlSlider&)> action);
    // A 10-point caption anchored at `anchor`.
    engine::LabelPtr makeCaption(const std::string& text, Point anchor, Point position);
    // A one-image button menu at `position`, its images drawn additively.
    engine::MenuItemPtr addButton(const std::string& normal, const std::string& pressed, float scale, Point anchor,
                                  Point position, std::function<void()> action);
    bool isPhone() const;
    Size win_;
    float c_ = 1;

private:
    MainLayer* mainLayer_ = nullptr;
    LensPanelToolbar* interfaceLayer_ = nullptr;
    StripScroller scroller_;
    std::shared_ptr<engine::Layer> scrollLayer_;
    ScrollMenuPtr iconMenu_;
    std::vector<LensTextureIconPtr> icons_;
};
