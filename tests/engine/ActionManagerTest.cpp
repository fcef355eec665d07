// The action manager with real actions on nodes of a running scene: pausing with
// the node, stopping on cleanup, stopping from inside a callback, counting, tags,
// actions added mid-frame and nodes that remove themselves.
#include "engine/ActionManager.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace {

using testing_support::WatchedNode;

using engine::CallFunc;
using engine::MoveBy;
using engine::Node;
using engine::Vec2;

// The expectations count on `step(60)` adding up to one second, so a one-second move of 60 units
// goes one unit further with each step. The running scene and `step` come from the fixture, and
// `manager()` reaches the manager of the same director that the nodes register with.
class ActionManagerTest : public testing_support::SceneFixture {
protected:
    // A null parent means the scene itself. The pointer returned does not own the node, so a test
    // that detaches a node and goes on using it has to hold a RefPtr of its own.
    Node* addNode(Node* parent = nullptr) {
        Node* n = Node::create();
        (parent ? parent : scene)->addChild(n);
        return n;
    }
    static engine::ActionManager* manager() { return engine::Director::getInstance()->getActionManager(); }
};

TEST_F(ActionManagerTest, ActionsPauseAndResumeWithTheNode) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1.0f, Vec2{60.0f, 0.0f}));
    step(15);
    n->pause();
    step(100);
    // Without the pause, the 100 steps would have finished the move long ago. It has to stand at
    // 15 of 60 and later need exactly the 45 steps that were left.
    EXPECT_NEAR(n->getPositionX(), 15.0f, 1e-3f);
    n->resume();
    step(45);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionManagerTest, ActionsHoldWhileTheNodeIsOffTheSceneAndGoOnWhenItReturns) {
    Node* holder = addNode();
    // The RefPtr keeps `n` alive between `removeChild` and the later `addChild`, when no parent
    // holds it.
    engine::RefPtr<Node> n = Node::create();
    Node* child = addNode(n.get());  // a child's actions follow its parent off and on
    holder->addChild(n.get());
    n->runAction(MoveBy::create(1.0f, Vec2{60.0f, 0.0f}));
    child->runAction(engine::FadeTo::create(1.0f, 0));
    step(30);
    // Passing false is what lets the actions survive the removal. With cleanup they would be
    // stopped for good, as the next test shows.
    holder->removeChild(n.get(), /*cleanup=*/false);
    step(100);
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
    // Half of a fade from 255 to 0 is 127.5, so the tolerance of 1 accepts either way of rounding.
    EXPECT_NEAR(child->getOpacity(), 128, 1);
    // An action started while off the scene waits too.
    int calls = 0;
    n->runAction(CallFunc::create([&] { ++calls; }));
    step(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(n.get());
    // Both one-second actions had done 30 frames before the removal, so these 30 finish them,
    // provided the time spent off the scene was not counted.
    step(30);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerTest, RemovingANodeWithCleanupStopsItsActionsAndItsChildren) {
    Node* n = addNode();
    Node* child = addNode(n);
    int calls = 0;
    n->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    child->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    // Taken after both actions have started, so the removal must lower it by exactly two. The
    // Sequence and the RepeatForever each count as one action, whatever they wrap.
    const int before = manager()->getNumberOfRunningActions();
    // Three steps are 0.05 s, short of the first callback at 0.1 s. A later removal would let
    // `calls` rise before the check.
    step(3);
    n->removeFromParent();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), before - 2);
    step(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionManagerTest, StoppingAnActionFromItsOwnCallbackIsSafe) {
    Node* n = addNode();
    struct Case {
        const char* name;
        int stopHow;  // 0: stopAction, 1: stopAllActions, 2: stopActionByTag
    };
    // The three cases share one node, so its position is put back at the start of each round; the
    // run before leaves x at 1.
    for (const Case& c : {Case{"stopAction", 0}, Case{"stopAllActions", 1}, Case{"stopActionByTag", 2}}) {
        SCOPED_TRACE(c.name);
        n->setPosition(0.0f, 0.0f);
        int after = 0;
        // Declared ahead of `runAction` because the callback captures it by reference. It has its
        // value by the time a step runs the callback.
        engine::Action* self = nullptr;
        self = n->runAction(engine::Repeat::create(
            engine::Sequence::create(
                MoveBy::create(0.1f, Vec2{1.0f, 0.0f}), CallFunc::create([&, how = c.stopHow] {
                    // These calls come from inside the action that they stop, while its Sequence
                    // and the Repeat around it are in the middle of a step.
                    if (how == 0) n->stopAction(self);
                    if (how == 1) n->stopAllActions();
                    if (how == 2) n->stopActionByTag(7);
                }),
                CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, Vec2{1.0f, 0.0f})),
            5));
        // The tag must be set before the first step, or `stopActionByTag(7)` would find nothing to
        // stop.
        self->setTag(7);
        // Left alone, five rounds of 0.2 s would fill this second and end at x 10. Stopping at the
        // first callback leaves x at 1 and keeps the call that follows from running.
        step(60);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(n->getPositionX(), 1.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionManagerTest, CountsAndTagsFollowTheRunningActions) {
    Node* a = addNode();
    Node* b = addNode();
    // Counts are compared with this baseline, so actions that the test did not start itself cannot
    // upset them.
    const int before = manager()->getNumberOfRunningActions();
    engine::Action* slow = a->runAction(MoveBy::create(1.0f, Vec2{1.0f, 0.0f}));
    slow->setTag(1);
    engine::Action* quick = a->runAction(engine::FadeOut::create(0.25f));
    quick->setTag(2);
    engine::Action* sameTag = a->runAction(engine::RotateBy::create(0.5f, 9.0f));
    sameTag->setTag(2);
    // This repeats the tag of `slow` on another node. Tags are looked up per node, so the two do
    // not interfere.
    b->runAction(engine::Show::create())->setTag(1);

    EXPECT_EQ(a->getNumberOfRunningActions(), 3);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), before + 4);
    EXPECT_EQ(a->getActionByTag(1), slow);
    EXPECT_EQ(a->getActionByTag(2), quick);  // the first of that tag
    EXPECT_EQ(a->getActionByTag(3), nullptr);

    step(1);  // the Show is done
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_EQ(b->getActionByTag(1), nullptr);
    // That makes 15 steps, or 0.25 s: the fade has ended while the 0.5 s rotation still runs, and
    // the lookup of tag 2 moves on to it.
    step(14);  // the fade is done
    EXPECT_EQ(a->getActionByTag(2), sameTag);
    a->stopAllActionsByTag(2);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1);
    a->stopActionByTag(1);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), before);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAFrameFirstStepOnTheNextFrame) {
    // a's callback starts actions on itself, on b (which already runs an action and
    // comes later in the manager's order) and on a fresh node c. None of them may
    // act in the frame they were added in.
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // The long delays give `a` and `b` a running action before the frame under test, while `c` has
    // none. That covers adding to a known target as well as to a new one.
    a->runAction(engine::DelayTime::create(10.0f));
    b->runAction(engine::DelayTime::create(10.0f));
    std::vector<std::string> log;
    auto note = [&log](const char* what) {
        return CallFunc::create([&log, what] {
            log.push_back(std::string(what) + "@" +
                          std::to_string(engine::Director::getInstance()->getTotalFrames()));
        });
    };
    step(1);
    // The frame counter must still read this value while the next step runs the actions. With
    // `addedOn` at 5, the log has to be added@5, a@6, b@6, c@6.
    const uint64_t addedOn = engine::Director::getInstance()->getTotalFrames();
    a->runAction(CallFunc::create([&] {
        log.push_back("added@" + std::to_string(addedOn));
        a->runAction(note("a"));
        b->runAction(note("b"));
        c->runAction(note("c"));
    }));
    // The first step runs the callback that adds the actions and the second runs what it added.
    // Comparing the whole vector checks the order too.
    step(2);
    const std::string next = std::to_string(addedOn + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"added@" + std::to_string(addedOn), "a@" + next, "b@" + next,
                                             "c@" + next}));
}

TEST_F(ActionManagerTest, ANodeThatRemovesItselfIsFreedAtTheEndOfTheFrame) {
    bool freed = false;
    // No RefPtr is taken, since one would keep the node from being freed. The flag has to outlive
    // the node that writes to it.
    Node* n = WatchedNode::create(&freed);
    Node* child = addNode(n);
    scene->addChild(n);
    bool childMovedAfter = false;
    // The move lasts six frames, so RemoveSelf acts on the sixth. `childMovedAfter` is set by the
    // call behind RemoveSelf: it tells whether the sequence went on after the removal, not whether
    // the child moved.
    n->runAction(engine::Sequence::create(MoveBy::create(0.1f, Vec2{5.0f, 0.0f}),
                                          engine::RemoveSelf::create(),
                                          CallFunc::create([&] { childMovedAfter = true; })));
    child->runAction(MoveBy::create(1.0f, Vec2{1.0f, 0.0f}));
    // A later node's callback in the same frame must not see a freed node.
    Node* later = addNode();
    // A vector instead of a single flag also shows how often the callback ran: the check wants
    // exactly one entry. This delay ends on the same sixth frame as the move of `n`.
    std::vector<bool> freedSeenByLater;
    later->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                              CallFunc::create([&] { freedSeenByLater.push_back(freed); })));
    const int liveBefore = engine::Ref::liveCount();
    step(5);
    EXPECT_FALSE(freed);
    step(1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(freedSeenByLater, std::vector<bool>{false});
    EXPECT_FALSE(childMovedAfter);
    // What is left is `later`; `n` went and took its child along.
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0);
    EXPECT_LT(engine::Ref::liveCount(), liveBefore);  // node, child and their actions are gone
    step(10);
}

}  // namespace

TEST_F(ActionManagerTest, ManyTargetsComingAndGoingEachKeepTheirOwnActions) {
    // Hundreds of targets, started and stopped in a scrambled order and started
    // again: every target must still find exactly its own actions.
    constexpr int kTargets = 300;
    std::vector<Node*> nodes;
    nodes.reserve(kTargets);
    for (int i = 0; i < kTargets; ++i) nodes.push_back(addNode());
    // Tag i marks the move and i + 300 the fade, so no two actions share a tag. They last 10 s and
    // the test steps three frames, so counts change through starts and stops alone.
    auto start = [&](int i) {
        nodes[i]->runAction(MoveBy::create(10.0f, Vec2{1.0f, 0.0f}))->setTag(i);
        if (i % 3 == 0) nodes[i]->runAction(engine::FadeOut::create(10.0f))->setTag(i + kTargets);
    };
    auto expected = [](int i) { return i % 3 == 0 ? 2 : 1; };
    for (int i = 0; i < kTargets; ++i) start(i);
    std::vector<bool> running(kTargets, true);
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kTargets; ++k) {
            // 97 is odd and 300 even, so the nodes picked for stopping are the even ones in all
            // three rounds. Round 0 starts them again, round 1 leaves them stopped, and round 2
            // calls `stopAllActions` on idle nodes before starting them once more.
            const int i = (k * 97 + round * 31) % kTargets;  // 97 is prime to 300: each once
            if ((k + round) % 2 == 0) {
                nodes[i]->stopAllActions();
                running[i] = false;
            }
        }
        // Checked before anything restarts, so a stop that hit a neighbour's actions shows up here
        // and is not hidden by the starts below.
        for (int i = 0; i < kTargets; ++i) {
            ASSERT_EQ(nodes[i]->getNumberOfRunningActions(), running[i] ? expected(i) : 0) << "node " << i;
        }
        for (int i = 0; i < kTargets; ++i)
            if (!running[i] && (i + round) % 2 == 0) {
                start(i);
                running[i] = true;
            }
        step(1);
        for (int i = 0; i < kTargets; ++i) {
            ASSERT_EQ(nodes[i]->getNumberOfRunningActions(), running[i] ? expected(i) : 0) << "node " << i;
            if (!running[i]) continue;
            // The right count alone could still be made of another node's actions, so the tag and
            // the original target are checked as well.
            engine::Action* own = nodes[i]->getActionByTag(i);
            ASSERT_NE(own, nullptr) << "node " << i;
            EXPECT_EQ(own->getOriginalTarget(), nodes[i]);
        }
    }
}
