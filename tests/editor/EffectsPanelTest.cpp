// The effect picker: its grid from the visible catalogue entries, the two
// touch bands, category changes, the help line, placing effects and the
// positions the toolbar keeps between openings.
#include "editor/EffectsPanel.h"
#include "tests/editor/CaptionBoxes.h"
#include "tests/editor/ToolbarTestSupport.h"

namespace {

// Drives the picker through the toolbar, as a user would, and reads the result from the panel the
// toolbar holds open.
class EffectsPanelTest : public ToolbarTest {
protected:
    EffectsPanelPtr open(int32_t category) {
        // View state 2 means the picker is already open, and the menu call toggles it. It is
        // closed first so that the later call opens it again for the new category instead of just
        // closing it. The category has to be set before that opening call. The result is null if
        // the open panel is of another kind.
        if (bar_->viewState() == 2) bar_->onEffectsMenu();
        bar_->setEffectCategoryID(category);
        bar_->onEffectsMenu();
        return std::dynamic_pointer_cast<EffectsPanel>(bar_->openPanel());
    }
    static std::vector<std::string> captions(const EffectsPanel& panel) {
        std::vector<std::string> out;
        for (const auto& icon : panel.icons()) out.push_back(icon->text());
        return out;
    }
    // Distinct icon x positions, left to right: one per column.
    static std::vector<size_t> columnHeights(const EffectsPanel& panel) {
        std::vector<size_t> heights;
        // A start value no icon can have makes the first icon open a column, so back() is not
        // called on an empty list.
        double x = -1e9;
        for (const auto& icon : panel.icons()) {
            // Compares with the previous icon only, so it relies on the icons coming column by
            // column with exactly equal x inside a column. Seven icons at x a, a, a, b, b, b, c
            // give 3, 3, 1.
            if (icon->position().x != x) heights.push_back(0);
            x = icon->position().x;
            ++heights.back();
        }
        return heights;
    }
};

TEST_F(EffectsPanelTest, ColumnsOfThreeFilledColumnByColumn) {
    struct Case {
        size_t visible;
        std::vector<unsigned> columns;
    } cases[] = {{0, {}}, {4, {3, 1}}, {6, {3, 3}}, {7, {3, 3, 1}}};
    // The last column takes the remainder: 7 gives 3, 3 and 1, while 6 gives two full columns and
    // no empty third.
    for (const Case& c : cases) EXPECT_EQ(EffectsPanel::columnsFor(c.visible), c.columns) << c.visible;

    auto panel = open(kDinosaurs);
    ASSERT_NE(panel, nullptr);
    // Seven visible of eight, sorted by name, upper case.
    EXPECT_EQ(captions(*panel), (std::vector<std::string>{"ALLOSAUR", "BRONTO", "DIMETRO", "PTERO", "RAPTOR", "STEGO",
                                                          "TREX"}));
    EXPECT_EQ(columnHeights(*panel), (std::vector<size_t>{3, 3, 1}));
    const auto icons = panel->icons();
    EXPECT_GT(icons[0]->position().y, icons[1]->position().y) << "a column fills top down";
    const double w = icons.back()->contentSize().width;
    // Three columns, each an icon plus 12 wide, times 0.87 and cut to a whole number. An icon 60
    // wide would give 72 * 3 * 0.87 = 187.92, so 187.
    EXPECT_EQ(panel->effectsMenuWidth(), int32_t((2 * 0.5 * w + 12) * 3 * 0.87));

    // By sub-category when the category does not sort by name.
    panel = open(kFlares);
    ASSERT_NE(panel, nullptr);
    // The names run downwards here, which sorting by name could not produce.
    EXPECT_EQ(captions(*panel), (std::vector<std::string>{"FLARE 3", "FLARE 2", "FLARE 1", "FLARE 0"}));

    // A category without entries still opens a panel; it has a menu of width 0 instead of none at
    // all.
    panel = open(kEmpty);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->icons().empty());
    EXPECT_EQ(panel->effectsMenuWidth(), 0);
    EXPECT_EQ(panel->effectsMenu()->position().y, 300);
}

TEST_F(EffectsPanelTest, LongCaptionsOfAFullGridStayApart) {
    // Long single words, captions of several words and one single letter: seven entries give
    // columns of 3, 3 and 1, so captions have neighbours both above or below and beside them.
    const char* names[] = {"Acrocanthosaurus 1", "Monolophosaurus 2", "Carcharodontosaurus",
                           "Pachycephalosaurus Rex Giganteus", "T", "Velociraptor Mongoliensis",
                           "Ankylosaurus Magniventris"};
    std::vector<TZEffect> icons;
    for (int i = 0; i < 7; ++i) icons.push_back(effect(kDinosaurs + 1 + i, names[i], kDinosaurs, true));
    factory_->setEffectIcons(icons);
    const std::pair<services::DeviceProfile, float> devices[] = {
        {testsupport::phoneProfile(), 2}, {testsupport::largePhoneProfile(), 3}, {testsupport::padProfile(), 2}};
    for (const auto& [profile, scale] : devices) {
        SCOPED_TRACE(scale);
        useDeviceWithToolbar(profile, scale);
        auto panel = open(kDinosaurs);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->icons().size(), 7u);
        const std::vector<CaptionBox> captions = captionBoxes(panel->icons());
        // Icons without a caption are skipped when measuring, so this count proves that all seven
        // have one.
        ASSERT_EQ(captions.size(), 7u);
        expectCaptionsApart(captions);
        for (const auto& icon : panel->icons()) {
            if (icon->text() != "T") continue;
            // The size is 17 divided by the content scale, 8.5 points at scale 2 and about 5.67 at
            // 3, so fitting the long captions must not shrink the short one.
            EXPECT_FLOAT_EQ(icon->textLabel()->fontSize(), 17 / scale) << "a short one keeps its size";
        }
    }
}

// The toolbar keeps the last picker's textures: reopening it draws no
// caption and loads no picture again, and lays the captions out as before.
TEST_F(EffectsPanelTest, ReopeningReusesCaptionsAndPictures) {
    using Held = std::vector<std::weak_ptr<engine::Texture2D>>;
    // Two entries per icon, caption first and picture second, so index 5 is the picture of the
    // third icon. The pointers are weak so that this list does not itself keep a texture alive; a
    // missing label or picture leaves an empty entry.
    auto held = [](const EffectsPanel& panel) {
        Held out;
        for (const auto& icon : panel.icons()) {
            out.push_back(icon->textLabel() ? icon->textLabel()->texture() : nullptr);
            out.push_back(icon->iconImage() ? icon->iconImage()->texture() : nullptr);
        }
        return out;
    };
    auto panel = open(kDinosaurs);
    ASSERT_NE(panel, nullptr);
    // Two empty entries would compare as equal, so at least the first caption must really have a
    // texture.
    ASSERT_NE(panel->icons().front()->textLabel()->texture(), nullptr);
    const Held first = held(*panel);
    const std::vector<CaptionBox> boxes = captionBoxes(panel->icons());
    bar_->onEffectsMenu();
    ASSERT_EQ(bar_->openPanel(), nullptr);
    step(0.05f);  // the closed panel is released and unused textures purged
    panel.reset();
    panel = open(kDinosaurs);
    ASSERT_NE(panel, nullptr);
    const Held again = held(*panel);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].lock(), again[i].lock()) << "texture " << i << " was made again";
    const std::vector<CaptionBox> reopened = captionBoxes(panel->icons());
    ASSERT_EQ(reopened.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(reopened[i].text, boxes[i].text);
        // Exact equality: the second layout has to repeat the same arithmetic, not merely come
        // close.
        EXPECT_EQ(reopened[i].box, boxes[i].box) << boxes[i].text;
    }
}

// On iPad the picker lifts the photo clear of its band, as far as the top
// bar lets it; closing it centres the photo again.
TEST_F(EffectsPanelTest, OnIPadThePickerLiftsThePhotoAboveItsBand) {
    useDeviceWithToolbar(testsupport::padProfile(), 2);
    const Size win = engine::Director::sharedDirector().winSize();
    struct Case {
        const char* what;
        int w, h;
    } cases[] = {{"tall", 600, 800}, {"square", 800, 800}, {"wide", 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZImagePtr photo = install(solidImage(c.w, c.h, 10, 20, 30, 255));
        canvas_->updateViewScale();
        // Bottom and top edge of the photo in window points, worked out anew at each call because
        // opening the picker moves the canvas.
        auto edges = [&] {
            return std::pair{photo->convertToWorldSpace({0, 0}).y,
                             photo->convertToWorldSpace({0, photo->contentSize().height}).y};
        };
        auto panel = open(kDinosaurs);
        ASSERT_NE(panel, nullptr);
        const double bandTop = panel->convertToWorldSpace({0, EffectsPanel::kHeight}).y;
        const double barBottom = bar_->convertToWorldSpace({0, bar_->topY() - InterfaceLayer::kTopBarHeight}).y;
        const auto [bottom, top] = edges();
        // Half the height left over is where the bottom edge would lie if the photo were centred:
        // 200 for a photo 600 high in a window of 1000. If that were already above the band, the
        // checks below would pass without any lift.
        EXPECT_LT((win.height - (top - bottom)) / 2, bandTop) << "centred, the photo would reach into the band";
        EXPECT_GE(bottom, bandTop);
        // The small allowance is for rounding when the photo rests right against the bar.
        EXPECT_LE(top, barBottom + 1e-9);
        bar_->onEffectsMenu();
        EXPECT_EQ(canvas_->canvasLayer()->position(), Point(win.width / 2, win.height / 2));
    }
}

TEST_F(EffectsPanelTest, TouchBandsPickTheStrip) {
    auto panel = open(kDinosaurs);
    struct Case {
        double y;
        // Both limits are exclusive: below 120 drags the category strip, between 120 and 340 the
        // grid, and exactly 120 or 340 neither. The strip's band has no lower limit at 0, as the
        // touch at -5 shows.
        bool category, grid;
    } cases[] = {{119, true, false}, {120, false, false}, {121, false, true}, {339, false, true}, {340, false, false},
                 {-5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        touches_.began(1, {200, c.y});
        EXPECT_EQ(panel->categoryScroller().isDragging(), c.category);
        EXPECT_EQ(panel->effectsScroller().isDragging(), c.grid);
        // A touch outside both bands makes no claim about the current layer, so it is not checked
        // then.
        if (c.category || c.grid) {
            EXPECT_EQ(panel->currentLayer(), c.category ? panel->categoryLayer().get() : panel->effectsLayer().get());
        }
        touches_.ended(1);
        EXPECT_FALSE(panel->categoryScroller().isDragging() || panel->effectsScroller().isDragging());
    }
}

TEST_F(EffectsPanelTest, CategoryChangeResetsTheGridAndKeepsTheStrip) {
    auto panel = open(kDinosaurs);
    // The grid's x comes first and the strip's second; swapping them would still compile.
    panel->setCurrentPositionX(-40, -25);
    auto button = std::dynamic_pointer_cast<engine::MenuItemToggle>(panel->categoryMenu()->getChildByTag(kFlares));
    ASSERT_NE(button, nullptr);
    button->activate();
    EXPECT_EQ(panel->effectsLayer()->position().x, 0);
    EXPECT_EQ(panel->categoryLayer()->position().x, -25);
    EXPECT_EQ(bar_->effectCategoryID(), kFlares);
    EXPECT_EQ(panel->icons().size(), 4u);
    for (const auto& child : panel->categoryMenu()->children()) {
        // The buttons carry their category as tag and act as a radio group: index 1 for the chosen
        // one, 0 for the rest.
        auto toggle = std::static_pointer_cast<engine::MenuItemToggle>(child);
        EXPECT_EQ(toggle->selectedIndex(), child->tag() == kFlares ? 1u : 0u) << child->tag();
    }
    // Tapping the chosen category again keeps it chosen.
    button->activate();
    // A toggle by itself would flip from 1 back to 0 on the second tap, so the panel has to set
    // the chosen index again.
    EXPECT_EQ(button->selectedIndex(), 1u);
}

TEST_F(EffectsPanelTest, HelpLineOfTheCategoryOrTheDefault) {
    struct Case {
        bool pad;
        int32_t category;
        std::string text;
        float size;
    } cases[] = {{false, kDinosaurs, "Tap a dinosaur", 12}, {true, kDinosaurs, "Tap a dinosaur", 14},
                 {false, 4242, TZEffectFactory().getHelpText(4242), 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        useDeviceWithToolbar(c.pad ? testsupport::padProfile() : testsupport::phoneProfile(), 2);
        auto panel = open(c.category);
        engine::LabelPtr help = panel->helpLabel();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->string(), c.text);
        EXPECT_EQ(help->fontSize(), c.size);
        EXPECT_EQ(help->position(), (Point{10, 125}));
        EXPECT_EQ(help->color(), (engine::Color3B{50, 200, 220}));
        if (c.category == 4242) {
            // No category matches: no button chosen, the grid by sub-category (none here).
            for (const auto& child : panel->categoryMenu()->children())
                EXPECT_EQ(std::static_pointer_cast<engine::MenuItemToggle>(child)->selectedIndex(), 0u);
            EXPECT_TRUE(panel->icons().empty());
        }
    }
}

TEST_F(EffectsPanelTest, ChoosingPlacesTheEffectAtOnceAndReopeningRestoresPositions) {
    // Effects go into the slot that is current, so it is set before the first tap.
    canvas_->setCurrentEffectLayerID(1002);
    auto panel = open(kDinosaurs);
    panel->setCurrentPositionX(-12, -34);
    const auto icons = panel->icons();
    tap(*icons[1]);
    EXPECT_EQ(canvas_->effectLayer(1002)->elementProperties()->effectID, icons[1]->tag());
    EXPECT_EQ(bar_->openPanel(), panel) << "the picker stays open";
    tap(*icons[2]);
    EXPECT_EQ(canvas_->effectLayer(1002)->elementProperties()->effectID, icons[2]->tag());
    // The second choice replaces the first in slot 1002, so the count stays at 1.
    EXPECT_EQ(canvas_->getEffectCount(), 1);
    EXPECT_EQ(bar_->effectsPanelX(), -12);
    EXPECT_EQ(bar_->categoryLayerX(), -34);

    bar_->onEffectsMenu();
    EXPECT_EQ(bar_->openPanel(), nullptr);
    // The comma operator makes sure the menu call has opened the panel before the panel is asked
    // for.
    panel = std::dynamic_pointer_cast<EffectsPanel>((bar_->onEffectsMenu(), bar_->openPanel()));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->effectsLayer()->position().x, -12);
    EXPECT_EQ(panel->categoryLayer()->position().x, -34);
    auto chosen = std::static_pointer_cast<engine::MenuItemToggle>(panel->categoryMenu()->getChildByTag(kDinosaurs));
    EXPECT_EQ(chosen->selectedIndex(), 1u);
    // A coasting tick stores the strip where it is.
    panel->setCurrentPositionX(-3, -4);
    step(0.05f);
    // With the grid narrower than the window the tick brings -3 back to 0, and the toolbar stores
    // the corrected value. The strip's -4 is within its range and is kept.
    EXPECT_EQ(bar_->effectsPanelX(), 0) << "clamped: the grid is narrower than the window";
    EXPECT_EQ(bar_->categoryLayerX(), -4);
}

} // namespace
