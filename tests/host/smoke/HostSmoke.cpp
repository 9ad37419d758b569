// The window host with a small scene and one UI view, for the smoke test:
// prints what reaches the scene and the view, and when it ends.
#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GL.h"
#include "platform/host/Application.h"
#include "platform/host/DeviceTurning.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace {

// Prints the touches the dispatcher hands to the scene and recolours the mark at the first one.
// The mark is null until the scene is built, hence the check.
class SceneTouches : public engine::StandardTouchDelegate {
public:
    std::shared_ptr<engine::LayerColor> mark;
    void touchesBegan(const engine::TouchSet& set) override {
        for (auto& t : set) {
            Point p = t->locationInView();
            std::printf("scene began %d %.0f,%.0f\n", t->id(), p.x, p.y);
        }
        if (mark) mark->setColor({255, 140, 0});
        // Flushed after each event, since stdout to a pipe is fully buffered and a reader waiting
        // for the line would not see it yet.
        std::fflush(stdout);
    }
    void touchesEnded(const engine::TouchSet& set) override {
        std::printf("scene ended %zu\n", set.size());
        std::fflush(stdout);
    }
};

// A screen over the lower part of the canvas; touches elsewhere pass through.
class PassThroughView : public ui::View {
public:
    using View::View;
    // A hit on a subview is returned as it is. Only a hit on this view itself becomes null, so a
    // container may fill the screen without claiming the touches that miss its children.
    ui::ViewPtr hitTest(Point p) override {
        auto hit = View::hitTest(p);
        return hit.get() == this ? nullptr : hit;
    }
};

// The modal screen: one panel along the bottom edge with a title, a button and a text field, whose
// targets print what the user did. The view around the panel lets touches through to the scene.
class Sheet : public ui::ViewController {
public:
    void loadView() override { setView(std::make_shared<PassThroughView>()); }
    void viewDidLoad() override {
        // Needs a key window already, so the delegate calls makeKeyAndVisible() before it presents
        // this controller.
        Rect b = ui::Window::keyWindow()->bounds();
        // The panel keeps its 167 points of height and moves with the window's: in a window 480
        // points high it starts at y 313.
        auto panel = ui::View::create({0, b.size.height - 167, b.size.width, 167});
        panel->setBackgroundColor(ui::Color{0.95, 0.95, 0.97, 0.92});
        panel->layer().setCornerRadius(16);
        panel->layer().setBorderWidth(1);
        panel->layer().setBorderColor({0.6, 0.6, 0.65, 1});
        auto title = ui::Label::create({16, 14, b.size.width - 32, 30});
        title->setText("Share your picture");
        title->setFont(ui::Font::fontWithName("HelveticaNeue-Light", 22));
        title->setTextColor({0.1, 0.1, 0.15, 1});
        title->setTextAlignment(ui::TextAlignment::Center);
        panel->addSubview(title);
        // Half the width less half of the button's own 160 centres it: x is 80 in a panel 320
        // points wide.
        auto button = ui::Button::create(ui::ButtonType::Custom, {b.size.width / 2 - 80, 70, 160, 44});
        button->setTitle("Save");
        button->setBackgroundColor(ui::Color{0, 0.48, 1, 1});
        button->layer().setCornerRadius(8);
        button->addTarget(
            [](ui::Control& c) {
                std::printf("button tapped\n");
                c.setBackgroundColor(ui::Color{0.2, 0.7, 0.3, 1});
                std::fflush(stdout);
            },
            ui::ControlEventTouchUpInside);
        panel->addSubview(button);
        auto field = ui::TextField::create({40, 122, b.size.width - 80, 32});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setPlaceholder("Caption");
        field->addTarget(
            [](ui::Control& c) {
                // The cast holds because this target is added to the text field and to no other
                // control.
                std::printf("field text %s\n", static_cast<ui::TextField&>(c).text().c_str());
                std::fflush(stdout);
            },
            ui::ControlEventEditingChanged);
        field->addTarget(
            [](ui::Control& c) {
                std::printf("field returned %s\n", static_cast<ui::TextField&>(c).text().c_str());
                std::fflush(stdout);
            },
            ui::ControlEventEditingDidEndOnExit);
        panel->addSubview(field);
        view()->addSubview(panel);
    }
};

// Builds the scene and the UI over it at launch, then reports frames, turns, opened files and the
// end of the run. It keeps the controllers, the touch delegate and the observer's token as
// members, so they outlive didFinishLaunching.
class Delegate : public host::ApplicationDelegate {
public:
    std::shared_ptr<SceneTouches> touches = std::make_shared<SceneTouches>();
    std::vector<ui::ViewControllerPtr> keep_;
    foundation::NotificationCenter::Token turned_;
    int frames = 0;

    void didFinishLaunching(host::Application& app) override {
        // Remembered so that openFiles can tell whether it runs with the same GL context current
        // as the scene was made in.
        launchContext_ = gdk_gl_context_get_current();
        auto& d = engine::Director::sharedDirector();
        Size pts = app.screenPoints();
        d.setContentScaleFactor(2);
        // The scene is laid out in points and drawn at two pixels a point, so 320x480 points
        // become 640x960 pixels. The factor here must match the content scale set above.
        d.setViewSizeInPixels({pts.width * 2, pts.height * 2});
        turned_ = foundation::NotificationCenter::defaultCenter().observe(host::kOrientationDidChange, [](auto&) {
            std::printf("turned to %d\n", int(services::DeviceProfile::current().orientation));
            std::fflush(stdout);
        });
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({40, 44, 60, 255}));
        touches->mark = engine::LayerColor::create({90, 160, 230, 255}, 120, 120);
        // 60 is half of the mark's 120, so on a screen 320 points wide x comes to 100.
        touches->mark->setPosition({pts.width / 2 - 60, pts.height / 2 + 40});
        scene->addChild(touches->mark);
        d.runWithScene(scene);
        d.touchDispatcher().addStandardDelegate(touches, 0);
        const auto* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString may return null, which printf must not be given for %s.
        std::printf("gl renderer %s\n", gl ? gl : "");
        // The callback outlives this function, so the size is captured by value. The application
        // and this delegate are captured by reference and pointer, and both live in main until
        // run() has returned.
        d.addFrameCallback([this, pts, &app](float) {
            // Equality, not a lower bound, so the lines are printed once, at the third frame,
            // while the counter goes on.
            if (++frames == 3) {
                std::printf("window renderer %s\n", app.windowRenderer().c_str());
                std::printf("frames drawn at %.0fx%.0f points\n", pts.width, pts.height);
                std::fflush(stdout);
            }
        });

        auto window = app.uiWindow();
        // Comes before the sheet is presented, because Sheet::viewDidLoad takes its measures from
        // the key window.
        window->makeKeyAndVisible();
        auto root = std::make_shared<ui::ViewController>();
        // The root view passes touches through as well; a plain view here would be hit wherever
        // the sheet's view is not.
        root->setView(std::make_shared<PassThroughView>());
        window->setRootViewController(root);
        auto sheet = std::make_shared<Sheet>();
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        root->presentViewController(sheet, true, [] {
            std::printf("sheet presented\n");
            std::fflush(stdout);
        });
        keep_ = {root, sheet};
    }
    // Files open in the context the scene was made in, whoever sent them.
    void openFiles(const std::vector<std::string>& files) override {
        const bool ours = gdk_gl_context_get_current() == launchContext_;
        for (auto& f : files) std::printf("opened %s%s\n", f.c_str(), ours ? "" : " outside the scene's GL context");
        std::fflush(stdout);
    }
    GdkGLContext* launchContext_ = nullptr;
    void willTerminate() override {
        // Gives up this object's hold on the controllers before the last line is printed, so a
        // crash in their destruction would keep that line from appearing.
        keep_.clear();
        std::printf("terminated cleanly\n");
        std::fflush(stdout);
    }
};

} // namespace

// Arguments: the device model (optional, first), then files to open
// (absolute paths).
int main(int argc, char** argv) {
    // A model name is told from a file by its first character, which is why files must be given as
    // absolute paths. With only "/a.png" there is no model and the default one is used.
    bool model = argc > 1 && argv[1][0] != '/';
    auto profile = services::DeviceProfile::forModel(model ? argv[1] : services::DeviceProfile::kDefaultModel);
    // An unknown model ends the run with status 2 before an application is created.
    if (!profile) return 2;
    services::DeviceProfile::setCurrent(*profile);
    host::Application::preloadGLDriver();
    // Declared before the application, which is given a pointer to it, and therefore destroyed
    // after it.
    Delegate delegate;
    host::Application::Options options;
    options.applicationId = "org.orvanta.HostSmoke";
    // One instance per session bus when asked: files go to the running one.
    options.unique = std::getenv("ORVANTA_SMOKE_UNIQUE") != nullptr;
    options.title = "Orvanta smoke";
    host::Application app(*profile, &delegate, options);
    // Arguments without the model, ending in null as argv does. From {program, model, "/a.png"}
    // come {program, "/a.png", null}, and the count passed on is 2, the null left out.
    std::vector<char*> args{argv[0]};
    for (int i = model ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return app.run(int(args.size()) - 1, args.data());
}
