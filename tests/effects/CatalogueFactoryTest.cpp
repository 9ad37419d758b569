// The catalogue loaded from the small fixture bundle in fixtures/catalogue.
#include <gtest/gtest.h>

#include <filesystem>

#include "effects/TZEffectFactory.h"
#include "platform/foundation/Log.h"

namespace {

// Resolver handed to the factory in place of the real bundle. With an empty type the name is taken
// as already carrying its extension. An absent file gives nullopt, which the factory reports as
// "No resource named ...".
std::optional<std::string> fixtureResource(const std::string& name, const std::string& type) {
    std::filesystem::path path =
        std::filesystem::path(ORVANTA_TEST_FIXTURES) / "catalogue" / (type.empty() ? name : name + "." + type);
    if (!std::filesystem::exists(path)) return std::nullopt;
    return path.string();
}

// Keeps the order of the entries, so comparing the result checks sorting and content together.
std::vector<std::string> namesOf(const std::vector<TZEffect>& entries) {
    std::vector<std::string> names;
    for (const TZEffect& entry : entries) names.push_back(entry.name);
    return names;
}

// Loads the fixture catalogue before each test and keeps the log, because the fixture holds bad
// lines and absent lists on purpose and the tests look for the messages they cause.
class CatalogueFactory : public testing::Test {
protected:
    void SetUp() override {
        // Must be alive during loadData, and its lines are copied out before it ends with SetUp.
        foundation::Log::Capture capture;
        factory.loadData();
        log = capture.lines();
    }
    // Matches a fragment anywhere in a line, so tests need not repeat the full wording.
    bool logged(const std::string& fragment) const {
        for (const std::string& line : log) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    TZEffectFactory factory{fixtureResource};
    std::vector<std::string> log;
};

TEST_F(CatalogueFactory, TabSeparatedListsKeepFileOrderAndSkipBadLines) {
    const std::vector<TZEffect>& filters = factory.filterIcons();
    // Stops here if the count is off, since the checks below index the list directly.
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(namesOf(filters), (std::vector<std::string>{"Warm", "Cool", "Mono"}));
    EXPECT_EQ(filters[0].effectID, 2);
    EXPECT_EQ(filters[0].iconPath, "filterIcon2.png");
    EXPECT_EQ(filters[0].subCategory, "tint");
    EXPECT_EQ(filters[0].colorRange, "warm");
    // Invisible entries ("0", "2") are loaded all the same.
    EXPECT_TRUE(filters[0].visible);
    EXPECT_FALSE(filters[1].visible);
    EXPECT_FALSE(filters[2].visible);
    EXPECT_TRUE(logged("Skipping line 6"));
    // A header-only list yields no entries.
    EXPECT_TRUE(factory.textureIcons().empty());
}

TEST_F(CatalogueFactory, CategoriesAndHelpLines) {
    const std::vector<TZEffectCategory>& categories = factory.effectCategories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].categoryID, 2000);
    EXPECT_EQ(categories[0].name, "Dinosaurs");
    EXPECT_EQ(categories[0].buttonPath, "categoryDinosaurs.png");
    EXPECT_EQ(categories[0].buttonPressedPath, "categoryDinosaurs_p.png");
    EXPECT_TRUE(categories[0].sortByName);
    // A missing sortByName reads false, overriding the initial true.
    EXPECT_EQ(categories[1].categoryID, 6000);
    EXPECT_FALSE(categories[1].sortByName);

    // All three lines stay in the array even though two belong to category 2000; choosing between
    // them is left to getHelpText.
    ASSERT_EQ(factory.helpTextArray().size(), 3u);
    EXPECT_EQ(factory.helpTextArray()[2].helpID, 3);
    EXPECT_EQ(factory.getHelpText(2000), "Later line");  // the last line of a category wins
    EXPECT_EQ(factory.getHelpText(6000), "Flare line");
    EXPECT_EQ(factory.getHelpText(1234), "Tap LAYERS button to add multiple effects.");
}

TEST_F(CatalogueFactory, EffectListsAreSortedByNameEachOnItsOwn) {
    // Dinosaurs (sorted case-sensitively), Fire (its single record), then the
    // flare list; the malformed Robots list and the missing lists are passed over.
    EXPECT_EQ(namesOf(factory.effectIcons()),
              (std::vector<std::string>{"Flare Five", "Raptor", "Stego", "trex", "Lone Fire", "Alpha",
                                        "Duplicate Stego"}));
    // Neither a malformed list nor an absent one ends the load: each leaves a message, and the
    // lists after it still arrive.
    EXPECT_TRUE(logged("TZEffects_Robots"));
    EXPECT_TRUE(logged("No resource named TZEffects_Weapons.xml"));

    const TZEffect& five = factory.effectIcons()[0];
    EXPECT_EQ(five.effectID, 6005);  // list value plus category value
    EXPECT_EQ(five.category, 6000);
    EXPECT_FALSE(five.visible);      // "2"
    EXPECT_FALSE(factory.effectIcons()[2].visible);  // no "visible" field
    // A field absent from the XML record reads as an empty string.
    EXPECT_EQ(factory.effectIcons()[2].colorRange, "");
    EXPECT_EQ(factory.effectIcons()[4].effectID, 1001);
}

TEST_F(CatalogueFactory, Lookups) {
    // By category: by name, or by sub-category compared as text.
    EXPECT_EQ(namesOf(factory.getEffectsByCategory(2000, true)),
              (std::vector<std::string>{"Raptor", "Stego", "trex"}));
    EXPECT_EQ(namesOf(factory.getEffectsByCategory(2000, false)),
              (std::vector<std::string>{"trex", "Stego", "Raptor"}));  // "10" < "8" < "9"
    // The category is taken from the entry, not from the list it came in: Flare Five is sorted
    // among the dinosaurs yet answers to 6000.
    EXPECT_EQ(namesOf(factory.getEffectsByCategory(6000, false)),
              (std::vector<std::string>{"Flare Five", "Duplicate Stego", "Alpha"}));
    EXPECT_TRUE(factory.getEffectsByCategory(42, true).empty());

    // Names and icons: invisible entries are found; the first match wins.
    EXPECT_EQ(factory.getEffectName(6005.0f), "Flare Five");
    EXPECT_EQ(factory.getEffectIcon(6005.0f), "icon6005.png");
    // Id 2002 occurs in two categories. The name and icon lookups stop at the first entry, Stego
    // in 2000, whereas getCategoryID further down reports the later one's 6000.
    EXPECT_EQ(factory.getEffectName(2002.0f), "Stego");
    EXPECT_EQ(factory.getEffectIcon(2002.0f), "icon2002.png");
    EXPECT_EQ(factory.getEffectName(-1.0f), "No Effect");
    EXPECT_EQ(factory.getEffectIcon(0.0f), "iconNO_EFFECT.png");
    // Ids arrive as floats and are not cut to whole numbers: 2002.5 does not find 2002.
    EXPECT_EQ(factory.getEffectName(2002.5f), "No Effect");

    // Category of an id: the last match; 0 when none.
    EXPECT_EQ(factory.getCategoryID(2002), 6000);
    EXPECT_EQ(factory.getCategoryID(1001), 1000);
    EXPECT_EQ(factory.getCategoryID(9999), 0);
    // The result is empty for a known id just as for an unknown one.
    EXPECT_FALSE(factory.getElementImageName(2002).has_value());
    EXPECT_FALSE(factory.getElementImageName(9999).has_value());
}

TEST_F(CatalogueFactory, DemoPhotosKeepOnlyVisibleOnes) {
    const std::vector<DemoPhoto>& photos = factory.demoPhotos();
    // The photo with id 2 is dropped while loading, so getDemoPhoto cannot find it either; the
    // remaining ones keep their own ids, 1 and 3.
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].demoPhotoID, 1);
    EXPECT_EQ(photos[0].filePath, "demo1.jpg");
    EXPECT_EQ(photos[0].ipadFilePath, "demo1_ipad.jpg");
    EXPECT_EQ(photos[1].demoPhotoID, 3);
    // An absent tablet picture reads as an empty path, and the photo is still kept.
    EXPECT_EQ(photos[1].ipadFilePath, "");
    ASSERT_TRUE(factory.getDemoPhoto(3).has_value());
    EXPECT_EQ(factory.getDemoPhoto(3)->filePath, "demo3.jpg");
    EXPECT_FALSE(factory.getDemoPhoto(2).has_value());
}

TEST(CatalogueFactoryLoading, ReloadingReplacesListsAndEmptyBundleLeavesThemEmpty) {
    TZEffectFactory factory(fixtureResource);
    factory.loadData();
    // The second load must replace the first: had it appended, the counts would be 14 and 6
    // instead of 7 and 3.
    factory.loadData();
    EXPECT_EQ(factory.effectIcons().size(), 7u);
    EXPECT_EQ(factory.filterIcons().size(), 3u);

    // The new resolver finds nothing. It matters from the next loadData on, which must also clear
    // what the earlier loads left behind.
    factory.setResourceResolver([](const std::string&, const std::string&) { return std::optional<std::string>(); });
    foundation::Log::Capture log;
    factory.loadData();
    EXPECT_TRUE(factory.filterIcons().empty());
    EXPECT_TRUE(factory.effectCategories().empty());
    EXPECT_TRUE(factory.effectIcons().empty());
    EXPECT_TRUE(factory.demoPhotos().empty());
    // An id found before the reload is unknown again, so no lookup still answers from the old
    // lists.
    EXPECT_EQ(factory.getEffectName(2002.0f), "No Effect");
    EXPECT_TRUE(log.contains("Error during loadTypeList"));
}

} // namespace
