// The colour-filter presets of the effect layers, the filter layer's
// overlays and the lens-texture layer: cover scale, blend modes, mirroring
// that survives resizes and opacity pushes, one opacity value, ids outside
// the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "effects/Overlay.h"
#include "effects/TZFilterLayer.h"
#include "effects/TZTextureLayer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/gl/DrawLog.h"
#include "tests/effects/ElementTestSupport.h"

namespace {

// Writes small solid-colour pictures into the fixture's bundle before each test, so every expected
// scale below follows from the sizes chosen here. The tests then drive a layer through its setters
// and check the record, the child nodes and the scales or opacity that result. Changing a
// picture's size or file name in the setup means recomputing those expectations.
class LensLayersTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        useDevice(testsupport::phoneProfile(), 1.0f);
        // Width and height differ on purpose: stretched over 300x400, a 64x32 overlay needs 4.6875
        // across and 12.5 down, so a uniform scale or swapped axes would fail.
        for (const char* name : {"softVignette.png", "cyanotypeFilter.png", "sepiaFilter.png", "scanlinesGreen.png"})
            writePNG(bundle_.file(name), solidImage(64, 32, 200, 180, 160, 255));
        // Square 600x600 pictures make the cover scale depend on the layer's longer side alone:
        // 400 / 600 for a 300x400 layer.
        writePNG(bundle_.file("filmGrain2.png"), solidImage(600, 600, 40, 40, 40, 255));
        writePNG(bundle_.file("bigRoundSpotsTexture.jpg"), solidImage(600, 600, 40, 40, 40, 255));
        writePNG(bundle_.file("anamorphicDustTexture.jpg"), solidImage(600, 600, 40, 40, 40, 255));
    }
    // Counts direct children only. Used to show that a replaced overlay or texture has left the
    // layer instead of staying beneath its successor.
    static int childrenTagged(const engine::Node& node, int tag) {
        int n = 0;
        for (const auto& child : node.children()) n += child->tag() == tag;
        return n;
    }
};

TEST_F(LensLayersTest, EffectLayerPresetTintsTheElementsAndKeepsTheUsersSaturation) {
    auto layer = TZEffectLayer::create({100, 100});
    auto element = makeElement();
    layer->addChild(element);
    layer->setSaturation(0.5f);  // the user's SAT

    // storedId is the id the record should hold after the call, 0 for ids outside the list. s is
    // the factor the preset puts on the user's saturation, and r, g, b are the tint.
    struct Case {
        int64_t id, storedId;
        float s, r, g, b;
    };
    const Case cases[] = {
        {9, 9, 0.3f, 0.244f, 0.2912f, 0.2976f},
        {1, 1, 1.0f, 0.3824f, 0.4984f, 0.5864f},
        {12, 12, 0.0f, 0.5f, 0.5f, 0.5f},
        {17, 0, 1.0f, 0.5f, 0.5f, 0.5f},  // outside the list: none
        {-3, 0, 1.0f, 0.5f, 0.5f, 0.5f},
    };
    // The presets are applied one after another to the same layer, so each row also shows that
    // nothing of the previous preset's tint or factor is left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        layer->setEffectLayerFilter(c.id);
        const TZElementProperties& record = *layer->elementProperties();
        EXPECT_EQ(record.filterID, c.storedId);
        EXPECT_NEAR(record.colorTintOverlayR, c.r, 1e-5);
        EXPECT_NEAR(record.colorTintOverlayG, c.g, 1e-5);
        EXPECT_NEAR(record.colorTintOverlayB, c.b, 1e-5);
        EXPECT_NEAR(element->e0()->colorTintOverlayR, c.r, 1e-5);
        EXPECT_NEAR(element->e0()->colorTintOverlayB, c.b, 1e-5);
        // The record keeps the user's 0.5 while the element gets the product. For preset 9 that is
        // 0.5 * 0.3 = 0.15. If the product were written back into the record, each further preset
        // would shrink it again.
        EXPECT_FLOAT_EQ(record.saturation, 0.5f);
        EXPECT_FLOAT_EQ(element->e()->saturation, 0.5f * c.s);
    }
    // An edit push keeps the filter's factor beside the user's value.
    layer->setEffectLayerFilter(8);
    // Edits go into a copy and take effect only through setEffectProperties, the same route an
    // edit panel's push takes.
    auto edited = layer->elementProperties()->getCopy();
    edited->saturation = 0.75f;
    layer->setEffectProperties(edited);
    // Preset 8 has the factor 0.4, so the element ends at 0.3 here, and at 0.4 once the user's
    // value goes to 1.
    EXPECT_FLOAT_EQ(element->e()->saturation, 0.75f * 0.4f);
    layer->setSaturation(1.0f);
    EXPECT_FLOAT_EQ(element->e()->saturation, 0.4f);
}

TEST_F(LensLayersTest, FilterLayerShowsThePresetsOverlayStretchedOverThePhoto) {
    auto layer = TZFilterLayer::create({300, 400});
    // Indexed by filter id. A null entry means the filter has no overlay picture; the last entry,
    // 17, is the first id past the list.
    const char* expected[18] = {nullptr,
                                nullptr,
                                "softVignette.png",
                                "softVignette.png",
                                nullptr,
                                "softVignette.png",
                                "softVignette.png",
                                "softVignette.png",
                                "softVignette.png",
                                "softVignette.png",
                                "softVignette.png",
                                "cyanotypeFilter.png",
                                "cyanotypeFilter.png",
                                "sepiaFilter.png",
                                nullptr,
                                nullptr,
                                "scanlinesGreen.png",
                                nullptr};
    for (int id = 0; id <= 17; ++id) {
        SCOPED_TRACE(id);
        const char* file = TZFilterLayer::overlayFile(id);
        EXPECT_EQ(file ? std::string(file) : "", expected[id] ? std::string(expected[id]) : "");
        // Filter 12 has an overlay, so ids without one must actually remove a child, and ids with
        // one must replace it and still leave a count of one.
        layer->setLensFilter(12);  // something to replace
        layer->setLensFilter(id);
        layer->updateSize({300, 400});
        EXPECT_EQ(layer->lensFilterTypeID(), id == 17 ? 0 : id);
        EXPECT_EQ(childrenTagged(*layer, TZFilterLayer::kOverlayTag), expected[id] ? 1 : 0);
        EXPECT_EQ(layer->lensFilter() != nullptr, expected[id] != nullptr);
        if (const auto& overlay = layer->lensFilter()) {
            EXPECT_EQ(overlay->parent(), layer.get());
            EXPECT_FLOAT_EQ(overlay->scaleX(), 300.0f / 64.0f);
            EXPECT_FLOAT_EQ(overlay->scaleY(), 400.0f / 32.0f);
            // With these factors an opaque texel multiplies the photo: a red of 200 leaves 200/255
            // of the red beneath it, and the photo's own term drops out because one minus alpha is
            // 0.
            EXPECT_EQ(overlay->blendFunc(), (engine::BlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}));
        }
    }
}

TEST_F(LensLayersTest, TextureCoversThePhotoInItsBlendMode) {
    auto layer = TZTextureLayer::create({300, 400});
    layer->setLensTexture(2);
    ASSERT_NE(layer->lensTexture(), nullptr);
    EXPECT_EQ(childrenTagged(*layer, TZTextureLayer::kTextureTag), 1);
    // Cover takes the larger of 300 / 600 and 400 / 600 for both axes, so the picture keeps its
    // proportions and its width, 400, overhangs the 300 wide layer.
    EXPECT_FLOAT_EQ(layer->lensTexture()->scaleX(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(layer->lensTexture()->scaleY(), 2.0f / 3.0f);
    EXPECT_EQ(TZTextureLayer::blendModeOf(2), 2);
    EXPECT_EQ(layer->lensTexture()->blendFunc(), (engine::BlendFunc{GL_DST_COLOR, GL_ONE}));

    // Replaces texture 2 directly, without clearing first: there must still be one tagged child,
    // and the blend function must be that of the new id.
    layer->setLensTexture(4);
    EXPECT_EQ(childrenTagged(*layer, TZTextureLayer::kTextureTag), 1);
    EXPECT_EQ(layer->lensTexture()->blendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE}));

    // Cropped on the longer side after a resize too.
    layer->updateSize({1200, 300});
    // 1200 / 600 beats 300 / 600, so the scale is 2 and the picture's height of 1200 is cropped to
    // 300.
    EXPECT_FLOAT_EQ(layer->lensTexture()->scaleX(), 2.0f);

    // Only the first pass has a texture to remove; the other two check that an id outside the list
    // leaves an already empty layer empty.
    for (int64_t none : {0, 24, -1}) {
        layer->setLensTexture(none);
        EXPECT_EQ(layer->lensTexture(), nullptr) << none;
        EXPECT_EQ(childrenTagged(*layer, TZTextureLayer::kTextureTag), 0) << none;
        EXPECT_EQ(layer->lensTextureTypeID(), 0) << none;
    }
}

TEST_F(LensLayersTest, MirroringSurvivesResizesAndOpacityPushes) {
    auto layer = TZTextureLayer::create({300, 400});
    layer->setLensTexture(5);
    auto panel = layer->elementProperties()->getCopy();
    panel->flipX = true;
    panel->brightness = 0.5f;
    layer->setEffectProperties(panel);
    const auto& texture = layer->lensTexture();
    // Mirroring is carried by the sign of the scale, its size still being the cover scale of 2/3.
    EXPECT_FLOAT_EQ(texture->scaleX(), -2.0f / 3.0f);
    EXPECT_FLOAT_EQ(texture->scaleY(), 2.0f / 3.0f);
    // The record's brightness serves as the texture's opacity: 0.5 * 255 = 127.5, cut down to 127.
    EXPECT_EQ(texture->opacity(), 127);

    // Two opacity pushes, then the resize every slot creation runs.
    panel->brightness = 0.6f;
    // The same record is pushed twice because an implementation that negated the current scale
    // would mirror back on the second push. The doubled resize checks the same for updateSize, and
    // also that recomputing the scale does not lose the sign.
    layer->setEffectProperties(panel);
    layer->setEffectProperties(panel);
    layer->updateSize({300, 400});
    layer->updateSize({300, 400});
    EXPECT_FLOAT_EQ(texture->scaleX(), -2.0f / 3.0f);
    EXPECT_EQ(texture->opacity(), 153);
    // One opacity: the canvas reports what the panel set.
    EXPECT_FLOAT_EQ(layer->customOpacity(), 0.6f);

    // Swapping the axes in one push shows that a cleared flag restores a positive scale, while the
    // other axis turns negative on its own.
    panel->flipX = false;
    panel->flipY = true;
    panel->brightness = 7.0f;  // held at full
    layer->setEffectProperties(panel);
    EXPECT_FLOAT_EQ(texture->scaleX(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(texture->scaleY(), -2.0f / 3.0f);
    EXPECT_EQ(texture->opacity(), 255);

    // A new texture starts from a reset record at 0.8.
    layer->setLensTexture(4);
    EXPECT_FALSE(layer->elementProperties()->flipX);
    EXPECT_FALSE(layer->elementProperties()->flipY);
    EXPECT_FLOAT_EQ(layer->customOpacity(), 0.8f);
    EXPECT_FLOAT_EQ(layer->elementProperties()->brightness, 0.8f);
    // The previous texture was mirrored vertically, so a positive scale shows that the reset
    // reached the node as well as the record. The opacity below is 0.8 * 255 = 204.
    EXPECT_GT(layer->lensTexture()->scaleY(), 0.0f);
    EXPECT_EQ(layer->lensTexture()->opacity(), 204);
}

TEST_F(LensLayersTest, WithoutATextureEditsChangeNothingAndAMissingPictureGivesNone) {
    auto layer = TZTextureLayer::create({300, 400});
    auto panel = layer->elementProperties()->getCopy();
    panel->flipX = true;
    layer->setEffectProperties(panel);
    // With no texture to act on, the push is dropped and not stored, so a later texture cannot
    // inherit the flip.
    EXPECT_FALSE(layer->elementProperties()->flipX);
    layer->setLensTexture(7);  // no picture in this bundle
    EXPECT_EQ(layer->lensTexture(), nullptr);
    EXPECT_EQ(childrenTagged(*layer, TZTextureLayer::kTextureTag), 0);
}

// The cells of a picture with colour, one texel around a cell included.
TEST(OverlayCellsTest, KeepsTheCellsATexelWithColourCanBeSampledFrom) {
    // Coordinates are written relative to the cell size so the cases hold if it changes. The
    // offsets 4 and 5 must stay at least one texel away from a cell's edges, which needs cells of
    // 7 texels or more.
    const int k = Overlay::Cells::kCellTexels;
    using Cell = std::pair<int, int>;
    struct Case {
        int x, y;
        std::set<Cell> kept;
    };
    // A lit texel keeps its own cell and any cell within one texel of it, since linear sampling
    // near an edge reads the neighbour. Texel k is the first of column 1 and touches column 0, so
    // both stay. Texel (2k - 1, k - 1) is the last of cell (1, 0) and touches three more. At the
    // picture's own corner there is no neighbour to keep.
    const Case cases[] = {
        {-1, -1, {}},  // all black
        {k + 4, 5, {{1, 0}}},
        {k, 5, {{0, 0}, {1, 0}}},                                  // the first texel of a cell
        {2 * k - 1, k - 1, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},      // a corner
        {3 * k - 1, 2 * k - 1, {{2, 1}}},                           // the picture's corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        gfx::Image picture = solidImage(3 * k, 2 * k, 0, 0, 0, 255);
        // One level in a single channel is the faintest possible colour, so a threshold above zero
        // would fail here. A negative x leaves the picture black, which must give a cell list
        // without runs and not a null one.
        if (c.x >= 0) picture.pixel(c.x, c.y)[2] = 1;
        auto cells = Overlay::Cells::of(picture);
        ASSERT_NE(cells, nullptr);
        std::set<Cell> kept;
        // Runs are half-open in rows and columns. The insert must succeed each time because a cell
        // covered by two runs would be drawn twice, and additive blending would then add its light
        // twice.
        for (const Overlay::Cells::Run& run : cells->runs)
            for (int r = run.r0; r < run.r1; ++r)
                for (int col = run.c0; col < run.c1; ++col) EXPECT_TRUE(kept.insert({col, r}).second);
        EXPECT_EQ(kept, c.kept);
    }
}

// Vertices of the draws of one texture since the DrawLog's reset.
int verticesDrawn(GLuint texture) {
    int n = 0;
    for (const gl::DrawRecord& d : gl::DrawLog::shared().draws()) n += d.texture0 == texture ? d.count : 0;
    return n;
}

// Over an opaque backdrop the texture draws only the pieces of its picture
// with colour, and the picture stays the same but for rounding (a level at
// most, where a texture coordinate interpolated over a piece rounds the
// other way); mirrored and in both additive modes, magnified by a scale that
// is not whole.
TEST_F(LensLayersTest, TextureOverAnOpaqueBackdropDrawsOnlyWhereItHasColour) {
    const int k = Overlay::Cells::kCellTexels;
    // Specks strewn over a grid of cells, some cells left black.
    gfx::Image specks = solidImage(12 * k, 8 * k, 0, 0, 0, 255);
    // A fixed seed and wrapping 32-bit arithmetic give the same specks on every run. With 60
    // specks over 96 cells, at least 36 cells hold no speck of their own.
    uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        uint8_t* p = specks.pixel(int(seed >> 8) % specks.width(), int(seed >> 20) % specks.height());
        p[0] = 250, p[1] = 160, p[2] = 90;
    }
    // Overwrites the solid picture from the setup, which has colour everywhere and would leave no
    // cell to skip. Must come before the textures are set below.
    writePNG(bundle_.file("filmGrain2.png"), specks);
    writePNG(bundle_.file("discDustTexture.jpg"), specks);
    // The height decides the cover scale: 197 / 8 gives 24.625 pixels per cell against 270 / 12 =
    // 22.5, so cell edges mostly fall between pixels, where rounding differences can show.
    const int w = 270, h = 197;

    for (int64_t id : {2, 8})
        for (bool flip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "texture " << id << (flip ? " mirrored" : ""));
            auto layer = TZTextureLayer::create({double(w), double(h)});
            layer->setLensTexture(id);
            ASSERT_NE(layer->lensTexture(), nullptr);
            auto record = layer->elementProperties()->getCopy();
            record->flipX = flip;
            layer->setEffectProperties(record);
            layer->setRenderMode(true);
            layer->setPosition({w / 2.0, h / 2.0});
            const GLuint texture = layer->lensTexture()->texture()->name();

            // Renders the layer into a fresh target and returns the pixels, with the number of
            // vertices spent on the texture. Both calls differ only in the opaque flag, so any
            // difference in the pictures comes from drawing by cells.
            auto draw = [&](bool opaque, int& vertices) {
                layer->setOpaqueBackdrop(opaque);
                auto rt = engine::RenderTexture::createInPixels(w, h);
                // The backdrop must not be black: texture 2 multiplies its colour by what lies
                // beneath, so over black its specks would vanish and the comparison would prove
                // nothing.
                rt->beginWithClear(0.3f, 0.5f, 0.7f, 1.0f);
                // Reset after the target is cleared and stopped before the readback, so the count
                // covers the layer's visit alone.
                gl::DrawLog::shared().reset();
                layer->visit();
                vertices = verticesDrawn(texture);
                gl::DrawLog::shared().stop();
                rt->end();
                std::optional<gfx::Image> picture = rt->readImage(true);
                // An EXPECT because the ASSERT macros return without a value, which does not
                // compile in a lambda returning an image.
                EXPECT_TRUE(picture.has_value());
                return picture ? *picture : gfx::Image();
            };
            int wholeVertices = 0, cellVertices = 0;
            const gfx::Image whole = draw(false, wholeVertices);
            const gfx::Image cells = draw(true, cellVertices);
            // Six vertices are the two triangles of a single quad; more than six means the picture
            // was split into pieces.
            EXPECT_LE(wholeVertices, 6);
            EXPECT_GT(cellVertices, 6);
            ASSERT_EQ(whole.byteCount(), cells.byteCount());
            int lit = 0, rounded = 0, worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Counts pixels that differ from the centre one. On a blank render this stays
                    // 0, so two equally empty pictures cannot pass as a match.
                    lit += std::memcmp(whole.pixel(x, y), whole.pixel(w / 2, h / 2), 4) != 0;
                    int off = 0;
                    for (int c = 0; c < 4; ++c)
                        off = std::max(off, std::abs(whole.pixel(x, y)[c] - cells.pixel(x, y)[c]));
                    rounded += off != 0;
                    worst = std::max(worst, off);
                }
            EXPECT_GT(lit, 4);  // the specks are there
            EXPECT_LE(worst, 1);
            // Integer division makes the limit 270 * 197 / 1000 = 53, so at most 52 pixels may be
            // off, each by a single level.
            EXPECT_LT(rounded, w * h / 1000);
        }
}

} // namespace
