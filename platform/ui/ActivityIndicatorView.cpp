/*
 * Draws a ring of fading spokes and turns it by chaining short Animator tasks. startAnimating
 * calls tick, whose task does nothing until it completes; then it advances phase_, asks for a
 * redraw and calls tick again. A nonzero timer_ is both the pending task's id and the sign that
 * the spinner runs.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/ui/Animator.h"

namespace ui {

namespace {
constexpr int kSpokes = 12;
constexpr double kStep = 1.0 / 12;   // a turn a second
constexpr double kPi = 3.14159265358979323846;
double sideFor(ActivityIndicatorViewStyle s) { return s == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20; }
Color colourFor(ActivityIndicatorViewStyle s) {
    return s == ActivityIndicatorViewStyle::Gray ? Color{0.5, 0.5, 0.5, 1} : Color{1, 1, 1, 1};
}
} // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style) {
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect{0, 0, sideFor(style), sideFor(style)}), style_(style), color_(colourFor(style)) {
    setHidden(true);
    setUserInteractionEnabled(false);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    // Cancelling calls the completion with false, and it returns before touching this object.
    if (timer_) Animator::shared().cancel(timer_);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle s) {
    // A new style also replaces any colour given through setColor.
    style_ = s;
    color_ = colourFor(s);
    setBounds({{}, {sideFor(s), sideFor(s)}});
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& c) {
    color_ = c;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (!isAnimating()) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    setHidden(false);
    if (timer_) return;
    tick();
}

void ActivityIndicatorView::tick() {
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = Animator::shared().run(kStep, 0, AnimationOptionCurveLinear, {}, [this, weak](bool done) {
        if (weak.expired() || !done) return;
        phase_ = (phase_ + 1) % kSpokes;
        setNeedsDisplay();
        // The Animator starts the new task at its next step, so one long step of half a second
        // still moves the ring by a single spoke.
        tick();
    });
}

void ActivityIndicatorView::stopAnimating() {
    if (timer_) {
        int id = timer_;
        // Cleared before the cancel because that runs the completion at once, and isAnimating must
        // already be false by then.
        timer_ = 0;
        Animator::shared().cancel(id);
    }
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawRect(gfx::DrawingContext& context, const Rect&) {
    Size s = bounds().size;
    double r = std::min(s.width, s.height) / 2;
    Point c{s.width / 2, s.height / 2};
    context.setLineWidth(r * 0.18);
    context.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        double a = 2 * kPi * i / kSpokes - kPi / 2;
        // Counts how many steps ago the spoke was the brightest. With phase_ 2, spoke 2 has age 0
        // and full alpha, spoke 1 has age 1, and spoke 3 has age 11 and a quarter of the alpha.
        int age = (phase_ - i + kSpokes) % kSpokes;
        Color col = color_;
        col.a *= 1.0 - 0.75 * age / (kSpokes - 1);
        context.setStrokeColor(col);
        context.beginPath();
        context.moveTo(c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45);
        context.lineTo(c.x + std::cos(a) * r * 0.9, c.y + std::sin(a) * r * 0.9);
        context.strokePath();
    }
}

} // namespace ui
