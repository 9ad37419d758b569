/*
 * Draws controls into a small window, reads the pixels back and checks colours and positions, next
 * to plain checks of measuring, events and state. The fixture's drawFrame steps the director,
 * draws the window and returns the screen, while tap sends one touch through the window. Helper
 * functions build small pictures from a colour function and find the box around dark pixels.
 * Time-based parts move only when a test steps the shared animator, which is reset before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;
using testsupport::imagePixel;
using testsupport::pixelNear;
using testsupport::readScreen;

namespace {

// The window is 64 x 64 points and is drawn onto 64 x 64 pixels at scale 1, so a view coordinate
// can be used directly as a pixel coordinate in the checks.
class Controls : public UIGLTest {
protected:
    void SetUp() override {
        UIGLTest::SetUp();
        // The animator is shared by the whole process, so animations left by an earlier test would
        // otherwise go on inside this one.
        Animator::shared().reset();
        window_ = Window::create({0, 0, 64, 64});
    }
    void TearDown() override {
        Animator::shared().reset();
        UIGLTest::TearDown();
    }
    gfx::Image drawFrame() {
        engine::Director::sharedDirector().step(1.0f / 60);
        renderer_.draw(*window_, {64, 64}, 1);
        return readScreen();
    }
    // Touches in window points through the window, as the host sends them.
    void tap(Point at) {
        // The same touch object goes through both phases, so the lift belongs to the press the
        // control has seen.
        auto t = std::make_shared<engine::Touch>(1, at);
        window_->routeTouches(Window::Phase::Began, {t});
        window_->routeTouches(Window::Phase::Ended, {t});
    }
    std::shared_ptr<Window> window_;
    ViewRenderer renderer_;
};

// An image of w x h pixels, each pixel from `colour(x, y)`.
template <typename F>
UIImagePtr makeImage(int w, int h, F colour) {
    gfx::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = colour(x, y);
            uint8_t* p = img.pixel(x, y);
            // Each channel is narrowed to a byte, so the function has to return values from 0 to
            // 255; 256 would wrap to 0.
            for (int i = 0; i < 4; ++i) p[i] = uint8_t(c[i]);
        }
    return UIImage::imageWithImage(std::move(img));
}

// Both corners are inclusive. The box starts inside out, so the first pixel found sets all four
// sides: a pixel at (5, 7) gives x0 = x1 = 5 and y0 = y1 = 7.
struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // Pixel coordinates are not negative, so x1 keeps its -1 only when no pixel was added.
    bool empty() const { return x1 < 0; }
};
// Pixels darker than mid grey inside the rectangle.
InkBox ink(const gfx::Image& img, int x, int y, int w, int h) {
    // Only the first channel is compared. An undrawn pixel reads as 0 there and would count as
    // ink, so the area needs a light background first.
    InkBox box;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (imagePixel(img, i, j)[0] < 128) {
                box.x0 = std::min(box.x0, i), box.x1 = std::max(box.x1, i);
                box.y0 = std::min(box.y0, j), box.y1 = std::max(box.y1, j);
            }
    return box;
}

} // namespace

TEST_F(Controls, LabelsDrawTheirTextAlignedAndMeasureIt) {
    auto label = Label::create({0, 0, 64, 32});
    // White behind the text is what lets ink() tell the glyphs from the rest.
    label->setBackgroundColor(Color{1, 1, 1, 1});
    label->setText("ii");
    label->setFont(Font::fontWithName("HelveticaNeue", 20));
    label->setTextAlignment(TextAlignment::Center);
    window_->addSubview(label);
    auto img = drawFrame();
    InkBox box = ink(img, 0, 0, 64, 32);
    ASSERT_FALSE(box.empty());
    // The middle of the ink should be the middle of the 64-wide label. Three points of slack allow
    // for the space glyphs carry at their sides.
    EXPECT_NEAR((box.x0 + box.x1) / 2.0, 32, 3);
    EXPECT_NEAR((box.y0 + box.y1) / 2.0, 16, 4);   // centred vertically

    label->setTextAlignment(TextAlignment::Right);
    img = drawFrame();
    box = ink(img, 0, 0, 64, 32);
    ASSERT_FALSE(box.empty());
    // Right-aligned, the two narrow letters fit in the last 20 of the 64 points.
    EXPECT_GT(box.x0, 44);

    // Measuring: kerning widens, wrapping over several lines heightens.
    Size one = label->sizeThatFits({});
    label->setKerning(4);
    // One gap of 4 between the two letters is enough to pass the margin of 3, whether or not the
    // last letter is widened too.
    EXPECT_GT(label->sizeThatFits({}).width, one.width + 3);
    label->setKerning(0);
    label->setText("one two three four");
    // The zero height does not limit the result, as the wrapped size below comes out taller than a
    // line. This first size is the one-line height to compare with.
    Size line = label->sizeThatFits({60, 0});
    // Zero means as many lines as the text needs, not none.
    label->setNumberOfLines(0);
    Size wrapped = label->sizeThatFits({60, 0});
    EXPECT_LE(wrapped.width, 60);
    // More than one and a half line heights can only come from at least two lines.
    EXPECT_GT(wrapped.height, line.height * 1.5);
    label->setText("");
    // Empty text measures nothing at all, not the height of an empty line.
    EXPECT_EQ(label->sizeThatFits({}), Size(0, 0));
}

TEST_F(Controls, ButtonsSendTouchEventsAndFollowTheirState) {
    auto button = Button::create(ButtonType::Custom, {10, 10, 40, 20});
    window_->addSubview(button);
    std::vector<std::string> events;
    button->addTarget([&](Control&) { events.push_back("down"); }, ControlEventTouchDown);
    // The returned id is kept so that this one target can be removed later.
    int upInside = button->addTarget([&](Control&) { events.push_back("up inside"); }, ControlEventTouchUpInside);
    button->addTarget([&](Control&) { events.push_back("up outside"); }, ControlEventTouchUpOutside);

    auto t = std::make_shared<engine::Touch>(1, Point{20, 20});
    window_->routeTouches(Window::Phase::Began, {t});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), unsigned(ControlStateHighlighted));
    t->moveTo({100, 20});   // within 70 points: still inside
    window_->routeTouches(Window::Phase::Moved, {t});
    EXPECT_TRUE(button->isHighlighted());
    // The button ends at x 50. The earlier 100 was 50 points past that edge; 200 is 150 past it,
    // beyond the 70 allowed, so the highlight goes.
    t->moveTo({200, 20});
    window_->routeTouches(Window::Phase::Moved, {t});
    EXPECT_FALSE(button->isHighlighted());
    window_->routeTouches(Window::Phase::Ended, {t});
    tap({20, 20});
    // The first two entries come from the drag, which was lifted outside, and the last two from
    // the tap.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up outside", "down", "up inside"}));

    // Disabled buttons send nothing (and still keep the touch from what is under them).
    events.clear();
    button->setEnabled(false);
    auto u = std::make_shared<engine::Touch>(2, Point{20, 20});
    // An empty result means that no touch was left over, so the disabled button did take it.
    EXPECT_TRUE(window_->routeTouches(Window::Phase::Began, {u}).empty());
    window_->routeTouches(Window::Phase::Ended, {u});
    button->setEnabled(true);
    button->removeTarget(upInside);
    tap({20, 20});
    // The removed target is silent, while the touch-down target still runs.
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(Controls, ButtonStatesFallBackToNormalAndPressedPicturesDarken) {
    auto red = makeImage(4, 4, [](int, int) { return std::array<int, 4>{255, 0, 0, 255}; });
    auto blue = makeImage(4, 4, [](int, int) { return std::array<int, 4>{0, 0, 255, 255}; });
    auto button = Button::create(ButtonType::Custom, {0, 0, 40, 40});
    button->setTitle("Go");
    button->setTitle("Gone", ControlStateDisabled);
    button->setImage(red);
    button->setBackgroundImage(blue);
    // No title was set for the highlighted state, so the normal one answers; the same goes for a
    // combination of states on the next line.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "Go");
    EXPECT_EQ(button->imageForState(ControlStateHighlighted | ControlStateSelected), red);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Gone");
    EXPECT_EQ(button->titleLabel()->text(), "Gone");
    button->setEnabled(true);

    window_->addSubview(button);
    auto img = drawFrame();
    // The image left of the title, both centred, over the background.
    ASSERT_GT(button->titleLabel()->frame().size.width, 0);
    EXPECT_EQ(button->imageView()->frame().maxX(), button->titleLabel()->frame().minX());
    // Equal margins on both sides make the two edges add up to the width: a left edge at 5 would
    // need a right edge at 35.
    EXPECT_NEAR(button->imageView()->frame().minX() + button->titleLabel()->frame().maxX(), 40, 1e-9);
    Point imageAt = button->imageView()->center();
    EXPECT_TRUE(pixelNear(img, int(imageAt.x), int(imageAt.y), {255, 0, 0, 255}));
    // The corner is clear of image and title, so it shows the background picture alone.
    EXPECT_TRUE(pixelNear(img, 2, 2, {0, 0, 255, 255}));
    button->setHighlighted(true);
    img = drawFrame();
    // Pressed, the blue drops to 60 percent (255 x 0.6 = 153) while alpha stays full.
    EXPECT_TRUE(pixelNear(img, 2, 2, {0, 0, 153, 255}, 3));
    // A highlighted picture of its own is drawn as it is.
    button->setBackgroundImage(red, ControlStateHighlighted);
    img = drawFrame();
    // Full 255 rather than 153 shows that the darkening is skipped here.
    EXPECT_TRUE(pixelNear(img, 2, 2, {255, 0, 0, 255}));
    button->setHighlighted(false);
    button->setAdjustsImageWhenDisabled(true);
    button->setEnabled(false);
    img = drawFrame();
    // With no disabled picture the blue one is used at half strength. Blue and alpha both fall to
    // about 128 because the frame holds premultiplied colour.
    EXPECT_TRUE(pixelNear(img, 2, 2, {0, 0, 128, 128}, 3));
    // System buttons draw their title in the tint colour.
    auto system = Button::create(ButtonType::System, {0, 0, 40, 40});
    system->setTintColor(Color{0, 1, 0, 1});
    system->setTitle("OK");
    // This button is in no window and is not drawn, so it has to be laid out by hand before the
    // title colour is read.
    system->layoutIfNeeded();
    EXPECT_EQ(system->titleLabel()->textColor().g, 1);
}

TEST_F(Controls, ImageViewsPlaceStretchAndAnimateTheirPictures) {
    auto halves = makeImage(4, 2, [](int x, int) {
        return x < 2 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 255, 0, 255};
    });
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40}, halves);
    view->setContentMode(ContentMode::ScaleAspectFit);   // 40 x 20 at y 10
    window_->addSubview(view);
    auto img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 5, 20, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(img, 35, 20, {0, 255, 0, 255}));
    // The fitted picture covers y 10 to 30, so y 5 lies above it and stays undrawn.
    EXPECT_TRUE(pixelNear(img, 20, 5, {0, 0, 0, 0}));

    // Cap insets: the border pixels keep their size, the middle stretches.
    auto framed = makeImage(3, 3, [](int x, int y) {
        return x == 1 && y == 1 ? std::array<int, 4>{0, 0, 255, 255} : std::array<int, 4>{255, 0, 0, 255};
    });
    // One-pixel caps on a 3 x 3 picture leave the single blue pixel to fill 1 to 39 of the 40
    // points.
    view->setImage(framed->resizableImageWithCapInsets({1, 1, 1, 1}));
    view->setContentMode(ContentMode::ScaleToFill);
    img = drawFrame();
    EXPECT_TRUE(pixelNear(img, 20, 20, {0, 0, 255, 255}));
    // This pixel tells caps from a plain stretch, which would make the red border a third of 40,
    // about 13 points wide, and so red here.
    EXPECT_TRUE(pixelNear(img, 4, 20, {0, 0, 255, 255}));
    // The wider tolerance leaves room for some of the neighbouring blue to mix into the one-pixel
    // border.
    EXPECT_TRUE(pixelNear(img, 0, 20, {255, 0, 0, 255}, 40));
    EXPECT_TRUE(pixelNear(img, 39, 39, {255, 0, 0, 255}, 40));

    std::vector<UIImagePtr> frames = {halves, framed, halves};
    view->setAnimationImages(frames);
    // Three frames share 0.3 seconds, 0.1 each. At 0.15 the second is showing; the next step
    // brings the time to 0.35, past the single round.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), frames[0]);
    Animator::shared().step(0.15);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    Animator::shared().step(0.2);
    EXPECT_FALSE(view->isAnimating());
    // Once the run is over the view goes back to its own picture, not to the last frame.
    EXPECT_EQ(view->displayedImage(), view->image());
    // Zero repeats without end: a full second is more than three rounds and the animation still
    // runs.
    view->setAnimationRepeatCount(0);
    view->startAnimating();
    Animator::shared().step(1.0);
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
}
