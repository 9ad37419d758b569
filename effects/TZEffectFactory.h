#pragma once
// The effect catalogue: which effects, colour-filter presets, lens textures,
// effect categories, help lines and sample photos exist, read once from the
// bundle's lists; and the way to the recipe book.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/DemoPhoto.h"
#include "effects/TZEffect.h"
#include "effects/TZEffectCategory.h"
#include "effects/TZHelpText.h"
#include "effects/XMLDictionary.h"

class TZEffectDefinitions;
class TZEffectLayer;

class TZEffectFactory {
public:
    // Resolves a bundle resource (name, type) to a file path; type "" means the
    // name is the full file name.
    using ResourceResolver =
        std::function<std::optional<std::string>(const std::string& name, const std::string& type)>;
    // One record of a tab-separated list, keyed by the column names.
    using TypeRecord = std::map<std::string, std::string>;

    // The lists in the order loadData reads them.
    static const std::vector<std::string>& effectListNames();

    TZEffectFactory();   // resources of the main bundle
    explicit TZEffectFactory(ResourceResolver resolver);
    ~TZEffectFactory();
    TZEffectFactory(const TZEffectFactory&) = delete;
    TZEffectFactory& operator=(const TZEffectFactory&) = delete;

    void setResourceResolver(ResourceResolver resolver) { resolver_ = std::move(resolver); }

    // Loading.
    void loadData();
    void loadDefinitions();
    void loadFilterIcons();
    void loadTextureIcons();
    void loadEffectCategories();
    void loadHelpText();
    void loadEffectIcons(const std::string& listName);
    void loadDemoPhotos();
    std::vector<TypeRecord> loadTypeList(const std::string& name);
    std::vector<TypeRecord> loadTypeList(const std::string& name, bool inBundle);

    // Lookups.
    std::vector<TZEffect> getEffectsByCategory(int category, bool sortByName) const;
    std::string getEffectIcon(float effectID) const;
    std::string getEffectName(float effectID) const;
    std::string getHelpText(int categoryID) const;
    bool createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer);
    int getCategoryID(int effectID) const;
    std::optional<std::string> getElementImageName(int effectID) const;
    std::optional<DemoPhoto> getDemoPhoto(int demoPhotoID) const;

    // Fields.
    const std::shared_ptr<TZEffectDefinitions>& effectDefinitions() const { return effectDefinitions_; }
    void setEffectDefinitions(std::shared_ptr<TZEffectDefinitions> definitions) {
        effectDefinitions_ = std::move(definitions);
    }
    const std::vector<TZEffect>& filterIcons() const { return filterIcons_; }
    void setFilterIcons(std::vector<TZEffect> icons) { filterIcons_ = std::move(icons); }
    const std::vector<TZEffect>& textureIcons() const { return textureIcons_; }
    void setTextureIcons(std::vector<TZEffect> icons) { textureIcons_ = std::move(icons); }
    const std::vector<TZEffectCategory>& effectCategories() const { return effectCategories_; }
    void setEffectCategories(std::vector<TZEffectCategory> categories) {
        effectCategories_ = std::move(categories);
    }
    const std::vector<TZHelpText>& helpTextArray() const { return helpTextArray_; }
    void setHelpTextArray(std::vector<TZHelpText> lines) { helpTextArray_ = std::move(lines); }
    const std::vector<TZEffect>& effectIcons() const { return effectIcons_; }
    void setEffectIcons(std::vector<TZEffect> icons) { effectIcons_ = std::move(icons); }
    const std::vector<DemoPhoto>& demoPhotos() const { return demoPhotos_; }
    void setDemoPhotos(std::vector<DemoPhoto> photos) { demoPhotos_ = std::move(photos); }
    bool effectsLoaded() const { return effectsLoaded_; }
    void setEffectsLoaded(bool loaded) { effectsLoaded_ = loaded; }

    // Value rules of the lists: the leading decimal integer of a text (white
    // space skipped, optional sign; 0 without digits; clamped to int), and
    // flags, which are set only by the value 1.
    static int intValue(std::string_view text);
    static bool flagValue(std::string_view text) { return intValue(text) == 1; }

private:
    std::vector<TZEffect> readTypeListEntries(const std::string& name);
    // The record dictionaries of an XML list; none when it is missing.
    std::vector<XMLValue> readXMLRecords(const std::string& listName, const std::string& recordName);

    ResourceResolver resolver_;
    std::shared_ptr<TZEffectDefinitions> effectDefinitions_;
    std::vector<TZEffect> filterIcons_;
    std::vector<TZEffect> textureIcons_;
    std::vector<TZEffectCategory> effectCategories_;
    std::vector<TZHelpText> helpTextArray_;
    std::vector<TZEffect> effectIcons_;
    std::vector<DemoPhoto> demoPhotos_;
    bool effectsLoaded_ = false;
};
