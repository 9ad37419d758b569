// Painted masks end to end: a mask hides that part of the effect in the final
// picture, and the canvas's archived layers restore the same mask, strokes
// painted before and after the effect moved alike.
#include <cstdlib>

#include "gtest/gtest.h"
#include "effects/SolidElement.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/editor/CanvasTestSupport.h"

using testsupport::pixelNear;

namespace {

// Drives one effect through the real canvas: a white square is put in slot 1000, strokes are
// painted on its mask by the calls a touch would make, and the outcome is read back as pixels. One
// test looks at the rendered picture, where white gives way to the photo's blue under the stroke.
// The other sends the layers through the archiver, a fresh device and restoreEffectLayers, then
// compares the two masks. The order is fixed: a photo is installed, then placeEffect makes the
// slot current and its mask the target, and only then can stroke paint.
class MaskRestoreTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        writePNG(bundle_.file("white.png"), solidImage(100, 100, 255, 255, 255, 255));
        catalogue_->recipes[7] = [](TZEffectLayer& l) {
            l.addChild(SolidElement::createWithFile("white.png", 1, 1, 1));
            l.setSolidObjectSupport();
        };
    }
    // Slot 1000's effect 7, current and mask target.
    TZEffectLayerPtr placeEffect() {
        // replaceCurrentEffect fills whichever slot is current, so the slot is chosen first.
        canvas_->setCurrentEffectLayerID(1000);
        canvas_->replaceCurrentEffect(7);
        canvas_->setMaskTarget(1000);
        return canvas_->currentEffectLayer();
    }
    // The first SolidElement among the children, or null; stroke and the mask comparison
    // dereference the result, so the recipe has to add one.
    static std::shared_ptr<SolidElement> element(const TZEffectLayerPtr& layer) {
        for (const auto& child : layer->children())
            if (auto e = std::dynamic_pointer_cast<SolidElement>(child)) return e;
        return nullptr;
    }
    // A stroke along the points with a hard brush about 20 points wide.
    static void stroke(const TZEffectLayerPtr& layer, std::initializer_list<Point> points) {
        layer->setMaskMode(1);
        // The size is a factor on the brush picture, so dividing by the picture's width gives the
        // same stroke whatever its pixels: a picture 160 wide gets 0.5.
        layer->setMaskBrushSize(float(80 / element(layer)->hardEraseBrush()->contentSize().width));
        layer->touchStart();
        auto it = points.begin();
        // The first point opens the stroke and the rest extend it, so the list must not be empty.
        layer->maskStart(*it, 1);
        for (++it; it != points.end(); ++it) layer->maskSet(*it, 1);
        layer->touchEnd();
    }
};

TEST_F(MaskRestoreTest, PaintedMaskHidesThatPartOfTheEffectInTheFinalPicture) {
    TZImagePtr photo = install(solidImage(160, 240, 20, 40, 200, 255));
    TZEffectLayerPtr layer = placeEffect();
    stroke(layer, {{-45, 0}, {-30, 0}, {-15, 0}});
    gfx::ImageRef picture = canvas_->renderFlare();
    ASSERT_NE(picture, nullptr);
    // Picture pixels per canvas point.
    const double k = picture->width() / (photo->contentSize().width * photo->scaleX());
    // Canvas points count from the centre with y upwards, picture rows from the top downwards,
    // hence the minus: in a 160 x 240 picture (-30, 30) is column 80 - 30k, row 120 - 30k.
    auto at = [&](Point p) {
        return testsupport::imagePixel(*picture, int(picture->width() / 2 + p.x * k),
                                       int(picture->height() / 2 - p.y * k));
    };
    EXPECT_TRUE(pixelNear(at({-30, 0}), {20, 40, 200, 255}, 3)) << "painted: the photo shows";
    EXPECT_TRUE(pixelNear(at({30, 0}), {255, 255, 255, 255}, 3)) << "unpainted: the effect";
    EXPECT_TRUE(pixelNear(at({-30, 30}), {255, 255, 255, 255}, 3));
}

TEST_F(MaskRestoreTest, ArchivedLayersRestoreTheSameMask) {
    install(solidImage(160, 240, 20, 40, 200, 255));
    TZEffectLayerPtr layer = placeEffect();
    stroke(layer, {{-40, 20}, {-20, 25}});
    layer->setEffectPosition({15, -10});
    layer->setCustomScale(1.25f);
    stroke(layer, {{15, -10}, {30, -5}});
    // Copied by value, so the comparison does not depend on the first canvas or its mask.
    const gfx::Image painted = *element(layer)->mask()->readImage();

    foundation::ArchiveArray list;
    for (const TZEffectLayerPtr& l : canvas_->getEffectLayersData()) list.items.emplace_back(l);
    const foundation::Bytes data = foundation::KeyedArchiver::archivedData(list);

    useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, 2), 2.0f);
    install(solidImage(160, 240, 20, 40, 200, 255));
    const foundation::ArchiveClasses classes = {foundation::archiveClass<TZEffectLayer>(),
                                                foundation::archiveClass<TZElementProperties>(),
                                                foundation::archiveClass<BrushData>()};
    foundation::ArchiveValue root = foundation::KeyedUnarchiver::unarchivedValue(data, classes);
    ASSERT_NE(root.array(), nullptr);
    std::vector<TZEffectLayerPtr> stored;
    for (const auto& item : root.array()->items) stored.push_back(item.objectOf<TZEffectLayer>());
    ASSERT_EQ(stored.size(), 1u);
    canvas_->restoreEffectLayers(stored);

    TZEffectLayerPtr restored = canvas_->effectLayer(1000);
    // The test still holds the first layer, so its address cannot have been reused and a different
    // pointer means a new object.
    ASSERT_NE(restored, layer);
    ASSERT_EQ(restored->brushDataArray().size(), 2u);
    EXPECT_TRUE(restored->brushDataUndoArray().empty());
    EXPECT_EQ(restored->getEffectPosition(), Point(15, -10));
    EXPECT_EQ(restored->getCustomScale(), 1.25f);
    // Read before the undo below, which takes a stroke away.
    const gfx::Image back = *element(restored)->mask()->readImage();
    EXPECT_EQ(testsupport::redDiffering(painted, back), 0);
    EXPECT_TRUE(canvas_->canUndo());
    canvas_->undoMask();
    EXPECT_TRUE(canvas_->canRedo());
}

} // namespace
