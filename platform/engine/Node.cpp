/*
 * Keeps a tree of owned children, passes enter, exit and clean-up calls down it, and draws it with
 * nested transforms. The placement setters store values and call transformChanged(); matrices are
 * computed from those values when asked for. visit() sorts the children if an insert or reorder
 * marked them dirty, then draws them around the node's own draw(). Timers and actions live in the
 * director's scheduler and action manager, registered under the node's pointer, and usedScheduler_
 * tells whether there can be any to pause, stop or unregister.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <numbers>

#include "platform/engine/ActionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/Matrix.h"
#include "platform/engine/QuadBatch.h"
#include "platform/foundation/Log.h"

namespace engine {

namespace {
// Shared by all nodes and only ever incremented, so no two insertions or reorders get the same
// number.
uint64_t g_arrival = 0;
int g_visitDepth = 0;
} // namespace

int Node::visitDepth() { return g_visitDepth; }

Node::VisitGroup::VisitGroup() { ++g_visitDepth; }

Node::VisitGroup::~VisitGroup() {
    // A visit() inside a group moves the depth from 1 to 2 and back, so it does not flush; the
    // draws wait until the group brings the depth to 0.
    if (--g_visitDepth == 0) gl::StateCache::shared().flushPendingDraws();
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node through another shared_ptr, so its raw parent pointer must not
    // be left dangling.
    for (auto& c : children_) c->parent_ = nullptr;
    if (usedScheduler_) {
        if (Director* d = Director::sharedDirectorIfExists()) {
            d->actionManager().removeAllActionsFromTarget(this);
            d->scheduler().unscheduleAllForTarget(this);
        }
    }
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

void Node::setPosition(Point p) {
    position_ = p;
    transformChanged();
}

void Node::setAnchorPoint(Point p) {
    anchorPoint_ = p;
    // Derived from size and anchor, so setContentSize() recomputes it too: a 100 x 40 node with
    // anchor (0.5, 0.5) gives (50, 20).
    anchorInPoints_ = {contentSize_.width * p.x, contentSize_.height * p.y};
    transformChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool v) {
    ignoreAnchor_ = v;
    transformChanged();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    anchorInPoints_ = {s.width * anchorPoint_.x, s.height * anchorPoint_.y};
    transformChanged();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformChanged();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

// Children

void Node::addChild(std::shared_ptr<Node> child) {
    if (!child) return;
    // Read before the move below, which may empty the pointer before the other arguments are
    // evaluated.
    int t = child->tag();
    addChild(std::move(child), 0, t);
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
    if (!child) return;
    int t = child->tag();
    addChild(std::move(child), z, t);
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    if (!child) return;
    if (child->parent_) {
        ORV_LOG("Node::addChild: child already has a parent");
        return;
    }
    if (child.get() == this) return;
    child->tag_ = tag;
    // insertChild() takes over the shared_ptr, so a plain pointer is kept for the steps after it.
    Node* c = child.get();
    insertChild(std::move(child), z);
    // Set before onEnter(), so the child can already reach its parent there.
    c->parent_ = this;
    if (running_) {
        c->onEnter();
        c->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(std::shared_ptr<Node> child, int z) {
    child->zOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    children_.push_back(std::move(child));
    reorderDirty_ = true;
}

void Node::detachChild(size_t index, bool cleanup) {
    std::shared_ptr<Node> child = children_[index];  // keeps it alive through onExit
    // The parent link is still set during onExit() and cleanup(), and is cleared only afterwards.
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(const std::shared_ptr<Node>& child, bool cleanup) { removeChild(child.get(), cleanup); }

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    auto c = getChildByTag(tag);
    if (c) removeChild(c.get(), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The children are moved to a local list, so callbacks that change children_ cannot disturb
    // this loop. A child that calls removeFromParent() from onExit() is no longer found and
    // nothing happens twice.
    auto list = std::move(children_);
    children_.clear();
    for (auto& c : list) {
        if (running_ && c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    // When the parent holds the last reference, this node is destroyed before the call returns, so
    // nothing may touch it afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(const std::shared_ptr<Node>& child, int z) { reorderChild(child.get(), z); }

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // A new number puts the child on top of its equals: with A, B, C at z 0, reordering A to 0
    // gives the order B, C, A.
    child->orderOfArrival_ = ++g_arrival;
    reorderDirty_ = true;
}

std::shared_ptr<Node> Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// Lifecycle

void Node::onEnter() {
    running_ = true;
    for (size_t i = 0; i < children_.size(); ++i) {
        // The index and the held copy stay valid if a callback changes children_ or drops this
        // child; the other lifecycle loops do the same.
        auto c = children_[i];
        c->onEnter();
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) {
        auto c = children_[i];
        c->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    for (size_t i = 0; i < children_.size(); ++i) {
        auto c = children_[i];
        c->onExit();
    }
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (size_t i = 0; i < children_.size(); ++i) {
        auto c = children_[i];
        c->cleanup();
    }
}

// Timers and actions

namespace {
// For stopping, pausing and querying: without a director there is nothing to act on, and none
// should be created for it. Scheduling and runAction() use director() instead.
Director* existingDirector() { return Director::sharedDirectorIfExists(); }
// The live director (also while it tears down), else a new shared one.
Director& director() {
    Director* d = Director::sharedDirectorIfExists();
    return d ? *d : Director::sharedDirector();
}
} // namespace

void Node::schedule(const std::string& key, Scheduler::Callback fn, float interval, unsigned repeat, float delay) {
    usedScheduler_ = true;
    // The last argument starts the timer paused when the node is not running; onEnter() resumes
    // it.
    director().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, Scheduler::Callback fn, float delay) {
    usedScheduler_ = true;
    director().scheduler().scheduleOnce(this, key, std::move(fn), delay, !running_);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = existingDirector(); d && usedScheduler_) d->scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = existingDirector();
    return d && usedScheduler_ && d->scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    if (Director* d = existingDirector(); d && usedScheduler_) d->scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority) {
    usedScheduler_ = true;
    // The lambda holds a bare pointer to the node. The destructor's unregistering keeps it from
    // being called on a dead node, and depends on usedScheduler_ being set above.
    director().scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); },
                                                          !running_);
}

void Node::unscheduleUpdate() {
    if (Director* d = existingDirector(); d && usedScheduler_) d->scheduler().unscheduleUpdate(this);
}

void Node::pauseSchedulerAndActions() {
    if (Director* d = existingDirector(); d && usedScheduler_) {
        d->scheduler().pauseTarget(this);
        d->actionManager().pauseTarget(this);
    }
}

void Node::resumeSchedulerAndActions() {
    if (Director* d = existingDirector(); d && usedScheduler_) {
        d->scheduler().resumeTarget(this);
        d->actionManager().resumeTarget(this);
    }
}

std::shared_ptr<Action> Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    usedScheduler_ = true;
    director().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(const std::shared_ptr<Action>& action) {
    // An action that runs on another node is left alone.
    if (!action || action->target() != this) return;
    if (Director* d = existingDirector()) d->actionManager().removeAction(action);
}

void Node::stopAllActions() {
    if (Director* d = existingDirector(); d && usedScheduler_) d->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = existingDirector(); d && usedScheduler_) d->actionManager().removeActionByTag(tag, this);
}

std::shared_ptr<Action> Node::getActionByTag(int tag) const {
    Director* d = existingDirector();
    return d && usedScheduler_ ? d->actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::numberOfRunningActions() const {
    Director* d = existingDirector();
    return d && usedScheduler_ ? d->actionManager().numberOfRunningActionsInTarget(this) : 0;
}

// Drawing

void Node::transform() {
    Mat4 m = Mat4::fromAffine(nodeToParentTransform());
    // Element 14 is the z translation of a column-major matrix.
    if (vertexZ_ != 0) m.m[14] = vertexZ_;
    modelViewStack().mult(m);
}

void Node::visit() {
    if (!visible_) return;
    ++g_visitDepth;
    MatrixStack& mv = modelViewStack();
    mv.push();
    transform();
    // Must come before the loops: the first one stops at the first child with z >= 0 and relies on
    // the order. With z values -1, 0 and 2, the child at -1 is drawn, then the node, then 0 and 2.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size(); ++i) {
        if (children_[i]->zOrder_ >= 0) break;
        // The copy keeps the child alive if its visit removes it from the list.
        auto c = children_[i];
        visitChild(*c);
    }
    draw();
    for (; i < children_.size(); ++i) {
        auto c = children_[i];
        visitChild(*c);
    }
    mv.pop();
    if (--g_visitDepth == 0) gl::StateCache::shared().flushPendingDraws();
}

void Node::visitChild(Node& child) { child.visit(); }

// Transforms

AffineTransform Node::nodeToParentTransform() const {
    double x = position_.x, y = position_.y;
    // Adding the anchor offset cancels the shift below, so at scale 1 without rotation the node's
    // origin lands on its position.
    if (ignoreAnchor_) {
        x += anchorInPoints_.x;
        y += anchorInPoints_.y;
    }
    // Steps apply in this order: anchor to the origin, scale, rotate, move to the position. For a
    // 100 x 40 node with anchor (0.5, 0.5), scale 2 and position (200, 100), corner (0, 0) goes to
    // (-50, -20), (-100, -40) and then (100, 60).
    AffineTransform t = AffineTransform::translation(-anchorInPoints_.x, -anchorInPoints_.y);
    t = t.concat(AffineTransform::scaling(scaleX_, scaleY_));
    // Negated because rotation_ is clockwise while positive angles turn counter-clockwise: 90
    // degrees becomes -pi/2.
    if (rotation_ != 0) t = t.concat(AffineTransform::rotation(-double(rotation_) * std::numbers::pi / 180.0));
    return t.concat(AffineTransform::translation(x, y));
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Walks from the node up to the root, so each parent's transform applies after its child's. It
    // is recomputed on each call and does not use the model-view stack, so it also works outside
    // visit().
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(Point worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(Point nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// With the anchor at (50, 20) in points, node-space point (50, 20) becomes (0, 0).
Point Node::convertToNodeSpaceAR(Point worldPoint) const { return convertToNodeSpace(worldPoint) - anchorInPoints_; }

Point Node::convertToWorldSpaceAR(Point nodePoint) const { return convertToWorldSpace(nodePoint + anchorInPoints_); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

} // namespace engine
