/*
 * Checks which renderer calls a clipping node makes, and in what order, and that its stencil
 * enters and leaves the scene with it. RecordingRenderer turns the calls into strings, layer()
 * makes quads told apart by their red value, and draw() empties the record before visiting the
 * scene once. What a test reads from `rec` therefore belongs to its latest draw().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using engine::ClippingNode;
using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::Vec2;

// Writes down every call a node tree makes, naming draws by the red channel of
// their first vertex so each test can tell its layers apart.
class RecordingRenderer : public engine::Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D*, const engine::Vertex* v, int n,
                       const engine::BlendFunc&) override {
        // A draw without vertices is logged as -1, which no red value from 0 to 255 can be
        // mistaken for.
        calls.push_back("draw " + std::to_string(n > 0 ? v[0].color.r : -1));
        // Grows with draws only, so its index counts draws and does not match the index in
        // `calls`.
        firstCorner.push_back(n > 0 ? v[0].position : Vec2{});
    }
    void beginStencil() override { calls.push_back("stencil"); }
    void beginClippedContent(float threshold, bool inverted) override {
        // Logged as a whole percentage, 0.05 becoming 5. Rounding keeps a small float error from
        // dropping the number by one.
        calls.push_back("content " + std::to_string(std::lround(threshold * 100)) +
                        (inverted ? " inverted" : ""));
    }
    void endClip() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::vector<Vec2> firstCorner;
};

LayerColor* layer(uint8_t red) { return LayerColor::create(Color4B(red, 0, 0, 255), 10, 10); }

// Moves its target 100 points to the right over one second.
class SlideRight : public engine::ActionInterval {
public:
    static SlideRight* create() {
        auto* a = new SlideRight();
        a->initWithDuration(1.0f);
        // Hands the first reference to the autorelease pool, so whoever runs the action has to
        // retain it.
        a->autorelease();
        return a;
    }
    SlideRight* clone() const override { return create(); }
    // Sets the position from the progress instead of adding to it, so t = 0.5 gives 50 however
    // many frames led there.
    void update(float t) override { getTarget()->setPositionX(100.0f * t); }
};

class ClippingNodeTest : public testing_support::SceneFixture {
protected:
    std::vector<std::string> draw() {
        rec.calls.clear();
        rec.firstCorner.clear();
        scene->visit(&rec, engine::VisitState{});
        return rec.calls;
    }
    RecordingRenderer rec;
};

TEST_F(ClippingNodeTest, StencilThenContentInsideOneClip) {
    ClippingNode* clip = ClippingNode::create(layer(1));
    clip->setAlphaThreshold(0.05f);
    clip->addChild(layer(2));
    // Added last but with z -1, so it is drawn before layer 2, inside the same clip.
    clip->addChild(layer(3), -1);
    scene->addChild(clip);
    scene->addChild(layer(4));  // after the clip: drawn unclipped

    EXPECT_EQ(draw(), (std::vector<std::string>{"stencil", "draw 1", "content 5", "draw 3", "draw 2", "end",
                                                "draw 4"}));

    clip->setInverted(true);
    clip->setAlphaThreshold(3.0f);  // clamped to the whole quad
    // Index 2 is the content call, after "stencil" and the stencil's own draw. The threshold of 3
    // was cut to 1, hence 100.
    EXPECT_EQ(draw()[2], "content 100 inverted");
}

// The inner clip opens and closes within the outer one's content. Layer 4 has z 1 and comes after
// the inner "end", so it is drawn under the outer clip alone.
TEST_F(ClippingNodeTest, NestedClipsNestInsideTheOuterClip) {
    ClippingNode* outer = ClippingNode::create(layer(1));
    ClippingNode* inner = ClippingNode::create(layer(2));
    inner->addChild(layer(3));
    outer->addChild(inner);
    outer->addChild(layer(4), 1);
    scene->addChild(outer);

    EXPECT_EQ(draw(), (std::vector<std::string>{"stencil", "draw 1", "content 100", "stencil", "draw 2",
                                                "content 100", "draw 3", "end", "draw 4", "end"}));
}

TEST_F(ClippingNodeTest, StencilDrawsWhereTheClipIsButIsNoChild) {
    LayerColor* stencil = layer(1);
    stencil->setPosition(5, 5);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 50);
    clip->setScale(2.0f);
    scene->addChild(clip);

    EXPECT_EQ(clip->getChildrenCount(), 0);
    EXPECT_EQ(stencil->getParent(), nullptr);
    draw();
    ASSERT_EQ(rec.firstCorner.size(), 1u);
    // The stencil's corner goes through the clip's transform: 100 + 2 * 5 = 110 and 50 + 2 * 5 =
    // 60.
    EXPECT_TRUE(rec.firstCorner[0].fuzzyEquals({110, 60}, 1e-3f));
}

TEST_F(ClippingNodeTest, HiddenClipDrawsNothingAndNoStencilDrawsUnclipped) {
    ClippingNode* clip = ClippingNode::create(layer(1));
    clip->addChild(layer(2));
    clip->setVisible(false);
    scene->addChild(clip);
    EXPECT_TRUE(draw().empty());

    clip->setVisible(true);
    // With no stencil the node makes no clip calls at all, and its children are drawn like those
    // of a plain node.
    clip->setStencil(nullptr);
    EXPECT_EQ(draw(), (std::vector<std::string>{"draw 2"}));
}

TEST_F(ClippingNodeTest, StencilActionsRunWhileTheClipIsInTheScene) {
    Node* stencil = Node::create();
    // Nothing else owns the clip before it is added and after it is removed, so the test holds a
    // reference throughout.
    engine::RefPtr<ClippingNode> clip(ClippingNode::create(stencil));
    stencil->runAction(SlideRight::create());
    step(30);
    EXPECT_FLOAT_EQ(stencil->getPositionX(), 0.0f) << "not in the scene yet";

    scene->addChild(clip.get());
    EXPECT_TRUE(stencil->isRunning());
    step(30);
    // Thirty frames are half of the one-second action, so x is near 50. The frames stepped before
    // the clip entered the scene did not count.
    EXPECT_NEAR(stencil->getPositionX(), 50.0f, 0.5f);

    // Removal without cleanup still stops the stencil, which then has to stay where it is while
    // frames go by.
    clip->removeFromParentAndCleanup(false);
    EXPECT_FALSE(stencil->isRunning());
    const float parked = stencil->getPositionX();
    step(10);
    EXPECT_FLOAT_EQ(stencil->getPositionX(), parked);
}

TEST_F(ClippingNodeTest, ReplacedStencilLeavesTheSceneAndTheNewOneEnters) {
    Node* first = Node::create();
    Node* second = Node::create();
    ClippingNode* clip = ClippingNode::create(first);
    scene->addChild(clip);
    ASSERT_TRUE(first->isRunning());
    // Read while the clip holds the stencil. No frame is stepped before the second reading, so the
    // single reference that goes is the clip's.
    const uint32_t heldBefore = first->getReferenceCount();

    clip->setStencil(second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(clip->getStencil(), second);
    EXPECT_EQ(first->getReferenceCount(), heldBefore - 1) << "the clip let go of the old stencil";
}

}  // namespace
