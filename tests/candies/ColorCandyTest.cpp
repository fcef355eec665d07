// The plain candy's own reaction: the shards of its colour and a quick shrink,
// a ring of its colour under it when a rainbow takes it, and nothing of the kind
// when it flies to the goal bar instead.
#include <gtest/gtest.h>

#include "ElementBoardFixture.h"
#include "candies/CandySprite.h"
#include "candies/ColorCandySprite.h"
#include "engine/ParticleSystem.h"
#include "support/Util.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

class ColorCandyTest : public ElementBoardFixture {};

TEST_F(ColorCandyTest, ThePlainCandyAnswersAsACandy) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    CandySprite* candy = putColor(0, 0, 1);
    ASSERT_NE(dynamic_cast<ColorCandySprite*>(candy), nullptr);
    EXPECT_TRUE(candy->isMatchable());
    EXPECT_TRUE(candy->isMovable());
    EXPECT_TRUE(candy->isEffectiveToNeighbors());
    EXPECT_TRUE(candy->isExplodable());
    EXPECT_FALSE(candy->isSinglyExplodable());
    EXPECT_FALSE(candy->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color1));
    EXPECT_FALSE(candy->isBottomCoverable());
    EXPECT_TRUE(candy->isConveyable());
}

TEST_F(ColorCandyTest, ARainbowLeavesARingOfTheCandysColourBelowIt) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    CandySprite* candy = putColor(1, 1, 3);
    engine::Node* below = layer->getLayer(BoardServices::kZBelowEffects);
    const int before = below->getChildrenCount();
    const float scale = candy->getScale();
    EXPECT_FLOAT_EQ(candy->destroyByFunction(1, ExplosionReason::Rainbow, false, false,
                                             ExplosionReason::Match, CandyColor::None),
                    0.13f);
    ASSERT_EQ(below->getChildrenCount(), before + 1);
    engine::Node* ring = below->getChildren().back();
    EXPECT_EQ(ring->getPosition(), candy->getPosition());
    engine::Node* circle = pro::Util::getChildByName(ring, "circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getColor(), gCandyColors[3]);
    auto* sparks = dynamic_cast<engine::ParticleSystem*>(pro::Util::getChildByName(ring, "particle"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_FLOAT_EQ(sparks->getDescription().startColor.r, 0.0f);
    EXPECT_FLOAT_EQ(sparks->getDescription().startColor.g, 123.0f / 255.0f);
    EXPECT_FLOAT_EQ(sparks->getDescription().startColor.a, 1.0f);
    EXPECT_FLOAT_EQ(sparks->getDescription().endColor.g, 123.0f / 255.0f);
    EXPECT_FLOAT_EQ(sparks->getDescription().endColor.a, 0.0f);

    // The candy swells by 1.05 and shrinks to 0.15 of that within 0.13 s.
    stepSeconds(0.14f);
    EXPECT_NEAR(candy->getScale(), scale * 1.05f * 0.15f, 1e-4f);
    // The ring goes at the end of its timeline.
    stepSeconds(0.5f);
    EXPECT_EQ(below->getChildrenCount(), before);
}

// A candy on its way to the goal bar keeps its size for the flight; one that is
// not a goal bursts and shrinks.
TEST_F(ColorCandyTest, OnlyCandiesThatAreNoGoalBurst) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    CandySprite* goal = putColor(0, 0, 1);
    CandySprite* other = putColor(0, 2, 2);
    engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
    const int before = effects->getChildrenCount();
    const float scale = goal->getScale();
    (void)goal->destroyByFunction(1, ExplosionReason::Match, true, false, ExplosionReason::Match,
                                  CandyColor::None);
    EXPECT_EQ(effects->getChildrenCount(), before);
    (void)other->destroyByFunction(1, ExplosionReason::Match, false, false, ExplosionReason::Match,
                                   CandyColor::None);
    EXPECT_EQ(effects->getChildrenCount(), before + 1);  // the shards of colour 2
    stepSeconds(0.14f);
    EXPECT_FLOAT_EQ(goal->getScale(), scale);
    EXPECT_NEAR(other->getScale(), scale * 1.05f * 0.15f, 1e-4f);
}

}  // namespace
