#pragma once
// Scene-graph node: placement (position, anchor, size, scale, rotation), a
// z-ordered list of owned children and the draw traversal.
//
// Coordinates are points with the origin at the bottom left. Rotation is in
// degrees, clockwise. Children of equal z draw in the order they were added,
// the latest on top; a reorder counts as a new arrival.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Scheduler.h"
#include "platform/engine/Types.h"
#include "platform/foundation/Geometry.h"

namespace engine {

class Action;
class GLProgram;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // Placement
    Point position() const { return position_; }
    virtual void setPosition(Point p);
    Point anchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(Point p);
    // Anchor in points: anchorPoint x contentSize.
    Point anchorPointInPoints() const { return anchorInPoints_; }
    // When set, the node's origin (not its anchor) sits at its position;
    // the anchor still centres rotation and scale. Scenes and layers set it.
    bool ignoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool v);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    // scale() is scaleX; setScale sets both.
    float scale() const { return scaleX_; }
    virtual void setScale(float s);
    float scaleX() const { return scaleX_; }
    virtual void setScaleX(float s);
    float scaleY() const { return scaleY_; }
    virtual void setScaleY(float s);
    float rotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    float vertexZ() const { return vertexZ_; }
    void setVertexZ(float z) { vertexZ_ = z; }
    bool visible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int zOrder() const { return zOrder_; }
    uint64_t orderOfArrival() const { return orderOfArrival_; }

    // Children
    void addChild(std::shared_ptr<Node> child);                 // z 0, child's own tag
    void addChild(std::shared_ptr<Node> child, int z);
    virtual void addChild(std::shared_ptr<Node> child, int z, int tag);
    // Removal with `cleanup` calls the child's cleanup() (its actions and
    // timers stop); it also leaves the scene (onExit) when running.
    virtual void removeChild(const std::shared_ptr<Node>& child, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(const std::shared_ptr<Node>& child, int z);
    void reorderChild(Node* child, int z);
    // First child with the tag, or null.
    std::shared_ptr<Node> getChildByTag(int tag) const;
    // In drawing order after sortAllChildren(); in insertion order before.
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    // Sorts by (z, arrival); the traversal does this when needed.
    void sortAllChildren();

    // Lifecycle. onEnter/onExit run when the node joins or leaves a running
    // scene (children follow); cleanup stops what runs on the node and its
    // children. Overrides call the base.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void cleanup();

    // Timers, through the director's scheduler (see Scheduler.h for the
    // timing rules). A timer is named by its key on this node; scheduling a
    // key again replaces it. Timers and actions run only while the node is
    // running: they pause on onExit and resume on onEnter; cleanup() stops
    // them all.
    void schedule(const std::string& key, Scheduler::Callback fn, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(const std::string& key, Scheduler::Callback fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // All timers and the per-frame update.
    void unscheduleAllSelectors();
    // Calls update(dt) at every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float) {}
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions, through the director's action manager (see Action.h).
    // runAction starts the action on this node and returns it; an action
    // already running is refused (logged).
    std::shared_ptr<Action> runAction(std::shared_ptr<Action> action);
    void stopAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopActionByTag(int tag);
    std::shared_ptr<Action> getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // Drawing. visit() multiplies the node's transform onto the current
    // model-view matrix, draws children with z < 0, then draw(), then the
    // rest; invisible nodes are skipped. Overrides may call Node::visit().
    virtual void visit();
    // How visit() visits each child: child.visit().
    virtual void visitChild(Node& child);
    // Draws the node itself, in its own space; nothing for a plain node.
    virtual void draw() {}
    // Multiplies nodeToParentTransform onto the model-view matrix.
    void transform();
    // Nesting of visit() calls now running; when the outermost returns, the
    // pending sprite batch has been drawn.
    static int visitDepth();
    // Held around several outermost visits that are to batch as one: their
    // draws go out when the last group ends (or when the state changes).
    class VisitGroup {
    public:
        VisitGroup();
        ~VisitGroup();
        VisitGroup(const VisitGroup&) = delete;
        VisitGroup& operator=(const VisitGroup&) = delete;
    };

    // The per-node program (sprites and layers default to a standard one).
    const std::shared_ptr<GLProgram>& shaderProgram() const { return shaderProgram_; }
    void setShaderProgram(std::shared_ptr<GLProgram> p) { shaderProgram_ = std::move(p); }

    // Transforms and conversions
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(Point worldPoint) const;
    Point convertToWorldSpace(Point nodePoint) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(Point worldPoint) const;
    Point convertToWorldSpaceAR(Point nodePoint) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

protected:
    // Called when the transform changed (sprites refresh their vertices).
    virtual void transformChanged() {}
    void insertChild(std::shared_ptr<Node> child, int z);
    void detachChild(size_t index, bool cleanup);

    std::vector<std::shared_ptr<Node>> children_;
    Node* parent_ = nullptr;

private:
    Point position_;
    Point anchorPoint_;
    Point anchorInPoints_;
    Size contentSize_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float vertexZ_ = 0.0f;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool reorderDirty_ = false;
    bool usedScheduler_ = false;  // has had timers or actions: unregister when destroyed
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    std::shared_ptr<GLProgram> shaderProgram_;
};

using NodePtr = std::shared_ptr<Node>;

// Colour and opacity of nodes that have them (sprites, colour layers, labels).
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual Color3B color() const = 0;
    virtual void setColor(Color3B c) = 0;
    virtual uint8_t opacity() const = 0;
    virtual void setOpacity(uint8_t o) = 0;
    // Whether opacity is multiplied into the colour bytes (premultiplied
    // content).
    virtual bool opacityModifyRGB() const { return false; }
    virtual void setOpacityModifyRGB(bool) {}
};

} // namespace engine
