#pragma once
// The GL context the engine draws with. A headless context (EGL on Mesa's
// surfaceless platform, GLES 2.0, no surface) serves tests and --export; a
// window host supplies its own context and only tells the engine which
// framebuffer is the screen.
#include <memory>
#include <string>

namespace gl {

class Context {
public:
    virtual ~Context() = default;
    virtual bool makeCurrent() = 0;
    // The context made current last through this interface, or null.
    static Context* current();
    // Whether this machine's EGL can make a GLES 2.0 context (one is made
    // and destroyed; the current context stays current).
    static bool canCreateES2();
    // The GL_RENDERER text of a GLES 2.0 context on the surfaceless
    // platform, made and destroyed on the calling thread, which may be any
    // thread: the engine's current context is not touched. The display stays
    // initialised, and so the driver loaded. Empty when no context is had.
    static std::string probeRenderer();
    // Whether a GL_RENDERER text names a renderer that draws on the CPU.
    static bool isSoftwareRenderer(const std::string& renderer);

protected:
    static void setCurrent(Context* c);
};

class HeadlessContext : public Context {
public:
    // A GLES 2.0 context on the surfaceless platform, made current; null
    // with `error` set when EGL or the driver refuses.
    static std::unique_ptr<HeadlessContext> create(std::string* error = nullptr);
    ~HeadlessContext() override;
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool makeCurrent() override;

private:
    HeadlessContext() = default;
    void* display_ = nullptr;   // EGLDisplay
    void* context_ = nullptr;   // EGLContext
};

} // namespace gl
