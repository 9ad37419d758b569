// Helper of the window flow test (run-window-flow.sh).
//
//   window_flow_tool layout
//     Builds the editor the window builds, for the same device, and prints
//     where its controls sit in window points (origin top left), one per
//     line: "screen W H", "effects X Y", "layers X Y", "category ID X Y"
//     (the category strip as it opens) and "categoryAtEnd ID X Y" (dragged
//     to its end), "categoryStrip Y MINIMUM_X" (its row and its layer's
//     least x), "icon CATEGORY EFFECT X Y" (each category's grid
//     as it opens), "slot N X Y", "toFront X Y", "toBack X Y" and
//     "photoUnderLayers X Y W H" (the photo's rectangle while the layer
//     panel is open). Only controls wholly inside the window are listed.
//   window_flow_tool differs A.png B.png X Y W H
//     Exit status 0 when the two pictures differ inside the rectangle.
//   window_flow_tool drawn A.png X Y W H
//     Exit status 0 when the rectangle holds more than one flat colour.
//   window_flow_tool stack PLAIN PICTURE REF...
//     PLAIN is the photo exported without effects, each REF the photo with
//     one effect alone, listed from the bottom of the stack to the top.
//     Checks that every pixel PICTURE shows where effects cover the photo is
//     the one of the topmost effect covering it, and prints the shares.
//   window_flow_tool order PLAIN SHOT X Y W H REF...
//     The same for a screenshot of the window showing the photo in the
//     rectangle: where the effects overlap, each pixel must be nearest to
//     the topmost effect's.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessLaunch.h"
#include "editor/EffectsPanel.h"
#include "editor/InterfaceLayer.h"
#include "editor/LayerPanel.h"
#include "editor/MainLayer.h"
#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/services/DeviceProfile.h"
#include "tests/support/TempHome.h"
#include "tests/support/TouchInjector.h"

namespace {

// ---- layout

class Layout {
public:
    bool start() {
        std::string error;
        std::optional<services::DeviceProfile> profile = services::DeviceProfile::select(std::nullopt, error);
        if (profile) launch_ = HeadlessLaunch::start(*profile, error);
        if (!launch_) {
            std::fprintf(stderr, "window_flow_tool: the editor could not be started: %s\n", error.c_str());
            return false;
        }
        if (!launch_->installLaunchPhoto()) {
            std::fprintf(stderr, "window_flow_tool: the editor shows no photo at launch\n");
            return false;
        }
        toolbar_ = dynamic_cast<InterfaceLayer*>(launch_->mainLayer().interfaceLayer());
        if (!toolbar_) {
            std::fprintf(stderr, "window_flow_tool: the editor has no toolbar\n");
            return false;
        }
        screen_ = engine::Director::sharedDirector().winSize();
        frame();
        return true;
    }

    void print() {
        std::printf("screen %.0f %.0f\n", screen_.width, screen_.height);
        put("effects", *toolbar_->effectsButton());
        put("layers", *toolbar_->layersButton());

        tap(*toolbar_->effectsButton());
        auto* picker = dynamic_cast<EffectsPanel*>(toolbar_->openPanel().get());
        if (!picker) {
            std::fprintf(stderr, "window_flow_tool: the effects button opened no picker\n");
            return;
        }
        // The category strip as it opens, then dragged to its end.
        if (picker->categoryMenu()->children().empty()) {
            std::fprintf(stderr, "window_flow_tool: the picker has no categories\n");
            return;
        }
        std::printf("categoryStrip %.0f %.0f\n", screen_.height - centre(*picker->categoryMenu()->children().front()).y,
                    double(picker->categoryScroller().minimumX()));
        for (const char* place : {"category", "categoryAtEnd"}) {
            if (std::string(place) == "categoryAtEnd") {
                const engine::LayerPtr& strip = picker->categoryLayer();
                strip->setPosition({picker->categoryScroller().minimumX(), strip->position().y});
                frame();
            }
            std::vector<engine::NodePtr> categories;
            for (const engine::NodePtr& item : picker->categoryMenu()->children())
                if (inside(*item)) categories.push_back(item);
            for (const engine::NodePtr& item : categories) {
                put(std::string(place) + " " + std::to_string(item->tag()), *item);
                tap(*item);
                picker = dynamic_cast<EffectsPanel*>(toolbar_->openPanel().get());
                if (!picker) return;
                for (const LensIconPtr& icon : picker->icons())
                    put("icon " + std::to_string(item->tag()) + " " + std::to_string(icon->tag()), *icon);
            }
        }
        tap(*toolbar_->layersButton());
        auto* layers = dynamic_cast<LayerPanel*>(toolbar_->openPanel().get());
        if (!layers) {
            std::fprintf(stderr, "window_flow_tool: the layers button opened no layer panel\n");
            return;
        }
        for (size_t i = 0; i < layers->iconItems().size(); ++i)
            put("slot " + std::to_string(i), *layers->iconItems()[i]);
        put("toFront", *layers->toFrontButton());
        put("toBack", *layers->toBackButton());
        if (TZImagePtr photo = launch_->mainLayer().mainImage()) {
            // The photo as the layer panel lifts it.
            const Size s = photo->contentSize();
            const Point a = photo->convertToWorldSpace({0, 0}), b = photo->convertToWorldSpace({s.width, s.height});
            std::printf("photoUnderLayers %.0f %.0f %.0f %.0f\n", std::min(a.x, b.x),
                        screen_.height - std::max(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        }
    }

private:
    void frame() { engine::Director::sharedDirector().step(1.0f / 60); }
    Point centre(const engine::Node& node) const {
        const Size s = node.contentSize();
        return node.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    bool inside(const engine::Node& node) const {
        const Size s = node.contentSize();
        const Point a = node.convertToWorldSpace({0, 0}), b = node.convertToWorldSpace({s.width, s.height});
        return node.visible() && std::min(a.x, b.x) >= 0 && std::max(a.x, b.x) <= screen_.width &&
               std::min(a.y, b.y) >= 0 && std::max(a.y, b.y) <= screen_.height;
    }
    void put(const std::string& name, const engine::Node& node) {
        if (!inside(node)) return;
        const Point p = centre(node);
        std::printf("%s %.0f %.0f\n", name.c_str(), p.x, screen_.height - p.y);
    }
    void tap(const engine::Node& node) {
        touches_.tap(++touch_, centre(node));
        frame();
    }

    testsupport::TempHome home_;
    foundation::Log::Capture quiet_;
    std::unique_ptr<HeadlessLaunch> launch_;
    InterfaceLayer* toolbar_ = nullptr;
    Size screen_;
    testsupport::TouchInjector touches_;
    int touch_ = 0;
};

// ---- pictures

std::optional<gfx::Image> load(const char* path) {
    gfx::DecodeResult decoded = gfx::decodeImageFile(path);
    if (!decoded) {
        std::fprintf(stderr, "window_flow_tool: %s: %s\n", path, decoded.error.c_str());
        return std::nullopt;
    }
    return std::move(*decoded.image);
}

int distance(const gfx::Image& a, const gfx::Image& b, int x, int y) {
    const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

int differs(char** argv) {
    std::optional<gfx::Image> a = load(argv[0]), b = load(argv[1]);
    if (!a || !b) return 2;
    if (a->width() != b->width() || a->height() != b->height()) return 0;
    const int x0 = std::max(0, std::atoi(argv[2])), y0 = std::max(0, std::atoi(argv[3]));
    const int x1 = std::min(a->width(), x0 + std::atoi(argv[4])), y1 = std::min(a->height(), y0 + std::atoi(argv[5]));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (distance(*a, *b, x, y) > 12) return 0;
    return 1;
}

int drawn(char** argv) {
    std::optional<gfx::Image> a = load(argv[0]);
    if (!a) return 2;
    const int x0 = std::max(0, std::atoi(argv[1])), y0 = std::max(0, std::atoi(argv[2]));
    const int x1 = std::min(a->width(), x0 + std::atoi(argv[3])), y1 = std::min(a->height(), y0 + std::atoi(argv[4]));
    if (x0 >= x1 || y0 >= y1) return 1;
    const uint8_t* first = a->pixel(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a->pixel(x, y);
            if (std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 30) return 0;
        }
    return 1;
}

// A pixel an effect changes by more than this is covered by it; a pixel
// within kSame of the expected one shows it.
constexpr int kCovered = 60, kSame = 24;

int stack(int count, char** argv) {
    std::optional<gfx::Image> plain = load(argv[0]), picture = load(argv[1]);
    if (!plain || !picture) return 2;
    std::vector<gfx::Image> refs;
    for (int i = 2; i < count; ++i) {
        std::optional<gfx::Image> ref = load(argv[i]);
        if (!ref) return 2;
        refs.push_back(std::move(*ref));
    }
    const int w = plain->width(), h = plain->height();
    auto sameSize = [&](const gfx::Image& image) { return image.width() == w && image.height() == h; };
    if (!sameSize(*picture) || !std::all_of(refs.begin(), refs.end(), sameSize)) {
        std::fprintf(stderr, "window_flow_tool: the pictures differ in size\n");
        return 1;
    }
    // Pixels covered by one effect, and by more than one whose pictures
    // differ there (where the order shows), and how many show the top one.
    size_t single = 0, singleShown = 0, overlap = 0, overlapShown = 0;
    std::vector<size_t> onTop(refs.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<size_t> covering;
            for (size_t i = 0; i < refs.size(); ++i)
                if (distance(refs[i], *plain, x, y) > kCovered) covering.push_back(i);
            if (covering.empty()) continue;
            const size_t top = covering.back();
            const bool shown = distance(*picture, refs[top], x, y) <= kSame;
            if (covering.size() == 1) {
                ++single;
                singleShown += shown;
                continue;
            }
            bool ordered = false;
            for (size_t i : covering) ordered |= distance(refs[i], refs[top], x, y) > kCovered;
            if (!ordered) continue;
            ++overlap;
            overlapShown += shown;
            onTop[top] += shown;
        }
    const double singleShare = single ? double(singleShown) / double(single) : 0;
    const double overlapShare = overlap ? double(overlapShown) / double(overlap) : 0;
    std::printf("covered by one effect: %zu pixels, %.1f%% as that effect shows them\n", single, 100 * singleShare);
    std::printf("covered by more: %zu pixels, %.1f%% as the top one shows them (", overlap, 100 * overlapShare);
    for (size_t i = 0; i < onTop.size(); ++i) std::printf("%s%zu", i ? ", " : "", onTop[i]);
    std::printf(" from the bottom up)\n");
    // The overlap must be big enough to show an order at all.
    return single > 0 && singleShare >= 0.9 && overlap >= size_t(w) * size_t(h) / 400 && overlapShare >= 0.9 ? 0
                                                                                                                : 1;
}

// The average colour of the picture's pixels [x0, x1) x [y0, y1).
std::array<int, 3> average(const gfx::Image& image, int x0, int y0, int x1, int y1) {
    long sum[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += image.pixel(x, y)[c];
    const long n = std::max(1L, long(x1 - x0) * long(y1 - y0));
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The window's screenshot SHOT shows the photo in the rectangle X Y W H;
// the exports are at the photo's full size. Where effects overlap and
// their pictures differ, the screenshot's pixel must be nearest to the
// topmost effect's among those covering it.
int order(int count, char** argv) {
    std::optional<gfx::Image> plain = load(argv[0]), shot = load(argv[1]);
    if (!plain || !shot) return 2;
    const int rx = std::atoi(argv[2]), ry = std::atoi(argv[3]), rw = std::atoi(argv[4]), rh = std::atoi(argv[5]);
    std::vector<gfx::Image> refs;
    for (int i = 6; i < count; ++i) {
        std::optional<gfx::Image> ref = load(argv[i]);
        if (!ref) return 2;
        if (ref->width() != plain->width() || ref->height() != plain->height()) {
            std::fprintf(stderr, "window_flow_tool: the pictures differ in size\n");
            return 1;
        }
        refs.push_back(std::move(*ref));
    }
    if (rw < 8 || rh < 8 || rx < 0 || ry < 0 || rx + rw > shot->width() || ry + rh > shot->height()) {
        std::fprintf(stderr, "window_flow_tool: the photo's rectangle is not inside the screenshot\n");
        return 1;
    }
    const int w = plain->width(), h = plain->height();
    size_t overlap = 0, shown = 0;
    std::vector<size_t> nearest(refs.size());
    // Two pixels in from the photo's edges, where the window blends it.
    for (int sy = ry + 2; sy < ry + rh - 2; ++sy)
        for (int sx = rx + 2; sx < rx + rw - 2; ++sx) {
            const int x0 = (sx - rx) * w / rw, x1 = std::max(x0 + 1, (sx + 1 - rx) * w / rw);
            const int y0 = (sy - ry) * h / rh, y1 = std::max(y0 + 1, (sy + 1 - ry) * h / rh);
            const std::array<int, 3> photo = average(*plain, x0, y0, x1, y1);
            std::vector<std::pair<size_t, std::array<int, 3>>> covering;
            for (size_t i = 0; i < refs.size(); ++i) {
                const std::array<int, 3> c = average(refs[i], x0, y0, x1, y1);
                if (distance(c, photo) > kCovered) covering.emplace_back(i, c);
            }
            if (covering.size() < 2) continue;
            bool ordered = false;
            for (const auto& [i, c] : covering) ordered |= distance(c, covering.back().second) > kCovered;
            if (!ordered) continue;
            const uint8_t* p = shot->pixel(sx, sy);
            const std::array<int, 3> seen{p[0], p[1], p[2]};
            size_t best = covering.front().first;
            int bestDistance = 1 << 30;
            for (const auto& [i, c] : covering)
                if (distance(seen, c) < bestDistance) best = i, bestDistance = distance(seen, c);
            ++overlap;
            ++nearest[best];
            shown += best == covering.back().first;
        }
    const double share = overlap ? double(shown) / double(overlap) : 0;
    std::printf("covered by more: %zu pixels, %.1f%% nearest to the top one (", overlap, 100 * share);
    for (size_t i = 0; i < nearest.size(); ++i) std::printf("%s%zu", i ? ", " : "", nearest[i]);
    std::printf(" nearest each, from the bottom up)\n");
    return overlap >= size_t(rw) * size_t(rh) / 400 && share >= 0.8 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "layout" && argc == 2) {
        Layout layout;
        if (!layout.start()) return 1;
        layout.print();
        return 0;
    }
    if (command == "differs" && argc == 8) return differs(argv + 2);
    if (command == "drawn" && argc == 7) return drawn(argv + 2);
    if (command == "stack" && argc >= 6) return stack(argc - 2, argv + 2);
    if (command == "order" && argc >= 10) return order(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: window_flow_tool layout | differs A B X Y W H | drawn A X Y W H | stack PLAIN PICTURE REF REF...\n"
                 "       | order PLAIN SHOT X Y W H REF REF...\n");
    return 2;
}
