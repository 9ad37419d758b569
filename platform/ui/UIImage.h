#pragma once
// A picture for views: pixels with their point scale and orientation, cap
// insets for stretching, and the texture it draws with (made on first use,
// with the orientation applied). Shared and immutable once made.
#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/graphics/Image.h"

namespace ui {

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

class UIImage;
using UIImagePtr = std::shared_ptr<const UIImage>;

class UIImage {
public:
    // The bundle's picture of that name: "name@<scale>x.png" for the
    // screen's scale first, then the name as given and with ".png"; null
    // (logged) when none decodes.
    static UIImagePtr imageNamed(const std::string& name);
    static UIImagePtr imageWithContentsOfFile(const std::string& path);
    static UIImagePtr imageWithImage(gfx::Image image);

    // The same pixels stretched between the insets (points).
    UIImagePtr resizableImageWithCapInsets(const EdgeInsets& insets) const;

    // Size as shown, in points.
    Size size() const { return image_.pointSize(); }
    double scale() const { return image_.scale(); }
    const EdgeInsets& capInsets() const { return capInsets_; }
    const gfx::Image& image() const { return image_; }
    // Null when it cannot be made (no context, too large).
    const engine::TexturePtr& texture() const;

    explicit UIImage(gfx::Image image) : image_(std::move(image)) {}

private:
    gfx::Image image_;
    EdgeInsets capInsets_;
    mutable engine::TexturePtr texture_;
    mutable bool textureTried_ = false;
};

} // namespace ui
