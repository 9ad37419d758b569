// The canvas reaches the hub only through CanvasHub: a hub that is no
// application hub serves it, and without one (or after the current one
// goes) the canvas falls back to its own defaults.
#include <optional>

#include "tests/editor/CanvasTestSupport.h"

namespace {

// Serves the canvas from a minimal hub whose fixed answers differ from the canvas's own defaults,
// so each result shows which of the two was used. The tests make it current, load the start
// picture, edit, and show a message and the startup overlay. The fixture's hub_ is watched as
// well: its save count must stay 0, which shows that calls go to the current hub alone.
class EditorOnlyHub : public CanvasHub {
public:
    Size getViewSize() const override { return {100, 50}; }
    std::string getDefaultFont() const override { return "AppleGothic"; }
    int32_t resolutionSupported() const override { return 0; }
    void setSaveHiRes(bool v) override { saveHiRes = v; }
    int64_t ratingUseCount() const override { return 9; }
    void updateSessionState() override { ++sessionSaves; }
    // Starts true so that the canvas turning it off can be seen.
    bool saveHiRes = true;
    int sessionSaves = 0;
};

class CanvasHubTest : public CanvasTest {};

TEST_F(CanvasHubTest, AHubOfTheEditorsOwnServesTheCanvas) {
    EditorOnlyHub hub;
    // The hub lives on the stack and is not unset by hand: a hub destroyed while current leaves no
    // current one, as the last test checks.
    CanvasHub::setCurrent(&hub);
    catalogue_->recipes[5] = [](TZEffectLayer&) {};

    canvas_->setStartImage();
    TZImagePtr photo = canvas_->mainImage();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(hub.saveHiRes);
    EXPECT_EQ(photo->outputSize(), (Size{1024, 683}));  // tier 0
    // The height decides: 50 / 683 is about 0.073, against 100 / 1024 at about 0.098.
    EXPECT_FLOAT_EQ(photo->initialScale(), std::min(100.0f / 1024, 50.0f / 683));
    EXPECT_FLOAT_EQ(photo->scale(), float(std::min(100 / photo->contentSize().width, 50 / photo->contentSize().height)));

    canvas_->replaceCurrentEffect(5);
    canvas_->setLensFilter(2);
    // Loading the picture adds no save of its own: the count is exactly two after the effect and
    // the filter change.
    EXPECT_EQ(hub.sessionSaves, 2);
    EXPECT_EQ(hub_.sessionSaves, 0);

    canvas_->displayMessage("Saved");
    ASSERT_NE(canvas_->alertMessage(), nullptr);
    EXPECT_EQ(canvas_->alertMessage()->fontName(), "AppleGothic");
    canvas_->showStartupOverlay();  // nine uses: no overlay
    EXPECT_FALSE(canvas_->startupOverlayShown());
}

TEST_F(CanvasHubTest, APrefetchedSamplePictureServesOnlyItsTier) {
    const std::optional<std::string> path =
        engine::FileUtils::sharedFileUtils().fullPathForFilename(MainLayer::kSamplePictureName);
    ASSERT_TRUE(path);
    EditorOnlyHub hub;
    CanvasHub::setCurrent(&hub);
    MainLayer::prefetchSamplePicture(*path, hub.resolutionSupported());
    canvas_->setStartImage();
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{1024, 683}));

    // Sized for tier 0, it does not serve tier 1.
    MainLayer::prefetchSamplePicture(*path, 0);
    // Without a hub the canvas asks for tier 1, so the larger size below shows that the waiting
    // tier 0 picture was not used.
    CanvasHub::setCurrent(nullptr);
    canvas_->setStartImage();
    EXPECT_EQ(canvas_->mainImage()->outputSize(), (Size{2048, 1365}));
    // The prefetched picture belongs to the class, not to this canvas, so it is dropped here to
    // keep it from reaching a later test.
    MainLayer::discardPrefetchedSamplePicture();
}

TEST_F(CanvasHubTest, WithoutAHubTheCanvasUsesItsDefaults) {
    // Held in an optional so that it can be destroyed in the middle of the test.
    std::optional<EditorOnlyHub> hub(std::in_place);
    CanvasHub::setCurrent(&*hub);
    hub.reset();  // goes while current
    EXPECT_EQ(CanvasHub::current(), nullptr);
    catalogue_->recipes[5] = [](TZEffectLayer&) {};

    canvas_->setStartImage();
    TZImagePtr photo = canvas_->mainImage();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->outputSize(), (Size{2048, 1365}));  // tier 1
    // Fitted into the window, 160 x 240.
    EXPECT_FLOAT_EQ(photo->initialScale(), 160.0f / 2048);
    canvas_->replaceCurrentEffect(5);
    // The edit itself goes through although there is no hub to save the session.
    EXPECT_EQ(canvas_->getEffectCount(), 1);
    EXPECT_EQ(hub_.sessionSaves, 0);

    canvas_->displayMessage("Saved");
    ASSERT_NE(canvas_->alertMessage(), nullptr);
    EXPECT_EQ(canvas_->alertMessage()->fontName(), "Avenir Light");
    canvas_->showStartupOverlay();
    // With no hub to report nine uses, the overlay appears.
    EXPECT_TRUE(canvas_->startupOverlayShown());
}

} // namespace
