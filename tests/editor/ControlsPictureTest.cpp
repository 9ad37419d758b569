// A slider mid-drag, the colour wheel and a strip of three texture icons over
// a canvas, drawn at content scale 2 with the bundle's "-hd" pictures and
// compared with a reference picture: a wrong draw order or blend shows.
// ORVANTA_WRITE_REFERENCE=1 writes the reference instead.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/GzControlSlider.h"
#include "editor/LensTextureIcon.h"
#include "editor/MegaJoystickSkinnedBase.h"
#include "editor/ScrollMenu.h"
#include "platform/engine/Layer.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/editor/ControlsTestSupport.h"

using namespace engine;

namespace {

// The test both reads this file and, in writing mode, replaces it, so it is a path in the fixture
// folder and not in the temporary one.
const std::string kReference = std::string(ORVANTA_TEST_FIXTURES) + "/controls/controls.png";

class ControlsPictureTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        useScreen(400, 240, 2.0f);  // 200 x 120 points
        FileUtils::sharedFileUtils().setSearchResolutionsOrder({"-hd"});
    }
    // A w x h point picture, a vertical ramp from `top` to `bottom`.
    std::string ramp(const std::string& name, int w, int h, Color3B top, Color3B bottom) {
        // At content scale 2 a point is two pixels, so a 40 x 40 point icon needs 80 x 80 pixels.
        gfx::Image img(w * 2, h * 2);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Runs from 0 in the first row to 1 in the last. A height of one point already
                // gives two rows, so the divisor is not zero for any height from 1 up. The colour
                // bytes are promoted to int before they are subtracted, so a channel may also
                // fall, as from 220 to 20.
                const double t = double(y) / (img.height() - 1);
                uint8_t* p = img.pixel(x, y);
                p[0] = uint8_t(top.r + (bottom.r - top.r) * t);
                p[1] = uint8_t(top.g + (bottom.g - top.g) * t);
                p[2] = uint8_t(top.b + (bottom.b - top.b) * t);
                p[3] = 255;
            }
        writePNG(pictures_.file(name), img);
        return name;
    }
};

TEST_F(ControlsPictureTest, ControlsOverTheCanvasMatchTheReference) {
    // The canvas: a dusk photo in the upper half over the editor's dark grey.
    scene_->addChild(LayerColor::create({28, 28, 30, 255}, 200, 120));
    auto photo = Sprite::create(ramp("photo.png", 200, 60, {40, 60, 110}, {200, 120, 70}));
    ASSERT_NE(photo, nullptr);
    // With the anchor at its corner, a photo 60 points high placed at y 60 covers y 60 to 120, the
    // upper half of the window.
    photo->setAnchorPoint({0, 0});
    photo->setPosition({0, 60});
    scene_->addChild(photo);

    auto slider = GzControlSlider::createSlider();
    ASSERT_NE(slider, nullptr);
    slider->setScale(0.5f);
    slider->setPosition({60, 90});
    scene_->addChild(slider);
    slider->setValue(0.4f);
    // The point is given in the slider's own units, so it is converted only after scale, position
    // and parent are set. Touch 1 stays down until the screen has been read.
    touches_.began(1, slider->convertToWorldSpace({slider->backgroundSprite()->contentSize().width * 0.6, 12}));

    auto wheel = MegaJoystickSkinnedBase::init();
    wheel->setBackgroundSprite(Sprite::create("colorWheel.png"));
    auto thumb = Sprite::create("colorThumb.png");
    ASSERT_NE(thumb, nullptr);
    thumb->setOpacity(229);
    wheel->setThumbSprite(thumb);
    wheel->setJoystick(MegaJoystick::initWithRect({0, 0, 160, 160}, nullptr));
    wheel->joystick()->setAutoCenter(false);
    wheel->setScale(0.35f);
    wheel->setPosition({160, 80});
    scene_->addChild(wheel);
    wheel->joystick()->setVelocity({2.2, 0.7});

    std::vector<MenuItemPtr> icons;
    const Color3B colours[] = {{220, 80, 60}, {70, 170, 90}, {60, 110, 220}};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "icon" + std::to_string(i) + ".png";
        ramp(name, 40, 40, colours[i], {20, 20, 24});
        auto icon = LensTextureIcon::itemFromNormalImage(name, "thumbGlow.png", std::string("Lens ") + char('A' + i),
                                                         i, {}, nullptr);
        ASSERT_NE(icon, nullptr);
        icons.push_back(icon);
    }
    // One icon is switched on, one is left plain and one is greyed out, so the picture covers
    // three looks of the same class.
    std::static_pointer_cast<LensTextureIcon>(icons[0])->setToggleOn(true);
    std::static_pointer_cast<LensTextureIcon>(icons[2])->setGreyedOut(true);
    auto strip = ScrollMenu::create(icons);
    strip->alignItemsHorizontally(6);
    strip->setPosition({64, 40});
    scene_->addChild(strip);

    // Fixed time steps put whatever moves with time at the same point in each run.
    step(1 / 60.0f);
    step(1 / 60.0f);
    // Read before the touch ends; otherwise the picture would show a released slider.
    const gfx::Image actual = testsupport::readScreen();
    touches_.ended(1);

    // The presence of the variable decides, not its value. The run is then marked as skipped,
    // because nothing was compared.
    if (std::getenv("ORVANTA_WRITE_REFERENCE")) {
        writePNG(kReference, actual);
        GTEST_SKIP() << "wrote " << kReference;
    }
    std::ifstream in(kReference, std::ios::binary);
    ASSERT_TRUE(in) << kReference;
    const gfx::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const gfx::DecodeResult reference = gfx::decodePNG(bytes);
    ASSERT_TRUE(reference) << reference.error;
    // Both sizes must match before the loop below, which uses the drawn picture's coordinates to
    // index the reference.
    ASSERT_EQ(reference.image->width(), actual.width());
    ASSERT_EQ(reference.image->height(), actual.height());

    // Within a few steps everywhere but a sprinkle of text edges.
    int off = 0, worst = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            // The largest difference among red, green and blue; alpha is not compared. A pixel off
            // by 3, 7 and 0 gives 7 and counts as differing.
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(actual.pixel(x, y)[c]) - int(reference.image->pixel(x, y)[c])));
            worst = std::max(worst, d);
            if (d > 6) ++off;
        }
    // One pixel in 2000: for 400 x 240 that is 96000 / 2000 = 48, and exactly 48 differing pixels
    // still pass.
    const int allowed = actual.width() * actual.height() / 2000;
    if (off > allowed) {
        const std::string kept = (std::filesystem::temp_directory_path() / "controls-actual.png").string();
        writePNG(kept, actual);
        ADD_FAILURE() << off << " pixels differ by more than 6 (worst " << worst << "); drawn picture kept in " << kept;
    }
}

} // namespace
