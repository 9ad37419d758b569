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

} // namespace

ViewRenderer::ViewRenderer() = default;
ViewRenderer::~ViewRenderer() = default;

void ViewRenderer::draw(View& root, Size points, double scale) {
    root.layoutIfNeeded();
    points_ = points;
    scale_ = scale > 0 ? scale : 1;
    viewsDrawn_ = 0;
    if (!white_) {
        const uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        white_ = engine::Texture2D::createWithData(px, engine::PixelFormat::RGBA8888, 2, 2);
        if (white_) white_->setAliasTexParameters();
    }
    projection_ = engine::Mat4::orthographic(0, float(points.width), float(points.height), 0, -1024, 1024);
    auto& cache = gl::StateCache::shared();
    cache.viewport(0, 0, pixelSide(points.width, scale_), pixelSide(points.height, scale_));
    current_ = {};
    applyScissor(current_);
    visit(root, AffineTransform{}, 1.0, Scissor{});
    cache.flushPendingDraws();
    current_ = {};
    applyScissor(current_);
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
    if (rs.texture) drawTexture(*rs.texture, b);
    view.drawExtra(*this);

    if (view.clipsToBounds()) {
        Rect box = toWindow.applyRect(b);
        int winH = pixelSide(points_.height, scale_);
        int x0 = int(std::floor(box.minX() * scale_ + 1e-6)), x1 = int(std::ceil(box.maxX() * scale_ - 1e-6));
        int y0 = int(std::floor(box.minY() * scale_ + 1e-6)), y1 = int(std::ceil(box.maxY() * scale_ - 1e-6));
        Scissor s{true, x0, winH - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (scissor.on) {
            int nx0 = std::max(s.x, scissor.x), ny0 = std::max(s.y, scissor.y);
            int nx1 = std::min(s.x + s.w, scissor.x + scissor.w), ny1 = std::min(s.y + s.h, scissor.y + scissor.h);
            s = {true, nx0, ny0, std::max(0, nx1 - nx0), std::max(0, ny1 - ny0)};
        }
        scissor = s;
        if (scissor.w == 0 || scissor.h == 0) return;
    }
    // Subviews may be removed by their own drawing code: walk a copy.
    std::vector<ViewPtr> subs = view.subviews();
    for (auto& sub : subs) visit(*sub, toWindow, opacity, scissor);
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
        view.needsDisplay_ = false;
        return;
    }
    if (rs.texture && !view.needsDisplay_ && pw == rs.pixelsWide && ph == rs.pixelsHigh) return;
    view.needsDisplay_ = false;

    gfx::DrawingContext ctx(pw, ph, scale_);
    if (!ctx.valid()) {
        rs.texture.reset();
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
    rs.texture = engine::Texture2D::createWithData(img.data(), engine::PixelFormat::RGBA8888, pw, ph, {}, true);
    rs.pixelsWide = pw;
    rs.pixelsHigh = ph;
}

namespace {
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

void ViewRenderer::drawTexture(const engine::Texture2D& texture, const Rect& r, const Rect& tc, const Color& tint) {
    addQuad(texture.name(), makeQuad(r, tc, premultipliedColor(tint, opacity_)));
}

void ViewRenderer::fillRect(const Rect& r, const Color& color) {
    if (white_) addQuad(white_->name(), makeQuad(r, {0.5, 0.5, 0, 0}, premultipliedColor(color, opacity_)));
}

void ViewRenderer::addQuad(GLuint texture, const engine::Quad& q) {
    if (q.bl.color.a == 0) return;
    auto program = engine::ShaderCache::sharedShaderCache().programForKey(engine::kShaderPositionTextureColor);
    if (!program) return;
    engine::QuadBatch::shared().add(*program, texture, engine::kBlendPremultiplied, q, mvp_);
}

} // namespace ui
