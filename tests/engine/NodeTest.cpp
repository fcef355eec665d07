/*
 * Checks the scene graph: child order, transforms, cascading colour and opacity, enter and exit
 * notifications, timers and reference counting. Nodes join the fixture's scene when a test depends
 * on running state, because updates and notifications happen only there. Time moves on through
 * step(), 1/60 s at a time, so expected timer calls can be counted in steps. Nodes made with
 * create() belong to the release pool until something else holds them, which the reference
 * counting test measures directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

using engine::Node;
using engine::Vec2;

class NodeTest : public testing_support::SceneFixture {};

// Records the notifications a node receives, in order.
class LoggingNode : public Node {
public:
    static LoggingNode* create(std::vector<std::string>* log, std::string name) {
        auto* n = engine::createObject<LoggingNode>();
        n->log_ = log;
        n->setName(std::move(name));
        return n;
    }
    // The base call comes first and passes the notification to the children, so a child's entry is
    // logged before its parent's.
    void onEnter() override {
        Node::onEnter();
        log_->push_back(getName() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(getName() + ":finished");
    }
    // The entry is written before the base call, so a parent is logged ahead of its children, the
    // reverse of entering.
    void onExit() override {
        log_->push_back(getName() + ":exit");
        Node::onExit();
    }

private:
    ENGINE_ALLOW_CREATE;
    LoggingNode() = default;
    // Not owned: the vector has to outlive the node, which still writes to it when it leaves the
    // scene.
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(NodeTest, ChildrenAreOrderedByZWithTiesInOrderOfArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, "a");
    parent->addChild(b, 0, "b");
    parent->addChild(c, 1, "c");
    parent->addChild(d, -1, "d");
    auto names = [&] {
        std::string s;
        for (Node* n : parent->getChildren()) s += n->getName();
        return s;
    };
    // d has order -1 and b has 0. a and c share order 1 and keep the sequence in which they were
    // added.
    EXPECT_EQ(names(), "dbac");
    b->setLocalZOrder(1);  // re-ordered children go after the others of their order
    EXPECT_EQ(names(), "dacb");
    EXPECT_EQ(parent->getChildByName("c"), c);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    parent->removeChildByName("a");
    // Removing by name takes out a alone and leaves the order of the others as it was.
    EXPECT_EQ(names(), "dcb");
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, TagsAndUserData) {
    Node* parent = Node::create();
    Node* child = Node::create();
    int payload = 5;
    // The node stores a bare pointer, so payload has to live as long as it may be read back.
    child->setUserData(&payload);
    parent->addChild(child, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(static_cast<int*>(child->getUserData()), &payload);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

TEST_F(NodeTest, TransformsAndSpaceConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    scene->addChild(parent);

    Node* child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's anchor (10, 5) sits at its position in the parent.
    Vec2 w = child->convertToWorldSpace({10, 5});
    // The parent doubles the child's position and adds its own: 100 + 2 * 10 = 120 and 50 + 2 * 10
    // = 70.
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);
    // One point to the right of the anchor turns to one point below it (clockwise).
    w = child->convertToWorldSpace({11, 5});
    // The offset (1, 0) turns into (0, -1), and the parent's scale makes it two world points, from
    // 70 down to 68.
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 68, 1e-4);
    // The inverse conversion has to undo the parent's scale as well as the child's rotation to get
    // back to (11, 5).
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 11, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    // The AR variant measures from the anchor, so its (0, 0) is the same spot as (10, 5) counted
    // from the corner.
    const Vec2 ar = child->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(ar.x, 120, 1e-4);
    EXPECT_NEAR(ar.y, 70, 1e-4);

    // Rotated by 90 degrees, the 20 x 10 box is 10 wide and 20 high around (10, 10).
    const engine::Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 5, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 15, 1e-4);
    EXPECT_NEAR(box.getMinY(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 20, 1e-4);

    // Changing a property recomputes the cached transform.
    parent->setPosition(0, 0);
    w = child->convertToWorldSpace({10, 5});
    // With the parent at the origin only its scale is left: 2 * 10 = 20 on both axes. The child
    // itself was not touched, so its world transform must follow a change in its parent.
    EXPECT_NEAR(w.x, 20, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);
}

TEST_F(NodeTest, LayersPlaceTheirCornerAtTheirPosition) {
    engine::Layer* layer = engine::Layer::create();
    layer->setPosition(30, 40);
    const Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_EQ(corner, Vec2(30, 40));
    EXPECT_EQ(layer->getContentSize(), engine::Size(1280, 720));
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, stored as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    const engine::Color3B c = child->getDisplayedColor();
    // Each channel multiplies on its own: red 255 * 128 / 255 = 128, green 128 * 255 / 255 = 128,
    // and blue is 0 because the parent has none.
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    // Switching the cascade off takes effect at once on children already attached, so the child
    // shows its own 128 again.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, EnterExitNotificationsReachTheWholeSubtree) {
    std::vector<std::string> log;
    LoggingNode* a = LoggingNode::create(&log, "a");
    LoggingNode* b = LoggingNode::create(&log, "b");
    a->addChild(b);
    EXPECT_TRUE(log.empty());  // nothing happens outside the running scene
    scene->addChild(a);
    // The whole subtree has entered before the first node is told that the transition is over.
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "a:enter", "b:finished", "a:finished"}));
    EXPECT_TRUE(a->isRunning() && b->isRunning());
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "b:exit"}));
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, ScheduleOnceUnderAKeyIsReplacedAndCancelled) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> fired;
    node->scheduleOnce([&](float) { fired.push_back("first"); }, 0.5f, "k");
    node->scheduleOnce([&](float) { fired.push_back("second"); }, 0.25f, "k");  // replaces
    EXPECT_TRUE(node->isScheduled("k"));
    // 14 steps are about 0.233 s, one step short of the delay.
    step(14);
    EXPECT_TRUE(fired.empty());
    step(1);  // 15 steps = 0.25 s
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(node->isScheduled("k"));
    step(30);
    // 45 steps, or 0.75 s, have passed, so the replaced 0.5 s timer would have fired by now if it
    // were still there.
    EXPECT_EQ(fired.size(), 1u);

    node->scheduleOnce([&](float) { fired.push_back("cancelled"); }, 0.1f, "c");
    node->unschedule("c");
    step(20);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(NodeTest, IntervalSchedulesRepeatAndPauseWithTheNode) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    float lastDt = 0;
    node->schedule(
        [&](float dt) {
            ++calls;
            lastDt = dt;
        },
        0.5f, "tick");
    step(60);
    EXPECT_EQ(calls, 2);
    // The callback receives the time since its previous call, not the length of one step.
    EXPECT_NEAR(lastDt, 0.5f, 1e-4);
    node->pause();
    step(60);
    EXPECT_EQ(calls, 2);
    node->resume();
    // The 60 steps spent paused do not count towards the interval, so the third call needs a full
    // 0.5 s after resuming.
    step(30);
    EXPECT_EQ(calls, 3);

    int limited = 0;
    // An interval of 0 means a call on every step, so the limit is reached within the 10 steps
    // below and the rest pass without a call.
    node->schedule([&](float) { ++limited; }, 0.0f, 2, 0.0f, "thrice");  // first call and 2 repeats
    step(10);
    EXPECT_EQ(limited, 3);
}

TEST_F(NodeTest, UpdateRunsEveryStepOnlyWhileRunning) {
    struct Counter : Node {
        int updates = 0;
        void update(float dt) override {
            ++updates;
            EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        }
    };
    engine::RefPtr<Counter> counter(new Counter());
    // The object starts with one reference from new and the RefPtr adds its own. Releasing the
    // first leaves the RefPtr as sole owner, so the counter can still be read after it leaves the
    // scene.
    counter->release();  // the RefPtr holds the only reference
    counter->scheduleUpdate();
    step(3);
    EXPECT_EQ(counter->updates, 0);  // not in the scene yet
    scene->addChild(counter.get());
    step(3);
    EXPECT_EQ(counter->updates, 3);
    // Even when no cleanup is asked for, a node outside the scene gets no updates.
    counter->removeFromParentAndCleanup(false);
    step(3);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(NodeTest, ScheduleAddedDuringAStepFirstRunsOnTheNextStep) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> order;
    // A delay of 0 still means the next step. If the inner timer could run in the step that adds
    // it, a callback that schedules itself again would never let the step end.
    node->scheduleOnce(
        [&](float) {
            order.push_back(1);
            node->scheduleOnce([&](float) { order.push_back(2); }, 0.0f, "inner");
        },
        0.0f, "outer");
    step(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Ref, ReleasePoolFreesWhatNobodyKept) {
    // Clears what earlier tests left behind, since objects freed later would upset the comparison
    // with this live count.
    engine::Director::getInstance()->reset();
    const int before = engine::Ref::liveCount();
    engine::RefPtr<Node> kept = Node::create();
    Node::create();  // dropped at the end of the step
    // Both nodes are still alive here: the pool holds its reference until the main loop has run.
    EXPECT_EQ(engine::Ref::liveCount(), before + 2);
    engine::Director::getInstance()->mainLoop();
    EXPECT_EQ(engine::Ref::liveCount(), before + 1);
    // The pool's reference is gone, leaving just the one held by the RefPtr.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

}  // namespace

namespace {

TEST_F(NodeTest, APausedNodeKeepsActionsStartedLaterPaused) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->pause();
    node->runAction(engine::MoveBy::create(1.0f, {60, 0}));
    step(5);
    // The action was started after pause(), so it must take up the node's paused state instead of
    // running at once.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    node->resume();
    step(5);
    // 60 points in one second is one point per step, so the five steps after resuming give 5. The
    // paused steps are not caught up.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-4);
}

}  // namespace
