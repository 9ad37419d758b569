/*
 * Builds an OpenGL program from two shader sources and sends its uniform values through the shared
 * StateCache. build fixes the order: compile and attach, bind the attribute slots, link, then read
 * the uniform locations. When compiling or linking fails, the reason is logged and build returns
 * null, and createWithSources then asks ShaderCache for the standard program. Shader names are
 * zeroed once deleted, which is how link and the destructor tell what is left.
 */
#include "platform/engine/GLProgram.h"

#include <vector>

#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "platform/gl/StateCache.h"

namespace engine {

const char* const kAttributeNamePosition = "a_position";
const char* const kAttributeNameColor = "a_color";
const char* const kAttributeNameTexCoord = "a_texCoord";
const char* const kUniformMVPMatrix = "u_MVPMatrix";
const char* const kUniformSampler = "u_texture";

namespace {
std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return "(no message)";
    std::vector<char> buf(static_cast<size_t>(len));
    glGetShaderInfoLog(shader, len, nullptr, buf.data());
    std::string s(buf.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return "(no message)";
    std::vector<char> buf(static_cast<size_t>(len));
    glGetProgramInfoLog(program, len, nullptr, buf.data());
    std::string s(buf.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}
} // namespace

std::shared_ptr<GLProgram> GLProgram::build(const std::string& vsh, const std::string& fsh) {
    auto p = std::make_shared<GLProgram>();
    if (!p->initWithSources(vsh, fsh)) return nullptr;
    // Binding takes effect at the next link, so these must come before it; otherwise GL would
    // choose the slots itself.
    p->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
    p->addAttribute(kAttributeNameColor, kVertexAttribColor);
    p->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
    if (!p->link()) return nullptr;
    p->updateUniforms();
    return p;
}

std::shared_ptr<GLProgram> GLProgram::createWithSources(const std::string& vsh, const std::string& fsh) {
    if (auto p = build(vsh, fsh)) return p;
    ORV_LOG("GLProgram: using %s instead", kShaderPositionTextureColor);
    return ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureColor);
}

GLProgram::~GLProgram() {
    if (vertShader_) glDeleteShader(vertShader_);
    if (fragShader_) glDeleteShader(fragShader_);
    if (program_) {
        // The cache is told while the name is still taken: once it is deleted, GL may give the
        // same number to a new program.
        gl::StateCache::shared().deleteProgram(program_);
        glDeleteProgram(program_);
    }
}

bool GLProgram::compile(GLuint& shader, GLenum type, const std::string& source) {
    shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // The log has to be read before the shader is deleted. Zeroing the name afterwards makes link
    // refuse to run and keeps the destructor from deleting it again.
    lastError_ = shaderLog(shader);
    ORV_LOG("GLProgram: the %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            lastError_.c_str());
    glDeleteShader(shader);
    shader = 0;
    return false;
}

bool GLProgram::initWithSources(const std::string& vsh, const std::string& fsh) {
    // One object takes one pair of sources: a second call fails even if the first did not compile,
    // since program_ is already set.
    if (program_) return false;
    program_ = glCreateProgram();
    // The sources are compared as text to recognise the built-in shaders. With the standard vertex
    // shader, the A8 fragment shader gives ColorWithTextureAlpha; with another vertex shader the
    // same fragment gives Other.
    standardVertex_ = vsh == shaders::kPositionTextureColorVert;
    output_ = !standardVertex_                                ? Output::Other
              : fsh == shaders::kPositionTextureColorFrag     ? Output::ColorTimesTexture
              : fsh == shaders::kPositionTextureA8ColorFrag   ? Output::ColorWithTextureAlpha
                                                               : Output::Other;
    if (!compile(vertShader_, GL_VERTEX_SHADER, vsh)) return false;
    if (!compile(fragShader_, GL_FRAGMENT_SHADER, fsh)) return false;
    glAttachShader(program_, vertShader_);
    glAttachShader(program_, fragShader_);
    return true;
}

void GLProgram::addAttribute(const std::string& name, GLuint index) {
    if (program_) glBindAttribLocation(program_, index, name.c_str());
}

bool GLProgram::link() {
    if (!program_ || !vertShader_ || !fragShader_) return false;
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // A linked program no longer needs its shaders, so they are freed whether or not linking
    // worked. With their names zeroed, a second link returns false.
    glDetachShader(program_, vertShader_);
    glDetachShader(program_, fragShader_);
    glDeleteShader(vertShader_);
    glDeleteShader(fragShader_);
    vertShader_ = fragShader_ = 0;
    if (!ok) {
        lastError_ = programLog(program_);
        ORV_LOG("GLProgram: the program does not link: %s", lastError_.c_str());
        return false;
    }
    linked_ = true;
    // Linking resets the program's uniforms in GL, so values remembered from before would no
    // longer match.
    gl::StateCache::shared().forgetUniforms(program_);
    gl::StateCache::shared().touchProgram(program_);
    return true;
}

void GLProgram::updateUniforms() {
    if (!linked_) return;
    uniforms_.clear();
    mvpLocation_ = glGetUniformLocation(program_, kUniformMVPMatrix);
    samplerLocation_ = glGetUniformLocation(program_, kUniformSampler);
    // The sampler reads texture unit 0. A location of -1 means the program has no such active
    // uniform.
    if (samplerLocation_ >= 0) setUniform1i(samplerLocation_, 0);
}

void GLProgram::use() { gl::StateCache::shared().useProgram(program_); }

void GLProgram::setUniformsForBuiltins() {
    // Sends the matrix as it is at this moment, so a later matrix change needs another call.
    if (mvpLocation_ >= 0) setUniformMatrix4(mvpLocation_, currentMVP());
}

GLint GLProgram::uniformLocation(const std::string& name) {
    if (!linked_) return -1;
    if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name.c_str());
    // A -1 answer is kept too, so GL is asked once per name until updateUniforms clears the map.
    uniforms_[name] = loc;
    return loc;
}

namespace {

void setValue(GLuint program, GLint location, gl::UniformValue::Kind kind, const float* f, int n, GLint i = 0) {
    if (location < 0) return;
    // Only the first n floats are copied: Float2 takes two, while Int1 takes none and so can pass
    // a null f with its value in i.
    gl::UniformValue v;
    v.location = location;
    v.kind = kind;
    v.i = i;
    for (int k = 0; k < n; ++k) v.f[k] = f[k];
    gl::StateCache::shared().setUniform(program, v);
}

} // namespace

void GLProgram::setUniform1i(GLint l, GLint v) { setValue(program_, l, gl::UniformValue::Int1, nullptr, 0, v); }

void GLProgram::setUniform1f(GLint l, GLfloat v) { setValue(program_, l, gl::UniformValue::Float1, &v, 1); }

void GLProgram::setUniform2f(GLint l, GLfloat a, GLfloat b) {
    const float f[2] = {a, b};
    setValue(program_, l, gl::UniformValue::Float2, f, 2);
}

void GLProgram::setUniform3f(GLint l, GLfloat a, GLfloat b, GLfloat c) {
    const float f[3] = {a, b, c};
    setValue(program_, l, gl::UniformValue::Float3, f, 3);
}

void GLProgram::setUniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    const float f[4] = {a, b, c, d};
    setValue(program_, l, gl::UniformValue::Float4, f, 4);
}

void GLProgram::setUniformMatrix4(GLint l, const Mat4& m) {
    setValue(program_, l, gl::UniformValue::Matrix4, m.m.data(), 16);
}

} // namespace engine
