#pragma once
// GL state cache: every engine draw sets its state and draws through here.
// Redundant calls are skipped. Tests read the current state and the record of
// draws (blend function, scissor) since the last resetLog().
//
// A deferred draw (the engine's quad batch) registers itself as pending: it
// was made under the current state, so the cache issues it before any call
// that changes GL state, sets vertex pointers or draws. Code that touches GL
// directly (clear, read-back, texture uploads) calls flushPendingDraws first.
//
// Capture: between beginCapture and endCapture draw calls are recorded into
// a DrawList (with the state, the uniform values and a copy of the vertex
// data they ran with) instead of being issued; state changes still reach GL.
// A DrawList can be compared with an earlier one and replayed, into its own
// framebuffer or another of the same size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// One uniform's value as last set on a program.
struct UniformValue {
    enum Kind : uint8_t { Int1, Float1, Float2, Float3, Float4, Matrix4 };
    GLint location = -1;
    Kind kind = Int1;
    GLint i = 0;
    std::array<float, 16> f{};
    bool operator==(const UniformValue& o) const;
};

// A draw as captured: everything its fragments depend on.
struct DrawCommand {
    static constexpr int kUnits = 8;
    struct Attrib {
        GLint size = 0;
        GLenum type = 0;
        bool normalized = false;
        GLsizei elementBytes = 0;
        size_t offset = 0;  // into DrawList::data, tightly packed
    };
    GLenum mode = 0;
    GLsizei count = 0;      // vertices (arrays) or indices (elements)
    GLenum indexType = 0;   // 0: drawn as arrays
    size_t indexOffset = 0; // into DrawList::data
    GLuint program = 0;
    bool blend = false;
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool scissor = false;
    Box scissorBox;
    GLuint framebuffer = 0;
    Box viewport;
    int activeUnit = 0;
    std::array<GLuint, kUnits> textures{};
    std::array<uint64_t, kUnits> generations{};
    unsigned attribs = 0;
    std::array<Attrib, 3> attrib{};
    std::vector<UniformValue> uniforms;
    bool operator==(const DrawCommand& o) const;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    std::vector<unsigned char> data;
    void clear() {
        commands.clear();
        data.clear();
    }
    bool empty() const { return commands.empty(); }
    bool operator==(const DrawList& o) const { return commands == o.commands && data == o.data; }
    bool operator!=(const DrawList& o) const { return !(*this == o); }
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
    // `survivesCapture` stays pending across a capture (see beginCapture).
    void setPendingDraw(PendingDraw flush, void* context, bool survivesCapture = false);
    // Forgets the deferred draw of `context`, if it is the one pending.
    void cancelPendingDraw(void* context);
    bool hasPendingDraw() const { return pending_ != nullptr; }
    void flushPendingDraws() {
        if (pending_) runPending();
    }

    // The draw call of the engine: records and counts it.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    uint64_t drawCount() const { return drawCount_; }

    // Uniforms: skipped when the program holds the value already.
    void setUniform(GLuint program, const UniformValue& value);
    // Forgets the values held for `program` (relinked or deleted).
    void forgetUniforms(GLuint program);

    // Texture contents: a texture's generation changes whenever it may have
    // been written (upload, parameters, drawn or cleared as a framebuffer's
    // attachment, deleted), so captures can tell a changed texture apart.
    void touchTexture(GLuint texture);
    uint64_t textureGeneration(GLuint texture) const;
    void setFramebufferTexture(GLuint fbo, GLuint texture);
    // Touches the texture of the bound framebuffer (after a clear).
    void touchFramebuffer();

    // Draws from here until endCapture are recorded into `list` (cleared
    // first) instead of being drawn. A pending draw goes out first unless it
    // survives captures; such a one is held and pending again after.
    void beginCapture(DrawList& list);
    void endCapture();
    bool capturing() const { return capture_ != nullptr; }
    // Issues the list's draws with their state; into `framebuffer` instead
    // of the recorded ones when given. Counts and logs the draws.
    void replay(const DrawList& list, std::optional<GLuint> framebuffer = std::nullopt);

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
        std::array<DrawCommand::Attrib, 3> pointerFormats{};
        std::array<GLsizei, 3> strides{};
        std::array<bool, 3> pointersKnown{};
        int scissor = -1;
        Box scissorBox;
        bool scissorBoxKnown = false;
        GLuint framebuffer = 0;
        Box viewport;
    };
    Snapshot snapshot() const { return state_; }
    // Sets what differs from `s` back through the cache.
    void restore(const Snapshot& s);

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
    void captureDraw(GLenum mode, GLint first, GLsizei count, GLenum indexType, const void* indices);
    void applyCommand(const DrawCommand& c, const DrawList& list, GLuint framebuffer);


    Snapshot state_;  // what GL holds, as far as the cache knows

    PendingDraw pending_ = nullptr;
    void* pendingContext_ = nullptr;
    bool pendingSurvives_ = false;
    PendingDraw heldPending_ = nullptr;
    void* heldContext_ = nullptr;
    DrawList* capture_ = nullptr;

    std::unordered_map<GLuint, std::vector<UniformValue>> uniforms_;
    std::unordered_map<GLuint, uint64_t> generations_;
    std::unordered_map<GLuint, GLuint> framebufferTextures_;
    uint64_t nextGeneration_ = 1;

    uint64_t drawCount_ = 0;
    bool logging_ = false;
    std::vector<DrawRecord> drawLog_;
    std::vector<Box> scissorLog_;
};

} // namespace gl
