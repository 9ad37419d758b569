// The strips' icons: how each is put together, its glow and overlay by state
// at each frame, activation through the strip's menu with the target's
// lifetime, and the texture icon's updates in place.
#include "editor/LensIcon.h"
#include "editor/LensTextureIcon.h"
#include "editor/ScrollMenu.h"
#include "platform/foundation/Log.h"
#include "tests/editor/ControlsTestSupport.h"

using namespace engine;

namespace {

// Builds single icons from small generated pictures and checks their layout, their reaction to
// state and their updates. For touch tests the icon goes into a strip menu at the window centre,
// where touches reach it as they would in a real strip. State changes such as a press, a toggle or
// a grey-out are followed by a frame before the sprites are checked, because the icon brings its
// glow, overlay and opacity into line on the tick. Callbacks append the icon's tag to a shared
// list, so its length counts the activations.
class IconsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        picture("pic.png", 49, 49);
        picture("glow.png", 70, 70, 90);
        picture("tex.png", 60, 60);
        picture("other.png", 30, 20);
    }
    // Shows the item in a strip menu at the window centre.
    ScrollMenuPtr inMenu(MenuItemPtr item) {
        auto menu = ScrollMenu::create({item});
        // Children are placed relative to the menu, so the origin puts the item at the menu's own
        // position, (160, 240) in a 320 x 480 window. The tests touch exactly that point.
        item->setPosition({0, 0});
        scene_->addChild(menu);
        return menu;
    }
    void frame() { step(1 / 60.0f); }
    // The test holds the target's owning reference, so resetting it ends the target's life while
    // the icon lives on.
    std::shared_ptr<int> target = std::make_shared<int>(0);
    std::vector<int32_t> tapped;
};

TEST_F(IconsTest, ALensIconCentresPictureBorderAndGlowWithItsCaptionBelow) {
    useScreen(320, 480, 2.0f);
    auto icon = LensIcon::itemFromNormalImage("pic.png", "glow.png", std::string("Sunset"), 6001, target,
                                              [this](LensIcon& i) { tapped.push_back(i.tag()); });
    ASSERT_NE(icon, nullptr);
    // Our pictures have no -hd form: at scale 2 they measure half in points.
    const Size glow = icon->selectedSprite()->contentSize();
    EXPECT_EQ(icon->contentSize(), glow);
    // The factor brings the 49 pixel picture up to the 70 pixel glow: 49 x 1.4286 is just over 70.
    // The comparison allows only a few units in the last place, so the unrounded 70 / 49 =
    // 1.428571 would not pass.
    EXPECT_FLOAT_EQ(icon->iconImage()->scale(), 1.4286f);
    EXPECT_EQ(icon->iconImage()->position(), Point(glow.width / 2, glow.height / 2));
    ASSERT_NE(icon->border(), nullptr);
    // With GL_ONE for both factors the sprite's colour is added to what lies beneath, so its black
    // parts leave the picture unchanged.
    EXPECT_EQ(icon->border()->blendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_EQ(icon->selectedSprite()->blendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_FALSE(icon->selectedSprite()->visible());
    EXPECT_EQ(icon->tag(), 6001);
    EXPECT_FLOAT_EQ(icon->scale(), 1.0f);  // 2 x 0.5
    ASSERT_NE(icon->textLabel(), nullptr);
    EXPECT_EQ(icon->text(), "Sunset");
    EXPECT_FLOAT_EQ(icon->textLabel()->fontSize(), 8.5f);
    EXPECT_EQ(icon->textLabel()->anchorPoint(), Point(0.5, 0));
    // The label is anchored at its bottom centre, so its y is one point plus its own height below
    // the icon's lower edge. That leaves its top edge at -1, whatever the font's height.
    EXPECT_EQ(icon->textLabel()->position(),
              Point(glow.width / 2, -1 - icon->textLabel()->contentSize().height));
    EXPECT_FALSE(icon->active());

    // No caption, no glow file: the icon still has the picture's box.
    auto bare = LensIcon::itemFromNormalImage("pic.png", "missing.png", std::nullopt, 1, target, nullptr);
    EXPECT_EQ(bare->selectedSprite(), nullptr);
    EXPECT_EQ(bare->textLabel(), nullptr);
    EXPECT_GT(bare->contentSize().width, 0);
}

TEST_F(IconsTest, ALensIconGlowsWhilePressedAndCallsItsTargetWhileTheTargetLives) {
    auto icon = LensIcon::itemFromNormalImage("pic.png", "glow.png", std::string("A"), 7, target,
                                              [this](LensIcon& i) { tapped.push_back(i.tag()); });
    inMenu(icon);
    touches_.began(1, {160, 240});
    frame();
    EXPECT_TRUE(icon->selectedSprite()->visible());
    touches_.ended(1);
    frame();
    EXPECT_FALSE(icon->selectedSprite()->visible());
    EXPECT_EQ(tapped, std::vector<int32_t>{7});

    // Two taps have to be ignored, for different reasons: the first because the icon is disabled,
    // the second because the target is gone. The icon is enabled again in between, so that the
    // second tap tests the target alone. Either one getting through would raise the count to 2.
    icon->setEnabled(false);
    frame();
    EXPECT_EQ(icon->iconImage()->opacity(), LensIcon::kDisabledOpacity);
    EXPECT_EQ(icon->textLabel()->opacity(), LensIcon::kDisabledOpacity);
    touches_.tap(2, {160, 240});
    icon->setEnabled(true);
    target.reset();
    touches_.tap(3, {160, 240});
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(IconsTest, ATextureIconLaysOutItsPartsAndFollowsToggleAndGreyOut) {
    auto icon = LensTextureIcon::itemFromNormalImage("tex.png", "glow.png", std::string("Warm"), 3, target,
                                                     [this](LensTextureIcon& i) { tapped.push_back(i.tag()); });
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->layerID(), -1);
    EXPECT_EQ(icon->effectID(), 0);
    // The box is that of the 60 x 60 picture, not of the larger glow, unlike the lens icon above.
    EXPECT_EQ(icon->contentSize(), Size(60, 60));
    EXPECT_EQ(icon->iconImage()->anchorPoint(), Point(0, 0));
    ASSERT_NE(icon->iconBorder(), nullptr);
    EXPECT_EQ(icon->iconBorder()->zOrder(), LensTextureIcon::kBorderZ);
    EXPECT_EQ(icon->iconBorder()->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    ASSERT_NE(icon->iconDisabled(), nullptr);
    EXPECT_EQ(icon->iconDisabled()->zOrder(), LensTextureIcon::kOverlayZ);
    EXPECT_FALSE(icon->iconDisabled()->visible());
    // At content scale 1 the icon is halved and its border and overlay doubled.
    EXPECT_FLOAT_EQ(icon->scale(), 0.5f);
    EXPECT_FLOAT_EQ(icon->initScale(), 0.5f);
    // Doubling inside a halved icon gives 0.5 x 2 = 1, so the border appears at its own size.
    EXPECT_FLOAT_EQ(icon->iconBorder()->scale(), 2.0f);
    EXPECT_FLOAT_EQ(icon->textLabel()->fontSize(), 18);
    EXPECT_EQ(icon->textLabel()->position(), Point(30, -2 - icon->textLabel()->contentSize().height));
    EXPECT_EQ(LensTextureIcon::itemFromNormalImage("tex.png", "glow.png", std::nullopt, 3, target, nullptr, false)
                  ->iconBorder(),
              nullptr);

    inMenu(icon);
    icon->setToggleOn(true);
    frame();
    EXPECT_TRUE(icon->selectedSprite()->visible());
    icon->setToggleOn(false);
    frame();
    EXPECT_FALSE(icon->selectedSprite()->visible());
    // Greying out and disabling are separate states, set together here. Further down the grey-out
    // alone is lifted while the icon stays disabled, and the overlay has to go, so it follows the
    // grey-out and not the enabled state.
    icon->setGreyedOut(true);
    icon->setEnabled(false);
    frame();
    EXPECT_TRUE(icon->iconDisabled()->visible());
    EXPECT_EQ(icon->iconImage()->opacity(), LensTextureIcon::kDisabledOpacity);
    icon->setGreyedOut(false);
    frame();
    EXPECT_FALSE(icon->iconDisabled()->visible());
    EXPECT_TRUE(icon->greyedOut() == false && icon->toggleOn() == false);  // the icon never sets them
}

TEST_F(IconsTest, ACaptionFitsItsRoomBySizeThenTwoLinesThenAnEllipsis) {
    useScreen(320, 480, 1.0f);
    const double room = 90;
    // The size may fall from 18 to 12 to fit 90 points. Past that a caption with a space is split
    // in two, and a line still too wide is cut. A single long word has nowhere to split, so it is
    // cut on one line; with a second word it is both split and cut.
    const float start = 18, floor = 12;
    struct Case {
        std::string text;
        bool smaller, twoLines, ellipsis;
    } cases[] = {{"DUST", false, false, false},
                 {"FINE GRAIN", true, false, false},
                 {"ANAMORPHIC DUST SPECKS", true, true, false},
                 {"SUPERCALIFRAGILISTICEXPIALIDOCIOUS", true, false, true},
                 {"SUPERCALIFRAGILISTIC DUST", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelPtr label = LensIcon::captionLabel(c.text, start, 50, 2, room, floor);
        ASSERT_NE(label, nullptr);
        std::vector<Label*> lines{label.get()};
        // The second line is a child of the first label, so the returned label stands for the
        // whole caption. A child that is not a label turns into null here and fails the check in
        // the loop below.
        for (const auto& child : label->children()) lines.push_back(dynamic_cast<Label*>(child.get()));
        EXPECT_EQ(lines.size(), c.twoLines ? 2u : 1u);
        bool cut = false;
        for (Label* line : lines) {
            ASSERT_NE(line, nullptr);
            EXPECT_LE(line->contentSize().width, room);
            EXPECT_GE(line->fontSize(), floor);
            EXPECT_EQ(line->anchorPoint(), Point(0.5, 0));
            cut = cut || line->string().ends_with("\u2026");
        }
        EXPECT_EQ(cut, c.ellipsis);
        EXPECT_EQ(label->fontSize() < start, c.smaller);
        // 25 is half the icon width of 50 passed in, and 2 is the gap above the caption.
        EXPECT_EQ(label->position(), Point(25, -2 - label->contentSize().height));
        if (c.twoLines) {
            // The position is relative to the first line's lower left corner. With a bottom centre
            // anchor, minus its own height puts the second line's top directly against the first
            // line's bottom, centred under it.
            EXPECT_EQ(lines[1]->position(), Point(label->contentSize().width / 2, -lines[1]->contentSize().height));
        }
    }
}

TEST_F(IconsTest, ATextureIconSwapsPictureBorderAndCaptionInPlace) {
    auto icon = LensTextureIcon::itemFromNormalImage("tex.png", "glow.png", std::string("Warm"), 3, target, nullptr);
    icon->updateNormalImage("other.png");
    EXPECT_EQ(icon->iconImage()->contentSize(), Size(30, 20));
    // (30, 30) is the centre of the first picture's 60 x 60 box; the new 30 x 20 picture is
    // centred in that box, not in one of its own.
    EXPECT_EQ(icon->iconImage()->position(), Point(30, 30));
    EXPECT_EQ(icon->iconImage()->zOrder(), LensTextureIcon::kPictureZ);
    EXPECT_EQ(icon->iconImage()->parent(), icon.get());
    {
        foundation::Log::Capture log;
        icon->updateNormalImage("missing.png");  // keeps the picture it has
        EXPECT_EQ(icon->iconImage()->contentSize(), Size(30, 20));
        EXPECT_TRUE(log.contains("missing.png"));
    }
    icon->updateBorderImage("other.png");
    EXPECT_EQ(icon->iconBorder()->contentSize(), Size(30, 20));
    // The new border has to carry the same blend and order as the first, or it would cover the
    // picture instead of brightening it.
    EXPECT_EQ(icon->iconBorder()->blendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(icon->iconBorder()->zOrder(), LensTextureIcon::kBorderZ);
    size_t children = icon->childrenCount();
    icon->updateText("Cool", 24);
    // An unchanged count shows that the old caption does not stay behind under the new one.
    EXPECT_EQ(icon->childrenCount(), children);
    EXPECT_EQ(icon->text(), "Cool");
    EXPECT_EQ(icon->textLabel()->string(), "Cool");
    EXPECT_FLOAT_EQ(icon->textLabel()->fontSize(), 24);
}

} // namespace
