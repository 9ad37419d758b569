/*
 * Provides a window-sized node that can receive touches while it is in the running scene, and a
 * variant filled with one colour. Registration runs through the overridable
 * registerWithTouchDispatcher, from onEnter or from setTouchEnabled, and its helpers remember the
 * dispatcher joined so that leaving addresses that same one. The coloured variant rebuilds its
 * vertex and colour arrays when size, colour or opacity is set, and draw hands them to GL as they
 * are.
 */
#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/ShaderCache.h"
#include "platform/gl/StateCache.h"
#include "platform/foundation/Log.h"

namespace engine {

Layer::Layer() {
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::sharedDirector().winSize());
}

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside a running scene only the flag changes and onEnter acts on it later. This lets a
    // constructor enable touches before a shared_ptr holds the layer.
    if (!isRunning()) return;
    if (enabled)
        joinDispatcher();
    else
        leaveDispatcher();
}

void Layer::registerWithTouchDispatcher() { addSelfAsStandardDelegate(0); }

void Layer::addSelfAsTargetedDelegate(int priority, bool swallowsTouches) {
    // Empty inside a constructor or for a layer not owned by a shared_ptr; the layer then stays
    // unregistered.
    auto self = weak_from_this().lock();
    if (!self) {
        ORV_LOG("Layer: a touch delegate must be held by a shared_ptr");
        return;
    }
    auto& d = Director::sharedDirector().touchDispatcher();
    // The aliasing constructor shares ownership with self while pointing at the delegate base of
    // this object, so no second owner count arises.
    d.addTargetedDelegate(std::shared_ptr<TargetedTouchDelegate>(self, this), priority, swallowsTouches);
    dispatcher_ = d.weak_from_this();
}

void Layer::addSelfAsStandardDelegate(int priority) {
    auto self = weak_from_this().lock();
    if (!self) {
        ORV_LOG("Layer: a touch delegate must be held by a shared_ptr");
        return;
    }
    auto& d = Director::sharedDirector().touchDispatcher();
    d.addStandardDelegate(std::shared_ptr<StandardTouchDelegate>(self, this), priority);
    dispatcher_ = d.weak_from_this();
}

void Layer::joinDispatcher() { registerWithTouchDispatcher(); }

void Layer::leaveDispatcher() {
    // The weak pointer is empty if the layer never joined or the dispatcher is gone, and there is
    // nothing to remove then.
    if (auto d = dispatcher_.lock()) d->removeDelegate(this);
    dispatcher_.reset();
}

void Layer::onEnter() {
    // Registered before the children, so a parent comes first among equals.
    if (touchEnabled_) joinDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) leaveDispatcher();
    Node::onExit();
}

// While the Layer constructor runs, its setContentSize call cannot reach the LayerColor override,
// so the arrays are first filled here.
LayerColor::LayerColor() { updateVertices(); }

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    Size s = Director::sharedDirector().winSize();
    return create(color, float(s.width), float(s.height));
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto l = std::make_shared<LayerColor>();
    // Written directly rather than through the setters, because setContentSize below rebuilds the
    // arrays with all three values at once.
    l->color_ = {color.r, color.g, color.b};
    l->opacity_ = color.a;
    l->setContentSize({width, height});
    return l;
}

void LayerColor::setColor(Color3B c) {
    color_ = c;
    updateVertices();
}

void LayerColor::setOpacity(uint8_t o) {
    opacity_ = o;
    updateVertices();
}

void LayerColor::setContentSize(Size s) {
    Layer::setContentSize(s);
    updateVertices();
}

void LayerColor::updateVertices() {
    Size s = contentSize();
    float w = float(s.width), h = float(s.height);
    // Corners in strip order (0,0), (w,0), (0,h), (w,h): the first three and the last three form
    // the two triangles of the rectangle.
    float v[8] = {0, 0, w, 0, 0, h, w, h};
    for (int i = 0; i < 8; ++i) vertices_[i] = v[i];
    Color4F c{color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    for (auto& k : colors_) k = c;
}

void LayerColor::draw() {
    // Looked up at draw time only if no program is set, so one chosen by the caller is kept.
    if (!shaderProgram()) setShaderProgram(ShaderCache::sharedShaderCache().programForKey(kShaderPositionColor));
    const auto& program = shaderProgram();
    if (!program) return;
    auto& cache = gl::StateCache::shared();
    program->use();
    program->setUniformsForBuiltins();
    cache.blendFunc(blendFunc_.src, blendFunc_.dst);
    cache.enableVertexAttribs(gl::VertexAttribPosition | gl::VertexAttribColor);
    cache.vertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, false, 0, vertices_);
    cache.vertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, false, 0, colors_);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
