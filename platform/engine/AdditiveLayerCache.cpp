/*
 * Captures the draws of consecutive members and replays each run of them with the help of up to
 * two offscreen textures. visitMember opens a run, records a member's draws and registers
 * drawPending with the shared StateCache. When that fires, draw settles the run: first the base
 * picture, then the members that must keep their order, then the sum and the other additive
 * members. It ends by moving the captures into previous, which the next frame compares against.
 * Code that draws while a run is open cancels the pending draw first, or its own draws would end
 * the run.
 */
#include "platform/engine/AdditiveLayerCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/GLProgram.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/Framebuffer.h"

namespace engine {

namespace {

// Source factors that do not read the destination.
bool sourceOnly(GLenum f) {
    switch (f) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR:
        return true;
    default:
        return false;
    }
}

// Whether every draw of `list` adds onto `target` through `viewport`.
bool onlyAdds(const gl::DrawList& list, GLuint target, const gl::Box& viewport) {
    // An empty list passes, so a member that draws nothing does not break a row of additive ones.
    for (const gl::DrawCommand& c : list.commands) {
        if (!c.blend || c.blendDst != GL_ONE || !sourceOnly(c.blendSrc)) return false;
        if (c.framebuffer != target || !(c.viewport == viewport)) return false;
    }
    return true;
}

// Whether every draw of `list` goes to `target` through `viewport`.
bool onTarget(const gl::DrawList& list, GLuint target, const gl::Box& viewport) {
    for (const gl::DrawCommand& c : list.commands)
        if (c.framebuffer != target || !(c.viewport == viewport)) return false;
    return true;
}

// Widens `reach` (window pixels; empty: nothing yet) to every pixel the draws
// of `list` can touch: their vertices through their one matrix uniform, cut
// by their scissor boxes. False when that is not known (another layout).
bool widenReach(const gl::DrawList& list, gl::Box& reach) {
    for (const gl::DrawCommand& c : list.commands) {
        const gl::DrawCommand::Attrib& a = c.attrib[0];
        // Both callers answer a false by taking the whole viewport, so giving up here costs speed,
        // not correctness.
        if (!(c.attribs & gl::VertexAttribPosition) || a.type != GL_FLOAT || a.size < 2 || a.size > 4) return false;
        const float* m = nullptr;
        for (const gl::UniformValue& u : c.uniforms) {
            if (u.kind != gl::UniformValue::Matrix4) continue;
            // With two matrices it is not known which one places the vertices.
            if (m) return false;
            m = u.f.data();
        }
        if (!m) return false;
        size_t vertices = 0;
        if (c.indexType) {
            const unsigned char* src = list.data.data() + c.indexOffset;
            for (GLsizei i = 0; i < c.count; ++i) {
                size_t v = c.indexType == GL_UNSIGNED_BYTE    ? size_t(src[i])
                           : c.indexType == GL_UNSIGNED_SHORT ? size_t(reinterpret_cast<const GLushort*>(src)[i])
                                                              : size_t(reinterpret_cast<const GLuint*>(src)[i]);
                // Vertices up to the highest index are measured, referenced or not: indices 0, 2,
                // 5 give 6. That can only enlarge the box.
                vertices = std::max(vertices, v + 1);
            }
        } else {
            vertices = size_t(std::max(c.count, 0));
        }
        if (a.offset + vertices * size_t(a.elementBytes) > list.data.size()) return false;
        double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
        for (size_t v = 0; v < vertices; ++v) {
            // Components the attribute lacks keep the GL defaults, z = 0 and w = 1.
            float p[4] = {0, 0, 0, 1};
            std::memcpy(p, list.data.data() + a.offset + v * size_t(a.elementBytes), sizeof(float) * size_t(a.size));
            const double cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12] * p[3];
            const double cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13] * p[3];
            const double cw = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15] * p[3];
            // A vertex with w at or below 0 has no usable window position, and the extent of the
            // others would not bound the triangle. The negated test also turns away NaN.
            if (!(cw > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
            // Clip to window: in a viewport at x = 0 and 200 wide, cx / cw = -0.5 gives 0.5 / 2 *
            // 200 = 50.
            const double wx = c.viewport.x + (cx / cw + 1) / 2 * c.viewport.width;
            const double wy = c.viewport.y + (cy / cw + 1) / 2 * c.viewport.height;
            x0 = std::min(x0, wx), y0 = std::min(y0, wy), x1 = std::max(x1, wx), y1 = std::max(y1, wy);
        }
        if (!vertices) continue;
        // A pixel of margin around the vertices' extent.
        const double limit = 1 << 20;
        // The limit keeps huge coordinates within the range of GLint for the casts below. An
        // extent of 50 to 99.5 becomes 49 to 101.
        double bx0 = std::max(std::floor(x0) - 1, -limit), by0 = std::max(std::floor(y0) - 1, -limit);
        double bx1 = std::min(std::ceil(x1) + 1, limit), by1 = std::min(std::ceil(y1) + 1, limit);
        if (c.scissor) {
            bx0 = std::max(bx0, double(c.scissorBox.x)), by0 = std::max(by0, double(c.scissorBox.y));
            bx1 = std::min(bx1, double(c.scissorBox.x) + c.scissorBox.width);
            by1 = std::min(by1, double(c.scissorBox.y) + c.scissorBox.height);
        }
        if (bx1 <= bx0 || by1 <= by0) continue;
        const gl::Box b{GLint(bx0), GLint(by0), GLsizei(bx1 - bx0), GLsizei(by1 - by0)};
        // An empty reach is replaced, not united, or its corner at 0, 0 would be pulled into the
        // box.
        if (reach.width <= 0 || reach.height <= 0) {
            reach = b;
        } else {
            const GLint rx1 = std::max(reach.x + reach.width, b.x + b.width);
            const GLint ry1 = std::max(reach.y + reach.height, b.y + b.height);
            reach.x = std::min(reach.x, b.x), reach.y = std::min(reach.y, b.y);
            reach.width = rx1 - reach.x, reach.height = ry1 - reach.y;
        }
    }
    return true;
}

} // namespace

AdditiveLayerCache::AdditiveLayerCache() = default;

// The state cache is given a raw pointer to this object while a run is open, and must not call it
// once the object is gone.
AdditiveLayerCache::~AdditiveLayerCache() { gl::StateCache::shared().cancelPendingDraw(this); }

void AdditiveLayerCache::setEnabled(bool on) {
    if (on == enabled_) return;
    // Ends an open run first, because open_ points into runs_, which may be cleared below.
    gl::StateCache::shared().flushPendingDraws();
    enabled_ = on;
    if (!on) runs_.clear();
}

void AdditiveLayerCache::beginTraversal() {
    // The flush ends a run left open by the last frame, and drawPending then advances runIndex_.
    // Resetting the index before it would start the new frame at 1.
    gl::StateCache::shared().flushPendingDraws();
    runIndex_ = 0;
}

void AdditiveLayerCache::visitMember(const void* member, const std::function<void()>& visit) {
    gl::StateCache& cache = gl::StateCache::shared();
    // The limit applies only to opening a run: indices 0 to 3 get one, and members may still join
    // the fourth while it is open. Later runs draw directly.
    if (!enabled_ || cache.capturing() || (!open_ && runIndex_ >= kMaxRuns)) {
        visit();
        return;
    }
    if (!open_) {
        // What was drawn before the run is rasterised while the members are
        // visited.
        cache.flushPendingDraws();
        glFlush();
        if (runs_.size() <= runIndex_) runs_.push_back(std::make_unique<Run>());
        open_ = runs_[runIndex_].get();
        Run& run = *open_;
        run.members.clear();
        run.allAdd = true;
        // Asked after the flush, since pending draws may themselves touch the target.
        run.cleared = cache.untouchedSinceClear(run.clear);
        const gl::StateCache::Snapshot& now = cache.snapshot();
        const Base& base = run.base;
        // The copy does not blend and carries the clear colour with it, so the picture stands only
        // for the same target, viewport and colour.
        run.baseOpen = run.cleared && base.picture && !base.members.empty() && base.target == now.framebuffer &&
                       base.viewport == now.viewport && base.clear == run.clear;
        run.baseMatched = 0;
        run.baseDrawn = false;
    }
    Run& run = *open_;
    run.members.push_back({member, {}});
    Member& m = run.members.back();
    {
        gl::DrawCapture capture(m.list);
        visit();
    }
    // Members that draw what the base picture holds for them are left to it;
    // the first that does not has it copied first, when all of it matched.
    if (run.baseOpen) {
        const size_t i = run.members.size() - 1;
        // Matching is by position too: member i must be the one at index i of the base, with an
        // equal list.
        if (i < run.base.members.size() && run.base.members[i].first == member && run.base.members[i].second == m.list) {
            ++run.baseMatched;
            cache.setPendingDraw(&AdditiveLayerCache::drawPending, this, true);
            return;
        }
        run.baseOpen = false;
        // With a base of three, the fourth member arrives at i = 3 with baseMatched at 3: the
        // picture is copied now and this member may be drawn over it. A mismatch at i = 1 leaves
        // the picture unused, and member 0 still has to be judged for allAdd, which the matching
        // path skips.
        if (run.baseMatched == run.base.members.size()) {
            drawBase(run);
            run.allAdd = true;
        } else {
            // The members matched so far are drawn from their captures.
            const gl::StateCache::Snapshot& now = cache.snapshot();
            for (size_t j = 0; j < i; ++j)
                run.allAdd = run.allAdd && onlyAdds(run.members[j].list, now.framebuffer, now.viewport);
            run.baseMatched = 0;
        }
    }
    // A member that changed, only adds, and follows only members that add is
    // drawn from the capture at once: it is not retained this frame, and the
    // sums it is drawn before are the same in any order. The visits of the
    // members after it run while it is rasterised.
    const gl::StateCache::Snapshot& now = cache.snapshot();
    const bool adds = onlyAdds(m.list, now.framebuffer, now.viewport);
    if (adds && run.allAdd && !m.list.empty()) {
        auto prev = run.previous.find(member);
        // A member absent from the last frame counts as changed.
        if (prev == run.previous.end() || prev->second != m.list) {
            // The replay would otherwise set off the pending draw and end the run in the middle of
            // this visit. It is registered again below.
            cache.cancelPendingDraw(this);
            const gl::StateCache::Snapshot saved = now;
            gl::DrawCapture::replay(m.list);
            glFlush();
            cache.restore(saved);
            m.drawn = true;
        }
    }
    run.allAdd = run.allAdd && adds;
    cache.setPendingDraw(&AdditiveLayerCache::drawPending, this, true);
}

void AdditiveLayerCache::drawPending(void* self) {
    auto* cache = static_cast<AdditiveLayerCache*>(self);
    Run* run = cache->open_;
    // Closed before drawing, so that nothing done below finds the run still open. The index moves
    // on so that the next run gets its own stored state.
    cache->open_ = nullptr;
    ++cache->runIndex_;
    if (run) cache->draw(*run);
}

void AdditiveLayerCache::draw(Run& run) {
    gl::StateCache& cache = gl::StateCache::shared();
    const gl::StateCache::Snapshot saved = cache.snapshot();
    const GLuint target = saved.framebuffer;
    const gl::Box viewport = saved.viewport;
    stats_ = {};
    // Both textures have the viewport's size and start at 0, 0, while captures replay into them at
    // their own window coordinates. Pixels line up with the target only if the viewport starts at
    // the origin too.
    const bool retainable = viewport.x == 0 && viewport.y == 0 && viewport.width > 0 && viewport.height > 0;

    // A base picture matched to the end of the run is copied now.
    if (run.baseOpen && run.baseMatched == run.base.members.size()) drawBase(run);
    run.baseOpen = false;
    // A run that ended after two of three base members has copied nothing: based is 0 and those
    // two are drawn from their captures.
    size_t based = run.baseDrawn ? run.base.members.size() : 0;

    // Members at the start that drew on the target what they drew the frame
    // before go into the base picture anew when they are more than it holds
    // and nothing was drawn ahead of the copy.
    size_t stable = 0;
    if (run.cleared && retainable) {
        while (stable < run.members.size() && stable < run.previousOrder.size()) {
            const Member& m = run.members[stable];
            if (m.key != run.previousOrder[stable] || m.drawn || !onTarget(m.list, target, viewport)) break;
            auto prev = run.previous.find(m.key);
            if (prev == run.previous.end() || prev->second != m.list) break;
            ++stable;
        }
    }
    const bool drawnAhead =
        std::any_of(run.members.begin(), run.members.end(), [](const Member& m) { return m.drawn; });
    // A larger base is drawn whole: with based = 2 and stable = 3 the new picture holds all three,
    // and its copy replaces the earlier one. It would also wipe out members drawn ahead, hence the
    // test. If rebase fails, based keeps its value and the run goes on without the new picture.
    if (stable > based && !drawnAhead && rebase(run, stable)) {
        drawBase(run);
        based = stable;
        stats_.rebased = true;
    }
    for (size_t i = 0; i < based; ++i)
        if (!run.members[i].list.empty()) ++stats_.based;

    // Members from `first` on only add; before it they are drawn in order.
    size_t first = based;
    for (size_t i = based; i < run.members.size(); ++i)
        if (!onlyAdds(run.members[i].list, target, viewport)) first = i + 1;

    // Retained members that drew anything else leave the sum.
    bool rebuild = false;
    for (auto it = run.retained.begin(); it != run.retained.end();) {
        bool same = false;
        // When the run is not retainable this loop is skipped, so every retained member leaves.
        for (size_t i = first; retainable && i < run.members.size() && !same; ++i)
            same = run.members[i].key == it->first && run.members[i].list == it->second;
        if (same) {
            ++it;
        } else {
            it = run.retained.erase(it);
            // A clamped sum cannot have one term taken out again, so the texture is redrawn from
            // those that stay.
            rebuild = true;
        }
    }
    // Members that drew the same twice join it.
    std::vector<size_t> joining;
    for (size_t i = first; retainable && i < run.members.size(); ++i) {
        const Member& m = run.members[i];
        if (m.list.empty() || run.retained.count(m.key)) continue;
        auto prev = run.previous.find(m.key);
        // A new member is drawn from its capture in its first frame and, if unchanged, joins the
        // sum in the second. One drawn ahead differs from its previous list, so it cannot join
        // here and be added twice.
        if (prev != run.previous.end() && prev->second == m.list) joining.push_back(i);
    }
    if (run.sum && (run.sum->width() != viewport.width || run.sum->height() != viewport.height)) {
        run.sum.reset();
        rebuild = true;
    }
    if (!run.retained.empty() || !joining.empty()) {
        if (!run.sum) {
            std::string error;
            run.sum = gl::Framebuffer::create(viewport.width, viewport.height, &error);
            if (!run.sum) {
                ORV_LOG("AdditiveLayerCache: no retained texture: %s", error.c_str());
                // With both emptied, the last loop draws these members from their captures.
                run.retained.clear();
                joining.clear();
            }
            rebuild = true;
        }
        // Start from nothing when the sum is rebuilt or begins anew.
        if (run.sum && (rebuild || run.retained.empty())) {
            cache.bindFramebuffer(run.sum->id());
            // glClear obeys the scissor test and bypasses the state cache, so the scissor goes off
            // and deferred draws are issued before it.
            cache.setScissorEnabled(false);
            cache.flushPendingDraws();
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            cache.touchFramebuffer();
            for (const auto& [key, list] : run.retained) gl::DrawCapture::replay(list, run.sum->id());
            stats_.rebuilt = !run.retained.empty();
        }
    }
    for (size_t i : joining) {
        gl::DrawCapture::replay(run.members[i].list, run.sum->id());
        // A copy, because the original moves into previous below while this one is compared in
        // later frames.
        run.retained[run.members[i].key] = run.members[i].list;
        ++stats_.added;
    }

    for (size_t i = based; i < first && i < run.members.size(); ++i) {
        // A member drawn ahead had only additive members before it, so its early place does not
        // change the result.
        if (!run.members[i].drawn) gl::DrawCapture::replay(run.members[i].list);
        if (!run.members[i].list.empty()) ++stats_.drawn;
    }
    if (!run.retained.empty() && run.sum) {
        // Only where the retained draws could reach.
        gl::Box reach{0, 0, 0, 0};
        bool bounded = true;
        for (const auto& [key, list] : run.retained) bounded = bounded && widenReach(list, reach);
        // widenReach may stop halfway and leave a partial box, which is dropped for the whole
        // viewport.
        if (!bounded) reach = viewport;
        composite(*run.sum, target, viewport, reach);
        stats_.retained = int(run.retained.size());
    }
    for (size_t i = first; i < run.members.size(); ++i) {
        // Retained members are already in the quad; drawing one here would add its light twice.
        if (run.retained.count(run.members[i].key)) continue;
        if (!run.members[i].drawn) gl::DrawCapture::replay(run.members[i].list);
        if (!run.members[i].list.empty()) ++stats_.drawn;
    }

    run.previous.clear();
    run.previousOrder.clear();
    for (Member& m : run.members) {
        run.previousOrder.push_back(m.key);
        // previous is replaced, not merged, so a member that misses this run must be drawn once
        // more before it can match again.
        run.previous[m.key] = std::move(m.list);
    }
    run.members.clear();
    cache.restore(saved);
}

bool AdditiveLayerCache::rebase(Run& run, size_t count) {
    gl::StateCache& cache = gl::StateCache::shared();
    const gl::StateCache::Snapshot saved = cache.snapshot();
    Base& base = run.base;
    const gl::Box& viewport = saved.viewport;
    if (base.picture && (base.picture->width() != viewport.width || base.picture->height() != viewport.height))
        base.picture.reset();
    // Emptied before the picture is made, so that after a failure visitMember finds no base to
    // match.
    base.members.clear();
    if (!base.picture) {
        std::string error;
        base.picture = gl::Framebuffer::create(viewport.width, viewport.height, &error);
        if (!base.picture) {
            ORV_LOG("AdditiveLayerCache: no base picture: %s", error.c_str());
            return false;
        }
    }
    cache.bindFramebuffer(base.picture->id());
    cache.setScissorEnabled(false);
    cache.flushPendingDraws();
    // Starting from the target's clear colour lets blends that read the destination give what they
    // would give on the target.
    glClearColor(run.clear[0], run.clear[1], run.clear[2], run.clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    cache.touchFramebuffer();
    for (size_t i = 0; i < count; ++i) {
        const Member& m = run.members[i];
        if (!m.list.empty()) gl::DrawCapture::replay(m.list, base.picture->id());
        base.members.emplace_back(m.key, m.list);
    }
    // visitMember compares these three before it lets a later run use the picture.
    base.target = saved.framebuffer;
    base.viewport = viewport;
    base.clear = run.clear;
    // Elsewhere the picture holds the clear colour, as the target does.
    base.reach = {0, 0, 0, 0};
    bool bounded = true;
    for (const auto& [key, list] : base.members) bounded = bounded && widenReach(list, base.reach);
    if (!bounded) base.reach = viewport;
    cache.restore(saved);
    return true;
}

void AdditiveLayerCache::drawBase(Run& run) {
    gl::StateCache& cache = gl::StateCache::shared();
    // visitMember calls this with the run still open, and the copy must not end it.
    cache.cancelPendingDraw(this);
    const gl::StateCache::Snapshot saved = cache.snapshot();
    composite(*run.base.picture, run.base.target, run.base.viewport, run.base.reach, false);
    cache.restore(saved);
    // draw reads this to leave out the members the picture stands for.
    run.baseDrawn = true;
}

void AdditiveLayerCache::composite(const gl::Framebuffer& sum, GLuint target, const gl::Box& viewport,
                                   const gl::Box& reach, bool add) {
    // The reach within the viewport, pixel for pixel.
    const GLint x0 = std::max(reach.x, viewport.x), y0 = std::max(reach.y, viewport.y);
    const GLint x1 = std::min(reach.x + reach.width, viewport.x + viewport.width);
    const GLint y1 = std::min(reach.y + reach.height, viewport.y + viewport.height);
    if (x1 <= x0 || y1 <= y0) return;
    const float w = float(viewport.width), h = float(viewport.height);
    // The same fractions give texture and clip coordinates, so one texel falls on one pixel. In a
    // 200 wide viewport at 0, a reach of 50 to 100 gives u 0.25 to 0.5 and clip x -0.5 to 0.
    const float u0 = float(x0 - viewport.x) / w, u1 = float(x1 - viewport.x) / w;
    const float v0 = float(y0 - viewport.y) / h, v1 = float(y1 - viewport.y) / h;
    const GLfloat positions[8] = {2 * u0 - 1, 2 * v0 - 1, 2 * u1 - 1, 2 * v0 - 1,
                                  2 * u0 - 1, 2 * v1 - 1, 2 * u1 - 1, 2 * v1 - 1};
    const GLfloat texCoords[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    GLProgramPtr program = ShaderCache::sharedShaderCache().programForKey(kShaderPositionTexture);
    if (!program) return;
    gl::StateCache& cache = gl::StateCache::shared();
    cache.bindFramebuffer(target);
    cache.viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    cache.setScissorEnabled(false);
    program->use();
    program->setUniformMatrix4(program->mvpLocation(), Mat4::identity());
    // The base picture already contains the clear colour, so adding it would count that colour
    // twice.
    if (add) cache.blendFunc(GL_ONE, GL_ONE);
    else cache.setBlendEnabled(false);
    cache.bindTexture2DN(0, sum.texture());
    cache.enableVertexAttribs(gl::VertexAttribPosition | gl::VertexAttribTexCoords);
    cache.vertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, false, 0, positions);
    cache.vertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, false, 0, texCoords);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
