/*
 * Builds view trees from XML screen descriptions and checks what comes out. A description is
 * registered under a name, then instantiated into a controller together with a table of bindings
 * that maps names in the markup to callbacks. Building runs the outlet and controller callbacks,
 * which fill the test controller's fields, while an action callback waits for its button's event.
 * Captured log output shows which parts were refused. The second test feeds in unknown, cut-off
 * and partly unreadable descriptions.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenDescription.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// The bindings have no entry for noSuchAction: and the builder knows no sparkle element, so
// building this text must log both and still produce the rest.
const char* kLibrary = R"(<screen name="LibraryViewController" navigation="navController" title="Projects">
  <view frame="0 0 320 480" backgroundColor="0.2 1" autoresizing="width height">
    <label outlet="titleLabel" frame="10 10 200 30" text="Library" font="Avenir Light" fontSize="20" textColor="1 1 1 1" alignment="center"/>
    <button outlet="doneButton" frame="250 10 60 30" title="Done" action="onDone:"/>
    <button frame="250 50 60 30" title="Lost" action="noSuchAction:"/>
    <collectionView outlet="grid" frame="0 100 320 380" itemSize="100 100" spacing="5 5">
      <cell reuseIdentifier="cellID">
        <imageView tag="1" frame="0 0 100 100" contentMode="scaleAspectFit"/>
        <label tag="2" frame="0 80 100 20" text="Untitled"/>
      </cell>
    </collectionView>
    <sparkle frame="0 0 1 1"/>
  </view>
</screen>)";

struct Library : ViewController {
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Button> doneButton;
    std::shared_ptr<CollectionView> grid;
    std::weak_ptr<NavigationController> navController;   // it holds this controller
    int done = 0;
    // The callbacks capture this, so they may run only while the controller is alive. The casts
    // yield null for an object of another type, so a non-null outlet also proves that its element
    // made the right class.
    ScreenBindings bindings() {
        ScreenBindings b;
        b.outlets["titleLabel"] = [this](const ViewPtr& v) { titleLabel = std::dynamic_pointer_cast<Label>(v); };
        b.outlets["doneButton"] = [this](const ViewPtr& v) { doneButton = std::dynamic_pointer_cast<Button>(v); };
        b.outlets["grid"] = [this](const ViewPtr& v) { grid = std::dynamic_pointer_cast<CollectionView>(v); };
        b.actions["onDone:"] = [this](Control&) { ++done; };
        b.controllers["navController"] = [this](const ViewControllerPtr& c) {
            navController = std::dynamic_pointer_cast<NavigationController>(c);
        };
        return b;
    }
};

} // namespace

TEST(ScreenDescriptions, BuildTheViewsAndBindOutletsActionsAndPrototypesByName) {
    Animator::shared().reset();
    auto window = Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    ScreenDescription::registerDescription("LibraryViewController", kLibrary);
    auto lib = std::make_shared<Library>();
    // The capture has to exist before instantiate, which logs while it builds.
    foundation::Log::Capture log;
    ViewControllerPtr top = ScreenDescription::instantiate("LibraryViewController", lib, lib->bindings());
    ASSERT_NE(top, nullptr);
    // The markup asks for a navigation controller, so that is what comes back instead of lib.
    // Holding top also keeps it alive, as lib has only a weak pointer to it.
    EXPECT_EQ(top, lib->navController.lock());
    EXPECT_EQ(lib->navigationController(), top.get());
    EXPECT_EQ(lib->title(), "Projects");
    // What does not bind or parse is reported; the rest is built.
    EXPECT_TRUE(log.contains("no action named \"noSuchAction:\""));
    EXPECT_TRUE(log.contains("unknown element"));

    ASSERT_TRUE(lib->titleLabel && lib->doneButton && lib->grid);
    EXPECT_EQ(lib->titleLabel->text(), "Library");
    EXPECT_EQ(lib->titleLabel->font().name, "Avenir Light");
    EXPECT_EQ(lib->titleLabel->font().pointSize, 20);
    EXPECT_EQ(lib->titleLabel->textAlignment(), TextAlignment::Center);
    // The markup's "0.2 1" has just two numbers; the first is a grey level, so green reads 0.2
    // too.
    EXPECT_EQ(lib->view()->backgroundColor()->g, 0.2);
    EXPECT_EQ(lib->view()->autoresizingMask(), unsigned(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight));
    EXPECT_EQ(lib->grid->frame(), (Rect{0, 100, 320, 380}));
    EXPECT_EQ(lib->grid->collectionViewLayout().itemSize, (Size{100, 100}));
    lib->doneButton->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(lib->done, 1);

    // The prototype makes a fresh subtree per cell, found by tag.
    auto a = lib->grid->dequeueReusableCellWithReuseIdentifier("cellID", {0, 0});
    // The first cell is still in use, so this call cannot hand it out again and has to build a
    // second image view and label.
    auto b = lib->grid->dequeueReusableCellWithReuseIdentifier("cellID", {0, 1});
    ASSERT_NE(a->viewWithTag(1), nullptr);
    EXPECT_NE(a->viewWithTag(1), b->viewWithTag(1));
    EXPECT_NE(dynamic_cast<ImageView*>(a->viewWithTag(1)), nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(b->viewWithTag(2))->text(), "Untitled");
    // The cell element has no frame of its own; its size matches the grid's itemSize.
    EXPECT_EQ(a->frame().size, (Size{100, 100}));
}

TEST(ScreenDescriptions, MissingOrBrokenDescriptionsChangeNothing) {
    auto c = std::make_shared<ViewController>();
    foundation::Log::Capture log;
    EXPECT_EQ(ScreenDescription::instantiate("NoSuchViewController", c, {}), nullptr);
    EXPECT_TRUE(log.contains("no description named"));
    // The text stops inside the view tag, so it is refused as a whole once it is instantiated.
    ScreenDescription::registerDescription("Broken", "<screen><view frame=\"0 0 1\"");
    EXPECT_EQ(ScreenDescription::instantiate("Broken", c, {}), nullptr);
    EXPECT_TRUE(log.contains("does not parse"));
    // Both failed calls were given this controller, and neither may leave a view in it.
    EXPECT_FALSE(c->isViewLoaded());
    // Attributes that do not parse are skipped; the view still builds.
    ViewPtr v = ScreenDescription::buildView(R"(<view frame="0 0 nan 4" backgroundColor="red" tag="3"/>)", {});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tag(), 3);
    // One bad number, nan, rejects the whole frame: the 4 beside it is not kept and the rectangle
    // stays empty.
    EXPECT_EQ(v->frame(), Rect{});
    EXPECT_FALSE(v->backgroundColor().has_value());
    EXPECT_TRUE(log.contains("not a frame"));
    EXPECT_TRUE(log.contains("not a colour"));
}
