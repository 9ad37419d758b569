#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/QuadBatch.h"
#include "platform/engine/ShaderCache.h"
#include "platform/engine/Types.h"
#include "platform/gl/StateCache.h"

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

void addRoundedRect(gfx::DrawingContext& c, const Rect& r, double radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        c.addRect(r);
        return;
    }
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
    double v = std::ceil(points * scale - 1e-6);
    if (!(v > 0)) return 0;
    return v > 16384 ? 16384 : int(v);
}

// Whether the view's background is part of its layer texture.
bool backgroundInTexture(const View& v) {
    return v.layer().cornerRadius() > 0 || v.layer().borderWidth() > 0;
}

// Atlas pages: square, filled in shelves (rows of one height, left to
// right); a page whose places are all given back starts empty again.
constexpr int kPageSide = 2048;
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

class AtlasPage {
public:
    engine::TexturePtr texture;
    int side = 0;
    int live = 0;

    bool place(int w, int h, int& x, int& y) {
        for (auto& s : shelves_) {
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
        shelves_.assign(1, Shelf{0, kWhiteSide, kWhiteSide});
        top_ = kWhiteSide;
    }

private:
    struct Shelf {
        int y, h, x;
    };
    std::vector<Shelf> shelves_{Shelf{0, kWhiteSide, kWhiteSide}};
    int top_ = kWhiteSide;
};

struct AtlasRegion {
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

void ViewRenderer::releaseResources() {
    pages_.clear();
    lastPage_ = 0;
}

std::shared_ptr<AtlasRegion> ViewRenderer::allocate(int w, int h) {
    const int side = std::min(kPageSide, engine::Texture2D::maxTextureSize());
    const int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
    if (bw > side / 2 || bh > side / 2) return nullptr;
    auto make = [&](const std::shared_ptr<AtlasPage>& page, int x, int y) {
        auto r = std::make_shared<AtlasRegion>();
        r->page = page;
        r->texture = page->texture->name();
        r->x = x + kBorder, r->y = y + kBorder, r->w = w, r->h = h;
        const double s = page->side;
        r->texCoords = {r->x / s, r->y / s, w / s, h / s};
        ++page->live;
        return r;
    };
    int x = 0, y = 0;
    for (auto& page : pages_)
        if (page->place(bw, bh, x, y)) return make(page, x, y);
    if (int(pages_.size()) >= kMaxPages) return nullptr;
    auto page = std::make_shared<AtlasPage>();
    page->side = side;
    page->texture = engine::Texture2D::createWithData(nullptr, engine::PixelFormat::RGBA8888, side, side);
    if (!page->texture) return nullptr;
    std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
    gl::StateCache::shared().bindTexture2DN(0, page->texture->name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteSide, kWhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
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
        const int sy = std::clamp(y - kBorder, 0, r.h - 1);
        const uint8_t* src = px + size_t(sy) * size_t(r.w) * 4;
        uint8_t* dst = scratch_.data() + size_t(y) * size_t(bw) * 4;
        std::copy(src, src + 4, dst);
        std::copy(src, src + size_t(r.w) * 4, dst + 4 * kBorder);
        std::copy(src + size_t(r.w - 1) * 4, src + size_t(r.w) * 4, dst + size_t(bw - 1) * 4);
    }
    gl::StateCache::shared().bindTexture2DN(0, r.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x - kBorder, r.y - kBorder, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch_.data());
}

void ViewRenderer::draw(View& root, Size points, double scale) {
    root.layoutIfNeeded();
    points_ = points;
    scale_ = scale > 0 ? scale : 1;
    viewsDrawn_ = 0;
    program_ = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor).get();
    if (!program_) return;
    projection_ = engine::Mat4::orthographic(0, float(points.width), float(points.height), 0, -1024, 1024);
    auto& cache = gl::StateCache::shared();
    cache.viewport(0, 0, pixelSide(points.width, scale_), pixelSide(points.height, scale_));
    current_ = {};
    applyScissor(current_);
    visit(root, AffineTransform{}, 1.0, Scissor{});
    cache.flushPendingDraws();
    current_ = {};
    applyScissor(current_);
    program_ = nullptr;
}

void ViewRenderer::applyScissor(const Scissor& s) {
    auto& cache = gl::StateCache::shared();
    cache.setScissorEnabled(s.on);
    if (s.on) cache.setScissorBox(s.x, s.y, s.w, s.h);
}

void ViewRenderer::visit(View& view, const AffineTransform& parent, double opacity, Scissor scissor) {
    const View::Presentation shown = view.presentation() ? *view.presentation() : view.modelState();
    if (view.isHidden() || shown.alpha <= 0) return;
    Rect b = shown.bounds;
    AffineTransform local;
    if (view.superview()) {
        local = AffineTransform::translation(-b.origin.x - b.size.width / 2, -b.origin.y - b.size.height / 2)
                    .concat(shown.transform)
                    .concat(AffineTransform::translation(shown.center.x, shown.center.y));
    }
    AffineTransform toWindow = local.concat(parent);
    opacity *= shown.alpha;
    opacity_ = opacity;
    mvp_ = projection_ * engine::Mat4::fromAffine(toWindow);
    bool same = scissor.on == current_.on && (!scissor.on || (scissor.x == current_.x && scissor.y == current_.y &&
                                                               scissor.w == current_.w && scissor.h == current_.h));
    if (!same) {
        current_ = scissor;
        applyScissor(current_);
    }
    ++viewsDrawn_;

    updateContent(view);
    auto& rs = view.renderState();
    if (!backgroundInTexture(view) && shown.backgroundColor && shown.backgroundColor->a > 0)
        fillRect(b, *shown.backgroundColor);
    if (rs.region) {
        lastPage_ = rs.region->texture;
        addQuad(rs.region->texture, makeQuad(b, rs.region->texCoords, premultipliedColor({1, 1, 1, 1}, opacity_)));
    } else if (rs.texture) {
        drawTexture(*rs.texture, b);
    }
    view.drawExtra(*this);

    const auto& subviews = view.subviews();
    if (subviews.empty()) return;
    if (view.clipsToBounds()) {
        Rect box = toWindow.applyRect(b);
        int winW = pixelSide(points_.width, scale_), winH = pixelSide(points_.height, scale_);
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
        if (cuts) scissor = s;
        if (s.w == 0 || s.h == 0) return;
    }
    // Subviews may be removed by their own drawing code: walk a copy, kept
    // on a stack shared by the whole walk.
    const size_t first = stack_.size();
    stack_.insert(stack_.end(), subviews.begin(), subviews.end());
    const size_t last = stack_.size();
    for (size_t i = first; i < last; ++i) {
        ViewPtr sub = stack_[i];
        visit(*sub, toWindow, opacity, scissor);
    }
    stack_.resize(first);
}

void ViewRenderer::updateContent(View& view) {
    auto& rs = view.renderState();
    Rect b = view.bounds();
    if (!rs.probed) {
        // Whether drawRect is the view's own: the base one says when it runs.
        static gfx::DrawingContext probe(1, 1);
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
        return;
    }
    if (rs.region && rs.region->page.expired()) rs.region.reset();
    bool have = rs.texture || rs.region;
    if (have && !view.needsDisplay_ && pw == rs.pixelsWide && ph == rs.pixelsHigh) return;
    view.needsDisplay_ = false;

    gfx::DrawingContext ctx(pw, ph, scale_);
    if (!ctx.valid()) {
        rs.texture.reset();
        rs.region.reset();
        return;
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
        if (view.clipsToBounds() && radius > 0) {
            ctx.beginPath();
            addRoundedRect(ctx, local, radius);
            ctx.clip();
        }
        ctx.translate(-b.origin.x, -b.origin.y);
        view.drawRect(ctx, b);
        ctx.restore();
    }
    double bw = layer.borderWidth();
    if (bw > 0) {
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
        rs.region.reset();
        rs.region = allocate(pw, ph);
    }
    if (rs.region) {
        rs.texture.reset();
        upload(*rs.region, img.data());
        return;
    }
    rs.texture = engine::Texture2D::createWithData(img.data(), engine::PixelFormat::RGBA8888, pw, ph, {}, true);
    rs.pixelsWide = pw;
    rs.pixelsHigh = ph;
}


void ViewRenderer::drawTexture(const engine::Texture2D& texture, const Rect& r, const Rect& tc, const Color& tint) {
    addQuad(texture.name(), makeQuad(r, tc, premultipliedColor(tint, opacity_)));
}

void ViewRenderer::fillRect(const Rect& r, const Color& color) {
    // The white block of the page drawn from last (or of the first page).
    if (!lastPage_) {
        if (pages_.empty()) allocate(1, 1);   // makes the first page
        if (pages_.empty()) return;
        lastPage_ = pages_.front()->texture->name();
    }
    const double c = double(kWhiteSide) / 2 / pages_.front()->side;
    addQuad(lastPage_, makeQuad(r, {c, c, 0, 0}, premultipliedColor(color, opacity_)));
}

void ViewRenderer::addQuad(GLuint texture, const engine::Quad& q) {
    if (q.bl.color.a == 0) return;
    if (program_) engine::QuadBatch::shared().add(*program_, texture, engine::kBlendPremultiplied, q, mvp_);
}

} // namespace ui
