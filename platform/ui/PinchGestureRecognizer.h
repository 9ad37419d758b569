#pragma once
// Two touches: the ratio of the distance between them to the distance when
// both were down; begins once that distance has changed by 8 points.
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return scale_; }
    // Later changes multiply this value.
    void setScale(double s);

protected:
    void began(const engine::TouchSet&) override;
    void moved(const engine::TouchSet&) override;
    void ended(const engine::TouchSet&) override;
    void reset() override;

private:
    double spread() const;
    double startSpread_ = 0, base_ = 1, scale_ = 1;
    bool armed_ = false;
};

} // namespace ui
