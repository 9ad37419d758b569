#include "platform/engine/QuadBatch.h"

#include <algorithm>

namespace engine {

QuadBatch& QuadBatch::shared() {
    // Never destroyed: programs and textures released at exit still flush.
    static QuadBatch* batch = new QuadBatch();
    return *batch;
}

bool QuadBatch::drawsNothing(GLProgram::Output output, BlendFunc blend, const Quad& q) {
    if (output == GLProgram::Output::Other) return false;
    const Color4B* c[4] = {&q.bl.color, &q.br.color, &q.tl.color, &q.tr.color};
    bool alphaZero = true, rgbZero = true;
    for (const Color4B* k : c) {
        alphaZero = alphaZero && k->a == 0;
        rgbZero = rgbZero && k->r == 0 && k->g == 0 && k->b == 0;
    }
    // Both outputs carry the colour's alpha times the texture's; the source
    // is zero when the whole colour is.
    const bool srcAlphaZero = alphaZero;
    const bool srcZero = alphaZero && rgbZero;
    const bool keepsDst = blend.dst == GL_ONE || (blend.dst == GL_ONE_MINUS_SRC_ALPHA && srcAlphaZero);
    if (!keepsDst) return false;
    return blend.src == GL_ZERO || srcZero || (blend.src == GL_SRC_ALPHA && srcAlphaZero);
}

bool QuadBatch::outside(const ClipVertex (&v)[4], const gl::Box& vp, double x0, double y0, double x1, double y1) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // Behind the eye or degenerate: leave it to the driver.
        if (!(v[i].w > 0)) return false;
        const double wx = vp.x + (double(v[i].x) / v[i].w + 1) * 0.5 * vp.width;
        const double wy = vp.y + (double(v[i].y) / v[i].w + 1) * 0.5 * vp.height;
        if (i == 0) {
            minX = maxX = wx;
            minY = maxY = wy;
        } else {
            minX = std::min(minX, wx), maxX = std::max(maxX, wx);
            minY = std::min(minY, wy), maxY = std::max(maxY, wy);
        }
    }
    // A pixel is drawn when its centre is covered: no centre lies at or
    // beyond an edge the whole quad stays behind.
    return maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1;
}

bool QuadBatch::add(GLProgram& program, GLuint texture, BlendFunc blend, const Quad& quad, const Mat4& mvp) {
    if (drawsNothing(program.output(), blend, quad)) return false;

    const Vertex* in[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    const auto& m = mvp.m;
    ClipVertex clip[4];
    for (int i = 0; i < 4; ++i) {
        const float x = in[i]->x, y = in[i]->y, z = in[i]->z;
        clip[i].x = m[0] * x + m[4] * y + m[8] * z + m[12];
        clip[i].y = m[1] * x + m[5] * y + m[9] * z + m[13];
        clip[i].z = m[2] * x + m[6] * y + m[10] * z + m[14];
        clip[i].w = m[3] * x + m[7] * y + m[11] * z + m[15];
    }

    auto& cache = gl::StateCache::shared();
    const gl::Box vp = cache.viewportBox();
    double x0 = vp.x, y0 = vp.y, x1 = double(vp.x) + vp.width, y1 = double(vp.y) + vp.height;
    if (cache.scissorEnabled()) {
        const gl::Box s = cache.scissorBox();
        x0 = std::max(x0, double(s.x));
        y0 = std::max(y0, double(s.y));
        x1 = std::min(x1, double(s.x) + std::max(0, s.width));
        y1 = std::min(y1, double(s.y) + std::max(0, s.height));
    }
    if (outside(clip, vp, x0, y0, x1, y1)) return false;

    // Any change of state issues the pending batch first, so that a batch
    // still pending after these was made under the same state.
    program.use();
    cache.blendFunc(blend.src, blend.dst);
    cache.bindTexture2DN(0, texture);
    if (vertices_.size() >= kMaxQuads * 4) flush();
    if (vertices_.empty()) {
        program_ = &program;
        cache.setPendingDraw(&QuadBatch::flushPending, this);
    }
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({clip[i].x, clip[i].y, clip[i].z, clip[i].w, in[i]->color, in[i]->u, in[i]->v});
    }
    return true;
}

void QuadBatch::flushPending(void* self) { static_cast<QuadBatch*>(self)->flush(); }

void QuadBatch::flush() {
    if (vertices_.empty()) return;
    auto& cache = gl::StateCache::shared();
    // Unregister: the calls below must not come back here.
    cache.cancelPendingDraw(this);
    const size_t quads = vertices_.size() / 4;
    program_->setUniformMatrix4(program_->mvpLocation(), Mat4::identity());
    cache.enableVertexAttribs(gl::VertexAttribPosColorTex);
    const auto* base = reinterpret_cast<const unsigned char*>(vertices_.data());
    constexpr GLsizei stride = sizeof(BatchVertex);
    cache.vertexAttribPointer(kVertexAttribPosition, 4, GL_FLOAT, false, stride, base + offsetof(BatchVertex, x));
    cache.vertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, true, stride,
                              base + offsetof(BatchVertex, color));
    cache.vertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, false, stride, base + offsetof(BatchVertex, u));
    if (quads == 1) {
        cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    } else {
        // Each quad as its strip's two triangles: bl br tl, tl br tr.
        for (size_t q = indices_.size() / 6; q < quads; ++q) {
            const auto b = static_cast<GLushort>(q * 4);
            const GLushort tri[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 2), GLushort(b + 1),
                                     GLushort(b + 3)};
            indices_.insert(indices_.end(), tri, tri + 6);
        }
        cache.drawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, indices_.data());
    }
    vertices_.clear();
    program_ = nullptr;
}

} // namespace engine
