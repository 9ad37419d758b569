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
//
// The base picture: when a run starts on a target that holds nothing but
// its clear colour, the members at its start that drew the same as the
// frame before, whatever they draw, are drawn once into a picture of the
// target (cleared to that colour first), and while they go on drawing the
// same the picture is copied onto the target in their place, without
// blending. A still frame is then one copy; while one member changes, a
// copy, that member and the sum of the members after it.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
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
        int based = 0;     // members drawn from the base picture
        bool rebuilt = false;
        bool rebased = false;  // the base picture was drawn anew
    };
    const Stats& lastStats() const { return stats_; }

private:
    struct Member {
        const void* key = nullptr;
        gl::DrawList list;
        bool drawn = false;  // drawn as it was visited
    };
    // The members at the start of a run drawn into one picture of the
    // target, over the target's clear colour.
    struct Base {
        std::unique_ptr<gl::Framebuffer> picture;
        std::vector<std::pair<const void*, gl::DrawList>> members;
        GLuint target = 0;
        gl::Box viewport;
        gl::Box reach;  // where the members drew, window pixels
        std::array<float, 4> clear{};
    };
    struct Run {
        std::vector<Member> members;  // this frame's, in visit order
        bool allAdd = true;           // whether every member so far (after the base) only adds
        std::unordered_map<const void*, gl::DrawList> previous;
        std::vector<const void*> previousOrder;
        std::unordered_map<const void*, gl::DrawList> retained;
        std::unique_ptr<gl::Framebuffer> sum;
        Base base;
        // This frame: whether the target held only `clear` when the run began,
        // how many members matched the base so far, and whether it was copied.
        bool cleared = false;
        std::array<float, 4> clear{};
        size_t baseMatched = 0;
        bool baseOpen = false;  // still matching
        bool baseDrawn = false;
    };
    static constexpr size_t kMaxRuns = 4;

    static void drawPending(void* self);
    void draw(Run& run);
    // Adds the sum onto `target` inside `reach` (window pixels), or copies
    // it there when not `add`.
    void composite(const gl::Framebuffer& sum, GLuint target, const gl::Box& viewport, const gl::Box& reach,
                   bool add = true);
    // Copies the base picture onto the target.
    void drawBase(Run& run);
    // Draws members [0, count) of the run into the base picture.
    bool rebase(Run& run, size_t count);

    bool enabled_ = true;
    std::vector<std::unique_ptr<Run>> runs_;
    size_t runIndex_ = 0;
    Run* open_ = nullptr;
    Stats stats_;
};

} // namespace engine
