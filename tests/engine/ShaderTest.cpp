// Shader programs: standard programs, failures logged with the driver's
// message and replaced by the standard textured program.
#include "platform/engine/GLProgram.h"
#include "platform/engine/ShaderCache.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// These tests build GL programs from source and check both outcomes. The cache hands out standard
// programs by key with fixed attribute slots, which lets sprites set vertex pointers without
// asking each program. The static factory never leaves its caller without a program: when a stage
// fails it logs why and returns the standard textured one. Building step by step on an object has
// no such fallback and keeps the error there.
class ShaderTest : public EngineGLTest {};

TEST_F(ShaderTest, StandardProgramsExistWithBuiltInUniforms) {
    auto& shaders = ShaderCache::sharedShaderCache();
    for (const char* key : {kShaderPositionTextureColor, kShaderPositionColor, kShaderPositionTexture,
                            kShaderPositionTextureA8Color}) {
        SCOPED_TRACE(key);
        auto p = shaders.programForKey(key);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->linked());
        EXPECT_GE(p->mvpLocation(), 0);
        // Attributes sit where the sprite's vertex pointers expect them.
        EXPECT_EQ(glGetAttribLocation(p->program(), "a_position"), 0);
    }
    auto ptc = shaders.programForKey(kShaderPositionTextureColor);
    // GL gives -1 for an attribute that a program does not use, so these slots are checked on a
    // program that reads both colour and texture coordinates.
    EXPECT_EQ(glGetAttribLocation(ptc->program(), "a_color"), 1);
    EXPECT_EQ(glGetAttribLocation(ptc->program(), "a_texCoord"), 2);
    EXPECT_GE(ptc->samplerLocation(), 0);
    // An unknown key gives null; the fallback belongs to createWithSources, not to the lookup.
    EXPECT_EQ(shaders.programForKey("NoSuchProgram"), nullptr);

    auto custom = GLProgram::createWithSources(shaders::kPositionColorVert, shaders::kPositionColorFrag);
    shaders.addProgram(custom, "Custom");
    EXPECT_EQ(shaders.programForKey("Custom"), custom);
}

TEST_F(ShaderTest, FailuresAreLoggedAndFallBackToTheStandardProgram) {
    auto standard = ShaderCache::sharedShaderCache().programForKey(kShaderPositionTextureColor);
    struct Case {
        const char* name;
        const char* vsh;
        const char* fsh;
        const char* expectedLine;
    };
    // Each pair breaks at one stage only, so the expected text also shows that the right stage was
    // blamed.
    const Case cases[] = {
        {"fragment does not compile", shaders::kPositionTextureColorVert,
         "precision mediump float;\nvoid main() { gl_FragColor = vec4(undeclared, 1.0); }\n",
         "the fragment shader does not compile"},
        {"vertex does not compile", "void main() { gl_Position = ; }\n", shaders::kPositionTextureColorFrag,
         "the vertex shader does not compile"},
        // A varying the vertex stage never writes.
        {"does not link", shaders::kPositionColorVert,
         "precision mediump float;\nvarying vec3 v_other;\nvoid main() { gl_FragColor = vec4(v_other, 1.0); }\n",
         "does not link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the first line below from belonging to an earlier
        // failure.
        foundation::Log::Capture capture;
        auto p = GLProgram::createWithSources(c.vsh, c.fsh);
        EXPECT_EQ(p, standard);
        EXPECT_TRUE(capture.contains(c.expectedLine));
        EXPECT_TRUE(capture.contains("using ShaderPositionTextureColor instead"));
        // The driver's own message follows the colon.
        ASSERT_FALSE(capture.lines().empty());
        const std::string& first = capture.lines().front();
        // The search starts at the expected text, so a ": " in an earlier prefix is passed over.
        // If the text is missing, the inner find gives npos and the outer one does too, which the
        // next check catches.
        auto colon = first.find(": ", first.find(c.expectedLine));
        ASSERT_NE(colon, std::string::npos);
        // The separator takes two characters, so this asks for a driver message of at least three.
        EXPECT_GT(first.size(), colon + 4) << first;
    }

    // Step by step, the failure is kept for the caller.
    foundation::Log::Capture capture;
    GLProgram p;
    EXPECT_FALSE(p.initWithSources(shaders::kPositionTextureColorVert, "garbage"));
    EXPECT_FALSE(p.lastError().empty());
    // Linking after a failed compile must report failure too, and a uniform lookup on the unlinked
    // program gives -1.
    EXPECT_FALSE(p.link());
    EXPECT_FALSE(p.linked());
    EXPECT_EQ(p.uniformLocation("u_texture"), -1);
}

} // namespace
