#pragma once
// A slider: a value in [minimumValue, maximumValue] set by dragging the
// thumb along the track (a touch must start on the thumb). Continuous
// sliders send value-changed at every move, others once at the end.
#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace ui {

class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const Rect& frame = {});
    explicit Slider(const Rect& frame = {});

    float value() const { return value_; }
    // Clamped to the range; NaN is refused.
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    void setThumbImage(UIImagePtr image, unsigned state = ControlStateNormal);
    UIImagePtr thumbImageForState(unsigned state) const;
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; setNeedsDisplay(); }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; setNeedsDisplay(); }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; setNeedsDisplay(); }

    // Where the thumb is drawn for the current value (bounds coordinates).
    Rect thumbRect() const;

    bool beginTracking(const engine::Touch& touch) override;
    bool continueTracking(const engine::Touch& touch) override;
    void endTracking(const engine::Touch& touch) override;
    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const Rect& rect) override;

protected:
    void stateChanged() override;

private:
    Size thumbSize() const;
    void clampValue();
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
    double grab_ = 0;   // touch x minus thumb centre at the start
    std::map<unsigned, UIImagePtr> thumbs_;
    std::optional<Color> minTint_, maxTint_, thumbTint_;
    std::shared_ptr<ImageView> thumbView_;
};

} // namespace ui
