// Menus and menu items: layout, one-touch tracking, what a menu ignores
// (invisible menu or ancestor, invisible or disabled items), hit tests in
// each item's own space, toggles, image states, and a panel that closes
// itself from inside its own item's action.
#include <string>
#include <vector>

#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextureCache.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TouchInjector.h"

using namespace engine;
using testsupport::TouchInjector;

namespace {

// An all-at-once delegate standing in for the canvas under the menus.
class Canvas : public StandardTouchDelegate {
public:
    // Counts touches and not calls, so two fingers landing together add 2.
    void touchesBegan(const TouchSet& s) override { began += int(s.size()); }
    int began = 0;
};

// Runs without a GL screen, since touches and layout need only the director, a running scene and
// the dispatcher. TouchInjector sends the touches, and `activated` and the canvas record where
// they end up.
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Puts the window centre at (160, 240), the point that at() adds its offsets to; the two
        // must be changed together.
        Director::sharedDirector().setViewSizeInPixels({320, 480});
        scene = Scene::create();
        Director::sharedDirector().runWithScene(scene);
        Director::sharedDirector().touchDispatcher().addStandardDelegate(canvas, 0);
    }
    // A plain item of w x h that records its activations by name.
    MenuItemPtr item(const std::string& name, double w = 100, double h = 40) {
        // The name is captured by copy, because the caller's string is usually gone by the time
        // the action runs.
        auto i = MenuItem::create([this, name](MenuItem&) { activated.push_back(name); });
        i->setContentSize({w, h});
        return i;
    }
    // Engine point at an offset from the window centre (the menu's origin).
    static Point at(double dx, double dy) { return {160 + dx, 240 + dy}; }

    ScenePtr scene;
    std::shared_ptr<Canvas> canvas = std::make_shared<Canvas>();
    std::vector<std::string> activated;
    TouchInjector touches;
};

TEST_F(MenuTest, AlignsItemsInACentredRowOrColumnByScaledSize) {
    auto a = item("a", 100, 10), b = item("b", 100, 30), c = item("c", 100, 10);
    // Halves the item to 50 x 15 on screen while its content size stays 100 x 30, so a layout that
    // ignored scale would place a and c elsewhere.
    b->setScale(0.5f);
    auto menu = Menu::create({a, b, c});
    menu->alignItemsHorizontally(5);
    // Width: 100 + 5 + 50 + 5 + 100 = 260.
    EXPECT_EQ(a->position(), Point(-80, 0));
    // The row starts at -130, which puts a's centre at -130 + 50 = -80 and b's at -130 + 100 + 5 +
    // 25 = 0.
    EXPECT_EQ(b->position(), Point(0, 0));
    EXPECT_EQ(c->position(), Point(80, 0));
    menu->alignItemsVertically(10);
    // Height: 10 + 10 + 15 + 10 + 10 = 55, from the top down.
    EXPECT_EQ(a->position(), Point(0, 22.5));
    // The column starts at 27.5, so a is centred at 27.5 - 5 = 22.5 and b at 27.5 - 10 - 10 - 7.5
    // = 0.
    EXPECT_EQ(b->position(), Point(0, 0));
    EXPECT_EQ(c->position(), Point(0, -22.5));
}

// Follows a finger through a whole touch: the item under it at the end counts, not the one where
// it began. In between the menu may have no selected item and still own the touch.
TEST_F(MenuTest, TracksOneTouchAndActivatesTheItemUnderTheFingerAtRelease) {
    auto a = item("a"), b = item("b");
    auto menu = Menu::create({a, b});
    menu->alignItemsHorizontally(0);  // a: -100..0, b: 0..100
    scene->addChild(menu);

    touches.began(1, at(-50, 0));
    EXPECT_EQ(menu->state(), Menu::State::TrackingTouch);
    EXPECT_TRUE(a->isSelected());
    // A second finger is declined and reaches the canvas.
    touches.began(2, at(50, 0));
    EXPECT_EQ(canvas->began, 1);
    EXPECT_FALSE(b->isSelected());
    touches.ended(2);

    // The highlight follows the finger, and leaves every item off them.
    touches.moved(1, at(50, 0));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    touches.moved(1, at(50, 100));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    // Coming back onto an item after leaving them all must select it again, as the release relies
    // on that.
    touches.moved(1, at(60, 10));
    touches.ended(1);
    EXPECT_EQ(activated, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);

    // Released off every item: nothing fires. Cancelled: nothing fires.
    touches.began(3, at(-50, 0));
    // Keeps the x of item a but goes far above the 40-high row, so at release no item is under the
    // finger.
    touches.moved(3, at(-50, 200));
    touches.ended(3);
    touches.began(4, at(-50, 0));
    touches.cancelled(4);
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    // Every touch on an item was swallowed: the canvas saw only the second finger.
    EXPECT_EQ(canvas->began, 1);
}

TEST_F(MenuTest, IgnoresInvisibleMenusAndAncestorsAndInvisibleOrDisabledItems) {
    struct Case {
        const char* what;
        bool parentVisible, menuVisible, itemVisible, itemEnabled, taken;
    } cases[] = {
        {"all shown", true, true, true, true, true},
        {"invisible ancestor", false, true, true, true, false},
        {"invisible menu", true, false, true, true, false},
        {"invisible item", true, true, false, true, false},
        {"disabled item", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        activated.clear();
        // Both records start afresh, because the loop reuses the same canvas and fixture for all
        // cases.
        canvas->began = 0;
        auto panel = Layer::create();
        auto a = item("a");
        auto menu = Menu::create({a});
        panel->addChild(menu);
        scene->addChild(panel);
        // The flags change after the panel has joined the running scene, so the menu can't rely on
        // what they were when it was added.
        panel->setVisible(c.parentVisible);
        menu->setVisible(c.menuVisible);
        a->setVisible(c.itemVisible);
        a->setEnabled(c.itemEnabled);
        // The item was never positioned, so it sits at the menu's origin, which is the window
        // centre.
        touches.tap(1, at(0, 0));
        EXPECT_EQ(activated.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(canvas->began, c.taken ? 0 : 1);  // a declined touch falls through
        // A menu left in the scene would take the taps meant for the next case.
        panel->removeFromParent();
    }
}

TEST_F(MenuTest, AnItemDisabledWhileTrackedDoesNotFire) {
    auto a = item("a");
    scene->addChild(Menu::create({a}));
    touches.began(1, at(0, 0));
    // The item was enabled when the touch began, so being enabled has to be tested again at
    // release.
    a->setEnabled(false);
    touches.ended(1);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, HitTestsInEachItemsOwnSpaceWithItsScaleAnchorAndRotation) {
    struct Case {
        const char* what;
        float scale, rotation;
        Point anchor;
        // With the anchor in the middle, a half-size of 50 x 20 becomes 100 x 40 at scale 2, so
        // (95, 35) hits, and 25 x 10 at scale 0.5, so (30, 0) misses. Turned by 90 degrees the box
        // reaches 20 sideways and 50 up, so (0, 45) hits and (45, 0) misses. Anchored at the
        // bottom it spans 0 to 40 upwards.
        Point touch;  // offset from the item's position
        bool hit;
    } cases[] = {
        {"unscaled edge", 1, 0, {0.5, 0.5}, {49, 19}, true},
        {"unscaled outside", 1, 0, {0.5, 0.5}, {60, 0}, false},
        {"scale 2 reaches further", 2, 0, {0.5, 0.5}, {95, 35}, true},
        {"scale 0.5 shrinks", 0.5f, 0, {0.5, 0.5}, {30, 0}, false},
        {"anchor at the bottom", 1, 0, {0.5, 0}, {0, 30}, true},
        {"anchor at the bottom, below", 1, 0, {0.5, 0}, {0, -5}, false},
        {"turned upright", 1, 90, {0.5, 0.5}, {0, 45}, true},
        {"turned, old extent", 1, 90, {0.5, 0.5}, {45, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        activated.clear();
        auto a = item("a", 100, 40);
        a->setScale(c.scale);
        a->setRotation(c.rotation);
        a->setAnchorPoint(c.anchor);
        // Away from the origin, so a hit test that forgot the item's position would fail.
        a->setPosition({20, -30});
        auto menu = Menu::create({a});
        scene->addChild(menu);
        touches.tap(1, at(20 + c.touch.x, -30 + c.touch.y));
        EXPECT_EQ(activated.size(), c.hit ? 1u : 0u);
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, ItemRectIsTheUnscaledBoxAroundTheAnchor) {
    auto a = item("a", 100, 40);
    a->setPosition({10, 20});
    a->setScale(3);
    // x is 10 - 0.5 * 100 = -40 and y is 20 - 0.5 * 40 = 0; the scale of 3 plays no part.
    EXPECT_EQ(a->rect(), Rect(-40, 0, 100, 40));
    a->setAnchorPoint({0, 1});
    // Anchored at the top left, the box starts at x = 10 and y = 20 - 40 = -20.
    EXPECT_EQ(a->rect(), Rect(10, -20, 100, 40));
}

TEST_F(MenuTest, ToggleAdvancesWrappingThenCallsItsAction) {
    auto off = item("off", 30, 30), on = item("on", 50, 20), third = item("third", 10, 10);
    std::vector<size_t> seen;
    auto toggle = MenuItemToggle::create({off, on, third}, [&](MenuItem& i) {
        // Reads the index from inside the action, which shows that the toggle has already advanced
        // when the action runs.
        seen.push_back(static_cast<MenuItemToggle&>(i).selectedIndex());
    });
    EXPECT_EQ(toggle->selectedItem(), off);
    EXPECT_EQ(toggle->contentSize(), Size(30, 30));
    // Only the shown sub-item is a child of the toggle; the others are held without a parent until
    // their turn.
    EXPECT_EQ(off->parent(), toggle.get());
    EXPECT_EQ(on->parent(), nullptr);

    auto menu = Menu::create({toggle});
    scene->addChild(menu);
    // Highlight goes to the shown sub-item.
    touches.began(1, at(0, 0));
    EXPECT_TRUE(off->isSelected());
    touches.ended(1);
    // The highlight must be taken off before the toggle moves on, or the hidden sub-item would
    // come back still highlighted.
    EXPECT_FALSE(off->isSelected());
    EXPECT_EQ(toggle->selectedItem(), on);
    EXPECT_EQ(toggle->contentSize(), Size(50, 20));
    EXPECT_EQ(on->position(), Point(25, 10));  // centred in the toggle
    EXPECT_EQ(on->parent(), toggle.get());
    EXPECT_EQ(off->parent(), nullptr);
    toggle->activate();
    toggle->activate();
    // Starting from 0, the touch leads to 1 and the two direct calls to 2 and then, past the third
    // item, to 0.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0}));

    // Set from outside; out of range is ignored.
    toggle->setSelectedIndex(2);
    // Three items have indices 0 to 2, so 3 leaves the toggle at 2.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(toggle->selectedIndex(), 2u);
    // Disabled: no advance, no action, and the sub-items follow.
    toggle->setEnabled(false);
    EXPECT_FALSE(third->isEnabled());
    toggle->activate();
    touches.tap(2, at(0, 0));
    EXPECT_EQ(toggle->selectedIndex(), 2u);
    // Still the three earlier calls: neither setSelectedIndex() nor activating a disabled toggle
    // runs the action.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    // Sprites without a texture are enough, since this test looks at size and visibility and draws
    // nothing.
    auto sprite = [](double w, double h) { return Sprite::createWithTexture(nullptr, Rect(0, 0, w, h)); };
    auto normal = sprite(60, 30), selected = sprite(60, 30), disabled = sprite(60, 30);
    auto i = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(i->contentSize(), Size(60, 30));
    EXPECT_EQ(i->normalImage(), normal);
    EXPECT_EQ(i->selectedImage(), selected);
    EXPECT_EQ(i->disabledImage(), disabled);
    // Reads the flags anew on each call, in the order normal, selected, disabled.
    auto shown = [&] {
        return std::vector<bool>{normal->visible(), selected->visible(), disabled->visible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    i->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    i->unselected();
    i->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // Without a disabled image a disabled item shows its normal one.
    i->setDisabledImage(nullptr);
    // Replacing the image must also detach the old sprite, or it would stay on screen with the
    // normal one.
    EXPECT_EQ(disabled->parent(), nullptr);
    EXPECT_EQ(shown()[0], true);

    i->setOpacity(178);
    // The item passes its opacity on to its images, including the selected one that is hidden at
    // the moment.
    EXPECT_EQ(normal->opacity(), 178);
    EXPECT_EQ(selected->opacity(), 178);
    EXPECT_EQ(i->opacity(), 178);
}

TEST_F(MenuTest, APanelClosingItselfFromItsItemsActionIsDestroyedSafely) {
    // A touch-enabled panel holding a menu whose item removes the panel.
    auto panel = Layer::create();
    panel->setTouchEnabled(true);
    // Weak pointers let the test see when the panel and menu are destroyed without keeping them
    // alive.
    std::weak_ptr<Layer> weakPanel = panel;
    std::weak_ptr<Menu> weakMenu;
    {
        // The block ends the local references to the item and the menu, so the panel is left
        // holding them.
        auto close = MenuItem::create([&](MenuItem&) {
            if (auto p = weakPanel.lock()) p->removeFromParent();
            // Runs after the panel has been removed, so the item and this closure with its
            // captures must outlive the removal until the action returns.
            activated.push_back("close");
        });
        close->setContentSize({100, 40});
        auto menu = Menu::create({close});
        weakMenu = menu;
        panel->addChild(menu);
    }
    scene->addChild(panel);
    panel.reset();  // the scene is the only owner
    auto& d = Director::sharedDirector().touchDispatcher();
    ASSERT_EQ(d.targetedDelegateCount(), 1u);
    // The canvas and the touch-enabled panel; the menu is the one targeted delegate.
    ASSERT_EQ(d.standardDelegateCount(), 2u);

    touches.tap(1, at(0, 0));
    EXPECT_EQ(activated, (std::vector<std::string>{"close"}));
    // Destruction is put off only until the touch has been handled, so by now nothing may still
    // hold the panel.
    EXPECT_TRUE(weakPanel.expired());
    EXPECT_TRUE(weakMenu.expired());
    EXPECT_EQ(d.targetedDelegateCount(), 0u);
    EXPECT_EQ(d.standardDelegateCount(), 1u);
    // Later touches reach only the canvas.
    touches.tap(2, at(0, 0));
    EXPECT_EQ(canvas->began, 1);
}

TEST_F(MenuTest, LeavingTheSceneWhileTrackingDropsTheHighlight) {
    auto a = item("a");
    auto menu = Menu::create({a});
    scene->addChild(menu);
    touches.began(1, at(0, 0));
    // Removal in mid-touch must end the tracking, since the menu can't count on receiving the
    // release.
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    // The finger lifts after the menu has gone, and this late event must not fire the item.
    touches.ended(1);
    EXPECT_TRUE(activated.empty());
}

// Needs the GL fixture, because loading an image makes a texture.
class MenuImageTest : public EngineGLTest {};

TEST_F(MenuImageTest, ImageItemsLoadThroughTheTextureCacheAndTolerateMissingFiles) {
    testsupport::TempDir dir;
    writePNG(dir.file("btn.png"), solidImage(24, 12, 255, 0, 0, 255));
    writePNG(dir.file("btn_p.png"), solidImage(24, 12, 0, 255, 0, 255));
    // Lets the bare file names below resolve to the temporary folder.
    FileUtils::sharedFileUtils().setSearchPaths({dir.path()});

    int fired = 0;
    auto i = MenuItemImage::create("btn.png", "btn_p.png", [&](MenuItem&) { ++fired; });
    ASSERT_NE(i->normalImage(), nullptr);
    ASSERT_NE(i->selectedImage(), nullptr);
    EXPECT_EQ(i->disabledImage(), nullptr);
    EXPECT_EQ(i->contentSize(), Size(24, 12));
    // Asking the cache for the same name must return the very texture the sprite holds, which
    // shows that the file wasn't loaded a second time.
    EXPECT_EQ(i->normalImage()->texture(), TextureCache::sharedTextureCache().addImage("btn.png"));

    auto missing = MenuItemImage::create("nothere.png", "btn_p.png", [&](MenuItem&) { ++fired; });
    EXPECT_EQ(missing->normalImage(), nullptr);
    missing->activate();
    // The one call comes from the item without a normal image, which still works as a button; the
    // first item was never activated.
    EXPECT_EQ(fired, 1);
}

} // namespace
