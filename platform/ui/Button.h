#pragma once
// A button: per-state title, title colour, image and background image (a
// state without its own takes the normal one's), a background image
// filling the bounds, the image and title centred side by side. Pressed
// custom buttons darken their pictures unless the highlighted state has its
// own; system buttons draw their title in the tint colour and fade while
// pressed. Disabled buttons draw their pictures lighter.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
    Color titleColorForState(unsigned state) const;
    void setImage(UIImagePtr image, unsigned state = ControlStateNormal);
    UIImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(UIImagePtr image, unsigned state = ControlStateNormal);
    UIImagePtr backgroundImageForState(unsigned state) const;

    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    UIImagePtr currentImage() const { return imageForState(state()); }
    UIImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on);

    Label* titleLabel() const { return titleLabel_.get(); }
    ImageView* imageView() const { return imageView_.get(); }

    void layoutSubviews() override;
    Size sizeThatFits(Size) const override;

protected:
    void stateChanged() override;

private:
    template <typename T>
    static T lookup(const std::map<unsigned, T>& table, unsigned state);
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, std::optional<Color>> titleColors_;
    std::map<unsigned, UIImagePtr> images_, backgrounds_;
    bool adjustsWhenHighlighted_ = true, adjustsWhenDisabled_ = true;
    std::shared_ptr<ImageView> backgroundView_, imageView_;
    std::shared_ptr<Label> titleLabel_;
};

} // namespace ui
