#pragma once
// Small value types of the engine: colours, blend functions, vertices.
#include <cstdint>

#include "platform/gl/GL.h"

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
};

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

// Blend function of premultiplied content, and of straight alpha.
constexpr BlendFunc kBlendPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
constexpr BlendFunc kBlendStraight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
constexpr BlendFunc kBlendAdditive{GL_SRC_ALPHA, GL_ONE};

// One sprite vertex, 24 bytes: position (3 floats) at 0, colour (4 bytes) at
// 12, texture coordinates (2 floats) at 16.
struct Vertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "sprite vertices are 24 bytes");

// A quad as drawn by one triangle strip: bottom left, bottom right, top left, top right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// Clamps a float into a byte (NaN gives 0).
inline uint8_t clampToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

} // namespace engine
