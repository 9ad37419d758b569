/*
 * A horizontal slider whose value places the thumb and glow and sets the length of the progress
 * sprite. Changes pass through setValue, which clamps, lays out, stores and then sends the value
 * event; setValueSilent leaves out the event. A drag begins only near the thumb, follows one touch
 * by its id, and ends in endDrag, or in onExit if the slider leaves the scene. The selected flag,
 * trackedTouch_ and valueUpdating_ describe that drag and must be cleared together.
 */
#include "editor/GzControlSlider.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Action.h"
#include "platform/foundation/Log.h"

using namespace engine;

namespace {
// The tags let a new value stop the running thumb animation, and a new label opacity stop the
// running fade, without touching other actions.
constexpr int kAnimationTag = 0x51d0;
constexpr int kLabelFadeTag = 0x51d1;
} // namespace

GzControlSliderPtr GzControlSlider::createSlider() {
    return sliderWithBackgroundFile(kTrackFile, kProgressFile, kThumbFile);
}

GzControlSliderPtr GzControlSlider::createSliderWithTicks() {
    return sliderWithBackgroundFile(kTrackTicksFile, kProgressFile, kThumbFile);
}

GzControlSliderPtr GzControlSlider::sliderWithBackgroundFile(const std::string& backgroundFile,
                                                             const std::string& progressFile,
                                                             const std::string& thumbFile) {
    return sliderWithBackgroundSprite(Sprite::create(backgroundFile), Sprite::create(progressFile),
                                      Sprite::create(thumbFile));
}

GzControlSliderPtr GzControlSlider::sliderWithBackgroundSprite(SpritePtr background, SpritePtr progress,
                                                               SpritePtr thumb) {
    auto slider = std::make_shared<GzControlSlider>();
    if (!slider->initWithBackgroundSprite(std::move(background), std::move(progress), std::move(thumb)))
        return nullptr;
    return slider;
}

bool GzControlSlider::initWithBackgroundSprite(SpritePtr background, SpritePtr progress, SpritePtr thumb) {
    // The sprites are checked before any is stored, so a refused call leaves the slider as it was;
    // the first one missing is the one logged.
    const char* missing = !background ? "Background sprite must be not nil"
                          : !progress ? "Progress sprite must be not nil"
                          : !thumb    ? "Thumb sprite must be not nil"
                                      : nullptr;
    if (missing) {
        ORV_LOG("GzControlSlider: %s", missing);
        return false;
    }
    backgroundSprite_ = std::move(background);
    progressSprite_ = std::move(progress);
    thumbSprite_ = std::move(thumb);

    // The union of the track's and the thumb's boxes, both centred.
    const Size track = backgroundSprite_->contentSize(), knob = thumbSprite_->contentSize();
    const Size size{std::max(track.width, knob.width), std::max(track.height, knob.height)};
    setContentSize(size);

    backgroundSprite_->setAnchorPoint({0.5, 0.5});
    backgroundSprite_->setPosition({size.width / 2, size.height / 2});
    addChild(backgroundSprite_);
    // Anchored at its left edge, so that the width set in layoutWithValue grows to the right from
    // the track's start.
    progressSprite_->setAnchorPoint({0, 0.5});
    progressSprite_->setPosition({0, size.height / 2});
    addChild(progressSprite_);

    glowSprite_ = Sprite::create(kGlowFile);
    // The glow is optional: without its image the slider still works, which is why later uses test
    // the pointer.
    if (glowSprite_) {
        glowSprite_->setScale(2);
        glowSprite_->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
        glowSprite_->setVisible(false);
        glowSprite_->setPosition({0, size.height / 2});
        addChild(glowSprite_);
    }
    thumbSprite_->setPosition({0, size.height / 2});
    thumbSprite_->setScale(0.8f);
    addChild(thumbSprite_);

    valueLabel_ = Label::labelWithString("0.0", kLabelFont, 8);
    valueLabel_->setOpacity(0);
    // Cancels the -90 degree turn that FullEditPanel gives its sliders, so the number reads level
    // there. Placed past the right end, it then stands above the track.
    valueLabel_->setRotation(90);
    valueLabel_->setPosition({size.width + 8, size.height / 2});
    addChild(valueLabel_);

    setEnabled(true);
    layoutWithValue(value_);
    return true;
}

float GzControlSlider::clamped(float v) const {
    // NaN fails every comparison and would pass through min and max unchanged, so it is caught
    // first. Infinities need no such care and clamp to an end.
    if (std::isnan(v)) return minimumValue_;
    return std::min(std::max(v, minimumValue_), maximumValue_);
}

double GzControlSlider::trackWidth() const { return backgroundSprite_ ? backgroundSprite_->contentSize().width : 0; }

void GzControlSlider::setLabelText(float v) {
    if (!valueLabel_) return;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(v));
    // The label redraws its texture only when the text differs.
    valueLabel_->setString(text);
}

void GzControlSlider::setLabelOpacity(uint8_t opacity) {
    if (!valueLabel_) return;
    // A fade still running would go on lowering the opacity set here.
    valueLabel_->stopActionByTag(kLabelFadeTag);
    valueLabel_->setOpacity(opacity);
}

// The value event goes out before the label is written. The label is shown only while
// valueUpdating_ marks a drag; a value set from code leaves it hidden.
void GzControlSlider::setValue(float v) {
    setValue(v, false);
    setLabelText(std::isnan(v) ? value_ : v);
    setLabelOpacity(valueUpdating_ ? kLabelDragOpacity : 0);
}

// When animated, only the thumb glides, for 0.2 seconds: value_ takes the target at once and
// listeners get one event with the final value. The tween must be made before value_ changes,
// since it starts from the old one. The event is sent even when the value stays the same.
void GzControlSlider::setValue(float v, bool animated) {
    const float target = clamped(v);
    stopActionByTag(kAnimationTag);
    if (animated) {
        auto tween = ActionTween::create(0.2f, value_, target, [this](float x) { setAnimatedValue(x); });
        auto ease = EaseInOut::create(tween, 1.5f);
        ease->setTag(kAnimationTag);
        runAction(ease);
    } else {
        layoutWithValue(target);
    }
    value_ = target;
    sendActionsForControlEvents(ControlEventValueChanged);
}

// For showing a position without telling listeners, as FullEditPanel does for a field that has no
// logarithm and must not be overwritten.
void GzControlSlider::setValueSilent(float v) {
    const float target = clamped(v);
    layoutWithValue(target);
    value_ = target;
    setLabelText(target);
}

void GzControlSlider::setMinimumValue(float minimum) {
    if (!std::isfinite(minimum)) {
        ORV_LOG("GzControlSlider: minimum %f refused", double(minimum));
        return;
    }
    minimumValue_ = minimum;
    // Keeps the range from being empty: a minimum of 3 with a maximum of 1 moves the maximum to 4.
    if (!(maximumValue_ > minimumValue_)) maximumValue_ = minimumValue_ + 1;
    // Moves the value to the maximum and sends an event, just as setMaximumValue moves it to the
    // minimum. Set the range before adding a listener; minimum first, then maximum, leaves the
    // slider at its minimum.
    setValue(maximumValue_);
}

void GzControlSlider::setMaximumValue(float maximum) {
    if (!std::isfinite(maximum)) {
        ORV_LOG("GzControlSlider: maximum %f refused", double(maximum));
        return;
    }
    maximumValue_ = maximum;
    // The mirror case: a maximum of 0 with a minimum of 2 moves the minimum to -1.
    if (!(minimumValue_ < maximumValue_)) minimumValue_ = maximumValue_ - 1;
    setValue(minimumValue_);
}

// Called at each step of the tween; it moves the sprites but not value_, which already holds the
// target.
void GzControlSlider::setAnimatedValue(float v) {
    animatedValue_ = v;
    layoutWithValue(v);
}

void GzControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (thumbSprite_) thumbSprite_->setOpacity(enabled ? 255 : 128);
}

void GzControlSlider::needsLayout() { layoutWithValue(value_); }

// The inverse of layoutWithValue: on a 200 point track with range 0 to 2, x = 150 gives 1.5. A
// track of no width gives NaN at x = 0, which setValue turns into the minimum.
float GzControlSlider::valueForLocation(Point location) const {
    return float(minimumValue_ + (maximumValue_ - minimumValue_) * (location.x / trackWidth()));
}

void GzControlSlider::layoutWithValue(float v) {
    if (!thumbSprite_) return;
    // The share of the range times the track width: value 2 in a range of 0 to 5 on a 200 point
    // track gives x = 80.
    double x = trackWidth() * (v - minimumValue_) / (maximumValue_ - minimumValue_);
    // A range that rounds to nothing (huge bounds) has no place along the track.
    if (!std::isfinite(x)) x = 0;
    thumbSprite_->setPosition({x, thumbSprite_->position().y});
    if (glowSprite_) glowSprite_->setPosition({x, glowSprite_->position().y});
    const Rect r = progressSprite_->textureRect();
    // Cuts the progress sprite's texture to x instead of scaling it, so the image is revealed up
    // to the thumb and not stretched.
    progressSprite_->setTextureRect(Rect(r.origin.x, r.origin.y, x, r.size.height), progressSprite_->textureRectRotated(),
                                    Size(x, r.size.height));
}

bool GzControlSlider::isTouchInside(Touch& touch) {
    Point p = touch.location();
    if (parent()) p = parent()->convertToNodeSpace(p);
    Rect box = boundingBox();
    // At either end of the track half the thumb sticks out, so the box is widened by that much
    // along the track. The box is in the parent's space, where a quarter turn makes the track
    // vertical and the height grows instead. Other angles keep the plain box.
    const double half = thumbSprite_->contentSize().width / 2;
    const float turn = rotation();
    if (turn == 0) {
        box.origin.x -= half;
        box.size.width += 2 * half;
    } else if (turn == 90 || turn == -90) {
        box.origin.y -= half;
        box.size.height += 2 * half;
    }
    return box.contains(p);
}

Point GzControlSlider::locationFromTouch(Touch& touch) {
    Point p = convertToNodeSpace(touch.location());
    // Holding x on the track lets a finger dragged past an end keep the slider at that end.
    p.x = std::min(std::max(p.x, 0.0), trackWidth());
    return p;
}

bool GzControlSlider::touchBegan(Touch& touch) {
    // One finger at a time.
    if (isSelected()) return false;
    if (!isTouchInside(touch) || !isEnabled() || !visible() || !hasVisibleParents()) return false;
    const Point at = locationFromTouch(touch);
    const Point thumb = thumbSprite_->position();
    // The touch must start within a fifth of the slider's width from the thumb, 40 points for a
    // width of 200; a tap elsewhere on the track does not make the thumb jump.
    const float reach = float(0.2 * contentSize().width);
    if (std::hypot(at.x - thumb.x, at.y - thumb.y) > reach) return false;

    trackedTouch_ = touch.id();
    setSelected(true);
    setValue(valueForLocation(at));
    if (glowSprite_) glowSprite_->setVisible(true);
    sendActionsForControlEvents(ControlEventTouchDown);
    // Comes after setValue, which hides the label as long as valueUpdating_ is false.
    setLabelOpacity(kLabelDragOpacity);
    valueUpdating_ = true;
    return true;
}

void GzControlSlider::touchMoved(Touch& touch) {
    if (!isSelected() || trackedTouch_ != touch.id()) return;
    setValue(valueForLocation(locationFromTouch(touch)));
    setLabelOpacity(kLabelDragOpacity);
}

void GzControlSlider::touchEnded(Touch& touch) {
    // trackedTouch_ is empty outside a drag and then equals no id, so other fingers end nothing.
    if (trackedTouch_ == touch.id()) endDrag();
}

// A cancelled touch ends the drag as a lifted finger does, so that the
// slider is never left selected with its glow and label up.
void GzControlSlider::touchCancelled(Touch& touch) {
    if (trackedTouch_ == touch.id()) endDrag();
}

void GzControlSlider::endDrag() {
    trackedTouch_.reset();
    if (!isSelected()) return;
    // Held through the actions, which may drop the slider.
    auto self = weak_from_this().lock();
    // Sends a last value event from where the thumb stands. valueUpdating_ is still set, so the
    // label stays visible for the fade below.
    setValue(valueForLocation(thumbSprite_->position()));
    valueUpdating_ = false;
    thumbSprite_->setColor({255, 255, 255});
    setSelected(false);
    if (glowSprite_) glowSprite_->setVisible(false);
    // Sent for a lifted finger as well as a cancelled touch, so listeners can take it as the end
    // of any drag that reaches here.
    sendActionsForControlEvents(ControlEventTouchCancel);
    if (valueLabel_) {
        auto fade = FadeTo::create(1.0f, 0);
        fade->setTag(kLabelFadeTag);
        valueLabel_->stopActionByTag(kLabelFadeTag);
        valueLabel_->runAction(fade);
    }
}

void GzControlSlider::onExit() {
    // Leaving the scene mid-drag drops the drag, so that the slider takes
    // touches again when it comes back.
    if (isSelected()) {
        // Clears the drag by hand and not through endDrag, so no value or cancel event is sent,
        // and the label vanishes at once with no fade.
        trackedTouch_.reset();
        valueUpdating_ = false;
        setSelected(false);
        if (glowSprite_) glowSprite_->setVisible(false);
        setLabelOpacity(0);
    }
    Control::onExit();
}
