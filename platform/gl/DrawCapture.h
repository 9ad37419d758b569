#pragma once
// Captured drawing: while a DrawCapture is open, the draw calls made through
// the shared state cache are recorded into a DrawList (with the state, the
// uniform values and a copy of the vertex data they ran with) instead of
// being issued; state changes still reach GL. A DrawList can be compared
// with an earlier one and replayed, into its own framebuffer or another of
// the same size.
//
// Textures and programs are named with their generations (see StateCache),
// so a list drawn with changed contents, or with a program name that now
// belongs to another program, differs from the earlier one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gl/StateCache.h"

namespace gl {

// A draw as captured: everything its fragments depend on.
struct DrawCommand : DrawState {
    static constexpr int kUnits = StateCache::kTextureUnits;
    struct Attrib : AttribFormat {
        size_t offset = 0;  // into DrawList::data, tightly packed
    };
    GLenum mode = 0;
    GLsizei count = 0;      // vertices (arrays) or indices (elements)
    GLenum indexType = 0;   // 0: drawn as arrays
    size_t indexOffset = 0; // into DrawList::data
    uint64_t programGeneration = 0;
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

class DrawCapture : private DrawSink {
public:
    // Draws from here until end() (or the destructor) are recorded into
    // `list`, cleared first. A pending draw goes out first unless it
    // survives captures; such a one is held and pending again after. While
    // another capture is open this one records nothing and leaves it be.
    explicit DrawCapture(DrawList& list);
    ~DrawCapture();
    DrawCapture(const DrawCapture&) = delete;
    DrawCapture& operator=(const DrawCapture&) = delete;
    void end();

    // Issues the list's draws with their state; into `framebuffer` instead
    // of the recorded ones when given. Counts and logs the draws. A draw
    // whose program is gone or was replaced is skipped. Nothing while a
    // capture is open.
    static void replay(const DrawList& list, std::optional<GLuint> framebuffer = std::nullopt);

private:
    void draw(const StateCache& cache, GLenum mode, GLint first, GLsizei count, GLenum indexType,
              const void* indices) override;

    DrawList& list_;
    bool open_ = false;
};

} // namespace gl
