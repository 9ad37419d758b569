// The final render: the photo's own pixel size at every content scale, the
// picture the right way up, independence from the view's zoom and pan, and
// the layers drawn unclipped but only when visible.
#include <cmath>
#include <cstring>

#include "gtest/gtest.h"
#include "platform/foundation/Log.h"
#include "platform/gl/DrawLog.h"
#include "platform/gl/StateCache.h"
#include "tests/editor/CanvasTestSupport.h"

using testsupport::pixelNear;
using testsupport::RGBA;

namespace {

class RenderFlareTest : public CanvasTest {
protected:
    // Red top half, blue bottom half.
    static gfx::Image redOverBlue(int w, int h) {
        gfx::Image img = solidImage(w, h, 0, 0, 255, 255);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x) img.pixel(x, y)[0] = 255, img.pixel(x, y)[2] = 0;
        return img;
    }
    // The slot's effect: one square of `colour`, `side` points, at `at`.
    void placeSquare(int slot, int effectID, engine::Color3B colour, double side, Point at) {
        catalogue_->recipes[effectID] = [=](TZEffectLayer& layer) { layer.addChild(square(colour, side, at)); };
        canvas_->setCurrentEffectLayerID(slot);
        canvas_->replaceCurrentEffect(effectID);
    }
};

TEST_F(RenderFlareTest, PictureHasThePhotosPixelSizeAtEveryContentScale) {
    struct Case {
        float scale;
        int w, h;
    };
    const Case cases[] = {{1, 101, 77}, {2, 101, 77}, {3, 101, 77}, {2, 64, 48}, {3, 250, 131}};
    for (const Case& c : cases) {
        useDevice(testsupport::makeProfile("iPhone10,4", services::DeviceIdiom::Phone, 160, 240, c.scale), c.scale);
        install(redOverBlue(c.w, c.h));
        gfx::ImageRef picture = canvas_->renderFlare();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.w) << c.scale;
        EXPECT_EQ(picture->height(), c.h) << c.scale;
        EXPECT_FLOAT_EQ(picture->scale(), c.scale);
        EXPECT_TRUE(picture->premultiplied());
        // Top row red, bottom row blue, to the last pixel.
        EXPECT_TRUE(pixelNear(*picture, 0, 0, {255, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(*picture, c.w - 1, 0, {255, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(*picture, c.w - 1, c.h - 1, {0, 0, 255, 255}));
        EXPECT_TRUE(pixelNear(*picture, 0, c.h - 1, {0, 0, 255, 255}));
    }
}

TEST_F(RenderFlareTest, ZoomAndPanChangeNothingAndAreReset) {
    install(redOverBlue(300, 200));
    placeSquare(1002, 5, {0, 255, 0}, 20, {30, 10});
    gfx::ImageRef reference = canvas_->renderFlare();
    ASSERT_NE(reference, nullptr);

    const auto& canvas = canvas_->canvasLayer();
    canvas->setScale(3);
    canvas_->setViewScale(3);
    canvas->setPosition(canvas->position() + Point{25, -40});
    canvas_->setViewShift({25, -40});
    gfx::ImageRef zoomed = canvas_->renderFlare();
    ASSERT_NE(zoomed, nullptr);
    ASSERT_EQ(zoomed->byteCount(), reference->byteCount());
    EXPECT_EQ(0, std::memcmp(zoomed->data(), reference->data(), reference->byteCount()));

    EXPECT_FLOAT_EQ(canvas_->viewScale(), 1);
    EXPECT_EQ(canvas_->viewShift(), (Point{0, 0}));
    EXPECT_FLOAT_EQ(canvas->scale(), 1);
    EXPECT_EQ(canvas->position(), (Point{80, 120}));
    EXPECT_FALSE(canvas_->effectLayer(1002)->renderMode());
    EXPECT_FALSE(canvas_->lensTexture()->renderMode());

    // The next frame clips the layers to the photo on screen again.
    gl::DrawLog& log = gl::DrawLog::shared();
    log.reset();
    step(0);
    const Size shown = canvas_->mainImage()->scaledSize();
    const gl::Box box{int((320 - shown.width * 2) / 2), int((480 - shown.height * 2) / 2), int(shown.width * 2),
                      int(shown.height * 2)};
    bool clipped = false;
    for (const gl::DrawRecord& draw : log.draws())
        if (draw.scissor && draw.scissorBox == box) clipped = true;
    EXPECT_TRUE(clipped);
}

TEST_F(RenderFlareTest, HiddenLayersAreLeftOutAndNothingIsClipped) {
    install(solidImage(600, 400, 0, 0, 255, 255));
    const Size shown = canvas_->mainImage()->scaledSize();
    const double k = 600 / shown.width;  // photo pixels per layer point
    // One square in the middle, one at the top right corner: far outside the
    // photo's box on screen once the canvas is laid over the picture.
    placeSquare(1000, 5, {0, 255, 0}, 10, {0, 0});
    placeSquare(1001, 6, {255, 0, 0}, 10, {shown.width / 2 - 6, shown.height / 2 - 6});

    gfx::ImageRef picture = canvas_->renderFlare();
    ASSERT_NE(picture, nullptr);
    const int cornerX = int(600 - 6 * k), cornerY = int(6 * k);
    EXPECT_TRUE(pixelNear(*picture, 300, 200, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(*picture, cornerX, cornerY, {255, 0, 0, 255}));

    canvas_->setEffectVisible(1000, false);
    picture = canvas_->renderFlare();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(pixelNear(*picture, 300, 200, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(*picture, cornerX, cornerY, {255, 0, 0, 255}));
}

// The export's last render: the same picture, byte for byte, and the photo
// gone from the canvas (its texture freed before the read-back).
TEST_F(RenderFlareTest, LastUseGivesTheSamePictureAndLetsThePhotoGo) {
    install(redOverBlue(300, 200));
    placeSquare(1002, 5, {0, 255, 0}, 20, {30, 10});
    gfx::ImageRef reference = canvas_->renderFlare();
    ASSERT_NE(reference, nullptr);
    std::weak_ptr<engine::Texture2D> texture = canvas_->mainImage()->texture();
    gfx::ImageRef last = canvas_->renderFlare(true);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->byteCount(), reference->byteCount());
    EXPECT_EQ(std::memcmp(last->data(), reference->data(), reference->byteCount()), 0);
    EXPECT_EQ(canvas_->mainImage(), nullptr);
    EXPECT_TRUE(texture.expired());
}

// Only over an opaque photo may the lens texture leave out its black: under
// a translucent one the black still adds to the alpha.
TEST_F(RenderFlareTest, TheTextureLeavesOutItsBlackOnlyOverAnOpaquePhoto) {
    gfx::Image specks = solidImage(64, 64, 0, 0, 0, 255);
    specks.pixel(10, 10)[0] = 255;
    specks.pixel(50, 50)[1] = 255;
    writePNG(bundle_.file("discDustTexture.jpg"), specks);
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        gfx::Image photo = redOverBlue(96, 64);
        if (!opaque) photo.pixel(50, 40)[3] = 200;
        install(photo);
        canvas_->setLensTexture(8);
        ASSERT_NE(canvas_->lensTexture()->lensTexture(), nullptr);
        const GLuint texture = canvas_->lensTexture()->lensTexture()->texture()->name();
        gl::DrawLog::shared().reset();
        gfx::ImageRef picture = canvas_->renderFlare();
        int vertices = 0;
        for (const gl::DrawRecord& d : gl::DrawLog::shared().draws()) vertices += d.texture0 == texture ? d.count : 0;
        gl::DrawLog::shared().stop();
        ASSERT_NE(picture, nullptr);
        // Whole: one quad. In pieces: one for each speck's cell.
        EXPECT_EQ(vertices > 6, opaque) << vertices;
    }
}

TEST_F(RenderFlareTest, NoPhotoGivesNoPicture) {
    canvas_->removeMainImage();
    foundation::Log::Capture log;
    EXPECT_EQ(canvas_->renderFlare(), nullptr);
    EXPECT_TRUE(log.contains("no photo"));
}

} // namespace
