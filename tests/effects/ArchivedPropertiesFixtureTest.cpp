// Reads an archive written the way the phone platform's archiver writes one
// (tests/fixtures/archives/make_effect_layer_archive.py).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "effects/BrushData.h"
#include "effects/TZElementProperties.h"
#include "effects/TZImageProperties.h"

using namespace foundation;

namespace {
// A file that can't be opened gives empty bytes rather than an error, which is why the test
// asserts that the data is not empty before it decodes.
Bytes fixture() {
    std::ifstream in(std::string(ORVANTA_TEST_FIXTURES) + "/archives/effect-layer.plist", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The unarchiver is given the classes it may decode; the last test passes a shorter list to see
// one refused.
const ArchiveClasses kRecords = {archiveClass<TZElementProperties>(), archiveClass<BrushData>(),
                                 archiveClass<TZImageProperties>()};
} // namespace

TEST(ArchivedPropertiesFixture, ReadsThePlatformWrittenLayer) {
    Bytes data = fixture();
    ASSERT_FALSE(data.empty());
    KeyedUnarchiver u(data, kRecords);
    ASSERT_TRUE(u.ok()) << u.error();

    auto e = u.decodeObjectOfClass<TZElementProperties>("elementProperties");
    ASSERT_TRUE(e) << u.error();
    EXPECT_EQ(e->effectID, 6003);
    EXPECT_EQ(e->name, "Lens Flare 3");
    // The comparison is exact. 0.8 has no finite binary form, so the expected value needs the f
    // suffix to round to the same float as the field.
    EXPECT_EQ(e->brightness, 0.8f);
    EXPECT_EQ(e->saturation, 0.9f);
    EXPECT_EQ(e->lightPositionX, 120.5f);
    EXPECT_EQ(e->lightPositionY, -40.25f);
    EXPECT_EQ(e->blendMode, 1);
    EXPECT_EQ(e->filterID, 7);
    EXPECT_EQ(e->tempurature, 0.625f);
    EXPECT_EQ(e->verticalFade, 0.35f);
    EXPECT_TRUE(e->flipY);
    EXPECT_TRUE(e->visible);
    EXPECT_TRUE(e->maskSupport);
    EXPECT_FALSE(e->elementName) << "not archived";

    auto strokes = u.decodeArrayOfObjects<BrushData>("brushDataArray");
    ASSERT_TRUE(strokes) << u.error();
    // Asserted rather than expected, because the lines below index both strokes and would read out
    // of range on a shorter array.
    ASSERT_EQ(strokes->size(), 2u);
    const BrushData& first = *(*strokes)[0];
    EXPECT_EQ(first.startPosition, Point(10.25, -3.5));
    // The coordinates are binary fractions such as 10.25, so they compare exactly as doubles. The
    // first point repeats the start position.
    EXPECT_EQ(first.points, (std::vector<Point>{{10.25, -3.5}, {12.5, -3.0}, {15.75, -1.25}}));
    EXPECT_TRUE(first.eraseMode);
    EXPECT_EQ(first.maskMode, 0);
    EXPECT_EQ(first.brushSize, 40);
    EXPECT_EQ(first.brushOpacity, 0.8f);
    const BrushData& second = *(*strokes)[1];
    EXPECT_EQ(second.points, (std::vector<Point>{{-100, 64}, {-98.5, 66}}));
    EXPECT_EQ(second.maskMode, 2);
    EXPECT_EQ(second.viewScale, 2);
    EXPECT_FALSE(second.eraseMode);

    auto image = u.decodeObjectOfClass<TZImageProperties>("imageProperties");
    ASSERT_TRUE(image) << u.error();
    EXPECT_EQ(image->lensFilterTypeID, 12);
    EXPECT_EQ(image->customGamma, 0.9f);
    EXPECT_EQ(image->customSaturation, 1.2f);
    EXPECT_EQ(image->customVignette, 0.4f);
    EXPECT_EQ(image->customPolarScale, 6);
    // Checked once more at the end, so that an error raised while any of the three records was
    // decoded fails the test.
    EXPECT_TRUE(u.ok()) << u.error();
}

TEST(ArchivedPropertiesFixture, StrokesAreRefusedWhenTheirClassIsNotAllowed) {
    KeyedUnarchiver u(fixture(), {archiveClass<TZElementProperties>()});
    // Leaving BrushData off the list spoils only the strokes: the element record in the same
    // archive still decodes, and the error names the refused class.
    EXPECT_TRUE(u.decodeObjectOfClass<TZElementProperties>("elementProperties"));
    EXPECT_FALSE(u.decodeArrayOfObjects<BrushData>("brushDataArray"));
    EXPECT_EQ(u.error(), "class not allowed in keyed archive: BrushData");
}
