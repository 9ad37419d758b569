/*
 * Records draws by standing in as the sink of the shared state cache: each diverted draw becomes a
 * DrawCommand holding a snapshot of the state, with its index and vertex bytes appended to the
 * list's one data buffer and found by offset. Replay sets the same state and issues the draws
 * through the same cache. Neither a new capture nor a replay does anything while a capture is
 * open.
 */
#include "platform/gl/DrawCapture.h"

#include <algorithm>

namespace gl {

// Compares what affects the draw: formats of disabled attributes and the box of a disabled scissor
// are ignored. Vertex contents are not looked at here, only their offsets; DrawList compares the
// bytes.
bool DrawCommand::operator==(const DrawCommand& o) const {
    auto attribEq = [](const Attrib& a, const Attrib& b) {
        return a.size == b.size && a.type == b.type && a.normalized == b.normalized &&
               a.elementBytes == b.elementBytes && a.offset == b.offset;
    };
    for (int i = 0; i < 3; ++i)
        if ((attribs & (1u << i)) && !attribEq(attrib[i], o.attrib[i])) return false;
    return mode == o.mode && count == o.count && indexType == o.indexType && indexOffset == o.indexOffset &&
           program == o.program && programGeneration == o.programGeneration && blend == o.blend &&
           blendSrc == o.blendSrc && blendDst == o.blendDst && scissor == o.scissor &&
           (!scissor || scissorBox == o.scissorBox) && framebuffer == o.framebuffer && viewport == o.viewport &&
           activeUnit == o.activeUnit && textures == o.textures && generations == o.generations &&
           attribs == o.attribs && uniforms == o.uniforms;
}

DrawCapture::DrawCapture(DrawList& list) : list_(list) {
    StateCache& cache = StateCache::shared();
    // The list is left uncleared and open_ false, so end() will not close the other capture.
    if (cache.capturing()) return;
    list_.clear();
    cache.beginDiverting(this);
    open_ = true;
}

DrawCapture::~DrawCapture() { end(); }

void DrawCapture::end() {
    if (!open_) return;
    // Cleared first, so that an explicit end() followed by the destructor stops the diverting only
    // once.
    open_ = false;
    StateCache::shared().endDiverting();
}

void DrawCapture::draw(const StateCache& cache, GLenum mode, GLint first, GLsizei count, GLenum indexType,
                       const void* indices) {
    const StateCache::Snapshot& s = cache.snapshot();
    DrawList& list = list_;
    DrawCommand c;
    static_cast<DrawState&>(c) = cache.drawState();
    c.mode = mode;
    c.count = count;
    c.indexType = indexType;
    c.programGeneration = cache.programGeneration(s.program);
    c.viewport = s.viewport;
    c.activeUnit = std::max(s.activeUnit, 0);
    for (int u = 0; u < DrawCommand::kUnits; ++u) {
        // A unit whose binding the cache does not know is recorded as having no texture.
        c.textures[u] = s.texturesKnown[u] ? s.textures[u] : 0;
        c.generations[u] = cache.textureGeneration(c.textures[u]);
    }
    c.attribs = s.attribs;
    if (const std::vector<UniformValue>* held = cache.heldUniforms(s.program)) {
        c.uniforms = *held;
        // Sorted by location so that the same values set in another order still compare equal.
        std::sort(c.uniforms.begin(), c.uniforms.end(),
                  [](const UniformValue& a, const UniformValue& b) { return a.location < b.location; });
    }

    // The vertices the draw reads: first..first+count, or 0..the largest index.
    size_t begin = 0, vertices = 0;
    if (indexType) {
        const size_t bytes = size_t(count) * size_t(glTypeBytes(indexType));
        c.indexOffset = list.data.size();
        // The indices are read from client memory, so the pointer must be a real address and not
        // an offset into a buffer object.
        const auto* src = static_cast<const unsigned char*>(indices);
        list.data.insert(list.data.end(), src, src + bytes);
        size_t top = 0;
        for (GLsizei i = 0; i < count; ++i) {
            size_t v = indexType == GL_UNSIGNED_BYTE    ? size_t(src[i])
                       : indexType == GL_UNSIGNED_SHORT ? size_t(reinterpret_cast<const GLushort*>(src)[i])
                                                        : size_t(reinterpret_cast<const GLuint*>(src)[i]);
            top = std::max(top, v);
        }
        // Indices 0,1,2,2,1,3 have the top 3, so 4 vertices are copied. The copy starts at vertex
        // 0 because the indices are kept unchanged.
        vertices = count > 0 ? top + 1 : 0;
    } else {
        // With first 4 and count 6, vertices 4 to 9 are copied and become 0 to 5 in the list,
        // which is why replay draws arrays from 0.
        begin = size_t(std::max(first, 0));
        vertices = size_t(std::max(count, 0));
    }
    for (int a = 0; a < 3; ++a) {
        if (!(s.attribs & (1u << a))) continue;
        DrawCommand::Attrib f;
        static_cast<AttribFormat&>(f) = s.pointerFormats[a];
        f.offset = list.data.size();
        c.attrib[a] = f;
        if (!s.pointersKnown[a] || !s.pointers[a]) {
            // Nothing to copy: zeros, so that a replay never reads past the list.
            list.data.insert(list.data.end(), vertices * size_t(f.elementBytes), 0);
            continue;
        }
        // As in GL, stride 0 means tightly packed. With stride 20, 8-byte elements and begin 4,
        // copying starts at byte 80 and takes 8 of every 20 bytes.
        const size_t stride = s.strides[a] ? size_t(s.strides[a]) : size_t(f.elementBytes);
        const auto* src = static_cast<const unsigned char*>(s.pointers[a]) + begin * stride;
        for (size_t v = 0; v < vertices; ++v)
            list.data.insert(list.data.end(), src + v * stride, src + v * stride + f.elementBytes);
    }
    list.commands.push_back(std::move(c));
}

void DrawCapture::replay(const DrawList& list, std::optional<GLuint> framebuffer) {
    StateCache& cache = StateCache::shared();
    if (cache.capturing()) return;
    // Draws still pending go out before the state is changed for the list.
    cache.flushPendingDraws();
    for (const DrawCommand& c : list.commands) {
        // Another program under the captured name would draw other fragments.
        if (cache.programGeneration(c.program) != c.programGeneration) continue;
        cache.bindFramebuffer(framebuffer ? *framebuffer : c.framebuffer);
        cache.viewport(c.viewport.x, c.viewport.y, c.viewport.width, c.viewport.height);
        cache.setScissorEnabled(c.scissor);
        if (c.scissor) cache.setScissorBox(c.scissorBox.x, c.scissorBox.y, c.scissorBox.width, c.scissorBox.height);
        cache.useProgram(c.program);
        // Set after useProgram, since GL's uniform calls act on the program in use.
        for (const UniformValue& u : c.uniforms) cache.setUniform(c.program, u);
        if (c.blend) cache.blendFunc(c.blendSrc, c.blendDst);
        else cache.setBlendEnabled(false);
        const StateCache::Snapshot& s = cache.snapshot();
        // A unit the command leaves empty is unbound only if the cache knows it holds a texture;
        // otherwise it is not touched.
        for (int u = DrawCommand::kUnits - 1; u >= 0; --u)
            if (c.textures[u] || (s.texturesKnown[u] && s.textures[u])) cache.bindTexture2DN(u, c.textures[u]);
        // Binding to a unit in GLES 2.0 means selecting it, so the recorded active unit is set
        // after the textures.
        cache.activeTexture(c.activeUnit);
        cache.enableVertexAttribs(c.attribs);
        for (int a = 0; a < 3; ++a) {
            if (!(c.attribs & (1u << a))) continue;
            const DrawCommand::Attrib& f = c.attrib[a];
            // The stride is the element size because the copy is packed. The pointer leads into
            // list.data, so the list must not change while its draws are issued.
            cache.vertexAttribPointer(GLuint(a), f.size, f.type, f.normalized, f.elementBytes,
                                      list.data.data() + f.offset);
        }
        if (c.indexType) cache.drawElements(c.mode, c.count, c.indexType, list.data.data() + c.indexOffset);
        else cache.drawArrays(c.mode, 0, c.count);
    }
}

} // namespace gl
