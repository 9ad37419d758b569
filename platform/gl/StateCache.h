#pragma once
// GL state cache: every engine draw sets its state and draws through here.
// Redundant calls are skipped. Tests read the current state and the record of
// draws (blend function, scissor) since the last resetLog().
//
// A deferred draw (the engine's quad batch) registers itself as pending: it
// was made under the current state, so the cache issues it before any call
// that changes GL state, sets vertex pointers or draws. Code that touches GL
// directly (clear, read-back, texture uploads) calls flushPendingDraws first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gl/GL.h"

namespace gl {

struct Box {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    bool operator==(const Box& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Vertex attribute bits for enableVertexAttribs.
enum VertexAttribFlag : unsigned {
    VertexAttribPosition = 1u << 0,  // index 0
    VertexAttribColor = 1u << 1,     // index 1
    VertexAttribTexCoords = 1u << 2, // index 2
    VertexAttribPosColorTex = VertexAttribPosition | VertexAttribColor | VertexAttribTexCoords,
};

// The state one draw ran with.
struct DrawRecord {
    GLenum mode = 0;
    GLsizei count = 0;
    GLuint program = 0;
    bool blend = false;
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool scissor = false;
    Box scissorBox;
    GLuint framebuffer = 0;
    GLuint texture0 = 0, texture1 = 0;
};

class StateCache {
public:
    static constexpr int kTextureUnits = 8;
    static constexpr size_t kMaxLogged = 100000;

    static StateCache& shared();

    // Forgets everything cached (after a new context, or after foreign code
    // such as a window toolkit touched GL state) and reads back the bound
    // framebuffer and viewport.
    void invalidate();

    void useProgram(GLuint program);
    GLuint program() const { return program_; }

    void blendFunc(GLenum src, GLenum dst);   // also enables blending
    void setBlendEnabled(bool on);
    bool blendEnabled() const { return blend_ == 1; }
    GLenum blendSrc() const { return blendSrc_; }
    GLenum blendDst() const { return blendDst_; }

    void activeTexture(int unit);
    int activeUnit() const { return activeUnit_; }
    // Binds on `unit` and leaves that unit active.
    void bindTexture2DN(int unit, GLuint texture);
    void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    GLuint boundTexture(int unit) const;
    // Call before glDeleteTextures so that a reused name is bound again.
    void deleteTexture(GLuint texture);
    void deleteProgram(GLuint program);

    // Enables exactly the attributes in `flags` (VertexAttribFlag bits).
    void enableVertexAttribs(unsigned flags);
    unsigned enabledVertexAttribs() const { return attribs_; }

    void setScissorEnabled(bool on);
    bool scissorEnabled() const { return scissor_ == 1; }
    void setScissorBox(GLint x, GLint y, GLsizei w, GLsizei h);
    Box scissorBox() const { return scissorBox_; }

    void bindFramebuffer(GLuint fbo);
    GLuint framebuffer() const { return framebuffer_; }
    void viewport(GLint x, GLint y, GLsizei w, GLsizei h);
    Box viewportBox() const { return viewport_; }

    // Sets a vertex attribute pointer (client memory); pending draws go first.
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                             const void* pointer);

    // The deferred draw: `flush` is called once, before the next state
    // change or draw, or at flushPendingDraws. Registering again replaces it.
    using PendingDraw = void (*)(void* context);
    void setPendingDraw(PendingDraw flush, void* context);
    bool hasPendingDraw() const { return pending_ != nullptr; }
    void flushPendingDraws() {
        if (pending_) runPending();
    }

    // The draw call of the engine: records and counts it.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    uint64_t drawCount() const { return drawCount_; }

    // Clears the log and starts recording (nothing is recorded before the
    // first reset; at most kMaxLogged draws and scissor boxes are kept).
    void resetLog();
    void stopLog() { logging_ = false; }
    const std::vector<DrawRecord>& drawLog() const { return drawLog_; }
    // Every scissor box set since the reset, in order.
    const std::vector<Box>& scissorLog() const { return scissorLog_; }

private:
    StateCache() = default;
    void record(GLenum mode, GLsizei count);
    void runPending();

    GLuint program_ = 0;
    int blend_ = -1;  // -1 unknown
    GLenum blendSrc_ = GL_ONE, blendDst_ = GL_ZERO;
    bool blendFuncKnown_ = false;
    int activeUnit_ = -1;
    std::array<GLuint, kTextureUnits> textures_{};
    std::array<bool, kTextureUnits> texturesKnown_{};
    unsigned attribs_ = 0;
    bool attribsKnown_ = false;
    int scissor_ = -1;
    Box scissorBox_;
    bool scissorBoxKnown_ = false;
    GLuint framebuffer_ = 0;
    Box viewport_;
    bool programKnown_ = false;

    PendingDraw pending_ = nullptr;
    void* pendingContext_ = nullptr;

    uint64_t drawCount_ = 0;
    bool logging_ = false;
    std::vector<DrawRecord> drawLog_;
    std::vector<Box> scissorLog_;
};

} // namespace gl
