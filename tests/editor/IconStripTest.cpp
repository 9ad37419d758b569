// Icon strips: the menu's tap tolerance and its one-finger rule without
// taking the touch from the panel, row and column alignment with their
// errors, and the strip's drag and coast on the scheduler's clock.
#include <cmath>

#include "editor/ScrollMenu.h"
#include "editor/StripScroller.h"
#include "platform/engine/Layer.h"
#include "platform/foundation/Log.h"
#include "tests/editor/ControlsTestSupport.h"

using namespace engine;

namespace {

class StripMenuTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        std::vector<MenuItemPtr> items;
        for (int i = 0; i < 3; ++i) {
            auto item = MenuItem::create([this, i](MenuItem&) { activated.push_back(i); });
            item->setContentSize({50, 50});
            items.push_back(item);
        }
        menu = ScrollMenu::create(items);
        menu->alignItemsHorizontally(10);  // centres -60, 0, 60 about (160, 240)
        scene_->addChild(menu);
    }
    Point itemCentre(int i) const { return {160 + 60.0 * (i - 1), 240}; }
    ScrollMenuPtr menu;
    std::vector<int> activated;
};

TEST_F(StripMenuTest, ATapSurvivesTheSmallMovesOfAScrollAndNotMore) {
    struct Case {
        Point move;
        bool activates;
    } cases[] = {
        {{14, 19}, true}, {{15, 20}, true}, {{-15, -20}, true}, {{15.1, 0}, false}, {{0, 20.1}, false},
        {{-16, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        activated.clear();
        const Point start = itemCentre(1);
        touches_.began(1, start);
        EXPECT_TRUE(menu->children()[1]->isRunning());
        touches_.moved(1, {start.x + c.move.x, start.y + c.move.y});
        // Back over the item: a cancelled tap stays cancelled.
        touches_.moved(1, start);
        touches_.ended(1);
        EXPECT_EQ(activated, c.activates ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(menu->state(), Menu::State::Waiting);
    }
}

TEST_F(StripMenuTest, TracksOneFingerAndLeavesEveryTouchToThePanel) {
    EXPECT_TRUE(Director::sharedDirector().touchDispatcher().hasTargetedDelegate(menu.get()));
    touches_.began(1, itemCentre(0));
    auto first = std::dynamic_pointer_cast<MenuItem>(menu->children()[0]);
    EXPECT_TRUE(first->isSelected());
    touches_.began(2, itemCentre(2));  // declined
    EXPECT_FALSE(std::dynamic_pointer_cast<MenuItem>(menu->children()[2])->isSelected());
    touches_.ended(2);
    EXPECT_TRUE(activated.empty());
    touches_.ended(1);
    EXPECT_EQ(activated, std::vector<int>{0});
    EXPECT_EQ(canvas_->began, 2);  // the panel saw both

    // Between icons: no tap, the panel still gets the touch.
    touches_.tap(3, {160 + 30, 240});
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_EQ(canvas_->began, 3);

    // A cancelled touch removes the highlight without activating; once a tap
    // is given up, lifting another finger does not activate its item.
    touches_.began(4, itemCentre(1));
    touches_.cancelled(4);
    touches_.began(5, itemCentre(1));
    touches_.moved(5, {itemCentre(1).x + 40, 240});
    touches_.began(6, itemCentre(2));
    touches_.ended(5);
    EXPECT_EQ(activated.size(), 1u);
    touches_.ended(6);
    EXPECT_EQ(activated, (std::vector<int>{0, 2}));
}

TEST_F(StripMenuTest, HitsChildrenByTheirOwnBoxesWhateverTheirState) {
    auto first = std::dynamic_pointer_cast<MenuItem>(menu->children()[0]);
    first->setVisible(false);
    touches_.tap(1, itemCentre(0));
    EXPECT_EQ(activated, std::vector<int>{0});
    first->setEnabled(false);  // hit, highlighted, not activated
    touches_.tap(2, itemCentre(0));
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(StripMenuTest, RowAlignmentRecordsPaddingAndTotalWidth) {
    for (const auto& child : menu->children()) child->setContentSize({100, 40});
    menu->alignItemsHorizontally(5);
    std::vector<double> xs;
    for (const auto& child : menu->children()) xs.push_back(child->position().x);
    EXPECT_EQ(xs, (std::vector<double>{-105, 0, 105}));
    EXPECT_EQ(menu->totalWidth(), 310);
    EXPECT_EQ(menu->paddingWidth(), 5);
    // Scaled items count by their scaled width; the total is truncated.
    menu->children()[0]->setScale(0.5f);
    menu->alignItemsHorizontally(2.5f);
    EXPECT_EQ(menu->totalWidth(), 255);
    EXPECT_EQ(menu->paddingWidth(), 2);
}

TEST_F(StripMenuTest, ColumnsTakeTheirCountsAndWrongCountsAreRefused) {
    menu->removeAllChildren();
    for (int i = 0; i < 7; ++i) {
        auto item = MenuItem::create();
        item->setContentSize({40, 30});
        menu->addChild(item);
    }
    menu->setPaddingWidth(10);
    menu->setPaddingHeight(4);
    ASSERT_TRUE(menu->alignItemsInColumnsWithArray({3, 3, 1}));
    // Total width 3 x 40 + 2 x 10 = 140: columns from x = -70.
    const double winH = Director::sharedDirector().winSize().height;
    auto pos = [&](int i) { return menu->children()[size_t(i)]->position(); };
    EXPECT_EQ(pos(0), Point(-50, (98 + winH) / 2 - winH / 2));
    EXPECT_EQ(pos(1), Point(-50, (98 + winH) / 2 - winH / 2 - 34));
    EXPECT_EQ(pos(3).x, 0);
    EXPECT_EQ(pos(6), Point(50, (30 + winH) / 2 - winH / 2));

    struct Case {
        std::vector<unsigned> counts;
        const char* message;
    } cases[] = {
        {{3, 3}, "Too many menu items for the amount of rows/columns."},
        {{3, 0, 4}, "Can't have zero rows on a column"},
        {{3, 3, 2}, "Too many rows/columns for available menu items."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        foundation::Log::Capture log;
        EXPECT_FALSE(menu->alignItemsInColumnsWithArray(c.counts));
        EXPECT_TRUE(log.contains(std::string("ScrollMenu.m: ") + c.message));
        EXPECT_EQ(pos(6), Point(50, (30 + winH) / 2 - winH / 2));  // nothing moved
    }
}

class StripScrollTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        strip = Layer::create();
        strip->setPosition({0, 20});
        scene_->addChild(strip);
        scroller.setScrollLayer(strip);
        scroller.setTouchBand({0, 0, 320, 100});
        scroller.setLensMenuWidth(1000);  // x from -680 to 0
    }
    // A drag by dx in steps of 10 points, one 60 Hz frame each.
    void fling(double fromX, double dx) {
        auto t = touches_.began(1, {fromX, 50});
        scroller.touchesBegan({t});
        const int steps = int(std::fabs(dx) / 10);
        for (int i = 1; i <= steps; ++i) {
            touches_.moved(1, {fromX + dx * i / steps, 50});
            scroller.touchesMoved({t});
            step(1 / 60.0f);
        }
        touches_.ended(1);
        scroller.touchesEnded({t});
    }
    double x() const { return strip->position().x; }

    LayerPtr strip;
    StripScroller scroller;
};

TEST_F(StripScrollTest, FollowsTheFingerWithinItsBoundsAndCoastsWithADecayingVelocity) {
    fling(300, -200);
    EXPECT_FALSE(scroller.isDragging());
    EXPECT_DOUBLE_EQ(x(), -200);
    EXPECT_EQ(strip->position().y, 20);
    const float v0 = scroller.xVel();
    EXPECT_LT(v0, 0);
    // Ticks at 0.02 s: five in a tenth of a second, each 1 % slower.
    step(0.1f);
    EXPECT_NEAR(scroller.xVel(), v0 * std::pow(0.99f, 5), 1e-4);
    EXPECT_LT(x(), -200);
    // Coasting ends at the far bound, the velocity still decaying.
    step(1.0f / 60, 600);
    EXPECT_DOUBLE_EQ(x(), scroller.minimumX());
    EXPECT_FLOAT_EQ(scroller.minimumX(), -680);

    // Flung back, it stops at once at 0.
    fling(10, 300);
    step(1.0f / 60, 300);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(scroller.xVel(), 0);
}

TEST_F(StripScrollTest, CoastsAlikeAtAnyFrameRate) {
    std::vector<double> ends;
    for (float fps : {30.0f, 60.0f, 120.0f}) {
        scroller.setCurrentPositionX(-340);
        scroller.setXVel(-4);
        step(1 / fps);  // lines the clock up
        scroller.setCurrentPositionX(-340);
        scroller.setXVel(-4);
        const int frames = int(std::lround(1.03 * fps));
        step(1 / fps, frames);
        ends.push_back(x());
    }
    EXPECT_NEAR(ends[0], ends[1], 4.5);
    EXPECT_NEAR(ends[1], ends[2], 4.5);
}

TEST_F(StripScrollTest, NarrowContentStaysAtZero) {
    scroller.setLensMenuWidth(200);
    fling(100, -100);
    EXPECT_EQ(x(), 0);
    scroller.setXVel(-5);
    step(0.1f);
    EXPECT_EQ(x(), 0);
}

TEST_F(StripScrollTest, OnlyTheFingerThatStartedInTheBandDragsUntilLiftedOrCancelled) {
    // On the band's edge: no drag.
    auto edge = touches_.began(1, {100, 100});
    scroller.touchesBegan({edge});
    EXPECT_FALSE(scroller.isDragging());
    touches_.ended(1);

    auto t = touches_.began(2, {200, 50});
    scroller.touchesBegan({t});
    EXPECT_TRUE(scroller.isDragging());
    auto other = touches_.began(3, {250, 300});
    scroller.touchesBegan({other});
    touches_.moved(3, {150, 300});
    scroller.touchesMoved({other});
    EXPECT_EQ(x(), 0);
    touches_.moved(2, {150, 50});
    scroller.touchesMoved({t});
    EXPECT_EQ(x(), -50);
    touches_.ended(3);
    scroller.touchesEnded({other});
    EXPECT_TRUE(scroller.isDragging());

    // Disabled: the finger does not move the strip.
    scroller.setEnabled(false);
    touches_.moved(2, {100, 50});
    scroller.touchesMoved({t});
    EXPECT_EQ(x(), -50);
    scroller.setEnabled(true);

    step(0.02f);
    touches_.moved(2, {90, 50});
    scroller.touchesMoved({t});
    touches_.cancelled(2);
    scroller.touchesCancelled({t});
    EXPECT_FALSE(scroller.isDragging());
    step(0.02f);
    const double coasting = x();
    step(0.02f);
    EXPECT_LT(x(), coasting);  // let go, not stuck
}

} // namespace
