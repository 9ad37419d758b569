/*
 * Hosts the engine in a GTK window and joins GTK's signals to the program's delegate. run() starts
 * GTK and its main loop, activate() builds the window with its GL area, and realize() makes the
 * context and launches the delegate. From then on tick() decides whether a frame is wanted and
 * render() draws scene and views into an offscreen surface, then stretches it over the area. Input
 * is converted to points and passed to the InputMapper or KeyInput. unrealize() undoes the launch
 * while the GL context still exists.
 */
#include "platform/host/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/engine/Director.h"
#include "platform/engine/Fonts.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/GLibRunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/Context.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/StateCache.h"
#include "platform/host/DeviceTurning.h"
#include "platform/host/FramePacing.h"
#include "platform/host/KeyInput.h"
#include "platform/host/TouchRouter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewRenderer.h"

namespace host {

namespace {

// The GL area's context as the engine's current context.
class AreaContext : public gl::Context {
public:
    explicit AreaContext(GtkGLArea* area) : area_(area) {}
    ~AreaContext() override {
        // Keeps the engine's current-context pointer from outliving this object.
        if (current() == this) setCurrent(nullptr);
    }
    bool makeCurrent() override {
        gtk_gl_area_make_current(area_);
        // The area reports a failed context through its error, not through the call above.
        if (gtk_gl_area_get_error(area_)) return false;
        setCurrent(this);
        // GTK or another context may have changed GL state since, so the cached values no longer
        // count.
        gl::StateCache::shared().invalidate();
        return true;
    }
    // GTK makes its own renderer's context current while it paints; the
    // program's code outside the area's render runs in the area's context.
    void ensureCurrent() {
        GdkGLContext* ours = gtk_gl_area_get_context(area_);
        // Does nothing when the context is already current, which also keeps the state cache valid
        // for frequent callers.
        if (!ours || gdk_gl_context_get_current() != ours) makeCurrent();
    }

private:
    // Borrowed from the widget tree; unrealize() drops this object before the area goes.
    GtkGLArea* area_;
};

// The renderer of the GL driver, loaded ahead of GTK.
std::optional<std::string>& driverProbe() {
    // Shared by preloadGLDriver, which fills it, and chooseWindowRenderer, which reads it. An
    // unset value means no probe was made, which differs from an empty renderer name.
    static std::optional<std::string> probe;
    return probe;
}

// GL_RENDERER of a context of the display's own GL, as GTK makes them.
std::string displayRenderer(GdkDisplay* display) {
    // Serves both calls below: the second runs only if the first gave a context and so left this
    // unset. A failure in either ends in an empty string.
    GError* error = nullptr;
    GdkGLContext* context = gdk_display_create_gl_context(display, &error);
    std::string renderer;
    if (context && gdk_gl_context_realize(context, &error)) {
        gdk_gl_context_make_current(context);
        // glGetString needs a current context, so the name is copied out before the context is
        // cleared.
        if (auto text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = text;
        gdk_gl_context_clear_current();
    }
    g_clear_error(&error);
    if (context) g_object_unref(context);
    return renderer;
}

// The window's compositor: cairo when the display's GL draws on the CPU and
// the user named none. The display's GL is asked only when the driver
// loaded ahead draws on the CPU too, so hardware GL costs nothing here.
void chooseWindowRenderer() {
    if (!driverProbe()) return;
    const std::string& loaded = *driverProbe();
    const char* named = g_getenv("GSK_RENDERER");
    // The cheap tests come first; displayRenderer below has to create a whole GL context.
    if ((named && *named) || !gl::Context::isSoftwareRenderer(loaded)) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !gl::Context::isSoftwareRenderer(displayRenderer(display))) return;
    // GTK's own per-display choice, which comes before GSK_RENDERER.
    g_object_set_data(G_OBJECT(display), "gsk-renderer", const_cast<char*>("cairo"));
}

// Draws the texture over the whole viewport (texture row 0 at the bottom).
void drawSurface(GLuint texture) {
    auto program = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor);
    // Without the program nothing is queued, and the area keeps the black that render() cleared it
    // to.
    if (!program) return;
    // A unit square whose corners double as texture coordinates; the projection below maps 0..1 to
    // the full viewport, whatever its size.
    engine::Quad q;
    auto vert = [](engine::Vertex& v, float x, float y) {
        v.x = x, v.y = y, v.z = 0;
        v.color = {255, 255, 255, 255};
        v.u = x, v.v = y;
    };
    vert(q.bl, 0, 0);
    vert(q.br, 1, 0);
    vert(q.tl, 0, 1);
    vert(q.tr, 1, 1);
    // This only queues the quad. render() has to flush afterwards, while the area's framebuffer is
    // still bound.
    engine::QuadBatch::shared().add(*program, texture, engine::kBlendPremultiplied, q,
                                    engine::Mat4::orthographic(0, 1, 0, 1, -1, 1));
}

} // namespace

// State shared by the GTK callbacks, which receive a plain pointer to it. `window` and `area` are
// null before activate() and after the window is destroyed; `context` exists between realize() and
// unrealize().
struct Application::Impl {
    Application* self = nullptr;
    services::DeviceProfile profile;
    ApplicationDelegate* delegate = nullptr;
    Options options;
    GtkApplication* app = nullptr;
    GtkWindow* window = nullptr;               // cleared when GTK destroys it
    GtkGLArea* area = nullptr;
    std::unique_ptr<AreaContext> context;
    // Sized to the director's pixel size, not the window's, so resizing the window alone does not
    // recreate it.
    std::unique_ptr<gl::Framebuffer> screen;   // the director's surface
    bool surfaceHoldsLastFrame = false;        // nothing drew into it since
    std::shared_ptr<ui::Window> uiWindow;
    ui::ViewRenderer renderer;
    TouchRouter router;
    // Built from the router's sink, so `router` has to be declared before it.
    InputMapper input{router.sink(), {}};
    DeviceTurning turning{false};
    GtkIMContext* im = nullptr;
    // Paths from the "open" signal, held until the delegate has launched.
    std::vector<std::string> pendingFiles;
    // True once didFinishLaunching has returned and until willTerminate has returned; input and
    // delegate notices are held back outside that span.
    bool launched = false;
    // Set when no GL context could be made; run() then returns 1 whatever GTK reports.
    bool failed = false;
    // Frame clock time in microseconds; 0 means there was no frame yet and gives the first one a
    // step of 0.
    int64_t lastFrameTime = 0;
    uint64_t frames = 0;
    FramePacing pacing;
    guint sigint = 0, sigterm = 0;
    GMemoryMonitor* memory = nullptr;
    gulong memorySignal = 0;
    bool minimised = false;

    void activate();
    void realize();
    void unrealize();
    bool render();
    void tick(GdkFrameClock* clock);
    bool onEvent(GdkEvent* event);
    bool onKey(guint keyval, GdkModifierType state);
    void activeChanged();
    void watchMinimised();
    void releaseInputMethod();
    Point toPoints(double x, double y);
    void deliverFiles();
    void updateCursor(Point p, GdkModifierType state);
    // Whether the hand cursor is set now, so updateCursor calls GTK only on a change.
    bool overControl = false;
};

Size Application::windowSizeFor(const services::DeviceProfile& p) {
    // Screens up to scale 2 get one window unit per point, denser ones more: scale 3 gives 1.5, so
    // 414 x 736 points become 621 x 1104.
    double f = std::max(1.0, p.screenScale / 2);
    return {std::round(p.screenSize.width * f), std::round(p.screenSize.height * f)};
}

// Sets up the view window and input mapping without touching GTK, which starts in run().
Application::Application(const services::DeviceProfile& profile, ApplicationDelegate* delegate, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->profile = profile;
    impl_->delegate = delegate;
    impl_->options = std::move(options);
    impl_->uiWindow = ui::Window::create(profile.screenBounds());
    impl_->router.setWindow(impl_->uiWindow);
    impl_->input.setWindowSize(profile.screenSize);
    impl_->turning = DeviceTurning(profile.idiom == services::DeviceIdiom::Pad);
}

// The memory monitor and the signal sources can outlast the main loop and hold pointers to this
// object or its state, so they are disconnected here.
Application::~Application() {
    if (impl_->memory) {
        g_signal_handler_disconnect(impl_->memory, impl_->memorySignal);
        g_object_unref(impl_->memory);
    }
    if (impl_->sigint) g_source_remove(impl_->sigint);
    if (impl_->sigterm) g_source_remove(impl_->sigterm);
}

Size Application::screenPoints() const { return impl_->profile.screenSize; }
const std::shared_ptr<ui::Window>& Application::uiWindow() const { return impl_->uiWindow; }
InputMapper& Application::input() { return impl_->input; }
uint64_t Application::framesShown() const { return impl_->frames; }

std::string Application::windowRenderer() const {
    if (!impl_->window) return {};
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(impl_->window));
    // The renderer's GObject type name; the result is empty while there is no window or it has no
    // renderer yet.
    return renderer ? G_OBJECT_TYPE_NAME(renderer) : "";
}

// Meant to be called before run(). Repeated calls keep the first result, and if it was not called,
// chooseWindowRenderer leaves the choice to GTK.
void Application::preloadGLDriver() {
    // On this thread, before GTK starts: the driver's start does not run
    // beside GTK's opening of the display and its own GL.
    if (!driverProbe()) driverProbe() = gl::Context::probeRenderer();
}

void Application::quit() {
    // Closing the window destroys it, which runs unrealize() and so willTerminate, and the main
    // loop ends with the last window. Without a window the application is told to quit directly;
    // before run() there is nothing to do.
    if (impl_->window) gtk_window_close(impl_->window);
    else if (impl_->app) g_application_quit(G_APPLICATION(impl_->app));
}

// Blocks until the application ends. Returns 1 if the display could not be opened or no GL context
// was made, else GTK's own status.
int Application::run(int argc, char** argv) {
    // The fonts are read while GTK starts and the GL context is made.
    engine::Fonts::prepareInBackground();
    // GTK cannot start a second time once the display failed to open: its
    // application would go on with no display.
    if (!gtk_init_check()) {
        const char* name = g_getenv("DISPLAY");
        std::fprintf(stderr, "cannot open display: %s\n", name ? name : "");
        return 1;
    }
    // Needs the display opened by gtk_init_check, and has to come before the first window, which
    // gets its renderer when it is realized.
    chooseWindowRenderer();
    auto flags = G_APPLICATION_HANDLES_OPEN;
    // Without this flag a second start hands its files to the running instance and ends.
    if (!impl_->options.unique) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
    impl_->app = gtk_application_new(impl_->options.applicationId.c_str(), flags);
    Impl* d = impl_.get();
    g_signal_connect(impl_->app, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                         static_cast<Impl*>(data)->activate();
                     }),
                     d);
    g_signal_connect(impl_->app, "open", G_CALLBACK(+[](GApplication*, GFile** files, gint count, const char*,
                                                         gpointer data) {
                         auto* impl = static_cast<Impl*>(data);
                         for (gint i = 0; i < count; ++i) {
                             char* path = g_file_get_path(files[i]);
                             // A file without a local path gives null and is kept as an empty
                             // string, so the list still has one entry per file given.
                             impl->pendingFiles.push_back(path ? path : "");
                             g_free(path);
                         }
                         // The window comes first. If it launches at once, realize() delivers the
                         // files and the next call finds none; if not, they stay pending until it
                         // does.
                         impl->activate();
                         impl->deliverFiles();
                     }),
                     d);
    // GLib runs this from the main loop, not inside the signal handler, so GTK calls are allowed
    // here.
    auto onSignal = +[](gpointer data) -> gboolean {
        static_cast<Application*>(data)->quit();
        return G_SOURCE_CONTINUE;
    };
    impl_->sigint = g_unix_signal_add(SIGINT, onSignal, this);
    impl_->sigterm = g_unix_signal_add(SIGTERM, onSignal, this);
    if (!impl_->memory) {
        impl_->memory = g_memory_monitor_dup_default();
        if (impl_->memory) {
            auto onLowMemory = +[](GMemoryMonitor*, GMemoryMonitorWarningLevel, gpointer data) {
                auto* d = static_cast<Impl*>(data);
                // Raises the count that tick() reads through mainActivityCount(), so a change made
                // by the delegate gets a frame. The other entry points do the same.
                foundation::noteMainActivity();
                if (d->launched && d->delegate) d->delegate->didReceiveMemoryWarning();
            };
            impl_->memorySignal =
                g_signal_connect(impl_->memory, "low-memory-warning", G_CALLBACK(onLowMemory), impl_.get());
        }
    }
    int status = g_application_run(G_APPLICATION(impl_->app), argc, argv);
    // The loop can also end through g_application_quit with the window still open; destroying it
    // here still runs unrealize() and the delegate's willTerminate.
    if (impl_->window) gtk_window_destroy(impl_->window);
    impl_->releaseInputMethod();
    impl_->window = nullptr;
    impl_->area = nullptr;
    g_clear_object(&impl_->app);
    return impl_->failed ? 1 : status;
}

void Application::Impl::activate() {
    // A later activation, such as a second start of a unique application, just brings the existing
    // window forward.
    if (window) {
        gtk_window_present(window);
        return;
    }
    window = GTK_WINDOW(gtk_application_window_new(app));
    area = GTK_GL_AREA(gtk_gl_area_new());
    // After this, quit() and windowRenderer() see that no window is left instead of using a freed
    // one.
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* impl = static_cast<Impl*>(data);
                         impl->window = nullptr;
                         impl->area = nullptr;
                     }),
                     this);
    GtkWidget* areaWidget = GTK_WIDGET(area);
    // The input method lets go of the area while it is still a widget.
    g_signal_connect(area, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<Impl*>(data)->releaseInputMethod();
                     }),
                     this);
    gtk_window_set_title(window, options.title.c_str());
    // The launcher entry's icon, installed under the application's id.
    gtk_window_set_default_icon_name(options.applicationId.c_str());
    gtk_window_set_icon_name(window, options.applicationId.c_str());
    Size size = windowSizeFor(profile);
    bool pad = profile.idiom == services::DeviceIdiom::Pad;
    // Profile sizes are upright, so a 768 x 1024 pad held sideways opens at 1024 x 768.
    if (services::isLandscape(profile.orientation)) std::swap(size.width, size.height);
    // Pads turn with their window; phones keep the screen's size.
    if (pad) gtk_window_set_default_size(window, int(size.width), int(size.height));
    else gtk_widget_set_size_request(areaWidget, int(size.width), int(size.height));
    gtk_window_set_resizable(window, pad);
    g_signal_connect(area, "resize", G_CALLBACK(+[](GtkGLArea*, int w, int h, gpointer data) {
                         foundation::noteMainActivity();
                         static_cast<Impl*>(data)->turning.windowResized({double(w), double(h)});
                     }),
                     this);
    // The context settings have to be made before the area is realized, since that creates the
    // context. Depth and stencil are left out.
    gtk_gl_area_set_use_es(area, TRUE);
    gtk_gl_area_set_required_version(area, 2, 0);
    gtk_gl_area_set_has_depth_buffer(area, FALSE);
    gtk_gl_area_set_has_stencil_buffer(area, FALSE);
    gtk_gl_area_set_auto_render(area, TRUE);
    gtk_widget_set_focusable(areaWidget, TRUE);
    gtk_widget_set_cursor_from_name(areaWidget, "default");
    // Connected before the window is presented, so the first realize is not missed. GTK's own
    // handler has run by then and the context can be made current.
    g_signal_connect(area, "realize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<Impl*>(data)->realize();
                     }),
                     this);
    // Before GTK's own handler: the context is still there.
    g_signal_connect(area, "unrealize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<Impl*>(data)->unrealize();
                     }),
                     this);
    g_signal_connect(area, "render", G_CALLBACK(+[](GtkGLArea*, GdkGLContext*, gpointer data) -> gboolean {
                         return static_cast<Impl*>(data)->render();
                     }),
                     this);
    // Called once per frame clock cycle while the area is shown; tick() then asks for a render
    // only when there is something to show.
    gtk_widget_add_tick_callback(
        areaWidget,
        +[](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
            static_cast<Impl*>(data)->tick(clock);
            return G_SOURCE_CONTINUE;
        },
        this, nullptr);

    // The legacy controller hands over raw events, so buttons, touches and touchpad gestures come
    // through one function, and returning true ends their handling.
    GtkEventController* legacy = gtk_event_controller_legacy_new();
    g_signal_connect(legacy, "event", G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* e, gpointer data) -> gboolean {
                         return static_cast<Impl*>(data)->onEvent(e);
                     }),
                     this);
    gtk_widget_add_controller(areaWidget, legacy);

    // Typed text through the input method (dead keys, compose); the keys
    // it leaves reach the handler below.
    GtkEventController* keys = gtk_event_controller_key_new();
    im = gtk_im_multicontext_new();
    gtk_im_context_set_client_widget(im, areaWidget);
    auto onCommit = +[](GtkIMContext*, const char* text, gpointer self) {
        auto* impl = static_cast<Impl*>(self);
        foundation::noteMainActivity();
        // Committed text can arrive outside render(), and the code that receives it may create
        // textures.
        if (impl->context) impl->context->ensureCurrent();
        if (text) KeyInput::textCommitted(text);
    };
    g_signal_connect(im, "commit", G_CALLBACK(onCommit), this);
    gtk_event_controller_key_set_im_context(GTK_EVENT_CONTROLLER_KEY(keys), im);
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                                    gpointer data) -> gboolean { return static_cast<Impl*>(data)->onKey(keyval, state); }),
                     this);
    // Attached to the window, not the area, so shortcuts still work when the area does not have
    // the focus.
    gtk_widget_add_controller(GTK_WIDGET(window), keys);

    g_signal_connect(window, "notify::is-active", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                         static_cast<Impl*>(data)->activeChanged();
                     }),
                     this);
    // The surface whose state is watched exists only once the window is realized.
    g_signal_connect_after(window, "realize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                               static_cast<Impl*>(data)->watchMinimised();
                           }),
                           this);
    gtk_window_set_child(window, areaWidget);
    gtk_window_present(window);
}

// Returns true when the key was used up. The window shortcuts work even before launch; other keys
// reach KeyInput only afterwards.
bool Application::Impl::onKey(guint keyval, GdkModifierType state) {
    foundation::noteMainActivity();
    const bool ctrl = (state & GDK_CONTROL_MASK) != 0;
    if (ctrl && (keyval == GDK_KEY_q || keyval == GDK_KEY_w)) {
        gtk_window_close(window);
        return true;
    }
    if (ctrl && profile.idiom == services::DeviceIdiom::Pad && (keyval == GDK_KEY_Left || keyval == GDK_KEY_Right)) {
        // Turning swaps the sides: 1024 x 768 becomes 768 x 1024. The direction is given to
        // `turning` before the new size is requested, so it is known when the resize signal
        // arrives.
        int w = gtk_widget_get_width(GTK_WIDGET(area)), h = gtk_widget_get_height(GTK_WIDGET(area));
        turning.turn(keyval == GDK_KEY_Left);
        gtk_window_set_default_size(window, h, w);
        return true;
    }
    if (launched && context) context->ensureCurrent();
    // Tells KeyInput that a modifier is held, so the key can be told apart from plain typing.
    // Shift is not counted.
    const auto shortcut = GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_META_MASK;
    return launched && KeyInput::keyPressed(keyval, (state & shortcut) != 0);
}

void Application::Impl::activeChanged() {
    foundation::noteMainActivity();
    if (!launched || !delegate || !window) return;
    if (gtk_window_is_active(window)) {
        delegate->didBecomeActive();
    } else {
        // Ends touches in progress before the delegate pauses, as their release may go to another
        // window.
        input.cancelAll();
        delegate->willResignActive();
    }
}

void Application::Impl::releaseInputMethod() {
    // Reached both from the area's destroy signal and from the end of run(); the second call finds
    // nothing to do.
    if (!im) return;
    gtk_im_context_set_client_widget(im, nullptr);
    g_object_unref(im);
    im = nullptr;
}

void Application::Impl::watchMinimised() {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
    // The connection lives as long as the surface does.
    g_signal_connect(surface, "notify::state", G_CALLBACK(+[](GObject* toplevel, GParamSpec*, gpointer data) {
                         auto* impl = static_cast<Impl*>(data);
                         bool now = (gdk_toplevel_get_state(GDK_TOPLEVEL(toplevel)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
                         // The signal fires for other state changes too, such as focus or tiling,
                         // so only a real change of the minimised bit goes on.
                         if (now == impl->minimised) return;
                         foundation::noteMainActivity();
                         // Recorded even before launch, so the next comparison is right although
                         // the delegate was not told.
                         impl->minimised = now;
                         if (!impl->launched || !impl->delegate) return;
                         if (now) impl->delegate->didEnterBackground();
                         else impl->delegate->willEnterForeground();
                     }),
                     this);
}

void Application::Impl::realize() {
    gtk_gl_area_make_current(area);
    if (GError* error = gtk_gl_area_get_error(area)) {
        ORV_LOG("Window: no GL context: %s", error->message);
        // Makes run() return 1. `context` stays null, so render() and unrealize() do nothing.
        failed = true;
        g_application_quit(G_APPLICATION(app));
        return;
    }
    context = std::make_unique<AreaContext>(area);
    context->makeCurrent();
    // Tasks posted to the main loop run outside render(), when GTK's own context may be current.
    // The hook is taken out again in unrealize().
    foundation::GLibRunLoop::setBeforeMainTask([this] {
        if (context) context->ensureCurrent();
    });
    // The delegate starts with the context current, so it can create GL objects. `launched`
    // follows only after it returns, so input is not passed on halfway through its setup.
    if (delegate) delegate->didFinishLaunching(*self);
    launched = true;
    deliverFiles();
}

void Application::Impl::deliverFiles() {
    foundation::noteMainActivity();
    // Files stay in the list until the delegate can take them; realize() calls again after launch.
    if (!launched || pendingFiles.empty() || !delegate) return;
    std::vector<std::string> files;
    // Empties the list before the delegate runs, so a nested call does not deliver the same files
    // twice.
    files.swap(pendingFiles);
    // Another instance's files arrive outside the area's render.
    if (context) context->ensureCurrent();
    delegate->openFiles(files);
}

void Application::Impl::unrealize() {
    // Null when realize() failed, so there is nothing to undo.
    if (!context) return;
    // Taken out first, so no later task reaches for a context that is going away.
    foundation::GLibRunLoop::setBeforeMainTask({});
    context->makeCurrent();
    // Touches in progress end while the views and the delegate are still there to hear of it.
    input.cancelAll();
    if (delegate && launched) delegate->willTerminate();
    launched = false;
    // GL objects go while their context is current.
    ui::Animator::shared().reset();
    // Views, renderer and scene go before the caches they draw from, and the context goes last
    // because freeing GL objects needs it.
    uiWindow.reset();
    router.setWindow({});
    renderer.releaseResources();
    screen.reset();
    engine::Director::resetSharedDirector();
    engine::TextureCache::sharedTextureCache().removeAllTextures();
    engine::Texture2D::releaseReservedStorage();
    engine::ShaderCache::sharedShaderCache().purge();
    context.reset();
}

void Application::Impl::tick(GdkFrameClock* clock) {
    const engine::Director* director = engine::Director::sharedDirectorIfExists();
    // Before launch, while an animation runs or while the director has work, frames are wanted
    // without new activity; otherwise the pacing goes by the activity count.
    const bool moving = !launched || !ui::Animator::shared().idle() || (director && director->hasPendingWork());
    if (pacing.wantsFrame(foundation::mainActivityCount(), moving)) {
        gtk_gl_area_queue_render(area);
        return;
    }
    // The time of a tick without a frame does not reach the next frame's step.
    if (clock) lastFrameTime = gdk_frame_clock_get_frame_time(clock);
}

bool Application::Impl::render() {
    // True tells GTK that the drawing is done, here and on the failure path below.
    if (!context) return true;
    auto& cache = gl::StateCache::shared();
    cache.invalidate();
    // GTK has bound the area's own framebuffer for this signal. Its name has to be read after the
    // invalidate and before the surface is bound, as the final draw returns to it.
    GLuint areaFbo = cache.framebuffer();
    auto& director = engine::Director::sharedDirector();
    Size px = director.winSizeInPixels();
    int w = int(px.width), h = int(px.height);
    if (!screen || screen->width() != w || screen->height() != h) {
        std::string error;
        // A new surface has no usable contents, so views that did not change still have to be
        // drawn.
        surfaceHoldsLastFrame = false;
        screen = gl::Framebuffer::create(w, h, &error);
        if (!screen) {
            ORV_LOG("Window: no drawing surface of %d x %d: %s", w, h, error.c_str());
            return true;
        }
    }
    screen->bind();
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(area));
    int64_t now = clock ? gdk_frame_clock_get_frame_time(clock) : 0;
    // Microseconds to seconds: 16667 between two frames gives about 0.0167.
    float dt = lastFrameTime > 0 ? float(double(now - lastFrameTime) / 1e6) : 0.0f;
    lastFrameTime = now;
    // Animated values move first, so the layout and drawing below use this frame's positions.
    ui::Animator::shared().step(dt);
    // The scene steps, then is drawn unless the screens cover it; screens
    // that cover it and stayed as they were are in the surface already.
    director.step(dt, false);
    bool covered = false;
    if (uiWindow) {
        double scale = director.contentScaleFactor() > 0 ? director.contentScaleFactor() : 1.0;
        Size points{px.width / scale, px.height / scale};
        // Set only on a real change, so a steady size does not trigger a new layout in each frame.
        if (!(uiWindow->bounds().size == points)) uiWindow->setFrame({0, 0, points.width, points.height});
        // Tells whether the views hide the scene completely; the scene's drawing is then skipped.
        covered = renderer.prepare(*uiWindow, points, scale);
    }
    if (!covered && director.isAnimating()) director.drawScene();
    if (uiWindow) renderer.drawPrepared(covered && surfaceHoldsLastFrame);
    // Queued quads belong to the surface and would land in the area if flushed after the switch
    // below.
    cache.flushPendingDraws();
    surfaceHoldsLastFrame = true;

    // The surface, stretched over the area.
    GtkWidget* widget = GTK_WIDGET(area);
    // Widget sizes are in logical units: 400 x 600 at scale factor 2 needs a viewport of 800 x
    // 1200.
    int sf = gtk_widget_get_scale_factor(widget);
    cache.bindFramebuffer(areaFbo);
    cache.viewport(0, 0, gtk_widget_get_width(widget) * sf, gtk_widget_get_height(widget) * sf);
    // glClear obeys the scissor, and one left from the views would leave part of the area
    // uncleared.
    cache.setScissorEnabled(false);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSurface(screen->texture());
    cache.flushPendingDraws();
    ++frames;
    return true;
}

// The hand over an enabled control while no button is down, else the arrow.
void Application::Impl::updateCursor(Point p, GdkModifierType state) {
    // The cursor stays as it is during a press or drag.
    if (state & GDK_BUTTON1_MASK) return;
    bool over = false;
    ui::ViewPtr hit = uiWindow ? uiWindow->hitTest(p) : nullptr;
    // The view hit may be a label or picture inside a button, so its ancestors are searched too. A
    // disabled control does not end the search.
    for (ui::View* v = hit.get(); v && !over; v = v->superview()) {
        auto* control = dynamic_cast<ui::Control*>(v);
        over = control && control->isEnabled();
    }
    if (over == overControl) return;
    overControl = over;
    gtk_widget_set_cursor_from_name(GTK_WIDGET(area), over ? "pointer" : "default");
}

Point Application::Impl::toPoints(double x, double y) {
    // Event positions are the surface's; the area may sit below a title bar.
    double ox = 0, oy = 0;
    GtkWidget* widget = GTK_WIDGET(area);
    if (GtkNative* native = gtk_widget_get_native(widget)) {
        // The offset between the surface's origin and the window widget, for example the shadow
        // drawn around it.
        double sx = 0, sy = 0;
        gtk_native_get_surface_transform(native, &sx, &sy);
        gtk_widget_translate_coordinates(GTK_WIDGET(native), widget, x - sx, y - sy, &ox, &oy);
    }
    // At least 1, so an area without a size yet does not cause a division by zero.
    double aw = std::max(1, gtk_widget_get_width(widget)), ah = std::max(1, gtk_widget_get_height(widget));
    auto& director = engine::Director::sharedDirector();
    double scale = director.contentScaleFactor() > 0 ? director.contentScaleFactor() : 1.0;
    Size pts{director.winSizeInPixels().width / scale, director.winSizeInPixels().height / scale};
    // Keeps the mapper's size in step with the points returned here, as turning can change it
    // between events.
    input.setWindowSize(pts);
    // Undoes the stretch done in render(): with 500 points across an area 1000 wide, position 200
    // becomes point 100.
    return {ox * pts.width / aw, oy * pts.height / ah};
}

// Returns true when the event was used. `x` and `y` stay 0 for events without a position.
bool Application::Impl::onEvent(GdkEvent* e) {
    if (!launched) return false;
    foundation::noteMainActivity();
    if (context) context->ensureCurrent();
    double x = 0, y = 0;
    gdk_event_get_position(e, &x, &y);
    // GDK merges the motion between two frames into one event. The positions in between are
    // replayed first and the event's own comes last, so fast drags keep their path.
    auto motionHistory = [&](auto each) {
        guint count = 0;
        GdkTimeCoord* history = gdk_event_get_history(e, &count);
        for (guint i = 0; i < count; ++i) {
            const GdkTimeCoord& tc = history[i];
            // Entries that lack either coordinate are skipped.
            if ((tc.flags & GDK_AXIS_FLAG_X) && (tc.flags & GDK_AXIS_FLAG_Y))
                each(toPoints(tc.axes[GDK_AXIS_X], tc.axes[GDK_AXIS_Y]));
        }
        g_free(history);
        each(toPoints(x, y));
    };
    // The sequence pointer serves just as a number that stays the same from touch begin to end; it
    // is not followed.
    auto sequence = [&] { return long(reinterpret_cast<intptr_t>(gdk_event_get_event_sequence(e))); };
    const GdkEventType type = gdk_event_get_event_type(e);
    switch (type) {
    case GDK_BUTTON_PRESS:
        // A touch screen also produces emulated pointer events. Those are left out here, as the
        // touch cases below handle the same contact and would count it twice.
        if (gdk_button_event_get_button(e) != 1 || gdk_event_get_pointer_emulated(e)) return false;
        // Gives the area the keyboard focus, so typed text follows the click.
        gtk_widget_grab_focus(GTK_WIDGET(area));
        input.buttonPressed(toPoints(x, y), (gdk_event_get_modifier_state(e) & GDK_ALT_MASK) != 0);
        return true;
    case GDK_MOTION_NOTIFY:
        if (gdk_event_get_pointer_emulated(e)) return false;
        motionHistory([&](Point p) { input.pointerMoved(p); });
        updateCursor(toPoints(x, y), gdk_event_get_modifier_state(e));
        return true;
    case GDK_BUTTON_RELEASE:
        if (gdk_button_event_get_button(e) != 1 || gdk_event_get_pointer_emulated(e)) return false;
        input.buttonReleased(toPoints(x, y));
        return true;
    case GDK_TOUCH_BEGIN:
        input.touchBegan(sequence(), toPoints(x, y));
        return true;
    case GDK_TOUCH_UPDATE: {
        long seq = sequence();
        motionHistory([&](Point p) { input.touchMoved(seq, p); });
        return true;
    }
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        // A cancel ends the touch like a lift, but the flag lets the mapper tell them apart.
        input.touchEnded(sequence(), toPoints(x, y), type == GDK_TOUCH_CANCEL);
        return true;
    case GDK_TOUCHPAD_PINCH:
        switch (gdk_touchpad_event_get_gesture_phase(e)) {
        case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN: input.pinchBegan(toPoints(x, y)); break;
        case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
            // The scale is relative to the start of the gesture, while the angle is the change
            // since the previous event.
            input.pinchUpdated(gdk_touchpad_event_get_pinch_scale(e), gdk_touchpad_event_get_pinch_angle_delta(e));
            break;
        case GDK_TOUCHPAD_GESTURE_PHASE_END: input.pinchEnded(false); break;
        case GDK_TOUCHPAD_GESTURE_PHASE_CANCEL: input.pinchEnded(true); break;
        }
        return true;
    default:
        // Other events, such as scrolling or crossing, go on to GTK's further handlers.
        return false;
    }
}

} // namespace host
