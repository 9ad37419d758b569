/*
 * Owns the scene stack and drives each frame: step runs the callbacks, the first of which updates
 * actions and then the scheduler, and drawScene clears the surface and visits the running scene.
 * Push, pop and replace all change scenes through setRunning, which parks the outgoing scene in
 * retired_ until the next step releases it. Sizes are kept in pixels, and the projection and the
 * touch conversions derive from them through the content scale.
 */
#include "platform/engine/Director.h"

#include <algorithm>

#include "platform/engine/ActionManager.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextureCache.h"
#include "platform/gl/StateCache.h"

namespace engine {

namespace {
std::unique_ptr<Director>& instance() {
    static std::unique_ptr<Director> d;
    return d;
}
Director* g_live = nullptr;  // set from construction to the end of destruction
} // namespace

Director& Director::sharedDirector() {
    auto& d = instance();
    if (!d) {
        d.reset(new Director());
        d->setProjection();
    }
    return *d;
}

void Director::resetSharedDirector() {
    instance().reset();
    projectionStack().reset();
    modelViewStack().reset();
}

// Creates nothing, unlike sharedDirector, and still answers while the destructor runs, when
// instance() already holds null.
Director* Director::sharedDirectorIfExists() { return g_live; }

Director::Director() : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()) {
    g_live = this;
    // Registered first, so it runs before the other callbacks. Its id is kept so that
    // hasPendingWork can leave it out.
    ownCallbackId_ = addFrameCallback([this](float dt) {
        actionManager_->update(dt);
        scheduler_->update(dt);
    });
}

Director::~Director() {
    if (runningScene_) {
        if (runningScene_->isRunning()) runningScene_->onExit();
        runningScene_->cleanup();
    }
    // Scenes may reach the director from their destructors: release them
    // while it still exists.
    runningScene_.reset();
    scenes_.clear();
    retired_.clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    g_live = nullptr;
}

void Director::setViewSizeInPixels(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    winSizeInPixels_ = pixels;
    setProjection();
}

Size Director::keptWinSize() const {
    // 2048 by 1536 pixels at a scale of 2 give 1024 by 768. The projection uses this size, without
    // the policy that winSize applies.
    return {winSizeInPixels_.width / contentScale_, winSizeInPixels_.height / contentScale_};
}

Size Director::winSize() const {
    Size kept = keptWinSize();
    return winSizePolicy_ ? winSizePolicy_(kept) : kept;
}

Size Director::surfaceSizeInPixels(Size proposed) const {
    return surfaceSizePolicy_ ? surfaceSizePolicy_(proposed) : proposed;
}

void Director::setContentScaleFactor(float scale) {
    // The negated test also rejects NaN, which would spoil every size divided by the scale.
    if (!(scale > 0) || scale == contentScale_) return;
    contentScale_ = scale;
    setProjection();
}

void Director::setLayoutFactors(float pixelFactor, float pointFactor) {
    contentPixelFactor_ = pixelFactor;
    contentPointFactor_ = pointFactor;
}

void Director::setProjection() {
    Size s = keptWinSize();
    projectionStack().reset();
    projectionStack().load(Mat4::orthographic(0, float(s.width), 0, float(s.height), -1024, 1024));
    modelViewStack().reset();
}

// Flips y between a top and a bottom origin: at a height of 768, y = 100 becomes 668. Applying it
// twice gives the point back, so convertToUI is the same formula.
Point Director::convertToGL(Point p) const { return {p.x, keptWinSize().height - p.y}; }

Point Director::convertToUI(Point p) const { return {p.x, keptWinSize().height - p.y}; }

// Scenes. The outgoing scene is kept until the next frame starts, so that a
// scene may replace itself from inside its own code.

void Director::setRunning(ScenePtr next) {
    if (runningScene_ == next) return;
    if (runningScene_) {
        // The old scene exits before the new one enters.
        if (runningScene_->isRunning()) runningScene_->onExit();
        retired_.push_back(runningScene_);
    }
    runningScene_ = std::move(next);
    if (runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::runWithScene(ScenePtr scene) {
    if (!scene || runningScene_) {
        if (scene) replaceScene(std::move(scene));
        return;
    }
    pushScene(std::move(scene));
}

void Director::pushScene(ScenePtr scene) {
    if (!scene) return;
    scenes_.push_back(scene);
    setRunning(std::move(scene));
}

void Director::popScene() {
    if (scenes_.empty()) return;
    ScenePtr top = scenes_.back();
    scenes_.pop_back();
    // Popping the last scene leaves none running; drawScene then only clears.
    setRunning(scenes_.empty() ? nullptr : scenes_.back());
    // Cleanup comes after setRunning, so the scene has had its onExit first. The local top keeps
    // it alive until then.
    top->cleanup();
}

void Director::replaceScene(ScenePtr scene) {
    if (!scene) return;
    if (scenes_.empty()) {
        pushScene(std::move(scene));
        return;
    }
    ScenePtr old = scenes_.back();
    scenes_.back() = scene;
    setRunning(std::move(scene));
    old->cleanup();
}

// Frames

void Director::step(float dt, bool draw) {
    if (!animating_) return;
    // The first step after resume or startAnimation counts as 0, so the time spent stopped does
    // not reach the callbacks. Negative and NaN steps become 0 as well.
    if (nextDeltaTimeZero_ || !(dt > 0)) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    }
    if (!paused_) {
        // Callbacks may add or remove callbacks: walk by index over the
        // ones present at the start.
        size_t n = callbacks_.size();
        for (size_t i = 0; i < n && i < callbacks_.size(); ++i) {
            if (callbacks_[i].fn) {
                // Called through a copy, because the callback may grow callbacks_ and move its
                // elements, or remove itself and so clear the function being run.
                FrameCallback fn = callbacks_[i].fn;
                fn(dt);
            }
        }
        // Removed entries are erased only after the walk, so the indices hold during it.
        std::erase_if(callbacks_, [](const Callback& c) { return !c.fn; });
    }
    if (draw) drawScene();
    else retired_.clear();
}

void Director::drawScene() {
    retired_.clear();
    auto& cache = gl::StateCache::shared();
    cache.viewport(0, 0, static_cast<GLsizei>(winSizeInPixels_.width), static_cast<GLsizei>(winSizeInPixels_.height));
    cache.setScissorEnabled(false);
    // glClear bypasses the state cache, so deferred draws have to go out before it.
    cache.flushPendingDraws();
    glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    cache.noteCleared({clear_[0], clear_[1], clear_[2], clear_[3]});
    modelViewStack().reset();
    uint64_t before = cache.drawCount();
    if (runningScene_) runningScene_->visit();
    // Draws still deferred at the end of the visit belong to this frame and must be in its count.
    cache.flushPendingDraws();
    drawCallsLastFrame_ = cache.drawCount() - before;
    ++totalFrames_;
}

void Director::setClearColor(float r, float g, float b, float a) {
    clear_[0] = r, clear_[1] = g, clear_[2] = b, clear_[3] = a;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    nextDeltaTimeZero_ = true;
}

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    nextDeltaTimeZero_ = true;
}

void Director::purgeCachedData() { TextureCache::sharedTextureCache().removeUnusedTextures(); }

int Director::addFrameCallback(FrameCallback cb) {
    int id = nextCallbackId_++;
    callbacks_.push_back({id, std::move(cb)});
    return id;
}

bool Director::hasPendingWork() const {
    if (!animating_ || paused_) return false;
    // The director's own callback is always present and would make this true every time; actions
    // and the scheduler are asked directly instead.
    for (const Callback& c : callbacks_)
        if (c.fn && c.id != ownCallbackId_) return true;
    return actionManager_->hasRunningActions() || scheduler_->hasActiveWork();
}

void Director::removeFrameCallback(int id) {
    for (auto& c : callbacks_)
        if (c.id == id) c.fn = nullptr;
}

} // namespace engine
