/*
 * Runs timed actions on nodes and checks where they stand halfway, at the end and after their
 * reverse. Most of the expected values sit in one table, whose entries assume a common start state
 * that the table tests set on each new node before running the action. A snapshot of the node is
 * compared in one go, loosely halfway and exactly at the end. The other tests cover durations that
 * miss a frame or are not positive, actions that overlap, the Bezier formula and the direction of
 * turns. 60 steps make a second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using engine::Node;
using engine::Vec2;

class ActionsIntervalTest : public testing_support::SceneFixture {
protected:
    // The default position is the start that the case table assumes; a test with its own numbers
    // passes another.
    Node* addNode(const Vec2& position = Vec2{100.0f, 200.0f}) {
        Node* n = Node::create();
        n->setPosition(position);
        scene->addChild(n);
        return n;
    }
};

// Everything an interval action may change, to compare in one go.
struct Look {
    float x, y, scaleX, scaleY, rotation;
    int opacity, r, g, b;
};

Look lookOf(const Node* n) {
    return {n->getPositionX(), n->getPositionY(), n->getScaleX(),  n->getScaleY(), n->getRotation(),
            n->getOpacity(),   n->getColor().r,   n->getColor().g, n->getColor().b};
}

// A tolerance of 0 asks for exact values everywhere. Any positive one also allows whole-number
// channels to be off by 1, because halfway values may need rounding: FadeIn from 200 to 255 passes
// 227.5, listed as 228.
void expectLook(const Look& actual, const Look& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, tolerance);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, tolerance);
    EXPECT_NEAR(actual.rotation, expected.rotation, tolerance);
    EXPECT_NEAR(actual.opacity, expected.opacity, tolerance > 0 ? 1 : 0);
    EXPECT_NEAR(actual.r, expected.r, tolerance > 0 ? 1 : 0);
    EXPECT_NEAR(actual.g, expected.g, tolerance > 0 ? 1 : 0);
    EXPECT_NEAR(actual.b, expected.b, tolerance > 0 ? 1 : 0);
}

// Each node starts at (100, 200), scale 2 x 3, rotation 30, opacity 200, colour
// (200, 100, 0); each action lasts 0.5 s (30 frames).
struct IntervalCase {
    const char* name;
    // A factory and not a finished action, so that each test makes its own and nothing is created
    // while the table is being initialised.
    std::function<engine::ActionInterval*()> make;
    Look halfway;                  // after 15 frames
    Look end;                      // after 30 frames, exact
    // Needed for the fades alone, whose reverse heads for a fixed opacity. FadeIn's reverse ends
    // at 0 and FadeOut's at 255, not at the 200 the node began with.
    int opacityAfterReverse = -1;  // -1: the reverse restores the start
};

// ScaleBy multiplies the current scale, so 2 x 3 by 2 ends at 4 x 6 and passes 3 x 4.5. RotateBy
// does not wrap its result: 30 - 400 stays at -370.
const IntervalCase kIntervalCases[] = {
    {"MoveBy",
     [] {
         // Half of (50, -30) is (25, -15), which puts the node at (125, 185).
         return engine::MoveBy::create(0.5f, Vec2{50.0f, -30.0f});
     },
     {125, 185, 2, 3, 30, 200, 200, 100, 0},
     {150, 170, 2, 3, 30, 200, 200, 100, 0}},
    {"MoveTo",
     [] {
         // 0.1 and 0.3 have no exact float form, so the exact end check passes only if the node
         // gets the target value itself.
         return engine::MoveTo::create(0.5f, Vec2{0.1f, 0.3f});
     },
     {50.05f, 100.15f, 2, 3, 30, 200, 200, 100, 0},
     {0.1f, 0.3f, 2, 3, 30, 200, 200, 100, 0}},
    {"ScaleTo uniform",
     [] { return engine::ScaleTo::create(0.5f, 1.0f); },
     {100, 200, 1.5f, 2, 30, 200, 200, 100, 0},
     {100, 200, 1, 1, 30, 200, 200, 100, 0}},
    {"ScaleTo x and y",
     [] { return engine::ScaleTo::create(0.5f, 4.0f, 0.1f); },
     {100, 200, 3, 1.55f, 30, 200, 200, 100, 0},
     {100, 200, 4, 0.1f, 30, 200, 200, 100, 0}},
    {"ScaleBy uniform",
     [] { return engine::ScaleBy::create(0.5f, 2.0f); },
     {100, 200, 3, 4.5f, 30, 200, 200, 100, 0},
     {100, 200, 4, 6, 30, 200, 200, 100, 0}},
    {"ScaleBy x and y",
     [] { return engine::ScaleBy::create(0.5f, 0.5f, 3.0f); },
     {100, 200, 1.5f, 6, 30, 200, 200, 100, 0},
     {100, 200, 1, 9, 30, 200, 200, 100, 0}},
    {"RotateBy",
     [] { return engine::RotateBy::create(0.5f, -400.0f); },
     {100, 200, 2, 3, -170, 200, 200, 100, 0},
     {100, 200, 2, 3, -370, 200, 200, 100, 0}},
    {"RotateTo",
     [] { return engine::RotateTo::create(0.5f, 90.0f); },
     {100, 200, 2, 3, 60, 200, 200, 100, 0},
     {100, 200, 2, 3, 90, 200, 200, 100, 0}},
    {"FadeTo",
     [] { return engine::FadeTo::create(0.5f, 100); },
     {100, 200, 2, 3, 30, 150, 200, 100, 0},
     {100, 200, 2, 3, 30, 100, 200, 100, 0}},
    {"FadeIn",
     [] { return engine::FadeIn::create(0.5f); },
     {100, 200, 2, 3, 30, 228, 200, 100, 0},
     {100, 200, 2, 3, 30, 255, 200, 100, 0},
     0},  // FadeIn's reverse is FadeOut
    {"FadeOut",
     [] { return engine::FadeOut::create(0.5f); },
     {100, 200, 2, 3, 30, 100, 200, 100, 0},
     {100, 200, 2, 3, 30, 0, 200, 100, 0},
     255},
    {"TintTo colour",
     [] {
         // The midpoint of blue is 127.5, and the tolerance accepts it on either side of the half.
         return engine::TintTo::create(0.5f, engine::Color3B{0, 200, 255});
     },
     {100, 200, 2, 3, 30, 200, 100, 150, 128},
     {100, 200, 2, 3, 30, 200, 0, 200, 255}},
    {"TintTo r g b",
     [] { return engine::TintTo::create(0.5f, 10, 20, 30); },
     {100, 200, 2, 3, 30, 200, 105, 60, 15},
     {100, 200, 2, 3, 30, 200, 10, 20, 30}},
    {"DelayTime",
     [] { return engine::DelayTime::create(0.5f); },
     {100, 200, 2, 3, 30, 200, 200, 100, 0},
     {100, 200, 2, 3, 30, 200, 200, 100, 0}},
    {"BezierBy",
     [] {
         // The points are given as end, first control, second control, all relative to the start.
         // Halfway, x gains 0.375 * 40 + 0.125 * 40 = 20 and y gains 0.375 * 80 + 0.375 * 80 = 60.
         return engine::BezierBy::create(0.5f, {{40, 0}, {0, 80}, {40, 80}});
     },
     {120, 260, 2, 3, 30, 200, 200, 100, 0},  // 0.375 c1 + 0.375 c2 + 0.125 end
     {140, 200, 2, 3, 30, 200, 200, 100, 0}},
    {"BezierTo",
     [] {
         // These points are absolute. Seen from (100, 200), the end is (-99.7, -199.3) and the
         // controls are (0, 80) and (-99.7, 80), so halfway the offset is (-49.85, 35.0875).
         return engine::BezierTo::create(0.5f, {{0.3f, 0.7f}, {100, 280}, {0.3f, 280}});
     },
     {50.15f, 235.0875f, 2, 3, 30, 200, 200, 100, 0},
     {0.3f, 0.7f, 2, 3, 30, 200, 200, 100, 0}},
};

TEST_F(ActionsIntervalTest, EachActionPassesHalfwayAndEndsExactlyOnTheFrameItsDurationIsReached) {
    for (const IntervalCase& c : kIntervalCases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setScale(2.0f, 3.0f);
        n->setRotation(30.0f);
        n->setOpacity(200);
        n->setColor({200, 100, 0});
        n->runAction(c.make());
        step(15);
        expectLook(lookOf(n), c.halfway, 1e-3f);
        // After 29 of 30 frames the action must still be running, which catches a duration cut
        // short by rounding. The next step has to finish it.
        step(14);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "ended early";
        step(1);
        expectLook(lookOf(n), c.end, 0.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        step(5);  // and stays there
        expectLook(lookOf(n), c.end, 0.0f);
        n->removeFromParent();
    }
}

TEST_F(ActionsIntervalTest, ReverseUndoesAndCloneRepeatsTheAction) {
    for (const IntervalCase& c : kIntervalCases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setScale(2.0f, 3.0f);
        n->setRotation(30.0f);
        n->setOpacity(200);
        n->setColor({200, 100, 0});
        const Look start = lookOf(n);
        engine::ActionInterval* action = c.make();
        // Stays null for the actions that have no reverse, so the part below that plays it back is
        // skipped for them.
        const engine::RefPtr<engine::ActionInterval> reversed = action->reverse();
        const engine::RefPtr<engine::ActionInterval> copy = action->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getDuration(), action->getDuration());

        n->runAction(action);
        step(30);
        if (reversed) {
            n->runAction(reversed.get());
            step(30);
            Look expected = start;
            if (c.opacityAfterReverse >= 0) expected.opacity = c.opacityAfterReverse;
            expectLook(lookOf(n), expected, 1e-3f);
        }
        // The copy starts from wherever the node is now, as a fresh action.
        Node* m = addNode();
        m->setScale(2.0f, 3.0f);
        m->setRotation(30.0f);
        m->setOpacity(200);
        m->setColor({200, 100, 0});
        m->runAction(copy.get());
        step(30);
        expectLook(lookOf(m), c.end, 0.0f);
        n->removeFromParent();
        m->removeFromParent();
    }
}

TEST_F(ActionsIntervalTest, ActionsWithoutAReverseSayNull) {
    // An action that goes to a fixed value takes its start from the node when it begins, so before
    // that there is nothing for a reverse to return to.
    EXPECT_EQ(engine::MoveTo::create(1.0f, Vec2{})->reverse(), nullptr);
    EXPECT_EQ(engine::ScaleTo::create(1.0f, 2.0f)->reverse(), nullptr);
    EXPECT_EQ(engine::RotateTo::create(1.0f, 2.0f)->reverse(), nullptr);
    EXPECT_EQ(engine::FadeTo::create(1.0f, 2)->reverse(), nullptr);
    EXPECT_EQ(engine::TintTo::create(1.0f, 1, 2, 3)->reverse(), nullptr);
    EXPECT_EQ(engine::BezierTo::create(1.0f, {})->reverse(), nullptr);
    EXPECT_EQ(engine::ScaleBy::create(1.0f, 0.0f)->reverse(), nullptr);  // nothing undoes a scale to 0
    EXPECT_NE(engine::FadeIn::create(1.0f)->reverse(), nullptr);
}

TEST_F(ActionsIntervalTest, AnEndThatFallsBetweenFramesIsReachedOnTheFollowingFrame) {
    // 0.12 s is 7.2 frames: the move lands on the 8th step, exactly.
    Node* n = addNode(Vec2{10.0f, 10.0f});
    n->runAction(engine::MoveBy::create(0.12f, Vec2{0.7f, -0.3f}));
    step(7);
    // Seven steps are about 0.117 s of the 0.12 s, so the move is close to its end but not there.
    EXPECT_LT(n->getPositionX(), 10.7f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    step(1);
    EXPECT_EQ(n->getPosition(), (Vec2{10.0f + 0.7f, 10.0f - 0.3f}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsIntervalTest, ZeroAndNegativeDurationsReachTheEndOnTheFirstStep) {
    // A negative duration behaves like zero: the end state is set on the first step and the action
    // is over.
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        Node* n = addNode();
        n->runAction(engine::MoveTo::create(seconds, Vec2{5.0f, 6.0f}));
        n->runAction(engine::FadeTo::create(seconds, 7));
        step(1);
        EXPECT_EQ(n->getPosition(), (Vec2{5.0f, 6.0f}));
        EXPECT_EQ(n->getOpacity(), 7);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        n->removeFromParent();
    }
}

TEST_F(ActionsIntervalTest, MoveByAddsUpWithOtherMovesOfTheSameNode) {
    Node* n = addNode(Vec2{0.0f, 0.0f});
    n->runAction(engine::MoveBy::create(0.5f, Vec2{60.0f, 0.0f}));
    n->runAction(engine::MoveBy::create(1.0f, Vec2{0.0f, 120.0f}));
    step(15);
    // After 0.25 s one move is half done and the other a quarter done: 60 / 2 and 120 / 4 both
    // give 30.
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 30.0f, 1e-3f);
    // Game code nudging the node meanwhile is kept too.
    n->setPosition(n->getPosition() + Vec2{-1000.0f, 0.0f});
    step(45);
    // The nudge takes x from 30 to -970 and the remaining half of the move adds 30. A MoveBy that
    // wrote its start plus progress would throw the nudge away.
    EXPECT_NEAR(n->getPositionX(), -940.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 120.0f, 1e-3f);
}

TEST_F(ActionsIntervalTest, BezierMovesKeepAConcurrentMoveAndBezierToEndsOnItsPointWhenAlone) {
    Node* n = addNode(Vec2{0.0f, 0.0f});
    n->runAction(engine::BezierBy::create(1.0f, {{100, 0}, {0, 50}, {100, 50}}));
    n->runAction(engine::MoveBy::create(1.0f, Vec2{0.0f, -500.0f}));
    step(60);
    // The offsets of both actions add up: (100, 0) from the curve and (0, -500) from the move.
    EXPECT_NEAR(n->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), -500.0f, 1e-3f);

    Node* m = addNode(Vec2{1.1f, 2.2f});
    m->runAction(engine::BezierTo::create(1.0f, {{-3.3f, 7.7f}, {50, 50}, {-10, 90}}));
    m->runAction(engine::MoveBy::create(0.5f, Vec2{20.0f, 0.0f}));
    step(60);
    // The curve covers a fixed offset of -4.4 from its start at 1.1, and the other move adds its
    // 20 on top. The end point is therefore met exactly only when nothing else moves the node.
    EXPECT_NEAR(m->getPositionX(), -3.3f + 20.0f, 1e-3f);
    EXPECT_NEAR(m->getPositionY(), 7.7f, 1e-3f);
}

TEST_F(ActionsIntervalTest, BezierOffsetFollowsTheCubicCurve) {
    const engine::BezierConfig c{{90, -30}, {30, 60}, {60, 60}};
    struct Point {
        float t;
        Vec2 expected;
    };
    // The factors are the cubic weights 3(1-t)²t, 3(1-t)t² and t³; the start point is zero and
    // drops out. At t 0.25 they are 0.421875, 0.140625 and 0.015625, and the last one times -30
    // gives the -0.46875.
    const Point points[] = {
        {0.0f, {0, 0}},
        {0.25f,
         {0.421875f * 30 + 0.140625f * 60 + 0.015625f * 90, 0.421875f * 60 + 0.140625f * 60 - 0.46875f}},
        {0.5f, {0.375f * 30 + 0.375f * 60 + 0.125f * 90, 0.375f * 60 + 0.375f * 60 - 3.75f}},
        {1.0f, {90, -30}},
    };
    for (const Point& p : points) {
        const Vec2 v = engine::BezierBy::offsetAt(c, p.t);
        EXPECT_NEAR(v.x, p.expected.x, 1e-4f) << p.t;
        EXPECT_NEAR(v.y, p.expected.y, 1e-4f) << p.t;
    }
}

TEST_F(ActionsIntervalTest, RotateToTurnsTheShortWayRound) {
    struct Case {
        float from, to, halfway;
    };
    // `halfway` shows the direction taken. From 720 to 30 the turn heads for 750, the nearest
    // angle equal to 30, and passes 735. From -170 to 170 it heads for -190 and passes -180.
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f},                              // clockwise over 0, not 340 back
        {10.0f, 350.0f, 0.0f},                                // counter-clockwise over 0
        {0.0f, 180.0f, 90.0f},                                // half a turn goes clockwise
        {0.0f, -90.0f, -45.0f},     {720.0f, 30.0f, 735.0f},  // whole turns already made do not unwind
        {-170.0f, 170.0f, -180.0f}, {45.0f, 45.0f, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(engine::RotateTo::create(0.5f, c.to));
        step(15);
        EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3f);
        step(15);
        // The last step stores the angle asked for and not the equal one the turn was heading for:
        // 350 to 10 passes 360 and then ends on 10, not 370.
        EXPECT_EQ(n->getRotation(), c.to);
        n->removeFromParent();
    }
}

TEST_F(ActionsIntervalTest, ActionsStartFromTheStateAtTheirStartNotAtCreation) {
    Node* n = addNode(Vec2{0.0f, 0.0f});
    // Created while x is still 0 and run once the node stands at 50. Halfway from 50 to 100 is 75;
    // a start remembered from creation would give 50.
    engine::RefPtr<engine::MoveTo> later = engine::MoveTo::create(0.5f, Vec2{100.0f, 0.0f});
    n->setPosition(50.0f, 0.0f);
    n->runAction(later.get());
    step(15);
    EXPECT_NEAR(n->getPositionX(), 75.0f, 1e-3f);
}

}  // namespace
