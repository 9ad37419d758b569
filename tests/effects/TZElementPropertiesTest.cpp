/*
 * Checks how a record of 70 fields gets its defaults, is reset, copied, archived, decoded and
 * parsed from XML. The field list macro is expanded into a table of names and member pointers, so
 * a test can walk the whole record and compare each value, as text, with tables written out by
 * hand. Several tests first scramble a fresh record, run one operation and then look field by
 * field at what was rewritten and what kept its scrambled value. Archive tests also read the raw
 * keys, so that key order and coder are fixed apart from the decoder.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <variant>

#include "effects/TZElementProperties.h"
#include "platform/foundation/Log.h"
#include "tests/effects/ArchivedPropertiesTestSupport.h"

using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;
using T = TZElementProperties;

namespace {

// Field names and members only; every rule is checked against the tables below.
using Ref = std::variant<float T::*, int64_t T::*, bool T::*, std::optional<std::string> T::*>;
struct Field {
    std::string name;
    Ref ref;
};
// Built once from the macro list, so a field added there joins every loop by itself. It then also
// needs a row in kDefaults, where a missing name makes at() throw, and the count of 70 has to be
// raised.
const std::vector<Field>& allFields() {
    static const std::vector<Field> fields = {
#define TZ_FIELD(type, n, ...) {#n, Ref(&T::n)},
        TZ_ELEMENT_PROPERTIES_FIELDS(TZ_FIELD)
#undef TZ_FIELD
    };
    return fields;
}

std::string show(float v) {
    char buf[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.3f becomes "0.3" and 1.0f becomes "1". That lets the tables use plain decimals. The buffer
    // is not null-terminated, so the string is built from the start and end pointers.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
std::string show(int64_t v) { return std::to_string(v); }
std::string show(bool v) { return v ? "true" : "false"; }
// The quotes keep a present string apart from an absent one: the text none shows as "none" in
// quotes, an empty optional without them.
std::string show(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "none"; }

std::string valueOf(const T& r, const Field& f) {
    // The visitor is instantiated for each member pointer type, and the type of the member then
    // picks the matching show overload.
    return std::visit([&](auto member) { return show(r.*member); }, f.ref);
}

// Distinct values that differ from every default.
void scramble(T& r) {
    // Counts fields in list order, so the first gets 101.25, 1001 or "text1" by its type. Flags
    // can only be flipped: they become true, except visible, which starts true. The record must
    // therefore be fresh, as a second call would flip the flags back to their defaults.
    int i = 0;
    for (auto& f : allFields()) {
        ++i;
        std::visit(
            [&](auto member) {
                using V = std::decay_t<decltype(r.*member)>;
                // The branches have to be if constexpr, because the lambda is compiled for every
                // member type and, for example, the string assignment would not compile for a
                // float.
                if constexpr (std::is_same_v<V, float>) r.*member = 100.25f + float(i);
                else if constexpr (std::is_same_v<V, int64_t>) r.*member = 1000 + i;
                else if constexpr (std::is_same_v<V, bool>) r.*member = !(r.*member);
                else r.*member = "text" + std::to_string(i);
            },
            f.ref);
    }
}

// The record as written down for it: every default.
const std::map<std::string, std::string> kDefaults = {
    {"effectID", "-1"}, {"elementType", "0"}, {"elementName", "\"Element\""}, {"imageName", "none"},
    {"depth", "1"}, {"brightness", "1"}, {"angle", "0"}, {"scaleXY", "1"}, {"aspectRatio", "1"},
    {"offsetX", "0"}, {"offsetY", "0"}, {"blendMode", "0"}, {"rotateToSource", "false"},
    {"randomize", "false"}, {"gamma", "1"}, {"saturation", "1"}, {"exposure", "1"}, {"blurSize", "0"},
    {"motionBlurSizeX", "0"}, {"motionBlurSizeY", "0"}, {"colorTintR", "1"}, {"colorTintG", "1"},
    {"colorTintB", "1"}, {"colorTintOverlayR", "0.5"}, {"colorTintOverlayG", "0.5"},
    {"colorTintOverlayB", "0.5"}, {"rgbSplit", "0"}, {"glowSizeX", "0"}, {"glowSizeY", "0"},
    {"glowIntensity", "0"}, {"glowColorR", "1"}, {"glowColorG", "1"}, {"glowColorB", "1"},
    {"arrayCount", "0"}, {"arraySpread", "0"}, {"arrayColorVariance", "0.3"}, {"arrayScaleVariance", "0.7"},
    {"arrayType", "0"}, {"triggerScaleX", "0"}, {"triggerScaleY", "0"}, {"lightPositionX", "0"},
    {"lightPositionY", "0"}, {"sourceBrightness", "1"}, {"artifactBrightness", "1"}, {"edgeGlare", "1"},
    {"name", "none"}, {"flipX", "false"}, {"flipY", "false"}, {"visible", "true"}, {"fog", "0"},
    {"centerObject", "false"}, {"alphaSupport", "false"}, {"flipSupport", "false"}, {"blurSupport", "false"},
    {"maskSupport", "false"}, {"elementSupport", "false"}, {"opacitySupport", "false"}, {"fogSupport", "false"},
    {"glowSupport", "false"}, {"skySupport", "false"}, {"blendSupport", "false"}, {"dragSupport", "false"},
    {"bokehSupport", "false"}, {"overlaySupport", "false"}, {"skyOverlaySupport", "false"},
    {"tempSupport", "false"}, {"skyScaleY", "1"}, {"tempurature", "0.5"}, {"verticalFade", "0.35"},
    {"filterID", "0"},
};

// The fields reset puts back (the light position has its own rule).
const std::set<std::string> kResetFields = {
    "brightness", "angle", "scaleXY", "aspectRatio", "gamma", "saturation", "exposure", "blurSize",
    "motionBlurSizeX", "motionBlurSizeY", "colorTintR", "colorTintG", "colorTintB", "colorTintOverlayR",
    "colorTintOverlayG", "colorTintOverlayB", "rgbSplit", "glowSizeX", "glowSizeY", "glowIntensity",
    "glowColorR", "glowColorG", "glowColorB", "sourceBrightness", "artifactBrightness", "edgeGlare", "flipX",
    "flipY", "visible", "fog", "skyScaleY", "tempurature", "verticalFade", "filterID",
};

// The archive: every key, in order, with its coder.
const std::vector<std::pair<std::string, char>> kArchiveKeys = {
    {"effectID", 'F'}, {"name", 'O'}, {"elementType", 'F'}, {"depth", 'F'}, {"brightness", 'F'},
    {"angle", 'F'}, {"scaleXY", 'F'}, {"skyScaleY", 'F'}, {"aspectRatio", 'F'}, {"offsetX", 'F'},
    {"offsetY", 'F'}, {"blendMode", 'I'}, {"rotateToSource", 'B'}, {"randomize", 'B'}, {"gamma", 'F'},
    {"saturation", 'F'}, {"exposure", 'F'}, {"blurSize", 'F'}, {"motionBlurSizeX", 'F'},
    {"motionBlurSizeY", 'F'}, {"colorTintR", 'F'}, {"colorTintG", 'F'}, {"colorTintB", 'F'},
    {"colorTintOverlayR", 'F'}, {"colorTintOverlayG", 'F'}, {"colorTintOverlayB", 'F'}, {"rgbSplit", 'F'},
    {"glowSizeX", 'F'}, {"glowSizeY", 'F'}, {"glowIntensity", 'F'}, {"glowColorR", 'F'}, {"glowColorG", 'F'},
    {"glowColorB", 'F'}, {"arrayCount", 'F'}, {"arraySpread", 'F'}, {"arrayColorVariance", 'F'},
    {"arrayScaleVariance", 'F'}, {"arrayType", 'F'}, {"triggerScaleX", 'F'}, {"triggerScaleY", 'F'},
    {"lightPositionX", 'F'}, {"lightPositionY", 'F'}, {"sourceBrightness", 'F'}, {"artifactBrightness", 'F'},
    {"edgeGlare", 'F'}, {"flipX", 'B'}, {"flipY", 'B'}, {"visible", 'B'}, {"fog", 'F'}, {"alphaSupport", 'B'},
    {"flipSupport", 'B'}, {"blurSupport", 'B'}, {"maskSupport", 'B'}, {"elementSupport", 'B'},
    {"glowSupport", 'B'}, {"skySupport", 'B'}, {"blendSupport", 'B'}, {"dragSupport", 'B'},
    {"bokehSupport", 'B'}, {"skyOverlaySupport", 'B'}, {"fogSupport", 'B'}, {"tempSupport", 'B'},
    {"tempurature", 'F'}, {"verticalFade", 'F'}, {"filterID", 'I'},
};
// Fields that the archive does not carry: 70 fields less these five leaves the 65 keys above.
// After a round trip they hold what the zeroed base gives them, not what the saved record had.
const std::set<std::string> kUnarchived = {"elementName", "imageName", "centerObject", "opacitySupport",
                                           "overlaySupport"};

const foundation::ArchiveClasses kClasses = {foundation::archiveClass<T>()};

// Writes only the given keys, as another writer might.
std::shared_ptr<T> decodePartial(std::function<void(KeyedArchiver&)> write) {
    return recordtest::decodePartial<T>(std::move(write));
}

} // namespace

TEST(TZElementProperties, FreshRecordHoldsTheDefaults) {
    // The loops see only what the macro lists, so a field dropped from it would go unnoticed
    // without this count.
    ASSERT_EQ(allFields().size(), 70u);
    T r;
    for (auto& f : allFields()) EXPECT_EQ(valueOf(r, f), kDefaults.at(f.name)) << f.name;
}

TEST(TZElementProperties, InitPropertiesLeavesOpacityAndOverlaySupport) {
    T r;
    scramble(r);
    r.initProperties();
    for (auto& f : allFields()) {
        // Scrambling turned both flags from false to true and initProperties does not write them,
        // so true is what must be left. All other fields must be back at their defaults.
        bool untouched = f.name == "opacitySupport" || f.name == "overlaySupport";
        EXPECT_EQ(valueOf(r, f), untouched ? "true" : kDefaults.at(f.name)) << f.name;
    }
}

TEST(TZElementProperties, ResetPutsBackExactlyTheUserEdits) {
    T r;
    scramble(r);  // every flag flipped: dragSupport and centerObject now true
    // A snapshot by value, needed because the fields outside kResetFields are expected to keep
    // their scrambled values: brightness goes back to 1, while depth stays as it was.
    T before = r;
    r.resetProperties();
    for (auto& f : allFields()) {
        // Left out here because their result depends on dragSupport and centerObject, which the
        // cases below go through one combination at a time.
        if (f.name == "lightPositionX" || f.name == "lightPositionY") continue;
        std::string expected = kResetFields.count(f.name) ? kDefaults.at(f.name) : valueOf(before, f);
        EXPECT_EQ(valueOf(r, f), expected) << f.name;
    }

    // The light position survives a reset only when both flags are false, as in the first row,
    // where 120 and -40 stay. Either flag alone is enough to put it back to 0, 0.
    struct Case {
        bool drag, center;
        float x, y;
    } cases[] = {{false, false, 120, -40}, {true, false, 0, 0}, {false, true, 0, 0}, {true, true, 0, 0}};
    for (auto& c : cases) {
        T p;
        p.dragSupport = c.drag;
        p.centerObject = c.center;
        p.lightPositionX = 120;
        p.lightPositionY = -40;
        // None of these five is at its default, so a reset that touched one of them would show in
        // any of the four flag combinations.
        p.depth = 0.4f;
        p.offsetX = 10;
        p.offsetY = 20;
        p.blendMode = 1;
        p.effectID = 5003;
        p.resetProperties();
        EXPECT_EQ(p.lightPositionX, c.x) << c.drag << c.center;
        EXPECT_EQ(p.lightPositionY, c.y) << c.drag << c.center;
        EXPECT_EQ(p.depth, 0.4f);
        EXPECT_EQ(p.offsetX, 10);
        EXPECT_EQ(p.offsetY, 20);
        EXPECT_EQ(p.blendMode, 1);
        EXPECT_EQ(p.effectID, 5003);
    }
}

TEST(TZElementProperties, CopyTakesAllButOpacityAndOverlaySupport) {
    T r;
    scramble(r);
    // Both flags must be true in the source, or the false expected in the copy would prove nothing
    // about their being left out.
    ASSERT_TRUE(r.opacitySupport && r.overlaySupport);
    auto copy = r.getCopy();
    for (auto& f : allFields()) {
        bool excluded = f.name == "opacitySupport" || f.name == "overlaySupport";
        EXPECT_EQ(valueOf(*copy, f), excluded ? "false" : valueOf(r, f)) << f.name;
    }
    // One string is replaced and the other changed in place, to show that the copy's text can be
    // edited either way without reaching the source.
    copy->name = "changed";
    copy->elementName->append("!");
    EXPECT_NE(r.name, copy->name);
    EXPECT_NE(r.elementName, copy->elementName);
}

TEST(TZElementProperties, ArchiveWritesTheGoldenKeysAndReadsThemBack) {
    T r;
    scramble(r);
    r.effectID = 5003;
    r.filterID = 7;
    // Made with the copy constructor and not getCopy, which would drop opacitySupport and
    // overlaySupport. They go in as true, so reading them back as false shows that the archive
    // left them out.
    auto data = KeyedArchiver::archivedData(std::make_shared<T>(r));

    recordtest::RawArchive raw(data);
    plist_t object = raw.top("root");
    EXPECT_EQ(raw.className(object), "TZElementProperties");
    auto keys = raw.keys(object);
    // Fatal on a mismatch, because the loop below uses one index for both lists and would run past
    // the end of the shorter kArchiveKeys.
    ASSERT_EQ(keys.size(), kArchiveKeys.size());
    ASSERT_EQ(kArchiveKeys.size(), 65u);
    std::map<std::string, const Field*> byName;
    for (auto& f : allFields()) byName[f.name] = &f;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& [key, coder] = kArchiveKeys[i];
        EXPECT_EQ(keys[i].key, key) << "position " << i + 1;
        EXPECT_EQ(keys[i].coder, coder) << key;
        std::string stored = coder == 'O'   ? show(std::optional<std::string>(keys[i].text))
                             : coder == 'B' ? show(keys[i].number != 0)
                             : coder == 'I' ? show(int64_t(keys[i].number))
                                            : show(float(keys[i].number));
        EXPECT_EQ(stored, valueOf(r, *byName.at(key))) << key;
    }

    auto back = KeyedUnarchiver::unarchivedObjectOfClass<T>(data, kClasses);
    ASSERT_TRUE(back);
    for (auto& f : allFields()) {
        // Index 3 is the optional string alternative of Ref, so elementName and imageName come
        // back as none and the three flags as false. Reordering the variant would break this test.
        std::string expected = kUnarchived.count(f.name) ? (f.ref.index() == 3 ? "none" : "false") : valueOf(r, f);
        EXPECT_EQ(valueOf(*back, f), expected) << f.name;
    }
    EXPECT_EQ(back->filterID, 7);
    EXPECT_EQ(back->effectID, 5003.0f);
}

TEST(TZElementProperties, DecodingStartsFromAZeroedBase) {
    auto back = decodePartial([](KeyedArchiver& c) {
        c.encodeFloat(5003, "effectID");
        c.encodeInt64(1, "blendMode");
    });
    ASSERT_TRUE(back);
    // The base for decoding is not a fresh record. A new record has scaleXY 1, visible true and
    // elementName "Element", but with those keys absent they read 0, false and none.
    auto zero = T::zeroed();
    for (auto& f : allFields()) {
        if (f.name == "effectID" || f.name == "blendMode") continue;
        EXPECT_EQ(valueOf(*back, f), valueOf(*zero, f)) << f.name;
    }
    EXPECT_EQ(back->effectID, 5003);
    EXPECT_EQ(back->blendMode, 1);
    EXPECT_EQ(back->scaleXY, 0) << "a missing scaleXY reads 0, not 1";
    EXPECT_FALSE(back->elementName);
    EXPECT_FALSE(back->visible);
}

TEST(TZElementProperties, HostileValuesReadSafely) {
    auto back = decodePartial([](KeyedArchiver& c) {
        // Each value is wrong for its field in a different way: not a number, too large for a
        // float, too large for an integer, infinite, or stored under another type. Decoding must
        // still return a record.
        c.encodeDouble(NAN, "scaleXY");
        c.encodeDouble(1e300, "depth");
        c.encodeDouble(1e30, "filterID");
        c.encodeDouble(-INFINITY, "blendMode");
        c.encodeInt64(7, "name");
        c.encodeString(std::string("yes"), "visible");
        c.encodeFloat(2.9f, "flipX");
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scaleXY, 0);
    EXPECT_EQ(back->depth, 0) << "beyond float range";
    // A finite number beyond the integer range is clamped to the limit, whereas the infinite
    // blendMode below reads 0 and not the lowest integer.
    EXPECT_EQ(back->filterID, INT64_MAX);
    EXPECT_EQ(back->blendMode, 0);
    EXPECT_FALSE(back->name);
    EXPECT_FALSE(back->visible);
    // In an archive 2.9 counts as true. The XML form is stricter: there a 2 reads false.
    EXPECT_TRUE(back->flipX);
}

TEST(TZElementProperties, ParseXMLReadsItsFieldsAndSetsTheFixedOnes) {
    T r;
    scramble(r);
    // Kept for the fields that parseXML must leave alone, which are compared with it at the end.
    T before = r;
    ASSERT_TRUE(r.parseXML(R"(<?xml version="1.0"?>
        <TZElementProperties>
          <effectID>6001</effectID>
          <depth> -0.75xyz</depth>
          <angle>abc</angle>
          <scaleXY>.5</scaleXY>
          <brightness>1e999</brightness>
          <elementName>  Caustic </elementName>
          <imageName></imageName>
          <rotateToSource>1</rotateToSource>
          <randomize>2</randomize>
          <filterID>9</filterID>
          <blendMode>2</blendMode>
          <offsetX>3</offsetX><offsetX>4</offsetX>
        </TZElementProperties>)"));
    EXPECT_EQ(r.effectID, 6001);
    // Leading space is skipped and reading stops at the first character that does not fit, so "
    // -0.75xyz" gives -0.75. Text with no number at the front, such as the angle's, gives 0.
    EXPECT_EQ(r.depth, -0.75f);
    EXPECT_EQ(r.angle, 0);
    EXPECT_EQ(r.scaleXY, 0.5f);
    EXPECT_EQ(r.brightness, 0) << "not finite";
    // The space around the text is trimmed. An element with no text, like imageName, reads as none
    // and not as an empty string.
    EXPECT_EQ(r.elementName, "Caustic");
    EXPECT_FALSE(r.imageName);
    EXPECT_TRUE(r.rotateToSource);
    EXPECT_FALSE(r.randomize) << "only 1 is true";
    EXPECT_EQ(r.gamma, 0) << "a missing element reads 0";
    EXPECT_EQ(r.offsetX, 0) << "a repeated element is a list, not text";
    // Fixed values, whatever the text says.
    EXPECT_EQ(r.blendMode, 0);
    // Scrambling made this true and gave the values below other contents, so each expected value
    // here shows that parseXML wrote it and did not just leave it.
    EXPECT_FALSE(r.alphaSupport);
    EXPECT_EQ(r.lightPositionX, 0);
    EXPECT_EQ(r.lightPositionY, 0);
    EXPECT_EQ(r.sourceBrightness, 1);
    EXPECT_EQ(r.artifactBrightness, 1);
    EXPECT_EQ(r.edgeGlare, 1);
    EXPECT_FALSE(r.name);
    // Fields outside the XML form keep their values.
    for (const char* kept : {"filterID", "triggerScaleX", "visible", "fog", "skyScaleY", "opacitySupport"}) {
        for (auto& f : allFields()) {
            if (f.name != kept) continue;
            // The text holds a filterID of 9, yet the scrambled value of 1000 plus its position in
            // the list must still be there.
            EXPECT_EQ(valueOf(r, f), valueOf(before, f)) << kept;
        }
    }
}

TEST(TZElementProperties, ParseXMLOfAnEmptyRecordReadsEveryFieldAsMissing) {
    for (const char* text :
         {"<TZElementProperties/>", "<?xml version=\"1.0\"?><TZElementProperties>  </TZElementProperties>"}) {
        T r;
        scramble(r);
        // Differs from both the default and the missing value, which are 0 for fog, so the check
        // at the end can tell a kept field from a rewritten one.
        r.fog = 0.25f;
        // An empty record still counts as a successful parse, in the self-closing form and with
        // only space inside. Depth then reads 0 rather than its default of 1.
        ASSERT_TRUE(r.parseXML(text)) << text;
        EXPECT_EQ(r.depth, 0) << text;
        EXPECT_EQ(r.effectID, 0);
        EXPECT_FALSE(r.elementName);
        EXPECT_FALSE(r.rotateToSource);
        EXPECT_EQ(r.edgeGlare, 1);
        EXPECT_FALSE(r.name);
        EXPECT_EQ(r.fog, 0.25f) << "outside the XML form";
    }
}

TEST(TZElementProperties, ParseXMLRefusesBadTextAndKeepsTheRecord) {
    // An unclosed root, a root of another name and no text at all. The first two carry a depth of
    // 2, so a value taken over before the refusal would show against the 0.4 set below.
    for (const char* text : {"<TZElementProperties><depth>2</depth>", "<Other><depth>2</depth></Other>", ""}) {
        // Created anew for each text, so every refusal has to log its own message and cannot pass
        // on that of the text before.
        foundation::Log::Capture log;
        T r;
        r.depth = 0.4f;
        r.name = "kept";
        EXPECT_FALSE(r.parseXML(text)) << text;
        EXPECT_EQ(r.depth, 0.4f);
        EXPECT_EQ(r.name, "kept");
        EXPECT_TRUE(log.contains("TZElementProperties parseXML")) << text;
    }
}
