#pragma once
// The editing canvas, the only content of the program's one scene: a canvas
// layer holding the photo (z 1), the colour-filter layer (z 50), exactly ten
// effect-layer slots tagged 1000-1009 (z 100 when made) and the lens-texture
// layer (z 1100); above the canvas the toolbar, the start-up overlay, the
// loading cover and the message label. It installs photos, fits the view,
// runs the slot operations, hands the layers out for saving and takes them
// back, renders the final picture at the photo's own pixel size and shows
// the short canvas messages.
//
// The slots, the touches, the final render and the messages are its parts
// EffectSlots, CanvasGestures, FinalRender and CanvasMessages; the hub is whatever CanvasHub is current.
//
// Main thread only. Needs a current GL context (photo and label textures).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/CanvasGestures.h"
#include "editor/CanvasMessages.h"
#include "editor/EffectSlots.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZElementProperties.h"
#include "effects/TZFilterLayer.h"
#include "effects/TZImage.h"
#include "effects/TZImageProperties.h"
#include "effects/TZTextureLayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"

// What the canvas sends its toolbar layer. The toolbar implements it and
// registers itself with MainLayer::setInterfaceLayer; without one the sends
// do nothing and viewState() counts as 0 (no panel open).
class MainLayerToolbar {
public:
    virtual ~MainLayerToolbar() = default;
    virtual void enableMaskMenu(bool enabled) = 0;
    virtual void updateUndoMenu() = 0;
    virtual void updateView() = 0;
    virtual int32_t viewState() const = 0;
    virtual void onLoadMenu() = 0;
};

class MainLayer : public engine::Layer, public TZEffectLayerHost {
public:
    static constexpr int kFirstSlot = 1000;
    static constexpr int kSlotCount = 10;
    static constexpr int kSlotZ = 100;
    static constexpr int kPhotoZ = 1;
    static constexpr int kFilterZ = 50;
    static constexpr int kTextureZ = 1100;
    static constexpr int kInterfaceZ = 9999;
    static constexpr int kStartupOverlayZ = 99998;
    static constexpr int kStartupOverlayTag = 887;
    static constexpr int kLoadingCoverZ = 999999;
    static constexpr int kLoadingCoverTag = 888;
    static constexpr int kMessageZ = 9999999;
    static constexpr const char* kSamplePictureName = "futureCityDefault1.png";
    static constexpr const char* kLoadingCoverName = "Default-568h@2x.png";
    static constexpr const char* kStartupOverlayName = "startupOverlay.png";

    MainLayer();
    ~MainLayer() override;
    // A canvas of the director's window size: the canvas layer centred, the
    // texture and filter layers on it, the sample picture installed, every
    // slot holding an empty effect (1000 current) and, on phones, the
    // loading cover over it all.
    static std::shared_ptr<MainLayer> create();
    bool init();

    // Photo
    void setPicture(TZImagePtr photo);
    // As setPicture without emptying the slots, the filter and the texture.
    void restorePicture(TZImagePtr photo);
    void removeMainImage();
    void setStartImage();
    void loadSamplePicture(const std::string& fileName);
    // Decodes a sample picture and sizes it for the resolution tier on a
    // worker; the next loadSamplePicture of that file at that tier takes the
    // result. The launch starts it before the GL context is made.
    static void prefetchSamplePicture(const std::string& path, int32_t tier);
    // Drops a prefetched sample picture nobody took (waiting for it).
    static void discardPrefetchedSamplePicture();
    void updateViewScale();

    // Slots (tags 1000-1009)
    void addEffect(int slot, int effectID);
    void replaceCurrentEffect(int effectID);
    void replaceEffect(int slot, int effectID);
    void replaceEffect(int slot, int effectID, bool saveSession);
    void deleteEffect(int slot);
    void deleteCurrentEffect();
    void deleteAllEffects();
    void resetLayers();
    void resetSession();
    void setCurrentEffectLayerID(int slot);
    std::shared_ptr<TZElementProperties> getCurrentEffectProperties() const;
    std::shared_ptr<TZElementProperties> getEffectProperties(int slot) const;
    void updateCurrentEffect(std::shared_ptr<TZElementProperties> p);
    void updateEffect(int slot, std::shared_ptr<TZElementProperties> p);
    void updateCurrentEffectPosition(Point position);
    bool getEffectVisible(int slot) const;
    void setEffectVisible(int slot, bool visible);
    void blinkCurrentLayer();
    void bringToFront(int slot);
    void sendToBack(int slot);
    int getEffectCount() const;
    // The slot's layer, or null.
    TZEffectLayerPtr effectLayer(int slot) const;
    void setSaturation(float saturation);

    // Saving and restoring the layers
    std::vector<TZEffectLayerPtr> getEffectLayersData() const;
    void restoreEffectLayers(const std::vector<TZEffectLayerPtr>& layers);
    void restoreEffect(int slot, const TZEffectLayerPtr& stored);

    // Colour filter, lens texture, photo adjustments
    void setLensFilter(int filterID);
    void restoreLensFilter(int filterID);
    void resetFilter();
    void setLensTexture(int textureID);
    float getTextureOpacity() const;
    void setTextureOpacity(float opacity);
    std::shared_ptr<TZElementProperties> getTextureProperties() const;
    void updateTextureLayer(std::shared_ptr<TZElementProperties> p);
    void updateImageProperties(std::shared_ptr<TZImageProperties> ip);
    void setImageVisible(bool visible);
    bool getImageVisible() const;
    void setImageGamma(float gamma);
    void setImageSaturation(float saturation);
    void setImageAspectRatio(int32_t mode);

    // Mask routing
    void setMaskTarget(int32_t target);
    void maskReset();
    void undoMask();
    void redoMask();
    bool canUndo() const;
    bool canRedo() const;

    // Touches (an all-at-once delegate at priority 0, not swallowing)
    void touchesBegan(const engine::TouchSet& touches) override { gestures_.touchesBegan(touches); }
    void touchesMoved(const engine::TouchSet& touches) override { gestures_.touchesMoved(touches); }
    void touchesEnded(const engine::TouchSet& touches) override { gestures_.touchesEnded(touches); }
    void touchesCancelled(const engine::TouchSet& touches) override { gestures_.touchesEnded(touches); }
    Point transformPoint(Point p) const { return gestures_.transformPoint(p); }
    static Point getMiddleDelta(const engine::Touch& touch1, const engine::Touch& touch2) {
        return CanvasGestures::getMiddleDelta(touch1, touch2);
    }
    float getTouchScale(float scale, float currentDistance, float lastDistance) const {
        return gestures_.getTouchScale(scale, currentDistance, lastDistance);
    }
    void panelViewShift() { gestures_.panelViewShift(); }
    void panelViewLift(double floorY, double ceilingY) { gestures_.panelViewLift(floorY, ceilingY); }
    void panelViewReset() { gestures_.panelViewReset(); }

    // View
    void enableCanvas(bool enabled);
    void updateView();
    void updateViewiPad();
    void updateViewiPad(int64_t orientation);
    // TZEffectLayerHost
    int getCurrentDeviceOrientation() const override;
    float viewScale() const override { return viewScale_; }
    Point getTransformedViewShift() const override { return viewShift_; }
    engine::AdditiveLayerCache* effectLayerCache() override {
        return effectCache_.enabled() ? &effectCache_ : nullptr;
    }
    // The canvas's drawing is retained between the editor's frames: effect
    // layers that only add light and did not change since the last frame are
    // drawn from one retained texture, and the photo with the layers over it
    // that did not change from one picture (on unless turned off).
    void setRetainsEffectLayers(bool on) { effectCache_.setEnabled(on); }
    const engine::AdditiveLayerCache& effectCache() const { return effectCache_; }
    void visit() override;

    // Final picture: the photo with every visible layer, the filter and the
    // texture, at the photo's own pixel size and the engine's content scale,
    // premultiplied. Null (logged) when there is no photo or the picture
    // cannot be read back. The view is left unzoomed and centred; with
    // `lastUse`, without its photo (see FinalRender).
    gfx::ImageRef renderFlare(bool lastUse = false);

    // Messages, loading cover, start-up overlay
    void displayMessage(const std::string& text);
    void removeLabel(engine::Node* label);
    void hideLoadingScreen();
    void showStartupOverlay();
    void hideStartupOverlay();

    // Operations no control is wired to.
    void showLoadPanel();
    void onBrightnessMenu(engine::Node*) {}
    void removeSliderLayer() {}
    void onLensMenu(engine::Node*) {}
    void onLensFilterMenu() {}
    void onLensTextureMenu() {}
    void onInfoMenu(engine::Node*) {}
    void onSaveMenu(engine::Node*) { removeSliderLayer(); }

    // Accessors
    const engine::LayerPtr& canvasLayer() const { return canvasLayer_; }
    void setCanvasLayer(engine::LayerPtr layer) { canvasLayer_ = std::move(layer); }
    TZImagePtr mainImage() const { return mainImage_.lock(); }
    void setMainImage(const TZImagePtr& image) { mainImage_ = image; }
    MainLayerToolbar* interfaceLayer() const { return interfaceLayer_; }
    // Non-owning; the toolbar clears it (null) before it goes.
    void setInterfaceLayer(MainLayerToolbar* toolbar) { interfaceLayer_ = toolbar; }
    const TZTextureLayerPtr& lensTexture() const { return lensTexture_; }
    const TZFilterLayerPtr& lensFilter() const { return lensFilter_; }
    TZEffectLayerPtr currentEffectLayer() const { return slots_.currentEffectLayer(); }
    void setCurrentEffectLayer(const TZEffectLayerPtr& layer) { slots_.setCurrentEffectLayer(layer); }
    int32_t currentEffectLayerID() const { return slots_.currentEffectLayerID(); }
    int32_t maskTarget() const { return slots_.maskTarget(); }
    TZEffectLayerPtr maskTargetLayer() const { return slots_.maskTargetLayer(); }
    void setMaskTargetLayer(const TZEffectLayerPtr& layer) { slots_.setMaskTargetLayer(layer); }
    int32_t currentFilterID() const { return currentFilterID_; }
    void setCurrentFilterID(int32_t id) { currentFilterID_ = id; }
    int32_t currentTextureID() const { return currentTextureID_; }
    void setCurrentTextureID(int32_t id) { currentTextureID_ = id; }
    int64_t previousDeviceOrientation() const { return previousDeviceOrientation_; }
    void setPreviousDeviceOrientation(int64_t o) { previousDeviceOrientation_ = o; }
    int32_t mainViewState() const { return mainViewState_; }
    void setMainViewState(int32_t state) { mainViewState_ = state; }
    void setViewScale(float scale) { viewScale_ = scale; }
    Point viewShift() const { return viewShift_; }
    void setViewShift(Point shift) { viewShift_ = shift; }
    int32_t saveType() const { return saveType_; }
    void setSaveType(int32_t v) { saveType_ = v; }
    float lensLayerPositionX() const { return lensLayerPositionX_; }
    void setLensLayerPositionX(float v) { lensLayerPositionX_ = v; }
    int32_t blinkCount() const { return slots_.blinkCount(); }
    bool startupOverlayShown() const { return messages_.startupOverlayShown(); }
    engine::LabelPtr alertMessage() const { return messages_.alertMessage(); }

    // Gesture state, set when the canvas is made.
    int32_t touchState() const { return gestures_.touchState(); }
    int32_t firstTouchState() const { return gestures_.firstTouchState(); }
    float touchEffectScale() const { return gestures_.touchEffectScale(); }
    float touchViewScale() const { return gestures_.touchViewScale(); }
    float rotationFactor() const { return gestures_.rotationFactor(); }
    float zoomMax() const { return gestures_.zoomMax(); }

private:
    friend class EffectSlots;
    friend class CanvasGestures;
    friend class FinalRender;
    friend class CanvasMessages;

    static void purgeTextures();
    std::weak_ptr<TZEffectLayerHost> host();
    Size photoSize() const;
    Size winSize() const;
    // The preset on the photo and the filter overlay (not the slots).
    void applyLensFilter(int filterID);
    void resetCanvasPlacement();
    // The photo made current and put on the canvas, the view reset.
    void placePicture(const TZImagePtr& photo);
    MainLayerToolbar* toolbar() const { return interfaceLayer_; }

    class CanvasLayer;
    engine::AdditiveLayerCache effectCache_;
    bool framing_ = false;  // inside the editor's frame traversal
    EffectSlots slots_{*this};
    CanvasMessages messages_{*this};
    CanvasGestures gestures_{*this};
    engine::LayerPtr canvasLayer_;
    std::weak_ptr<TZImage> mainImage_;
    MainLayerToolbar* interfaceLayer_ = nullptr;
    TZTextureLayerPtr lensTexture_;
    TZFilterLayerPtr lensFilter_;
    int32_t currentFilterID_ = 0;
    int32_t currentTextureID_ = 0;
    float viewScale_ = 1.0f;
    Point viewShift_;
    int64_t previousDeviceOrientation_ = 1;
    int32_t saveType_ = 0;
    float lensLayerPositionX_ = 0.0f;
    int32_t mainViewState_ = 0;
};

using MainLayerPtr = std::shared_ptr<MainLayer>;
