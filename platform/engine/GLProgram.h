#pragma once
// A linked shader program with the engine's attribute indices and built-in
// uniforms.
//
// Attributes: "a_position" 0, "a_color" 1, "a_texCoord" 2.
// Built-in uniforms: "u_MVPMatrix" (mat4, projection x model-view) and
// "u_texture" (sampler, unit 0). The standard vertex shader passes
// "v_fragmentColor" (lowp vec4) and "v_texCoord" (mediump vec2).
// Fragment sources must declare their own float precision.
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Matrix.h"
#include "platform/gl/GL.h"

namespace engine {

enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

extern const char* const kAttributeNamePosition;   // "a_position"
extern const char* const kAttributeNameColor;      // "a_color"
extern const char* const kAttributeNameTexCoord;   // "a_texCoord"
extern const char* const kUniformMVPMatrix;        // "u_MVPMatrix"
extern const char* const kUniformSampler;          // "u_texture"

class GLProgram {
public:
    // Compiles, binds the standard attributes, links and looks up the
    // built-in uniforms. On failure the driver's log is written and the
    // standard "ShaderPositionTextureColor" program is returned instead.
    static std::shared_ptr<GLProgram> createWithSources(const std::string& vertexSource,
                                                        const std::string& fragmentSource);
    // The same steps, null on failure (the driver's log written).
    static std::shared_ptr<GLProgram> build(const std::string& vertexSource, const std::string& fragmentSource);
    // Step by step: compile (false on failure, logged), addAttribute, link
    // (false on failure, logged), updateUniforms.
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    void addAttribute(const std::string& name, GLuint index);
    bool link();
    // Looks up the built-in uniforms and points the sampler at unit 0.
    void updateUniforms();

    GLuint program() const { return program_; }
    bool linked() const { return linked_; }
    // The driver's message of the last failed compile or link.
    const std::string& lastError() const { return lastError_; }

    // Makes the program current (through the state cache).
    void use();
    // Sets u_MVPMatrix from the current projection and model-view stacks.
    void setUniformsForBuiltins();

    // -1 when the program has no such active uniform.
    GLint uniformLocation(const std::string& name);
    // Setters act on the program (made current first, pending draws issued)
    // unless it holds the value already; location -1 is ignored.
    void setUniform1i(GLint location, GLint v);
    void setUniform1f(GLint location, GLfloat v);
    void setUniform2f(GLint location, GLfloat a, GLfloat b);
    void setUniform3f(GLint location, GLfloat a, GLfloat b, GLfloat c);
    void setUniform4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    void setUniformMatrix4(GLint location, const Mat4& m);

    GLint mvpLocation() const { return mvpLocation_; }

    // What the program's fragments are, as far as the engine can tell from
    // its sources: the standard vertex shader (u_MVPMatrix x a_position)
    // with the fragment colour times the texture, or with the texture's
    // alpha only; anything else is Other.
    enum class Output { Other, ColorTimesTexture, ColorWithTextureAlpha };
    bool hasStandardVertexShader() const { return standardVertex_; }
    Output output() const { return output_; }
    // For a program whose fragment stage is known to compute what one of the
    // standard ones does (a variant of another shader with its stages left
    // out); ignored without the standard vertex shader.
    void declareOutput(Output output) {
        if (standardVertex_) output_ = output;
    }
    GLint samplerLocation() const { return samplerLocation_; }

private:
    bool compile(GLuint& shader, GLenum type, const std::string& source);
    GLuint program_ = 0, vertShader_ = 0, fragShader_ = 0;
    bool linked_ = false;
    GLint mvpLocation_ = -1, samplerLocation_ = -1;
    bool standardVertex_ = false;
    Output output_ = Output::Other;
    std::string lastError_;
    std::map<std::string, GLint> uniforms_;
};

using GLProgramPtr = std::shared_ptr<GLProgram>;

} // namespace engine
