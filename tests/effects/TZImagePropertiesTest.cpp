/*
 * Checks the defaults, reset, copying and keyed archiving of the image adjustment record. Most
 * tests fill a record with scramble, put it through one operation and compare field by field,
 * walking floatFields for the plain floats and naming the remaining fields one at a time.
 * expectDefaults serves both the fresh and the reset record. The archive test compares the raw
 * keys, their order and coders before it decodes the same bytes, and the last test decodes partial
 * archives written by hand. customHasAlpha is checked apart, as it does not follow the other
 * fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "effects/TZImageProperties.h"
#include "tests/effects/ArchivedPropertiesTestSupport.h"

using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;
using T = TZImageProperties;
using Color = TZImageProperties::Color;

namespace {

const foundation::ArchiveClasses kClasses = {foundation::archiveClass<T>()};

// The archive: every key, in order, with its coder.
const std::vector<std::pair<std::string, char>> kArchiveKeys = {
    {"customGamma", 'F'},       {"customSaturation", 'F'},  {"customBlur", 'F'},        {"customExposure", 'F'},
    {"customRGBSplit", 'F'},    {"customAspectRatio", 'F'}, {"customGlowIntensity", 'F'},
    {"filterIntensity", 'F'},   {"lensFilterTypeID", 'F'},  {"customVignette", 'F'},    {"customTopGradient", 'F'},
    {"customPolarScale", 'F'},  {"customPlanetScale", 'F'}, {"customRepeats", 'F'},     {"customBlockOffset", 'F'},
    {"customRotate", 'F'},      {"customInvert", 'B'},      {"customInversionX", 'F'},  {"customInversionY", 'F'},
    {"customMelt", 'F'},        {"customTiltShift", 'F'},   {"customExpand", 'F'},      {"customSpiral", 'F'},
    {"customTunnel", 'F'},
};

// Every float field by key, for distinct values.
std::vector<std::pair<std::string, float T::*>> floatFields() {
    // These 22 floats, with lensFilterTypeID and the bool customInvert, make up the 24 archive
    // keys. lensFilterTypeID is left out although its coder is a float, because the member is not
    // a float. A new archived float belongs both here and in kArchiveKeys.
    return {{"customGamma", &T::customGamma},
            {"customSaturation", &T::customSaturation},
            {"customBlur", &T::customBlur},
            {"customExposure", &T::customExposure},
            {"customRGBSplit", &T::customRGBSplit},
            {"customAspectRatio", &T::customAspectRatio},
            {"customGlowIntensity", &T::customGlowIntensity},
            {"filterIntensity", &T::filterIntensity},
            {"customVignette", &T::customVignette},
            {"customTopGradient", &T::customTopGradient},
            {"customPolarScale", &T::customPolarScale},
            {"customPlanetScale", &T::customPlanetScale},
            {"customRepeats", &T::customRepeats},
            {"customBlockOffset", &T::customBlockOffset},
            {"customRotate", &T::customRotate},
            {"customInversionX", &T::customInversionX},
            {"customInversionY", &T::customInversionY},
            {"customMelt", &T::customMelt},
            {"customTiltShift", &T::customTiltShift},
            {"customExpand", &T::customExpand},
            {"customSpiral", &T::customSpiral},
            {"customTunnel", &T::customTunnel}};
}

void scramble(T& r) {
    // The values run from 10.5 to 31.5 in steps of one, so no two fields share a value and a
    // swapped pair shows up. Halves are exact in binary, which lets the tests compare with
    // EXPECT_EQ.
    float v = 10.5f;
    for (auto& [key, member] : floatFields()) r.*member = v++;
    r.lensFilterTypeID = 12;
    r.customInvert = true;
    // From here on the fields have no archive key. They still get values unlike the defaults, so
    // the round trip can show that they were not carried over.
    r.customHasAlpha = true;
    r.customMotionBlur = {3, 4};
    r.customGlow = {5, 6};
    r.customTintOverlay = {0.1f, 0.2f, 0.3f, 0.4f};
    r.customGlowColor = {0.6f, 0.7f, 0.8f, 0.9f};
}

std::shared_ptr<T> decodePartial(std::function<void(KeyedArchiver&)> write) {
    // Keys that the callback does not write stay absent from the archive, which is how the tests
    // reach the decoder's fallback values.
    return recordtest::decodePartial<T>(std::move(write));
}

// customHasAlpha is not compared here because its expected value depends on the caller: false in a
// fresh record, but still true after a reset of a scrambled one.
void expectDefaults(const T& r) {
    EXPECT_EQ(r.customGamma, 1);
    EXPECT_EQ(r.customSaturation, 1);
    EXPECT_EQ(r.customExposure, 1);
    EXPECT_EQ(r.customBlur, 0);
    EXPECT_EQ(r.customMotionBlur, Point(0, 0));
    EXPECT_EQ(r.customTintOverlay, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(r.customRGBSplit, 0);
    EXPECT_EQ(r.customGlow, Point(0, 0));
    EXPECT_EQ(r.customGlowIntensity, 0);
    EXPECT_EQ(r.customGlowColor, (Color{1, 0.3f, 0, 1}));
    EXPECT_EQ(r.customAspectRatio, 1);
    EXPECT_EQ(r.filterIntensity, 1);
    EXPECT_EQ(r.lensFilterTypeID, 0);
    EXPECT_EQ(r.customVignette, 0);
    EXPECT_EQ(r.customTopGradient, 0);
    EXPECT_EQ(r.customPolarScale, 6);
    EXPECT_EQ(r.customPlanetScale, 1);
    EXPECT_EQ(r.customRepeats, 1);
    EXPECT_EQ(r.customBlockOffset, 0);
    EXPECT_EQ(r.customRotate, 0);
    EXPECT_FALSE(r.customInvert);
    EXPECT_EQ(r.customInversionX, 0);
    EXPECT_EQ(r.customInversionY, 0);
    EXPECT_EQ(r.customMelt, 0);
    EXPECT_EQ(r.customTiltShift, 0);
    EXPECT_EQ(r.customExpand, 1);
    EXPECT_EQ(r.customSpiral, 0);
    EXPECT_EQ(r.customTunnel, 0);
}

} // namespace

TEST(TZImageProperties, FreshRecordHoldsTheDefaults) {
    T r;
    expectDefaults(r);
    EXPECT_FALSE(r.customHasAlpha);
}

TEST(TZImageProperties, ResetAndInitSetEverythingButHasAlpha) {
    // Both operations have to pass the same checks, each on its own scrambled record.
    for (auto op : {&T::resetProperties, &T::initProperties}) {
        T r;
        scramble(r);
        r.lensFilterTypeID = 5;
        (r.*op)();
        expectDefaults(r);
        EXPECT_TRUE(r.customHasAlpha);
    }
}

TEST(TZImageProperties, CopyTakesAllButHasAlpha) {
    T r;
    scramble(r);
    auto c = r.getCopy();
    for (auto& [key, member] : floatFields()) EXPECT_EQ((*c).*member, r.*member) << key;
    EXPECT_EQ(c->lensFilterTypeID, 12);
    EXPECT_TRUE(c->customInvert);
    EXPECT_EQ(c->customMotionBlur, r.customMotionBlur);
    EXPECT_EQ(c->customGlow, r.customGlow);
    EXPECT_EQ(c->customTintOverlay, r.customTintOverlay);
    EXPECT_EQ(c->customGlowColor, r.customGlowColor);
    // The source holds true here, so false shows that the copy keeps its own starting value.
    EXPECT_FALSE(c->customHasAlpha);
}

TEST(TZImageProperties, ArchiveWritesTheGoldenKeysAndReadsThemBack) {
    T r;
    scramble(r);
    // The record is copied by its constructor, not by getCopy, so this test does not depend on
    // which fields getCopy takes.
    auto data = KeyedArchiver::archivedData(std::make_shared<T>(r));
    recordtest::RawArchive raw(data);
    plist_t object = raw.top("root");
    EXPECT_EQ(raw.className(object), "TZImageProperties");
    auto keys = raw.keys(object);
    // The loop indexes both lists with one counter, so a wrong size has to stop the test before it
    // reads past the end.
    ASSERT_EQ(keys.size(), 24u);
    ASSERT_EQ(kArchiveKeys.size(), 24u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, kArchiveKeys[i].first) << "position " << i + 1;
        EXPECT_EQ(keys[i].coder, kArchiveKeys[i].second) << kArchiveKeys[i].first;
        if (keys[i].key != "lensFilterTypeID") continue;
        EXPECT_EQ(keys[i].number, 12.0) << "the preset id as a float";
    }

    auto back = KeyedUnarchiver::unarchivedObjectOfClass<T>(data, kClasses);
    ASSERT_TRUE(back);
    for (auto& [key, member] : floatFields()) EXPECT_EQ((*back).*member, r.*member) << key;
    EXPECT_EQ(back->lensFilterTypeID, 12);
    EXPECT_TRUE(back->customInvert);
    // The unarchived fields take fixed values, whatever was saved.
    EXPECT_EQ(back->customMotionBlur, Point(0, 0));
    EXPECT_EQ(back->customGlow, Point(0, 0));
    EXPECT_EQ(back->customTintOverlay, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Decoding gives a glow colour of its own, not the {1, 0.3, 0, 1} of a fresh record.
    EXPECT_EQ(back->customGlowColor, (Color{0, 0.5f, 0.8f, 1}));
    EXPECT_FALSE(back->customHasAlpha);
}

TEST(TZImageProperties, DecodingAbsentAndOddValues) {
    auto empty = decodePartial([](KeyedArchiver&) {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->customGamma, 1) << "absent gamma reads 1";
    // Absent keys do not fall back to the fresh defaults: customPolarScale would be 6 and
    // customExpand 1 there.
    EXPECT_EQ(empty->customSaturation, 0) << "other absent keys read 0";
    EXPECT_EQ(empty->customPolarScale, 0);
    EXPECT_EQ(empty->customExpand, 0);
    EXPECT_EQ(empty->lensFilterTypeID, 0);

    // The stored number is cut toward zero, so 12.7 gives 12 and -3.9 gives -3. NaN and infinity
    // give 0, and finite values beyond the integer range stop at its ends.
    struct Case {
        double stored;
        int64_t id;
    } cases[] = {{12.7, 12}, {-3.9, -3}, {16, 16}, {NAN, 0}, {INFINITY, 0}, {1e30, INT64_MAX}, {-1e30, INT64_MIN}};
    for (auto& c : cases) {
        auto r = decodePartial([&](KeyedArchiver& k) {
            k.encodeDouble(c.stored, "lensFilterTypeID");
            k.encodeFloat(0.25f, "customGamma");
        });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->lensFilterTypeID, c.id) << c.stored;
        EXPECT_EQ(r->customGamma, 0.25f);
    }
    // A present but unreadable gamma is not absent: it reads 0.
    auto nanGamma = decodePartial([](KeyedArchiver& k) { k.encodeDouble(NAN, "customGamma"); });
    EXPECT_EQ(nanGamma->customGamma, 0);
}
