// Obstacles: stones and sculptures that lose one layer per hit (a neighbour's
// match only reaches a stone's last layer, and never a sculpture), mirrors that
// leave a candy of the colour that broke them, lamps lit by hits and collected
// only by a delivery, bubbles counted when they burst, and drops no hit breaks.
#include <gtest/gtest.h>

#include "GoalElementFixture.h"
#include "board/BoardInvariants.h"
#include "candies/CollectibleCandySprite.h"
#include "candies/ObstacleCandySprite.h"
#include "engine/ClippingNode.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace {

using testing_support::GoalElementFixture;

// Puts obstacles on a three by three board and strikes them in two ways: directly with a chosen
// reason, or through matchAt, where a candy beside them breaks and passes its hit on. What changes
// at the hit, such as the level, the picture or the destroying state, is checked at once. What
// takes time, such as refills, flights to the goal and a candy left behind, is checked after
// stepping or settling. Within a test each hit carries its own uid, so none can pass for a repeat
// of an earlier one.
constexpr int kLampGoal = 17;
constexpr int kSculptureGoal = 21;

class ObstacleTest : public GoalElementFixture {
protected:
    // A match of the colour on (row, col) as the explosion step gives it: the candy
    // breaks and hits its neighbours.
    void matchAt(int row, int col, int color, int uid) {
        // A fresh candy is put on the cell first, so the colour of the match does not depend on
        // what the fill or a refill left there.
        CandySprite* c = putColor(row, col, color);
        c->destroy(uid, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    }
};

TEST_F(ObstacleTest, AStoneIsReachedByAMatchBesideItOnlyAtItsLastLayer) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    CandySprite* stone = put(1, 1, CandyKind(CandyType::Stone, CandyColor::None, 2));
    EXPECT_EQ(stone->imageName, "match/images/candy/Stone_2.png");
    // The stone still has two layers, so the match beside it changes nothing. The bomb then takes
    // it to 1, and only after that does the same kind of match break it.
    matchAt(1, 0, 3, 1);
    EXPECT_EQ(stone->kind.level, 2);
    EXPECT_FALSE(stone->isDestroying());
    hit(stone, ExplosionReason::Bomb, 2);
    EXPECT_EQ(stone->kind.level, 1);
    EXPECT_EQ(stone->imageName, "match/images/candy/Stone_1.png");
    EXPECT_EQ(candyAt(1, 1), stone);
    // The refill after the first match has to come to rest before the next match is set up.
    ASSERT_TRUE(settleAll());
    matchAt(0, 1, 4, 3);
    EXPECT_TRUE(stone->isDestroying());
    ASSERT_TRUE(settleAll());
    // Compares the pointer only, so the check holds whether the cell was refilled or is empty.
    EXPECT_NE(candyAt(1, 1), stone);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// The goal wants one sculpture, not one per layer: two blasts take the level from 2 to 0 and the
// goal from 1 to 0.
TEST_F(ObstacleTest, ASculptureIgnoresNeighboursAndLosesALayerPerBlast) {
    ASSERT_TRUE(loadWithGoal(3, 3, kSculptureGoal, 1));
    CandySprite* statue = put(1, 1, CandyKind(CandyType::Sculpture, CandyColor::None, 2));
    matchAt(1, 2, 2, 1);
    EXPECT_EQ(statue->kind.level, 2);
    hit(statue, ExplosionReason::Line, 2);
    EXPECT_EQ(statue->kind.level, 1);
    EXPECT_EQ(statue->imageName, "match/images/candy/statue_1.png");
    hit(statue, ExplosionReason::Line, 3);
    EXPECT_TRUE(statue->isDestroying());
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

TEST_F(ObstacleTest, AMirrorBrokenByAGreenMatchLeavesAGreenCandy) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    auto* mirror =
        dynamic_cast<MirrorCandySprite*>(put(1, 1, CandyKind(CandyType::Mirror, CandyColor::None)));
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(mirror->body, nullptr);
    // The spectrum drifts inside a clip whose stencil is the mask.
    auto* clip = dynamic_cast<engine::ClippingNode*>(mirror->body->getChildByName("clip"));
    ASSERT_NE(clip, nullptr);
    // The stencil is asked for through its own getter, while the spectrum is looked up among the
    // clip's children.
    ASSERT_NE(clip->getStencil(), nullptr);
    EXPECT_EQ(clip->getStencil()->getName(), "mask");
    EXPECT_NE(clip->getChildByName("spectrum"), nullptr);

    // A match of colour 0 does not reach it; a green one does.
    EXPECT_FALSE(mirror->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::None));
    EXPECT_TRUE(mirror->isExplodableByNeighbor(ExplosionReason::Bomb, CandyColor::Color3));
    // The reason is Neighbor with Match as its source, and the last argument is the colour of that
    // match, which the mirror keeps in copyColor for the candy it leaves.
    mirror->destroy(5, ExplosionReason::Neighbor, 500, false, ExplosionReason::Match, CandyColor::Color3);
    EXPECT_EQ(mirror->copyColor, CandyColor::Color3);
    EXPECT_TRUE(mirror->isDestroying());
    // The candy takes the cell as the mirror leaves, before the refill could.
    const int frames = framesUntil([&] { return candyAt(1, 1) && candyAt(1, 1) != mirror; });
    ASSERT_GE(frames, 0);
    CandySprite* left = candyAt(1, 1);
    EXPECT_EQ(left->kind.type, CandyType::Color);
    EXPECT_EQ(left->kind.color, CandyColor::Color3);
    EXPECT_EQ(left->state, ElementState::Appearing);
    stepSeconds(0.35f);
    EXPECT_EQ(left->state, ElementState::Idle);
    ASSERT_TRUE(settleAll());
    expectCountersDown();
}

TEST_F(ObstacleTest, AMirrorBrokenByABlastLeavesNothing) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    auto* mirror =
        dynamic_cast<MirrorCandySprite*>(put(1, 1, CandyKind(CandyType::Mirror, CandyColor::None)));
    ASSERT_NE(mirror, nullptr);
    const int before = pooled(CandyType::Color);
    hit(mirror, ExplosionReason::Bomb, 3);
    EXPECT_EQ(mirror->copyColor, CandyColor::None);
    stepSeconds(0.5f);
    // An unchanged count means that, on balance, no colour candy was taken from the pool or given
    // back.
    EXPECT_EQ(pooled(CandyType::Color), before);
}

TEST_F(ObstacleTest, LampsAreLitByHitsAndCollectedOnlyByADelivery) {
    ASSERT_TRUE(loadWithGoal(3, 3, kLampGoal, 1));
    CandySprite* lamp = put(1, 1, CandyKind(CandyType::Lamp, CandyColor::None, 0));
    matchAt(1, 0, 2, 1);
    EXPECT_EQ(lamp->kind.level, 1);
    EXPECT_EQ(lamp->timeline->getPlayingAnimationName(), "turn_on");
    // A lit lamp takes a further blast without any change: its level stays at 1 and it keeps its
    // cell.
    hit(lamp, ExplosionReason::Bomb, 2);
    EXPECT_EQ(lamp->kind.level, 1);
    EXPECT_EQ(candyAt(1, 1), lamp);
    ASSERT_TRUE(settleAll());
    // The same call with the reason Delivery does break the lamp. It does not fly at once but
    // about 0.45 s later, and the goal is read only after the flight has ended.
    hit(lamp, ExplosionReason::Delivery, 3);
    EXPECT_TRUE(lamp->isDestroying());
    const int frames = framesUntil([&] { return board->flyingCount > 0; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, 0.45f)) << frames;
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

TEST_F(ObstacleTest, EveryBurstBubbleIsCounted) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    // The counter is static and outlives the test, so it is cleared here and again at the end;
    // otherwise bubbles burst elsewhere would add to it.
    BubbleCandySprite::_explodedCount = 0;
    CandySprite* a = put(0, 0, CandyKind(CandyType::Bubble, CandyColor::None));
    CandySprite* b = put(2, 2, CandyKind(CandyType::Bubble, CandyColor::None));
    EXPECT_FALSE(a->isConveyable());
    // The first bubble bursts through the match beside it, the second through a direct hit. Both
    // are counted at the hit, before the board settles.
    matchAt(0, 1, 5, 1);
    hit(b, ExplosionReason::Line, 2);
    EXPECT_EQ(BubbleCandySprite::_explodedCount, 2);
    ASSERT_TRUE(settleAll());
    expectCountersDown();
    BubbleCandySprite::_explodedCount = 0;
}

TEST_F(ObstacleTest, NoHitBreaksADropAndItsGlintsRunTheirOwnTimelines) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    CandySprite* drop = put(1, 1, CandyKind(CandyType::Drop, CandyColor::None));
    ASSERT_NE(drop->body, nullptr);
    for (const char* glint : {"a", "b", "c"}) {
        const engine::Node* n = pro::Util::getChildByName(drop->body, glint);
        ASSERT_NE(n, nullptr) << glint;
        // One running action on each glint itself shows that it is animated by its own timeline
        // and not by that of the body.
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << glint;
    }
    hit(drop, ExplosionReason::Bomb, 1);
    hit(drop, ExplosionReason::Rainbow, 2);
    // Settling first gives a delayed break the time to show, so the drop is known to have stayed
    // and not merely to be still waiting.
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(candyAt(1, 1), drop);
    EXPECT_FALSE(drop->isDestroying());
}

}  // namespace
