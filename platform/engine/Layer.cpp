#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/ShaderCache.h"
#include "platform/gl/StateCache.h"

namespace engine {

Layer::Layer() {
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::sharedDirector().winSize());
}

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

LayerColor::LayerColor() { updateVertices(); }

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    Size s = Director::sharedDirector().winSize();
    return create(color, float(s.width), float(s.height));
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto l = std::make_shared<LayerColor>();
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
    float v[8] = {0, 0, w, 0, 0, h, w, h};
    for (int i = 0; i < 8; ++i) vertices_[i] = v[i];
    Color4F c{color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    for (auto& k : colors_) k = c;
}

void LayerColor::draw() {
    if (!shaderProgram()) setShaderProgram(ShaderCache::sharedShaderCache().programForKey(kShaderPositionColor));
    const auto& program = shaderProgram();
    if (!program) return;
    auto& cache = gl::StateCache::shared();
    program->use();
    program->setUniformsForBuiltins();
    cache.blendFunc(blendFunc_.src, blendFunc_.dst);
    cache.enableVertexAttribs(gl::VertexAttribPosition | gl::VertexAttribColor);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices_);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors_);
    cache.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
