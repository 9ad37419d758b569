/*
 * Sends brush strokes through KeyedArchiver and KeyedUnarchiver and checks which values survive. A
 * stroke starts from initBrushProperties, gets its points and placement set directly on its
 * fields, and is archived to bytes. Those bytes are read raw through RawArchive, to pin key names,
 * key order and coder letters, and decoded into a new stroke whose fields are compared. One test
 * archives a different type under the brush's class name to show how absent and ill-typed values
 * read.
 */
#include <gtest/gtest.h>

#include "effects/BrushData.h"
#include "tests/effects/ArchivedPropertiesTestSupport.h"

using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;

namespace {
const foundation::ArchiveClasses kClasses = {foundation::archiveClass<BrushData>()};
}

TEST(BrushData, InitBrushPropertiesStartsAnEmptyStroke) {
    auto b = BrushData::initBrushProperties({10.25, -3.5}, 2.0f, 1, true, 40, 0.8f);
    EXPECT_TRUE(b->points.empty());
    EXPECT_EQ(b->startPosition, Point(10.25, -3.5));
    EXPECT_EQ(b->viewScale, 2.0f);
    EXPECT_EQ(b->maskMode, 1);
    EXPECT_TRUE(b->eraseMode);
    EXPECT_EQ(b->brushSize, 40);
    EXPECT_EQ(b->brushOpacity, 0.8f);
    EXPECT_EQ(b->brushRotation, 0);
}

TEST(BrushData, ArchiveWritesNineKeysAndReadsThemBack) {
    auto b = BrushData::initBrushProperties({10.25, -3.5}, 1.5f, 2, true, 33, 0.6f);
    // 10.25 and -3.5 are exact in binary, while 0.1 and 1e-9 are not and would change if points
    // passed through floats.
    b->points = {{10.25, -3.5}, {11.125, -2}, {0.1, 1e-9}, {-400.75, 812.5}};
    b->brushRotation = 0.5f;
    auto data = KeyedArchiver::archivedData(b);

    recordtest::RawArchive raw(data);
    plist_t object = raw.top("root");
    EXPECT_EQ(raw.className(object), "BrushData");
    auto keys = raw.keys(object);
    // Compared by index, so the order in which keys are written counts as well as their names.
    // brushSize carries the same coder letter as the scales, not that of maskMode.
    const std::vector<std::pair<std::string, char>> golden = {
        {"points", 'O'},   {"startPositionX", 'F'}, {"startPositionY", 'F'}, {"viewScale", 'F'},     {"maskMode", 'I'},
        {"eraseMode", 'B'}, {"brushSize", 'F'},     {"brushOpacity", 'F'},   {"brushRotation", 'F'},
    };
    // Must stop the test on a mismatch, because the loop indexes golden by the position in keys.
    ASSERT_EQ(keys.size(), golden.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, golden[i].first);
        EXPECT_EQ(keys[i].coder, golden[i].second) << golden[i].first;
    }
    // The stroke holds a reference to the list, and the list holds references to its points, so
    // each step down needs a deref.
    plist_t list = raw.deref(plist_dict_get_item(object, "points"));
    EXPECT_EQ(raw.className(list), "NSMutableArray");
    plist_t first = raw.deref(plist_array_get_item(plist_dict_get_item(list, "NS.objects"), 0));
    EXPECT_EQ(raw.className(first), "NSValue");
    EXPECT_EQ(recordtest::RawArchive::string(plist_dict_get_item(first, "NS.pointval")), "{10.25, -3.5}");

    auto back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(data, kClasses);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->points, b->points) << "same points, same order";
    EXPECT_EQ(back->startPosition, Point(10.25, -3.5));
    EXPECT_EQ(back->viewScale, 1.5f);
    EXPECT_EQ(back->maskMode, 2);
    EXPECT_TRUE(back->eraseMode);
    EXPECT_EQ(back->brushSize, 33);
    EXPECT_EQ(back->brushOpacity, 0.6f);
    EXPECT_EQ(back->brushRotation, 0.5f);
}

TEST(BrushData, StartPositionIsStoredAsFloats) {
    // 1e40 lies beyond the largest float, about 3.4e38, and 0.1 has no exact float, hence the
    // comparison with double(0.1f) below.
    auto b = BrushData::initBrushProperties({0.1, 1e40}, 1, 0, false, 1, 1);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(KeyedArchiver::archivedData(b), kClasses);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startPosition.x, double(0.1f));
    EXPECT_EQ(back->startPosition.y, 0) << "beyond float range is refused";
}

TEST(BrushData, MissingOrDamagedPointListReadsEmpty) {
    // Borrows BrushData's archive name, so the unarchiver builds a BrushData from an object that
    // wrote two keys.
    struct Partial : foundation::Archivable {
        const char* archiveClassName() const override { return BrushData::kArchiveClassName; }
        void encodeWithCoder(KeyedArchiver& c) const override {
            foundation::ArchiveArray a;
            // One real point and one string that merely looks like a point: the bad item costs the
            // whole list, not just itself.
            a.items = {foundation::ArchiveValue(Point(1, 2)), foundation::ArchiveValue("{3, 4}")};
            c.encodeValue(a, "points");
            // 2^40 does not fit 32 bits; it reads back as INT32_MAX instead of being cut to its
            // low bits, which are 0.
            c.encodeInt64(int64_t(1) << 40, "maskMode");
        }
    };
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(
        KeyedArchiver::archivedData(std::make_shared<Partial>()), kClasses);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->points.empty()) << "a list holding a non-point is refused";
    EXPECT_EQ(back->maskMode, INT32_MAX);
    EXPECT_EQ(back->viewScale, 0);
}

TEST(BrushData, PlacementGoesUnderFourKeysOfItsOwn) {
    auto b = BrushData::initBrushProperties({1, 2}, 1, 0, true, 1, 1);
    b->points = {{1, 2}};
    b->hasPlacement = true;
    b->placementLight = {-12.5, 30};
    b->placementScale = 1.5f;
    b->placementRotation = -90;
    auto data = KeyedArchiver::archivedData(b);
    recordtest::RawArchive raw(data);
    auto keys = raw.keys(raw.top("root"));
    ASSERT_EQ(keys.size(), 13u);
    // Indices 9 to 12 are the placement keys, which follow the nine that a plain stroke writes.
    for (size_t i = 9; i < 13; ++i) EXPECT_EQ(keys[i].coder, 'F') << keys[i].key;

    auto back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(data, kClasses);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasPlacement);
    EXPECT_EQ(back->placementLight, Point(-12.5, 30));
    EXPECT_EQ(back->placementScale, 1.5f);
    EXPECT_EQ(back->placementRotation, -90);

    // Without them, or with a scale that places nothing, a stroke has none.
    b->hasPlacement = false;
    back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(KeyedArchiver::archivedData(b), kClasses);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasPlacement);
    // The flag is raised again so that the zero scale alone accounts for the stroke reading back
    // without a placement.
    b->hasPlacement = true;
    b->placementScale = 0;
    back = KeyedUnarchiver::unarchivedObjectOfClass<BrushData>(KeyedArchiver::archivedData(b), kClasses);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasPlacement);
}
