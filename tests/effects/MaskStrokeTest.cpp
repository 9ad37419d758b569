// Mask strokes of an effect layer over a shaded element drawn headless:
// recording, undo and redo lists, replay under the placement each stroke was
// painted with, reset, a stroke under way during undo, and the two-key archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/FireElement.h"
#include "effects/SolidElement.h"
#include "effects/TZEffectLayer.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/gl/StateCache.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

namespace {

// Paints strokes through the layer's touch calls and judges them by the pixels of the element's
// mask, read back after each step. A stroke goes through touchStart, maskStart, maskSet and
// touchEnd, then sits in the layer's list, from which undo, redo, restoreMask and drawMask rebuild
// the mask. Most checks set a painted mask against a rebuilt one, so that the record of a stroke
// must hold enough to repeat it. The fixture supplies white pictures, brushes and one small layer,
// and KeptMaskTest adds a larger layer and snapshots that are compared at the end of a test.
class MaskStrokeTest : public EngineGLTest {
protected:
    // The pictures go to disk and the bundle root is set before the element is created, because
    // createWithFile gets a bare file name. The element has to be a child of the layer before a
    // stroke can reach its mask.
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(dir_.file("big.png"), solidImage(100, 100, 255, 255, 255, 255));
        for (const char* name : {"hardBrush.png", "squareBrush.png", "softBrushOutline.png", "hardBrushOutline.png",
                                 "squareBrushOutline.png"})
            writePNG(dir_.file(name), solidImage(40, 40, 255, 255, 255, 255));
        // Soft edges, so that overlapping stamps blend in steps.
        gfx::Image soft = solidImage(40, 40, 255, 255, 255, 0);
        // Alpha falls in a straight line from the centre to radius 20: pixel (19, 19) lies 0.71
        // away and gets 245, pixel (0, 19) lies 19.51 away and gets 6. The corners lie 27.6 away,
        // where the formula turns negative, and converting a negative double to uint8_t is
        // undefined, hence the max with 0.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                soft.pixel(x, y)[3] = uint8_t(std::max(0.0, 255 * (1 - std::hypot(x - 19.5, y - 19.5) / 20)));
        writePNG(dir_.file("softBrush.png"), soft);
        engine::FileUtils::sharedFileUtils().setBundleRoot(dir_.path());
        layer_ = TZEffectLayer::create({300, 300});
        element_ = SolidElement::createWithFile("big.png", 1, 1, 1);
        ASSERT_TRUE(layer_ && element_ && element_->mask());
        layer_->addChild(element_);
        layer_->setEffectPosition({0, 0});
        layer_->setMaskBrushSize(4);
    }

    // One stroke through the points, as the canvas paints it.
    void stroke(std::initializer_list<Point> points, float viewScale = 1) {
        // The first point goes to maskStart and the others to maskSet, so a list of one point
        // paints a stroke without any maskSet. The list must not be empty, since its first point
        // is read unchecked.
        layer_->touchStart();
        auto it = points.begin();
        layer_->maskStart(*it, viewScale);
        for (++it; it != points.end(); ++it) layer_->maskSet(*it, viewScale);
        layer_->touchEnd();
    }

    // Returned by value, so that a test can hold an earlier mask against a later one.
    gfx::Image mask() { return *element_->mask()->readImage(); }

    // Counts by the red channel alone: 0 for a mask after maskReset, width times height for one
    // cleared to red.
    static int painted(const gfx::Image& a) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y)[0] > 0;
        return n;
    }

    // Serves as the bundle root, so a picture that a test adds later can be loaded by its bare
    // name as well.
    testsupport::TempDir dir_;
    TZEffectLayerPtr layer_;
    std::shared_ptr<SolidElement> element_;
};

TEST_F(MaskStrokeTest, StrokeListsFollowThePaintingUndoRedoAndReset) {
    // Four points: the start and three dabs; nothing to redo.
    layer_->touchStart();
    layer_->maskStart({-20, 0}, 1);
    // The dabs land at x = -15, -10 and -5, which makes four points with the start at -20.
    for (int i = 1; i <= 3; ++i) layer_->maskSet({-20.0 + 5 * i, 0}, 1);
    EXPECT_NE(layer_->brushStroke(), nullptr);
    EXPECT_TRUE(layer_->brushDataArray().empty()) << "committed at the touch's end";
    layer_->touchEnd();
    ASSERT_EQ(layer_->brushDataArray().size(), 1u);
    EXPECT_EQ(layer_->brushDataArray()[0]->points.size(), 4u);
    EXPECT_EQ(layer_->brushDataArray()[0]->startPosition, Point(-20, 0));
    EXPECT_EQ(layer_->brushStroke(), nullptr);

    // Settings are those the stroke began with.
    layer_->setEraseMode(true);
    // Erasing and size 2 are in force at maskStart. The change to painting and size 7 comes before
    // the next dab and must not reach the record.
    layer_->setMaskBrushSize(2);
    layer_->touchStart();
    layer_->maskStart({10, 10}, 1);
    layer_->setEraseMode(false);
    layer_->setMaskBrushSize(7);
    layer_->maskSet({12, 10}, 1);
    layer_->touchEnd();
    // Keeps the pointer, so that the checks below compare identity: undo and redo have to move
    // this very stroke between the lists and not a copy of it.
    const auto second = layer_->brushDataArray().back();
    EXPECT_TRUE(second->eraseMode);
    EXPECT_EQ(second->brushSize, 2);

    layer_->undoMask();
    EXPECT_EQ(layer_->brushDataArray().size(), 1u);
    ASSERT_EQ(layer_->brushDataUndoArray().size(), 1u);
    EXPECT_EQ(layer_->brushDataUndoArray()[0], second);
    EXPECT_TRUE(layer_->canUndo());
    EXPECT_TRUE(layer_->canRedo());
    layer_->redoMask();
    EXPECT_EQ(layer_->brushDataArray().back(), second);
    // Puts a stroke back on the redo list first; without it the list would be empty anyway and the
    // check after the new stroke would prove nothing.
    layer_->undoMask();
    stroke({{0, 0}});
    EXPECT_TRUE(layer_->brushDataUndoArray().empty()) << "a new stroke ends the redo history";
    EXPECT_FALSE(layer_->canRedo());

    layer_->maskReset();
    EXPECT_TRUE(layer_->brushDataArray().empty());
    EXPECT_FALSE(layer_->canUndo());
    EXPECT_FALSE(layer_->canRedo());
    EXPECT_EQ(painted(mask()), 0);
}

TEST_F(MaskStrokeTest, UndoAndRedoOnEmptyListsDoNotReplay) {
    // Full red is a state that no rebuild from an empty list gives, as that leaves no red at all.
    // If either call redrew the mask, the count below would drop.
    element_->mask()->clear(1, 0, 0, 1);
    layer_->undoMask();
    layer_->redoMask();
    EXPECT_EQ(painted(mask()), mask().width() * mask().height()) << "the mask was not rebuilt";
}

TEST_F(MaskStrokeTest, ReplayGivesTheMaskThatWasPainted) {
    layer_->setMaskMode(1);
    stroke({{-30, -30}, {-10, -25}, {5, -20}}, 2);
    // The second stroke runs along the first with another mode, size and view scale and with
    // erasing off, so that undoing it changes pixels the first stroke had drawn.
    layer_->setMaskMode(0);
    layer_->setEraseMode(false);
    layer_->setMaskBrushSize(1);
    stroke({{-20, -26}, {0, -22}});
    const gfx::Image painted_ = mask();
    // Guards the comparisons below, which two nearly empty masks would pass as well.
    ASSERT_GT(painted(painted_), 100);
    layer_->undoMask();
    EXPECT_GT(testsupport::redDiffering(painted_, mask()), 0);
    layer_->redoMask();
    EXPECT_EQ(testsupport::redDiffering(painted_, mask()), 0);
}

TEST_F(MaskStrokeTest, ReplayDrawsTheBytesThePaintingDrew) {
    struct Case {
        int32_t mode;
        bool erase;
        float size, opacity;
        std::vector<Point> points;
    };
    // The cases vary what a replay could get wrong: points half a unit apart next to long gaps,
    // opacity below 1 where overlapping dabs add up, a stroke of a single point, and one that
    // crosses itself at the origin.
    const Case cases[] = {
        {0, true, 4, 1, {{-30, -30}, {-29.5, -30}, {-10, -25}, {5, -20}, {30, 10}}},
        {1, true, 2, 0.4f, {{-25, 20}, {0, 20}, {0.5, 20.5}}},
        {0, false, 3, 0.7f, {{-28, -28}, {0, -22}, {10, 0}}},
        {2, true, 1, 0.5f, {{20, -20}}},
        {0, true, 5, 0.3f, {{-5, -5}, {5, 5}, {-5, 5}, {5, -5}}},
    };
    // The sizes are compared first because memcmp reads a.byteCount() bytes from both images.
    auto same = [](const gfx::Image& a, const gfx::Image& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::memcmp(a.data(), b.data(), a.byteCount()) == 0;
    };
    // Entry n is the mask after n strokes. Entry 0 is taken before painting, so the five cases
    // give six entries.
    std::vector<gfx::Image> painted_{mask()};
    int i = 0;
    for (const Case& c : cases) {
        layer_->setMaskMode(c.mode);
        layer_->setEraseMode(c.erase);
        layer_->setMaskBrushSize(c.size);
        layer_->setMaskBrushOpacity(c.opacity);
        // The first two strokes are painted under the starting placement and the last three under
        // a moved, scaled and turned one, so a replay of the list has to switch between them.
        if (i++ == 2) {
            layer_->setEffectPosition({6, -4});
            layer_->setCustomScale(1.25f);
            layer_->setCustomRotation(15);
        }
        layer_->touchStart();
        layer_->maskStart(c.points[0], 1);
        for (size_t k = 1; k < c.points.size(); ++k) layer_->maskSet(c.points[k], 1);
        layer_->touchEnd();
        painted_.push_back(mask());
    }
    // The index is unsigned, so it is tested before it is decremented: with six entries the body
    // sees 4, 3, 2, 1, 0 and stops. After each undo the mask must equal the entry with that many
    // strokes.
    for (size_t n = painted_.size() - 1; n-- > 0;) {
        layer_->undoMask();
        EXPECT_TRUE(same(painted_[n], mask())) << "after undo, " << n << " strokes";
    }
    for (size_t n = 1; n < painted_.size(); ++n) {
        layer_->redoMask();
        EXPECT_TRUE(same(painted_[n], mask())) << "after redo, " << n << " strokes";
    }
    // Each stroke's dabs go out together.
    const uint64_t draws = gl::StateCache::shared().drawCount();
    layer_->drawMask();
    // The cases hold 16 points but may cost at most five draws, one for each stroke.
    EXPECT_LE(gl::StateCache::shared().drawCount() - draws, std::size(cases));
}

TEST_F(MaskStrokeTest, StrokesReplayWhereTheyWerePaintedAfterTheEffectMoved) {
    stroke({{-20, 10}, {0, 15}});
    const gfx::Image first = mask();
    ASSERT_GT(painted(first), 100);
    // The effect dragged, pinched and turned before the second stroke.
    layer_->setEffectPosition({25, -15});
    layer_->setCustomScale(1.5f);
    layer_->setCustomRotation(30);
    // A replay has to place the element as it was for each stroke. These values are taken now to
    // show that the user's placement is put back afterwards.
    const Point position = element_->position();
    const float scale = element_->scaleX(), rotation = element_->rotation();
    stroke({{25, -15}, {35, -5}});

    layer_->undoMask();
    EXPECT_EQ(testsupport::redDiffering(first, mask()), 0) << "the first stroke stays where it was painted";
    EXPECT_EQ(element_->position(), position) << "the effect is back where the user left it";
    EXPECT_EQ(element_->scaleX(), scale);
    EXPECT_EQ(element_->rotation(), rotation);
    EXPECT_EQ(layer_->getEffectPosition(), Point(25, -15));
    EXPECT_EQ(layer_->getCustomScale(), 1.5f);
    EXPECT_EQ(layer_->getCustomRotation(), 30);

    // A stroke without a placement (an older archive) replays under the
    // effect's placement of the moment, as its points say.
    auto old = std::make_shared<BrushData>(*layer_->brushDataArray()[0]);
    // Changed on a copy, because the stroke in the layer's list is shared and would lose its
    // placement too. The same points now fall under the turned and enlarged effect and so hit
    // other pixels of the mask.
    old->hasPlacement = false;
    layer_->restoreMask({old});
    EXPECT_GT(testsupport::redDiffering(first, mask()), 0);
}

TEST_F(MaskStrokeTest, AStrokeUnderWayStaysOutOfTheListsDuringUndo) {
    stroke({{-20, 0}, {-10, 0}});
    stroke({{20, 0}, {25, 0}});
    layer_->touchStart();
    layer_->maskStart({0, -30}, 1);
    layer_->maskSet({10, -30}, 1);
    // Undo must take the last finished stroke, the one from (20, 0), and leave this pointer in
    // place, so that the next maskSet goes on with the same stroke.
    auto pending = layer_->brushStroke();
    layer_->undoMask();
    EXPECT_EQ(layer_->brushDataArray().size(), 1u);
    EXPECT_EQ(layer_->brushDataUndoArray().size(), 1u);
    EXPECT_EQ(layer_->brushStroke(), pending) << "still being painted";
    // Taken after the undo and before the last dab. The final check uses it to show that a dab
    // made after the undo still reached the mask.
    const gfx::Image shown = mask();
    layer_->maskSet({20, -30}, 1);
    layer_->touchEnd();
    ASSERT_EQ(layer_->brushDataArray().size(), 2u);
    // The start, one dab before the undo and one after it: the undo must not have cut the stroke
    // in two.
    EXPECT_EQ(layer_->brushDataArray()[1]->points.size(), 3u);

    // What was on screen during the stroke is what the list rebuilds.
    const gfx::Image after = mask();
    layer_->drawMask();
    EXPECT_EQ(testsupport::redDiffering(after, mask()), 0);
    EXPECT_GT(testsupport::redDiffering(shown, after), 0);
}

// A layer over a picture of 400 points, so that strokes cross many tiles of
// the kept mask; its masks after each step against a full replay of its
// strokes on a layer of its own.
class KeptMaskTest : public MaskStrokeTest {
protected:
    // The base SetUp has to run first, as it sets the bundle root and writes the brushes that the
    // larger layer paints with.
    void SetUp() override {
        MaskStrokeTest::SetUp();
        writePNG(dir_.file("wide.png"), solidImage(400, 400, 255, 255, 255, 255));
        big_ = makeLayer();
        ASSERT_TRUE(big_.layer);
    }

    struct Painted {
        TZEffectLayerPtr layer;
        std::shared_ptr<SolidElement> element;
    };
    // Builds the layer under test and the reference layers alike, so that a difference between
    // masks can come only from the strokes. On failure it returns an empty pair, which callers
    // detect by the null layer.
    static Painted makeLayer() {
        Painted p{TZEffectLayer::create({800, 800}), SolidElement::createWithFile("wide.png", 1, 1, 1)};
        if (!p.layer || !p.element || !p.element->mask()) return {};
        p.layer->addChild(p.element);
        p.layer->setEffectPosition({0, 0});
        p.layer->setMaskBrushSize(3);
        return p;
    }

    static void paint(TZEffectLayer& layer, std::initializer_list<Point> points) {
        layer.touchStart();
        auto it = points.begin();
        layer.maskStart(*it, 1);
        for (++it; it != points.end(); ++it) layer.maskSet(*it, 1);
        layer.touchEnd();
    }

    // What each step left, checked once the steps are over (a replay on
    // another layer would take the kept copy from the one under test).
    void note(const Painted& p, const std::string& step) {
        // The record is copied because the tests go on changing it in place, as with flipX. The
        // list is copied too, since later steps add and remove strokes.
        seen_.push_back({step, p.layer->brushDataArray(), *p.element->mask()->readImage(),
                         p.layer->elementProperties()->getCopy(), p.layer->getEffectPosition()});
    }
    void expectFullReplays() {
        for (const Seen& seen : seen_) {
            Painted ref = makeLayer();
            ASSERT_TRUE(ref.layer);
            // The record and the light position are set before the strokes, because restoreMask
            // draws at once and the mirroring comes from the record. Every snapshot gets a new
            // layer, so nothing carries over from one comparison to the next.
            ref.layer->setEffectProperties(seen.record);
            ref.layer->setEffectPosition(seen.light);
            ref.layer->restoreMask(seen.strokes);
            const gfx::Image want = *ref.element->mask()->readImage();
            EXPECT_TRUE(seen.mask.byteCount() == want.byteCount() &&
                        std::memcmp(seen.mask.data(), want.data(), want.byteCount()) == 0)
                << seen.step << ": " << testsupport::redDiffering(seen.mask, want, 0) << " pixels differ";
        }
        seen_.clear();
    }
    // Stamps drawn by f (none when the kept copy is put back).
    static uint64_t drawsOf(const std::function<void()>& f) {
        // The counter is shared by all drawing and only grows, so the cost of f is a difference.
        // Only the step to be measured belongs in f.
        const uint64_t before = gl::StateCache::shared().drawCount();
        f();
        return gl::StateCache::shared().drawCount() - before;
    }

    // Filled by position in note(), so the order of the fields has to match the order there.
    struct Seen {
        std::string step;
        TZEffectLayer::BrushList strokes;
        gfx::Image mask;
        std::shared_ptr<TZElementProperties> record;
        Point light;
    };
    std::vector<Seen> seen_;
    Painted big_;
};

TEST_F(KeptMaskTest, UndoRedoAndNewStrokesGiveTheMaskOfAFullReplay) {
    TZEffectLayer& layer = *big_.layer;
    paint(layer, {{-180, -150}, {-60, -120}, {60, -60}, {150, 40}});
    layer.setEraseMode(false);
    layer.setMaskBrushOpacity(0.6f);
    paint(layer, {{-150, -170}, {-40, -90}, {0, 0}});
    layer.setEraseMode(true);
    layer.setEffectPosition({30, -20});
    layer.setCustomRotation(20);
    paint(layer, {{-100, -100}, {0, -60}, {120, 80}});
    note(big_, "three strokes");

    // After three strokes the mask from before the last one is still held, so stepping back costs
    // no draw. The second undo below has no such promise and is checked by its pixels only.
    EXPECT_EQ(drawsOf([&] { layer.undoMask(); }), 0u) << "the kept mask is put back";
    note(big_, "undo");
    layer.undoMask();
    note(big_, "undo after undo");
    layer.redoMask();
    note(big_, "redo after undo");
    layer.redoMask();
    note(big_, "second redo");
    layer.undoMask();
    layer.setMaskMode(2);
    // Replaces the stroke that was just undone, leaving three in the list again. Painting it must
    // renew the kept mask, which the undo without draws then shows.
    paint(layer, {{-170, 160}, {-60, -100}, {100, 120}});
    note(big_, "new stroke after undo");
    EXPECT_EQ(drawsOf([&] { layer.undoMask(); }), 0u);
    note(big_, "its undo");
    layer.redoMask();
    note(big_, "its redo");
    // Mirrored after painting: every stroke replays mirrored, and the kept
    // mask, painted unmirrored, is not taken.
    layer.elementProperties()->flipX = true;
    // Changing the record in place is not enough for the test; it is handed back to the layer so
    // that the mirror takes effect before the undo.
    layer.setEffectProperties(layer.elementProperties());
    layer.undoMask();
    note(big_, "undo after a mirror");
    layer.elementProperties()->flipX = false;
    layer.setEffectProperties(layer.elementProperties());
    layer.redoMask();

    // Restored from an archive: other stroke objects, replayed, then undone.
    const foundation::Bytes data = foundation::KeyedArchiver::archivedData(big_.layer);
    auto back = foundation::KeyedUnarchiver::unarchivedObjectOfClass<TZEffectLayer>(
        data, {foundation::archiveClass<TZEffectLayer>(), foundation::archiveClass<TZElementProperties>(),
               foundation::archiveClass<BrushData>()});
    ASSERT_TRUE(back);
    // The strokes are equal in content to those in the list but are other objects, so the undos
    // that follow run on strokes this layer did not paint itself.
    layer.restoreMask(back->brushDataArray());
    note(big_, "restored");
    layer.undoMask();
    note(big_, "undo after restore");
    layer.undoMask();
    note(big_, "second undo after restore");

    layer.maskReset();
    paint(layer, {{-100, 0}, {100, 0}});
    // Takes the list down to nothing: the mask must come back empty, without traces of the strokes
    // from before the reset.
    layer.undoMask();
    note(big_, "undo of the one stroke after a reset");
    EXPECT_EQ(painted(*big_.element->mask()->readImage()), 0);
    expectFullReplays();
}

TEST_F(KeptMaskTest, AStrokeWhoseBrushChangedMidwayIsReplayedOnUndo) {
    TZEffectLayer& layer = *big_.layer;
    layer.touchStart();
    layer.maskStart({-150, -100}, 1);
    layer.maskSet({-50, -80}, 1);
    layer.setMaskBrushSize(6);  // on screen only; the stroke keeps size 3
    layer.maskSet({50, -60}, 1);
    layer.touchEnd();
    paint(layer, {{-100, -150}, {100, 0}});
    // The dab at (50, -60) was drawn at size 6 but recorded at size 3, so the mask on screen
    // before the second stroke is not what the list gives. The undo must show the replayed size,
    // not that earlier screen.
    layer.undoMask();
    note(big_, "undo over a stroke painted otherwise than recorded");
    expectFullReplays();
}

TEST_F(KeptMaskTest, AFiresGlowStepsBackWithIt) {
    writePNG(dir_.file("fireElementGlow.png"), solidImage(200, 200, 255, 255, 255, 255));
    auto fireLayer = [] {
        auto layer = TZEffectLayer::create({800, 800});
        auto fire = FireElement::createWithFile("wide.png", 1, 1, 1);
        if (!layer || !fire || !fire->fireGlow()) return std::pair{layer, fire};
        layer->addChild(fire);
        layer->setEffectPosition({0, 0});
        layer->setMaskBrushSize(3);
        return std::pair{layer, fire};
    };
    auto [layer, fire] = fireLayer();
    ASSERT_TRUE(fire && fire->fireGlow());
    paint(*layer, {{-150, -150}, {150, 100}});
    paint(*layer, {{-150, 100}, {150, -150}});
    layer->undoMask();
    // A fire carries a second mask on its glow, and undo has to step both back together. Both are
    // read before the reference layer draws.
    const gfx::Image mask = *fire->mask()->readImage(), glow = *fire->fireGlow()->mask()->readImage();

    auto [ref, refFire] = fireLayer();
    ref->restoreMask(layer->brushDataArray());
    EXPECT_EQ(testsupport::redDiffering(mask, *refFire->mask()->readImage(), 0), 0);
    EXPECT_EQ(testsupport::redDiffering(glow, *refFire->fireGlow()->mask()->readImage(), 0), 0);
    // Two empty glows would match as well, so the stroke must have left something on this one.
    EXPECT_GT(painted(glow), 0);
}

TEST_F(KeptMaskTest, OnlyTheLayerPaintedLastKeepsItsMask) {
    Painted other = makeLayer();
    ASSERT_TRUE(other.layer);
    paint(*big_.layer, {{-150, -150}, {150, 150}});
    paint(*big_.layer, {{-150, 150}, {150, -150}});
    EXPECT_TRUE(big_.layer->hasKeptMask());
    paint(*other.layer, {{0, -150}, {0, 150}});
    paint(*other.layer, {{-150, 0}, {150, 0}});
    EXPECT_FALSE(big_.layer->hasKeptMask()) << "the copy goes when another layer is painted";
    EXPECT_TRUE(other.layer->hasKeptMask());
    EXPECT_LE(other.element->maskBytes(), TZEffectLayer::kKeptMaskBytes);

    // This layer no longer holds a copy and has to redraw its remaining stroke. The steps then
    // alternate between the layers, to show that neither receives the other's mask.
    big_.layer->undoMask();
    note(big_, "undo on the first layer");
    other.layer->undoMask();
    note(other, "undo on the second layer");
    big_.layer->redoMask();
    note(big_, "redo on the first layer");
    expectFullReplays();
}

TEST_F(MaskStrokeTest, ArchiveHoldsTheRecordAndTheStrokesOnly) {
    stroke({{-20, 10}, {0, 15}});
    layer_->setEffectPosition({10, 5});
    stroke({{10, 5}, {20, 5}});
    layer_->undoMask();
    layer_->redoMask();
    layer_->elementProperties()->effectID = 6003;

    const foundation::Bytes data = foundation::KeyedArchiver::archivedData(layer_);
    const foundation::ArchiveClasses classes = {foundation::archiveClass<TZEffectLayer>(),
                                                foundation::archiveClass<TZElementProperties>(),
                                                foundation::archiveClass<BrushData>()};
    auto back = foundation::KeyedUnarchiver::unarchivedObjectOfClass<TZEffectLayer>(data, classes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->elementProperties()->effectID, 6003);
    // The record holds the latest position, while the first stroke below still has the light at
    // (0, 0), where it was painted.
    EXPECT_EQ(back->elementProperties()->lightPositionX, 10);
    ASSERT_EQ(back->brushDataArray().size(), 2u);
    EXPECT_EQ(back->brushDataArray()[1]->points, layer_->brushDataArray()[1]->points);
    EXPECT_TRUE(back->brushDataArray()[0]->hasPlacement);
    EXPECT_EQ(back->brushDataArray()[0]->placementLight, Point(0, 0));
    EXPECT_TRUE(back->brushDataUndoArray().empty());
    // The layer had an element as a child when it was archived; the archive brings back the record
    // and the strokes but no elements.
    EXPECT_TRUE(back->children().empty());

    // A layer archive without its record is refused.
    struct NoRecord : foundation::Archivable {
        // Goes by the layer's class name but writes no keys, so that the refusal comes from the
        // absent record and not from an unknown class.
        const char* archiveClassName() const override { return TZEffectLayer::kArchiveClassName; }
        void encodeWithCoder(foundation::KeyedArchiver&) const override {}
    };
    EXPECT_FALSE(foundation::KeyedUnarchiver::unarchivedObjectOfClass<TZEffectLayer>(
        foundation::KeyedArchiver::archivedData(std::make_shared<NoRecord>()), classes));
}

} // namespace
