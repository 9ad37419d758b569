/*
 * Turns horizontal touch movement into a float between two limits and draws the matching track and
 * thumb. thumbRect() decides where the thumb is: layout, hit testing and drawing read it, and
 * continueTracking() applies its formula in reverse. Value changes from code or from a drag go
 * through setValue(), which clamps and asks for layout and redraw but sends no event; the tracking
 * methods send value-changed themselves.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kThumbSide = 28;
constexpr double kTrackHeight = 2;
// Widens the touch area on each side of the thumb: the 28-point thumb can be caught within a 48 by
// 48 square.
constexpr double kGrabSlop = 10;
const Color kMaxTrack{0.72, 0.72, 0.72, 1};
} // namespace

std::shared_ptr<Slider> Slider::create(const Rect& frame) { return std::make_shared<Slider>(frame); }

Slider::Slider(const Rect& frame) : Control(frame) {
    thumbView_ = std::make_shared<ImageView>();
    thumbView_->setUserInteractionEnabled(false);
    addSubview(thumbView_);
    setContentMode(ContentMode::Redraw);
}

// std::clamp needs a low bound no greater than the high one, which the inner std::max ensures.
void Slider::clampValue() { value_ = std::clamp(value_, min_, std::max(min_, max_)); }

void Slider::setValue(float v, bool) {
    if (std::isnan(v)) return;
    value_ = v;
    clampValue();
    setNeedsLayout();
    setNeedsDisplay();
}

void Slider::setMinimumValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    // The upper limit is pushed along with the lower: with range 0 to 1 and value 0.5, a minimum
    // of 2 gives range 2 to 2 and value 2.
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

void Slider::setThumbImage(UIImagePtr image, unsigned state) {
    thumbs_[state] = std::move(image);
    stateChanged();
}

UIImagePtr Slider::thumbImageForState(unsigned state) const {
    auto it = thumbs_.find(state);
    // A null image stored for a state counts as none, so the normal image is used.
    if (it != thumbs_.end() && it->second) return it->second;
    it = thumbs_.find(ControlStateNormal);
    return it != thumbs_.end() ? it->second : nullptr;
}

Size Slider::thumbSize() const {
    if (auto img = thumbImageForState(state())) return img->size();
    return {kThumbSide, kThumbSide};
}

Rect Slider::thumbRect() const {
    Size t = thumbSize();
    Size b = bounds().size;
    double range = double(max_) - double(min_);
    // An empty range puts the thumb at the left end instead of dividing by zero. Otherwise, with
    // width 200, thumb 28 and f 0.25, x is 0.25 * 172 = 43 past the origin.
    double f = range > 0 ? (double(value_) - double(min_)) / range : 0;
    double x = bounds().origin.x + f * std::max(0.0, b.width - t.width);
    return {x, bounds().origin.y + (b.height - t.height) / 2, t.width, t.height};
}

void Slider::stateChanged() {
    thumbView_->setImage(thumbImageForState(state()));
    setNeedsLayout();
    setNeedsDisplay();
}

void Slider::layoutSubviews() {
    thumbView_->setHidden(!thumbImageForState(state()));
    thumbView_->setFrame(thumbRect());
}

bool Slider::beginTracking(const engine::Touch& touch) {
    Point p = locationInView(touch);
    Rect t = thumbRect();
    Rect grab{t.minX() - kGrabSlop, t.minY() - kGrabSlop, t.size.width + 2 * kGrabSlop, t.size.height + 2 * kGrabSlop};
    if (!grab.contains(p)) return false;
    // Keeping the offset from the thumb's centre stops the thumb from jumping under the finger at
    // the first move.
    grab_ = p.x - t.midX();
    changedWhileTracking_ = false;
    return true;
}

bool Slider::continueTracking(const engine::Touch& touch) {
    Point p = locationInView(touch);
    Size t = thumbSize();
    double travel = std::max(0.0, bounds().size.width - t.width);
    double f = travel > 0 ? (p.x - grab_ - bounds().origin.x - t.width / 2) / travel : 0;
    float v = float(double(min_) + std::clamp(f, 0.0, 1.0) * (double(max_) - double(min_)));
    // Dragging on past an end gives the same clamped value, so no event is repeated.
    if (v != value_) {
        setValue(v);
        changedWhileTracking_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
    }
    return true;
}

void Slider::endTracking(const engine::Touch&) {
    if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEventValueChanged);
    changedWhileTracking_ = false;
}

void Slider::drawRect(gfx::DrawingContext& context, const Rect&) {
    Size b = bounds().size;
    Rect t = thumbRect();
    double cx = t.midX() - bounds().origin.x;
    double y = (b.height - kTrackHeight) / 2;
    context.setFillColor(minTint_.value_or(tintColor()));
    context.fillRect({0, y, cx, kTrackHeight});
    context.setFillColor(maxTint_.value_or(kMaxTrack));
    context.fillRect({cx, y, std::max(0.0, b.width - cx), kTrackHeight});
    // With an image, thumbView_ shows the thumb; the ellipse below is only for sliders without
    // one.
    if (thumbImageForState(state())) return;
    Rect r{t.origin.x - bounds().origin.x, t.origin.y - bounds().origin.y, t.size.width, t.size.height};
    context.setShadow({0, 1}, 3, Color{0, 0, 0, 0.25});
    context.setFillColor(thumbTint_.value_or(Color{1, 1, 1, 1}));
    context.beginPath();
    context.addEllipseInRect(r);
    context.fillPath();
}

} // namespace ui
