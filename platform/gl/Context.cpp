#include "platform/gl/Context.h"

#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/gl/StateCache.h"

namespace gl {

namespace {
Context* g_current = nullptr;

std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}
} // namespace

Context* Context::current() { return g_current; }
void Context::setCurrent(Context* c) { g_current = c; }

std::unique_ptr<HeadlessContext> HeadlessContext::create(std::string* error) {
    auto fail = [&](const std::string& msg) -> std::unique_ptr<HeadlessContext> {
        if (error) *error = msg;
        return nullptr;
    };
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExts || !std::strstr(clientExts, "EGL_MESA_platform_surfaceless"))
        return fail("EGL: the surfaceless platform is not available");

    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL: eglGetPlatformDisplayEXT is missing");
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return fail(eglErrorText("eglGetPlatformDisplay"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return fail(eglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(dpy);
        return fail(eglErrorText("eglBindAPI"));
    }

    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint numConfigs = 0;
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &numConfigs) || numConfigs < 1) {
        // Contexts without a config are fine when nothing is drawn to a surface.
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        std::string msg = eglErrorText("eglCreateContext");
        eglTerminate(dpy);
        return fail(msg);
    }
    std::unique_ptr<HeadlessContext> c(new HeadlessContext());
    c->display_ = dpy;
    c->context_ = ctx;
    if (!c->makeCurrent()) return fail(eglErrorText("eglMakeCurrent"));
    return c;
}

HeadlessContext::~HeadlessContext() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (!dpy) return;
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
    StateCache::shared().invalidate();
    return true;
}

} // namespace gl
