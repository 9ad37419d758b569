// The editing canvas: its tree, photo installation, the slot operations,
// saving and restoring the layers, stacking, blinking, the iPad re-layout,
// messages (also for an effect that adds nothing), the loading cover and the
// start-up overlay.
#include <cmath>

#include "tests/editor/CanvasTestSupport.h"

namespace {

class MainLayerTest : public CanvasTest {};

TEST_F(MainLayerTest, FreshCanvasHoldsTheSamplePhotoAndTenEmptySlots) {
    const auto& canvas = canvas_->canvasLayer();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->position(), (Point{80, 120}));
    EXPECT_EQ(canvas->contentSize(), (Size{160, 240}));

    TZImagePtr photo = canvas_->mainImage();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->zOrder(), 1);
    EXPECT_TRUE(photo->sampleImage());
    EXPECT_EQ(photo->position(), (Point{80, 120}));
    // 60 x 40 resized to 2048 (tier 1) and fitted into 144 x 216.
    EXPECT_EQ(photo->outputSize(), (Size{2048, 1365}));
    // The width limits the fit: 144 / 60 = 2.4 is less than 216 / 40 = 5.4. The initial scale is
    // therefore taken against the 2048 pixel width, while the scale checked next is taken against
    // the content size.
    EXPECT_FLOAT_EQ(photo->initialScale(), 144.0f / 2048.0f);
    EXPECT_FLOAT_EQ(photo->scale(), float(144.0 / photo->contentSize().width));

    EXPECT_EQ(canvas_->lensFilter()->zOrder(), 50);
    EXPECT_EQ(canvas_->lensTexture()->zOrder(), 1100);
    EXPECT_FLOAT_EQ(canvas_->getTextureOpacity(), 0.7f);
    // All ten slots share z 100, so on a fresh canvas their stacking is decided by order of
    // arrival alone. The filter at 50 stays below them and the texture at 1100 above.
    EXPECT_EQ(slotZ(), std::vector<int>(10, 100));
    for (int slot = 1000; slot < 1010; ++slot) {
        TZEffectLayerPtr layer = canvas_->effectLayer(slot);
        EXPECT_FLOAT_EQ(layer->elementProperties()->effectID, 0) << slot;
        EXPECT_EQ(layer->contentSize(), photo->scaledSize()) << slot;
        // The layer knows its canvas only through the host interface, so the canvas pointer is
        // converted to that base before the addresses are compared.
        EXPECT_EQ(layer->mainLayer().get(), static_cast<TZEffectLayerHost*>(canvas_.get()));
    }
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1000);
    EXPECT_EQ(canvas_->maskTargetLayer(), canvas_->effectLayer(1000));
    // Slot 1000 was added last: it draws on top of its equals.
    canvas->sortAllChildren();
    // After sorting, the texture at z 1100 is the last child, so the topmost slot is the one
    // before it.
    EXPECT_EQ(canvas->children()[canvas->childrenCount() - 2], canvas_->effectLayer(1000));
    // Slots holding effect 0 count as empty and are left out of the data to be stored.
    EXPECT_TRUE(canvas_->getEffectLayersData().empty());
    EXPECT_TRUE(canvas_->isTouchEnabled());
    EXPECT_NE(canvas_->getChildByTag(MainLayer::kLoadingCoverTag), nullptr);
    canvas_->hideLoadingScreen();
    EXPECT_EQ(canvas_->getChildByTag(MainLayer::kLoadingCoverTag), nullptr);
}

TEST_F(MainLayerTest, InstallingAPhotoResetsTheCanvas) {
    // A recipe that does nothing is enough here: the slot still takes the effect number and counts
    // as used.
    catalogue_->recipes[5] = [](TZEffectLayer&) {};
    canvas_->replaceCurrentEffect(5);
    canvas_->setLensFilter(3);
    canvas_->setLensTexture(2);
    // Slot, filter, texture, zoom and shift are all moved off their defaults first, so that each
    // reset checked below has something to undo.
    canvas_->setCurrentEffectLayerID(1004);
    canvas_->canvasLayer()->setScale(2.5f);
    canvas_->setViewScale(2.5f);
    canvas_->setViewShift({10, -4});

    TZImagePtr photo = install(solidImage(30, 50, 1, 2, 3, 255));
    EXPECT_EQ(canvas_->mainImage(), photo);
    EXPECT_EQ(canvas_->canvasLayer()->childrenCount(), 13u);  // photo, filter, texture, ten slots
    EXPECT_EQ(canvas_->getEffectCount(), 0);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1000);
    EXPECT_EQ(canvas_->maskTargetLayer(), canvas_->effectLayer(1000));
    EXPECT_EQ(canvas_->currentFilterID(), 0);
    EXPECT_EQ(canvas_->currentTextureID(), 0);
    EXPECT_EQ(canvas_->lensFilter()->lensFilterTypeID(), 0);
    EXPECT_FLOAT_EQ(canvas_->viewScale(), 1);
    EXPECT_EQ(canvas_->viewShift(), (Point{0, 0}));
    EXPECT_FLOAT_EQ(canvas_->canvasLayer()->scale(), 1);
    // Fitted into the view size (window x 0.9).
    EXPECT_FLOAT_EQ(photo->scale(), float(216.0 / photo->contentSize().height));
    // Filter and texture must follow the new photo's scaled size, since the previous photo had
    // other proportions.
    EXPECT_EQ(canvas_->lensTexture()->contentSize(), photo->scaledSize());
    EXPECT_EQ(canvas_->lensFilter()->contentSize(), photo->scaledSize());
}

TEST_F(MainLayerTest, ReplaceKeepsTheLightPositionAndSavesTheSession) {
    // This recipe sets a light position of its own. The position already in the slot has to win
    // over it, which shows that the canvas puts the old position back after the recipe has run.
    catalogue_->recipes[5] = [](TZEffectLayer& layer) { layer.setEffectPosition({-30, 40}); };
    catalogue_->recipes[6] = [](TZEffectLayer&) {};
    canvas_->setCurrentEffectLayerID(1002);
    canvas_->effectLayer(1002)->setEffectPosition({12, -7});

    canvas_->replaceCurrentEffect(5);
    // The slot is looked up again after the replacement instead of relying on a layer pointer
    // fetched before it.
    TZEffectLayerPtr placed = canvas_->effectLayer(1002);
    EXPECT_FLOAT_EQ(placed->elementProperties()->effectID, 5);
    EXPECT_EQ(placed->getEffectPosition(), (Point{12, -7}));
    EXPECT_EQ(canvas_->currentEffectLayer(), placed);
    EXPECT_EQ(hub_.sessionSaves, 1);
    // The mask menu is told whether the placed effect supports masks; the record does so unless it
    // is switched off.
    EXPECT_EQ(toolbar_.maskMenu.back(), true);

    // Through an empty effect and back: the slot stays current and keeps the light.
    placed->setEffectPosition({3, 4});
    // Effect 0 goes the same way as any other: the slot is emptied, stays selected, and the
    // session is saved again.
    canvas_->replaceCurrentEffect(0);
    EXPECT_FLOAT_EQ(canvas_->effectLayer(1002)->elementProperties()->effectID, 0);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1002);
    EXPECT_EQ(hub_.sessionSaves, 2);
    canvas_->replaceCurrentEffect(6);
    EXPECT_EQ(canvas_->effectLayer(1002)->getEffectPosition(), (Point{3, 4}));
    // Only effect 6 is left in the slots; the pass through effect 0 leaves nothing behind that is
    // counted.
    EXPECT_EQ(canvas_->getEffectCount(), 1);
    // The slot passed to replaceEffect is not read: the current one is replaced.
    canvas_->replaceEffect(1007, 5);
    EXPECT_FLOAT_EQ(canvas_->effectLayer(1002)->elementProperties()->effectID, 5);
    EXPECT_FLOAT_EQ(canvas_->effectLayer(1007)->elementProperties()->effectID, 0);

    // Filter: preset 0 is not saved, any other is.
    const int saves = hub_.sessionSaves;
    canvas_->setLensFilter(0);
    EXPECT_EQ(hub_.sessionSaves, saves);
    canvas_->setLensFilter(7);
    EXPECT_EQ(hub_.sessionSaves, saves + 1);
    EXPECT_EQ(canvas_->lensFilter()->lensFilterTypeID(), 7);
    // The filter id is also written into the photo's own record, not only into the filter layer.
    EXPECT_EQ(canvas_->mainImage()->ip()->lensFilterTypeID, 7);
}

TEST_F(MainLayerTest, PickedAndRestoredFiltersReachEverySlotAndNewEffects) {
    catalogue_->recipes[5] = [](TZEffectLayer&) {};
    canvas_->replaceCurrentEffect(5);
    // Collects the filter id of each slot in slot order, empty slots included, so that one
    // comparison covers all ten.
    auto slotFilters = [&] {
        std::vector<int64_t> ids;
        for (int slot = 1000; slot < 1010; ++slot)
            ids.push_back(canvas_->effectLayer(slot)->elementProperties()->filterID);
        return ids;
    };
    const int saves = hub_.sessionSaves;

    canvas_->restoreLensFilter(12);
    EXPECT_EQ(hub_.sessionSaves, saves);  // restoring saves nothing
    EXPECT_EQ(canvas_->currentFilterID(), 12);
    EXPECT_EQ(canvas_->lensFilter()->lensFilterTypeID(), 12);
    // Restoring has to update the canvas, the filter layer, the photo's record and the slots
    // together; only the saving is left out.
    EXPECT_EQ(canvas_->mainImage()->ip()->lensFilterTypeID, 12);
    EXPECT_EQ(slotFilters(), std::vector<int64_t>(10, 12));

    canvas_->setLensFilter(3);
    EXPECT_EQ(slotFilters(), std::vector<int64_t>(10, 3));
    // An effect placed later takes the picture's filter too.
    canvas_->setCurrentEffectLayerID(1004);
    canvas_->replaceCurrentEffect(5);
    EXPECT_EQ(canvas_->effectLayer(1004)->elementProperties()->filterID, 3);

    canvas_->resetFilter();
    // Two saves since the snapshot: one for picking filter 3 and one for placing the effect in
    // slot 1004. Resetting the filter adds none, as with preset 0.
    EXPECT_EQ(hub_.sessionSaves, saves + 2);
    EXPECT_EQ(canvas_->currentFilterID(), 0);
    EXPECT_EQ(canvas_->mainImage()->ip()->lensFilterTypeID, 0);
    EXPECT_EQ(slotFilters(), std::vector<int64_t>(10, 0));

    // Ids outside the lists are none.
    canvas_->setLensFilter(17);
    EXPECT_EQ(canvas_->currentFilterID(), 0);
    // An id past the end of the list is treated like preset 0, so it does not save either.
    EXPECT_EQ(hub_.sessionSaves, saves + 2);
    canvas_->setLensTexture(24);
    EXPECT_EQ(canvas_->currentTextureID(), 0);
}

TEST_F(MainLayerTest, SlotsWithoutALayer) {
    // Slot 1000 is current here, yet deleting slot 1003 clears the selection. After any deletion a
    // caller must select a slot again before it edits.
    canvas_->deleteEffect(1003);
    EXPECT_EQ(canvas_->currentEffectLayerID(), -1);
    EXPECT_EQ(canvas_->currentEffectLayer(), nullptr);
    EXPECT_EQ(canvas_->maskTargetLayer(), nullptr);
    // A slot without a layer reports itself visible.
    EXPECT_TRUE(canvas_->getEffectVisible(1003));
    auto fresh = canvas_->getEffectProperties(1003);
    ASSERT_NE(fresh, nullptr);
    // The record for a missing layer is a new one with effect -1, which tells it apart from an
    // empty slot, whose effect is 0.
    EXPECT_FLOAT_EQ(fresh->effectID, -1);
    // The next calls name a slot that has no layer. They must pass without touching a null layer,
    // and selecting that slot must leave the selection at -1.
    canvas_->setEffectVisible(1003, false);
    canvas_->updateEffect(1003, fresh);
    canvas_->bringToFront(1003);
    canvas_->setCurrentEffectLayerID(1003);
    EXPECT_EQ(canvas_->currentEffectLayerID(), -1);
    // No current slot: replacing places nothing.
    const size_t children = canvas_->canvasLayer()->childrenCount();
    canvas_->replaceCurrentEffect(5);
    EXPECT_EQ(canvas_->canvasLayer()->childrenCount(), children);
    canvas_->setCurrentEffectLayerID(-1);
    EXPECT_EQ(canvas_->currentEffectLayerID(), -1);

    // Mask routing without strokes: nothing to undo while every slot is empty.
    canvas_->setCurrentEffectLayerID(1004);
    canvas_->setMaskTarget(2);
    EXPECT_EQ(canvas_->maskTarget(), 2);
    // The mask target follows the slot made current, even though that slot is empty.
    EXPECT_EQ(canvas_->maskTargetLayer(), canvas_->effectLayer(1004));
    EXPECT_FALSE(canvas_->canUndo());
    EXPECT_FALSE(canvas_->canRedo());
    canvas_->maskReset();
    // A reset refreshes the undo menu even when there was no stroke to clear. The undo and redo
    // that follow have no history and must simply return.
    EXPECT_EQ(toolbar_.undoMenuUpdates, 1);
    canvas_->undoMask();
    canvas_->redoMask();
}

TEST_F(MainLayerTest, RestoreFillsSlotsFromTheFirstWithCopiedRecords) {
    catalogue_->recipes[5] = [](TZEffectLayer&) {};
    catalogue_->recipes[9] = [](TZEffectLayer&) {};
    // Slots 1003 and 1007 are used on purpose: the gaps show that restoring packs the layers
    // together from slot 1000 and does not return them to their old slots.
    canvas_->setCurrentEffectLayerID(1003);
    canvas_->replaceCurrentEffect(5);
    canvas_->updateCurrentEffectPosition({-20, 15});
    canvas_->getCurrentEffectProperties()->brightness = 0.25f;
    canvas_->setCurrentEffectLayerID(1007);
    canvas_->replaceCurrentEffect(9);
    // Turning mask support off on the second record gives the two restored layers different
    // entries in the mask menu log.
    canvas_->getCurrentEffectProperties()->maskSupport = false;

    // Only the used slots are returned, lowest slot first. The vector shares ownership of the
    // layers, so they outlive the photo change that empties the canvas.
    std::vector<TZEffectLayerPtr> stored = canvas_->getEffectLayersData();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], canvas_->effectLayer(1003));

    install(solidImage(40, 40, 9, 9, 9, 255));
    // Earlier placements have logged entries too; clearing them leaves only those made by the
    // restore.
    toolbar_.maskMenu.clear();
    canvas_->restoreEffectLayers(stored);

    TZEffectLayerPtr first = canvas_->effectLayer(1000), second = canvas_->effectLayer(1001);
    EXPECT_FLOAT_EQ(first->elementProperties()->effectID, 5);
    EXPECT_FLOAT_EQ(first->elementProperties()->brightness, 0.25f);
    EXPECT_EQ(first->getEffectPosition(), (Point{-20, 15}));
    EXPECT_FLOAT_EQ(second->elementProperties()->effectID, 9);
    for (int slot = 1002; slot < 1010; ++slot)
        EXPECT_FLOAT_EQ(canvas_->effectLayer(slot)->elementProperties()->effectID, 0) << slot;
    // The last slot filled becomes current, and with it the mask target.
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1001);
    EXPECT_EQ(canvas_->maskTargetLayer(), second);
    // One entry per restored layer, in order: effect 5 allows a mask, the second record does not.
    EXPECT_EQ(toolbar_.maskMenu, (std::vector<bool>{true, false}));
    // Copies: editing the restored layer leaves the stored record alone.
    EXPECT_NE(first->elementProperties(), stored[0]->elementProperties());
    first->elementProperties()->brightness = 0.9f;
    EXPECT_FLOAT_EQ(stored[0]->elementProperties()->brightness, 0.25f);
    // Restored layers stack in slot order, the highest slot on top.
    EXPECT_GT(second->orderOfArrival(), first->orderOfArrival());

    // More than ten stored layers: the rest are ignored.
    std::vector<TZEffectLayerPtr> many(12, stored[1]);
    canvas_->restoreEffectLayers(many);
    EXPECT_EQ(canvas_->getEffectCount(), 10);
    EXPECT_EQ(canvas_->currentEffectLayerID(), 1009);
}

// Each step starts from the order left by the one before, so the rows cannot be rearranged. The
// starting order, bottom to top, is 1009 down to 1000. Moving one slot renumbers all ten from 100
// without gaps, which keeps them between the filter at 50 and the texture at 1100.
TEST_F(MainLayerTest, BringToFrontAndSendToBackKeepTheSlotsIn100To109) {
    struct Step {
        bool front;
        int slot;
        std::vector<int> stack;  // bottom to top
    };
    const Step steps[] = {
        {true, 1003, {1009, 1008, 1007, 1006, 1005, 1004, 1002, 1001, 1000, 1003}},
        {true, 1005, {1009, 1008, 1007, 1006, 1004, 1002, 1001, 1000, 1003, 1005}},
        {false, 1005, {1005, 1009, 1008, 1007, 1006, 1004, 1002, 1001, 1000, 1003}},
        {false, 1000, {1000, 1005, 1009, 1008, 1007, 1006, 1004, 1002, 1001, 1003}},
        {true, 1000, {1005, 1009, 1008, 1007, 1006, 1004, 1002, 1001, 1003, 1000}},
    };
    for (const Step& s : steps) {
        if (s.front) canvas_->bringToFront(s.slot);
        else canvas_->sendToBack(s.slot);
        SCOPED_TRACE(testing::Message() << (s.front ? "front " : "back ") << s.slot);
        // The index in the expected stack gives the z order: after the first step slot 1009 has
        // 100 and slot 1003 has 109.
        for (size_t i = 0; i < s.stack.size(); ++i)
            EXPECT_EQ(canvas_->effectLayer(s.stack[i])->zOrder(), 100 + int(i)) << s.stack[i];
    }
    EXPECT_EQ(canvas_->lensTexture()->zOrder(), 1100);
    EXPECT_EQ(canvas_->lensFilter()->zOrder(), 50);
}

TEST_F(MainLayerTest, BlinkFlashesFourTimesOnTheSchedulerClock) {
    canvas_->setCurrentEffectLayerID(1006);
    TZEffectLayerPtr layer = canvas_->effectLayer(1006);
    // The layer starts hidden, so the first sample shows that blinking makes it visible at once.
    canvas_->setEffectVisible(1006, false);
    EXPECT_FALSE(canvas_->getEffectVisible(1006));

    canvas_->blinkCurrentLayer();
    std::vector<bool> seen{layer->visible()};
    step(0.02f);
    // Called in the middle of a blink, this must not restart the sequence; otherwise the samples
    // after it would shift.
    canvas_->blinkCurrentLayer();  // running: ignored
    seen.push_back(layer->visible());
    for (int i = 0; i < 5; ++i) {
        // The first step of 0.03 s completes the first 0.05 s interval, and each later step covers
        // one whole interval. The layer goes dark at 0.05, shows again at 0.10 and stays hidden
        // from 0.15 s on.
        step(i == 0 ? 0.03f : 0.05f);
        seen.push_back(layer->visible());
    }
    // 0, 0.02, 0.05, 0.10, 0.15, 0.20, 0.25 s
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, false, false, false}));
    // At the end the counter is back at zero and the timer is unscheduled, so a later blink can
    // start anew.
    EXPECT_EQ(canvas_->blinkCount(), 0);
    EXPECT_FALSE(canvas_->isScheduled("blinkTimer"));
}

TEST_F(MainLayerTest, PadRelayoutAndOrientation) {
    useDevice(testsupport::padProfile(services::DeviceOrientation::LandscapeLeft), 2.0f);
    // On iPad the canvas opens without a loading cover, so hiding it must cope with a cover that
    // does not exist.
    EXPECT_EQ(canvas_->getChildByTag(MainLayer::kLoadingCoverTag), nullptr);
    canvas_->hideLoadingScreen();
    // The toolbar has to be attached to this canvas before its view updates can be counted below.
    canvas_->setInterfaceLayer(&toolbar_);
    // The view size on iPad: 0.75 x 0.55 of the window.
    TZImagePtr photo = canvas_->mainImage();
    ASSERT_NE(photo, nullptr);
    // With a 768 x 1024 window this gives 576 x 563.2 points.
    EXPECT_EQ(hub_.getViewSize(), (Size{768 * 0.75, 1024 * 0.55}));

    EXPECT_EQ(canvas_->getCurrentDeviceOrientation(), 3);
    canvas_->setViewScale(3);
    canvas_->canvasLayer()->setScale(3);
    canvas_->setViewShift({5, 5});
    canvas_->updateViewiPad(4);
    EXPECT_EQ(canvas_->previousDeviceOrientation(), 4);
    canvas_->setViewScale(2);
    // Value 5 still resets zoom and shift and still informs the toolbar, but it does not overwrite
    // the remembered 4.
    canvas_->updateViewiPad(5);  // face up: reset, orientation kept
    EXPECT_FLOAT_EQ(canvas_->viewScale(), 1);
    EXPECT_FLOAT_EQ(canvas_->canvasLayer()->scale(), 1);
    EXPECT_EQ(canvas_->viewShift(), (Point{0, 0}));
    EXPECT_EQ(canvas_->previousDeviceOrientation(), 4);
    EXPECT_EQ(toolbar_.viewUpdates, 2);
    services::DeviceProfile::setCurrentOrientation(services::DeviceOrientation::FaceDown);
    // With the device face down there is no usable direction to read, so the canvas answers with
    // the last one it remembered.
    EXPECT_EQ(canvas_->getCurrentDeviceOrientation(), 4);

    // A restored photo keeps the slots and is laid out for the orientation.
    catalogue_->recipes[5] = [](TZEffectLayer&) {};
    canvas_->replaceCurrentEffect(5);
    services::DeviceProfile::setCurrentOrientation(services::DeviceOrientation::LandscapeLeft);
    canvas_->setViewScale(2);
    canvas_->canvasLayer()->setScale(2);
    const int updates = toolbar_.viewUpdates;
    // Taking the photo away and restoring another leaves the slots alone, unlike installing a
    // photo, which empties them.
    canvas_->removeMainImage();
    TZImagePtr restored = TZImage::spriteWithCGImage(solidImage(30, 20, 5, 5, 5, 255));
    canvas_->restorePicture(restored);
    EXPECT_EQ(canvas_->mainImage(), restored);
    EXPECT_EQ(canvas_->getEffectCount(), 1);
    EXPECT_FLOAT_EQ(canvas_->viewScale(), 1);
    // The orientation is read from the device during the restore: landscape left gives 3 and
    // replaces the remembered 4.
    EXPECT_EQ(canvas_->previousDeviceOrientation(), 3);
    EXPECT_EQ(toolbar_.viewUpdates, updates + 1);
}

TEST_F(MainLayerTest, MessagesGrowInFadeAndGo) {
    canvas_->displayMessage("First");
    engine::LabelPtr first = canvas_->alertMessage();
    ASSERT_NE(first, nullptr);
    canvas_->displayMessage("Pack Downloaded!");
    engine::LabelPtr label = canvas_->alertMessage();
    ASSERT_NE(label, nullptr);
    // Only one message exists at a time: the second removes the first from the canvas without
    // waiting for its fade.
    EXPECT_EQ(first->parent(), nullptr);  // replaced at once
    EXPECT_EQ(label->string(), "Pack Downloaded!");
    EXPECT_EQ(label->fontName(), "Avenir Light");
    EXPECT_FLOAT_EQ(label->fontSize(), 14);
    EXPECT_EQ(label->zOrder(), MainLayer::kMessageZ);
    // Centred across the 160 point window, at 0.9 of its 240 point height.
    EXPECT_EQ(label->position(), (Point{80, 216}));
    // The label starts slightly too large and fully transparent, then settles to scale 1 while it
    // fades in.
    EXPECT_FLOAT_EQ(label->scale(), 1.1f);
    EXPECT_EQ(label->opacity(), 0);

    for (int i = 0; i < 25; ++i) step(0.02f);  // 0.5 s
    EXPECT_FLOAT_EQ(label->scale(), 1.0f);
    // The fade stops at 127, about half of full opacity, and holds there.
    EXPECT_EQ(label->opacity(), 127);
    for (int i = 0; i < 100; ++i) step(0.02f);  // 2.5 s
    EXPECT_EQ(label->opacity(), 127);
    // Another 0.8 s carries the clock past the fade-out, after which the label has removed itself.
    for (int i = 0; i < 40; ++i) step(0.02f);  // 3.3 s
    EXPECT_EQ(label->parent(), nullptr);
}

TEST_F(MainLayerTest, PlacingAnEffectThatAddsNothingSaysWhy) {
    // The empty layers of effect 0 are no failure.
    EXPECT_EQ(canvas_->alertMessage(), nullptr);
    // A single child node on the layer is enough for the effect to count as available.
    catalogue_->recipes[5] = [](TZEffectLayer& layer) { layer.addChild(engine::Node::create()); };
    canvas_->replaceCurrentEffect(5);
    EXPECT_EQ(canvas_->alertMessage(), nullptr);

    catalogue_->recipes[6] = [](TZEffectLayer&) {};
    canvas_->replaceCurrentEffect(6);
    ASSERT_NE(canvas_->alertMessage(), nullptr);
    EXPECT_EQ(canvas_->alertMessage()->string(), "Effect 6 is not available: its recipe makes no element");
    // The slot holds the effect's record all the same, as a restored one does.
    EXPECT_FLOAT_EQ(canvas_->getCurrentEffectProperties()->effectID, 6);
}

TEST_F(MainLayerTest, StartupOverlayOncePerRunOnTheFirstFiveUses) {
    // A use count of 5 is already too high. The refusal must not mark the overlay as shown, or the
    // next call with 4 would do nothing.
    hub_.useCount = 5;
    canvas_->showStartupOverlay();
    EXPECT_EQ(canvas_->getChildByTag(MainLayer::kStartupOverlayTag), nullptr);
    EXPECT_FALSE(canvas_->startupOverlayShown());

    hub_.useCount = 4;
    canvas_->showStartupOverlay();
    // The lookup by tag returns a plain node; the cast is needed to read the sprite's blend
    // function.
    auto overlay = std::dynamic_pointer_cast<engine::Sprite>(canvas_->getChildByTag(MainLayer::kStartupOverlayTag));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->zOrder(), MainLayer::kStartupOverlayZ);
    // With these factors the overlay adds its light to the picture instead of covering it.
    EXPECT_EQ(overlay->blendFunc().src, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(overlay->blendFunc().dst, GLenum(GL_ONE));
    // 20 x 40 pixels at scale 2 fill 160 x 240 points: the larger ratio.
    EXPECT_FLOAT_EQ(overlay->scale(), 16.0f);
    canvas_->hideStartupOverlay();
    // Hiding does not clear the mark that the overlay was shown, so this call adds nothing
    // although the use count is still 4.
    canvas_->showStartupOverlay();
    EXPECT_EQ(canvas_->getChildByTag(MainLayer::kStartupOverlayTag), nullptr);

    // The fade of 5 s ends with the overlay removed.
    MainLayerPtr fresh = MainLayer::create();
    scene_->addChild(fresh, 1);
    fresh->showStartupOverlay();
    ASSERT_NE(fresh->getChildByTag(MainLayer::kStartupOverlayTag), nullptr);
    // 251 steps of 0.02 s make 5.02 s, one step beyond the fade, which leaves room for the
    // removal.
    for (int i = 0; i < 251; ++i) step(0.02f);
    EXPECT_EQ(fresh->getChildByTag(MainLayer::kStartupOverlayTag), nullptr);
}

} // namespace
