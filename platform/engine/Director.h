#pragma once
// The director: window size and content scale, the 2D projection, the scene
// stack, and one frame at a time (step). Drawing goes into whatever
// framebuffer is current (the headless offscreen one or the window's).
//
// A host makes its context current, binds its framebuffer, calls
// gl::StateCache::shared().invalidate() when foreign code may have touched
// GL state (a window toolkit does), picks its surface size with
// surfaceSizeInPixels, sets it with setViewSizeInPixels, and calls step(dt)
// once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/TouchDispatcher.h"
#include "platform/foundation/Geometry.h"

namespace engine {

class ActionManager;
class Scheduler;

class Director {
public:
    static Director& sharedDirector();
    // Tests: drops the shared director (scenes exit and are released) and
    // starts a fresh one with default settings on the next sharedDirector().
    static void resetSharedDirector();
    // The shared director, or null when there is none (never makes one).
    // While the director is being destroyed it still answers, so that nodes
    // released by its teardown can unregister their timers and actions.
    static Director* sharedDirectorIfExists();

    // Drawing surface size in pixels; the window size in points follows from
    // the content scale. Both re-apply the projection.
    void setViewSizeInPixels(Size pixels);
    Size winSizeInPixels() const { return winSizeInPixels_; }
    Size winSize() const;
    float contentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float scale);
    // Layout factors of the largest phones; 1.0 elsewhere.
    float contentPixelFactor() const { return contentPixelFactor_; }
    float contentPointFactor() const { return contentPointFactor_; }
    void setLayoutFactors(float pixelFactor, float pointFactor);

    // Size policies the program may install (none: sizes pass unchanged).
    // The window policy maps the window size as kept (points) to the one
    // winSize() answers; the projection and coordinate conversion keep using
    // the kept size. The surface policy picks the pixel size of a drawing
    // surface: hosts call surfaceSizeInPixels before making theirs.
    using SizePolicy = std::function<Size(Size)>;
    void setWinSizePolicy(SizePolicy policy) { winSizePolicy_ = std::move(policy); }
    void setSurfaceSizePolicy(SizePolicy policy) { surfaceSizePolicy_ = std::move(policy); }
    Size surfaceSizeInPixels(Size proposed) const;

    // 2D orthographic projection of the window in points (origin bottom
    // left, z in [-1024, 1024]) and a viewport of the whole surface; the
    // model-view stack is reset to identity.
    void setProjection();
    // Window coordinates with the origin at the top left <-> engine space.
    Point convertToGL(Point uiPoint) const;
    Point convertToUI(Point glPoint) const;

    // Scenes: the running scene enters at once; the one it replaces exits at
    // once and is released when the next frame starts.
    void runWithScene(ScenePtr scene);
    void pushScene(ScenePtr scene);
    void popScene();
    void replaceScene(ScenePtr scene);
    const ScenePtr& runningScene() const { return runningScene_; }

    // One frame: runs the frame callbacks with dt (0 after
    // setNextDeltaTimeZero or while paused) unless paused, then draws
    // (unless `draw` is false: the host draws it, or shows something over
    // the whole of it). Does nothing while the animation is stopped.
    void step(float dt, bool draw = true);
    // Draws the running scene into the current framebuffer (cleared first).
    void drawScene();
    void setClearColor(float r, float g, float b, float a);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setNextDeltaTimeZero(bool v) { nextDeltaTimeZero_ = v; }
    // Frees what can be rebuilt: unused textures.
    void purgeCachedData();
    // The touch dispatcher the host feeds (made on first use).
    TouchDispatcher& touchDispatcher();

    // Per-frame callbacks (the scheduler, actions, touches register here);
    // the id removes it.
    using FrameCallback = std::function<void(float dt)>;
    int addFrameCallback(FrameCallback cb);
    void removeFrameCallback(int id);
    // Whether the next step can change anything by itself: a frame callback
    // of someone else's, or a timer, update or action of the nodes that would
    // run. Without it (and without input or tasks) a frame draws the last one
    // again.
    bool hasPendingWork() const;

    // Timers and actions of the nodes, stepped by the first frame callback:
    // actions, then per-frame updates, then timers.
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }

    // Draw calls of the last drawScene, and frames drawn so far.
    uint64_t drawCallsLastFrame() const { return drawCallsLastFrame_; }
    uint64_t totalFrames() const { return totalFrames_; }

    ~Director();

private:
    Director();
    void setRunning(ScenePtr next);
    Size keptWinSize() const;

    Size winSizeInPixels_{320, 480};
    float contentScale_ = 1.0f;
    float contentPixelFactor_ = 1.0f, contentPointFactor_ = 1.0f;
    SizePolicy winSizePolicy_, surfaceSizePolicy_;
    float clear_[4] = {0, 0, 0, 1};
    std::vector<ScenePtr> scenes_;
    ScenePtr runningScene_;
    std::vector<ScenePtr> retired_;  // left this frame, released at the next
    std::shared_ptr<TouchDispatcher> touchDispatcher_;
    bool paused_ = false;
    bool animating_ = true;
    bool nextDeltaTimeZero_ = false;
    uint64_t drawCallsLastFrame_ = 0;
    uint64_t totalFrames_ = 0;
    struct Callback {
        int id;
        FrameCallback fn;
    };
    std::vector<Callback> callbacks_;
    int nextCallbackId_ = 1;
    int ownCallbackId_ = 0;  // steps the scheduler and the actions
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
};

} // namespace engine
