// Sequence, Spawn, Repeat, RepeatForever and Speed: timing at the fixed step,
// instants at their moment, exact end states even when a step skips ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace {

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveBy;
using engine::Node;
using engine::Vec2;

// Gives each test its own zero for the director's frame counter: the director is shared, so tests
// compare differences instead of relying on its raw total.
class ActionsSequenceTest : public testing_support::SceneFixture {
protected:
    // The scene takes the node as a child, which brings it within reach of step(). The returned
    // pointer is borrowed from the scene.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // Counts completed steps, so code running inside step n reads n - 1. That is why the callbacks
    // below add 1.
    uint64_t frame() const { return engine::Director::getInstance()->getTotalFrames() - startFrame_; }
    // Frames counted from here on: the first step after this call is frame 1.
    void startCounting() { startFrame_ = engine::Director::getInstance()->getTotalFrames(); }

    uint64_t startFrame_ = 0;
};

// At 60 steps a second 0.12 s is 7.2 frames: after 7 steps the move is still short of its end, and
// the 8th step passes it.
TEST_F(ActionsSequenceTest, CallbackAfterAMoveRunsOnTheFrameTheMoveEndsWithTheNodeOnItsEndPoint) {
    Node* n = addNode();
    n->setPosition(3.0f, 4.0f);
    uint64_t calledOn = 0;
    Vec2 positionAtCall;
    startCounting();
    n->runAction(engine::Sequence::create(MoveBy::create(0.12f, Vec2{1.1f, -2.3f}), CallFunc::create([&] {
                                              calledOn =
                                                  frame() + 1;  // the frame counter moves after the step
                                              // Read inside the callback, since a look after the
                                              // step could not tell whether the end point was set
                                              // before or after the call.
                                              positionAtCall = n->getPosition();
                                          })));
    step(7);
    EXPECT_EQ(calledOn, 0u);
    step(1);
    EXPECT_EQ(calledOn, 8u);
    EXPECT_EQ(positionAtCall, (Vec2{3.0f + 1.1f, 4.0f - 2.3f}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsSequenceTest, InstantsRunWhenTheSequenceReachesThem) {
    Node* n = addNode();
    std::vector<std::string> log;
    // The callbacks hold log and n by reference, so they must not run after this test body ends;
    // the label is copied as a bare pointer, which suits string literals.
    auto mark = [&](const char* what) {
        return CallFunc::create([&log, &n, what, this] {
            log.push_back(std::string(what) + "@" + std::to_string(frame() + 1) +
                          " x=" + std::to_string(static_cast<int>(n->getPositionX())));
        });
    };
    startCounting();
    n->runAction(engine::Sequence::create(mark("start"), MoveBy::create(0.5f, Vec2{100.0f, 0.0f}),
                                          mark("middle"), engine::Hide::create(),
                                          MoveBy::create(0.5f, Vec2{100.0f, 0.0f}), mark("end")));
    // Half a second is 30 frames, so one step earlier neither "middle" nor the hide may have run.
    step(29);
    EXPECT_TRUE(n->isVisible());
    step(1);
    EXPECT_FALSE(n->isVisible());
    step(30);
    // x=0 on frame 1 shows that the instant ran ahead of the move: one frame of it covers 3.33,
    // which would be logged as 3.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1 x=0", "middle@30 x=100", "end@60 x=200"}));
    EXPECT_EQ(n->getPositionX(), 200.0f);
}

TEST_F(ActionsSequenceTest, ZeroLengthSequencesCompleteOnTheirFirstStep) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(engine::Sequence::create(CallFunc::create([&] { ++calls; }), engine::Hide::create(),
                                          CallFunc::create([&] { ++calls; })));
    n->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{}));
    n->runAction(engine::Sequence::create(DelayTime::create(0.0f), CallFunc::create([&] { ++calls; })));
    // Even the sequence without parts counts as running until a step retires it.
    EXPECT_EQ(n->getNumberOfRunningActions(), 3);
    step(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsSequenceTest, NullPartsAreSkipped) {
    Node* n = addNode();
    // The null in the middle must not end the argument list: the second move would be lost,
    // leaving a count of 1 and x at 10.
    auto* seq = engine::Sequence::create(MoveBy::create(0.5f, Vec2{10.0f, 0.0f}), nullptr,
                                         MoveBy::create(0.5f, Vec2{10.0f, 0.0f}), nullptr);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getActionCount(), 2u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.0f);
    n->runAction(seq);
    step(60);
    EXPECT_EQ(n->getPositionX(), 20.0f);
}

// The parts add up to 1.3 s (0.3 + 0.7 + 3 x 0.1), so the step passes every boundary at once. Each
// note logs what the parts before it left behind, which exposes a part that was skipped or
// finished late.
TEST_F(ActionsSequenceTest, OneHugeStepHandsEveryPartItsEndStateInOrder) {
    // Driven by hand: one step of 10 s through a sequence and a spawn.
    Node* n = Node::create();
    std::vector<std::string> log;
    auto note = [&](const char* what) {
        return CallFunc::create([&log, n, what] {
            log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(n->getPositionX())) +
                          "," + std::to_string(static_cast<int>(n->getPositionY())) + " o" +
                          std::to_string(n->getOpacity()));
        });
    };
    // This sequence is never handed to runAction, so the RefPtr is what keeps it alive across the
    // calls below.
    engine::RefPtr<engine::Sequence> seq = engine::Sequence::create(
        MoveBy::create(0.3f, Vec2{10.0f, 0.0f}), note("a"),
        engine::Spawn::create(MoveBy::create(0.2f, Vec2{0.0f, 5.0f}), engine::FadeTo::create(0.7f, 40),
                              engine::Sequence::create(DelayTime::create(0.1f), note("in spawn"))),
        note("b"),
        engine::Repeat::create(engine::Sequence::create(MoveBy::create(0.1f, Vec2{1.0f, 0.0f}), note("r")),
                               3),
        note("c"));
    // Has to come before step(), which is given only a time and no node to work on.
    seq->startWithTarget(n);
    seq->step(10.0f);
    EXPECT_TRUE(seq->isDone());
    // "in spawn" is due 0.1 s into the spawn, before the 0.2 s move and the 0.7 s fade are over,
    // yet it reads 5 and 40: with all parts past their ends, they are finished in the order
    // listed, and the inner sequence is listed last.
    EXPECT_EQ(log, (std::vector<std::string>{"a 10,0 o255", "in spawn 10,5 o40", "b 10,5 o40", "r 11,5 o40",
                                             "r 12,5 o40", "r 13,5 o40", "c 13,5 o40"}));
}

TEST_F(ActionsSequenceTest, SpawnRunsPartsTogetherAndEndsEachOnItsOwnFrame) {
    Node* n = addNode();
    auto* spawn =
        engine::Spawn::create(MoveBy::create(0.25f, Vec2{0.3f, 0.0f}), engine::FadeTo::create(0.5f, 55));
    // A spawn lasts as long as its longest part, here the fade.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    n->runAction(spawn);
    step(15);
    EXPECT_EQ(n->getPositionX(), 0.3f);  // exactly, on its own last frame
    // Halfway from 255 to 55 is 155; the margin of 1 allows for rounding to a whole opacity.
    EXPECT_NEAR(n->getOpacity(), 155, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    step(15);
    EXPECT_EQ(n->getOpacity(), 55);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The five runs end at 1.5, 3, 4.5, 6 and 7.5 frames, and each call falls on the first whole frame
// at or after its end.
TEST_F(ActionsSequenceTest, RepeatRunsExactlyTimesCarryingLeftoverTimeIntoTheNextRun) {
    // 0.025 s is a frame and a half; carrying the leftover puts the calls on frames
    // 2, 3, 5, 6, 8 (restarting on frame boundaries would give 2, 4, 6, 8, 10).
    Node* n = addNode();
    std::vector<uint64_t> calls;
    startCounting();
    auto* repeat = engine::Repeat::create(
        engine::Sequence::create(DelayTime::create(0.025f),
                                 CallFunc::create([&] { calls.push_back(frame() + 1); })),
        5);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.125f);
    n->runAction(repeat);
    // Goes well past frame 8, so a sixth call would show up.
    step(20);
    EXPECT_EQ(calls, (std::vector<uint64_t>{2, 3, 5, 6, 8}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsSequenceTest, RepeatOfMovesAndInstants) {
    struct Case {
        const char* name;
        unsigned times;
        float seconds;  // of one run
        int frames;     // stepped
        int calls;
        float x;
    };
    // Four runs of 0.25 s fill 60 frames and cover 4 x 1.1 = 4.4. Runs of zero length use up no
    // time, so there the count alone has to end the loop, after six runs within one step.
    const Case cases[] = {
        {"a move repeated lands exactly times deltas away", 4, 0.25f, 60, 4, 4.4f},
        {"zero times does nothing and is done", 0, 0.25f, 1, 0, 0.0f},
        {"zero-length runs all happen on the first step", 6, 0.0f, 1, 6, 6.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int calls = 0;
        n->runAction(
            engine::Repeat::create(engine::Sequence::create(MoveBy::create(c.seconds, Vec2{1.1f, 0.0f}),
                                                            CallFunc::create([&] { ++calls; })),
                                   c.times));
        step(c.frames);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-5f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        // Each case gets a fresh node; the old one leaves the scene so that later steps do not
        // touch it.
        n->removeFromParent();
    }
    EXPECT_EQ(engine::Repeat::create(nullptr, 3), nullptr);
}

TEST_F(ActionsSequenceTest, RepeatForeverKeepsGoingWithExactRunsUntilStopped) {
    Node* n = addNode();
    std::vector<uint64_t> calls;
    startCounting();
    // The returned action is the handle stopAction() needs below, because this one does not finish
    // by itself.
    engine::Action* forever = n->runAction(engine::RepeatForever::create(engine::Sequence::create(
        MoveBy::create(0.025f, Vec2{2.0f, 0.0f}), CallFunc::create([&] { calls.push_back(frame() + 1); }))));
    step(8);
    EXPECT_EQ(calls, (std::vector<uint64_t>{2, 3, 5, 6, 8}));
    // Five runs done and a third of the sixth (8 frames are 0.1333 s).
    EXPECT_NEAR(n->getPositionX(), 10.0f + 2.0f / 3.0f, 1e-3f);
    step(600 - 8);  // ten seconds: 400 runs
    // The 400th run ends right at 10 s, so time lost at the run boundaries would show as a missing
    // call.
    EXPECT_EQ(calls.size(), 400u);
    EXPECT_NEAR(n->getPositionX(), 800.0f, 1e-2f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->stopAction(forever);
    step(10);
    EXPECT_EQ(calls.size(), 400u);
    EXPECT_EQ(engine::RepeatForever::create(nullptr), nullptr);
}

TEST_F(ActionsSequenceTest, SpeedScalesTimeAndCanChangeOnTheWay) {
    Node* n = addNode();
    auto* fast = engine::Speed::create(MoveBy::create(1.0f, Vec2{60.0f, 0.0f}), 2.0f);
    n->runAction(fast);
    // 15 frames at double speed are 0.5 s of the move, half of its 60 units.
    step(15);
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
    // Speed 0 freezes the move without ending it: the position holds for 30 frames, and the second
    // half is still there to run afterwards.
    fast->setSpeed(0.0f);
    step(30);
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
    fast->setSpeed(-3.0f);  // no running backwards
    EXPECT_EQ(fast->getSpeed(), 0.0f);
    fast->setSpeed(1.0f);
    step(30);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // Around RepeatForever it never ends.
    Node* m = addNode();
    int runs = 0;
    m->runAction(engine::Speed::create(engine::RepeatForever::create(engine::Sequence::create(
                                           DelayTime::create(0.5f), CallFunc::create([&] { ++runs; }))),
                                       3.0f));
    // 60 frames at speed 3 are 3 s of inner time, which is six runs of 0.5 s.
    step(60);
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(m->getNumberOfRunningActions(), 1);
    EXPECT_EQ(engine::Speed::create(nullptr, 1.0f), nullptr);
}

TEST_F(ActionsSequenceTest, ReversedSequencesAndSpawnsRunBackToTheStart) {
    Node* n = addNode();
    std::vector<std::string> log;
    // Lasts 0.25 + 0 + 0.25 + 0.5 = 1 s, as the spawn counts with its longer part, so 60 frames
    // complete it in either direction.
    auto* seq = engine::Sequence::create(
        MoveBy::create(0.25f, Vec2{10.0f, 0.0f}), CallFunc::create([&] { log.push_back("call"); }),
        engine::RotateBy::create(0.25f, 90.0f),
        engine::Spawn::create(MoveBy::create(0.5f, Vec2{0.0f, 8.0f}), engine::ScaleBy::create(0.25f, 2.0f)));
    // Held by a RefPtr because 60 steps pass before a node is given it.
    const engine::RefPtr<engine::Sequence> back = seq->reverse();
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getDuration(), seq->getDuration());
    n->runAction(seq);
    step(60);
    EXPECT_EQ(n->getPosition(), (Vec2{10.0f, 8.0f}));
    EXPECT_EQ(n->getRotation(), 90.0f);
    EXPECT_EQ(n->getScale(), 2.0f);
    // The reverse undoes relative changes, so it has to start from the end state of the forward
    // run.
    n->runAction(back.get());
    step(60);
    EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-5f);
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-5f);
    EXPECT_EQ(n->getRotation(), 0.0f);
    EXPECT_EQ(n->getScale(), 1.0f);
    EXPECT_EQ(log.size(), 2u);  // the call is kept in the reverse

    // One part that cannot be reversed makes the whole result null; the part is not silently
    // dropped.
    EXPECT_EQ(engine::Sequence::create(MoveBy::create(1.0f, Vec2{}), engine::MoveTo::create(1.0f, Vec2{}))
                  ->reverse(),
              nullptr);
}

TEST_F(ActionsSequenceTest, ClonesRunOnTheirOwn) {
    Node* a = addNode();
    Node* b = addNode();
    int calls = 0;
    auto* seq =
        engine::Sequence::create(MoveBy::create(0.5f, Vec2{5.0f, 0.0f}), CallFunc::create([&] { ++calls; }));
    // Copied before seq starts and held here through the 15 frames until b runs it.
    const engine::RefPtr<engine::Action> copy = seq->clone();
    a->runAction(seq);
    step(15);
    b->runAction(copy.get());
    step(15);
    EXPECT_EQ(a->getPositionX(), 5.0f);
    // b started 15 frames after a, so it is halfway when a is done. Progress shared between the
    // two would break this.
    EXPECT_NEAR(b->getPositionX(), 2.5f, 1e-3f);
    EXPECT_EQ(calls, 1);
    step(15);
    EXPECT_EQ(b->getPositionX(), 5.0f);
    // The cloned callback adds to the same counter as the one it was copied from.
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionsSequenceTest, NestedRepeatsComeBackExactly) {
    Node* n = addNode();
    n->setPosition(0.1f, 0.2f);
    MoveBy* there = MoveBy::create(0.1f, Vec2{0.3f, 0.7f});
    n->runAction(engine::Repeat::create(
        engine::Repeat::create(engine::Sequence::create(there, there->reverse()), 3), 2));
    // Twelve moves of 6 frames make 72, so at 71 the last way back is still under way.
    step(71);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    step(1);  // 2 x 3 x 0.2 s
    // Rounding errors must not build up over the six round trips.
    EXPECT_NEAR(n->getPositionX(), 0.1f, 1e-6f);
    EXPECT_NEAR(n->getPositionY(), 0.2f, 1e-6f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

}  // namespace
