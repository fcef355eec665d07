/*
 * Checks actions that take no time: visibility changes, placing, function calls and self-removal.
 * Each test hands them to a node with `runAction`, which changes nothing by itself, and then steps
 * the scene so that they act. The visibility cases come from a table that also gives the state
 * after the reverse, while the removal test watches when nodes are freed and what happens to the
 * rest of a sequence.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <functional>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using testing_support::WatchedNode;

using engine::Node;
using engine::Vec2;

class ActionsInstantTest : public testing_support::SceneFixture {};

TEST_F(ActionsInstantTest, VisibilityAndPlaceActOnTheFirstStepAndReverseSensibly) {
    // `make` builds a fresh action for its case. Toggling a hidden node goes false, true, false,
    // whereas the reverse of Show is expected to leave the node hidden.
    struct Case {
        const char* name;
        std::function<engine::ActionInstant*()> make;
        bool visibleBefore;
        bool visibleAfter;
        bool visibleAfterReverse;
    };
    const Case cases[] = {
        {"Show", [] { return engine::Show::create(); }, false, true, false},
        {"Hide", [] { return engine::Hide::create(); }, true, false, true},
        {"ToggleVisibility on a hidden node", [] { return engine::ToggleVisibility::create(); }, false, true,
         false},
        {"ToggleVisibility on a shown node", [] { return engine::ToggleVisibility::create(); }, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->setVisible(c.visibleBefore);
        engine::ActionInstant* action = c.make();
        // Held by a RefPtr because a frame passes before it is run.
        const engine::RefPtr<engine::ActionInstant> reversed = action->reverse();
        ASSERT_TRUE(reversed);
        n->runAction(action);
        EXPECT_EQ(n->isVisible(), c.visibleBefore) << "acted before its step";
        step(1);
        EXPECT_EQ(n->isVisible(), c.visibleAfter);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        n->runAction(reversed.get());
        step(1);
        EXPECT_EQ(n->isVisible(), c.visibleAfterReverse);
        n->removeFromParent();
    }

    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(engine::Place::create(Vec2{-4.5f, 7.25f}));
    step(1);
    EXPECT_EQ(n->getPosition(), (Vec2{-4.5f, 7.25f}));
    EXPECT_EQ(engine::Place::create(Vec2{})->reverse(), nullptr);
}

TEST_F(ActionsInstantTest, CallFuncRunsOnceAndCallFuncNGetsItsNode) {
    int calls = 0;
    Node* seen = nullptr;
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(engine::CallFunc::create([&] { ++calls; }));
    n->runAction(engine::CallFuncN::create([&](Node* node) { seen = node; }));
    n->runAction(engine::CallFunc::create(nullptr));  // an empty function is a harmless placeholder
    n->runAction(engine::CallFuncN::create(nullptr));
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, n);
    // Three more steps show that a finished call does not come round again.
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // Clones and reverses call the same function.
    engine::CallFunc* original = engine::CallFunc::create([&] { ++calls; });
    // The clone and the reverse run here but `original` does not, so the count goes from 1 to 3.
    n->runAction(original->clone());
    n->runAction(original->reverse());
    step(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsInstantTest, RemoveSelfWithCleanupFreesTheNodeAndWithoutKeepsItsActionsPaused) {
    bool freed = false;
    // Held as a plain pointer so that the removal can free the node within the step. The second
    // half takes a RefPtr because there the node must survive.
    Node* n = WatchedNode::create(&freed);
    scene->addChild(n);
    n->runAction(engine::RemoveSelf::create());
    step(1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(scene->getChildrenCount(), 0);

    bool keptFreed = false;
    engine::RefPtr<Node> kept = WatchedNode::create(&keptFreed);
    scene->addChild(kept.get());
    // Passing false removes the node without stopping its actions, so the move behind RemoveSelf
    // is still pending.
    kept->runAction(engine::Sequence::create(engine::RemoveSelf::create(false),
                                             engine::MoveBy::create(0.5f, Vec2{30.0f, 0.0f})));
    step(1);
    EXPECT_FALSE(keptFreed);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1);  // kept, paused while off the scene
    // Read from the node and not assumed to be 0, so the check is that x stays put while the node
    // is off the scene.
    const float x = kept->getPositionX();
    step(60);
    EXPECT_EQ(kept->getPositionX(), x);
    scene->addChild(kept.get());
    // The move lasts 0.5 s, so 30 frames back on the scene are enough to complete it.
    step(30);
    EXPECT_EQ(kept->getPositionX(), 30.0f);
    // Free it while the flag it writes to is still alive.
    kept->removeFromParent();
    // The scene's reference went with the line above, so this drops the last one.
    kept.reset();
    EXPECT_TRUE(keptFreed);
}

}  // namespace
