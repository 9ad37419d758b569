#pragma once
// The record of draws tests read: the state each draw ran with and every
// scissor box set, from reset() on.
#include <cstddef>
#include <vector>

#include "platform/gl/StateCache.h"

namespace gl {

// The state one draw ran with.
struct DrawRecord : DrawState {
    GLenum mode = 0;
    GLsizei count = 0;
    GLuint texture0 = 0, texture1 = 0;
};

class DrawLog : private DrawObserver {
public:
    static constexpr size_t kMaxLogged = 100000;

    static DrawLog& shared();

    // Issues the pending draws, clears the log and records what the shared
    // state cache does from now on (nothing is recorded before the first
    // reset; at most kMaxLogged draws and scissor boxes are kept).
    void reset();
    void stop();
    const std::vector<DrawRecord>& draws() const { return draws_; }
    // Every scissor box set since the reset, in order.
    const std::vector<Box>& scissorBoxes() const { return scissorBoxes_; }

private:
    DrawLog() = default;
    void drawIssued(const StateCache& cache, GLenum mode, GLsizei count) override;
    void scissorBoxSet(const Box& box) override;

    std::vector<DrawRecord> draws_;
    std::vector<Box> scissorBoxes_;
};

} // namespace gl
