/*
 * Builds view trees from XML descriptions and ties them to the caller's outlets and actions. Text
 * comes from the registry or a bundled file, parse turns it into a document, and Builder walks the
 * elements: make creates the view, apply sets its attributes, then the children are built and the
 * outlet is called. Cell elements become factories that build their subtree when a new cell is
 * needed, so they keep the document alive after the Builder is gone. Text that does not parse and
 * an unknown root element give null.
 */
#include "platform/ui/ScreenDescription.h"

#include <cmath>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace ui {

namespace {

std::mutex g_mutex;
std::map<std::string, std::string>& registry() {
    static std::map<std::string, std::string> r;
    return r;
}

using Doc = std::shared_ptr<pugi::xml_document>;

// All or nothing: "10 20" gives two numbers, while "10 20 x" or "10,20" gives none, because
// reading stops before the end of the text. A missing attribute reads as empty text and so gives
// none too; callers check the size.
std::vector<double> numbers(const char* text) {
    std::vector<double> v;
    std::istringstream in(text);
    double d;
    while (in >> d) {
        if (!std::isfinite(d)) return {};
        v.push_back(d);
    }
    if (!in.eof()) return {};
    return v;
}

// Refers to the caller's bindings without copying them, so a Builder must not outlive them; the
// document is shared, since nodes are just handles into it.
class Builder {
public:
    Builder(Doc doc, const ScreenBindings& b) : doc_(std::move(doc)), bindings_(b) {}

    ViewPtr build(const pugi::xml_node& node) {
        ViewPtr v = make(node);
        // An element make doesn't know is dropped together with its children; its siblings are
        // still built.
        if (!v) return nullptr;
        apply(node, v);
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            // A cell under another view is a template, not a subview, so it is registered here
            // instead of built.
            if (std::string(child.name()) == "cell") {
                prototype(child, v);
                continue;
            }
            if (ViewPtr c = build(child)) {
                if (auto* cell = dynamic_cast<ReusableCell*>(v.get())) cell->contentView()->addSubview(c);
                else v->addSubview(c);
            }
        }
        // Comes after the children, so the outlet's callback receives a complete subtree.
        if (auto o = node.attribute("outlet")) outlet(o.value(), v);
        return v;
    }

private:
    void warn(const pugi::xml_node& n, const char* what, const char* value) {
        ORV_LOG("ScreenDescription: <%s>: %s \"%s\"", n.name(), what, value);
    }

    ViewPtr make(const pugi::xml_node& n) {
        std::string kind = n.name();
        if (kind == "view") return View::create();
        if (kind == "label") return Label::create();
        if (kind == "button") return Button::create(std::string(n.attribute("type").value()) == "system" ? ButtonType::System : ButtonType::Custom);
        if (kind == "imageView") return ImageView::create();
        if (kind == "slider") return Slider::create();
        if (kind == "textField") return TextField::create();
        if (kind == "scrollView") return ScrollView::create();
        if (kind == "collectionView") {
            // The layout is passed in at creation, so its attributes are read here and not in
            // apply. One with the wrong number of values keeps the layout's default.
            CollectionViewFlowLayout layout;
            if (auto s = numbers(n.attribute("itemSize").value()); s.size() == 2) layout.itemSize = {s[0], s[1]};
            if (auto s = numbers(n.attribute("spacing").value()); s.size() == 2)
                layout.minimumInteritemSpacing = s[0], layout.minimumLineSpacing = s[1];
            if (auto s = numbers(n.attribute("sectionInset").value()); s.size() == 4)
                layout.sectionInset = {s[0], s[1], s[2], s[3]};
            return CollectionView::create({}, layout);
        }
        if (kind == "tableView") return TableView::create({});
        if (kind == "activityIndicator") return ActivityIndicatorView::create();
        if (kind == "pageControl") return PageControl::create();
        if (kind == "cell") return std::make_shared<ReusableCell>();
        warn(n, "unknown element", kind.c_str());
        return nullptr;
    }

    void outlet(const std::string& name, const ViewPtr& v) {
        auto it = bindings_.outlets.find(name);
        if (it == bindings_.outlets.end()) {
            ORV_LOG("ScreenDescription: no outlet named \"%s\"", name.c_str());
            return;
        }
        it->second(v);
    }

    Control::Action action(const std::string& name) {
        auto it = bindings_.actions.find(name);
        if (it == bindings_.actions.end()) {
            // The empty action is tested by the callers, so a misspelt name leaves the control
            // without a target rather than with an empty one.
            ORV_LOG("ScreenDescription: no action named \"%s\"", name.c_str());
            return {};
        }
        return it->second;
    }

    std::optional<Color> colour(const pugi::xml_node& n, const char* attr) {
        auto a = n.attribute(attr);
        // An absent attribute is silent; a malformed one is warned about. Both leave the view's
        // colour as it is.
        if (!a) return std::nullopt;
        auto v = numbers(a.value());
        // Two values are grey and alpha: "0.5 1" gives {0.5, 0.5, 0.5, 1}. The word clear fails as
        // a number list, so it falls through to its own test.
        if (v.size() == 2) return Color{v[0], v[0], v[0], v[1]};
        if (v.size() == 4) return Color{v[0], v[1], v[2], v[3]};
        if (std::string(a.value()) == "clear") return Color{0, 0, 0, 0};
        warn(n, "not a colour:", a.value());
        return std::nullopt;
    }

    // Attributes common to all views come first, then the first matching cast picks the type's
    // own. A label's text and a text field's text and placeholder are set even when the attribute
    // is missing, and then to empty.
    void apply(const pugi::xml_node& n, const ViewPtr& v) {
        if (auto a = n.attribute("frame")) {
            auto f = numbers(a.value());
            // A negative width or height rejects the whole frame, and the view keeps the one it
            // was created with.
            if (f.size() == 4 && f[2] >= 0 && f[3] >= 0) v->setFrame({f[0], f[1], f[2], f[3]});
            else warn(n, "not a frame:", a.value());
        }
        if (auto a = n.attribute("tag")) v->setTag(a.as_int());
        if (auto c = colour(n, "backgroundColor")) v->setBackgroundColor(c);
        if (auto a = n.attribute("alpha")) v->setAlpha(std::clamp(a.as_double(1), 0.0, 1.0));
        if (auto a = n.attribute("hidden")) v->setHidden(a.as_bool());
        if (auto a = n.attribute("userInteractionEnabled")) v->setUserInteractionEnabled(a.as_bool());
        if (auto a = n.attribute("clipsToBounds")) v->setClipsToBounds(a.as_bool());
        if (auto a = n.attribute("autoresizing")) {
            static const std::map<std::string, unsigned> bits = {
                {"left", AutoresizingFlexibleLeftMargin}, {"width", AutoresizingFlexibleWidth},
                {"right", AutoresizingFlexibleRightMargin}, {"top", AutoresizingFlexibleTopMargin},
                {"height", AutoresizingFlexibleHeight}, {"bottom", AutoresizingFlexibleBottomMargin}};
            // The words add up: "width height" sets both bits. An unknown word is warned about and
            // the rest still count.
            unsigned mask = 0;
            std::istringstream in(a.value());
            for (std::string w; in >> w;) {
                auto it = bits.find(w);
                if (it != bits.end()) mask |= it->second;
                else warn(n, "not an autoresizing part:", w.c_str());
            }
            v->setAutoresizingMask(mask);
        }
        if (auto a = n.attribute("contentMode")) {
            static const std::map<std::string, ContentMode> modes = {
                {"scaleToFill", ContentMode::ScaleToFill}, {"scaleAspectFit", ContentMode::ScaleAspectFit},
                {"scaleAspectFill", ContentMode::ScaleAspectFill}, {"center", ContentMode::Center}};
            auto it = modes.find(a.value());
            if (it != modes.end()) v->setContentMode(it->second);
            else warn(n, "not a content mode:", a.value());
        }
        std::optional<Font> font;
        // Either attribute alone is enough: fontSize 20 gives HelveticaNeue at 20, a font name
        // without a size gives 17. With neither, the view's own font stays.
        if (n.attribute("font") || n.attribute("fontSize"))
            font = Font::fontWithName(n.attribute("font") ? n.attribute("font").value() : "HelveticaNeue",
                                      n.attribute("fontSize").as_double(17));
        auto alignment = [&]() -> std::optional<TextAlignment> {
            std::string s = n.attribute("alignment").value();
            if (s == "center") return TextAlignment::Center;
            if (s == "right") return TextAlignment::Right;
            if (s == "left") return TextAlignment::Left;
            return std::nullopt;
        }();
        if (auto* l = dynamic_cast<Label*>(v.get())) {
            l->setText(n.attribute("text").value());
            if (font) l->setFont(*font);
            if (auto c = colour(n, "textColor")) l->setTextColor(*c);
            if (alignment) l->setTextAlignment(*alignment);
            if (auto a = n.attribute("lines")) l->setNumberOfLines(std::max(0, a.as_int()));
        } else if (auto* b = dynamic_cast<Button*>(v.get())) {
            if (auto a = n.attribute("title")) b->setTitle(std::string(a.value()));
            if (auto c = colour(n, "textColor")) b->setTitleColor(c);
            if (font) b->titleLabel()->setFont(*font);
            if (auto a = n.attribute("image")) b->setImage(UIImage::imageNamed(a.value()));
            if (auto a = n.attribute("backgroundImage")) b->setBackgroundImage(UIImage::imageNamed(a.value()));
            if (auto a = n.attribute("action"); a) {
                if (auto act = action(a.value())) b->addTarget(act, ControlEventTouchUpInside);
            }
        } else if (auto* iv = dynamic_cast<ImageView*>(v.get())) {
            if (auto a = n.attribute("image")) iv->setImage(UIImage::imageNamed(a.value()));
        } else if (auto* s = dynamic_cast<Slider*>(v.get())) {
            // The range is set before the value, so setValue already meets the described limits
            // rather than the initial ones.
            if (auto a = n.attribute("min")) s->setMinimumValue(a.as_float());
            if (auto a = n.attribute("max")) s->setMaximumValue(a.as_float());
            if (auto a = n.attribute("value")) s->setValue(a.as_float());
            if (auto a = n.attribute("action"); a) {
                if (auto act = action(a.value())) s->addTarget(act, ControlEventValueChanged);
            }
        } else if (auto* t = dynamic_cast<TextField*>(v.get())) {
            t->setText(n.attribute("text").value());
            t->setPlaceholder(n.attribute("placeholder").value());
            if (font) t->setFont(*font);
            if (alignment) t->setTextAlignment(*alignment);
            if (std::string(n.attribute("borderStyle").value()) == "roundedRect") t->setBorderStyle(TextBorderStyle::RoundedRect);
            if (auto a = n.attribute("action"); a) {
                if (auto act = action(a.value())) t->addTarget(act, ControlEventEditingDidEndOnExit);
            }
        } else if (auto* tv = dynamic_cast<TableView*>(v.get())) {
            if (auto a = n.attribute("rowHeight")) tv->setRowHeight(a.as_double(44));
        }
    }

    // A cell element: each dequeue builds its subtree anew.
    void prototype(const pugi::xml_node& n, const ViewPtr& owner) {
        std::string id = n.attribute("reuseIdentifier").value();
        if (id.empty()) {
            warn(n, "a prototype needs a reuseIdentifier", "");
            return;
        }
        // The factories can run after this Builder and the caller's bindings are gone, so they
        // hold a copy of the bindings and a share of the document; the node stays valid as long as
        // that document lives.
        Doc doc = doc_;
        ScreenBindings bindings = bindings_;
        // Prototypes bind no outlets of the screen: their views are found by tag.
        bindings.outlets.clear();
        pugi::xml_node node = n;
        Rect frame;
        if (auto f = numbers(n.attribute("frame").value()); f.size() == 4) frame = {f[0], f[1], f[2], f[3]};
        // Each call starts a new Builder, so every cell made here has views of its own, while the
        // actions come from the copied bindings. The cast relies on fill being given cells alone,
        // as both factories below do.
        auto fill = [doc, node, bindings](View& cell) {
            Builder b(doc, bindings);
            for (auto child : node.children())
                if (child.type() == pugi::node_element)
                    if (ViewPtr c = b.build(child)) static_cast<ReusableCell&>(cell).contentView()->addSubview(c);
        };
        if (auto* cv = dynamic_cast<CollectionView*>(owner.get())) {
            // The size is worked out when a cell is made: without a frame of positive width it
            // takes the layout's item size at that moment. The view is captured as a plain
            // pointer, because a shared one held in the view's own factory would keep the view
            // alive.
            cv->registerCell(id, [fill, frame, cv] {
                Rect f = frame.size.width > 0 ? frame : Rect{{}, cv->collectionViewLayout().itemSize};
                auto cell = std::make_shared<CollectionViewCell>(f);
                fill(*cell);
                return cell;
            });
        } else if (auto* tv = dynamic_cast<TableView*>(owner.get())) {
            tv->registerCell(id, [fill, frame, tv] {
                Rect f = frame.size.width > 0 ? frame : Rect{0, 0, tv->bounds().size.width, tv->rowHeight()};
                auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, f);
                fill(*cell);
                return cell;
            });
        } else {
            warn(n, "a prototype belongs in a collectionView or tableView, not in", owner ? "this view" : "");
        }
    }

    Doc doc_;
    const ScreenBindings& bindings_;
};

// Shared ownership lets prototype factories keep the document. load_buffer copies the text, so the
// string need not outlive the call.
Doc parse(const std::string& xml, const char* what) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result r = doc->load_buffer(xml.data(), xml.size());
    if (!r) {
        ORV_LOG("ScreenDescription: %s does not parse: %s at byte %ld", what, r.description(), long(r.offset));
        return nullptr;
    }
    return doc;
}

// Skips comments and text. A null node has no children and gives a null node back, so calls can be
// chained before checking.
pugi::xml_node firstElement(const pugi::xml_node& n) {
    for (auto c : n.children())
        if (c.type() == pugi::node_element) return c;
    return {};
}

} // namespace

void ScreenDescription::registerDescription(const std::string& name, std::string xml) {
    std::lock_guard lock(g_mutex);
    registry()[name] = std::move(xml);
}

// A registered description wins over the bundled file of that name under layouts. An empty result
// stands for not found or unreadable.
std::string ScreenDescription::descriptionNamed(const std::string& name) {
    {
        // The lock ends with this block, so reading the file does not hold up other threads.
        std::lock_guard lock(g_mutex);
        auto it = registry().find(name);
        if (it != registry().end()) return it->second;
    }
    auto path = foundation::Bundle::mainBundle().pathForResource("layouts/" + name, "xml");
    if (!path) return {};
    foundation::Bytes data;
    std::string error;
    if (!foundation::FileSystem::readFile(*path, data, &error, 1 << 20)) {
        ORV_LOG("ScreenDescription: %s", error.c_str());
        return {};
    }
    return std::string(data.begin(), data.end());
}

ViewPtr ScreenDescription::buildView(const std::string& xml, const ScreenBindings& bindings) {
    Doc doc = parse(xml, "a view description");
    if (!doc) return nullptr;
    pugi::xml_node root = firstElement(*doc);
    // A screen wrapper is optional here: its first element is built, and its title and navigation
    // are not read.
    if (std::string(root.name()) == "screen") root = firstElement(root);
    if (!root) return nullptr;
    Builder b(doc, bindings);
    return b.build(root);
}

ViewControllerPtr ScreenDescription::instantiate(const std::string& name, const ViewControllerPtr& controller,
                                                 const ScreenBindings& bindings) {
    if (!controller) return nullptr;
    std::string xml = descriptionNamed(name);
    if (xml.empty()) {
        ORV_LOG("ScreenDescription: no description named \"%s\"", name.c_str());
        return nullptr;
    }
    Doc doc = parse(xml, name.c_str());
    if (!doc) return nullptr;
    pugi::xml_node screen = doc->child("screen");
    pugi::xml_node root = firstElement(screen);
    if (!screen || !root) {
        ORV_LOG("ScreenDescription: \"%s\" has no <screen> with a view", name.c_str());
        return nullptr;
    }
    // Outlet callbacks run during this build, before the controller gets its view and title. If
    // the build fails, neither is set.
    Builder b(doc, bindings);
    ViewPtr view = b.build(root);
    if (!view) return nullptr;
    controller->setView(view);
    if (auto title = screen.attribute("title")) controller->setTitle(title.value());
    std::string nav = screen.attribute("navigation").value();
    if (nav.empty()) return controller;
    // With a navigation attribute the caller gets the navigation controller, with the given one as
    // its root. An unknown outlet name is logged, and the result is still wrapped.
    auto navigation = NavigationController::initWithRootViewController(controller);
    auto it = bindings.controllers.find(nav);
    if (it != bindings.controllers.end()) it->second(navigation);
    else ORV_LOG("ScreenDescription: no controller outlet named \"%s\"", nav.c_str());
    return navigation;
}

} // namespace ui
