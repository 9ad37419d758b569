#pragma once
// A spinner: twelve spokes turning in steps while animating; hidden when
// stopped unless told otherwise.
#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle s);
    Color color() const { return color_; }
    void setColor(const Color& c);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != 0; }
    // The spoke drawn brightest (0..11), advancing while animating.
    int phase() const { return phase_; }

    void drawRect(gfx::DrawingContext& context, const Rect& rect) override;

private:
    void tick();
    ActivityIndicatorViewStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    int timer_ = 0;
    int phase_ = 0;
};

} // namespace ui
