/*
 * Turns finger drags into movement of a layer's x and, after release, into a decaying glide. The
 * touch handlers follow one finger and move the layer directly, while the scheduled tick samples
 * that movement into a velocity and spends it once the finger is up. Both share dragging_, lastX_
 * and xVel_. setScrollLayer has to come first: without a layer no drag starts and a tick returns
 * at once.
 */
#include "editor/StripScroller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Director.h"

using namespace engine;

StripScroller::~StripScroller() {
    if (auto layer = layer_.lock()) layer->unschedule(kTickKey);
}

void StripScroller::setScrollLayer(const std::shared_ptr<Node>& layer) {
    if (auto old = layer_.lock()) old->unschedule(kTickKey);
    layer_ = layer;
    if (!layer) return;
    lastX_ = float(layer->position().x);
    pending_ = 0;
    // The callback holds a bare this, so the destructor and a change of layer must both unschedule
    // it.
    layer->schedule(kTickKey, [this](float since) { advance(since); }, kTickInterval);
}

// The scheduler fires at most once a frame: frames slower than a tick run the
// ticks they spanned, so that the strip coasts alike at any frame rate.
void StripScroller::advance(float since) {
    pending_ += double(since);
    const double interval = double(kTickInterval);
    // The 1e-5 lets a frame that falls a rounding error short of a tick still count. With 0.05 s
    // pending, 2 ticks run and about 0.01 s carries over to the next frame.
    int ticks = int(std::floor((pending_ + 1e-5) / interval));
    pending_ -= ticks * interval;
    if (ticks > kMaxTicksPerFrame) {
        ticks = kMaxTicksPerFrame;  // after a stall the strip does not jump
        pending_ = 0;
    }
    for (int i = 0; i < ticks; ++i) tick();
}

float StripScroller::minimumX() const {
    return float(Director::sharedDirector().winSize().width) - float(lensMenuWidth_) - paddingRight_;
}

bool StripScroller::inBand(Point p) const {
    const Rect& b = band_;
    return p.x > b.origin.x && p.x < b.origin.x + b.size.width && p.y > b.origin.y &&
           p.y < b.origin.y + b.size.height;
}

void StripScroller::touchesBegan(const TouchSet& touches) {
    auto layer = layer_.lock();
    if (dragging_ || !layer) return;
    for (const auto& t : touches) {
        if (!t || !inBand(t->location())) continue;
        dragging_ = t->id();
        // A strip caught while coasting stops; its velocity starts afresh.
        lastX_ = float(layer->position().x);
        xVel_ = 0;
        return;
    }
}

void StripScroller::touchesMoved(const TouchSet& touches) {
    auto layer = layer_.lock();
    if (!dragging_ || !layer || !enabled_) return;
    for (const auto& t : touches) {
        if (!t || t->id() != *dragging_) continue;
        const float dx = float(t->location().x - t->previousLocation().x);
        // The cap at 0 comes after the lower bound so that it wins when minimumX() is positive: a
        // window of 320 with a menu of 200 and no padding gives 120, and x still ends at 0.
        float x = std::max(minimumX(), float(layer->position().x) + dx);
        x = std::min(x, 0.0f);
        layer->setPosition({x, layer->position().y});
        return;
    }
}

void StripScroller::touchesEnded(const TouchSet& touches) {
    if (!dragging_) return;
    for (const auto& t : touches)
        if (t && t->id() == *dragging_) dragging_.reset();
}

void StripScroller::tick() {
    auto layer = layer_.lock();
    if (!layer) return;
    const float x = float(layer->position().x);
    // A drag tick only measures: 10 points since the last tick give a velocity of 5. A finger held
    // still brings it to 0, so letting go then starts no coast.
    if (dragging_) {
        xVel_ = (x - lastX_) * kDragVelocityFactor;
        lastX_ = x;
        return;
    }
    xVel_ *= kDecay;
    const float next = std::max(minimumX(), x + xVel_);
    // A positive minimumX() lands here too, so a strip shorter than the window rests at 0 with no
    // velocity.
    if (next >= 0) {
        if (x != 0) layer->setPosition({0, layer->position().y});
        xVel_ = 0;
    } else if (next != x) {
        layer->setPosition({next, layer->position().y});
    }
    if (coastListener_) coastListener_(float(layer->position().x));
}

void StripScroller::setCurrentPositionX(float x) {
    if (auto layer = layer_.lock()) layer->setPosition({x, layer->position().y});
}
