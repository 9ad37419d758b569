#pragma once
// What collection and table views share: the data is read at the first
// layout, the cells' frames are computed again when the width changes, and
// the cells on screen follow every scroll.
#include "platform/ui/ScrollView.h"

namespace ui {

class CellScrollView : public ScrollView {
public:
    using ScrollView::ScrollView;
    virtual void reloadData() = 0;
    void layoutSubviews() override {
        ScrollView::layoutSubviews();
        if (!loaded_) {
            reloadData();
            return;
        }
        if (bounds().size.width != laidOutWidth_) computeLayout();
        layoutCells();
    }

protected:
    virtual void computeLayout() = 0;
    virtual void layoutCells() = 0;
    void contentOffsetChanged() override { layoutCells(); }
    bool loaded_ = false;
    double laidOutWidth_ = -1;
};

} // namespace ui
