// A deferred draw registered with the state cache goes out once, before the
// first call that changes GL state, sets vertex pointers or draws, and not
// before calls that change nothing.
#include <functional>

#include "platform/gl/StateCache.h"
#include "tests/support/HeadlessGL.h"

namespace {

// Each test works on the one shared state cache, so SetUp first brings it to a known blend,
// scissor, program and texture state. The pending draw is played by a callback that only counts
// its calls.
class PendingDrawTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::HeadlessGL::ensure(32, 16), nullptr);
        cache.blendFunc(GL_SRC_ALPHA, GL_ONE);
        cache.setScissorEnabled(false);
        cache.useProgram(0);
        cache.bindTexture2DN(0, 0);
        // Zeroed after the state calls, so that only draws issued from here on are counted.
        flushes = 0;
    }
    // The callback captures nothing and reaches the counter through the pointer passed beside it,
    // so this object must still exist when the draw goes out.
    void pend() { cache.setPendingDraw([](void* self) { ++static_cast<PendingDrawTest*>(self)->flushes; }, this); }
    gl::StateCache& cache = gl::StateCache::shared();
    int flushes = 0;
};

TEST_F(PendingDrawTest, GoesOutBeforeTheFirstChangeOnly) {
    pend();
    // The state it was made under, set again: still pending.
    cache.blendFunc(GL_SRC_ALPHA, GL_ONE);
    cache.setScissorEnabled(false);
    cache.useProgram(0);
    cache.bindTexture2DN(0, 0);
    cache.viewport(0, 0, 32, 16);
    EXPECT_EQ(flushes, 0);
    EXPECT_TRUE(cache.hasPendingDraw());

    cache.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(cache.hasPendingDraw());
    // A change again, but the draw already went out, so the count stays at 1.
    cache.blendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(flushes, 1);
}

TEST_F(PendingDrawTest, EveryKindOfChangeIssuesIt) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Static storage lets the captureless lambda below name it.
    static const float vertices[8] = {};
    struct Case {
        const char* name;
        std::function<void(gl::StateCache&)> call;
    };
    // Each state call must differ from the baseline set in the loop, as 8 x 8 does from 32 x 16.
    const Case cases[] = {
        {"scissor test", [](gl::StateCache& c) { c.setScissorEnabled(true); }},
        {"scissor box", [](gl::StateCache& c) { c.setScissorBox(1, 2, 3, 4); }},
        {"texture", [&](gl::StateCache& c) { c.bindTexture2DN(0, texture); }},
        {"texture unit", [](gl::StateCache& c) { c.activeTexture(1); }},
        {"viewport", [](gl::StateCache& c) { c.viewport(0, 0, 8, 8); }},
        {"vertex pointer", [](gl::StateCache& c) { c.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, vertices); }},
        {"draw", [](gl::StateCache& c) { c.drawArrays(GL_TRIANGLE_STRIP, 0, 0); }},
        {"explicit", [](gl::StateCache& c) { c.flushPendingDraws(); }},
        {"texture deleted", [&](gl::StateCache& c) { c.deleteTexture(texture); }},
        {"invalidate", [](gl::StateCache& c) { c.invalidate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp makes no call for the scissor box, viewport or active unit. Left as the previous
        // case set them, a call could change nothing and so issue nothing.
        cache.setScissorBox(0, 0, 32, 16);
        cache.viewport(0, 0, 32, 16);
        cache.activeTexture(0);
        flushes = 0;
        pend();
        c.call(cache);
        EXPECT_EQ(flushes, 1);
        cache.flushPendingDraws();
        EXPECT_EQ(flushes, 1);
    }
    // GL ignores names that are no longer textures, so this holds whatever the deletion case did.
    glDeleteTextures(1, &texture);
    cache.setScissorEnabled(false);
    cache.viewport(0, 0, 32, 16);
}

} // namespace
