/*
 * Checks how layouts designed for 1280 by 720 points are corrected on screens of other shapes:
 * first the screen factors, then children placed through a layer, single nodes and dialog roots.
 * Each test sets its frame through useFrame before building nodes, because the factors are static
 * and cached and a layout takes its scale from them. The expected numbers rest on one ratio, the
 * vertical factor over the horizontal one: 1 at 16:9, 4/3 at 4:3 and 0.8 at 20:9. TearDown puts
 * the 1280 by 720 frame back, so that no cached factor reaches the next test.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "support/ScaledLayer.h"

namespace {

using engine::Vec2;
using pro::HorizontalAnchor;
using pro::ScaledLayer;
using pro::ScaleMode;
using pro::VerticalAnchor;

// Leaves room for expected values rounded to three or four decimals, such as 1.0667 for 16/15, and
// for float rounding near 1000, where neighbouring values lie about 0.0001 apart.
constexpr float kEps = 1e-3f;

class ScaledLayerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override {
        useFrame(1280.0f, 720.0f);
        engine::Director::getInstance()->reset();  // frees what the test made
    }

    // The screen the game runs on, in pixels.
    static void useFrame(float width, float height) {
        engine::Director::getInstance()->setFrameSize({width, height});
        // Setting the frame size is not enough: until the cached factors are dropped, the getters
        // go on answering for the previous screen.
        ScaledLayer::resetScreenFactors();
    }
    // How many pixels one design point of a node covers on screen, given its scale.
    static Vec2 pixelScale(const engine::Node* node) {
        // Holds for a node whose ancestors are unscaled. At 4:3 a node scaled (1, 0.75) gives
        // (0.8, 0.8), from 1 * 1024/1280 and 0.75 * 768/720.
        return {node->getScaleX() * ScaledLayer::getScaleX(), node->getScaleY() * ScaledLayer::getScaleY()};
    }
};

TEST_F(ScaledLayerTest, FactorsOfA4To3Screen) {
    useFrame(1024.0f, 768.0f);
    // 1024 / 1280 = 0.8 across and 768 / 720 = 1.0667 up; the rate below is 1.0667 / 0.8 = 1.3333.
    EXPECT_NEAR(ScaledLayer::getScaleX(), 0.8f, kEps);
    EXPECT_NEAR(ScaledLayer::getScaleY(), 1.0667f, kEps);
    EXPECT_NEAR(ScaledLayer::getRateYX(), 1.3333f, kEps);
    // Computed once: a new frame size needs a reset to be seen.
    engine::Director::getInstance()->setFrameSize({1280.0f, 720.0f});
    EXPECT_NEAR(ScaledLayer::getRateYX(), 1.3333f, kEps);
    ScaledLayer::resetScreenFactors();
    EXPECT_EQ(ScaledLayer::getRateYX(), 1.0f);
}

// Fit shrinks the axis on which the screen is too long for 16:9, and Fill enlarges the other one.
// The distance to the anchored edge is scaled by the same factor: at 4:3, Fit with Top turns y 700
// into 720 - 20 * 0.75 = 705, and Fill with Right turns x 1200 into 1280 - 80 * 1.3333 = 1173.333.
// An anchor on the uncorrected axis changes nothing, which is why several cases name one there.
TEST_F(ScaledLayerTest, ChildLayoutKeepsProportionsAndSticksToItsEdge) {
    struct Case {
        const char* what;
        float frameW, frameH;
        ScaleMode mode;
        Vec2 position;
        VerticalAnchor vertical;
        HorizontalAnchor horizontal;
        Vec2 expectedPosition;
        Vec2 expectedScale;
    };
    // clang-format off
    const Case cases[] = {
        // what                frame        mode             position    vertical               horizontal               -> position          scale
        {"16:9, fit, top",    1920, 1080, ScaleMode::Fit,  {640, 700},  VerticalAnchor::Top,    HorizontalAnchor::Right, {640, 700},         {1, 1}},
        {"4:3, none",         1024, 768,  ScaleMode::None, {640, 700},  VerticalAnchor::Top,    HorizontalAnchor::None,  {640, 700},         {1, 1}},
        {"4:3, fit, top",     1024, 768,  ScaleMode::Fit,  {640, 700},  VerticalAnchor::Top,    HorizontalAnchor::None,  {640, 705},         {1, 0.75f}},
        {"4:3, fit, bottom",  1024, 768,  ScaleMode::Fit,  {300, 100},  VerticalAnchor::Bottom, HorizontalAnchor::Left,  {300, 75},          {1, 0.75f}},
        {"4:3, fit, centre",  1024, 768,  ScaleMode::Fit,  {300, 360},  VerticalAnchor::None,   HorizontalAnchor::Left,  {300, 360},         {1, 0.75f}},
        {"4:3, fill, right",  1024, 768,  ScaleMode::Fill, {1200, 500}, VerticalAnchor::Top,    HorizontalAnchor::Right, {1173.333f, 500},   {1.3333f, 1}},
        {"4:3, fill, left",   1024, 768,  ScaleMode::Fill, {100, 500},  VerticalAnchor::None,   HorizontalAnchor::Left,  {133.333f, 500},    {1.3333f, 1}},
        {"20:9, fit, right",  2400, 1080, ScaleMode::Fit,  {1200, 500}, VerticalAnchor::Top,    HorizontalAnchor::Right, {1216, 500},        {0.8f, 1}},
        {"20:9, fit, left",   2400, 1080, ScaleMode::Fit,  {100, 500},  VerticalAnchor::Bottom, HorizontalAnchor::Left,  {80, 500},          {0.8f, 1}},
        {"20:9, fill, top",   2400, 1080, ScaleMode::Fill, {640, 700},  VerticalAnchor::Top,    HorizontalAnchor::Left,  {640, 695},         {1, 1.25f}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFrame(c.frameW, c.frameH);
        ScaledLayer* layer = ScaledLayer::create();
        ASSERT_NE(layer, nullptr);
        engine::Node* child = engine::Node::create();
        // A position other than zero, so that the check for Vec2::ZERO below proves that
        // addChildLayout cleared it. The holder alone carries the position, and an offset left in
        // the child would be added to it.
        child->setPosition(33, 44);
        engine::Node* holder = layer->addChildLayout(child, c.mode, c.position, c.vertical, c.horizontal, 7);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(child->getParent(), holder);
        EXPECT_EQ(holder->getParent(), layer);
        EXPECT_EQ(holder->getLocalZOrder(), 7);
        EXPECT_EQ(child->getPosition(), Vec2::ZERO);
        EXPECT_NEAR(holder->getPositionX(), c.expectedPosition.x, kEps);
        EXPECT_NEAR(holder->getPositionY(), c.expectedPosition.y, kEps);
        EXPECT_NEAR(holder->getScaleX(), c.expectedScale.x, kEps);
        EXPECT_NEAR(holder->getScaleY(), c.expectedScale.y, kEps);
        // With None the holder keeps scale 1, so at 4:3 it covers 0.8 pixels across but 1.0667 up,
        // and the check would fail.
        if (c.mode != ScaleMode::None) {
            // Round things stay round: the holder covers as many pixels across as up.
            const Vec2 px = pixelScale(holder);
            EXPECT_NEAR(px.x, px.y, kEps);
        }
    }
}

TEST_F(ScaledLayerTest, AnchoredChildKeepsItsPixelDistanceFromTheEdge) {
    // On a 4:3 screen a Fit child 20 design points below the top stands 0.8 * 20
    // pixels below the top of the screen, as it would on a 16:9 screen of that width.
    useFrame(1024.0f, 768.0f);
    ScaledLayer* layer = ScaledLayer::create();
    engine::Node* holder =
        layer->addChildLayout(engine::Node::create(), ScaleMode::Fit, {640, 700}, VerticalAnchor::Top);
    // Positions count up from the bottom, so the distance from the top is taken from the frame
    // height: y is 705, 705 * 1.0667 = 752, and 768 - 752 = 16.
    const float pixelsFromTop = 768.0f - holder->getPositionY() * ScaledLayer::getScaleY();
    EXPECT_NEAR(pixelsFromTop, 0.8f * 20.0f, kEps);
}

// The correction multiplies the scale a node already has instead of replacing it. Starting from 2,
// Fit at 4:3 gives 2 * 0.75 = 1.5 up, and Fill at 20:9 gives 2 * 1.25 = 2.5. A starting scale of 1
// could not tell the two behaviours apart.
TEST_F(ScaledLayerTest, AdjustNodeScaleCorrectsOneAxis) {
    struct Case {
        float frameW, frameH;
        ScaleMode mode;
        Vec2 expectedScale;  // of a node scaled (2, 2) before
    };
    const Case cases[] = {
        {1920, 1080, ScaleMode::Fit, {2, 2}},       {1920, 1080, ScaleMode::Fill, {2, 2}},
        {1024, 768, ScaleMode::None, {2, 2}},       {1024, 768, ScaleMode::Fit, {2, 1.5f}},
        {1024, 768, ScaleMode::Fill, {2.6667f, 2}}, {2400, 1080, ScaleMode::Fit, {1.6f, 2}},
        {2400, 1080, ScaleMode::Fill, {2, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " mode " << int(c.mode));
        useFrame(c.frameW, c.frameH);
        engine::Node* node = engine::Node::create();
        node->setScale(2.0f);
        ScaledLayer::adjustNodeScale(node, c.mode);
        EXPECT_NEAR(node->getScaleX(), c.expectedScale.x, kEps);
        EXPECT_NEAR(node->getScaleY(), c.expectedScale.y, kEps);
    }
}

// The root shrinks as a Fit child does, and half of the space this frees becomes its offset: (720
// - 720 * 0.75) / 2 = 90 at 4:3, and (1280 - 1280 * 0.8) / 2 = 128 at 20:9.
TEST_F(ScaledLayerTest, DialogRootIsCentredWithItsProportions) {
    struct Case {
        float frameW, frameH;
        Vec2 expectedPosition;
        Vec2 expectedScale;
    };
    const Case cases[] = {
        {1280, 720, {0, 0}, {1, 1}},
        {1024, 768, {0, 90}, {1, 0.75f}},   // 540 of 720 points high, 90 free above and below
        {2400, 1080, {128, 0}, {0.8f, 1}},  // 1024 of 1280 points wide, 128 free left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        useFrame(c.frameW, c.frameH);
        engine::Node* parent = engine::Node::create();
        engine::Node* root = engine::Node::create();
        pro::addRootChild(parent, root);
        EXPECT_EQ(root->getParent(), parent);
        EXPECT_NEAR(root->getPositionX(), c.expectedPosition.x, kEps);
        EXPECT_NEAR(root->getPositionY(), c.expectedPosition.y, kEps);
        EXPECT_NEAR(root->getScaleX(), c.expectedScale.x, kEps);
        EXPECT_NEAR(root->getScaleY(), c.expectedScale.y, kEps);
        // The root's design area stays inside the screen's and centred in it.
        const float used = c.expectedScale.x * 1280.0f;
        // Equal margins on both sides plus the used width must fill the design width: 2 * 128 +
        // 1024 = 1280 at 20:9.
        EXPECT_NEAR(root->getPositionX() * 2.0f + used, 1280.0f, kEps);
        const float usedY = c.expectedScale.y * 720.0f;
        EXPECT_NEAR(root->getPositionY() * 2.0f + usedY, 720.0f, kEps);
    }
}

}  // namespace
