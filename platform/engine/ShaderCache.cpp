/*
 * Builds the engine's standard GL programs from GLSL source held here and hands them out by string
 * key. Each source pair is compiled, given fixed attribute locations, linked and stored in one
 * map, which also takes programs added by callers. The load happens on the first lookup or
 * insertion and is remembered in loaded_, so both entry points start by checking that flag.
 * Purging clears the map and the flag together, which makes the next access build the standard set
 * again.
 */
#include "platform/engine/ShaderCache.h"

#include "platform/foundation/Log.h"

namespace engine {

const char* const kShaderPositionTextureColor = "ShaderPositionTextureColor";
const char* const kShaderPositionColor = "ShaderPositionColor";
const char* const kShaderPositionTexture = "ShaderPositionTexture";
const char* const kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";

namespace shaders {

const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// A GL_ALPHA texture samples as (0, 0, 0, a), so multiplying the whole sample, as the plain
// fragment shader does, would turn everything black. Here the colour comes from the vertex alone
// and the texture only scales its alpha.
const char* const kPositionTextureA8ColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(u_texture, v_texCoord).a);
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureFrag = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

} // namespace shaders

ShaderCache& ShaderCache::sharedShaderCache() {
    static ShaderCache cache;
    return cache;
}

void ShaderCache::loadDefaultShaders() {
    // Set before the work, so a program that fails to build is not tried again on each lookup;
    // only purge() allows another attempt.
    loaded_ = true;
    struct Def {
        const char* key;
        const char* vsh;
        const char* fsh;
    };
    const Def defs[] = {
        {kShaderPositionTextureColor, shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag},
        {kShaderPositionColor, shaders::kPositionColorVert, shaders::kPositionColorFrag},
        {kShaderPositionTexture, shaders::kPositionTextureVert, shaders::kPositionTextureFrag},
        {kShaderPositionTextureA8Color, shaders::kPositionTextureColorVert, shaders::kPositionTextureA8ColorFrag},
    };
    for (const Def& d : defs) {
        auto p = std::make_shared<GLProgram>();
        bool ok = p->initWithSources(d.vsh, d.fsh);
        if (ok) {
            // Locations are given before link() because GL applies attribute bindings only when a
            // program is linked. The same three names are given to every program, including those
            // whose vertex shader has no a_color or a_texCoord; GL accepts bindings for names a
            // shader does not use.
            p->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
            p->addAttribute(kAttributeNameColor, kVertexAttribColor);
            p->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
            ok = p->link();
        }
        if (!ok) {
            ORV_LOG("ShaderCache: standard program %s failed", d.key);
            // One failure leaves only its own key out of the map; the remaining programs are still
            // built, and programForKey() returns null for the missing one.
            continue;
        }
        p->updateUniforms();
        programs_[d.key] = p;
    }
}

GLProgramPtr ShaderCache::programForKey(const std::string& key) {
    if (!loaded_) loadDefaultShaders();
    if (auto it = programs_.find(key); it != programs_.end()) return it->second;
    return nullptr;
}

void ShaderCache::addProgram(GLProgramPtr program, const std::string& key) {
    // The standard set is loaded first so that an added program can replace a standard one. If it
    // were stored before the load, the load would overwrite an entry with the same key.
    if (!loaded_) loadDefaultShaders();
    programs_[key] = std::move(program);
}

void ShaderCache::purge() {
    programs_.clear();
    loaded_ = false;
}

} // namespace engine
