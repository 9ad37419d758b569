/*
 * Works out where a popover goes in its window. frameForSize shrinks the size to fit inside the
 * margins, takes the source in window coordinates, then tries below, above, right and left of it,
 * in that order, and keeps the first permitted side with room. If none fits, the popover is
 * centred on the source and clamped to the window.
 */
#include "platform/ui/PopoverPresentationController.h"

#include <algorithm>

#include "platform/ui/ViewController.h"

namespace ui {

ModalPresentationStyle PopoverPresentationControllerDelegate::adaptivePresentationStyleForPresentationController(
    PopoverPresentationController&) {
    return ModalPresentationStyle::FullScreen;
}

Rect PopoverPresentationController::frameForSize(Size size, const Rect& wb) const {
    const double m = kMargin;
    size = {std::min(size.width, std::max(0.0, wb.size.width - 2 * m)),
            std::min(size.height, std::max(0.0, wb.size.height - 2 * m))};
    auto view = sourceView_.lock();
    Rect src = view ? view->convertRectToView(sourceRect_, nullptr) : Rect{wb.midX(), wb.midY(), 0, 0};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    auto clampX = [&](double x) { return std::clamp(x, wb.minX() + m, std::max(wb.minX() + m, wb.maxX() - m - size.width)); };
    auto clampY = [&](double y) { return std::clamp(y, wb.minY() + m, std::max(wb.minY() + m, wb.maxY() - m - size.height)); };
    double cx = src.midX() - size.width / 2, cy = src.midY() - size.height / 2;
    // The arrow points at the source: "up" puts the popover below it.
    if ((arrows_ & PopoverArrowDirectionUp) && src.maxY() + m + size.height <= wb.maxY() - m)
        return {clampX(cx), src.maxY() + m, size.width, size.height};
    // In a height of 480, a source from 360 to 400 has no room below for 200 (610 > 470), so the
    // popover goes above at y = 150.
    if ((arrows_ & PopoverArrowDirectionDown) && src.minY() - m - size.height >= wb.minY() + m)
        return {clampX(cx), src.minY() - m - size.height, size.width, size.height};
    if ((arrows_ & PopoverArrowDirectionLeft) && src.maxX() + m + size.width <= wb.maxX() - m)
        return {src.maxX() + m, clampY(cy), size.width, size.height};
    if ((arrows_ & PopoverArrowDirectionRight) && src.minX() - m - size.width >= wb.minX() + m)
        return {src.minX() - m - size.width, clampY(cy), size.width, size.height};
    return {clampX(cx), clampY(cy), size.width, size.height};
}

} // namespace ui
