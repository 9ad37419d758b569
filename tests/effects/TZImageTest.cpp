// The photo sprite: drawn into a render texture pixel for pixel, through the
// photo shader of the build's bundle and a small gradient of the test's own.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "effects/TZImage.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/DrawLog.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TextShape.h"

using engine::RenderTexture;
using testsupport::imagePixel;
using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

// A vertical ramp: opaque black in the top row, transparent in the bottom one.
gfx::Image blackTopRamp(int w, int h) {
    // The height must be at least 2, since the alpha divides by h - 1. With 16 rows, row 0 gets
    // 255, row 1 gets 238 and row 15 gets 0.
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.pixel(x, y)[3] = uint8_t(std::lround(255.0 * (h - 1 - y) / (h - 1)));
    return img;
}

// Every pixel a different colour, the extremes included, and one pixel
// half transparent.
gfx::Image testPhoto() {
    gfx::Image img(8, 4);
    // The twelve colours repeat over the 32 pixels: index 12, at x 4 and y 1, is red again, and
    // the half transparent entry lands on (3, 1) and (7, 2).
    const RGBA colours[] = {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},   {255, 255, 255, 255},
                            {0, 0, 0, 255},       {128, 128, 128, 255}, {230, 120, 40, 255}, {20, 160, 150, 255},
                            {10, 20, 30, 255},    {250, 240, 200, 255}, {1, 254, 127, 255}, {200, 100, 50, 128}};
    int i = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x, ++i) {
            const RGBA& c = colours[i % std::size(colours)];
            for (int k = 0; k < 4; ++k) img.pixel(x, y)[k] = uint8_t(c[k]);
        }
    return img;
}

RGBA premultiplied(const gfx::Image& straight, int x, int y) {
    const uint8_t* p = straight.pixel(x, y);
    const int a = p[3];
    // Adding 127 before dividing rounds to the nearest value. The half transparent entry (200,
    // 100, 50, 128) becomes (100, 50, 25, 128).
    return {(p[0] * a + 127) / 255, (p[1] * a + 127) / 255, (p[2] * a + 127) / 255, a};
}

// Gives each test a running GL engine, a private folder with a gradient picture and search paths
// that lead to it. Sprites look up their shader and gradient when they are created, so a test that
// wants other files or paths must arrange them before it makes its sprite.
class TZImageTest : public EngineGLTest {
protected:
    void SetUp() override {
        EngineGLTest::SetUp();
        writePNG(bundle_.file(TZImage::kFilterTextureName), blackTopRamp(4, 16));
        useBundle(true);
        // The provider is static and would carry over from one test to the next, so it is cleared
        // both here and in TearDown.
        TZImage::setViewSizeProvider({});
    }
    void TearDown() override {
        TZImage::setViewSizeProvider({});
        EngineGLTest::TearDown();
    }

    // The test's gradient first, then (with the shader) the build's bundle.
    void useBundle(bool withBuildBundle) {
        // The list is built anew on each call, so passing false takes the build's bundle out again
        // after SetUp has put it in.
        std::vector<std::string> paths{bundle_.path()};
        if (withBuildBundle) paths.push_back(ORVANTA_TEST_BUNDLE);
        engine::FileUtils::sharedFileUtils().setSearchPaths(paths);
    }

    // One frame of the sprite alone, filling a render texture of its size.
    static gfx::Image render(TZImage& photo) {
        // The target has the sprite's unscaled size, and anchor and position are set to zero, so
        // target pixel (x, y) shows photo pixel (x, y). The sprite keeps that anchor and position
        // afterwards.
        const Size size = photo.contentSize();
        auto rt = RenderTexture::createInPixels(int(size.width), int(size.height));
        EXPECT_NE(rt, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and an empty image is returned here.
        if (!rt) return {};
        photo.setAnchorPoint({0, 0});
        photo.setPosition({0, 0});
        // Over a fully transparent target the premultiplied blend leaves the sprite's own output
        // as it is, so the tests can compare it directly.
        rt->beginWithClear(0, 0, 0, 0);
        photo.visit();
        rt->end();
        auto image = rt->readImage(true);
        EXPECT_TRUE(image.has_value());
        return image ? *image : gfx::Image();
    }

    // Tests compare a sprite's program with this one to tell whether the photo shader or the
    // fallback is in use.
    static engine::GLProgramPtr standardProgram() {
        return engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor);
    }

    // gtest makes a new fixture object for each test, so files added or removed in this folder do
    // not reach the next test.
    testsupport::TempDir bundle_;
};

TEST_F(TZImageTest, NeutralRecordDrawsThePhotoUnchangedAndHiddenColourDrawsBlack) {
    const gfx::Image source = testPhoto();
    auto photo = TZImage::spriteWithCGImage(source);
    // Without a texture or the photo shader the pixel checks below would fail for an unrelated
    // reason, so these stop the test first.
    ASSERT_NE(photo->texture(), nullptr);
    ASSERT_NE(photo->shaderProgram(), standardProgram()) << "the bundle's photo shader builds";
    ASSERT_NE(photo->filterTexture(), nullptr);

    gfx::Image shown = render(*photo);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            EXPECT_TRUE(pixelNear(shown, x, y, premultiplied(source, x, y), 1)) << x << "," << y;

    // Hiding works through the node's colour, which turns black while alpha stays: the half
    // transparent pixel is expected as (0, 0, 0, 128).
    photo->setVisibleRGB(false);
    EXPECT_FALSE(photo->visibleRGB());
    EXPECT_EQ(photo->color(), (engine::Color3B{0, 0, 0}));
    shown = render(*photo);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            EXPECT_TRUE(pixelNear(shown, x, y, {0, 0, 0, source.pixel(x, y)[3]}, 1)) << x << "," << y;
    // The adjustment record is untouched by hiding, so showing the colours again needs no values
    // restored.
    EXPECT_FLOAT_EQ(photo->ip()->customGamma, 1.0f);

    photo->setVisibleRGB(true);
    EXPECT_TRUE(pixelNear(render(*photo), 0, 0, {255, 0, 0, 255}, 1));
}

TEST_F(TZImageTest, DrawBindsPhotoAndGradientAndSetsTheRecordsUniforms) {
    auto photo = TZImage::spriteWithCGImage(solidImage(6, 4, 90, 90, 90, 255));
    // Held here: setIp below drops the sprite's hold on it.
    const std::shared_ptr<TZImageProperties> first = photo->ip();
    TZImageProperties& ip = *first;
    ip.customGamma = 1.2f;
    ip.customSaturation = 0.4f;
    ip.customExposure = 0.9f;
    ip.customVignette = 0.25f;
    ip.customTopGradient = 0.5f;
    ip.customTintOverlay = {0.3f, 0.6f, 0.7f, 1.0f};
    auto& log = gl::DrawLog::shared();
    // Earlier draws are dropped so that the count below covers this one render.
    log.reset();
    render(*photo);

    // The record is read by index next, so an empty log has to end the test here.
    ASSERT_EQ(log.draws().size(), 1u);
    const gl::DrawRecord& d = log.draws()[0];
    EXPECT_EQ(d.program, photo->shaderProgram()->program());
    EXPECT_EQ(d.texture0, photo->texture()->name());
    EXPECT_EQ(d.texture1, photo->filterTexture()->texture()->name());
    EXPECT_EQ(d.mode, GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(d.count, 4);
    // This blend pair expects premultiplied colour, which is why the first test compares with
    // premultiplied values.
    EXPECT_EQ(d.blendSrc, GLenum(GL_ONE));
    EXPECT_EQ(d.blendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));

    const GLuint program = photo->shaderProgram()->program();
    const auto& u = photo->shaderUniforms();
    auto uniform = [program](GLint location, int n) {
        // GL writes as many floats as the uniform's type holds, up to four for the vectors used
        // here, so the buffer is always four long and is cut to n afterwards. A value that GL did
        // not write stays -1.
        std::vector<float> v(4, -1.0f);
        glGetUniformfv(program, location, v.data());
        v.resize(size_t(n));
        return v;
    };
    // A GL program keeps its uniform values after the draw, so they can be read back here. This
    // happens before the next render, which switches to another program.
    EXPECT_EQ(uniform(u.contentSize, 2), (std::vector<float>{6, 4}));
    EXPECT_EQ(uniform(u.gamma, 1), (std::vector<float>{1.2f}));
    EXPECT_EQ(uniform(u.saturation, 1), (std::vector<float>{0.4f}));
    EXPECT_EQ(uniform(u.exposure, 1), (std::vector<float>{0.9f}));
    EXPECT_EQ(uniform(u.vignette, 1), (std::vector<float>{0.25f}));
    EXPECT_EQ(uniform(u.topGradient, 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(uniform(u.tintOverlay, 3), (std::vector<float>{0.3f, 0.6f, 0.7f}));
    GLint unit = -1;
    // A sampler uniform holds a texture unit, not a texture name. Unit 1 matches the gradient seen
    // as texture1 in the draw record.
    glGetUniformiv(program, u.filterTexture, &unit);
    EXPECT_EQ(unit, 1);

    // Another record through setIp: its values at the next draw.
    auto other = std::make_shared<TZImageProperties>();
    other->customGamma = 0.7f;
    photo->setIp(other);
    EXPECT_EQ(photo->ip(), other);
    render(*photo);
    // Drawn by the variant without the stages left neutral.
    const GLuint gammaOnly = photo->shaderProgram()->program();
    const auto& g = photo->shaderUniforms();
    // Only gamma differs from neutral in the new record, so the sprite picks a program built
    // without the other stages.
    EXPECT_NE(gammaOnly, program);
    auto gammaUniform = [&] {
        float v = -1;
        glGetUniformfv(gammaOnly, g.gamma, &v);
        return v;
    };
    EXPECT_EQ(gammaUniform(), 0.7f);
    // GL reports location -1 for a uniform that is not active in a program, so these lines show
    // that the vignette, saturation and gradient stages are really gone.
    EXPECT_EQ(g.vignette, -1);
    EXPECT_EQ(g.saturation, -1);
    EXPECT_EQ(g.filterTexture, -1);

    // Back to the values before: the first variant again, not a new one.
    *other = ip;
    // The record now holds the first values again, and the equal program name shows that the
    // earlier variant was kept and found.
    render(*photo);
    EXPECT_EQ(photo->shaderProgram()->program(), program);

    foundation::Log::Capture capture;
    // A null record is refused with one log line, and the sprite keeps the record it had, so ip()
    // does not become null this way.
    photo->setIp(nullptr);
    EXPECT_EQ(photo->ip(), other);
    EXPECT_EQ(capture.lines().size(), 1u);
}

// One adjustment at a time on a flat colour, against the shader's formulas.
TEST_F(TZImageTest, EachAdjustmentFollowsItsCurve) {
    // Worked values: exposure 2 gives 400, clipped to 255, then 200 and 100. Gamma 2 takes the
    // square root, so 200 gives about 226. Saturation scales the distance from the luma: at 2, red
    // is 124.2 + 2 * 75.8 = 275.8, clipped to 255, green is 75.8 and blue falls below 0.
    struct Case {
        const char* name;
        std::function<void(TZImageProperties&)> set;
        RGBA expected;
    };
    // Source (200, 100, 50): luma 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2.
    const Case cases[] = {
        {"exposure doubles and clips", [](auto& p) { p.customExposure = 2.0f; }, {255, 200, 100, 255}},
        {"exposure halves", [](auto& p) { p.customExposure = 0.5f; }, {100, 50, 25, 255}},
        {"gamma 2 lifts the midtones",
         [](auto& p) { p.customGamma = 2.0f; },
         {int(std::lround(255 * std::sqrt(200 / 255.0))), int(std::lround(255 * std::sqrt(100 / 255.0))),
          int(std::lround(255 * std::sqrt(50 / 255.0))), 255}},
        {"saturation 0 gives the luma", [](auto& p) { p.customSaturation = 0.0f; }, {124, 124, 124, 255}},
        {"saturation 2 pushes away from the luma",
         [](auto& p) { p.customSaturation = 2.0f; },
         {255, 76, 0, 255}},
        {"tint overlay darkens the low and lifts the high channels",
         [](auto& p) { p.customTintOverlay = {0.25f, 0.25f, 0.75f, 1.0f}; },
         {int(std::lround(255 * (1 - 2 * (1 - 200 / 255.0) * 0.75))), 50, 75, 255}},
    };
    auto photo = TZImage::spriteWithCGImage(solidImage(4, 4, 200, 100, 50, 255));
    // The tint is an overlay with 0.5 as its neutral value. A channel below half gives 2 * s * t,
    // so green 100 with 0.25 becomes 50 and blue 50 with 0.75 becomes 75. Above half it works on
    // the complements, and red 200 with 0.25 comes to about 172.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps the adjustment of the case before from adding to this
        // one.
        auto fresh = std::make_shared<TZImageProperties>();
        c.set(*fresh);
        photo->setIp(fresh);
        EXPECT_TRUE(pixelNear(render(*photo), 1, 1, c.expected, 2));
    }
}

TEST_F(TZImageTest, VignetteChangeShowsAtTheNextFrame) {
    auto photo = TZImage::spriteWithCGImage(solidImage(64, 48, 160, 160, 160, 255));
    const RGBA grey{160, 160, 160, 255};
    // The plain frame shows that corner and centre start out equal, so a later difference comes
    // from the vignette.
    gfx::Image before = render(*photo);
    EXPECT_TRUE(pixelNear(before, 0, 0, grey, 1));
    EXPECT_TRUE(pixelNear(before, 32, 24, grey, 1));

    // The value is written straight into the sprite's record without calling setIp. The sprite
    // therefore has to read the record again at each draw.
    photo->ip()->customVignette = 1.0f;
    gfx::Image after = render(*photo);
    EXPECT_TRUE(pixelNear(after, 32, 24, grey, 1));
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_LT(imagePixel(after, x, y)[0], 40);
    }
    // Darker toward the corner, the edge's middle in between.
    const int corner = imagePixel(after, 2, 2)[0], edge = imagePixel(after, 2, 24)[0],
              inner = imagePixel(after, 20, 20)[0];
    // Strict comparisons ask for a gradual falloff; a hard black frame of one shade would make
    // corner and edge equal.
    EXPECT_LT(corner, edge);
    EXPECT_LT(edge, inner);
    EXPECT_LE(inner, 160);
}

TEST_F(TZImageTest, TopGradientDarkensTheTopMoreThanTheBottom) {
    auto photo = TZImage::spriteWithCGImage(solidImage(8, 32, 200, 200, 200, 255));
    photo->ip()->customTopGradient = 0.8f;
    gfx::Image shown = render(*photo);
    // The ramp is opaque at the top, so a strength of 0.8 leaves 200 * (1 - 0.8) = 40. At the
    // bottom its alpha is 0 and the photo's 200 stays.
    EXPECT_TRUE(pixelNear(shown, 4, 0, {40, 40, 40, 255}, 8));
    EXPECT_TRUE(pixelNear(shown, 4, 31, {200, 200, 200, 255}, 2));
    // Equal neighbours are allowed, since the 16 rows of the ramp are stretched over 32 rows of
    // the photo.
    for (int y = 1; y < 32; ++y) ASSERT_GE(imagePixel(shown, 4, y)[0], imagePixel(shown, 4, y - 1)[0]) << y;
}

TEST_F(TZImageTest, MissingOrBrokenShaderIsLoggedAndTheStandardProgramDrawsThePhoto) {
    struct Case {
        const char* name;
        const char* shader;  // null: no shader file
        const char* logged;
    };
    const Case cases[] = {
        {"missing", nullptr, "TZImageShader.fsh not found"},
        {"broken", "precision mediump float;\nvoid main() { gl_FragColor = nonsense; }\n", "does not build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir shaderDir;
        // The build's bundle is left out of these paths, so a shader can come only from shaderDir,
        // which stays empty in the missing case.
        std::vector<std::string> paths{shaderDir.path(), bundle_.path()};
        engine::FileUtils::sharedFileUtils().setSearchPaths(paths);
        // The two pointers give the file's contents as a range, without the closing zero byte. The
        // file must exist before the sprite is made.
        if (c.shader) writeFile(shaderDir.file(TZImage::kShaderFileName), {c.shader, c.shader + strlen(c.shader)});

        foundation::Log::Capture capture;
        auto photo = TZImage::spriteWithCGImage(solidImage(16, 16, 30, 120, 210, 255));
        EXPECT_TRUE(capture.contains(c.logged));
        EXPECT_EQ(photo->shaderProgram(), standardProgram());
        // With the photo shader this would bring the corner close to black. The standard program
        // does not read the record, so the corner keeps the photo's colour.
        photo->ip()->customVignette = 1.0f;
        gfx::Image shown = render(*photo);
        EXPECT_TRUE(pixelNear(shown, 0, 0, {30, 120, 210, 255}, 1));
        EXPECT_TRUE(pixelNear(shown, 8, 8, {30, 120, 210, 255}, 1));
    }
}

TEST_F(TZImageTest, WithoutTheGradientPictureTheTopGradientIsOff) {
    foundation::Log::Capture capture;
    // Only the test's folder, holding the build's shader and no gradient.
    std::filesystem::remove(bundle_.file(TZImage::kFilterTextureName));
    // The build's bundle leaves the search paths below, so its shader has to be copied over or the
    // sprite would fall back to the standard program.
    std::filesystem::copy_file(std::string(ORVANTA_TEST_BUNDLE) + "/" + TZImage::kShaderFileName,
                               bundle_.file(TZImage::kShaderFileName));
    useBundle(false);
    auto photo = TZImage::spriteWithCGImage(solidImage(8, 8, 100, 150, 200, 255));
    EXPECT_EQ(photo->filterTexture(), nullptr);
    EXPECT_TRUE(capture.contains("topGradient.png"));
    // At full strength the ramp would turn the top row black, so an unchanged pixel there shows
    // that the stage is off.
    photo->ip()->customTopGradient = 1.0f;
    EXPECT_TRUE(pixelNear(render(*photo), 4, 0, {100, 150, 200, 255}, 1));
}

TEST_F(TZImageTest, TextureKeysComeFromACounterNotTheImagesAddress) {
    // emplace builds the second picture in the same storage, so both images have the same address.
    // A key made from the address would find the first sprite's red texture in the cache.
    std::optional<gfx::Image> slot;
    slot.emplace(solidImage(4, 4, 255, 0, 0, 255));
    auto first = TZImage::spriteWithCGImage(*slot);
    slot.emplace(solidImage(4, 4, 0, 0, 255, 255));  // same storage, new picture
    auto second = TZImage::spriteWithCGImage(*slot);

    EXPECT_TRUE(testsupport::matchesShape(first->textureKey(), "XXXXXXXX")) << first->textureKey();
    EXPECT_TRUE(testsupport::matchesShape(second->textureKey(), "XXXXXXXX")) << second->textureKey();
    EXPECT_NE(first->textureKey(), second->textureKey());
    auto& cache = engine::TextureCache::sharedTextureCache();
    EXPECT_EQ(cache.textureForKey(first->textureKey()), first->texture());
    EXPECT_EQ(cache.textureForKey(second->textureKey()), second->texture());
    EXPECT_TRUE(pixelNear(render(*second), 1, 1, {0, 0, 255, 255}, 1));

    // A key the cache already holds is passed over.
    const unsigned long next = std::stoul(second->textureKey(), nullptr, 16) + 1;
    char taken[16];
    std::snprintf(taken, sizeof taken, "%08lX", next);
    cache.addImage(solidImage(1, 1, 0, 0, 0, 255), taken);
    auto third = TZImage::spriteWithCGImage(*slot);
    EXPECT_NE(third->textureKey(), taken);
    // The third sprite must have a texture of its own, not the 1 by 1 picture stored under the
    // taken key.
    EXPECT_NE(third->texture(), cache.textureForKey(taken));
}

TEST_F(TZImageTest, FitFactorsAndScaledSize) {
    // In this view a 300 by 200 photo fits at 0.1, and turned a quarter at 40 / 300. The first
    // divided by the second is the expected 0.75; for the portrait photo the two swap and give 4 /
    // 3.
    TZImage::setViewSizeProvider([] { return Size(30, 40); });
    auto landscape = TZImage::spriteWithCGImage(solidImage(300, 200, 0, 0, 0, 255));
    EXPECT_FALSE(landscape->portraitPhoto());
    EXPECT_NEAR(landscape->rotateScaleFactor(), 0.75f, 1e-6);
    auto portrait = TZImage::spriteWithCGImage(solidImage(200, 300, 0, 0, 0, 255));
    EXPECT_TRUE(portrait->portraitPhoto());
    EXPECT_NEAR(portrait->rotateScaleFactor(), 4.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(portrait->initialScale(), 1.0f);
    EXPECT_FLOAT_EQ(portrait->fullSizeScale(), 1.0f);
    EXPECT_TRUE(portrait->visibleRGB());
    EXPECT_FALSE(portrait->sampleImage());

    auto photo = TZImage::spriteWithCGImage(solidImage(1000, 750, 0, 0, 0, 255));
    // Sizes are rounded up to whole pixels: 1000 / 3 = 333.3 gives 334, and 1001 * 0.5 = 500.5
    // gives 501. Products that come out whole, such as 300 by 225, stay as they are.
    photo->setScale(0.3f);
    EXPECT_EQ(photo->scaledSize(), Size(300, 225));
    photo->setScale(1.0f / 3.0f);
    EXPECT_EQ(photo->scaledSize(), Size(334, 250));
    photo->setScaleX(0.5f);
    photo->setScaleY(2.0f);
    EXPECT_EQ(photo->scaledSize(), Size(500, 1500));
    auto odd = TZImage::spriteWithCGImage(solidImage(1001, 3, 0, 0, 0, 255));
    odd->setScale(0.5f);
    EXPECT_EQ(odd->scaledSize(), Size(501, 2));
}

TEST_F(TZImageTest, LensFilterPresetsWriteTheRecord) {
    using Color = TZImageProperties::Color;
    struct Case {
        int32_t preset;
        float gamma, saturation, exposure, topGradient, vignette;
        Color tint;
    };
    const Case cases[] = {
        {1, 0.97f, 1, 0.97f, 0.3f, 0, {0.38975f, 0.4985f, 0.581f, 1}},
        {7, 0.8f, 0, 0.97f, 0.4f, 0.3f, {0.5f, 0.5f, 0.5f, 1}},
        {9, 0.94f, 0.3f, 1, 0.3f, 0, {0.26f, 0.30425f, 0.31025f, 1}},
        {12, 1, 0, 1, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
        {14, 0.97f, 0.97f, 1, 0.4f, 0.75f, {0.5f, 0.5f, 0.5f, 1}},
        {0, 1, 1, 1, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
        {99, 1, 1, 1, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
        {-3, 1, 1, 1, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
    };
    auto photo = TZImage::spriteWithCGImage(solidImage(2, 2, 0, 0, 0, 255));
    // This reference is held across the calls below, so the test relies on setLensFilter writing
    // into the existing record and not replacing it.
    auto& ip = *photo->ip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Preset 15 goes in first so that values left over from it would show up if the tested
        // preset did not write one of the fields.
        photo->setLensFilter(15);  // something to overwrite
        photo->setLensFilter(c.preset);
        // The id is stored as given even when no preset belongs to it: 99 and -3 stay in the
        // record while the adjustments go neutral.
        EXPECT_EQ(ip.lensFilterTypeID, c.preset);
        EXPECT_FLOAT_EQ(ip.customGamma, c.gamma);
        EXPECT_FLOAT_EQ(ip.customSaturation, c.saturation);
        EXPECT_FLOAT_EQ(ip.customExposure, c.exposure);
        EXPECT_FLOAT_EQ(ip.customTopGradient, c.topGradient);
        EXPECT_FLOAT_EQ(ip.customVignette, c.vignette);
        EXPECT_NEAR(ip.customTintOverlay.r, c.tint.r, 1e-6);
        EXPECT_NEAR(ip.customTintOverlay.g, c.tint.g, 1e-6);
        EXPECT_NEAR(ip.customTintOverlay.b, c.tint.b, 1e-6);
        EXPECT_FLOAT_EQ(ip.customTintOverlay.a, 1.0f);
    }
    ip.customRGBSplit = 0;
    photo->setLensFilter(10);
    // The split from preset 10 reaches the drawn record, while the separately kept own adjustments
    // still hold 0.
    EXPECT_FLOAT_EQ(ip.customRGBSplit, 1.0f);
    EXPECT_FLOAT_EQ(photo->ownAdjustments().customRGBSplit, 0.0f);
}

TEST_F(TZImageTest, NoTextureIsLoggedAtEachDrawAndNothingDrawn) {
    foundation::Log::Capture capture;
    auto photo = TZImage::spriteWithCGImage(gfx::Image());
    EXPECT_EQ(photo->texture(), nullptr);
    // Lines logged while the sprite was created are dropped, so the count below covers the two
    // visits.
    capture.clear();
    gl::DrawLog::shared().reset();
    photo->visit();
    photo->visit();
    EXPECT_EQ(std::count(capture.lines().begin(), capture.lines().end(), "TZImage texture is nil"), 2);
    EXPECT_TRUE(gl::DrawLog::shared().draws().empty());
}

TEST_F(TZImageTest, UncalledTextureAndShaderOperations) {
    auto& cache = engine::TextureCache::sharedTextureCache();
    auto photo = TZImage::spriteWithCGImage(solidImage(4, 4, 255, 0, 0, 255));
    // A copy is needed, because updateCGImage gives the sprite a new key.
    const std::string firstKey = photo->textureKey();

    photo->updateCGImage(solidImage(6, 2, 0, 255, 0, 255));
    EXPECT_NE(photo->textureKey(), firstKey);
    EXPECT_EQ(cache.textureForKey(firstKey), nullptr) << "the old texture is dropped";
    EXPECT_EQ(photo->contentSize(), Size(6, 2));
    EXPECT_TRUE(pixelNear(render(*photo), 5, 1, {0, 255, 0, 255}, 1));

    photo->clearTexture();
    // Clearing takes the texture out of the cache, but the sprite still holds its own reference.
    EXPECT_EQ(cache.textureForKey(photo->textureKey()), nullptr);
    EXPECT_NE(photo->texture(), nullptr);

    photo->updateTexture(cache.addImage(solidImage(3, 3, 0, 0, 255, 255), "blue"));
    EXPECT_EQ(photo->contentSize(), Size(3, 3));
    // Exposure 0 would draw black through the photo shader, so a blue pixel proves that the
    // standard program is used after the reset.
    photo->ip()->customExposure = 0.0f;
    photo->setFilterReset();
    EXPECT_EQ(photo->shaderProgram(), standardProgram());
    EXPECT_TRUE(pixelNear(render(*photo), 1, 1, {0, 0, 255, 255}, 1)) << "adjustments are off";

    photo->setInitialScale(0.5f);
    photo->ip()->customAspectRatio = 1.5f;
    // The own adjustments take 1.33 from this call, but the scale uses the 1.5 in the drawn
    // record: 0.5 * 1.5 = 0.75 across and 0.5 down. The custom content size widens in the same
    // way, from 3 to 4.5.
    photo->setAspectRatio(1);
    EXPECT_FLOAT_EQ(photo->ownAdjustments().customAspectRatio, 1.33f);
    EXPECT_FLOAT_EQ(photo->scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(photo->scaleY(), 0.5f);
    EXPECT_EQ(photo->getCustomContentSize(), Size(4.5, 3));
}

TEST_F(TZImageTest, FromFileRecordsTheFitScale) {
    writePNG(bundle_.file("photo.png"), solidImage(40, 20, 10, 20, 30, 255));
    TZImage::setViewSizeProvider([] { return Size(20, 30); });
    auto photo = TZImage::spriteWithFile("photo.png");
    ASSERT_NE(photo, nullptr);
    // The tighter side decides: 20 / 40 = 0.5 across against 30 / 20 = 1.5 down. The content size
    // keeps the file's own pixels.
    EXPECT_FLOAT_EQ(photo->initialScale(), 0.5f);
    EXPECT_EQ(photo->contentSize(), Size(40, 20));

    foundation::Log::Capture capture;
    EXPECT_EQ(TZImage::spriteWithFile("nothing.png"), nullptr);
    // The file opens like a PNG and then breaks off, so it is found but cannot be decoded. Both
    // kinds of failure return null, and together they log two lines.
    writeFile(bundle_.file("corrupt.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(TZImage::spriteWithFile("corrupt.png"), nullptr);
    EXPECT_EQ(capture.lines().size(), 2u);
}

} // namespace
