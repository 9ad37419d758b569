// The driver's renderer asked on any thread, leaving the engine's context
// current and drawing; renderers that draw on the CPU told from GPUs.
#include <EGL/egl.h>

#include <string>
#include <thread>

#include "platform/gl/Context.h"
#include "platform/gl/GL.h"
#include "tests/support/HeadlessGL.h"

namespace {

TEST(ContextProbeTest, AsksTheDriverOnAnyThreadAndLeavesTheCurrentContext) {
    // Makes a context current first, so that there is something for the probe to disturb and for
    // the test to record.
    ASSERT_NE(testsupport::HeadlessGL::ensure(8, 8), nullptr);
    gl::Context* engine = gl::Context::current();
    EGLContext egl = eglGetCurrentContext();
    const std::string here = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

    std::string worker;
    // A new thread starts with no current EGL context, so the probe cannot lean on one. The join
    // comes before worker is read.
    std::thread([&] { worker = gl::Context::probeRenderer(); }).join();
    EXPECT_EQ(worker, here);
    EXPECT_EQ(gl::Context::probeRenderer(), here);

    // The wrapper's record and EGL's own are checked separately, since one could be restored
    // without the other.
    EXPECT_EQ(gl::Context::current(), engine);
    EXPECT_EQ(eglGetCurrentContext(), egl);
    // Drawing green and reading it back shows that the context still works, beyond being reported
    // as current.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(testsupport::pixelNear(testsupport::glPixel(4, 4), {0, 255, 0, 255}));
}

// "LLVM" alone must not count as software, as the AMD name has it too, while llvmpipe must be
// found inside the zink name.
TEST(ContextProbeTest, SoftwareRenderers) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(gl::Context::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

} // namespace
