/*
 * Sends touches and keys straight to the dispatcher and compares the order in which listeners log
 * them. listen() ties a logging listener to a node, and tap() takes one finger through its three
 * phases. Listeners on nodes are asked in reverse drawing order, so the topmost comes first. Those
 * that return true from the began callback go on to hear the later phases of that touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Node.h"

namespace {

using engine::EventListenerKeyboard;
using engine::EventListenerTouchOneByOne;
using engine::Node;

class EventDispatcherTest : public testing_support::SceneFixture {
protected:
    engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    // A node with a touch listener that logs its phases under `name`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value because the listener lives on after listen()
        // returns; the log is reached through the fixture.
        l->onTouchBegan = [this, name, claim](engine::Touch*, engine::Event*) {
            // Logged before the answer is given, so a listener that declines the touch still shows
            // that it was asked.
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + ":ended"); };
        // Binds the listener to the node, whose place in the scene sets its turn and whose pausing
        // or removal silences it.
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    void tap() {
        dispatcher()->touchBegan(0, {10, 10});
        dispatcher()->touchMoved(0, {12, 10});
        dispatcher()->touchEnded(0, {12, 10});
    }

    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, NodeDrawnOnTopHearsFirstAndSwallowingStopsTheTouch) {
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    listen(below, "below", true, false);
    listen(above, "above", true, true);
    tap();
    // The lower listener would have claimed the touch but is not even asked, since the upper one
    // swallowed it at the start.
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:moved", "above:ended"}));
}

TEST_F(EventDispatcherTest, EveryClaimerHearsMovesAndEndsWithoutSwallowing) {
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    listen(below, "below", true, false);
    // Having declined, it hears no move and no end; those go to the lower listener alone.
    listen(above, "above", false, false);  // does not claim
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began", "below:moved", "below:ended"}));
}

TEST_F(EventDispatcherTest, ChildrenHearBeforeParentsAndNegativeZBehind) {
    Node* parent = Node::create();
    Node* behind = Node::create();
    Node* front = Node::create();
    scene->addChild(parent);
    // A child with negative z is drawn before its parent, so it hears after the parent, while the
    // child in front hears before it.
    parent->addChild(behind, -1);
    parent->addChild(front, 1);
    listen(parent, "parent", false, false);
    listen(behind, "behind", false, false);
    listen(front, "front", false, false);
    auto* fixedFirst = EventListenerTouchOneByOne::create();
    fixedFirst->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        log.push_back("fixed:-1");
        return false;
    };
    // A negative fixed priority comes before the listeners tied to nodes, although this one is
    // added last.
    dispatcher()->addEventListenerWithFixedPriority(fixedFirst, -1);
    dispatcher()->touchBegan(0, {0, 0});
    // No listener claimed the touch, so its end adds nothing to the log.
    dispatcher()->touchEnded(0, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"fixed:-1", "front:began", "parent:began", "behind:began"}));
}

TEST_F(EventDispatcherTest, PausedAndDetachedNodesHearNothing) {
    Node* node = Node::create();
    // Keeps the node alive while it is out of the scene, so that it can be added again.
    engine::RefPtr<Node> keep(node);
    scene->addChild(node);
    listen(node, "n", true, true);
    node->pause();
    tap();
    EXPECT_TRUE(log.empty());
    node->resume();
    tap();
    // One entry each for began, moved and ended.
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    // Removal without cleanup leaves the listener registered but silent.
    node->removeFromParentAndCleanup(false);
    tap();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);  // listeners come back with the node
    tap();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventDispatcherTest, ListenerRemovingItsNodeMidTouchIsSafe) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        node->removeFromParent();  // frees the node and removes its listener
        return true;
    };
    // The touch was claimed, so this would normally run; with the node gone it must not.
    l->onTouchEnded = [&](engine::Touch*, engine::Event*) { log.push_back("ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    dispatcher()->touchBegan(0, {0, 0});
    step(1);  // the node is released with the frame
    dispatcher()->touchEnded(0, {0, 0});
    EXPECT_TRUE(log.empty());
    // The listener has to be gone from the dispatcher as well, not merely skipped.
    EXPECT_EQ(dispatcher()->listenerCount(), 0);
}

TEST_F(EventDispatcherTest, OneTouchAtATime) {
    Node* node = Node::create();
    scene->addChild(node);
    listen(node, "n", true, true);
    dispatcher()->touchBegan(0, {0, 0});
    dispatcher()->touchBegan(1, {5, 5});  // a second finger is ignored
    // The lift of the ignored finger must not end the first touch, which logs its own end
    // afterwards.
    dispatcher()->touchEnded(1, {5, 5});
    dispatcher()->touchEnded(0, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:ended"}));
}

TEST_F(EventDispatcherTest, KeysReachListenersUntilOneStopsThem) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    for (auto [node, name, stop] : {std::tuple{a, "a", false}, std::tuple{b, "b", true}}) {
        auto* k = EventListenerKeyboard::create();
        // Name and flag are copied into the lambda, since the loop's bindings are gone by the time
        // a key arrives.
        k->onKeyReleased = [this, name = std::string(name), stop = stop](engine::KeyCode code,
                                                                         engine::Event* e) {
            log.push_back(name + ":" + std::to_string(static_cast<int>(code)));
            if (stop) e->stopPropagation();
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(k, node);
    }
    dispatcher()->keyReleased(engine::KeyCode::Escape);
    // Node b has the higher z, hears the key first and stops it, so a logs nothing. The 6 is the
    // numeric value of Escape.
    EXPECT_EQ(log, (std::vector<std::string>{"b:6"}));
    // Backspace counts as a back key too.
    EXPECT_TRUE(engine::isBackKey(engine::KeyCode::Backspace));
}

}  // namespace
