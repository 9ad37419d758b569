#pragma once
// How a controller presented in the popover style shows: next to a source
// rectangle of a source view, on the side its arrow directions allow (no
// direction: centred on the source), kept inside the window. A tap outside
// the popover dismisses it (animated) when the delegate agrees, and the
// delegate hears after it is gone. In a narrow window the popover becomes a
// full-screen presentation unless the delegate's adaptive style says
// otherwise.
#include <memory>

#include "platform/ui/View.h"

namespace ui {

class PopoverPresentationController;
enum class ModalPresentationStyle;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 0xF,
};

class PopoverPresentationControllerDelegate {
public:
    virtual ~PopoverPresentationControllerDelegate() = default;
    // The style to use in a narrow window; FullScreen by default, None
    // (ModalPresentationStyle::None) keeps the popover.
    virtual ModalPresentationStyle adaptivePresentationStyleForPresentationController(
        PopoverPresentationController& controller);
    virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) { return true; }
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) {}
};

class PopoverPresentationController {
public:
    // Not owned: cleared when the view goes (held weakly).
    View* sourceView() const { return sourceView_.lock().get(); }
    void setSourceView(const ViewPtr& view) { sourceView_ = view; }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& r) { sourceRect_ = r; }
    unsigned permittedArrowDirections() const { return arrows_; }
    void setPermittedArrowDirections(unsigned d) { arrows_ = d & PopoverArrowDirectionAny; }
    std::shared_ptr<PopoverPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> d) { delegate_ = std::move(d); }

    // Where a popover of `size` goes in a window of `windowBounds`.
    Rect frameForSize(Size size, const Rect& windowBounds) const;

    // Space kept between the popover and the window's edges, and the source.
    static constexpr double kMargin = 10;

private:
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
    unsigned arrows_ = PopoverArrowDirectionAny;
    std::weak_ptr<PopoverPresentationControllerDelegate> delegate_;
};

} // namespace ui
