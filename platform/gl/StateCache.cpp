/*
 * Keeps a copy of the GL state it has set, so that a setter reaches GL only when its value differs
 * or is unknown; vertex pointers are the exception and are sent each time. Before a change, the
 * one deferred draw is issued, because it relies on the state as it stands: compare, flush,
 * record, then call GL. Draws go to GL, or to a sink while diverting, and those that reach GL
 * advance the counters behind texture generations and the clear check. Code that changes cached GL
 * state directly must call invalidate(), or later calls are skipped against stale values.
 */
#include "platform/gl/StateCache.h"

#include <algorithm>
#include <cstring>

namespace gl {

bool UniformValue::operator==(const UniformValue& o) const {
    if (location != o.location || kind != o.kind) return false;
    if (kind == Int1) return i == o.i;
    // Indexed by Kind, so the order must match the enum: Float3 compares three floats (12 bytes),
    // Matrix4 all sixteen. The comparison is by bytes, so 0.0 and -0.0 count as different and the
    // value is sent again.
    static constexpr int kFloats[] = {0, 1, 2, 3, 4, 16};
    return std::memcmp(f.data(), o.f.data(), sizeof(float) * kFloats[kind]) == 0;
}

StateCache& StateCache::shared() {
    // Never destroyed: textures and programs released at exit still reach it.
    static StateCache* cache = new StateCache();
    return *cache;
}

void StateCache::setPendingDraw(PendingDraw flush, void* context, bool survivesCapture) {
    // Registering the same callback and context again does not run it; another pair sends the
    // earlier draw out first, which keeps the drawing order.
    if (pending_ && (pending_ != flush || pendingContext_ != context)) runPending();
    pending_ = flush;
    pendingContext_ = flush ? context : nullptr;
    pendingSurvives_ = flush && survivesCapture;
}

void StateCache::cancelPendingDraw(void* context) {
    if (pending_ && pendingContext_ == context) {
        pending_ = nullptr;
        pendingContext_ = nullptr;
        pendingSurvives_ = false;
    }
}

void StateCache::runPending() {
    PendingDraw flush = pending_;
    void* context = pendingContext_;
    // Cleared before the callback runs, because the callback may itself set state or draw through
    // the cache; with the registration still in place those calls would flush again and recurse
    // without end.
    pending_ = nullptr;
    pendingContext_ = nullptr;
    pendingSurvives_ = false;
    flush(context);
}

void StateCache::invalidate() {
    flushPendingDraws();
    clearKnown_ = false;
    state_.programKnown = false;
    state_.blend = -1;
    state_.blendFuncKnown = false;
    state_.activeUnit = -1;
    state_.texturesKnown.fill(false);
    state_.attribsKnown = false;
    state_.scissor = -1;
    state_.scissorBoxKnown = false;
    // Framebuffer and viewport have no unknown marker in the snapshot, so their real values are
    // read from GL instead of being flagged.
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    state_.framebuffer = static_cast<GLuint>(fbo);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    state_.viewport = {vp[0], vp[1], vp[2], vp[3]};
    GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    state_.scissor = scissorOn ? 1 : 0;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    state_.scissorBox = {box[0], box[1], box[2], box[3]};
    state_.scissorBoxKnown = true;
    state_.pointersKnown.fill(false);
    uniforms_.clear();
}

void StateCache::useProgram(GLuint program) {
    if (state_.programKnown && program == state_.program) return;
    flushPendingDraws();
    state_.program = program;
    state_.programKnown = true;
    glUseProgram(program);
}

void StateCache::deleteProgram(GLuint program) {
    flushPendingDraws();
    if (state_.program == program) {
        state_.program = 0;
        // With the name marked unknown, a new program that is given the same number still gets its
        // glUseProgram call.
        state_.programKnown = false;
    }
    forgetUniforms(program);
    touchProgram(program);
}

void StateCache::setBlendEnabled(bool on) {
    int v = on ? 1 : 0;
    if (state_.blend == v) return;
    flushPendingDraws();
    state_.blend = v;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
}

void StateCache::blendFunc(GLenum src, GLenum dst) {
    // (ONE, ZERO) is plain replacement: drawn with blending off.
    if (src == GL_ONE && dst == GL_ZERO) {
        setBlendEnabled(false);
    } else {
        setBlendEnabled(true);
    }
    // The factors are sent even for (ONE, ZERO), after blending was switched off above, so the
    // recorded pair and GL's pair stay equal.
    if (state_.blendFuncKnown && src == state_.blendSrc && dst == state_.blendDst) return;
    flushPendingDraws();
    state_.blendSrc = src;
    state_.blendDst = dst;
    state_.blendFuncKnown = true;
    glBlendFunc(src, dst);
}

void StateCache::activeTexture(int unit) {
    if (unit < 0 || unit >= kTextureUnits) return;
    if (state_.activeUnit == unit) return;
    flushPendingDraws();
    state_.activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void StateCache::bindTexture2DN(int unit, GLuint texture) {
    if (unit < 0 || unit >= kTextureUnits) return;
    // The unit becomes active even when the texture is bound there already, since calls such as
    // glTexParameteri act on the active unit.
    activeTexture(unit);
    if (state_.texturesKnown[unit] && state_.textures[unit] == texture) return;
    flushPendingDraws();
    state_.textures[unit] = texture;
    state_.texturesKnown[unit] = true;
    glBindTexture(GL_TEXTURE_2D, texture);
}

GLuint StateCache::boundTexture(int unit) const {
    if (unit < 0 || unit >= kTextureUnits) return 0;
    return state_.textures[unit];
}

void StateCache::deleteTexture(GLuint texture) {
    flushPendingDraws();
    touchTexture(texture);
    for (int i = 0; i < kTextureUnits; ++i) {
        if (state_.textures[i] == texture) {
            // Forgotten on each unit that held it; otherwise a new texture with the reused name
            // would look bound and its glBindTexture would be skipped.
            state_.textures[i] = 0;
            state_.texturesKnown[i] = false;
        }
    }
}

void StateCache::enableVertexAttribs(unsigned flags) {
    // Flushes once, before the first array changes, so the deferred draw does not run with half
    // the new set.
    if (pending_ && (!state_.attribsKnown || (flags & VertexAttribPosColorTex) != state_.attribs)) flushPendingDraws();
    for (unsigned i = 0; i < 3; ++i) {
        unsigned bit = 1u << i;
        bool want = flags & bit;
        bool have = state_.attribs & bit;
        // Only the differing indices reach GL: going from bits 011 to 101 leaves index 0 alone,
        // disables 1 and enables 2. While the set is unknown, all three are sent.
        if (state_.attribsKnown && want == have) continue;
        if (want) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    state_.attribs = flags & VertexAttribPosColorTex;
    state_.attribsKnown = true;
}

void StateCache::setScissorEnabled(bool on) {
    int v = on ? 1 : 0;
    if (state_.scissor == v) return;
    flushPendingDraws();
    state_.scissor = v;
    if (on) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

void StateCache::setScissorBox(GLint x, GLint y, GLsizei w, GLsizei h) {
    Box b{x, y, w, h};
    // The observer hears of the box before the redundancy check, so a repeated box is reported
    // although GL is not called.
    if (observer_) observer_->scissorBoxSet(b);
    if (state_.scissorBoxKnown && b == state_.scissorBox) return;
    flushPendingDraws();
    state_.scissorBox = b;
    state_.scissorBoxKnown = true;
    // glScissor rejects negative sizes, so they become 0 here; the cached box keeps the caller's
    // values, and asking for the same box again still compares equal.
    glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void StateCache::bindFramebuffer(GLuint fbo) {
    if (fbo == state_.framebuffer) return;
    flushPendingDraws();
    state_.framebuffer = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void StateCache::viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Box b{x, y, w, h};
    if (b == state_.viewport) return;
    flushPendingDraws();
    state_.viewport = b;
    glViewport(x, y, w, h);
}

void StateCache::issued(GLenum mode, GLsizei count) {
    // The texture behind the framebuffer gets its new generation before the observer is told, so
    // an observer sees the state after the draw.
    touchFramebuffer();
    ++drawCount_;
    if (observer_) observer_->drawIssued(*this, mode, count);
}

DrawState StateCache::drawState() const {
    DrawState d;
    d.program = state_.program;
    // An unknown switch (-1) is reported as off.
    d.blend = state_.blend == 1;
    d.blendSrc = state_.blendSrc;
    d.blendDst = state_.blendDst;
    d.scissor = state_.scissor == 1;
    d.scissorBox = state_.scissorBox;
    d.framebuffer = state_.framebuffer;
    return d;
}

GLsizei glTypeBytes(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    // Types not listed count as four bytes, which fits GL_FLOAT and GL_FIXED.
    default:
        return 4;
    }
}

void StateCache::vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                                     const void* pointer) {
    // There is no comparison with the cached pointer here; restore() makes its own to avoid a
    // needless flush.
    flushPendingDraws();
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
    if (index < 3) {
        AttribFormat& a = state_.pointerFormats[index];
        a.size = size;
        a.type = type;
        a.normalized = normalized;
        // The size of one element without stride padding: four GL_UNSIGNED_BYTE values give 4, two
        // GL_FLOAT values give 8.
        a.elementBytes = size * glTypeBytes(type);
        state_.strides[index] = stride;
        state_.pointers[index] = pointer;
        state_.pointersKnown[index] = true;
    }
}

void StateCache::drawArrays(GLenum mode, GLint first, GLsizei count) {
    // The deferred draw goes first in either mode, so it reaches the sink, or GL, ahead of this
    // one. A diverted draw returns before issued(), so it changes neither the draw count nor any
    // generation and is not reported to the observer.
    flushPendingDraws();
    if (sink_) {
        sink_->draw(*this, mode, first, count, 0, nullptr);
        return;
    }
    glDrawArrays(mode, first, count);
    issued(mode, count);
}

void StateCache::drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    flushPendingDraws();
    if (sink_) {
        sink_->draw(*this, mode, 0, count, type, indices);
        return;
    }
    glDrawElements(mode, count, type, indices);
    issued(mode, count);
}

// ---- Uniforms ----

void StateCache::setUniform(GLuint program, const UniformValue& v) {
    if (v.location < 0) return;
    auto find = [&] {
        std::vector<UniformValue>& held = uniforms_[program];
        return std::find_if(held.begin(), held.end(), [&](const UniformValue& u) { return u.location == v.location; });
    };
    if (auto it = find(); it != uniforms_[program].end() && *it == v) return;
    // The pending draw may set uniforms itself: look again after it.
    flushPendingDraws();
    // Looked up afresh, since the flushed draw may have added values and moved the vector's
    // storage, which would leave an earlier iterator dangling.
    std::vector<UniformValue>& held = uniforms_[program];
    auto it = find();
    if (it != held.end() && *it == v) return;
    // The glUniform calls write to the program in use, so it has to be made current first.
    useProgram(program);
    switch (v.kind) {
    case UniformValue::Int1: glUniform1i(v.location, v.i); break;
    case UniformValue::Float1: glUniform1f(v.location, v.f[0]); break;
    case UniformValue::Float2: glUniform2f(v.location, v.f[0], v.f[1]); break;
    case UniformValue::Float3: glUniform3f(v.location, v.f[0], v.f[1], v.f[2]); break;
    case UniformValue::Float4: glUniform4f(v.location, v.f[0], v.f[1], v.f[2], v.f[3]); break;
    case UniformValue::Matrix4: glUniformMatrix4fv(v.location, 1, GL_FALSE, v.f.data()); break;
    }
    if (it != held.end()) *it = v;
    else held.push_back(v);
}

void StateCache::forgetUniforms(GLuint program) { uniforms_.erase(program); }

const std::vector<UniformValue>* StateCache::heldUniforms(GLuint program) const {
    auto it = uniforms_.find(program);
    return it == uniforms_.end() ? nullptr : &it->second;
}

// ---- Generations ----

void StateCache::touchTexture(GLuint texture) {
    // The counter is shared by textures and programs and starts at 1, so 0 stays free for names
    // never touched. Entries outlive deletion, so a reused name does not fall back to an old
    // generation.
    if (texture) generations_[texture] = nextGeneration_++;
}

uint64_t StateCache::textureGeneration(GLuint texture) const {
    auto it = generations_.find(texture);
    return it == generations_.end() ? 0 : it->second;
}

void StateCache::touchProgram(GLuint program) {
    if (program) programGenerations_[program] = nextGeneration_++;
}

uint64_t StateCache::programGeneration(GLuint program) const {
    auto it = programGenerations_.find(program);
    return it == programGenerations_.end() ? 0 : it->second;
}

void StateCache::setFramebufferTexture(GLuint fbo, GLuint texture) {
    if (!fbo) return;
    if (texture) framebufferTextures_[fbo] = texture;
    else framebufferTextures_.erase(fbo);
}

void StateCache::noteCleared(const std::array<float, 4>& rgba) {
    // Must come before writes_ is stored below, as it advances that counter. If writes_ is 7, it
    // becomes 8 and 8 is stored; the next draw makes it 9 and untouchedSinceClear() turns false.
    touchFramebuffer();
    // Only a scissor known to be off proves a full clear; on or unknown (-1) does not count.
    clearKnown_ = state_.scissor == 0;
    clearedFramebuffer_ = state_.framebuffer;
    clearWrites_ = writes_;
    clearColour_ = rgba;
}

bool StateCache::untouchedSinceClear(std::array<float, 4>& rgba) const {
    if (!clearKnown_ || clearedFramebuffer_ != state_.framebuffer || clearWrites_ != writes_) return false;
    rgba = clearColour_;
    return true;
}

void StateCache::touchFramebuffer() {
    // Counted before the early return, so writes to framebuffer 0, which has no texture here, also
    // end the cleared state.
    ++writes_;
    if (!state_.framebuffer) return;
    if (auto it = framebufferTextures_.find(state_.framebuffer); it != framebufferTextures_.end()) touchTexture(it->second);
}

// ---- Diverted draws ----

void StateCache::beginDiverting(DrawSink* sink) {
    if (sink_ || !sink) return;
    if (pending_ && !pendingSurvives_) runPending();
    // Whatever is still pending here survives captures. It is set aside so that calls made during
    // the diversion cannot flush it into the sink.
    heldPending_ = pending_;
    heldContext_ = pendingContext_;
    pending_ = nullptr;
    pendingContext_ = nullptr;
    pendingSurvives_ = false;
    sink_ = sink;
}

void StateCache::endDiverting() {
    if (!sink_) return;
    // Runs while the sink is still set, so a draw deferred during the diversion ends up in the
    // sink and not in GL.
    flushPendingDraws();
    sink_ = nullptr;
    if (heldPending_) {
        pending_ = heldPending_;
        pendingContext_ = heldContext_;
        // Only a surviving draw is ever held, so the flag can be set without having been stored.
        pendingSurvives_ = true;
    }
    heldPending_ = nullptr;
    heldContext_ = nullptr;
}

void StateCache::restore(const Snapshot& s) {
    bindFramebuffer(s.framebuffer);
    viewport(s.viewport.x, s.viewport.y, s.viewport.width, s.viewport.height);
    if (s.scissor >= 0) setScissorEnabled(s.scissor == 1);
    if (s.scissorBoxKnown) setScissorBox(s.scissorBox.x, s.scissorBox.y, s.scissorBox.width, s.scissorBox.height);
    if (s.programKnown) useProgram(s.program);
    if (s.blend >= 0) setBlendEnabled(s.blend == 1);
    // blendFunc() turns blending on for ordinary factors, so they are left alone when the snapshot
    // had blending off or unknown.
    if (s.blendFuncKnown && s.blend == 1) blendFunc(s.blendSrc, s.blendDst);
    for (int u = kTextureUnits - 1; u >= 0; --u)
        if (s.texturesKnown[u]) bindTexture2DN(u, s.textures[u]);
    // Comes after the textures, because each of those binds changes the active unit.
    if (s.activeUnit >= 0) activeTexture(s.activeUnit);
    if (s.attribsKnown) enableVertexAttribs(s.attribs);
    for (int a = 0; a < 3; ++a) {
        if (!s.pointersKnown[a]) continue;
        // An equal pointer is skipped here because vertexAttribPointer() would flush the deferred
        // draw and call GL regardless.
        if (state_.pointersKnown[a] && state_.pointers[a] == s.pointers[a] && state_.strides[a] == s.strides[a] &&
            state_.pointerFormats[a].size == s.pointerFormats[a].size && state_.pointerFormats[a].type == s.pointerFormats[a].type &&
            state_.pointerFormats[a].normalized == s.pointerFormats[a].normalized)
            continue;
        const AttribFormat& f = s.pointerFormats[a];
        vertexAttribPointer(GLuint(a), f.size, f.type, f.normalized, s.strides[a], s.pointers[a]);
    }
}

} // namespace gl
