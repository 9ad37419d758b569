#pragma once
// The editing panels in tests: the canvas fixture with the panels' band and
// catch-all pictures (made by the toolbar's generator, so here of the
// test's own), a toolbar that counts what the panels send it, and an iPad.
#include "editor/PanelToolbar.h"
#include "effects/SolidElement.h"
#include "tests/editor/CanvasTestSupport.h"
#include "tests/support/TouchInjector.h"

class CountingPanelToolbar : public PanelToolbar {
public:
    void closePanel() override { ++closes; }
    void updateUndoMenu() override { ++undoMenuUpdates; }
    int closes = 0, undoMenuUpdates = 0;
};

class PanelTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        writePNG(bundle_.file("panelColorGrey.png"), solidImage(8, 8, 40, 40, 42, 230));
        writePNG(bundle_.file("squareMask.png"), solidImage(8, 8, 255, 255, 255, 255));
        writePNG(bundle_.file("white.png"), solidImage(20, 20, 255, 255, 255, 255));
    }
    // Effect `id` of the catalogue: one white element and the support preset.
    void recipe(int id, void (TZEffectLayer::*support)()) {
        catalogue_->recipes[id] = [support](TZEffectLayer& l) {
            l.addChild(SolidElement::createWithFile("white.png", 1, 1, 1));
            (l.*support)();
        };
    }
    // A phone of 375 x 667 points at scale 2.
    void usePhone() { useDevice(testsupport::phoneProfile(), 2.0f); }
    // An iPad of 768 x 1024 points at scale 2.
    void useIPad() { useDevice(testsupport::makeProfile("iPad7,5", services::DeviceIdiom::Pad, 768, 1024, 2), 2.0f); }
    // The current slot holding effect `id` of the catalogue; its layer.
    TZEffectLayerPtr placeEffect(int id) {
        canvas_->setCurrentEffectLayerID(1000);
        canvas_->replaceCurrentEffect(id);
        return canvas_->currentEffectLayer();
    }
    CountingPanelToolbar panelToolbar_;
    testsupport::TouchInjector touches_;
};
