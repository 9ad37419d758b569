/*
 * Draws a view tree with OpenGL as a flat list of textured quads. prepare lays the tree out, walks
 * it back to front, refreshes the views' cached pictures and collects items in window points, then
 * cull marks those that need no drawing. drawPrepared compares the list with the previous one and
 * either issues the quads, repairs or shows a kept picture of the window, or leaves the target
 * alone. Small pictures share atlas pages that also hold a white block for plain fills, which lets
 * neighbouring quads use one texture. toWindow_, opacity_, current_ and fresh_ are the state
 * addQuad reads, so visit sets them before a view draws.
 */
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Types.h"
#include "platform/gl/StateCache.h"

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

void addRoundedRect(gfx::DrawingContext& c, const Rect& r, double radius) {
    // A corner takes at most half of the shorter side: a radius of 30 on 100 x 40 becomes 20,
    // which gives round ends.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        c.addRect(r);
        return;
    }
    // With y growing downwards, -kPi / 2 points up, so the path runs top right, bottom right,
    // bottom left, top left.
    c.moveTo(r.minX() + radius, r.minY());
    c.arc(r.maxX() - radius, r.minY() + radius, radius, -kPi / 2, 0);
    c.arc(r.maxX() - radius, r.maxY() - radius, radius, 0, kPi / 2);
    c.arc(r.minX() + radius, r.maxY() - radius, radius, kPi / 2, kPi);
    c.arc(r.minX() + radius, r.minY() + radius, radius, kPi, kPi * 1.5);
    c.closePath();
}

engine::Color4B premultipliedColor(const Color& c, double opacity) {
    double a = std::clamp(c.a * opacity, 0.0, 1.0);
    auto byte = [&](double v) { return engine::clampToByte(float(std::clamp(v, 0.0, 1.0) * a * 255.0 + 0.5)); };
    return {byte(c.r), byte(c.g), byte(c.b), engine::clampToByte(float(a * 255.0 + 0.5))};
}

int pixelSide(double points, double scale) {
    // Rounds up so that a partly covered pixel counts, with a little slack for rounding noise: at
    // scale 2, 10.2 points give 21 pixels, but 10.0000001 give 20. Zero, negative and NaN sizes
    // end as 0.
    double v = std::ceil(points * scale - 1e-6);
    if (!(v > 0)) return 0;
    return v > 16384 ? 16384 : int(v);
}

// Whether the view's background is part of its layer texture.
bool backgroundInTexture(const View& v) {
    // For these views visit leaves out its own fill, whose square corners would show behind the
    // rounded ones.
    return v.layer().cornerRadius() > 0 || v.layer().borderWidth() > 0;
}

// Atlas pages: square, filled in shelves (rows of one height, left to
// right); a page whose places are all given back starts empty again.
constexpr int kPageSide = 2048;
// Past this many full pages allocate gives up and a view's picture gets a texture of its own.
constexpr int kMaxPages = 4;
constexpr int kWhiteSide = 4;   // the white block at the page's origin
constexpr int kBorder = 1;      // edge pixels repeated around each place

// A rectangle in view coordinates as a quad (texture row 0 at the top).
engine::Quad makeQuad(const Rect& r, const Rect& tc, engine::Color4B c) {
    engine::Quad q;
    auto vert = [&](engine::Vertex& v, double x, double y, double u, double t) {
        v.x = float(x), v.y = float(y), v.z = 0;
        v.color = c;
        v.u = float(u), v.v = float(t);
    };
    vert(q.bl, r.minX(), r.maxY(), tc.minX(), tc.maxY());
    vert(q.br, r.maxX(), r.maxY(), tc.maxX(), tc.maxY());
    vert(q.tl, r.minX(), r.minY(), tc.minX(), tc.minY());
    vert(q.tr, r.maxX(), r.minY(), tc.maxX(), tc.minY());
    return q;
}

} // namespace

// Packs places into one texture. A single place is not reused when it is given back; live counts
// the places in use, and the page is emptied when it drops to 0.
class AtlasPage {
public:
    engine::TexturePtr texture;
    int side = 0;
    int live = 0;

    bool place(int w, int h, int& x, int& y) {
        for (auto& s : shelves_) {
            // A shelf also refuses places much lower than itself, to limit the waste: one of
            // height 40 takes heights 30 to 40, while 29 (116 < 120) has to find or open another.
            if (h <= s.h && h * 4 >= s.h * 3 && s.x + w <= side) {
                x = s.x, y = s.y;
                s.x += w;
                return true;
            }
        }
        if (top_ + h > side || w > side) return false;
        shelves_.push_back({top_, h, w});
        x = 0, y = top_;
        top_ += h;
        return true;
    }
    void reset() {
        // The first shelf starts after the white block, so no place overwrites it. The smallest
        // place, 1 x 1 with its border (3 x 3), fits that shelf and lands at x = 4.
        shelves_.assign(1, Shelf{0, kWhiteSide, kWhiteSide});
        top_ = kWhiteSide;
    }

private:
    struct Shelf {
        // x is the next free column; shelves fill from the left and have no gaps to reuse.
        int y, h, x;
    };
    std::vector<Shelf> shelves_{Shelf{0, kWhiteSide, kWhiteSide}};
    int top_ = kWhiteSide;
};

// Stands for one place on a page; destroying it gives the place back.
struct AtlasRegion {
    // Weak, so that releaseResources can free the pages while views still hold regions.
    // updateContent finds such a region expired and draws the content again.
    std::weak_ptr<AtlasPage> page;
    GLuint texture = 0;
    int x = 0, y = 0, w = 0, h = 0;   // the content, inside its border
    Rect texCoords;
    ~AtlasRegion() {
        if (auto p = page.lock(); p && --p->live == 0) p->reset();
    }
};

ViewRenderer::ViewRenderer() = default;
ViewRenderer::~ViewRenderer() = default;

// The views keep their own records; their regions expire with the pages. With prepared_ cleared,
// drawPrepared does nothing until the next prepare.
void ViewRenderer::releaseResources() {
    pages_.clear();
    lastPage_ = 0;
    kept_.reset();
    keptValid_ = false;
    keptShown_ = false;
    prepared_ = false;
    discs_.clear();
    items_.clear();
    lastItems_.clear();
}

std::shared_ptr<AtlasRegion> ViewRenderer::allocate(int w, int h) {
    const int side = std::min(kPageSide, engine::Texture2D::maxTextureSize());
    const int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
    // Anything over half a page is refused, as it would leave little room for others. On a 2048
    // page the limit is 1024 with the border, so 1022 pixels of content.
    if (bw > side / 2 || bh > side / 2) return nullptr;
    auto make = [&](const std::shared_ptr<AtlasPage>& page, int x, int y) {
        auto r = std::make_shared<AtlasRegion>();
        r->page = page;
        r->texture = page->texture->name();
        r->x = x + kBorder, r->y = y + kBorder, r->w = w, r->h = h;
        const double s = page->side;
        // Covers the content without its border, as fractions of the page.
        r->texCoords = {r->x / s, r->y / s, w / s, h / s};
        ++page->live;
        return r;
    };
    int x = 0, y = 0;
    // place changes x and y only when it succeeds, so a full page leaves them untouched for the
    // next.
    for (auto& page : pages_)
        if (page->place(bw, bh, x, y)) return make(page, x, y);
    if (int(pages_.size()) >= kMaxPages) return nullptr;
    auto page = std::make_shared<AtlasPage>();
    page->side = side;
    page->texture = engine::Texture2D::createWithData(nullptr, engine::PixelFormat::RGBA8888, side, side);
    if (!page->texture) return nullptr;
    // fillRect samples this block, so each page needs it before its first use.
    std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
    gl::StateCache::shared().bindTexture2DN(0, page->texture->name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteSide, kWhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // Stored before the place is tried; fillRect relies on the page remaining even after the
    // region it asked for is gone.
    pages_.push_back(page);
    if (!page->place(bw, bh, x, y)) return nullptr;
    return make(page, x, y);
}

// The content and its edge pixels repeated once around it: sampled at its
// edges, a place reads what a texture of its own clamped to.
void ViewRenderer::upload(const AtlasRegion& r, const uint8_t* px) {
    const int bw = r.w + 2 * kBorder, bh = r.h + 2 * kBorder;
    scratch_.resize(size_t(bw) * size_t(bh) * 4);
    for (int y = 0; y < bh; ++y) {
        // The first and last rows are used twice: for 10 rows of content, rows 0 and 1 of the 12
        // come from row 0, and rows 10 and 11 from row 9. The copies below do the same for the
        // columns.
        const int sy = std::clamp(y - kBorder, 0, r.h - 1);
        const uint8_t* src = px + size_t(sy) * size_t(r.w) * 4;
        uint8_t* dst = scratch_.data() + size_t(y) * size_t(bw) * 4;
        std::copy(src, src + 4, dst);
        std::copy(src, src + size_t(r.w) * 4, dst + 4 * kBorder);
        std::copy(src + size_t(r.w - 1) * 4, src + size_t(r.w) * 4, dst + size_t(bw - 1) * 4);
    }
    gl::StateCache::shared().bindTexture2DN(0, r.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // r.x and r.y point at the content, so the upload starts one border earlier.
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x - kBorder, r.y - kBorder, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch_.data());
}

void ViewRenderer::draw(View& root, Size points, double scale) {
    prepare(root, points, scale);
    // Nothing is assumed about what the target holds, so the whole picture is drawn.
    drawPrepared(false);
}

bool ViewRenderer::prepare(View& root, Size points, double scale) {
    // Comes first, because the walk reads the geometry that layout may change.
    root.layoutIfNeeded();
    const double newScale = scale > 0 ? scale : 1;
    // The kept picture is in pixels of the old size and scale.
    if (!(points == points_) || newScale != scale_) keptValid_ = false;
    points_ = points;
    scale_ = newScale;
    viewsDrawn_ = 0;
    // The previous list is what changedBox compares with; swapping also reuses its storage.
    lastItems_.swap(items_);
    items_.clear();
    prepared_ = false;
    program_ = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor).get();
    if (!program_) {
        // The list is empty here, so the marks are cleared to match it.
        hiddenItem_.clear();
        covered_ = false;
        return false;
    }
    // The top is 0 and the bottom is the height, so vertices can stay in window points with y
    // growing downwards.
    projection_ = engine::Mat4::orthographic(0, float(points.width), float(points.height), 0, -1024, 1024);
    current_ = {};
    visit(root, AffineTransform{}, 1.0, Scissor{});
    cull();
    prepared_ = true;
    return covered_;
}

// targetUnchanged says that the target still holds what the last draw left in it. Without a
// prepare since the last draw the call does nothing.
void ViewRenderer::drawPrepared(bool targetUnchanged) {
    if (!prepared_ || !program_) return;
    prepared_ = false;
    auto& cache = gl::StateCache::shared();
    const Box window = windowBox();
    cache.viewport(0, 0, window.x1, window.y1);

    // A list that changed little redraws its picture where it changed; one
    // that stayed as it was (twice, the first time making the picture) is
    // shown from it; the rest is drawn quad by quad.
    const Box changed = changedBox();
    // The target shows the kept picture as it was before this draw.
    const bool showing = targetUnchanged && covered_ && keptShown_;
    // Read before keep, which sets keptValid_. A picture made just now has to be shown whole, even
    // if the target held the one before it.
    const bool wasKept = keptValid_;
    // For a still, covered window the first draw is Direct, the second makes the picture
    // (Redrawn), and the third shows it (Kept) or draws nothing when the target still has it
    // (Unchanged). A repair is chosen when the changed box is at most half of the window; beyond
    // that the picture is given up.
    if (keptValid_ && changed.empty()) {
        road_ = showing ? Road::Unchanged : Road::Kept;
    } else if (keptValid_ && changed.area() * 2 <= window.area()) {
        road_ = keep(changed) ? Road::Redrawn : Road::Direct;
    } else if (!keptValid_ && changed.empty() && !items_.empty()) {
        road_ = keep(window) ? Road::Redrawn : Road::Direct;
    } else {
        keptValid_ = false;
        road_ = Road::Direct;
    }
    keptShown_ = road_ != Road::Direct;
    if (road_ == Road::Direct) {
        // Needed here too, since Direct is also where a failed keep ends.
        keptValid_ = false;
        issue(nullptr);
    } else if (road_ == Road::Redrawn && showing && wasKept) {
        // The rest of the target already shows the same picture.
        showKept(&changed);
    } else if (road_ != Road::Unchanged) {
        showKept(nullptr);
    }
    // Leaves no quads pending and the scissor off for whatever draws next. With program_ null,
    // addQuad ignores calls made before the next prepare.
    cache.flushPendingDraws();
    current_ = {};
    applyScissor(current_);
    program_ = nullptr;
}

bool ViewRenderer::Item::sameAs(const Item& o) const {
    // Content drawn again last time is in the last picture already.
    return texture == o.texture && generation == o.generation && scissor == o.scissor && !fresh &&
           std::memcmp(&quad, &o.quad, sizeof quad) == 0;
}

ViewRenderer::Box ViewRenderer::Box::meet(const Box& b) const {
    // Boxes that lie apart give crossed edges: 0..10 and 20..30 meet as 20..10. Test empty()
    // before using the sides.
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

ViewRenderer::Box ViewRenderer::Box::join(const Box& b) const {
    // An empty box is passed over, or its zeros would stretch the result to the window's corner.
    if (empty()) return b;
    if (b.empty()) return *this;
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
}

ViewRenderer::Box ViewRenderer::windowBox() const {
    return {0, 0, pixelSide(points_.width, scale_), pixelSide(points_.height, scale_)};
}

namespace {
// The quad's extent in window pixels (x0, y0, x1, y1).
void extent(const engine::Quad& q, double scale, double (&e)[4]) {
    const engine::Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    // Takes all four corners, since a rotated quad may have its extremes at any of them.
    e[0] = e[2] = v[0]->x;
    e[1] = e[3] = v[0]->y;
    for (auto* p : v) {
        e[0] = std::min(e[0], double(p->x)), e[2] = std::max(e[2], double(p->x));
        e[1] = std::min(e[1], double(p->y)), e[3] = std::max(e[3], double(p->y));
    }
    for (double& x : e) x *= scale;
}

// Converting a double outside the range of int is undefined, so far-off coordinates are clamped
// first.
int toInt(double v) { return int(std::clamp(v, -1e6, 1e6)); }
} // namespace

// Every pixel the item can reach, within its scissor and the window.
ViewRenderer::Box ViewRenderer::touched(const Item& item) const {
    double e[4];
    extent(item.quad, scale_, e);
    Box b{toInt(std::floor(e[0])), toInt(std::floor(e[1])), toInt(std::ceil(e[2])), toInt(std::ceil(e[3]))};
    b = b.meet(windowBox());
    if (item.scissor.on) {
        const int winH = windowBox().y1;
        const Scissor& s = item.scissor;
        // Scissors count from the bottom as OpenGL does, boxes from the top. In a window 800 high,
        // y = 100 with h = 200 becomes rows 500 to 700.
        b = b.meet({s.x, winH - s.y - s.h, s.x + s.w, winH - s.y});
    }
    return b;
}

// The pixels an opaque fill surely covers (their centres inside it); empty
// for anything else.
ViewRenderer::Box ViewRenderer::coveredBy(const Item& item) const {
    const engine::Quad& q = item.quad;
    // A rotated fill leaves parts of its extent bare, so it cannot count as a cover.
    bool upright = q.tl.x == q.bl.x && q.tr.x == q.br.x && q.tl.y == q.tr.y && q.bl.y == q.br.y;
    bool opaque = q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
    if (!item.solid || !upright || !opaque) return {};
    double e[4];
    extent(q, scale_, e);
    constexpr double kMargin = 1e-3;
    // Pixel i has its centre at i + 0.5. An extent from 10.4 to 20.6 gives 10 to 21 (end
    // excluded), as the centres 10.5 and 20.5 lie inside. The margin drops pixels whose centre
    // falls right on an edge.
    Box b{toInt(std::ceil(e[0] - 0.5 + kMargin)), toInt(std::ceil(e[1] - 0.5 + kMargin)),
          toInt(std::ceil(e[2] - 0.5 - kMargin)), toInt(std::ceil(e[3] - 0.5 - kMargin))};
    Box t = touched(item);
    return b.meet(t);
}

void ViewRenderer::cull() {
    // Bounds the work per item. Further covers are not recorded, so some hidden items may still be
    // drawn and covered_ may stay false; that costs time but does not alter the picture.
    constexpr size_t kMaxCovers = 8;
    hiddenItem_.assign(items_.size(), 0);
    hidden_ = 0;
    covered_ = false;
    Box covers[kMaxCovers];
    size_t count = 0;
    const Box window = windowBox();
    // From front to back, because later items are drawn over earlier ones. An item is hidden when
    // it touches no pixel or when a single cover in front contains all it touches; two covers that
    // hide it together do not count.
    for (size_t i = items_.size(); i-- > 0;) {
        Box t = touched(items_[i]);
        bool hide = t.empty();
        for (size_t c = 0; c < count && !hide; ++c) hide = covers[c].contains(t);
        if (hide) {
            hiddenItem_[i] = 1;
            ++hidden_;
            continue;
        }
        Box cover = coveredBy(items_[i]);
        if (cover.empty() || count == kMaxCovers) continue;
        covers[count++] = cover;
        // Nothing behind the window shows through then, so the kept picture can replace the target
        // without blending.
        if (cover.contains(window)) covered_ = true;
    }
}

ViewRenderer::Box ViewRenderer::changedBox() const {
    // Items are paired by position in the list, which says nothing once the counts differ.
    if (items_.size() != lastItems_.size()) return windowBox();
    Box changed;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].sameAs(lastItems_[i])) continue;
        // Both the old and the new place, since a quad that moves also uncovers what it left.
        changed = changed.join(touched(items_[i])).join(touched(lastItems_[i]));
    }
    return changed;
}

// Draws the items that are not hidden, back to front. With a clip, each item's scissor is cut down
// to it and items outside are skipped.
void ViewRenderer::issue(const Box* clip) {
    auto& cache = gl::StateCache::shared();
    const int winH = windowBox().y1;
    // current_ still holds a value from the walk or from keep; starting from a known state makes
    // the comparison below valid.
    current_ = {};
    applyScissor(current_);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (hiddenItem_[i]) continue;
        const Item& item = items_[i];
        Scissor s = item.scissor;
        if (clip) {
            Box b = touched(item).meet(*clip);
            if (b.empty()) continue;
            Box area = *clip;
            if (s.on) area = area.meet({s.x, winH - s.y - s.h, s.x + s.w, winH - s.y});
            // Turned back into a box counted from the bottom. It cannot be empty, because b lies
            // inside it and was tested.
            s = {true, area.x0, winH - area.y1, area.x1 - area.x0, area.y1 - area.y0};
        }
        if (!(s == current_)) {
            current_ = s;
            applyScissor(current_);
        }
        engine::QuadBatch::shared().add(*program_, item.texture, engine::kBlendPremultiplied, item.quad, projection_);
    }
    cache.flushPendingDraws();
}

// Redraws the kept picture inside `clip` (making it first when there is
// none); false when no picture can be made.
bool ViewRenderer::keep(const Box& clip) {
    auto& cache = gl::StateCache::shared();
    // Quads still waiting were meant for the present target and must not land in the kept picture.
    cache.flushPendingDraws();
    const Box window = windowBox();
    if (!kept_ || kept_->width() != window.x1 || kept_->height() != window.y1) {
        keptValid_ = false;
        kept_ = gl::Framebuffer::create(window.x1, window.y1);
        if (!kept_) return false;
    }
    // A picture just made, or one out of date, has nothing to build on, so it is drawn whole
    // whatever the clip.
    Box area = keptValid_ ? clip : window;
    const GLuint target = cache.framebuffer();
    const gl::Box viewport = cache.viewportBox();
    kept_->bind();
    // The scissor also limits glClear, so the rest of the picture survives a repair.
    current_ = {true, area.x0, window.y1 - area.y1, area.x1 - area.x0, area.y1 - area.y0};
    applyScissor(current_);
    // Clears to transparent, so that a window without a full cover still blends over what lies
    // behind it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    cache.touchFramebuffer();
    issue(&area);
    // The caller goes on drawing to its own target with its own viewport.
    cache.bindFramebuffer(target);
    cache.viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    keptValid_ = true;
    return true;
}

// The kept picture over the whole window, or within `clip`; opaque, it
// replaces what is there.
void ViewRenderer::showKept(const Box* clip) {
    current_ = {};
    if (clip) {
        const int winH = windowBox().y1;
        current_ = {true, clip->x0, winH - clip->y1, clip->x1 - clip->x0, clip->y1 - clip->y0};
    }
    applyScissor(current_);
    // A framebuffer's texture has its first row at the bottom, so the vertical coordinate runs
    // from 1 down to 0.
    engine::Quad q = makeQuad({0, 0, points_.width, points_.height}, {0, 1, 1, -1}, {255, 255, 255, 255});
    engine::BlendFunc blend = covered_ ? engine::BlendFunc{GL_ONE, GL_ZERO} : engine::kBlendPremultiplied;
    engine::QuadBatch::shared().add(*program_, kept_->texture(), blend, q, projection_);
}

void ViewRenderer::applyScissor(const Scissor& s) {
    auto& cache = gl::StateCache::shared();
    cache.setScissorEnabled(s.on);
    if (s.on) cache.setScissorBox(s.x, s.y, s.w, s.h);
}

void ViewRenderer::visit(View& view, const AffineTransform& parent, double opacity, Scissor scissor) {
    // While an animation runs its values are drawn; otherwise the model's.
    const View::Presentation shown = view.presentation() ? *view.presentation() : view.modelState();
    // Leaves out the whole subtree, whose pictures are not refreshed either.
    if (view.isHidden() || shown.alpha <= 0) return;
    Rect b = shown.bounds;
    AffineTransform local;
    // The root's coordinates are the window's, so its own centre and transform are left out. For a
    // subview with bounds (0, 20, 100, 50) and centre (200, 100), the point (0, 20) moves by (-50,
    // -45) and then (200, 100) to (150, 75), its top left corner.
    if (view.superview()) {
        local = AffineTransform::translation(-b.origin.x - b.size.width / 2, -b.origin.y - b.size.height / 2)
                    .concat(shown.transform)
                    .concat(AffineTransform::translation(shown.center.x, shown.center.y));
    }
    AffineTransform toWindow = local.concat(parent);
    // Opacity goes into each quad by itself, so overlapping subviews of a half-transparent view
    // show through one another.
    opacity *= shown.alpha;
    opacity_ = opacity;
    toWindow_ = toWindow;
    current_ = scissor;
    ++viewsDrawn_;

    // Has to run before rs is read, as it may replace the region or the texture.
    const bool fresh = updateContent(view);
    auto& rs = view.renderState();
    if (!backgroundInTexture(view) && shown.backgroundColor && shown.backgroundColor->a > 0)
        fillRect(b, *shown.backgroundColor);
    fresh_ = fresh;
    if (rs.region) {
        // Fills that follow can then use the white block of the same page.
        lastPage_ = rs.region->texture;
        // The picture was made for the model's bounds; while an animation changes the size it is
        // stretched to the shown bounds.
        addQuad(rs.region->texture, makeQuad(b, rs.region->texCoords, premultipliedColor({1, 1, 1, 1}, opacity_)));
    } else if (rs.texture) {
        drawTexture(*rs.texture, b);
    }
    fresh_ = false;
    view.drawExtra(*this);

    const auto& subviews = view.subviews();
    if (!subviews.empty() && view.clipsToBounds()) {
        // The clip is the upright box around the view, so a rotated view clips to more than its
        // own outline. It applies to the subviews and the overlay; the view's own content has been
        // added already.
        Rect box = toWindow.applyRect(b);
        int winW = pixelSide(points_.width, scale_), winH = pixelSide(points_.height, scale_);
        // The slack keeps rounding noise from moving an edge by a pixel: 10.9999999 counts as 11.
        int x0 = int(std::floor(box.minX() * scale_ + 1e-6)), x1 = int(std::ceil(box.maxX() * scale_ - 1e-6));
        int y0 = int(std::floor(box.minY() * scale_ + 1e-6)), y1 = int(std::ceil(box.maxY() * scale_ - 1e-6));
        Scissor s{true, x0, winH - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        // What is drawn already: the scissor box, else the viewport.
        Scissor now = scissor.on ? scissor : Scissor{true, 0, 0, winW, winH};
        int nx0 = std::max(s.x, now.x), ny0 = std::max(s.y, now.y);
        int nx1 = std::min(s.x + s.w, now.x + now.w), ny1 = std::min(s.y + s.h, now.y + now.h);
        s = {true, nx0, ny0, std::max(0, nx1 - nx0), std::max(0, ny1 - ny0)};
        // A box that cuts nothing leaves the scissor as it is.
        bool cuts = s.x != now.x || s.y != now.y || s.w != now.w || s.h != now.h;
        // Leaving the scissor alone where it cuts nothing lets more items share one state.
        if (cuts) scissor = s;
        // Nothing below could show, so the subviews and the overlay are skipped.
        if (s.w == 0 || s.h == 0) return;
    }
    if (!subviews.empty()) {
        // Subviews may be removed by their own drawing code: walk a copy,
        // kept on a stack shared by the whole walk.
        const size_t first = stack_.size();
        stack_.insert(stack_.end(), subviews.begin(), subviews.end());
        const size_t last = stack_.size();
        for (size_t i = first; i < last; ++i) {
            // An owning copy taken by index: the nested visit may grow stack_ and move its
            // elements.
            ViewPtr sub = stack_[i];
            visit(*sub, toWindow, opacity, scissor);
        }
        stack_.resize(first);
    }
    // The subviews have overwritten this state. The overlay gets the view's own transform and
    // opacity, and the clip its subviews had.
    toWindow_ = toWindow;
    opacity_ = opacity;
    current_ = scissor;
    view.drawOverlay(*this);
}

// Brings the view's picture up to date and returns whether it was drawn again. The picture goes
// into an atlas place if one can be had, else into a texture of its own; at most one of the two is
// kept.
bool ViewRenderer::updateContent(View& view) {
    auto& rs = view.renderState();
    Rect b = view.bounds();
    if (!rs.probed) {
        // Whether drawRect is the view's own: the base one says when it runs.
        static gfx::DrawingContext probe(1, 1);
        // Happens once per view, and the result is thrown away, so a drawRect override must put up
        // with one extra call. The context is shared by all views, hence the save and restore.
        probe.save();
        rs.baseDrawRectCalled = false;
        view.drawRect(probe, b);
        probe.restore();
        rs.drawsContent = !rs.baseDrawRectCalled;
        rs.probed = true;
    }
    bool wanted = rs.drawsContent || backgroundInTexture(view);
    int pw = pixelSide(b.size.width, scale_), ph = pixelSide(b.size.height, scale_);
    if (!wanted || pw == 0 || ph == 0) {
        rs.texture.reset();
        rs.region.reset();
        view.needsDisplay_ = false;
        return false;
    }
    // The page was freed by releaseResources; dropping the region makes the picture count as
    // missing.
    if (rs.region && rs.region->page.expired()) rs.region.reset();
    bool have = rs.texture || rs.region;
    if (have && !view.needsDisplay_ && pw == rs.pixelsWide && ph == rs.pixelsHigh) return false;
    // Cleared before drawRect runs, so a mark set during the drawing lasts until the next prepare.
    view.needsDisplay_ = false;

    gfx::DrawingContext ctx(pw, ph, scale_);
    if (!ctx.valid()) {
        rs.texture.reset();
        rs.region.reset();
        return true;
    }
    const ViewLayer& layer = view.layer();
    Rect local{0, 0, b.size.width, b.size.height};
    double radius = layer.cornerRadius();
    if (backgroundInTexture(view) && view.backgroundColor() && view.backgroundColor()->a > 0) {
        ctx.setFillColor(*view.backgroundColor());
        ctx.beginPath();
        addRoundedRect(ctx, local, radius);
        ctx.fillPath();
    }
    if (rs.drawsContent) {
        ctx.save();
        // The clip is undone before the border is drawn, so it does not trim the stroke.
        if (view.clipsToBounds() && radius > 0) {
            ctx.beginPath();
            addRoundedRect(ctx, local, radius);
            ctx.clip();
        }
        // The picture starts at (0, 0), while drawRect works in the view's coordinates, which
        // start at the bounds' origin.
        ctx.translate(-b.origin.x, -b.origin.y);
        view.drawRect(ctx, b);
        ctx.restore();
    }
    double bw = layer.borderWidth();
    if (bw > 0) {
        // A stroke lies half on each side of its path. With width 4 and radius 10 the path is
        // inset by 2 with radius 8, so the outer edge meets the bounds with radius 10.
        double inset = std::min({bw / 2, local.size.width / 2, local.size.height / 2});
        ctx.setStrokeColor(layer.borderColor());
        ctx.setLineWidth(bw);
        ctx.beginPath();
        addRoundedRect(ctx, {inset, inset, local.size.width - 2 * inset, local.size.height - 2 * inset},
                       std::max(0.0, radius - inset));
        ctx.strokePath();
    }
    gfx::Image img = ctx.makeImage();
    rs.pixelsWide = pw;
    rs.pixelsHigh = ph;
    // In place when the size stays, else in a new place.
    if (!rs.region || rs.region->w != pw || rs.region->h != ph) {
        // The old place is given back first; if it was the last on its page, the page starts empty
        // and may take the new one.
        rs.region.reset();
        rs.region = allocate(pw, ph);
    }
    if (rs.region) {
        rs.texture.reset();
        upload(*rs.region, img.data());
        return true;
    }
    // The picture is too large for a page, or no page could take it.
    rs.texture = engine::Texture2D::createWithData(img.data(), engine::PixelFormat::RGBA8888, pw, ph, {}, true);
    rs.pixelsWide = pw;
    rs.pixelsHigh = ph;
    return true;
}


void ViewRenderer::drawTexture(const engine::Texture2D& texture, const Rect& r, const Rect& tc, const Color& tint) {
    addQuad(texture.name(), makeQuad(r, tc, premultipliedColor(tint, opacity_)));
}

void ViewRenderer::fillRect(const Rect& r, const Color& color) {
    // The white block of the page drawn from last (or of the first page).
    if (!lastPage_) {
        // The region is dropped at once; the page and its white block are what is wanted.
        if (pages_.empty()) allocate(1, 1);   // makes the first page
        if (pages_.empty()) return;
        lastPage_ = pages_.front()->texture->name();
    }
    // The middle of the white block, 2 / 2048 on a full-sized page. All pages have the same side,
    // so the first one serves for any of them. The zero-sized rectangle gives each corner this one
    // point.
    const double c = double(kWhiteSide) / 2 / pages_.front()->side;
    const size_t before = items_.size();
    addQuad(lastPage_, makeQuad(r, {c, c, 0, 0}, premultipliedColor(color, opacity_)));
    // addQuad drops transparent quads; without the size check the mark would go to the item
    // before.
    if (items_.size() > before) items_.back().solid = true;
}

void ViewRenderer::fillCapsule(const Rect& r, const Color& color) {
    const bool tall = r.size.height >= r.size.width;
    const double side = tall ? r.size.width : r.size.height;
    // Discs are kept by their diameter in pixels, so capsules of equal thickness share one
    // whatever their length or colour.
    const int d = pixelSide(side, scale_);
    if (d == 0) return;
    std::shared_ptr<AtlasRegion> disc;
    for (auto& [diameter, region] : discs_)
        if (diameter == d && !region->page.expired()) disc = region;
    if (!disc) {
        // d is in pixels already, hence scale 1. The disc is white and gets its colour from the
        // quad.
        gfx::DrawingContext c(d, d, 1);
        if (!c.valid()) return;
        c.setFillColor({1, 1, 1, 1});
        c.addEllipseInRect({0, 0, double(d), double(d)});
        c.fillPath();
        gfx::Image img = c.makeImage();
        disc = allocate(d, d);
        if (!disc) return;
        upload(*disc, img.data());
        // An entry for this diameter can be left over from a freed page.
        std::erase_if(discs_, [d](const auto& e) { return e.first == d; });
        discs_.emplace_back(d, disc);
    }
    const Rect& t = disc->texCoords;
    const engine::Color4B c = premultipliedColor(color, opacity_);
    // A 6 x 30 capsule has half = 3 and middle = 24: the caps take 0 to 3 and 27 to 30, the fill 3
    // to 27. The parts meet without overlapping, so a translucent colour is not blended twice.
    const double half = side / 2;
    const double length = tall ? r.size.height : r.size.width;
    const double middle = std::max(0.0, length - side);
    // The disc's halves at the ends, a fill between them.
    if (tall) {
        addQuad(disc->texture, makeQuad({r.minX(), r.minY(), side, half}, {t.minX(), t.minY(), t.size.width, t.size.height / 2}, c));
        addQuad(disc->texture, makeQuad({r.minX(), r.minY() + half + middle, side, half},
                                        {t.minX(), t.midY(), t.size.width, t.size.height / 2}, c));
    } else {
        addQuad(disc->texture, makeQuad({r.minX(), r.minY(), half, side}, {t.minX(), t.minY(), t.size.width / 2, t.size.height}, c));
        addQuad(disc->texture, makeQuad({r.minX() + half + middle, r.minY(), half, side},
                                        {t.midX(), t.minY(), t.size.width / 2, t.size.height}, c));
    }
    if (middle > 0) {
        // Makes the fill use the disc's own page, so the three quads share a texture.
        lastPage_ = disc->texture;
        fillRect(tall ? Rect{r.minX(), r.minY() + half, side, middle} : Rect{r.minX() + half, r.minY(), middle, side},
                 color);
    }
}

void ViewRenderer::addQuad(GLuint texture, const engine::Quad& q) {
    // makeQuad gives all four corners one colour, so a single alpha is enough to test.
    if (q.bl.color.a == 0 || !program_) return;
    Item item;
    item.texture = texture;
    item.generation = gl::StateCache::shared().textureGeneration(texture);
    item.quad = q;
    // Corners are stored in window points, so one projection serves the whole list, and an item
    // compares equal to last time's when it has not moved on screen.
    for (engine::Vertex* v : {&item.quad.bl, &item.quad.br, &item.quad.tl, &item.quad.tr}) {
        Point p = toWindow_.apply({v->x, v->y});
        v->x = float(p.x), v->y = float(p.y);
    }
    item.scissor = current_;
    item.fresh = fresh_;
    items_.push_back(item);
}

} // namespace ui
