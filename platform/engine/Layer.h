#pragma once
// A window-sized node whose position is its origin (ignores its anchor for
// positioning). Touch handling joins it with the touch dispatcher.
#include "platform/engine/Node.h"
#include "platform/engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    Layer();
    static std::shared_ptr<Layer> create();

    // Touches: a touch-enabled layer joins the director's dispatcher when it
    // enters the running scene (registerWithTouchDispatcher) and leaves it
    // on exit; switching it while running takes effect at once.
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setTouchEnabled(bool enabled);
    // Default: a standard (all-at-once) delegate at priority 0. Overrides
    // use addSelfAsTargetedDelegate / addSelfAsStandardDelegate.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    void addSelfAsTargetedDelegate(int priority, bool swallowsTouches);
    void addSelfAsStandardDelegate(int priority);

private:
    void joinDispatcher();
    void leaveDispatcher();
    bool touchEnabled_ = false;
    std::weak_ptr<TouchDispatcher> dispatcher_;  // the one joined
};

// A layer filled with one colour (straight alpha, blend SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA by default).
class LayerColor : public Layer, public RGBAProtocol {
public:
    LayerColor();
    static std::shared_ptr<LayerColor> create(Color4B color);
    static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);

    Color3B color() const override { return color_; }
    void setColor(Color3B c) override;
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override;
    BlendFunc blendFunc() const { return blendFunc_; }
    void setBlendFunc(BlendFunc b) { blendFunc_ = b; }
    void setContentSize(Size s) override;

    void draw() override;

private:
    void updateVertices();
    Color3B color_{0, 0, 0};
    uint8_t opacity_ = 0;
    BlendFunc blendFunc_ = kBlendStraight;
    float vertices_[8] = {};
    Color4F colors_[4];
};

using LayerPtr = std::shared_ptr<Layer>;
using LayerColorPtr = std::shared_ptr<LayerColor>;

} // namespace engine
