#include "editor/StripScroller.h"

#include <algorithm>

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
    layer->schedule(kTickKey, [this](float) { tick(); }, kTickInterval);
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
    if (dragging_) {
        xVel_ = (x - lastX_) * kDragVelocityFactor;
        lastX_ = x;
        return;
    }
    xVel_ *= kDecay;
    const float next = std::max(minimumX(), x + xVel_);
    if (next >= 0) {
        if (x != 0) layer->setPosition({0, layer->position().y});
        xVel_ = 0;
    } else if (next != x) {
        layer->setPosition({next, layer->position().y});
    }
}

void StripScroller::setCurrentPositionX(float x) {
    if (auto layer = layer_.lock()) layer->setPosition({x, layer->position().y});
}
