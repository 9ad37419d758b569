// Text labels: font names through the bundle's aliases, text bitmaps (size,
// coverage, letter spacing, vertical alignment, wrapping), text textures and
// labels drawn headless at content scale 1 and 2.
#include <pango/pangocairo.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Fonts.h"
#include "platform/engine/Label.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"

using namespace engine;
using testsupport::pixelNear;

namespace {

// Bounding box of the pixels with alpha above `threshold`; empty when none.
struct Ink {
    // The minimums start above any real coordinate and the maximums below zero, so the first inked
    // pixel sets all four, and a maxX still at -1 means that none was found.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    // Both bounds are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
    int width() const { return empty() ? 0 : maxX - minX + 1; }
    int height() const { return empty() ? 0 : maxY - minY + 1; }
};

// The comparison is strict, so threshold 0 counts even the faintest pixel, while the default 16
// leaves out weak antialiased edges.
Ink inkOf(const TextBitmap& b, int threshold = 16) {
    Ink ink;
    for (int y = 0; y < b.pixelsHigh; ++y)
        for (int x = 0; x < b.pixelsWide; ++x)
            if (b.alphaAt(x, y) > threshold) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// The same scan for four-byte pixels, with alpha in the last byte. An empty image has no rows to
// visit and gives an empty Ink.
Ink inkOf(const gfx::Image& img, int threshold = 16) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y)[3] > threshold) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// What Pango actually draws a name with: the family of the first face
// loaded for it, and the number of characters no face of the fallback
// list could show.
struct Drawn {
    std::string family;
    int weight = 0;
    int unknownGlyphs = 0;
};

// Asks Pango directly, without going through TextRenderer. Loading the font tells which face the
// name leads to, and laying out `text` tells whether the fallback faces cover the characters that
// face lacks.
Drawn drawnWith(const std::string& fontName, const std::string& text) {
    Drawn d;
    PangoContext* ctx = Fonts::context();
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fontName.c_str());
    // An absolute size is in device units, so this is 20 pixels whatever the font map's
    // resolution. Pango counts in units of 1/PANGO_SCALE.
    pango_font_description_set_absolute_size(desc, 20 * PANGO_SCALE);
    // A name that loads no font leaves the family empty and the weight 0, so the caller's
    // comparisons fail instead of crashing.
    if (PangoFont* font = pango_font_map_load_font(Fonts::fontMap(), ctx, desc)) {
        PangoFontDescription* got = pango_font_describe(font);
        // The returned string belongs to `got`, so it is copied into `d` before `got` is freed.
        d.family = pango_font_description_get_family(got);
        d.weight = pango_font_description_get_weight(got);
        pango_font_description_free(got);
        g_object_unref(font);
    }
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, desc);
    // A length of -1 means that the text ends at its null byte.
    pango_layout_set_text(layout, text.c_str(), -1);
    d.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    pango_font_description_free(desc);
    return d;
}

// A fresh load of the bundle's aliases: forgets the names already answered.
void reloadBundleFonts() {
    auto path = FileUtils::sharedFileUtils().fullPathForFilename(Fonts::kAliasFile);
    ASSERT_TRUE(path.has_value());
    ASSERT_TRUE(Fonts::loadAliases(*path));
}

// ---------------------------------------------------------------- font names

TEST(FontNames, EveryProgramNameDrawsWithItsStandIn) {
    struct Case {
        const char* name;
        const char* family;
        // On Pango's scale, where 300 is light, 400 normal and 700 bold.
        int weight;
    };
    const Case cases[] = {
        {"Avenir Light", "Lato", 300},
        {"Avenir-Light", "Lato", 300},
        {"AppleGothic", "Noto Sans CJK KR", 400},
        {"HelveticaNeue", "Nimbus Sans", 400},
        {"HelveticaNeue-Bold", "Nimbus Sans", 700},
        {"HelveticaNeue-Light", "Lato", 300},
        {"Arial", "Liberation Sans", 400},
        {"Arial-BoldMT", "Liberation Sans", 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto face = Fonts::resolve(c.name);
        // Leaves the whole test rather than this case, since the lines below dereference `face`.
        ASSERT_TRUE(face.has_value());
        EXPECT_EQ(face->family, c.family);
        EXPECT_EQ(face->weight, c.weight);

        // The face the text is really drawn with, and a CJK-capable fallback
        // behind it.
        Drawn d = drawnWith(c.name, "EMPTY 0.5 한국어 日本語 中文");
        EXPECT_EQ(d.family, c.family);
        EXPECT_EQ(d.weight, c.weight);
        // Zero means that the Korean, Japanese and Chinese samples all found a glyph, even for
        // names whose own face is a Latin one.
        EXPECT_EQ(d.unknownGlyphs, 0);

        auto bitmap = TextRenderer::render("COLOR 0.5", c.name, 20, 0);
        ASSERT_TRUE(bitmap.has_value());
        // 255 * 40 = 10200, the alpha of forty fully opaque pixels, so a nearly blank bitmap fails
        // too.
        EXPECT_GT(bitmap->coverage(), 255u * 40);
    }
}

TEST(FontNames, NamesThatResolveToNothingGiveNoText) {
    // Other tests in this process may already have asked for these names. A name that was answered
    // before would log nothing, and the count of lines below would fall short.
    reloadBundleFonts();
    // Created after the reload, so the count covers just the lookups in this test.
    foundation::Log::Capture capture;
    // "Avenir" is here because part of a known name isn't enough: "Avenir Light" resolves, but the
    // bare family doesn't. The same goes for a style that has no alias, such as
    // "HelveticaNeue-UltraLight".
    for (const char* name : {"NoSuchFontAnywhere", "", "Avenir", "HelveticaNeue-UltraLight"}) {
        SCOPED_TRACE(name);
        // Four refused calls per name make sixteen for the four names, against the four log lines
        // expected after the loop.
        EXPECT_FALSE(Fonts::resolve(name).has_value());
        EXPECT_FALSE(TextRenderer::measure("text", name, 14, 0).has_value());
        EXPECT_FALSE(TextRenderer::render("text", name, 14, 2).has_value());
        EXPECT_FALSE(TextRenderer::render("text", {50, 20}, TextAlignment::Left, VerticalTextAlignment::Top,
                                          LineBreakMode::WordWrap, name, 14, 2)
                         .has_value());
    }
    // One line per name, however often it is asked for.
    EXPECT_EQ(capture.lines().size(), 4u);
    EXPECT_TRUE(capture.contains("no font named \"NoSuchFontAnywhere\""));

    // An installed family needs no alias.
    auto dejavu = Fonts::resolve("DejaVu Sans");
    ASSERT_TRUE(dejavu.has_value());
    EXPECT_EQ(dejavu->family, "DejaVu Sans");
}

TEST(FontNames, AliasFileThatCannotBeLoadedKeepsTheCurrentOne) {
    testsupport::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // loadAliases() opens the file. The text stops inside a tag, which makes it malformed XML.
    std::ofstream(dir.file("broken.conf")) << "<fontconfig><match><edit name=";
    foundation::Log::Capture capture;
    EXPECT_FALSE(Fonts::loadAliases(dir.file("broken.conf")));
    EXPECT_FALSE(Fonts::loadAliases(dir.file("missing.conf")));
    // One line for each failed load.
    EXPECT_EQ(capture.lines().size(), 2u);
    // The aliases in force before the two failures must still answer; without them this name would
    // resolve to nothing.
    auto face = Fonts::resolve("HelveticaNeue-Bold");
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->family, "Nimbus Sans");
    EXPECT_TRUE(TextRenderer::render("x", "AppleGothic", 12, 0).has_value());
}

// --------------------------------------------------------------- text bitmaps

TEST(TextBitmap, EmptyStringIsOnePixelWithoutInk) {
    // render() and measure() differ for an empty string: the bitmap is 1 x 1 so that there is a
    // pixel to hold, while the measured size is 0 x 0. Code that sizes a bitmap from measure() has
    // to allow for this.
    auto b = TextRenderer::render("", "Avenir Light", 14, 2);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->pixelsWide, 1);
    EXPECT_EQ(b->pixelsHigh, 1);
    EXPECT_EQ(b->contentSize, Size(1, 1));
    EXPECT_EQ(b->coverage(), 0u);
    EXPECT_EQ(TextRenderer::measure("", "Avenir Light", 14, 2), Size(0, 0));
}

// Ties the two entry points together: the content size of a rendered bitmap equals what measure()
// gives for the same arguments, while the bitmap itself is larger, with sides that are powers of
// two.
TEST(TextBitmap, ShortStringFillsItsMeasuredSize) {
    auto size = TextRenderer::measure("EFFECTS", "HelveticaNeue-Light", 20, 0);
    ASSERT_TRUE(size.has_value());
    auto b = TextRenderer::render("EFFECTS", "HelveticaNeue-Light", 20, 0);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->contentSize, *size);
    EXPECT_EQ(b->pixelsWide, 128);  // about 80 wide
    EXPECT_EQ(b->pixelsHigh, 32);   // one line of 20 pixels plus leading
    EXPECT_GT(size->width, 60);
    EXPECT_LT(size->width, 110);
    EXPECT_GE(size->height, 20);
    EXPECT_LE(size->height, 30);

    // Grey is 255 everywhere; the ink lies inside the content rectangle and
    // spans most of it.
    for (size_t i = 0; i < b->pixels.size(); i += 2) ASSERT_EQ(b->pixels[i], 255);
    // Threshold 0 makes the bounds below cover the faintest edge pixels as well.
    Ink ink = inkOf(*b, 0);
    ASSERT_FALSE(ink.empty());
    // Strictly less, because columns count from 0: content 80 wide ends at column 79.
    EXPECT_LT(ink.maxX, int(size->width));
    EXPECT_LT(ink.maxY, int(size->height));
    EXPECT_GT(ink.width(), size->width * 0.85);
    EXPECT_GT(ink.height(), 12);
}

TEST(TextBitmap, TextIsSetInTheSystemFontWhateverFontItNames) {
    // The name only has to exist; every name draws the same pixels.
    auto a = TextRenderer::render("Light 42", "Avenir Light", 18, 0);
    // The two names resolve to faces of different family and weight, so equal pixels can't come
    // from both leading to the same face.
    auto b = TextRenderer::render("Light 42", "HelveticaNeue-Bold", 18, 0);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(a->contentSize, b->contentSize);
    EXPECT_EQ(a->pixels, b->pixels);
    EXPECT_TRUE(Fonts::resolve(Fonts::kSystemFamily).has_value());
}

TEST(TextBitmap, LetterSpacingWidensTheTextByOneGapPerLetter) {
    const std::string text = "OPACITY";  // 7 letters
    auto plain = TextRenderer::render(text, "Avenir Light", 20, 0);
    auto spaced = TextRenderer::render(text, "Avenir Light", 20, 6);
    ASSERT_TRUE(plain && spaced);
    double grow = spaced->contentSize.width - plain->contentSize.width;
    // Seven letters have 6 gaps between them, and a seventh after the last letter may or may not
    // count. That allows a growth from 6 * 6 = 36 to 7 * 6 = 42, with one pixel of rounding on
    // either side.
    EXPECT_GE(grow, 6 * 6 - 1);
    EXPECT_LE(grow, 7 * 6 + 1);
    EXPECT_EQ(spaced->contentSize.height, plain->contentSize.height);
    // The ink widens too (not just the box), and keeps its amount.
    EXPECT_NEAR(inkOf(*spaced).width() - inkOf(*plain).width(), 6 * 6, 2);
    // The same letters set further apart should cover about the same area; the 5% leaves room for
    // antialiasing that falls differently at the new positions.
    EXPECT_NEAR(double(spaced->coverage()), double(plain->coverage()), plain->coverage() * 0.05);

    // The texture forms' standard spacing is 2 pixels.
    auto standard = TextRenderer::render(text, "Avenir Light", 20, kDefaultTextLetterSpacing);
    // Six gaps of 2 pixels make 12, give or take one for rounding.
    EXPECT_NEAR(standard->contentSize.width - plain->contentSize.width, 6 * 2, 1);
}

TEST(TextBitmap, DimensionedBlockPlacesTheTextByVerticalAlignment) {
    const Size d{120, 80};
    // Measured with the block's width as the limit, so the line height is the one that the block's
    // text should have.
    auto line = TextRenderer::measure("Hi", "HelveticaNeue", 16, 2, d.width);
    ASSERT_TRUE(line.has_value());
    struct Case {
        VerticalTextAlignment v;
        double rectTop;  // where the drawing rectangle starts
    };
    const Case cases[] = {
        {VerticalTextAlignment::Top, 0},
        {VerticalTextAlignment::Center, (d.height - line->height) / 2},
        {VerticalTextAlignment::Bottom, d.height - line->height},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.v));
        auto b = TextRenderer::render("Hi", d, TextAlignment::Center, c.v, LineBreakMode::WordWrap, "HelveticaNeue",
                                      16, 2);
        ASSERT_TRUE(b.has_value());
        // 120 and 80 both go up to 128, the next power of two, while contentSize keeps the block
        // that was asked for.
        EXPECT_EQ(b->pixelsWide, 128);
        EXPECT_EQ(b->pixelsHigh, 128);
        EXPECT_EQ(b->contentSize, d);
        Ink ink = inkOf(*b);
        ASSERT_FALSE(ink.empty());
        // A lower bound rather than an exact match, since letters start somewhat below the top of
        // their line.
        EXPECT_GE(ink.minY, c.rectTop);
        EXPECT_LE(ink.maxY, c.rectTop + line->height);
        // "Hi" is much narrower than 120 pixels, so if it were centred its left edge would lie
        // well beyond 4.
        EXPECT_LT(ink.minX, 4);  // left aligned whatever the alignment asked
    }
}

TEST(TextBitmap, DimensionedBlockWrapsAtItsWidth) {
    const std::string text = "Tap an effect to place it on your photo";
    auto oneLine = TextRenderer::measure(text, "Avenir Light", 14, 2);
    ASSERT_TRUE(oneLine.has_value());
    // The width of 90 is far less than the sentence needs on one line, and the height of 120
    // leaves room for the wrapped lines, so none is cut off.
    auto b = TextRenderer::render(text, {90, 120}, TextAlignment::Left, VerticalTextAlignment::Top,
                                  LineBreakMode::WordWrap, "Avenir Light", 14, 2);
    ASSERT_TRUE(b.has_value());
    Ink ink = inkOf(*b);
    EXPECT_LT(ink.maxX, 90);
    // Ink leaves out the space above the first line's letters and below the last one's, so three
    // lines stay short of three full line heights. Reaching that takes a fourth.
    EXPECT_GE(ink.height(), oneLine->height * 3);  // at least four lines
    // Wrapping moves words but must not lose any, so the block carries about as much ink as the
    // same text on a single line.
    EXPECT_NEAR(double(b->coverage()),
                double(TextRenderer::render(text, "Avenir Light", 14, 2)->coverage()),
                b->coverage() * 0.05);
}

TEST(TextBitmap, UnusableSizesAreRefused) {
    foundation::Log::Capture capture;
    EXPECT_FALSE(TextRenderer::render("x", "Arial", 0, 0).has_value());
    // NaN compares false with everything, so a plain "size <= 0" check wouldn't catch it.
    EXPECT_FALSE(TextRenderer::render("x", "Arial", std::nanf(""), 0).has_value());
    EXPECT_FALSE(TextRenderer::render("x", {0, 10}, TextAlignment::Left, VerticalTextAlignment::Top,
                                      LineBreakMode::WordWrap, "Arial", 12, 0)
                     .has_value());
    // A width this large must be refused before a bitmap of that size is allocated.
    EXPECT_FALSE(TextRenderer::render("x", {1e9, 10}, TextAlignment::Left, VerticalTextAlignment::Top,
                                      LineBreakMode::WordWrap, "Arial", 12, 0)
                     .has_value());
    // One line for each of the four refusals above.
    EXPECT_EQ(capture.lines().size(), 4u);
    // Invalid UTF-8 is drawn with replacement characters, not refused.
    auto b = TextRenderer::render(std::string("ok\xff\xfe"), "Arial", 12, 0);
    // The bytes 0xff and 0xfe occur in no valid UTF-8 sequence, so this input is certain to take
    // the replacement path.
    ASSERT_TRUE(b.has_value());
    EXPECT_GT(b->coverage(), 0u);
}

// ---------------------------------------------------------------------- labels

class LabelTest : public EngineGLTest {
protected:
    // The label drawn alone into a render texture of its own size (points),
    // read back top row first.
    static gfx::Image drawn(Label& label, int widthPoints, int heightPoints) {
        auto rt = RenderTexture::create(widthPoints, heightPoints);
        // Non-fatal because ASSERT_NE can't be used in a function that returns a value; the next
        // line does the early return instead.
        EXPECT_NE(rt, nullptr);
        if (!rt) return {};
        // Puts the label's lower left corner on the texture's origin so that the text fills it.
        // The label keeps this anchor and position afterwards, so check its own anchor before
        // calling this.
        label.setAnchorPoint({0, 0});
        label.setPosition({0, 0});
        // Drawing goes to the texture only between the begin and end calls, and end() must come
        // before the pixels are read back.
        rt->beginWithClear(0, 0, 0, 0);
        label.visit();
        rt->end();
        auto img = rt->readImage(true);
        // An empty image has no ink, so tests that expect something drawn fail on it, but tests
        // that expect nothing would pass.
        return img ? *img : gfx::Image{};
    }
};

TEST_F(LabelTest, TextureIsTheTextAtContentScaleAndContentSizeIsInPoints) {
    auto at1 = Label::labelWithString("SATURATION", "HelveticaNeue-Light", 10);
    ASSERT_NE(at1->texture(), nullptr);
    Size px1 = at1->texture()->contentSizeInPixels();
    // At scale 1 a 10-point label is the same as 10-pixel text, so points and pixels agree here.
    EXPECT_EQ(px1, *TextRenderer::measure("SATURATION", "HelveticaNeue-Light", 10, 0));
    EXPECT_EQ(at1->contentSize(), px1);
    EXPECT_EQ(at1->texture()->pixelFormat(), PixelFormat::AI88);
    // The bitmap's grey stays 255 where alpha is partial, so colour isn't yet multiplied by alpha,
    // and blending has to do that.
    EXPECT_FALSE(at1->texture()->hasPremultipliedAlpha());
    EXPECT_EQ(at1->anchorPoint(), Point(0.5, 0.5));

    // Labels take the content scale when they are made, so it is changed before `at2` is created.
    useScreen(64, 64, 2.0f);
    auto at2 = Label::labelWithString("SATURATION", "HelveticaNeue-Light", 10);
    ASSERT_NE(at2->texture(), nullptr);
    Size px2 = at2->texture()->contentSizeInPixels();
    // 10 points at scale 2 are set as 20-pixel text, not as 10-pixel text enlarged.
    EXPECT_EQ(px2, *TextRenderer::measure("SATURATION", "HelveticaNeue-Light", 20, 0));
    // Text set anew at twice the size has its own rounding, so it comes out near the double and
    // not exactly on it.
    EXPECT_NEAR(px2.width, 2 * px1.width, 2);
    EXPECT_NEAR(px2.height, 2 * px1.height, 2);
    EXPECT_EQ(at2->contentSize(), Size(px2.width / 2, px2.height / 2));
    EXPECT_EQ(at2->textureRect().size, at2->contentSize());
}

TEST_F(LabelTest, KerningAppliesWithoutDimensionsAndTwoPixelsWithThem) {
    useScreen(64, 64, 2.0f);
    auto plain = Label::labelWithString("BLUR", "Avenir Light", 12);
    EXPECT_EQ(plain->kerning(), 0);
    // 12 points at scale 2 give the 24-pixel size used throughout this test.
    EXPECT_EQ(plain->texture()->contentSizeInPixels(), *TextRenderer::measure("BLUR", "Avenir Light", 24, 0));

    // Kerning is in texture pixels: not multiplied by the content scale.
    auto kerned = Label::labelWithString("BLUR", "Avenir Light", 12, 5.0);
    EXPECT_EQ(kerned->kerning(), 5.0);
    EXPECT_EQ(kerned->texture()->contentSizeInPixels(), *TextRenderer::measure("BLUR", "Avenir Light", 24, 5));

    // With dimensions: the block is the dimensions at content scale, the text
    // spaced by 2 pixels.
    auto block = Label::labelWithString("BLUR", "Avenir Light", 12, {50, 20}, TextAlignment::Center);
    ASSERT_NE(block->texture(), nullptr);
    // 50 x 20 points at scale 2 are 100 x 40 pixels, held in a texture of 128 x 64.
    EXPECT_EQ(block->texture()->contentSizeInPixels(), Size(100, 40));
    EXPECT_EQ(block->texture()->pixelsWide(), 128);
    EXPECT_EQ(block->texture()->pixelsHigh(), 64);
    EXPECT_EQ(block->contentSize(), Size(50, 20));
    EXPECT_EQ(block->verticalAlignment(), VerticalTextAlignment::Top);
    // The block is 100 pixels wide whatever the spacing, so the spacing shows only in the ink,
    // which is compared with text rendered at 2 pixels.
    Ink ink = inkOf(drawn(*block, 50, 20));
    Ink spaced = inkOf(*TextRenderer::render("BLUR", "Avenir Light", 24, 2));
    EXPECT_NEAR(ink.width(), spaced.width(), 2);
}

TEST_F(LabelTest, SetStringRedrawsOnlyWhenTheTextChanges) {
    auto label = Label::labelWithString("0.0", "HelveticaNeue-Light", 8);
    // Holding the old texture keeps its memory in use, so a new one can't get the same address and
    // pass for it in the comparisons below.
    auto first = label->texture();
    label->setString("0.0");
    EXPECT_EQ(label->texture(), first);
    label->setString("12.5");
    EXPECT_NE(label->texture(), first);
    EXPECT_EQ(label->string(), "12.5");
    EXPECT_GT(label->contentSize().width, first->contentSize().width);
    label->setString("");
    // The texture of an empty string is one pixel, and at scale 1 that is one point.
    EXPECT_EQ(label->contentSize(), Size(1, 1));
}

TEST_F(LabelTest, CachedLabelsShareTheirTextureUntilNoneHoldsIt) {
    useScreen(64, 64, 2.0f);
    auto& cache = TextureCache::sharedTextureCache();
    auto a = Label::cachedLabelWithString("GLOW", "HelveticaNeue-Light", 9);
    auto b = Label::cachedLabelWithString("GLOW", "HelveticaNeue-Light", 9);
    ASSERT_NE(a->texture(), nullptr);
    EXPECT_EQ(b->texture(), a->texture());
    EXPECT_EQ(a->contentSize(), Label::labelWithString("GLOW", "HelveticaNeue-Light", 9)->contentSize());
    // Each of these differs from the first label in one thing: the size by half a point, the text
    // by a trailing space, or the font name. A cache key that ignored or rounded any of them would
    // return the wrong text.
    for (auto other : {Label::cachedLabelWithString("GLOW", "HelveticaNeue-Light", 9.5f),
                       Label::cachedLabelWithString("GLOW ", "HelveticaNeue-Light", 9),
                       Label::cachedLabelWithString("GLOW", "Avenir Light", 9)})
        EXPECT_NE(other->texture(), a->texture());
    // Another content scale draws the text again.
    useScreen(64, 64, 1.0f);
    auto c = Label::cachedLabelWithString("GLOW", "HelveticaNeue-Light", 9);
    // `a` still holds the texture made at scale 2, so this also shows that the old entry isn't
    // handed out while it is in use.
    EXPECT_NE(c->texture(), a->texture());
    EXPECT_EQ(c->texture()->contentSizeInPixels(), *TextRenderer::measure("GLOW", "HelveticaNeue-Light", 9, 0));

    // A weak pointer watches the texture without counting as a holder. Once both labels are gone
    // the cache is the last owner, and removeUnusedTextures() must let go of it.
    std::weak_ptr<Texture2D> shared = a->texture();
    a.reset(), b.reset();
    cache.removeUnusedTextures();
    EXPECT_TRUE(shared.expired());
}

TEST_F(LabelTest, DrawsWhiteTextInItsColourAndOpacity) {
    useScreen(64, 64, 2.0f);
    auto label = Label::labelWithString("Orvanta 한글", "Avenir Light", 14);
    label->setColor({255, 120, 0});
    Size size = label->contentSize();
    // The size in points can be fractional at scale 2, so truncating and adding one keeps the last
    // column and row: 71.5 gives 72.
    gfx::Image img = drawn(*label, int(size.width) + 1, int(size.height) + 1);
    ASSERT_FALSE(img.empty());
    // Writes the picture for viewing only when the variable names a folder; the checks don't
    // depend on it.
    if (const char* dir = std::getenv("ORVANTA_TEST_SNAPSHOTS")) writePNG(std::string(dir) + "/label.png", img);

    // Full-coverage pixels carry the colour; partial ones its premultiplied share.
    Ink ink = inkOf(img);
    ASSERT_FALSE(ink.empty());
    // The ink is counted in pixels and the size in points, hence the factor 2. The 0.85 leaves
    // room for blank space at the ends of the text.
    EXPECT_GT(ink.width(), size.width * 2 * 0.85);
    int solid = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint8_t* p = img.pixel(x, y);
            if (p[3] == 255) {
                ++solid;
                ASSERT_TRUE(pixelNear({p[0], p[1], p[2], p[3]}, {255, 120, 0, 255}, 1));
            }
            // Premultiplying keeps the ratio of 120 to 255: at alpha 128 red is about 128 and
            // green about 60. Green above red would mean white had leaked in.
            ASSERT_LE(p[1], p[0]);  // never whiter than the colour
        }
    // Makes sure that the colour check inside the loop ran on enough pixels to mean something.
    EXPECT_GT(solid, 50);

    label->setOpacity(0);
    // Threshold 0, because at opacity 0 not even a faint pixel may remain.
    EXPECT_TRUE(inkOf(drawn(*label, int(size.width) + 1, int(size.height) + 1), 0).empty());
}

TEST_F(LabelTest, UnknownFontGivesALabelThatDrawsNothing) {
    // Clears the names already answered, so the single log line expected at the end doesn't depend
    // on which tests ran before.
    reloadBundleFonts();
    foundation::Log::Capture capture;
    auto label = Label::labelWithString("hidden", "NoSuchFontForLabels", 14);
    // The factory still returns a label, so callers have to check texture() and not the label
    // itself.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_EQ(label->contentSize(), Size(0, 0));
    auto block = Label::labelWithString("hidden", "NoSuchFontForLabels", 14, {40, 20}, TextAlignment::Left,
                                        VerticalTextAlignment::Center, LineBreakMode::WordWrap);
    EXPECT_EQ(block->texture(), nullptr);
    label->setString("still hidden");
    EXPECT_EQ(label->texture(), nullptr);
    // Visiting a label that has no texture must do nothing rather than dereference it.
    EXPECT_TRUE(inkOf(drawn(*label, 32, 32), 0).empty());
    // The label, the block and setString() fail on the same name, which is logged once.
    EXPECT_EQ(capture.lines().size(), 1u);
}

} // namespace
