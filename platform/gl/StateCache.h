#pragma once
// GL state cache: every engine draw sets its state and draws through here.
// Redundant calls are skipped. Tests read the current state; the record of
// draws is DrawLog's.
//
// A deferred draw (the engine's quad batch) registers itself as pending: it
// was made under the current state, so the cache issues it before any call
// that changes GL state, sets vertex pointers or draws. Code that touches GL
// directly (clear, read-back, texture uploads) calls flushPendingDraws first.
//
// Draws can be diverted to a sink instead of GL (DrawCapture), and an
// observer sees every draw issued (DrawLog).
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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

// One uniform's value as last set on a program.
struct UniformValue {
    enum Kind : uint8_t { Int1, Float1, Float2, Float3, Float4, Matrix4 };
    GLint location = -1;
    Kind kind = Int1;
    GLint i = 0;
    std::array<float, 16> f{};
    bool operator==(const UniformValue& o) const;
};

// How one vertex attribute's values are laid out.
struct AttribFormat {
    GLint size = 0;
    GLenum type = 0;
    bool normalized = false;
    GLsizei elementBytes = 0;
};

// The state a draw blends and clips with.
struct DrawState {
    GLuint program = 0;
    bool blend = false;
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool scissor = false;
    Box scissorBox;
    GLuint framebuffer = 0;
};

// Bytes of one value of a GL data type.
GLsizei glTypeBytes(GLenum type);

class StateCache;

// Takes the draw calls instead of GL while set (see StateCache::beginDiverting).
class DrawSink {
public:
    virtual void draw(const StateCache& cache, GLenum mode, GLint first, GLsizei count, GLenum indexType,
                      const void* indices) = 0;

protected:
    ~DrawSink() = default;
};

// Told of every draw issued to GL and every scissor box set.
class DrawObserver {
public:
    virtual void drawIssued(const StateCache& cache, GLenum mode, GLsizei count) = 0;
    virtual void scissorBoxSet(const Box& box) = 0;

protected:
    ~DrawObserver() = default;
};

class StateCache {
public:
    static constexpr int kTextureUnits = 8;

    static StateCache& shared();

    // Forgets everything cached (after a new context, or after foreign code
    // such as a window toolkit touched GL state) and reads back the bound
    // framebuffer and viewport.
    void invalidate();

    void useProgram(GLuint program);
    GLuint program() const { return state_.program; }

    void blendFunc(GLenum src, GLenum dst);   // also enables blending
    void setBlendEnabled(bool on);
    bool blendEnabled() const { return state_.blend == 1; }
    GLenum blendSrc() const { return state_.blendSrc; }
    GLenum blendDst() const { return state_.blendDst; }

    void activeTexture(int unit);
    int activeUnit() const { return state_.activeUnit; }
    // Binds on `unit` and leaves that unit active.
    void bindTexture2DN(int unit, GLuint texture);
    void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    GLuint boundTexture(int unit) const;
    // Call before glDeleteTextures so that a reused name is bound again.
    void deleteTexture(GLuint texture);
    void deleteProgram(GLuint program);

    // Enables exactly the attributes in `flags` (VertexAttribFlag bits).
    void enableVertexAttribs(unsigned flags);
    unsigned enabledVertexAttribs() const { return state_.attribs; }

    void setScissorEnabled(bool on);
    bool scissorEnabled() const { return state_.scissor == 1; }
    void setScissorBox(GLint x, GLint y, GLsizei w, GLsizei h);
    Box scissorBox() const { return state_.scissorBox; }

    void bindFramebuffer(GLuint fbo);
    GLuint framebuffer() const { return state_.framebuffer; }
    void viewport(GLint x, GLint y, GLsizei w, GLsizei h);
    Box viewportBox() const { return state_.viewport; }

    // Sets a vertex attribute pointer (client memory); pending draws go first.
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                             const void* pointer);

    // The deferred draw: `flush` is called once, before the next state
    // change or draw, or at flushPendingDraws. Registering again replaces it.
    using PendingDraw = void (*)(void* context);
    // A different deferred draw still pending goes out first. One made
    // `survivesCapture` stays pending across a diversion (see beginDiverting).
    void setPendingDraw(PendingDraw flush, void* context, bool survivesCapture = false);
    // Forgets the deferred draw of `context`, if it is the one pending.
    void cancelPendingDraw(void* context);
    bool hasPendingDraw() const { return pending_ != nullptr; }
    void flushPendingDraws() {
        if (pending_) runPending();
    }

    // The draw call of the engine: counts it and tells the observer, or hands
    // it to the sink while one is set.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    uint64_t drawCount() const { return drawCount_; }

    // Uniforms: skipped when the program holds the value already.
    void setUniform(GLuint program, const UniformValue& value);
    // Forgets the values held for `program` (relinked or deleted).
    void forgetUniforms(GLuint program);
    // The values held for `program`, null when none.
    const std::vector<UniformValue>* heldUniforms(GLuint program) const;

    // Texture contents: a texture's generation changes whenever it may have
    // been written (upload, parameters, drawn or cleared as a framebuffer's
    // attachment, deleted), so captures can tell a changed texture apart.
    // Generation 0 is a name never touched.
    void touchTexture(GLuint texture);
    uint64_t textureGeneration(GLuint texture) const;
    void setFramebufferTexture(GLuint fbo, GLuint texture);
    // Touches the texture of the bound framebuffer (after a clear).
    void touchFramebuffer();
    // Call after clearing all of the bound framebuffer's colour (no scissor)
    // to `rgba`; touches it as well.
    void noteCleared(const std::array<float, 4>& rgba);
    // Whether the bound framebuffer holds only the colour of its last noted
    // clear: nothing was drawn or cleared anywhere since. Its colour in `rgba`.
    bool untouchedSinceClear(std::array<float, 4>& rgba) const;

    // A program's generation changes when it is linked and when it is
    // deleted, so that a name GL hands out again is told apart.
    void touchProgram(GLuint program);
    uint64_t programGeneration(GLuint program) const;

    // Draws from here until endDiverting go to `sink` instead of GL. A
    // pending draw goes out first unless it survives diversions; such a one
    // is held and pending again after. Nothing while one is set already.
    void beginDiverting(DrawSink* sink);
    void endDiverting();
    bool capturing() const { return sink_ != nullptr; }

    // Told of every draw issued and every scissor box set from now on; null
    // for none.
    void setObserver(DrawObserver* observer) { observer_ = observer; }

    // The restorable state: program, blend, textures, attributes and their
    // pointers (index 0-2), scissor, framebuffer and viewport; -1 and the
    // Known flags mark what the cache does not know.
    struct Snapshot {
        GLuint program = 0;
        bool programKnown = false;
        int blend = -1;
        GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
        bool blendFuncKnown = false;
        int activeUnit = -1;
        std::array<GLuint, kTextureUnits> textures{};
        std::array<bool, kTextureUnits> texturesKnown{};
        unsigned attribs = 0;
        bool attribsKnown = false;
        std::array<const void*, 3> pointers{};
        std::array<AttribFormat, 3> pointerFormats{};
        std::array<GLsizei, 3> strides{};
        std::array<bool, 3> pointersKnown{};
        int scissor = -1;
        Box scissorBox;
        bool scissorBoxKnown = false;
        GLuint framebuffer = 0;
        Box viewport;
    };
    const Snapshot& snapshot() const { return state_; }
    DrawState drawState() const;
    // Sets what differs from `s` back through the cache.
    void restore(const Snapshot& s);

private:
    StateCache() = default;
    void issued(GLenum mode, GLsizei count);
    void runPending();

    Snapshot state_;  // what GL holds, as far as the cache knows

    PendingDraw pending_ = nullptr;
    void* pendingContext_ = nullptr;
    bool pendingSurvives_ = false;
    PendingDraw heldPending_ = nullptr;
    void* heldContext_ = nullptr;
    DrawSink* sink_ = nullptr;
    DrawObserver* observer_ = nullptr;

    uint64_t writes_ = 0;  // draws issued and framebuffers touched
    bool clearKnown_ = false;
    GLuint clearedFramebuffer_ = 0;
    uint64_t clearWrites_ = 0;
    std::array<float, 4> clearColour_{};

    std::unordered_map<GLuint, std::vector<UniformValue>> uniforms_;
    std::unordered_map<GLuint, uint64_t> generations_;  // of textures
    std::unordered_map<GLuint, uint64_t> programGenerations_;
    std::unordered_map<GLuint, GLuint> framebufferTextures_;
    uint64_t nextGeneration_ = 1;

    uint64_t drawCount_ = 0;
};

} // namespace gl
