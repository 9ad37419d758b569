#pragma once
// The panels' value slider: a track, the progress image cut at the thumb, the
// thumb, a glow under the finger while dragging and a small value label.
//
// Events: ControlEventTouchDown (1) once a drag has begun, ControlEventValueChanged
// (256) at every value set (the range setters included), ControlEventTouchCancel
// (128) when the finger is lifted after a drag or the touch is cancelled.
// A touch is claimed only inside the (widened) box, on an enabled slider
// shown with all its ancestors, and near the thumb; others fall through.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Control.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

class GzControlSlider : public engine::Control {
public:
    static constexpr const char* kTrackFile = "sliderTrack.png";
    static constexpr const char* kTrackTicksFile = "sliderTrackTicks.png";
    static constexpr const char* kProgressFile = "sliderProgress.png";
    static constexpr const char* kThumbFile = "sliderHandle.png";
    static constexpr const char* kGlowFile = "thumbGlow.png";
    static constexpr const char* kLabelFont = "HelveticaNeue-Light";
    static constexpr uint8_t kLabelDragOpacity = 76;

    // Null (with the reason logged) when a picture is missing.
    static std::shared_ptr<GzControlSlider> createSlider();
    static std::shared_ptr<GzControlSlider> createSliderWithTicks();
    static std::shared_ptr<GzControlSlider> sliderWithBackgroundFile(const std::string& backgroundFile,
                                                                     const std::string& progressFile,
                                                                     const std::string& thumbFile);
    static std::shared_ptr<GzControlSlider> sliderWithBackgroundSprite(engine::SpritePtr background,
                                                                       engine::SpritePtr progress,
                                                                       engine::SpritePtr thumb);
    // For make_shared: false (logged) when a sprite is missing.
    bool initWithBackgroundSprite(engine::SpritePtr background, engine::SpritePtr progress,
                                  engine::SpritePtr thumb);

    float value() const { return value_; }
    // The label shows the value asked for; the stored value is clamped.
    void setValue(float value);
    void setValue(float value, bool animated);
    // Clamps, lays out and relabels without an event or a change of opacity.
    void setValueSilent(float value);
    float minimumValue() const { return minimumValue_; }
    float maximumValue() const { return maximumValue_; }
    // A bound that meets the other pushes it one unit away; then the value
    // is set to the other bound. Non-finite bounds are refused (logged).
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);

    float animatedValue() const { return animatedValue_; }
    void setAnimatedValue(float value);
    bool valueUpdating() const { return valueUpdating_; }
    engine::Color3B onThumbTintColor() const { return onThumbTintColor_; }
    void setOnThumbTintColor(engine::Color3B colour) { onThumbTintColor_ = colour; }

    const engine::SpritePtr& backgroundSprite() const { return backgroundSprite_; }
    const engine::SpritePtr& progressSprite() const { return progressSprite_; }
    const engine::SpritePtr& thumbSprite() const { return thumbSprite_; }
    // Null when "thumbGlow.png" is missing.
    const engine::SpritePtr& glowSprite() const { return glowSprite_; }
    const engine::LabelPtr& valueLabel() const { return valueLabel_; }

    void setEnabled(bool enabled) override;
    void needsLayout();
    // The value under x (slider space) along the track.
    float valueForLocation(Point location) const;
    void layoutWithValue(float value);

    bool isTouchInside(engine::Touch& touch) override;
    // In the slider's space, x clamped to the track.
    Point locationFromTouch(engine::Touch& touch) override;
    bool touchBegan(engine::Touch& touch) override;
    void touchMoved(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
    void touchCancelled(engine::Touch& touch) override;
    void onExit() override;

private:
    float clamped(float value) const;
    void setLabelText(float value);
    void setLabelOpacity(uint8_t opacity);
    void endDrag();
    double trackWidth() const;

    float value_ = 0, minimumValue_ = 0, maximumValue_ = 1;
    float animatedValue_ = 0;
    bool valueUpdating_ = false;
    std::optional<int> trackedTouch_;
    engine::Color3B onThumbTintColor_{166, 166, 166};
    engine::SpritePtr backgroundSprite_, progressSprite_, thumbSprite_, glowSprite_;
    engine::LabelPtr valueLabel_;
};

using GzControlSliderPtr = std::shared_ptr<GzControlSlider>;
