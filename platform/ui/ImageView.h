#pragma once
// Shows a picture placed by the content mode (stretched between its cap
// insets when it has them), a highlighted picture, or a sequence of
// pictures played over a duration.
#include <vector>

#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(UIImagePtr image = nullptr);
    // Sized to the picture at the origin.
    explicit ImageView(UIImagePtr image = nullptr);
    ImageView(const Rect& frame, UIImagePtr image);

    const UIImagePtr& image() const { return image_; }
    void setImage(UIImagePtr image) { image_ = std::move(image); }
    const UIImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(UIImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // Multiplies the picture's colour (buttons darken theirs when pressed).
    Color drawTint() const { return drawTint_; }
    void setDrawTint(const Color& c) { drawTint_ = c; }

    const std::vector<UIImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<UIImagePtr> images) { animationImages_ = std::move(images); }
    // Seconds for one cycle (0: 1/30 s a picture).
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = std::isfinite(d) && d > 0 ? d : 0; }
    // Cycles to play (0: until stopped).
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int n) { repeatCount_ = std::max(0, n); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animation_ != 0; }
    // The picture drawn now.
    UIImagePtr displayedImage() const;

    Size sizeThatFits(Size) const override;

protected:
    void drawExtra(ViewRenderer& renderer) override;

private:
    void playCycle(int cyclesDone);

    UIImagePtr image_, highlightedImage_;
    bool highlighted_ = false;
    Color drawTint_{1, 1, 1, 1};
    std::vector<UIImagePtr> animationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    int animation_ = 0;
    size_t frame_ = 0;
};

} // namespace ui
