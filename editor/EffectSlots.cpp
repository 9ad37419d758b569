/*
 * Manages the effect layers on the canvas, one to a slot, and tracks which layer is current and
 * which one mask edits go to. The canvas layer's children are the store: a slot number is a child
 * tag, and lookups go through it each time. Added, replaced and restored effects share one path
 * that builds a layer, takes out the slot's old one and makes the new one current. Stacking is
 * kept separately in the z order, which is renumbered after each move to the front or back. Effect
 * ID 0 stands for a slot without an effect, though a layer is still there.
 */
#include "editor/EffectSlots.h"

#include <algorithm>

#include "editor/CanvasHub.h"
#include "editor/MainLayer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistValue.h"

namespace {

constexpr int kFirst = MainLayer::kFirstSlot;
// One past the last slot, so loops and range tests are half open.
constexpr int kEnd = MainLayer::kFirstSlot + MainLayer::kSlotCount;

// fn(layer) for every slot's layer, 1000 first.
template <class F>
void forEachLayer(const EffectSlots& slots, F&& fn) {
    for (int slot = kFirst; slot < kEnd; ++slot)
        if (TZEffectLayerPtr layer = slots.effectLayer(slot)) fn(layer);
}

} // namespace

bool EffectSlots::isSlot(int slot) { return slot >= kFirst && slot < kEnd; }

// Null for a number outside the slots, for an empty slot and for a child with that tag that is not
// an effect layer.
TZEffectLayerPtr EffectSlots::effectLayer(int slot) const {
    if (!isSlot(slot)) return nullptr;
    return std::dynamic_pointer_cast<TZEffectLayer>(canvas_.canvasLayer()->getChildByTag(slot));
}

// The mask target moves with the current layer. A null layer forces the ID to -1, whatever slot is
// passed.
void EffectSlots::makeCurrent(int slot, const TZEffectLayerPtr& layer) {
    currentEffectLayer_ = layer;
    currentEffectLayerID_ = layer ? slot : -1;
    maskTargetLayer_ = layer;
}

// The common path of add, replace and restore; it does not check the slot, so callers must. A null
// record leaves the layer with the one it made for itself.
TZEffectLayerPtr EffectSlots::installEffect(int slot, int effectID,
                                            const std::shared_ptr<TZElementProperties>& record) {
    TZEffectLayerPtr layer = TZEffectLayer::create(canvas_.photoSize());
    if (record) layer->setElementProperties(record);
    layer->setMainLayer(canvas_.host());
    // Failing to create effect 0 is not reported, as it means no effect. After a failure the layer
    // is installed all the same, so the slot still has a layer and a record; a nameless effect 12
    // is reported as "Effect 12 is not available: " and the reason.
    if (!layer->createEffect(effectID) && effectID != 0) {
        const std::string name = layer->elementProperties()->name.value_or("");
        canvas_.displayMessage((name.empty() ? "Effect " + std::to_string(effectID) : name) + " is not available: " +
                               layer->creationProblem());
    }
    // A filter change reaches only the layers present at that time, so a new layer has to be given
    // the current one here.
    layer->setEffectLayerFilter(canvas_.currentFilterID());
    // Must come before addChild: it finds its layer by tag, and with both layers under one tag it
    // could remove the new one. It also clears the current layer, so makeCurrent has to follow it.
    deleteEffect(slot);
    canvas_.canvasLayer()->addChild(layer, MainLayer::kSlotZ, slot);
    makeCurrent(slot, layer);
    canvas_.updateViewScale();
    const Size win = canvas_.winSize();
    layer->setPosition({win.width / 2, win.height / 2});
    return layer;
}

void EffectSlots::addEffect(int slot, int effectID) {
    if (!isSlot(slot)) {
        ORV_LOG("MainLayer::addEffect: no slot %d", slot);
        return;
    }
    installEffect(slot, effectID, nullptr);
}

void EffectSlots::replaceEffect(int slot, int effectID, bool saveSession) {
    if (!isSlot(slot)) {
        ORV_LOG("MainLayer::replaceEffect: no slot %d", slot);
        return;
    }
    // Read before installEffect takes the old layer away. The light's position is all that the new
    // effect inherits; an empty slot passes on a default Point.
    Point light;
    if (TZEffectLayerPtr old = effectLayer(slot)) light = old->getEffectPosition();
    TZEffectLayerPtr layer = installEffect(slot, effectID, nullptr);
    layer->setEffectPosition(light);
    if (MainLayerToolbar* bar = canvas_.interfaceLayer()) bar->enableMaskMenu(layer->elementProperties()->maskSupport);
    if (saveSession)
        if (CanvasHub* hub = CanvasHub::current()) hub->updateSessionState();
}

// Removing a layer leaves no current layer and no mask target, whichever slot was current; an
// empty slot changes neither.
void EffectSlots::deleteEffect(int slot) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) {
        canvas_.canvasLayer()->removeChild(layer, true);
        makeCurrent(-1, nullptr);
    }
    MainLayer::purgeTextures();
}

void EffectSlots::deleteAllEffects() {
    // Removing during the walk does not upset it, because forEachLayer looks each slot up by tag
    // instead of iterating over the child list.
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) { canvas_.canvasLayer()->removeChild(layer, true); });
    MainLayer::purgeTextures();
}

void EffectSlots::resetLayers() {
    // Each addEffect makes its slot current, so counting down ends with the first slot current.
    for (int slot = kEnd - 1; slot >= kFirst; --slot) addEffect(slot, 0);
}

// -1 keeps the present choice, while any other number without a layer clears it.
void EffectSlots::setCurrentEffectLayerID(int slot) {
    if (slot == -1) return;
    if (TZEffectLayerPtr layer = effectLayer(slot)) {
        makeCurrent(slot, layer);
        if (MainLayerToolbar* bar = canvas_.interfaceLayer())
            bar->enableMaskMenu(layer->elementProperties()->maskSupport);
    } else {
        makeCurrent(-1, nullptr);
    }
}

// An empty slot yields a fresh record with initial values that belongs to no layer, so changes to
// it show nowhere.
std::shared_ptr<TZElementProperties> EffectSlots::getEffectProperties(int slot) const {
    if (TZEffectLayerPtr layer = effectLayer(slot)) return layer->elementProperties();
    auto fresh = std::make_shared<TZElementProperties>();
    fresh->initProperties();
    return fresh;
}

void EffectSlots::updateEffect(int slot, std::shared_ptr<TZElementProperties> p) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setEffectProperties(std::move(p));
}

void EffectSlots::updateEffectPosition(int slot, Point position) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setEffectPosition(position);
}

bool EffectSlots::getEffectVisible(int slot) const {
    if (TZEffectLayerPtr layer = effectLayer(slot)) return layer->visible();
    return true;
}

void EffectSlots::setEffectVisible(int slot, bool visible) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setVisible(visible);
}

void EffectSlots::blinkCurrentLayer() {
    // A second call during a blink would save the flipped visibility as the one to restore.
    if (canvas_.isScheduled("blinkTimer")) return;
    TZEffectLayerPtr layer = currentEffectLayer();
    if (!layer) return;
    currentEffectVisible_ = layer->visible();
    layer->setVisible(!layer->visible());
    canvas_.schedule("blinkTimer", [this](float) { blinkTimer(); }, 0.05f);
}

// Flips the layer every 0.05 seconds after the first flip in blinkCurrentLayer. A visible layer
// goes off, then on, off and on at ticks 1 to 3; tick 4 flips it off and at once restores the
// saved state, so it ends visible. Ticks count even without a current layer, so the timer still
// stops.
void EffectSlots::blinkTimer() {
    TZEffectLayerPtr layer = currentEffectLayer();
    if (layer) layer->setVisible(!layer->visible());
    ++blinkCount_;
    if (blinkCount_ >= 4) {
        canvas_.unschedule("blinkTimer");
        blinkCount_ = 0;
        if (layer) layer->setVisible(currentEffectVisible_);
    }
}

// Puts the target one above the highest layer, then closes the gap: with z values k, k+1 and k+2,
// the lowest goes to k+3 and renumbering makes the three k to k+2 again.
void EffectSlots::bringToFront(int slot) {
    TZEffectLayerPtr target = effectLayer(slot);
    if (!target) return;
    int top = 0;
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) { top = std::max(top, layer->zOrder()); });
    canvas_.canvasLayer()->reorderChild(target, top + 1);
    renumberStack();
}

void EffectSlots::sendToBack(int slot) {
    TZEffectLayerPtr target = effectLayer(slot);
    // Every layer moves up by one so that the target has kSlotZ to itself. If the slot is empty,
    // renumbering takes the shift back.
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) {
        canvas_.canvasLayer()->reorderChild(layer, layer->zOrder() + 1);
    });
    if (target) canvas_.canvasLayer()->reorderChild(target, MainLayer::kSlotZ);
    renumberStack();
}

// Gives the slot layers consecutive z values from kSlotZ up without changing their order. The sort
// comes first because the walk takes the order of the child list as the stacking order.
void EffectSlots::renumberStack() {
    const engine::LayerPtr& canvas = canvas_.canvasLayer();
    canvas->sortAllChildren();
    // Collected first, so that reorderChild does not work on the child list while it is being
    // iterated.
    std::vector<engine::NodePtr> stack;
    for (const engine::NodePtr& child : canvas->children())
        if (isSlot(child->tag()) && std::dynamic_pointer_cast<TZEffectLayer>(child)) stack.push_back(child);
    int z = MainLayer::kSlotZ;
    for (const engine::NodePtr& layer : stack) canvas->reorderChild(layer, z++);
}

int EffectSlots::getEffectCount() const {
    int count = 0;
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) {
        if (layer->elementProperties()->effectID != 0) ++count;
    });
    return count;
}

void EffectSlots::setSaturation(int slot, float saturation) {
    if (TZEffectLayerPtr layer = effectLayer(slot)) layer->setSaturation(saturation);
}

// The list follows slot order, not stacking order, and leaves out slots with effect 0.
std::vector<TZEffectLayerPtr> EffectSlots::getEffectLayersData() const {
    std::vector<TZEffectLayerPtr> layers;
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) {
        if (layer->elementProperties()->effectID != 0) layers.push_back(layer);
    });
    ORV_LOG("MainLayer::getEffectLayersData count: %d", static_cast<int>(layers.size()));
    return layers;
}

// Element i goes into the i-th slot, whatever slot it came from: layers taken from the first and
// third slots land in the first and second. Elements beyond the slot count are ignored, and a null
// element leaves its slot as it was.
void EffectSlots::restoreEffectLayers(const std::vector<TZEffectLayerPtr>& layers) {
    const size_t n = std::min<size_t>(layers.size(), MainLayer::kSlotCount);
    for (size_t i = 0; i < n; ++i) restoreEffect(kFirst + static_cast<int>(i), layers[i]);
}

void EffectSlots::restoreEffect(int slot, const TZEffectLayerPtr& stored) {
    if (!isSlot(slot) || !stored || !stored->elementProperties()) {
        ORV_LOG("MainLayer::restoreEffect: nothing to restore into slot %d", slot);
        return;
    }
    // Held, not referred to: installing may replace what holds the stored record.
    const std::shared_ptr<TZElementProperties> record = stored->elementProperties();
    // Clamped before the cast, so a stored number too large for an int becomes INT32_MAX instead
    // of wrapping to some other effect.
    const int effectID = static_cast<int>(
        std::clamp<int64_t>(foundation::clampToInt64(record->effectID), INT32_MIN, INT32_MAX));
    // The recipe works on a copy, which keeps the stored values in `record` intact for the steps
    // below.
    TZEffectLayerPtr layer = installEffect(slot, effectID, record->getCopy());
    // Copies and archives drop the flag: the recipe that just ran set it again.
    const bool opacitySupport = layer->elementProperties()->opacitySupport;
    // A second copy puts the stored values back over whatever the recipe wrote into the first;
    // only opacitySupport is kept from the run.
    std::shared_ptr<TZElementProperties> restored = record->getCopy();
    restored->opacitySupport = opacitySupport;
    layer->setEffectProperties(restored);
    layer->setEffectPosition({record->lightPositionX, record->lightPositionY});
    if (MainLayerToolbar* bar = canvas_.interfaceLayer()) bar->enableMaskMenu(record->maskSupport);
    layer->restoreMask(stored->brushDataArray());
}

void EffectSlots::updateSize(Size size) {
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) { layer->updateSize(size); });
}

void EffectSlots::setEffectLayerFilter(int filterID) {
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) { layer->setEffectLayerFilter(filterID); });
}

void EffectSlots::setRenderMode(bool on) {
    forEachLayer(*this, [&](const TZEffectLayerPtr& layer) { layer->setRenderMode(on); });
}

// Stores the number and aims mask edits at the layer that is current now; the number does not
// choose the layer.
void EffectSlots::setMaskTarget(int32_t target) {
    maskTarget_ = target;
    maskTargetLayer_ = currentEffectLayer_;
}

void EffectSlots::maskReset() {
    TZEffectLayerPtr target = maskTargetLayer();
    if (!target) return;
    target->maskReset();
    if (MainLayerToolbar* bar = canvas_.interfaceLayer()) bar->updateUndoMenu();
}

void EffectSlots::undoMask() {
    if (TZEffectLayerPtr target = maskTargetLayer()) target->undoMask();
}

void EffectSlots::redoMask() {
    if (TZEffectLayerPtr target = maskTargetLayer()) target->redoMask();
}

bool EffectSlots::canUndo() const {
    TZEffectLayerPtr target = maskTargetLayer();
    // A current layer is not enough, since a slot with effect 0 has one too; at least one slot
    // must hold a real effect.
    if (getEffectCount() == 0 || !currentEffectLayer() || !target) return false;
    return target->canUndo();
}

bool EffectSlots::canRedo() const {
    TZEffectLayerPtr target = maskTargetLayer();
    if (getEffectCount() == 0 || !currentEffectLayer() || !target) return false;
    return target->canRedo();
}
