#pragma once
// The canvas's ten effect-layer slots, the layers tagged 1000-1009 on its
// canvas layer: making, replacing, deleting and restoring their layers, the
// current slot and the mask target, visibility and the current layer's
// blink, the stacking order, and what every slot's layer takes from the
// canvas (size, filter preset, render mode).
//
// A part of its MainLayer (it keeps a reference to it): the layers are made
// with the canvas as their host, the blink runs on the canvas's timers, the
// mask menu and undo menu sends go to the canvas's toolbar. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/TZEffectLayer.h"
#include "effects/TZElementProperties.h"
#include "platform/foundation/Geometry.h"

class MainLayer;

class EffectSlots {
public:
    explicit EffectSlots(MainLayer& canvas) : canvas_(canvas) {}
    EffectSlots(const EffectSlots&) = delete;
    EffectSlots& operator=(const EffectSlots&) = delete;

    static bool isSlot(int slot);
    // The slot's layer, or null.
    TZEffectLayerPtr effectLayer(int slot) const;

    // A new layer built by id in the slot, current and mask target.
    void addEffect(int slot, int effectID);
    // As addEffect, keeping the old layer's light position; the toolbar's
    // mask menu follows the new effect, and the hub saves the session when
    // `saveSession`.
    void replaceEffect(int slot, int effectID, bool saveSession);
    // Empties the slot; when it held a layer, no slot is current after.
    void deleteEffect(int slot);
    void deleteAllEffects();
    // An empty effect (id 0) in every slot, 1009 first: 1000 ends current.
    void resetLayers();
    // -1 changes nothing; a slot without a layer leaves none current.
    void setCurrentEffectLayerID(int slot);
    // The slot's record, or a fresh one.
    std::shared_ptr<TZElementProperties> getEffectProperties(int slot) const;
    void updateEffect(int slot, std::shared_ptr<TZElementProperties> p);
    void updateEffectPosition(int slot, Point position);
    // True for a slot without a layer.
    bool getEffectVisible(int slot) const;
    void setEffectVisible(int slot, bool visible);
    // The current layer's visibility flips at once and every 0.05 s; after
    // the fourth tick it is as it was. A blink under way is left alone.
    void blinkCurrentLayer();
    // The slot's layer one z above the highest slot layer.
    void bringToFront(int slot);
    // Every slot layer one z up, then the slot's layer at z 100.
    void sendToBack(int slot);
    // After either, the slot layers are renumbered 100 on in their drawing
    // order, so that they never climb over the lens texture.
    // The slots holding an effect other than 0.
    int getEffectCount() const;
    void setSaturation(int slot, float saturation);

    // The layers holding an effect other than 0, slot order.
    std::vector<TZEffectLayerPtr> getEffectLayersData() const;
    // The stored layers into slots 1000 on, at most ten.
    void restoreEffectLayers(const std::vector<TZEffectLayerPtr>& layers);
    // A layer rebuilt from the stored one's record, light position and mask.
    void restoreEffect(int slot, const TZEffectLayerPtr& stored);

    // Every slot's layer.
    void updateSize(Size size);
    void setEffectLayerFilter(int filterID);
    void setRenderMode(bool on);

    // Mask routing: the operations go to the mask target layer.
    void setMaskTarget(int32_t target);
    void maskReset();
    void undoMask();
    void redoMask();
    bool canUndo() const;
    bool canRedo() const;

    TZEffectLayerPtr currentEffectLayer() const { return currentEffectLayer_.lock(); }
    void setCurrentEffectLayer(const TZEffectLayerPtr& layer) { currentEffectLayer_ = layer; }
    int32_t currentEffectLayerID() const { return currentEffectLayerID_; }
    int32_t maskTarget() const { return maskTarget_; }
    TZEffectLayerPtr maskTargetLayer() const { return maskTargetLayer_.lock(); }
    void setMaskTargetLayer(const TZEffectLayerPtr& layer) { maskTargetLayer_ = layer; }
    int32_t blinkCount() const { return blinkCount_; }

private:
    // A new layer for the slot: made, given the canvas as host, built by id
    // (after taking `record` when given), added at z 100 with the slot's
    // tag, made current and mask target, the view refitted, placed at the
    // centre.
    TZEffectLayerPtr installEffect(int slot, int effectID, const std::shared_ptr<TZElementProperties>& record);
    void makeCurrent(int slot, const TZEffectLayerPtr& layer);
    void renumberStack();
    void blinkTimer();

    MainLayer& canvas_;
    std::weak_ptr<TZEffectLayer> currentEffectLayer_;
    int32_t currentEffectLayerID_ = -1;
    std::weak_ptr<TZEffectLayer> maskTargetLayer_;
    int32_t maskTarget_ = 0;
    int32_t blinkCount_ = 0;
    bool currentEffectVisible_ = true;
};
