#pragma once
// Retained drawing of layers that only add light.
//
// Members are visited through visitMember: their draws are captured, not
// drawn. When the run of consecutive members ends (the next draw or state
// change of anyone else, or the end of the frame) the run is drawn: members
// whose draws all add onto the frame's target (blending with a destination
// factor of ONE, same framebuffer and viewport) and that drew exactly what
// they drew the frame before are kept summed in one retained texture, drawn
// with a single additive quad; the other members are drawn from their
// capture. Saturating addition of non-negative terms does not depend on the
// order, so the picture is the one the members draw directly (to the bit
// where each blend adds a term rounded on its own, as on our renderer; within
// a level of 8 bits elsewhere). Members after
// the last one that does not only add are the ones that can be retained.
//
// A retained member that draws anything else, or is not visited, leaves the
// sum and the texture is rebuilt from the members still retained.
//
// A member that changed since the last frame, only adds and comes after
// members that only add is drawn as soon as it has been visited, so that the
// renderer works on it (and on what was drawn before the run) while the
// other members are visited.
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gl/DrawCapture.h"

namespace gl {
class Framebuffer;
}

namespace engine {

class AdditiveLayerCache {
public:
    AdditiveLayerCache();
    ~AdditiveLayerCache();
    AdditiveLayerCache(const AdditiveLayerCache&) = delete;
    AdditiveLayerCache& operator=(const AdditiveLayerCache&) = delete;

    // Off: members are visited and drawn directly; the textures are freed.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // A new frame: its runs are matched with the last frame's by order.
    void beginTraversal();
    // Visits `member` (any stable identity) through `visit`.
    void visitMember(const void* member, const std::function<void()>& visit);

    // What the last drawn run did.
    struct Stats {
        int retained = 0;  // members drawn from the retained texture
        int drawn = 0;     // members drawn from their capture
        int added = 0;     // members added to the retained texture
        bool rebuilt = false;
    };
    const Stats& lastStats() const { return stats_; }

private:
    struct Member {
        const void* key = nullptr;
        gl::DrawList list;
        bool drawn = false;  // drawn as it was visited
    };
    struct Run {
        std::vector<Member> members;  // this frame's, in visit order
        bool allAdd = true;           // whether every member so far only adds
        std::unordered_map<const void*, gl::DrawList> previous;
        std::unordered_map<const void*, gl::DrawList> retained;
        std::unique_ptr<gl::Framebuffer> sum;
    };
    static constexpr size_t kMaxRuns = 4;

    static void drawPending(void* self);
    void draw(Run& run);
    // Adds the sum onto `target` inside `reach` (window pixels).
    void composite(const gl::Framebuffer& sum, GLuint target, const gl::Box& viewport, const gl::Box& reach);

    bool enabled_ = true;
    std::vector<std::unique_ptr<Run>> runs_;
    size_t runIndex_ = 0;
    Run* open_ = nullptr;
    Stats stats_;
};

} // namespace engine
