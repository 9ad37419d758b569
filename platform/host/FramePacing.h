#pragma once
// When the window draws. At every display tick while anything can change the
// picture: input, a task or timer that ran on the main thread (their count
// moved), or something moving by itself (animations, the scene's timers,
// updates and actions). Then a few frames more, after which the window keeps
// showing its last frame until the next change: nothing else alters what a
// frame draws, so the frames skipped would have been the same picture.
#include <cstdint>

namespace host {

class FramePacing {
public:
    static constexpr int kSettleFrames = 2;

    // At a display tick: whether to draw a frame.
    bool wantsFrame(uint64_t activity, bool moving) {
        const bool changed = !seen_ || activity != activity_;
        seen_ = true;
        activity_ = activity;
        if (changed || moving) {
            quiet_ = 0;
            return true;
        }
        if (quiet_ >= kSettleFrames) return false;
        ++quiet_;
        return true;
    }

private:
    uint64_t activity_ = 0;
    bool seen_ = false;
    int quiet_ = 0;
};

} // namespace host
