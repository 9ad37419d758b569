/*
 * Shows a still image, a highlighted one or a cycle of animation images, and draws it to suit the
 * content mode. Each cycle is one Animator run that moves the frame index and starts the next when
 * it finishes. Drawing asks for the image to show now, then paints it whole or, if it has cap
 * insets, in parts.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animator.h"
#include "platform/ui/ViewRenderer.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(UIImagePtr image) { return std::make_shared<ImageView>(std::move(image)); }

ImageView::ImageView(UIImagePtr image)
    : ImageView(image ? Rect{{0, 0}, image->size()} : Rect{}, image) {}

ImageView::ImageView(const Rect& frame, UIImagePtr image) : View(frame), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{0, 0}; }

UIImagePtr ImageView::displayedImage() const {
    // The index is limited because the list may have become shorter since the frame was chosen.
    if (animation_ && !animationImages_.empty()) return animationImages_[std::min(frame_, animationImages_.size() - 1)];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

void ImageView::startAnimating() {
    if (animationImages_.empty() || animation_) return;
    playCycle(0);
}

void ImageView::playCycle(int cyclesDone) {
    size_t n = animationImages_.size();
    // Without a set duration each image lasts a thirtieth of a second, so 6 images take 0.2 s.
    double duration = animationDuration_ > 0 ? animationDuration_ : double(n) / 30.0;
    std::weak_ptr<View> weak = weak_from_this();
    animation_ = Animator::shared().run(
        duration, 0, AnimationOptionCurveLinear,
        [weak, this, n](double t) {
            if (weak.expired()) return;
            // Progress 0.5 of 4 images gives index 2; progress 1 would give 4 and is held at 3.
            frame_ = std::min(n - 1, size_t(t * double(n)));
        },
        [weak, this, cyclesDone](bool finished) {
            if (weak.expired() || !finished) return;
            animation_ = 0;
            // A repeat count of 0 goes on until stopped. With 2, the first cycle starts another
            // and the second does not.
            if (repeatCount_ == 0 || cyclesDone + 1 < repeatCount_) playCycle(cyclesDone + 1);
        });
    frame_ = 0;
}

void ImageView::stopAnimating() {
    if (!animation_) return;
    // The id is cleared before the cancel, so the view already counts as stopped, and the
    // completion ignores an unfinished run.
    int id = animation_;
    animation_ = 0;
    Animator::shared().cancel(id);
}

void ImageView::drawExtra(ViewRenderer& renderer) {
    UIImagePtr img = displayedImage();
    if (!img || !img->texture()) return;
    const engine::Texture2D& tex = *img->texture();
    Size size = img->size();
    Rect dest = contentRect(contentMode(), size, bounds());
    const EdgeInsets& caps = img->capInsets();
    if (caps == EdgeInsets{} || size.width <= 0 || size.height <= 0) {
        renderer.drawTexture(tex, dest, {0, 0, 1, 1}, drawTint_);
        return;
    }
    // Nine parts: the corners keep their size, the edges and middle stretch.
    double l = std::min(caps.left, size.width), r = std::min(caps.right, size.width - l);
    double t = std::min(caps.top, size.height), b = std::min(caps.bottom, size.height - t);
    // Caps too large for the target shrink in proportion: caps of 8 and 8 in a width of 10 scale
    // by 0.625 to 5 each. The tiny minimum avoids dividing by zero.
    double sx = std::min(1.0, dest.size.width / std::max(1e-9, l + r));
    double sy = std::min(1.0, dest.size.height / std::max(1e-9, t + b));
    const double xs[4] = {dest.minX(), dest.minX() + l * sx, dest.maxX() - r * sx, dest.maxX()};
    const double ys[4] = {dest.minY(), dest.minY() + t * sy, dest.maxY() - b * sy, dest.maxY()};
    // The same cuts as fractions of the image: 20 wide with caps of 8 gives 0, 0.4, 0.6, 1.
    const double us[4] = {0, l / size.width, 1 - r / size.width, 1};
    const double vs[4] = {0, t / size.height, 1 - b / size.height, 1};
    // The stretched middle samples between its outer texel centres, so that
    // the caps' colours do not bleed into it (a one-pixel middle is one colour).
    auto inner = [](double a, double b, double texel, double& a2, double& b2) {
        a2 = a + texel / 2, b2 = b - texel / 2;
        // If the middle is narrower than one texel the ends would cross, so both take its centre.
        if (b2 < a2) a2 = b2 = (a + b) / 2;
    };
    double um0, um1, vm0, vm1;
    inner(us[1], us[2], 1.0 / std::max(1, tex.pixelsWide()), um0, um1);
    inner(vs[1], vs[2], 1.0 / std::max(1, tex.pixelsHigh()), vm0, vm1);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // A missing cap or a fully squeezed middle leaves an empty part, which is skipped.
            if (part.size.width <= 0 || part.size.height <= 0) continue;
            // Just the middle column and row use the inset range; the caps are sampled to their
            // full edges.
            double u0 = col == 1 ? um0 : us[col], u1 = col == 1 ? um1 : us[col + 1];
            double v0 = row == 1 ? vm0 : vs[row], v1 = row == 1 ? vm1 : vs[row + 1];
            renderer.drawTexture(tex, part, {u0, v0, u1 - u0, v1 - v0}, drawTint_);
        }
    }
}

} // namespace ui
