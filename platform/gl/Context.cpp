/*
 * Makes GLES 2.0 contexts through EGL without any surface and remembers which context was last
 * made current through this interface. One helper finds the surfaceless display and another
 * creates the context; the two probes and HeadlessContext::create are built on them. The probes
 * destroy their context, put the thread's EGL bindings back and leave the display initialised,
 * while a HeadlessContext terminates its display when destroyed.
 */
#include "platform/gl/Context.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "platform/gl/StateCache.h"

namespace gl {

namespace {
// Not owning, and one for the whole process, whereas EGL tracks the current context per thread.
Context* g_current = nullptr;

// eglGetError reports on the latest EGL call of this thread and resets the error, so a second read
// would not give the same code. An uninitialised display reads as "... failed (EGL error 0x3001)".
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}
} // namespace

Context* Context::current() { return g_current; }
void Context::setCurrent(Context* c) { g_current = c; }

namespace {
// The display of Mesa's surfaceless platform, not yet initialised; none when
// the platform is missing.
EGLDisplay surfacelessDisplay(std::string* error) {
    // Asking without a display returns the client extensions, or null where EGL does not support
    // that query.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExts || !std::strstr(clientExts, "EGL_MESA_platform_surfaceless")) {
        if (error) *error = "EGL: the surfaceless platform is not available";
        return EGL_NO_DISPLAY;
    }
    // The extension check has to come first: eglGetProcAddress may return a non-null pointer even
    // for a function that is not supported.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        if (error) *error = "EGL: eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY && error) *error = eglErrorText("eglGetPlatformDisplay");
    return dpy;
}

// A GLES 2.0 context on an initialised display with the ES API bound: an
// RGBA8 config when there is one, else none (nothing is drawn to a surface).
EGLContext createES2Context(EGLDisplay dpy) {
    // The colour sizes are minimums, not exact matches.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint numConfigs = 0;
    // eglChooseConfig can succeed with no match, hence the count check. Where the driver does not
    // accept a context without a config, eglCreateContext then returns EGL_NO_CONTEXT.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &numConfigs) || numConfigs < 1)
        config = EGL_NO_CONFIG_KHR;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    return eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
}
} // namespace

// Unlike probeRenderer, falls back to the default display when the surfaceless platform is
// missing. The context is never made current, so only the bound API has to be restored.
bool Context::canCreateES2() {
    EGLDisplay dpy = surfacelessDisplay(nullptr);
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // The display stays initialised: a context of the engine may be using it.
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return false;
    const EGLenum previousApi = eglQueryAPI();
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext ctx = createES2Context(dpy);
    const bool created = ctx != EGL_NO_CONTEXT;
    if (created) eglDestroyContext(dpy, ctx);
    eglBindAPI(previousApi);
    return created;
}

std::string Context::probeRenderer() {
    EGLDisplay dpy = surfacelessDisplay(nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return {};
    // The thread's API and current context come back as they were.
    const EGLenum previousApi = eglQueryAPI();
    EGLDisplay previousDisplay = eglGetCurrentDisplay();
    EGLContext previousContext = eglGetCurrentContext();
    // Saved before eglMakeCurrent replaces them. g_current and the state cache need no update,
    // because the earlier context returns with its GL state intact.
    EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW), previousRead = eglGetCurrentSurface(EGL_READ);
    std::string renderer;
    if (eglBindAPI(EGL_OPENGL_ES_API)) {
        EGLContext ctx = createES2Context(dpy);
        if (ctx != EGL_NO_CONTEXT) {
            if (eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
                // Copied at once, since the text belongs to the context destroyed below.
                if (auto text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = text;
                // A context that is still current would only be marked for deletion by
                // eglDestroyContext, so it is released first.
                eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            eglDestroyContext(dpy, ctx);
        }
    }
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    eglBindAPI(previousApi);
    return renderer;
}

// Matches anywhere in the text and ignores case, so "llvmpipe (LLVM ...)" and "Software
// Rasterizer" both count. An empty text gives false.
bool Context::isSoftwareRenderer(const std::string& renderer) {
    std::string lower(renderer);
    // tolower is undefined for negative values, which a plain char above 0x7F can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

std::unique_ptr<HeadlessContext> HeadlessContext::create(std::string* error) {
    auto fail = [&](const std::string& msg) -> std::unique_ptr<HeadlessContext> {
        if (error) *error = msg;
        return nullptr;
    };
    std::string why;
    EGLDisplay dpy = surfacelessDisplay(&why);
    if (dpy == EGL_NO_DISPLAY) return fail(why);
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return fail(eglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(dpy);
        return fail(eglErrorText("eglBindAPI"));
    }
    EGLContext ctx = createES2Context(dpy);
    if (ctx == EGL_NO_CONTEXT) {
        // Read before eglTerminate, which would replace the error code.
        std::string msg = eglErrorText("eglCreateContext");
        eglTerminate(dpy);
        return fail(msg);
    }
    // From here the object owns display and context: if makeCurrent fails, the message is built
    // first and then the destructor releases both.
    std::unique_ptr<HeadlessContext> c(new HeadlessContext());
    c->display_ = dpy;
    c->context_ = ctx;
    if (!c->makeCurrent()) return fail(eglErrorText("eglMakeCurrent"));
    return c;
}

HeadlessContext::~HeadlessContext() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (!dpy) return;
    // Another context made current since then is left alone, as is g_current.
    if (current() == this) {
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        setCurrent(nullptr);
    }
    if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    eglTerminate(dpy);
}

bool HeadlessContext::makeCurrent() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) return false;
    setCurrent(this);
    // The cached state described whatever context was current before; keeping it could suppress GL
    // calls this context still needs. A failed switch leaves both the cache and g_current as they
    // were.
    StateCache::shared().invalidate();
    return true;
}

} // namespace gl
