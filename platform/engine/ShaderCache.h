#pragma once
// The standard programs under their keys, plus programs callers add.
#include <map>
#include <memory>
#include <string>

#include "platform/engine/GLProgram.h"

namespace engine {

extern const char* const kShaderPositionTextureColor;   // "ShaderPositionTextureColor"
extern const char* const kShaderPositionColor;          // "ShaderPositionColor"
extern const char* const kShaderPositionTexture;        // "ShaderPositionTexture"
extern const char* const kShaderPositionTextureA8Color; // "ShaderPositionTextureA8Color"

// Sources of the standard shaders.
namespace shaders {
extern const char* const kPositionTextureColorVert;
extern const char* const kPositionTextureColorFrag;
extern const char* const kPositionColorVert;
extern const char* const kPositionColorFrag;
extern const char* const kPositionTextureVert;
extern const char* const kPositionTextureFrag;
extern const char* const kPositionTextureA8ColorFrag;  // with kPositionTextureColorVert
} // namespace shaders

class ShaderCache {
public:
    static ShaderCache& sharedShaderCache();

    // Builds the standard programs on first use (needs a current context).
    GLProgramPtr programForKey(const std::string& key);
    void addProgram(GLProgramPtr program, const std::string& key);
    // Drops every program (a new context needs new ones).
    void purge();

private:
    ShaderCache() = default;
    void loadDefaultShaders();
    bool loaded_ = false;
    std::map<std::string, GLProgramPtr> programs_;
};

} // namespace engine
