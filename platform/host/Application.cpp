#include "platform/host/Application.h"

#include <algorithm>
#include <cmath>
#include <future>

#include <glib-unix.h>
#include <gtkmm.h>
#include <gtkmm/eventcontrollerlegacy.h>

#include "platform/engine/Director.h"
#include "platform/engine/Fonts.h"
#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/GLibRunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/gl/Context.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/StateCache.h"
#include "platform/host/DeviceTurning.h"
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
    explicit AreaContext(Gtk::GLArea& area) : area_(area) {}
    ~AreaContext() override {
        if (current() == this) setCurrent(nullptr);
    }
    bool makeCurrent() override {
        area_.make_current();
        if (area_.has_error()) return false;
        setCurrent(this);
        gl::StateCache::shared().invalidate();
        return true;
    }
    // GTK makes its own renderer's context current while it paints; the
    // program's code outside the area's render runs in the area's context.
    void ensureCurrent() {
        Glib::RefPtr<Gdk::GLContext> ours = area_.get_context();
        if (!ours || Gdk::GLContext::get_current() != ours) makeCurrent();
    }

private:
    Gtk::GLArea& area_;
};

// The renderer of the GL driver loading ahead of GTK, while it loads.
std::future<std::string>& driverProbe() {
    static std::future<std::string> probe;
    return probe;
}

// GL_RENDERER of a context of the display's own GL, as GTK makes them.
std::string displayRenderer(GdkDisplay* display) {
    GError* error = nullptr;
    GdkGLContext* context = gdk_display_create_gl_context(display, &error);
    std::string renderer;
    if (context && gdk_gl_context_realize(context, &error)) {
        gdk_gl_context_make_current(context);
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
    if (!driverProbe().valid()) return;
    const std::string loaded = driverProbe().get();
    const char* named = g_getenv("GSK_RENDERER");
    if ((named && *named) || !gl::Context::isSoftwareRenderer(loaded)) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !gl::Context::isSoftwareRenderer(displayRenderer(display))) return;
    // GTK's own per-display choice, which comes before GSK_RENDERER.
    g_object_set_data(G_OBJECT(display), "gsk-renderer", const_cast<char*>("cairo"));
}

// Draws the texture over the whole viewport (texture row 0 at the bottom).
void drawSurface(GLuint texture) {
    auto program = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor);
    if (!program) return;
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
    engine::QuadBatch::shared().add(*program, texture, engine::kBlendPremultiplied, q,
                                    engine::Mat4::orthographic(0, 1, 0, 1, -1, 1));
}

} // namespace

struct Application::Impl {
    Application* self = nullptr;
    services::DeviceProfile profile;
    ApplicationDelegate* delegate = nullptr;
    Options options;
    Glib::RefPtr<Gtk::Application> app;
    std::unique_ptr<Gtk::ApplicationWindow> window;
    std::unique_ptr<Gtk::GLArea> areaWidget;   // made once GTK is initialised
    Gtk::GLArea* area = nullptr;
    std::unique_ptr<AreaContext> context;
    std::unique_ptr<gl::Framebuffer> screen;   // the director's surface
    bool surfaceHoldsLastFrame = false;        // nothing drew into it since
    std::shared_ptr<ui::Window> uiWindow;
    ui::ViewRenderer renderer;
    TouchRouter router;
    InputMapper input{router.sink(), {}};
    DeviceTurning turning{false};
    GtkIMContext* im = nullptr;
    std::vector<std::string> pendingFiles;
    bool launched = false;
    bool failed = false;
    int64_t lastFrameTime = 0;
    uint64_t frames = 0;
    guint sigint = 0, sigterm = 0;
    GMemoryMonitor* memory = nullptr;
    gulong memorySignal = 0;
    bool minimised = false;

    void activate();
    void realize();
    void unrealize();
    bool render();
    bool onEvent(const Glib::RefPtr<const Gdk::Event>& event);
    Point toPoints(double x, double y);
    void deliverFiles();
    void updateCursor(Point p, Gdk::ModifierType state);
    bool overControl = false;
};

Size Application::windowSizeFor(const services::DeviceProfile& p) {
    double f = std::max(1.0, p.screenScale / 2);
    return {std::round(p.screenSize.width * f), std::round(p.screenSize.height * f)};
}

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
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(impl_->window->gobj()));
    return renderer ? G_OBJECT_TYPE_NAME(renderer) : "";
}

void Application::preloadGLDriver() {
    if (!driverProbe().valid()) driverProbe() = std::async(std::launch::async, [] { return gl::Context::probeRenderer(); });
}

void Application::quit() {
    if (impl_->window) impl_->window->close();
    else if (impl_->app) impl_->app->quit();
}

int Application::run(int argc, char** argv) {
    // The fonts are read while GTK starts and the GL context is made.
    engine::Fonts::prepareInBackground();
    auto flags = Gio::Application::Flags::HANDLES_OPEN;
    if (!impl_->options.unique) flags |= Gio::Application::Flags::NON_UNIQUE;
    impl_->app = Gtk::Application::create(impl_->options.applicationId, flags);
    chooseWindowRenderer();
    Impl* d = impl_.get();
    impl_->app->signal_activate().connect([d] { d->activate(); });
    impl_->app->signal_open().connect([d](const std::vector<Glib::RefPtr<Gio::File>>& files, const Glib::ustring&) {
        for (auto& f : files) d->pendingFiles.push_back(f->get_path());
        d->activate();
        d->deliverFiles();
    });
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
                if (d->launched && d->delegate) d->delegate->didReceiveMemoryWarning();
            };
            impl_->memorySignal =
                g_signal_connect(impl_->memory, "low-memory-warning", G_CALLBACK(onLowMemory), impl_.get());
        }
    }
    int status = impl_->app->run(argc, argv);
    if (impl_->im) {
        gtk_im_context_set_client_widget(impl_->im, nullptr);
        g_object_unref(impl_->im);
        impl_->im = nullptr;
    }
    impl_->window.reset();
    impl_->areaWidget.reset();
    impl_->area = nullptr;
    impl_->app.reset();
    return impl_->failed ? 1 : status;
}

void Application::Impl::activate() {
    if (window) {
        window->present();
        return;
    }
    window = std::make_unique<Gtk::ApplicationWindow>();
    areaWidget = std::make_unique<Gtk::GLArea>();
    area = areaWidget.get();
    window->set_title(options.title);
    // The launcher entry's icon, installed under the application's id.
    Gtk::Window::set_default_icon_name(options.applicationId);
    window->set_icon_name(options.applicationId);
    Size size = windowSizeFor(profile);
    bool pad = profile.idiom == services::DeviceIdiom::Pad;
    if (services::isLandscape(profile.orientation)) std::swap(size.width, size.height);
    // Pads turn with their window; phones keep the screen's size.
    if (pad) window->set_default_size(int(size.width), int(size.height));
    else area->set_size_request(int(size.width), int(size.height));
    window->set_resizable(pad);
    area->signal_resize().connect([this](int w, int h) { turning.windowResized({double(w), double(h)}); });
    area->set_use_es(true);
    area->set_required_version(2, 0);
    area->set_has_depth_buffer(false);
    area->set_has_stencil_buffer(false);
    area->set_auto_render(true);
    area->set_focusable(true);
    area->set_cursor("default");
    area->signal_realize().connect([this] { realize(); });
    area->signal_unrealize().connect([this] { unrealize(); }, false);
    area->signal_render().connect([this](const Glib::RefPtr<Gdk::GLContext>&) { return render(); }, false);
    area->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        area->queue_render();
        return true;
    });

    auto legacy = Gtk::EventControllerLegacy::create();
    legacy->signal_event().connect([this](const Glib::RefPtr<const Gdk::Event>& e) { return onEvent(e); }, false);
    area->add_controller(legacy);

    // Typed text through the input method (dead keys, compose); the keys
    // it leaves reach the handler below.
    auto keys = Gtk::EventControllerKey::create();
    im = gtk_im_multicontext_new();
    gtk_im_context_set_client_widget(im, GTK_WIDGET(area->gobj()));
    auto onCommit = +[](GtkIMContext*, const char* text, gpointer self) {
        auto* impl = static_cast<Impl*>(self);
        if (impl->context) impl->context->ensureCurrent();
        if (text) KeyInput::textCommitted(text);
    };
    g_signal_connect(im, "commit", G_CALLBACK(onCommit), this);
    gtk_event_controller_key_set_im_context(keys->gobj(), im);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            bool ctrl = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
            if (ctrl && (keyval == GDK_KEY_q || keyval == GDK_KEY_w)) {
                window->close();
                return true;
            }
            if (ctrl && profile.idiom == services::DeviceIdiom::Pad && (keyval == GDK_KEY_Left || keyval == GDK_KEY_Right)) {
                int w = area->get_width(), h = area->get_height();
                turning.turn(keyval == GDK_KEY_Left);
                window->set_default_size(h, w);
                return true;
            }
            if (launched && context) context->ensureCurrent();
            const auto shortcut = Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                                  Gdk::ModifierType::SUPER_MASK | Gdk::ModifierType::META_MASK;
            return launched && KeyInput::keyPressed(keyval, (state & shortcut) != Gdk::ModifierType{});
        },
        false);
    window->add_controller(keys);

    window->property_is_active().signal_changed().connect([this] {
        if (!launched || !delegate) return;
        if (window->is_active()) {
            delegate->didBecomeActive();
        } else {
            input.cancelAll();
            delegate->willResignActive();
        }
    });
    window->signal_realize().connect([this] {
        auto toplevel = std::dynamic_pointer_cast<Gdk::Toplevel>(window->get_surface());
        if (!toplevel) return;
        Gdk::Toplevel* surface = toplevel.get();   // the connection lives as long as it does
        toplevel->property_state().signal_changed().connect([this, surface] {
            bool now = (surface->get_state() & Gdk::Toplevel::State::MINIMIZED) == Gdk::Toplevel::State::MINIMIZED;
            if (now == minimised) return;
            minimised = now;
            if (!launched || !delegate) return;
            if (now) delegate->didEnterBackground();
            else delegate->willEnterForeground();
        });
    });
    window->set_child(*area);
    app->add_window(*window);
    window->present();
}

void Application::Impl::realize() {
    area->make_current();
    if (area->has_error()) {
        try {
            area->throw_if_error();
        } catch (const Glib::Error& e) {
            ORV_LOG("Window: no GL context: %s", e.what());
        }
        failed = true;
        app->quit();
        return;
    }
    context = std::make_unique<AreaContext>(*area);
    context->makeCurrent();
    foundation::GLibRunLoop::setBeforeMainTask([this] {
        if (context) context->ensureCurrent();
    });
    if (delegate) delegate->didFinishLaunching(*self);
    launched = true;
    deliverFiles();
}

void Application::Impl::deliverFiles() {
    if (!launched || pendingFiles.empty() || !delegate) return;
    std::vector<std::string> files;
    files.swap(pendingFiles);
    // Another instance's files arrive outside the area's render.
    if (context) context->ensureCurrent();
    delegate->openFiles(files);
}

void Application::Impl::unrealize() {
    if (!context) return;
    foundation::GLibRunLoop::setBeforeMainTask({});
    context->makeCurrent();
    input.cancelAll();
    if (delegate && launched) delegate->willTerminate();
    launched = false;
    // GL objects go while their context is current.
    ui::Animator::shared().reset();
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

bool Application::Impl::render() {
    if (!context) return true;
    auto& cache = gl::StateCache::shared();
    cache.invalidate();
    GLuint areaFbo = cache.framebuffer();
    auto& director = engine::Director::sharedDirector();
    Size px = director.winSizeInPixels();
    int w = int(px.width), h = int(px.height);
    if (!screen || screen->width() != w || screen->height() != h) {
        std::string error;
        surfaceHoldsLastFrame = false;
        screen = gl::Framebuffer::create(w, h, &error);
        if (!screen) {
            ORV_LOG("Window: no drawing surface of %d x %d: %s", w, h, error.c_str());
            return true;
        }
    }
    screen->bind();
    auto clock = area->get_frame_clock();
    int64_t now = clock ? clock->get_frame_time() : 0;
    float dt = lastFrameTime > 0 ? float(double(now - lastFrameTime) / 1e6) : 0.0f;
    lastFrameTime = now;
    ui::Animator::shared().step(dt);
    // The scene steps, then is drawn unless the screens cover it; screens
    // that cover it and stayed as they were are in the surface already.
    director.step(dt, false);
    bool covered = false;
    if (uiWindow) {
        double scale = director.contentScaleFactor() > 0 ? director.contentScaleFactor() : 1.0;
        Size points{px.width / scale, px.height / scale};
        if (!(uiWindow->bounds().size == points)) uiWindow->setFrame({0, 0, points.width, points.height});
        covered = renderer.prepare(*uiWindow, points, scale);
    }
    if (!covered && director.isAnimating()) director.drawScene();
    if (uiWindow) renderer.drawPrepared(covered && surfaceHoldsLastFrame);
    cache.flushPendingDraws();
    surfaceHoldsLastFrame = true;

    // The surface, stretched over the area->
    int sf = area->get_scale_factor();
    cache.bindFramebuffer(areaFbo);
    cache.viewport(0, 0, area->get_width() * sf, area->get_height() * sf);
    cache.setScissorEnabled(false);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSurface(screen->texture());
    cache.flushPendingDraws();
    ++frames;
    return true;
}

// The hand over an enabled control while no button is down, else the arrow.
void Application::Impl::updateCursor(Point p, Gdk::ModifierType state) {
    if ((state & Gdk::ModifierType::BUTTON1_MASK) == Gdk::ModifierType::BUTTON1_MASK) return;
    bool over = false;
    ui::ViewPtr hit = uiWindow ? uiWindow->hitTest(p) : nullptr;
    for (ui::View* v = hit.get(); v && !over; v = v->superview()) {
        auto* control = dynamic_cast<ui::Control*>(v);
        over = control && control->isEnabled();
    }
    if (over == overControl) return;
    overControl = over;
    area->set_cursor(over ? "pointer" : "default");
}

Point Application::Impl::toPoints(double x, double y) {
    // Event positions are the surface's; the area may sit below a title bar.
    double ox = 0, oy = 0;
    if (auto* native = area->get_native()) {
        double sx = 0, sy = 0;
        native->get_surface_transform(sx, sy);
        if (auto* nw = dynamic_cast<Gtk::Widget*>(native)) nw->translate_coordinates(*area, x - sx, y - sy, ox, oy);
    }
    double aw = std::max(1, area->get_width()), ah = std::max(1, area->get_height());
    auto& director = engine::Director::sharedDirector();
    double scale = director.contentScaleFactor() > 0 ? director.contentScaleFactor() : 1.0;
    Size pts{director.winSizeInPixels().width / scale, director.winSizeInPixels().height / scale};
    input.setWindowSize(pts);
    return {ox * pts.width / aw, oy * pts.height / ah};
}

bool Application::Impl::onEvent(const Glib::RefPtr<const Gdk::Event>& e) {
    if (!launched) return false;
    if (context) context->ensureCurrent();
    double x = 0, y = 0;
    e->get_position(x, y);
    auto motionHistory = [&](auto each) {
        for (const auto& tc : e->get_history()) {
            const GdkTimeCoord* raw = tc.gobj();
            if ((raw->flags & GDK_AXIS_FLAG_X) && (raw->flags & GDK_AXIS_FLAG_Y))
                each(toPoints(raw->axes[GDK_AXIS_X], raw->axes[GDK_AXIS_Y]));
        }
        each(toPoints(x, y));
    };
    switch (e->get_event_type()) {
    case Gdk::Event::Type::BUTTON_PRESS:
        if (e->get_button() != 1 || e->get_pointer_emulated()) return false;
        area->grab_focus();
        input.buttonPressed(toPoints(x, y), (e->get_modifier_state() & Gdk::ModifierType::ALT_MASK) ==
                                                Gdk::ModifierType::ALT_MASK);
        return true;
    case Gdk::Event::Type::MOTION_NOTIFY:
        if (e->get_pointer_emulated()) return false;
        motionHistory([&](Point p) { input.pointerMoved(p); });
        updateCursor(toPoints(x, y), e->get_modifier_state());
        return true;
    case Gdk::Event::Type::BUTTON_RELEASE:
        if (e->get_button() != 1 || e->get_pointer_emulated()) return false;
        input.buttonReleased(toPoints(x, y));
        return true;
    case Gdk::Event::Type::TOUCH_BEGIN:
        input.touchBegan(long(reinterpret_cast<intptr_t>(e->get_event_sequence())), toPoints(x, y));
        return true;
    case Gdk::Event::Type::TOUCH_UPDATE: {
        long seq = long(reinterpret_cast<intptr_t>(e->get_event_sequence()));
        motionHistory([&](Point p) { input.touchMoved(seq, p); });
        return true;
    }
    case Gdk::Event::Type::TOUCH_END:
    case Gdk::Event::Type::TOUCH_CANCEL:
        input.touchEnded(long(reinterpret_cast<intptr_t>(e->get_event_sequence())), toPoints(x, y),
                         e->get_event_type() == Gdk::Event::Type::TOUCH_CANCEL);
        return true;
    case Gdk::Event::Type::TOUCHPAD_PINCH:
        switch (e->get_touchpad_gesture_phase()) {
        case Gdk::TouchpadGesturePhase::BEGIN: input.pinchBegan(toPoints(x, y)); break;
        case Gdk::TouchpadGesturePhase::UPDATE:
            input.pinchUpdated(e->get_touchpad_pinch_scale(), e->get_touchpad_pinch_angle_delta());
            break;
        case Gdk::TouchpadGesturePhase::END: input.pinchEnded(false); break;
        case Gdk::TouchpadGesturePhase::CANCEL: input.pinchEnded(true); break;
        }
        return true;
    default:
        return false;
    }
}

} // namespace host
