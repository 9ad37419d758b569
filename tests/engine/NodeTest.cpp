// Scene graph without drawing: child order, lifecycle, transforms.
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Matrix.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/foundation/Log.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Records its name when drawn and its lifecycle calls.
class Probe : public Node {
public:
    // The log is borrowed, not owned, so the vector must outlive the probe. Each test declares its
    // vector before any node, and locals are destroyed in reverse order.
    Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void draw() override { log_->push_back(name_); }
    // The base call comes first and enters the children, so a child logs before its parent:
    // "a1:enter" precedes "a:enter". Swapping the two lines would reverse the order the lifecycle
    // test expects.
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + ":enter");
    }
    // Here the name is logged before the base call passes the exit down, so a parent logs before
    // its children, the mirror of onEnter().
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Node::onExit();
    }
    // Same order as onExit(): this node first, then whatever the base call reaches.
    void cleanup() override {
        log_->push_back(name_ + ":cleanup");
        Node::cleanup();
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};


class NodeTest : public EngineTest {};

// The root is a plain Node and logs nothing, so the log holds just the probes in the order their
// draw() ran.
TEST_F(NodeTest, EqualZDrawsInArrivalOrderLatestOnTop) {
    std::vector<std::string> log;
    auto root = Node::create();
    root->addChild(std::make_shared<Probe>("a", &log), 100);
    root->addChild(std::make_shared<Probe>("b", &log), 100);
    auto c = std::make_shared<Probe>("c", &log);
    // c arrives after a and b but has a lower z, so it must sort in front of both. It is kept in a
    // variable because the reorder below needs it.
    root->addChild(c, 50);
    root->addChild(std::make_shared<Probe>("d", &log), -1);
    root->addChild(std::make_shared<Probe>("e", &log), 100);
    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"d", "c", "a", "b", "e"}));

    // A reorder to an equal z counts as a new arrival: c goes on top of the 100s.
    log.clear();
    // c moves from z 50 to 100, where a, b and e already are. Had it kept its original place among
    // arrivals, it would land between b and e.
    root->reorderChild(c, 100);
    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"d", "a", "b", "e", "c"}));

    // Children with z < 0 draw before their parent, the others after.
    log.clear();
    auto parent = std::make_shared<Probe>("p", &log);
    parent->addChild(std::make_shared<Probe>("under", &log), -5);
    // Zero is the boundary: it is not negative, so this child draws after its parent.
    parent->addChild(std::make_shared<Probe>("over", &log), 0);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"under", "p", "over"}));

    // Invisible nodes are skipped with their children.
    log.clear();
    parent->setVisible(false);
    parent->visit();
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTest, TagsLookupAndRemoval) {
    std::vector<std::string> log;
    auto root = Node::create();
    auto a = std::make_shared<Probe>("a", &log);
    // The arguments are child, z and tag. Both children share z 0, so only the tag tells them
    // apart in the lookups.
    root->addChild(a, 0, 1000);
    root->addChild(std::make_shared<Probe>("b", &log), 0, 1001);
    EXPECT_EQ(root->getChildByTag(1000), a);
    EXPECT_EQ(a->parent(), root.get());
    EXPECT_EQ(root->getChildByTag(7), nullptr);

    // The test still holds a, so its parent pointer can be checked after the removal. The root
    // never entered, so a is not running and logs a clean-up without an exit.
    root->removeChildByTag(1000);  // with clean-up
    EXPECT_EQ(root->getChildByTag(1000), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:cleanup"}));

    log.clear();
    // Passing false skips the clean-up, so a child that never ran leaves the log empty.
    root->removeChildByTag(1001, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(root->childrenCount(), 0u);

    // A node with a parent is not added twice.
    auto other = Node::create();
    // The removal above cleared a's parent, which is why it can be added again here.
    root->addChild(a);
    {
        // The capture lives only in this block, around the one call that is expected to complain.
        foundation::Log::Capture capture;
        other->addChild(a);
        EXPECT_TRUE(capture.contains("already has a parent"));
    }
    // The refused add must leave both sides as they were: a keeps its first parent and the other
    // node gains no child.
    EXPECT_EQ(a->parent(), root.get());
    EXPECT_EQ(other->childrenCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto a = std::make_shared<Probe>("a", &log);
    scene->addChild(a);
    // The grandchild is attached before the scene runs, so entering the scene has to reach it
    // through a.
    a->addChild(std::make_shared<Probe>("a1", &log));
    EXPECT_TRUE(log.empty());  // not running yet

    scene->onEnter();
    EXPECT_EQ(log, (std::vector<std::string>{"a1:enter", "a:enter"}));
    EXPECT_TRUE(a->isRunning());

    // Added to a running parent: enters at once.
    log.clear();
    auto b = std::make_shared<Probe>("b", &log);
    scene->addChild(b);
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter"}));

    // Removed with clean-up: exits, then cleans up (children too).
    log.clear();
    // The exit pass covers the whole subtree before any clean-up starts, so no node is cleaned up
    // while part of its subtree is still running. The local pointer keeps a alive for the check on
    // isRunning().
    scene->removeChild(a, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "a1:exit", "a:cleanup", "a1:cleanup"}));
    EXPECT_FALSE(a->isRunning());
}

// One row of the transform table. expectedInParent is where local lands in the parent's space, not
// in the world; the test derives the world point from it.
struct TransformCase {
    const char* name;
    Point position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Point local, expectedInParent;
};

TEST_F(NodeTest, TransformsMapPointsInAndOut) {
    // Each expected point is (local - anchor * size), scaled, turned, then moved by position. For
    // "scale about anchor": (100, 50) - (50, 25) = (50, 25), times (2, 3) is (100, 75), plus (100,
    // 100) is (200, 175). In the last row (10, 0) is mirrored to (-20, 0) before the clockwise
    // turn, which gives the minus on x and the plus on y. With the anchor ignored, position places
    // the node's origin instead.
    const TransformCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}},
        {"anchor centre", {100, 100}, {0.5, 0.5}, {100, 50}, 1, 1, 0, false, {0, 0}, {50, 75}},
        {"ignore anchor", {100, 100}, {0.5, 0.5}, {100, 50}, 1, 1, 0, true, {0, 0}, {100, 100}},
        {"scale about anchor", {100, 100}, {0.5, 0.5}, {100, 50}, 2, 3, 0, false, {100, 50}, {200, 175}},
        {"mirror x", {100, 100}, {0.5, 0.5}, {100, 50}, -1, 1, 0, false, {100, 25}, {50, 100}},
        {"mirror y", {0, 0}, {0, 0}, {10, 10}, 1, -2, 0, false, {3, 4}, {3, -8}},
        // Clockwise: +x turns towards -y.
        {"rotate 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        {"rotate 30 mirrored", {50, 60}, {0.5, 0.5}, {20, 20}, -2, 1, 30, false, {20, 10}, {50 - 20 * std::cos(M_PI / 6), 60 + 20 * std::sin(M_PI / 6)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Node::create();
        // An offset and a half scale make parent space and world space differ, so a conversion
        // that skipped the parent would fail.
        parent->setPosition({7, -3});
        parent->setScale(0.5f);
        auto n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        parent->addChild(n);

        Point p = n->nodeToParentTransform().apply(c.local);
        EXPECT_NEAR(p.x, c.expectedInParent.x, 1e-4);
        EXPECT_NEAR(p.y, c.expectedInParent.y, 1e-4);

        // World = parent's transform on top; converting back lands on the start.
        Point world = n->convertToWorldSpace(c.local);
        // For "plain", the parent point (15, 25) becomes (7 + 7.5, -3 + 12.5) = (14.5, 9.5) in the
        // world.
        EXPECT_NEAR(world.x, 7 + 0.5 * c.expectedInParent.x, 1e-4);
        EXPECT_NEAR(world.y, -3 + 0.5 * c.expectedInParent.y, 1e-4);
        Point back = n->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
        // The AR variant measures from the anchor point rather than the origin. In "anchor centre"
        // the local x of 0 becomes 0 - 0.5 * 100 = -50.
        Point ar = n->convertToNodeSpaceAR(world);
        EXPECT_NEAR(ar.x, c.local.x - c.anchor.x * c.size.width, 1e-4);

        // The model-view matrix of a visit is the same transform.
        modelViewStack().reset();
        // The parent's matrix goes on first by hand, because n->transform() multiplies in only the
        // node's own. The order matters: the top must be parent times node.
        modelViewStack().mult(Mat4::fromAffine(parent->nodeToParentTransform()));
        n->transform();
        Point m = modelViewStack().top().apply(c.local);
        EXPECT_NEAR(m.x, world.x, 1e-3);
        EXPECT_NEAR(m.y, world.y, 1e-3);
        // The stack is shared, so the last case must not leave its matrices behind for other
        // tests.
        modelViewStack().reset();
    }
}

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5, 0.5});
    n->setPosition({200, 100});
    // The size becomes 200 x 100 around (200, 100), so the box starts at (100, 50). Negative scale
    // must not yield a negative width or height.
    n->setScale(-2);  // mirrored both ways: same box
    Rect b = n->boundingBox();
    EXPECT_NEAR(b.minX(), 100, 1e-9);
    EXPECT_NEAR(b.minY(), 50, 1e-9);
    EXPECT_NEAR(b.size.width, 200, 1e-9);
    EXPECT_NEAR(b.size.height, 100, 1e-9);

    n->setScale(1);
    // A quarter turn swaps the sides: 100 x 50 becomes 50 x 100 around the same centre, so minX is
    // 200 - 25 = 175.
    n->setRotation(90);
    b = n->boundingBox();
    EXPECT_NEAR(b.minX(), 175, 1e-9);
    EXPECT_NEAR(b.size.width, 50, 1e-9);
    EXPECT_NEAR(b.size.height, 100, 1e-9);
}

} // namespace
