/*
 * Turns the text lists of the bundle into vectors of records and answers lookups by walking those
 * vectors. Tab-separated lists go through loadTypeList and XML lists through readXMLRecords; both
 * find bundle files with resolver_, log a list that cannot be read and return no records, so a
 * missing list leaves its vector empty without stopping the load. Text becomes typed fields by
 * intValue and flagValue. Until loadData or the setters have filled the vectors, the lookups give
 * their fallbacks, and createEffect does nothing before the definitions are set.
 */
#include "effects/TZEffectFactory.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <iterator>

#include "effects/TZEffectDefinitions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"


namespace {

// These three stand in when a lookup finds no record, so a caller gets a text it can show instead
// of an empty one.
const char* const kNoEffectIcon = "iconNO_EFFECT.png";
const char* const kNoEffectName = "No Effect";
const char* const kDefaultHelpText = "Tap LAYERS button to add multiple effects.";

std::optional<std::string> mainBundleResource(const std::string& name, const std::string& type) {
    return foundation::Bundle::mainBundle().pathForResource(name, type);
}

// Reads a file as text, detecting its encoding (a byte-order mark selects
// UTF-8 or UTF-16; otherwise it must be UTF-8). On failure `error` says why.
bool readText(const std::string& path, std::string& text, std::string& error) {
    foundation::Bytes data;
    if (!foundation::FileSystem::readFile(path, data, &error)) return false;
    std::string bytes(data.begin(), data.end());
    // The length is checked first, so memcmp does not read past the end of a file shorter than the
    // mark.
    auto startsWith = [&bytes](const char* mark, size_t length) {
        return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
    };
    // Null means that the bytes are taken as UTF-8 already and need no conversion.
    const char* fromCharset = nullptr;
    if (startsWith("\xEF\xBB\xBF", 3)) {
        // A mark left in place would become part of the first column name, and looking up that
        // column would then find nothing.
        bytes.erase(0, 3);
    } else if (startsWith("\xFF\xFE", 2)) {
        fromCharset = "UTF-16LE";
    } else if (startsWith("\xFE\xFF", 2)) {
        fromCharset = "UTF-16BE";
    }
    if (fromCharset) {
        gsize written = 0;
        GError* convertError = nullptr;
        // The two bytes of the mark are skipped; the match above proves that they exist. The
        // result is copied by the length in written, not up to a zero byte.
        gchar* converted = g_convert(bytes.data() + 2, static_cast<gssize>(bytes.size() - 2), "UTF-8",
                                     fromCharset, nullptr, &written, &convertError);
        if (!converted) {
            error = convertError ? convertError->message : "The text could not be converted.";
            // The message has been copied into error by now, so the GError, which belongs to the
            // caller of g_convert, can be freed.
            if (convertError) g_error_free(convertError);
            return false;
        }
        bytes.assign(converted, written);
        g_free(converted);
    }
    // This covers converted and unconverted text alike. With a length given, GLib rejects zero
    // bytes too, so UTF-16 text in Latin letters that lacks its mark fails here instead of being
    // read as garbage.
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
        error = "The file is not in a known text encoding.";
        return false;
    }
    // The caller's text is replaced on success alone; the failing paths above leave it as it was.
    text = std::move(bytes);
    return true;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a,,b" split at the comma gives "a", ""
// and "b", and an empty text gives one empty piece. loadTypeList needs this, because an empty cell
// must still hold its column.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            // When the text ends with a separator, start equals the size here, and substr then
            // gives an empty piece instead of throwing.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A column that the list lacks reads as empty text, which intValue turns into 0 and flagValue into
// false.
std::string valueFor(const TZEffectFactory::TypeRecord& record, const char* key) {
    auto found = record.find(key);
    return found == record.end() ? std::string() : found->second;
}

// The XML counterpart of valueFor: without a text for the key the field is empty, so intField
// gives 0 and flagField false.
std::string textField(const XMLValue& record, const char* key) {
    return record.textFor(key).value_or(std::string());
}

int intField(const XMLValue& record, const char* key) {
    return TZEffectFactory::intValue(textField(record, key));
}

bool flagField(const XMLValue& record, const char* key) {
    return TZEffectFactory::flagValue(textField(record, key));
}

} // namespace

// The order matters when an id occurs in two lists: getEffectIcon and getEffectName take the first
// record, getCategoryID the last.
const std::vector<std::string>& TZEffectFactory::effectListNames() {
    static const std::vector<std::string> names = {
        "TZEffects_Dinosaurs", "TZEffects_Fire",    "TZEffects_Vehicles",  "TZEffects_Robots",
        "TZEffects_Weapons",   "TZEffects_LensFlare", "TZEffects_FX",      "TZEffects_HeliPack",
        "TZEffects_JetPack",   "TZEffects_FirePack", "TZEffects_DinoPack", "TZEffects_AlienInvasion",
    };
    return names;
}

TZEffectFactory::TZEffectFactory() : resolver_(mainBundleResource) {}

TZEffectFactory::TZEffectFactory(ResourceResolver resolver) : resolver_(std::move(resolver)) {
    // Calling an empty std::function throws, so the main bundle takes the place of one.
    if (!resolver_) resolver_ = mainBundleResource;
}

TZEffectFactory::~TZEffectFactory() = default;

// For example " -12abc" gives -12, "+7" gives 7 and "x5" gives 0.
int TZEffectFactory::intValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication within long long, however many
        // digits follow. The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN;
        // a positive value is brought down to INT_MAX by the clamp at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// ---- Loading ----

void TZEffectFactory::loadData() {
    loadDefinitions();
    loadFilterIcons();
    loadTextureIcons();
    loadEffectCategories();
    loadHelpText();
    // Cleared here because loadEffectIcons appends; without this a second loadData would double
    // the effects.
    effectIcons_.clear();
    for (const std::string& name : effectListNames()) loadEffectIcons(name);
    loadDemoPhotos();
}

void TZEffectFactory::loadDefinitions() {
    effectDefinitions_ = std::make_shared<TZEffectDefinitions>();
}

// The result is true even without definitions, when nothing is made. TZEffectLayer::createEffect
// therefore judges success by the number of its children.
bool TZEffectFactory::createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer) {
    if (effectDefinitions_) effectDefinitions_->createEffect(effectID, effectLayer);
    return true;
}

std::vector<TZEffectFactory::TypeRecord> TZEffectFactory::loadTypeList(const std::string& name) {
    return loadTypeList(name, true);
}

// The first line that is not empty names the columns, and later lines are matched to them by
// position: under the columns effectID and name, the cells 3 and Warm become {effectID: 3, name:
// Warm}. With inBundle false, name is itself the path and the resolver is not asked.
std::vector<TZEffectFactory::TypeRecord> TZEffectFactory::loadTypeList(const std::string& name, bool inBundle) {
    std::vector<TypeRecord> records;
    std::optional<std::string> path = inBundle ? resolver_(name, "") : std::optional<std::string>(name);
    std::string text;
    std::string error;
    if (!path) {
        ORV_LOG("Error during loadTypeList. ERROR: No resource named %s   PATH:(null)", name.c_str());
        return records;
    }
    if (!readText(*path, text, error)) {
        ORV_LOG("Error during loadTypeList. ERROR: %s   PATH:%s", error.c_str(), path->c_str());
        return records;
    }
    std::vector<std::string> columns;
    int lineNumber = 0;
    for (const std::string& line : split(text, '\n')) {
        ++lineNumber;
        // Empty lines are skipped after counting, so the number in the log message fits the file.
        // A final newline also yields one empty piece, which ends here.
        if (line.empty()) continue;
        std::vector<std::string> values = split(line, '\t');
        // Empty columns mean that the heading line is still to come; split gives at least one
        // piece, so this branch is taken once.
        if (columns.empty()) {
            columns = std::move(values);
            continue;
        }
        // A row of another length would put values under the wrong columns, and a shorter one
        // would be read past its end below.
        if (values.size() != columns.size()) {
            ORV_LOG("Skipping line %d of %s: %zu values for %zu columns", lineNumber, path->c_str(),
                    values.size(), columns.size());
            continue;
        }
        TypeRecord record;
        for (size_t i = 0; i < columns.size(); ++i) record[columns[i]] = std::move(values[i]);
        records.push_back(std::move(record));
    }
    return records;
}

// Keeps the order of the list and takes effectID as written, whereas loadEffectIcons adds the
// category to it.
std::vector<TZEffect> TZEffectFactory::readTypeListEntries(const std::string& name) {
    std::vector<TZEffect> entries;
    for (const TypeRecord& record : loadTypeList(name)) {
        TZEffect effect;
        effect.effectID = intValue(valueFor(record, "effectID"));
        effect.name = valueFor(record, "name");
        effect.iconPath = valueFor(record, "icon");
        effect.visible = flagValue(valueFor(record, "visible"));
        effect.category = intValue(valueFor(record, "category"));
        effect.subCategory = valueFor(record, "subCategory");
        effect.colorRange = valueFor(record, "colorRange");
        entries.push_back(std::move(effect));
    }
    return entries;
}

void TZEffectFactory::loadFilterIcons() {
    filterIcons_.clear();
    filterIcons_ = readTypeListEntries("TZLensFilters.txt");
}

void TZEffectFactory::loadTextureIcons() {
    textureIcons_.clear();
    textureIcons_ = readTypeListEntries("TZLensTextures.txt");
}

// Looks for recordName directly inside the element root. A document that has no such records gives
// an empty result without a log message, unlike a missing or unreadable file.
std::vector<XMLValue> TZEffectFactory::readXMLRecords(const std::string& listName, const std::string& recordName) {
    std::vector<XMLValue> records;
    std::optional<std::string> path = resolver_(listName, "xml");
    if (!path) {
        ORV_LOG("Error during loadXMLList. ERROR: No resource named %s.xml   PATH:(null)", listName.c_str());
        return records;
    }
    std::optional<XMLValue> document = XMLDictionary::dictionaryForXMLFile(*path);
    if (!document) {
        ORV_LOG("Error during loadXMLList. ERROR: The list could not be read as XML   PATH:%s", path->c_str());
        return records;
    }
    const XMLValue* root = document->find("root");
    const XMLValue* found = root ? root->find(recordName) : nullptr;
    if (!found) return records;
    // One record element reads as a dictionary, several as a list.
    if (found->isDictionary()) {
        records.push_back(*found);
    } else if (found->isList()) {
        for (const XMLValue& item : found->items()) {
            // Entries that are not dictionaries have no fields to read and are passed over.
            if (item.isDictionary()) records.push_back(item);
        }
    }
    return records;
}

void TZEffectFactory::loadEffectCategories() {
    effectCategories_.clear();
    for (const XMLValue& record : readXMLRecords("TZEffectCategories", "TZEffectCategory")) {
        TZEffectCategory category;
        category.name = textField(record, "name");
        category.buttonPath = textField(record, "buttonPath");
        category.buttonPressedPath = textField(record, "buttonPressedPath");
        category.sortByName = flagField(record, "sortByName");
        category.categoryID = intField(record, "categoryID");
        effectCategories_.push_back(std::move(category));
    }
}

void TZEffectFactory::loadHelpText() {
    helpTextArray_.clear();
    for (const XMLValue& record : readXMLRecords("TZHelpText", "TZHelpText")) {
        TZHelpText line;
        line.helpID = intField(record, "helpID");
        line.categoryID = intField(record, "categoryID");
        line.helpText = textField(record, "helpText");
        helpTextArray_.push_back(std::move(line));
    }
}

// Appends the effects of one list, sorted among themselves, so effectIcons_ is ordered list by
// list and not by name as a whole.
void TZEffectFactory::loadEffectIcons(const std::string& listName) {
    std::vector<TZEffect> entries;
    for (const XMLValue& record : readXMLRecords(listName, "TZEffect")) {
        TZEffect effect;
        effect.name = textField(record, "name");
        effect.iconPath = textField(record, "icon");
        effect.visible = flagField(record, "visible");
        effect.category = intField(record, "category");
        effect.subCategory = textField(record, "subCategory");
        effect.colorRange = textField(record, "colorRange");
        // Wrapping sum: the lists keep well inside int, a corrupt value must not trap.
        effect.effectID = static_cast<int>(static_cast<unsigned>(intField(record, "effectID")) +
                                           static_cast<unsigned>(effect.category));
        entries.push_back(std::move(effect));
    }
    // Effects with equal names keep their order in the list. Names compare by character code, so
    // capitals come before small letters.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TZEffect& a, const TZEffect& b) { return a.name < b.name; });
    effectIcons_.insert(effectIcons_.end(), std::make_move_iterator(entries.begin()),
                        std::make_move_iterator(entries.end()));
}

void TZEffectFactory::loadDemoPhotos() {
    demoPhotos_.clear();
    for (const XMLValue& record : readXMLRecords("DemoPhotos", "DemoPhotos")) {
        DemoPhoto photo;
        photo.demoPhotoID = intField(record, "demoPhotoID");
        photo.filePath = textField(record, "filePath");
        photo.ipadFilePath = textField(record, "ipadFilePath");
        photo.visible = flagField(record, "visible");
        // Hidden photos are dropped at loading, so getDemoPhoto does not find them either.
        if (photo.visible) demoPhotos_.push_back(std::move(photo));
    }
}

// ---- Lookups ----

std::vector<TZEffect> TZEffectFactory::getEffectsByCategory(int category, bool sortByName) const {
    std::vector<TZEffect> entries;
    for (const TZEffect& effect : effectIcons_) {
        // The visible flag is not looked at here; it travels with the copy for the caller to use.
        if (effect.category == category) entries.push_back(effect);
    }
    if (sortByName) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TZEffect& a, const TZEffect& b) { return a.name < b.name; });
    } else {
        // The sort is stable, so within one subCategory the effects stay in the order of
        // effectIcons_.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TZEffect& a, const TZEffect& b) { return a.subCategory < b.subCategory; });
    }
    return entries;
}

// The first record with the id wins. The id comes as a float, as the layer's properties hold it;
// the comparison is exact for ids up to 16777216, and a fractional id matches nothing.
std::string TZEffectFactory::getEffectIcon(float effectID) const {
    for (const TZEffect& effect : effectIcons_) {
        if (static_cast<float>(effect.effectID) == effectID) return effect.iconPath;
    }
    return kNoEffectIcon;
}

std::string TZEffectFactory::getEffectName(float effectID) const {
    for (const TZEffect& effect : effectIcons_) {
        if (static_cast<float>(effect.effectID) == effectID) return effect.name;
    }
    return kNoEffectName;
}

// The loop does not stop at a match, so the last line of a category wins.
std::string TZEffectFactory::getHelpText(int categoryID) const {
    const TZHelpText* found = nullptr;
    for (const TZHelpText& line : helpTextArray_) {
        if (line.categoryID == categoryID) found = &line;
    }
    return found ? found->helpText : std::string(kDefaultHelpText);
}

// The last record with the id wins, and 0 is returned for an unknown id.
int TZEffectFactory::getCategoryID(int effectID) const {
    int category = 0;
    for (const TZEffect& effect : effectIcons_) {
        if (effect.effectID == effectID) category = effect.category;
    }
    return category;
}

// The first record with the id decides: an empty name or "blank" gives nothing, even if a later
// record with that id has a picture.
std::optional<std::string> TZEffectFactory::getElementImageName(int effectID) const {
    for (const TZEffect& effect : effectIcons_) {
        if (effect.effectID != effectID) continue;
        if (effect.imageName.empty() || effect.imageName == "blank") return std::nullopt;
        return effect.imageName;
    }
    return std::nullopt;
}

std::optional<DemoPhoto> TZEffectFactory::getDemoPhoto(int demoPhotoID) const {
    for (const DemoPhoto& photo : demoPhotos_) {
        if (photo.demoPhotoID == demoPhotoID) return photo;
    }
    return std::nullopt;
}
