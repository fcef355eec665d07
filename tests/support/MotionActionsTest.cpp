/*
 * Tests two flight actions, a parabola with a given vertex height and a Bezier curve that turns
 * its node to face the way it flies. The parabola is checked directly through positionAt with a
 * time from 0 to 1, and both are run on nodes in the scene, one frame at a time. At 60 frames a
 * second a flight of 0.5 seconds takes 30 frames, and many expected numbers rest on that. A flight
 * has to end on its target exactly, while points on the way are compared within a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "support/Math.h"
#include "support/MotionActions.h"

namespace {

using engine::Node;
using engine::Vec2;
using pro::BezierToEx;
using pro::ParabolicSpline1To;

constexpr float kEps = 1e-3f;

class MotionActionsTest : public testing_support::SceneFixture {
protected:
    // The node joins the fixture's scene, which step() moves on by a frame.
    Node* addNode(const Vec2& at) {
        Node* n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
    // Runs until the node has no actions left; the position after every frame.
    std::vector<Vec2> trace(Node* node, int maxFrames = 600) {
        std::vector<Vec2> out;
        // The cap of 600 frames is 10 seconds, so an action that doesn't finish ends the loop and
        // shows up as a path of the wrong length.
        while (node->getNumberOfRunningActions() > 0 && maxFrames-- > 0) {
            step();
            out.push_back(node->getPosition());
        }
        return out;
    }
};

TEST_F(MotionActionsTest, ParabolaDipsToItsVertexAndEndsExactlyOnTheTarget) {
    const Vec2 start{100, 100}, end{300, 400};
    ParabolicSpline1To* flight = ParabolicSpline1To::create(0.5f, start, end, 50.0f);
    ASSERT_NE(flight, nullptr);
    ASSERT_FALSE(flight->isVertical());
    // On a parabola the height above the vertex grows with the square of the sideways distance.
    // Heights of 350 and 50 have a ratio of 7, so the end lies sqrt(7) times as far from the
    // vertex as the start. That puts the vertex at x of about 154.9.
    const float s = std::sqrt(7.0f);  // sqrt((400 - 50) / (100 - 50))
    EXPECT_NEAR(flight->getVertexX(), (300.0f + s * 100.0f) / (1.0f + s), kEps);

    // At x = vertexX the flight is at the vertex height, and never below it.
    const float tVertex = (flight->getVertexX() - start.x) / (end.x - start.x);
    const Vec2 atVertex = flight->positionAt(tVertex);
    EXPECT_NEAR(atVertex.x, flight->getVertexX(), kEps);
    EXPECT_NEAR(atVertex.y, 50.0f, kEps);
    EXPECT_TRUE(flight->positionAt(0.0f).fuzzyEquals(start, kEps));

    // Placed away from the start on purpose: the flight follows its own start point and not the
    // node's position.
    Node* coin = addNode({0, 0});
    coin->runAction(flight);
    const std::vector<Vec2> path = trace(coin);
    ASSERT_EQ(path.size(), 30u);  // 0.5 s at 60 frames a second
    for (const Vec2& p : path) EXPECT_GE(p.y, 50.0f - kEps);
    // Frame 6 is at time 0.2 and x = 140, where the curve is at a height of about 54.
    EXPECT_LT(path[5].y, start.y);  // it dips first
    EXPECT_EQ(path.back(), end);    // exactly, not nearly
}

TEST_F(MotionActionsTest, StraightUpAndDownAtConstantSpeed) {
    struct Case {
        const char* what;
        Vec2 start, end;
        float vertexY;
        int turnFrame;  // the frame on which the vertex height is reached
    };
    const Case cases[] = {
        {"up to 300, down to 200", {200, 100}, {200, 200}, 300.0f, 20},  // 200 + 100 over 30 frames
        {"down to 25, up to 200", {200, 100}, {200, 200}, 25.0f, 9},     // 75 + 175
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParabolicSpline1To* flight = ParabolicSpline1To::create(0.5f, c.start, c.end, c.vertexY);
        ASSERT_NE(flight, nullptr);
        // Equal x at both ends makes the flight vertical. It then runs to the vertex height and
        // from there to the end.
        EXPECT_TRUE(flight->isVertical());
        Node* n = addNode(c.start);
        n->runAction(flight);
        const std::vector<Vec2> path = trace(n);
        ASSERT_EQ(path.size(), 30u);
        // The whole way, there and back. The first case covers 300 in 30 frames, so 10 a frame,
        // and its first 200 take 20 frames. The second covers 250 at 8.33 a frame, and its first
        // 75 take 9.
        const float distance = std::fabs(c.vertexY - c.start.y) + std::fabs(c.vertexY - c.end.y);
        Vec2 previous = c.start;
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_EQ(path[i].x, c.start.x);
            // The absolute step is compared because the direction flips at the turn. In both cases
            // the turn falls exactly on a frame. Were it between two frames, that step would be
            // shorter and the check would fail.
            EXPECT_NEAR(std::fabs(path[i].y - previous.y), distance / 30.0f, 0.01f) << "frame " << i + 1;
            previous = path[i];
        }
        // Frames are counted from 1 and the path from 0.
        EXPECT_NEAR(path[c.turnFrame - 1].y, c.vertexY, 0.01f);
        EXPECT_EQ(path.back(), c.end);
        n->removeFromParent();
    }
}

TEST_F(MotionActionsTest, VertexHeightThatFitsNoParabolaStillFliesSmoothlyToTheEnd) {
    struct Case {
        const char* what;
        Vec2 start, end;
        float vertexY;
    };
    // The ratio of heights used above breaks down here. A vertex at the start height divides by
    // zero, and one between the ends makes the ratio negative, for example 200 / -100, which has
    // no real root.
    const Case cases[] = {
        {"vertex at the start height", {100, 100}, {300, 400}, 100.0f},
        {"vertex at the end height", {100, 100}, {300, 400}, 400.0f},
        {"vertex between the ends", {100, 100}, {300, 400}, 200.0f},
        {"all at one height", {100, 100}, {300, 100}, 100.0f},
        {"vertical, vertex between", {100, 100}, {100, 400}, 200.0f},
        {"vertical, all at one height", {100, 100}, {100, 100}, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParabolicSpline1To* flight = ParabolicSpline1To::create(1.0f, c.start, c.end, c.vertexY);
        ASSERT_NE(flight, nullptr);
        EXPECT_TRUE(flight->positionAt(0.0f).fuzzyEquals(c.start, kEps));
        EXPECT_EQ(flight->positionAt(1.0f), c.end);
        // The asked height lies within the two ends in all these cases, so the flight has no
        // reason to leave that range.
        const float low = std::fmin(c.start.y, c.end.y), high = std::fmax(c.start.y, c.end.y);
        Vec2 previous = c.start;
        for (int i = 1; i <= 100; ++i) {
            const Vec2 p = flight->positionAt(i / 100.0f);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "t = " << i / 100.0f;
            // It stays between the two heights and never jumps.
            EXPECT_GE(p.y, low - kEps);
            EXPECT_LE(p.y, high + kEps);
            // The straight way from (100, 100) to (300, 400) is about 361 long, or 3.6 for each of
            // the 100 steps. A limit of 10 allows uneven speed but catches a jump.
            EXPECT_LT(p.distance(previous), 10.0f) << "t = " << i / 100.0f;
            previous = p;
        }
    }
}

TEST_F(MotionActionsTest, ParabolaCloneAndReverse) {
    ParabolicSpline1To* flight = ParabolicSpline1To::create(0.8f, {100, 100}, {300, 400}, 50.0f);
    ParabolicSpline1To* copy = flight->clone();
    ParabolicSpline1To* back = flight->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(copy->getDuration(), 0.8f);
    EXPECT_EQ(back->getDuration(), 0.8f);
    // Reversing swaps the ends and keeps the vertex height and the duration, so at time t the way
    // back is where the flight is at 1 - t.
    EXPECT_EQ(back->getStart(), Vec2(300, 400));
    EXPECT_EQ(back->getEnd(), Vec2(100, 100));
    EXPECT_EQ(back->getVertexY(), 50.0f);
    for (int i = 0; i <= 10; ++i) {
        const float t = i / 10.0f;
        EXPECT_TRUE(copy->positionAt(t).fuzzyEquals(flight->positionAt(t), kEps)) << t;
        // The same arc, flown the other way.
        EXPECT_TRUE(back->positionAt(t).fuzzyEquals(flight->positionAt(1.0f - t), 0.01f)) << t;
    }
    // A negative duration gives null instead of an action, so callers have to check the result.
    EXPECT_EQ(ParabolicSpline1To::create(-1.0f, {0, 0}, {1, 1}, 5.0f), nullptr);
}

TEST_F(MotionActionsTest, EasedCoinFlightStillEndsOnTheCounter) {
    // The shop's coins: a dip of 50 below the start under sine ease-in.
    const Vec2 start{640, 200}, end{1100, 680};
    Node* coin = addNode(start);
    // The ease changes the time passed to the parabola but not its shape. The end is compared
    // exactly, so rounding in the sine must not leave the coin beside the target.
    coin->runAction(
        engine::EaseSineIn::create(ParabolicSpline1To::create(0.5f, start, end, start.y - 50.0f)));
    const std::vector<Vec2> path = trace(coin);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), end);
}

// The rotation of every step of a Bezier flight alone.
std::vector<float> headingsAlone(const engine::BezierConfig& config) {
    std::vector<float> out;
    Node* n = Node::create();
    // A free function has no access to the fixture's scene or step(), so it goes through the
    // director. A scene must be running.
    engine::Director::getInstance()->getRunningScene()->addChild(n);
    n->runAction(BezierToEx::create(0.5f, config));
    while (n->getNumberOfRunningActions() > 0) {
        engine::Director::getInstance()->mainLoop();
        // One entry per frame, so index i belongs to frame i + 1.
        out.push_back(n->getRotation());
    }
    n->removeFromParent();
    return out;
}

TEST_F(MotionActionsTest, BezierFlightFacesAlongItsCurve) {
    const engine::BezierConfig config{{100, 0}, {0, 100}, {100, 100}};  // end, control 1, control 2
    Node* flame = addNode({0, 0});
    flame->runAction(BezierToEx::create(0.5f, config));
    Vec2 previous = flame->getPosition();
    int frames = 0;
    while (flame->getNumberOfRunningActions() > 0) {
        step();
        ++frames;
        const Vec2 now = flame->getPosition();
        // The heading is that of the straight line from the last position to this one, not the
        // tangent of the curve at this point.
        EXPECT_NEAR(flame->getRotation(), pro::Math::getRotation(previous, now), 0.01f) << "frame " << frames;
        previous = now;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(flame->getPosition(), Vec2(100, 0));
    // The second control point is right above the end, so the curve arrives at 180 degrees. The
    // last step still moves a little to the right, which gives about 178.
    EXPECT_GT(flame->getRotation(), 170.0f);  // it arrives heading down
}

TEST_F(MotionActionsTest, BezierFlightWithAMoveKeepsTheMoveAndFacesItsOwnCurve) {
    const engine::BezierConfig config{{100, 0}, {0, 100}, {100, 100}};
    const std::vector<float> alone = headingsAlone(config);
    ASSERT_EQ(alone.size(), 30u);

    Node* flame = addNode({0, 0});
    flame->runAction(BezierToEx::create(0.5f, config));
    // Both actions change the position in the same frame. The flight must add its own movement and
    // not overwrite the other's, and it must take its heading from its own curve, because the node
    // also rises by 10 a frame.
    flame->runAction(engine::MoveBy::create(0.5f, {0, 300}));  // the board scrolls meanwhile
    std::vector<float> together;
    while (flame->getNumberOfRunningActions() > 0) {
        step();
        together.push_back(flame->getRotation());
    }
    // Stops the test on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(together.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_NEAR(together[i], alone[i], 0.05f) << "frame " << i + 1;
    // The sum of both movements: (100, 0) from the curve and (0, 300) from the move.
    EXPECT_TRUE(flame->getPosition().fuzzyEquals({100, 300}, 0.01f))
        << flame->getPosition().x << ", " << flame->getPosition().y;
}

TEST_F(MotionActionsTest, BezierFlightThatDoesNotMoveKeepsTheRotation) {
    Node* n = addNode({50, 50});
    n->setRotation(37.0f);
    // The end and both control points are where the node already is. A step of length zero has no
    // direction, so the rotation must stay as it was.
    n->runAction(BezierToEx::create(0.2f, {{50, 50}, {50, 50}, {50, 50}}));
    trace(n);
    EXPECT_EQ(n->getRotation(), 37.0f);
    EXPECT_EQ(n->getPosition(), Vec2(50, 50));

    // A clone is a turning flight too.
    BezierToEx* original = BezierToEx::create(0.2f, {{0, 100}, {0, 30}, {0, 60}});
    Node* m = addNode({0, 0});
    // Starts turned to the side, so the 0 expected at the end can come only from the clone turning
    // the node.
    m->setRotation(90.0f);
    m->runAction(original->clone());
    trace(m);
    EXPECT_NEAR(m->getRotation(), 0.0f, 0.01f);  // straight up
    EXPECT_EQ(m->getPosition(), Vec2(0, 100));
}

}  // namespace
