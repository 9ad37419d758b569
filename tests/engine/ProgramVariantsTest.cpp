// Program variants: each set of stages defines its names after the #version
// line, is built once, draws with exactly its stages, and one that does not
// build stays null without being built again.
#include <algorithm>
#include <string>

#include "platform/engine/ProgramVariants.h"
#include "platform/engine/Sprite.h"
#include "platform/foundation/Log.h"
#include "platform/gl/Framebuffer.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// The state from which the stages are chosen; each predicate in kStages reads one of its flags.
struct Lights {
    bool red = false, green = false;
};

// A stage's index is its bit in the mask: RED is 1, GREEN is 2, both together 3. Reordering the
// entries would change the masks the tests use.
const ProgramStage<Lights> kStages[] = {
    {"RED", [](const Lights& l) { return l.red; }},
    {"GREEN", [](const Lights& l) { return l.green; }},
};

// Blue is set in each variant, and RED and GREEN add their channel. Without ALWAYS the result is
// cleared to zero, so a coloured pixel also proves that the common define arrived.
const char* const kSource = R"(#version 100
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main() {
    vec4 c = vec4(0.0, 0.0, 1.0, 1.0);
#ifdef RED
    c.r = 1.0;
#endif
#ifdef GREEN
    c.g = 1.0;
#endif
#ifndef ALWAYS
    c = vec4(0.0);
#endif
    gl_FragColor = c;
}
)";

class ProgramVariantsTest : public EngineGLTest {};

TEST_F(ProgramVariantsTest, EachSetOfStagesDrawsWithExactlyThose) {
    ProgramVariants variants(kSource, kStages, "ALWAYS", GLProgram::Output::ColorTimesTexture);
    // This is the mask with both stage bits set, not the number of variants, which would be four.
    EXPECT_EQ(variants.all(), 3u);
    EXPECT_EQ(ProgramVariants::neededStages(kStages, Lights{true, false}), 1u);
    EXPECT_EQ(ProgramVariants::neededStages(kStages, Lights{false, true}), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It fixes the order: version line, common define, stage define, then the body.
    EXPECT_EQ(variants.source(1).rfind("#version 100\n#define ALWAYS 1\n#define RED 1\nprecision", 0), 0u);
    // The source has no newline after its version line and no common define is given; the stage
    // define must still start on a line of its own.
    EXPECT_EQ(ProgramVariants("#version 100", kStages).source(2), "#version 100\n#define GREEN 1\n");

    auto sprite = Sprite::createWithTexture(
        TextureCache::sharedTextureCache().addImage(solidImage(4, 4, 255, 255, 255, 255), "white"));
    // 4 x 4 texels at scale 16 cover 64 x 64 pixels around (32, 32), so the pixel read below lies
    // well inside the quad.
    sprite->setScale(16);
    sprite->setPosition({32, 32});
    // Draws the sprite with the given variant and returns the RGBA bytes of one pixel. A null
    // program yields an empty vector, so the comparison fails without the sprite drawing.
    auto centre = [&](ProgramVariants::Stages stages) {
        GLProgramPtr program = variants.program(stages);
        EXPECT_NE(program, nullptr);
        if (!program) return std::vector<unsigned char>{};
        EXPECT_EQ(variants.program(stages), program);  // built once
        sprite->setShaderProgram(program);
        sprite->visit();
        return gl::Framebuffer::readPixels(32, 32, 1, 1);
    };
    EXPECT_EQ(centre(0), (std::vector<unsigned char>{0, 0, 255, 255}));
    // Mask 1 adds red to the constant blue, giving magenta; mask 3 adds green as well and gives
    // white.
    EXPECT_EQ(centre(1), (std::vector<unsigned char>{255, 0, 255, 255}));
    EXPECT_EQ(centre(3), (std::vector<unsigned char>{255, 255, 255, 255}));
    // Only the variant without stages is declared the batch's own output.
    EXPECT_EQ(variants.program(0)->output(), GLProgram::Output::ColorTimesTexture);
    // Other matters to batching: QuadBatch::drawsNothing() does not skip a quad with that output,
    // even at alpha 0.
    EXPECT_EQ(variants.program(1)->output(), GLProgram::Output::Other);
    EXPECT_NE(variants.program(1), variants.program(3));
}

TEST_F(ProgramVariantsTest, AVariantThatDoesNotBuildIsNullAndNotBuiltAgain) {
    const ProgramStage<Lights> broken[] = {{"BROKEN", [](const Lights&) { return true; }}};
    // The bad statement sits behind the stage's define, so mask 1 fails to compile while mask 0
    // still builds from the same source.
    ProgramVariants variants("precision mediump float;\nvoid main() {\n#ifdef BROKEN\n nonsense;\n#endif\n"
                             " gl_FragColor = vec4(1.0);\n}\n",
                             broken);
    foundation::Log::Capture capture;
    EXPECT_FALSE(variants.tried(1));
    EXPECT_EQ(variants.program(1), nullptr);
    EXPECT_TRUE(variants.tried(1));
    // A failed build logs at least one line, so an unchanged count after the second request shows
    // that no second build was tried.
    const size_t logged = capture.lines().size();
    EXPECT_GE(logged, 1u);
    EXPECT_EQ(variants.program(1), nullptr);
    EXPECT_EQ(capture.lines().size(), logged);
    // One failed variant must not spoil the others of the same set.
    EXPECT_NE(variants.program(0), nullptr);
}

} // namespace
