/*
 * Registers as the state cache's observer and copies the cached state at each issued draw into a
 * capped list for later reading.
 */
#include "platform/gl/DrawLog.h"

namespace gl {

DrawLog& DrawLog::shared() {
    // Never destroyed, like the state cache it watches.
    static DrawLog* log = new DrawLog();
    return *log;
}

void DrawLog::reset() {
    StateCache& cache = StateCache::shared();
    // A draw deferred earlier goes out before the lists are emptied, so it does not show up as the
    // first record of the new log.
    cache.flushPendingDraws();
    draws_.clear();
    scissorBoxes_.clear();
    cache.setObserver(this);
}

void DrawLog::stop() { StateCache::shared().setObserver(nullptr); }

void DrawLog::drawIssued(const StateCache& cache, GLenum mode, GLsizei count) {
    if (draws_.size() >= kMaxLogged) return;
    DrawRecord r;
    static_cast<DrawState&>(r) = cache.drawState();
    r.mode = mode;
    r.count = count;
    r.texture0 = cache.boundTexture(0);
    r.texture1 = cache.boundTexture(1);
    draws_.push_back(r);
}

void DrawLog::scissorBoxSet(const Box& box) {
    if (scissorBoxes_.size() < kMaxLogged) scissorBoxes_.push_back(box);
}

} // namespace gl
