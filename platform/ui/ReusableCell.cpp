/*
 * A cell keeps its content in a view that fills it and shows selection by the alpha of an optional
 * background behind that view. Selecting, highlighting and setting a new background all go through
 * showSelection, which works the alpha out from both flags.
 */
#include "platform/ui/ReusableCell.h"

#include "platform/ui/Animator.h"

namespace ui {

ReusableCell::ReusableCell(const Rect& frame) : View(frame) {
    contentView_ = View::create({{}, frame.size});
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(contentView_);
}

void ReusableCell::setSelectedBackgroundView(ViewPtr v) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(v);
    if (selectedBackground_) {
        insertSubview(selectedBackground_, 0);
        selectedBackground_->setFrame({{}, bounds().size});
        selectedBackground_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
    // Brings the new view to the cell's present state, so one set on an unselected cell starts out
    // invisible.
    showSelection(false);
}

void ReusableCell::setSelected(bool on, bool animated) {
    selected_ = on;
    showSelection(animated);
}

void ReusableCell::setHighlighted(bool on, bool animated) {
    highlighted_ = on;
    showSelection(animated);
}

void ReusableCell::showSelection(bool animated) {
    if (!selectedBackground_) return;
    double a = selected_ || highlighted_ ? 1 : 0;
    if (!animated) {
        selectedBackground_->setAlpha(a);
        return;
    }
    // The closure holds its own reference, so replacing the background during the animation leaves
    // it a live view.
    ViewPtr bg = selectedBackground_;
    animate(0.3, [bg, a] { bg->setAlpha(a); });
}

void ReusableCell::layoutSubviews() {
    contentView_->setFrame({{}, bounds().size});
    if (selectedBackground_) selectedBackground_->setFrame({{}, bounds().size});
}

} // namespace ui
