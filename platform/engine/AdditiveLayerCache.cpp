#include "platform/engine/AdditiveLayerCache.h"

#include <algorithm>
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
    for (const gl::DrawCommand& c : list.commands) {
        if (!c.blend || c.blendDst != GL_ONE || !sourceOnly(c.blendSrc)) return false;
        if (c.framebuffer != target || !(c.viewport == viewport)) return false;
    }
    return true;
}

} // namespace

AdditiveLayerCache::AdditiveLayerCache() = default;

AdditiveLayerCache::~AdditiveLayerCache() { gl::StateCache::shared().cancelPendingDraw(this); }

void AdditiveLayerCache::setEnabled(bool on) {
    if (on == enabled_) return;
    gl::StateCache::shared().flushPendingDraws();
    enabled_ = on;
    if (!on) runs_.clear();
}

void AdditiveLayerCache::beginTraversal() {
    gl::StateCache::shared().flushPendingDraws();
    runIndex_ = 0;
}

void AdditiveLayerCache::visitMember(const void* member, const std::function<void()>& visit) {
    gl::StateCache& cache = gl::StateCache::shared();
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
        open_->members.clear();
        open_->allAdd = true;
    }
    open_->members.push_back({member, {}});
    Member& m = open_->members.back();
    {
        gl::DrawCapture capture(m.list);
        visit();
    }
    // A member that changed, only adds, and follows only members that add is
    // drawn from the capture at once: it is not retained this frame, and the
    // sums it is drawn before are the same in any order. The visits of the
    // members after it run while it is rasterised.
    const gl::StateCache::Snapshot& now = cache.snapshot();
    const bool adds = onlyAdds(m.list, now.framebuffer, now.viewport);
    if (adds && open_->allAdd && !m.list.empty()) {
        auto prev = open_->previous.find(member);
        if (prev == open_->previous.end() || prev->second != m.list) {
            cache.cancelPendingDraw(this);
            const gl::StateCache::Snapshot saved = now;
            gl::DrawCapture::replay(m.list);
            glFlush();
            cache.restore(saved);
            m.drawn = true;
        }
    }
    open_->allAdd = open_->allAdd && adds;
    cache.setPendingDraw(&AdditiveLayerCache::drawPending, this, true);
}

void AdditiveLayerCache::drawPending(void* self) {
    auto* cache = static_cast<AdditiveLayerCache*>(self);
    Run* run = cache->open_;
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

    // Members from `first` on only add; before it they are drawn in order.
    size_t first = 0;
    for (size_t i = 0; i < run.members.size(); ++i)
        if (!onlyAdds(run.members[i].list, target, viewport)) first = i + 1;
    const bool retainable = viewport.x == 0 && viewport.y == 0 && viewport.width > 0 && viewport.height > 0;

    // Retained members that drew anything else leave the sum.
    bool rebuild = false;
    for (auto it = run.retained.begin(); it != run.retained.end();) {
        bool same = false;
        for (size_t i = first; retainable && i < run.members.size() && !same; ++i)
            same = run.members[i].key == it->first && run.members[i].list == it->second;
        if (same) {
            ++it;
        } else {
            it = run.retained.erase(it);
            rebuild = true;
        }
    }
    // Members that drew the same twice join it.
    std::vector<size_t> joining;
    for (size_t i = first; retainable && i < run.members.size(); ++i) {
        const Member& m = run.members[i];
        if (m.list.empty() || run.retained.count(m.key)) continue;
        auto prev = run.previous.find(m.key);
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
                run.retained.clear();
                joining.clear();
            }
            rebuild = true;
        }
        // Start from nothing when the sum is rebuilt or begins anew.
        if (run.sum && (rebuild || run.retained.empty())) {
            cache.bindFramebuffer(run.sum->id());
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
        run.retained[run.members[i].key] = run.members[i].list;
        ++stats_.added;
    }

    for (size_t i = 0; i < first && i < run.members.size(); ++i) {
        if (!run.members[i].drawn) gl::DrawCapture::replay(run.members[i].list);
        if (!run.members[i].list.empty()) ++stats_.drawn;
    }
    if (!run.retained.empty() && run.sum) {
        // Only where the retained draws could reach: their scissor boxes.
        gl::Box reach{0, 0, 0, 0};
        bool bounded = true;
        for (const auto& [key, list] : run.retained)
            for (const gl::DrawCommand& c : list.commands) {
                if (!c.scissor) bounded = false;
                if (!bounded) break;
                const gl::Box& b = c.scissorBox;
                if (b.width <= 0 || b.height <= 0) continue;
                if (reach.width <= 0) {
                    reach = b;
                } else {
                    const GLint x1 = std::max(reach.x + reach.width, b.x + b.width);
                    const GLint y1 = std::max(reach.y + reach.height, b.y + b.height);
                    reach.x = std::min(reach.x, b.x), reach.y = std::min(reach.y, b.y);
                    reach.width = x1 - reach.x, reach.height = y1 - reach.y;
                }
            }
        if (!bounded) reach = viewport;
        composite(*run.sum, target, viewport, reach);
        stats_.retained = int(run.retained.size());
    }
    for (size_t i = first; i < run.members.size(); ++i) {
        if (run.retained.count(run.members[i].key)) continue;
        if (!run.members[i].drawn) gl::DrawCapture::replay(run.members[i].list);
        if (!run.members[i].list.empty()) ++stats_.drawn;
    }

    run.previous.clear();
    for (Member& m : run.members) run.previous[m.key] = std::move(m.list);
    run.members.clear();
    cache.restore(saved);
}

void AdditiveLayerCache::composite(const gl::Framebuffer& sum, GLuint target, const gl::Box& viewport,
                                   const gl::Box& reach) {
    // The reach within the viewport, pixel for pixel.
    const GLint x0 = std::max(reach.x, viewport.x), y0 = std::max(reach.y, viewport.y);
    const GLint x1 = std::min(reach.x + reach.width, viewport.x + viewport.width);
    const GLint y1 = std::min(reach.y + reach.height, viewport.y + viewport.height);
    if (x1 <= x0 || y1 <= y0) return;
    const float w = float(viewport.width), h = float(viewport.height);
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
    cache.blendFunc(GL_ONE, GL_ONE);
    cache.bindTexture2DN(0, sum.texture());
    cache.enableVertexAttribs(gl::VertexAttribPosition | gl::VertexAttribTexCoords);
    cache.vertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, false, 0, positions);
    cache.vertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, false, 0, texCoords);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
