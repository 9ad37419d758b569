// The catalogue as the bundle ships it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "effects/RecipeBook.h"
#include "effects/TZEffectFactory.h"
#include "effects/XMLDictionary.h"
#include "platform/foundation/Log.h"

namespace {

// An environment variable set to an empty string still counts as set and gives an empty path; the
// built-in directory serves when the variable is absent.
std::string bundleDir() {
    const char* dir = std::getenv("ORVANTA_BUNDLE");
    return dir ? dir : ORVANTA_TEST_BUNDLE;
}

// The effect ids the recipe book knows.
std::set<int> recipeIDs() {
    // The ranges add up to 288 ids and the single ones below to 17, which makes the 305 that
    // OffersEveryRecipeExactlyOnce asserts. A set would swallow an overlap silently, so a changed
    // range must be matched by a changed total there.
    std::set<int> ids;
    const std::pair<int, int> ranges[] = {
        {1001, 1026}, {2001, 2031},  {3001, 3027},   {4001, 4016},   {5001, 5030},     {7001, 7019},
        {8001, 8023}, {9001, 9030},  {10001, 10020}, {11001, 11024}, {12001, 12026},   {700001, 700007},
        {6060, 6068},
    };
    // Both ends belong to the range: {1001, 1026} gives 26 ids.
    for (auto [first, last] : ranges) {
        for (int id = first; id <= last; ++id) ids.insert(id);
    }
    // These ids have gaps between them, so they are listed singly; the unbroken run 6060 to 6068
    // stands among the ranges.
    for (int id : {6001, 6003, 6004, 6019, 6020, 6023, 6024, 6025, 6027, 6030, 6042, 6043, 6044, 6049, 6053, 6054,
                   6058}) {
        ids.insert(id);
    }
    return ids;
}

// Every file name the catalogue's lists give: icons, category buttons and
// sample photos.
std::set<std::string> catalogueFiles(const TZEffectFactory& factory) {
    // Names shared by several entries are merged, but an empty name is kept as a member, which
    // lets NamedFilesExist report it.
    std::set<std::string> names;
    for (const auto* list : {&factory.effectIcons(), &factory.filterIcons(), &factory.textureIcons()}) {
        for (const TZEffect& entry : *list) names.insert(entry.iconPath);
    }
    for (const TZEffectCategory& category : factory.effectCategories()) {
        names.insert(category.buttonPath);
        names.insert(category.buttonPressedPath);
    }
    for (const DemoPhoto& photo : factory.demoPhotos()) {
        names.insert(photo.filePath);
        names.insert(photo.ipadFilePath);
    }
    return names;
}

// Loads the catalogue afresh for each test and keeps what was logged meanwhile, so that one test
// can judge the log while the others look at the lists.
class CatalogueBundle : public testing::Test {
protected:
    void SetUp() override {
        // The capture has to be in place before loadData and read before SetUp returns, since it
        // ends with this scope.
        foundation::Log::Capture capture;
        factory.loadData();
        log = capture.lines();
    }
    TZEffectFactory factory;
    std::vector<std::string> log;
};

TEST_F(CatalogueBundle, LoadsEveryListCleanly) {
    // Any line logged while loading fails the test, with the line itself as the message.
    for (const std::string& line : log) ADD_FAILURE() << line;
    EXPECT_FALSE(factory.demoPhotos().empty());
    EXPECT_FALSE(factory.helpTextArray().empty());
}

TEST_F(CatalogueBundle, EveryXMLListHoldsSeveralRecords) {
    // A single record element would read as a dictionary, not a list.
    std::vector<std::pair<std::string, std::string>> lists = {
        {"TZEffectCategories", "TZEffectCategory"}, {"TZHelpText", "TZHelpText"}, {"DemoPhotos", "DemoPhotos"}};
    // The effect lists have different file names but the same record element, TZEffect.
    for (const std::string& name : TZEffectFactory::effectListNames()) lists.emplace_back(name, "TZEffect");
    for (const auto& [list, record] : lists) {
        SCOPED_TRACE(list);
        std::optional<XMLValue> document =
            XMLDictionary::dictionaryForXMLFile((std::filesystem::path(bundleDir()) / (list + ".xml")).string());
        // The asserts stop the test before a null or empty result is dereferenced, so lists after
        // a broken one go unchecked in that run.
        ASSERT_TRUE(document.has_value());
        const XMLValue* root = document->find("root");
        ASSERT_NE(root, nullptr);
        const XMLValue* records = root->find(record);
        ASSERT_NE(records, nullptr);
        ASSERT_TRUE(records->isList());
        for (const XMLValue& item : records->items()) EXPECT_TRUE(item.isDictionary());
    }
}

TEST_F(CatalogueBundle, OffersEveryRecipeExactlyOnce) {
    const std::set<int> recipes = recipeIDs();
    // Checks the table in recipeIDs itself before the catalogue is measured against it.
    ASSERT_EQ(recipes.size(), 305u);
    std::map<int, int> seen;
    std::set<std::string> names;
    std::set<int> categories;
    for (const TZEffectCategory& category : factory.effectCategories()) categories.insert(category.categoryID);
    for (const TZEffect& entry : factory.effectIcons()) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(recipes.count(entry.effectID)) << entry.effectID << " has no recipe";
        // Counted even when the id has no recipe; the closing loop looks up the known ids only.
        ++seen[entry.effectID];
        // insert reports false in second when the name is already there, which is how a duplicate
        // shows.
        EXPECT_TRUE(names.insert(entry.name).second) << "name used twice";
        EXPECT_FALSE(entry.name.empty());
        EXPECT_FALSE(entry.iconPath.empty());
        EXPECT_TRUE(entry.visible);
        EXPECT_TRUE(categories.count(entry.category)) << "no category " << entry.category;
        // Every range has its family: the id and its category share the thousand.
        EXPECT_EQ(entry.effectID / 1000, entry.category / 1000);
    }
    // Looking up an id the catalogue never offered creates a count of 0, so absent and repeated
    // effects both fail here.
    for (int id : recipes) EXPECT_EQ(seen[id], 1) << "effect " << id;
}

TEST_F(CatalogueBundle, CategoriesHaveButtonsAndHelpLines) {
    std::set<int> ids;
    for (const TZEffectCategory& category : factory.effectCategories()) {
        SCOPED_TRACE(category.categoryID);
        EXPECT_TRUE(ids.insert(category.categoryID).second);
        EXPECT_FALSE(category.buttonPath.empty());
        EXPECT_FALSE(category.buttonPressedPath.empty());
        EXPECT_FALSE(factory.getEffectsByCategory(category.categoryID, category.sortByName).empty());
        // That sentence is what getHelpText falls back on for a category without a line of its
        // own, so getting it back means the help line is absent.
        EXPECT_NE(factory.getHelpText(category.categoryID), "Tap LAYERS button to add multiple effects.");
    }
    EXPECT_TRUE(ids.count(2000));  // the picker opens on it
}

TEST_F(CatalogueBundle, FilterAndTextureIdsAreComplete) {
    // Checks visibility and name while collecting, and keeps list order, so the comparisons below
    // pin the sequence as well as the set of ids.
    auto idsOf = [](const std::vector<TZEffect>& entries) {
        std::vector<int> ids;
        for (const TZEffect& entry : entries) {
            EXPECT_TRUE(entry.visible) << entry.name;
            EXPECT_FALSE(entry.name.empty());
            ids.push_back(entry.effectID);
        }
        return ids;
    };
    // "None" (0) heads both lists.
    std::vector<int> filters(17), textures(24);
    // 17 slots for ids 0 to 16, and 24 for 0 to 23 in the next line; the vector sizes and loop
    // ends must change together.
    for (int i = 0; i <= 16; ++i) filters[i] = i;
    for (int i = 0; i <= 23; ++i) textures[i] = i;
    EXPECT_EQ(idsOf(factory.filterIcons()), filters);
    EXPECT_EQ(idsOf(factory.textureIcons()), textures);
}

// Every file the catalogue names must exist. The lens-flare list's icons
// come in the plain and the "-hd" form.
TEST_F(CatalogueBundle, NamedFilesExist) {
    // A factory of its own, so that effectIcons holds the lens-flare entries alone and not the
    // whole catalogue.
    TZEffectFactory lensFlares;
    {
        foundation::Log::Capture quiet;
        lensFlares.loadEffectIcons("TZEffects_LensFlare");
    }
    // Besides pinning the count, this keeps the loop below from passing on an empty list.
    ASSERT_EQ(lensFlares.effectIcons().size(), 26u);
    const std::filesystem::path dir(bundleDir());
    for (const TZEffect& entry : lensFlares.effectIcons()) {
        SCOPED_TRACE(entry.name);
        const std::string& icon = entry.iconPath;
        // The last dot marks the extension, so "-hd" goes in front of it: "icon.png" becomes
        // "icon-hd.png".
        const size_t dot = icon.rfind('.');
        ASSERT_NE(dot, std::string::npos) << icon;
        for (const std::string& name : {icon, icon.substr(0, dot) + "-hd" + icon.substr(dot)})
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name << " is not in the bundle";
    }

    for (const std::string& name : catalogueFiles(factory)) {
        EXPECT_FALSE(name.empty()) << "a catalogue entry names no file";
        // An empty name would turn dir / name into the directory itself and add a second,
        // misleading failure.
        if (name.empty()) continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name << " is not in the bundle";
    }
}

// The retina iPad reads no phone pictures: every effect icon it can show
// has its "-ipadhd" form, the very picture of the "-hd" one.
TEST_F(CatalogueBundle, EffectIconsHaveTheRetinaPadForm) {
    const std::filesystem::path dir(bundleDir());
    // Opened in binary so that nothing is translated; a file that cannot be opened yields an empty
    // string.
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Counts the pairs really compared. Without the floor at the end, a bundle lacking its "-hd"
    // icons would skip each entry and pass.
    size_t checked = 0;
    for (const TZEffect& entry : factory.effectIcons()) {
        const std::string& icon = entry.iconPath;
        const size_t dot = icon.rfind('.');
        ASSERT_NE(dot, std::string::npos) << icon;
        const std::filesystem::path hd = dir / (icon.substr(0, dot) + "-hd" + icon.substr(dot));
        if (!std::filesystem::is_regular_file(hd)) continue;  // missing icons are NamedFilesExist's
        const std::filesystem::path pad = dir / (icon.substr(0, dot) + "-ipadhd" + icon.substr(dot));
        ASSERT_TRUE(std::filesystem::is_regular_file(pad)) << pad.filename() << " is not in the bundle";
        EXPECT_EQ(bytes(pad), bytes(hd)) << pad.filename();
        ++checked;
    }
    EXPECT_GT(checked, 200u);
}

// Every picture a recipe draws is in the bundle, in both forms.
TEST(RecipeBundle, EveryRecipePictureExists) {
    const std::filesystem::path dir(bundleDir());
    std::set<std::string> names;
    // The ids come from the program itself, so the result of find is used without a null check.
    for (int id : RecipeBook::program().effectIDs())
        for (const RecipeStep& step : RecipeBook::program().find(id)->steps)
            if (step.image) names.insert(step.image);
    // Guards against a pass with nothing to look for, should the steps name hardly any pictures.
    EXPECT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        const size_t dot = name.rfind('.');
        ASSERT_NE(dot, std::string::npos) << name;
        for (const std::string& file : {name, name.substr(0, dot) + "-hd" + name.substr(dot)})
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / file)) << file << " is not in the bundle";
    }
}

} // namespace
