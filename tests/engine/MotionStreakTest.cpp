/*
 * Checks the ribbon that a moving node leaves behind: when points are remembered, how they fade
 * and what geometry they give. The fixture's move() shifts the streak and then steps the scene,
 * which is when the streak takes note of its new position. draw() visits the scene with a
 * recorder, and the vertices run from the oldest point to the newest. The fade of 0.5 s equals 30
 * steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "engine/MotionStreak.h"
#include "engine/Renderer.h"

namespace {

using engine::Color3B;
using engine::MotionStreak;
using engine::Node;
using engine::Vec2;
using engine::Vertex;

// Keeps the vertices of every draw call.
class StripRecorder : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D*, const Vertex* v, int n, const engine::BlendFunc&) override {
        ++drawCalls;
        // Replaces the vertices of an earlier call, so the call count is checked as well to be
        // sure that they are the whole strip.
        vertices.assign(v, v + n);
    }
    void beginStencil() override {}
    void beginClippedContent(float, bool) override {}
    void endClip() override {}
    int drawCalls = 0;
    std::vector<Vertex> vertices;
};

class MotionStreakTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The bonus phase's light trail: fades in 0.5 s, a point every 5 points, 10 wide.
        streak = MotionStreak::create(0.5f, 5.0f, 10.0f, Color3B(248, 242, 89));
        ASSERT_NE(streak, nullptr);
        holder = Node::create();
        holder->addChild(streak);
        scene->addChild(holder);
    }
    const StripRecorder& draw() {
        // Starting from an empty recorder makes the counts cover this drawing alone. The returned
        // reference points at the member, so the next draw() overwrites what it shows.
        rec = StripRecorder{};
        scene->visit(&rec, engine::VisitState{});
        return rec;
    }
    // Moves the streak `frames` times by `by`, one frame step after each move.
    void move(Vec2 by, int frames) {
        for (int i = 0; i < frames; ++i) {
            streak->setPosition(streak->getPosition() + by);
            step();
        }
    }
    MotionStreak* streak = nullptr;
    Node* holder = nullptr;
    StripRecorder rec;
};

TEST_F(MotionStreakTest, OneStripThroughTheRememberedPointsFadingTowardsTheOldEnd) {
    move({10, 0}, 20);
    // Every move of 10 exceeds the minimum of 5 and so adds a point, and 20 steps are too few for
    // the first point to fade out.
    EXPECT_EQ(streak->getPointCount(), 20);
    const StripRecorder& r = draw();
    EXPECT_EQ(r.drawCalls, 1);
    ASSERT_EQ(r.vertices.size(), 6u * 19u) << "two triangles between neighbouring points";

    // The newest end is opaque, the oldest (19 frames old of 30) mostly faded.
    const Vertex& newest = r.vertices.back();
    const Vertex& oldest = r.vertices.front();
    EXPECT_EQ(newest.color.a, 255);
    // An age of 19 of 30 frames leaves 11/30 of the opacity, about 93.5.
    EXPECT_NEAR(oldest.color.a, 255.0 * (1.0 - 19.0 / 30.0), 1.5);
    EXPECT_EQ(newest.color.rgb(), Color3B(248, 242, 89));
    for (size_t i = 6; i < r.vertices.size(); i += 6)
        EXPECT_GE(r.vertices[i].color.a, r.vertices[i - 6].color.a) << "alpha grows towards the new end";
}

TEST_F(MotionStreakTest, RibbonHasTheStrokeWidthAndLivesInTheParentsSpace) {
    holder->setPosition(100, 50);
    move({10, 0}, 3);
    const StripRecorder& r = draw();
    // Three points make two segments of six vertices.
    ASSERT_EQ(r.vertices.size(), 12u);
    float lowest = 1e9f, highest = -1e9f, left = 1e9f, right = -1e9f;
    for (const Vertex& v : r.vertices) {
        lowest = std::min(lowest, v.position.y);
        highest = std::max(highest, v.position.y);
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    // The holder's y of 50 plus and minus half the width of 10 gives 45 and 55. Along x the points
    // lie at 100 + 10 to 100 + 30, with nothing added beyond the end points.
    EXPECT_FLOAT_EQ(lowest, 45.0f);
    EXPECT_FLOAT_EQ(highest, 55.0f);
    EXPECT_FLOAT_EQ(left, 110.0f);
    EXPECT_FLOAT_EQ(right, 130.0f);
}

TEST_F(MotionStreakTest, ShortMovesAddNoPointsAndOldPointsFadeAway) {
    move({10, 0}, 5);
    ASSERT_EQ(streak->getPointCount(), 5);
    move({2, 0}, 2);  // 2 and then 4 points from the last one: below the minimum segment
    EXPECT_EQ(streak->getPointCount(), 5);
    move({2, 0}, 1);  // 6 points away now
    EXPECT_EQ(streak->getPointCount(), 6);

    step(31);  // standing still for longer than the fade
    // One point may remain under the resting node, but a strip needs two, so nothing is drawn.
    EXPECT_LE(streak->getPointCount(), 1);
    EXPECT_EQ(draw().drawCalls, 0);
}

TEST_F(MotionStreakTest, ResetForgetsTheTrail) {
    move({10, 0}, 10);
    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0);
    EXPECT_EQ(draw().drawCalls, 0);
    move({0, 10}, 2);
    EXPECT_EQ(streak->getPointCount(), 2);
    // Two points give a single segment; a leftover point from before the reset would have added
    // another.
    EXPECT_EQ(draw().vertices.size(), 6u);
}

TEST_F(MotionStreakTest, NodeOpacityScalesTheFade) {
    streak->setOpacity(128);
    move({10, 0}, 4);
    // The newest point has not faded at all, so its alpha is the node's opacity itself.
    EXPECT_EQ(draw().vertices.back().color.a, 128);
}

}  // namespace
