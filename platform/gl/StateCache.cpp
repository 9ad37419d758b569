#include "platform/gl/StateCache.h"

namespace gl {

StateCache& StateCache::shared() {
    // Never destroyed: textures and programs released at exit still reach it.
    static StateCache* cache = new StateCache();
    return *cache;
}

void StateCache::setPendingDraw(PendingDraw flush, void* context) {
    pending_ = flush;
    pendingContext_ = context;
}

void StateCache::runPending() {
    PendingDraw flush = pending_;
    void* context = pendingContext_;
    pending_ = nullptr;
    pendingContext_ = nullptr;
    flush(context);
}

void StateCache::invalidate() {
    flushPendingDraws();
    programKnown_ = false;
    blend_ = -1;
    blendFuncKnown_ = false;
    activeUnit_ = -1;
    texturesKnown_.fill(false);
    attribsKnown_ = false;
    scissor_ = -1;
    scissorBoxKnown_ = false;
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    framebuffer_ = static_cast<GLuint>(fbo);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    viewport_ = {vp[0], vp[1], vp[2], vp[3]};
    GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    scissor_ = scissorOn ? 1 : 0;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    scissorBox_ = {box[0], box[1], box[2], box[3]};
    scissorBoxKnown_ = true;
}

void StateCache::useProgram(GLuint program) {
    if (programKnown_ && program == program_) return;
    flushPendingDraws();
    program_ = program;
    programKnown_ = true;
    glUseProgram(program);
}

void StateCache::deleteProgram(GLuint program) {
    flushPendingDraws();
    if (program_ == program) {
        program_ = 0;
        programKnown_ = false;
    }
}

void StateCache::setBlendEnabled(bool on) {
    int v = on ? 1 : 0;
    if (blend_ == v) return;
    flushPendingDraws();
    blend_ = v;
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
    if (blendFuncKnown_ && src == blendSrc_ && dst == blendDst_) return;
    flushPendingDraws();
    blendSrc_ = src;
    blendDst_ = dst;
    blendFuncKnown_ = true;
    glBlendFunc(src, dst);
}

void StateCache::activeTexture(int unit) {
    if (unit < 0 || unit >= kTextureUnits) return;
    if (activeUnit_ == unit) return;
    flushPendingDraws();
    activeUnit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void StateCache::bindTexture2DN(int unit, GLuint texture) {
    if (unit < 0 || unit >= kTextureUnits) return;
    activeTexture(unit);
    if (texturesKnown_[unit] && textures_[unit] == texture) return;
    flushPendingDraws();
    textures_[unit] = texture;
    texturesKnown_[unit] = true;
    glBindTexture(GL_TEXTURE_2D, texture);
}

GLuint StateCache::boundTexture(int unit) const {
    if (unit < 0 || unit >= kTextureUnits) return 0;
    return textures_[unit];
}

void StateCache::deleteTexture(GLuint texture) {
    flushPendingDraws();
    for (int i = 0; i < kTextureUnits; ++i) {
        if (textures_[i] == texture) {
            textures_[i] = 0;
            texturesKnown_[i] = false;
        }
    }
}

void StateCache::enableVertexAttribs(unsigned flags) {
    if (pending_ && (!attribsKnown_ || (flags & VertexAttribPosColorTex) != attribs_)) flushPendingDraws();
    for (unsigned i = 0; i < 3; ++i) {
        unsigned bit = 1u << i;
        bool want = flags & bit;
        bool have = attribs_ & bit;
        if (attribsKnown_ && want == have) continue;
        if (want) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    attribs_ = flags & VertexAttribPosColorTex;
    attribsKnown_ = true;
}

void StateCache::setScissorEnabled(bool on) {
    int v = on ? 1 : 0;
    if (scissor_ == v) return;
    flushPendingDraws();
    scissor_ = v;
    if (on) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

void StateCache::setScissorBox(GLint x, GLint y, GLsizei w, GLsizei h) {
    Box b{x, y, w, h};
    if (logging_ && scissorLog_.size() < kMaxLogged) scissorLog_.push_back(b);
    if (scissorBoxKnown_ && b == scissorBox_) return;
    flushPendingDraws();
    scissorBox_ = b;
    scissorBoxKnown_ = true;
    glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void StateCache::bindFramebuffer(GLuint fbo) {
    if (fbo == framebuffer_) return;
    flushPendingDraws();
    framebuffer_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void StateCache::viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Box b{x, y, w, h};
    if (b == viewport_) return;
    flushPendingDraws();
    viewport_ = b;
    glViewport(x, y, w, h);
}

void StateCache::record(GLenum mode, GLsizei count) {
    ++drawCount_;
    if (!logging_ || drawLog_.size() >= kMaxLogged) return;
    DrawRecord r;
    r.mode = mode;
    r.count = count;
    r.program = program_;
    r.blend = blend_ == 1;
    r.blendSrc = blendSrc_;
    r.blendDst = blendDst_;
    r.scissor = scissor_ == 1;
    r.scissorBox = scissorBox_;
    r.framebuffer = framebuffer_;
    r.texture0 = textures_[0];
    r.texture1 = textures_[1];
    drawLog_.push_back(r);
}

void StateCache::vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                                     const void* pointer) {
    flushPendingDraws();
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void StateCache::drawArrays(GLenum mode, GLint first, GLsizei count) {
    flushPendingDraws();
    glDrawArrays(mode, first, count);
    record(mode, count);
}

void StateCache::drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    flushPendingDraws();
    glDrawElements(mode, count, type, indices);
    record(mode, count);
}

void StateCache::resetLog() {
    flushPendingDraws();
    drawLog_.clear();
    scissorLog_.clear();
    logging_ = true;
}

} // namespace gl
