#pragma once
// A plain view whose layout pass runs a function: the root view of a
// container controller that lays out its children's views itself.
#include <functional>

#include "platform/ui/View.h"

namespace ui {

class LayoutHookView : public View {
public:
    LayoutHookView(const Rect& frame, std::function<void()> layout) : View(frame), layout_(std::move(layout)) {}
    void layoutSubviews() override {
        if (layout_) layout_();
    }

private:
    std::function<void()> layout_;
};

} // namespace ui
