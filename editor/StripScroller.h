#pragma once
// Drag and coast of an icon strip: the layer that carries the strip follows
// one finger sideways inside its touch band and, once let go, keeps moving by
// its last velocity, decaying 1 % a tick. Ticks come every 0.02 seconds of
// the scheduler's time, whatever the frame rate. The layer's x stays within
// [window width - lensMenuWidth - paddingRight, 0], at 0 when the content is
// narrower than the window.
//
// A panel holds one, gives it the scroll layer and its band, and forwards its
// all-at-once touch phases.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/Node.h"
#include "platform/engine/Touch.h"

class StripScroller {
public:
    static constexpr float kTickInterval = 0.02f;
    static constexpr float kDragVelocityFactor = 0.5f;
    static constexpr float kDecay = 0.99f;
    static constexpr const char* kTickKey = "stripScrollTick";
    static constexpr int kMaxTicksPerFrame = 8;

    StripScroller() = default;
    ~StripScroller();
    StripScroller(const StripScroller&) = delete;
    StripScroller& operator=(const StripScroller&) = delete;

    // The layer to move (by its x; positioned by its lower-left corner); the
    // tick runs on it while it is in the running scene.
    void setScrollLayer(const std::shared_ptr<engine::Node>& layer);
    engine::Node* scrollLayer() const { return layer_.lock().get(); }
    // Touches strictly inside the band (engine points) start a drag.
    void setTouchBand(Rect band) { band_ = band; }
    Rect touchBand() const { return band_; }

    void touchesBegan(const engine::TouchSet& touches);
    void touchesMoved(const engine::TouchSet& touches);
    // Lifted or cancelled: the drag ends and the strip coasts.
    void touchesEnded(const engine::TouchSet& touches);
    void touchesCancelled(const engine::TouchSet& touches) { touchesEnded(touches); }
    void tick();

    // Moves the layer's x, keeping its y.
    void setCurrentPositionX(float x);
    // The smallest x the layer may take.
    float minimumX() const;

    bool isDragging() const { return dragging_.has_value(); }
    float lastX() const { return lastX_; }
    float xVel() const { return xVel_; }
    void setXVel(float v) { xVel_ = v; }
    int32_t lensMenuWidth() const { return lensMenuWidth_; }
    void setLensMenuWidth(int32_t w) { lensMenuWidth_ = w; }
    float paddingRight() const { return paddingRight_; }
    void setPaddingRight(float p) { paddingRight_ = p; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    // Told the strip's x at every tick that is not a drag's.
    void setCoastListener(std::function<void(float x)> listener) { coastListener_ = std::move(listener); }

private:
    bool inBand(Point p) const;
    void advance(float since);

    std::weak_ptr<engine::Node> layer_;
    Rect band_;
    std::optional<int> dragging_;  // the touch that drags
    float lastX_ = 0, xVel_ = 0;
    double pending_ = 0;  // seconds not yet ticked
    int32_t lensMenuWidth_ = 0;
    float paddingRight_ = 0;
    bool enabled_ = true;
    std::function<void(float)> coastListener_;
};
