// The destroy pipeline on a real board: when a destroyed element frees its cell
// and returns to its pool, hits on neighbours and floor, overlays taking the hit,
// delayed destroys, the slide into a new special, goal flights and bonus coins.
#include <gtest/gtest.h>

#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/CandySprite.h"
#include "engine/Director.h"
#include "level/Level.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;
using testing_support::ProbeElement;
using testing_support::withinOneStep;

class CandyDestroyTest : public ElementBoardFixture {
protected:
    void loadPlain(int rows = 3, int cols = 3) {
        ASSERT_TRUE(load(LevelSketch::filled(rows, cols))) << loadError;
    }
};

const CandyKind kStone(CandyType::Stone, CandyColor::None, 1);

// A destroyed element frees its cell for the refill after a third of its delay
// (at least 0.13 s, at most the delay) and is back in its pool when the delay ends.
TEST_F(CandyDestroyTest, ADestroyedElementFreesItsCellBeforeItsAnimationEnds) {
    struct Case {
        float delay;
        float freed;
        float pooled;
    };
    for (const Case& c : {Case{0.39f, 0.13f, 0.39f}, Case{0.3f, 0.13f, 0.3f}, Case{0.1f, 0.1f, 0.1f},
                          Case{0.6f, 0.2f, 0.6f}}) {
        SCOPED_TRACE(c.delay);
        loadPlain();
        ProbeElement* probe = placeProbe(1, 1, kStone);
        probe->delay = c.delay;
        const int before = pooled(CandyType::Stone);
        probe->destroy(7, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
        EXPECT_EQ(probe->state, ElementState::Destroying);
        EXPECT_TRUE(probe->destroying);
        const int freed = framesUntil([&] { return candyAt(1, 1) == nullptr; });
        EXPECT_TRUE(withinOneStep(freed, c.freed)) << freed << " frames";
        if (c.freed < c.pooled) {
            EXPECT_EQ(pooled(CandyType::Stone), before);
        }
        const int gone = framesUntil([&] { return pooled(CandyType::Stone) == before + 1; });
        EXPECT_TRUE(withinOneStep(freed + gone, c.pooled)) << freed + gone << " frames";
        EXPECT_EQ(probe->getParent(), nullptr);
        EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
        TearDown();
        SetUp();
    }
}

TEST_F(CandyDestroyTest, AnElementWithoutDelayLeavesAtOnce) {
    loadPlain();
    ProbeElement* probe = placeProbe(0, 0, kStone);
    probe->delay = 0.0f;
    const int before = pooled(CandyType::Stone);
    probe->destroy(1, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_EQ(candyAt(0, 0), nullptr);
    EXPECT_EQ(pooled(CandyType::Stone), before + 1);
}

// The plain candy: sound and burst, 0.13 s on its cell, its points on the level.
TEST_F(CandyDestroyTest, AMatchedCandyScoresAndLeavesAfterItsBurst) {
    loadPlain();
    CandySprite* candy = putColor(1, 1, 1);
    ASSERT_NE(candy, nullptr);
    const int score = level->score;
    candy->destroy(3, ExplosionReason::Match, 60, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_EQ(level->score, score + 60);
    const int freed = framesUntil([&] { return candyAt(1, 1) == nullptr; });
    EXPECT_TRUE(withinOneStep(freed, 0.13f)) << freed;
    EXPECT_EQ(level->destroyedByType[toInt(CandyType::Color)], 1);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A candy that breaks through a match, a line or a rainbow hits the neighbours that
// answer to it, each for 500 points; obstacles that answer to matches only are
// spared by a line, and bombs and boosters spread to nobody.
TEST_F(CandyDestroyTest, ABreakingCandyHitsTheObstaclesBesideIt) {
    struct Case {
        ExplosionReason reason;
        bool matchOnlyHit;  // the obstacles that answer to matches and rainbows
        bool anyHit;        // the one that answers to every neighbouring hit
    };
    for (const Case& c :
         {Case{ExplosionReason::Match, true, true}, Case{ExplosionReason::Rainbow, true, true},
          Case{ExplosionReason::Line, false, true}, Case{ExplosionReason::Bomb, false, false},
          Case{ExplosionReason::Booster, false, false}}) {
        SCOPED_TRACE(toInt(c.reason));
        loadPlain();
        CandySprite* candy = putColor(1, 1, 1);
        ProbeElement* left = placeProbe(1, 0, kStone);
        ProbeElement* up = placeProbe(0, 1, kStone);
        ProbeElement* right = placeProbe(1, 2, kStone);
        ProbeElement* down = placeProbe(2, 1, kStone);
        ProbeElement* diagonal = placeProbe(0, 0, kStone);
        left->byNeighbour = up->byNeighbour = diagonal->byNeighbour = true;
        right->byAnyNeighbour = true;
        // `down` only falls to blasts.
        const int score = level->score;

        candy->destroy(5, c.reason, 0, false, ExplosionReason::Match, CandyColor::None);
        for (ProbeElement* p : {left, up}) {
            ASSERT_EQ(p->hits.size(), c.matchOnlyHit ? 1u : 0u);
            if (c.matchOnlyHit) {
                EXPECT_EQ(p->hits[0].reason, ExplosionReason::Neighbor);
                EXPECT_EQ(p->hits[0].reason2, c.reason);
            }
        }
        EXPECT_EQ(right->hits.size(), c.anyHit ? 1u : 0u);
        EXPECT_TRUE(down->hits.empty());
        EXPECT_TRUE(diagonal->hits.empty());
        EXPECT_EQ(level->score, score + 500 * ((c.matchOnlyHit ? 2 : 0) + (c.anyHit ? 1 : 0)));
        settle();
        TearDown();
        SetUp();
    }
}

TEST_F(CandyDestroyTest, TheFloorBreaksUnderWhatIsDestroyedOnIt) {
    struct Case {
        bool coversFloor;
        ExplosionReason reason;
        bool floorHit;
    };
    for (const Case& c :
         {Case{false, ExplosionReason::Match, true}, Case{false, ExplosionReason::Bomb, true},
          Case{false, ExplosionReason::Neighbor, false}, Case{true, ExplosionReason::Match, false}}) {
        SCOPED_TRACE(testing::Message() << "covers " << c.coversFloor << " reason " << toInt(c.reason));
        loadPlain();
        ProbeElement* floor = placeProbe(1, 1, CandyKind(CandyType::Tile, CandyColor::None, 2));
        floor->delay = -1.0f;  // a floor layer that keeps its last level
        ProbeElement* obstacle = placeProbe(1, 1, kStone);
        obstacle->coversFloor = c.coversFloor;
        obstacle->byNeighbour = true;
        obstacle->destroy(2, c.reason, 0, false, ExplosionReason::Match, CandyColor::Color3);
        EXPECT_EQ(obstacle->hits.size(), 1u);
        ASSERT_EQ(floor->hits.size(), c.floorHit ? 1u : 0u);
        if (c.floorHit) {
            EXPECT_EQ(floor->hits[0].reason, c.reason);
        }
        EXPECT_EQ(board->getBottomCandy(1, 1), floor);
        settle();
        TearDown();
        SetUp();
    }
}

TEST_F(CandyDestroyTest, ALiftedElementFallsOnlyToARainbow) {
    loadPlain();
    ProbeElement* probe = placeProbe(1, 1, kStone);
    probe->state = ElementState::Lifted;
    for (ExplosionReason r : {ExplosionReason::Match, ExplosionReason::Line, ExplosionReason::Bomb})
        probe->destroy(1, r, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_FALSE(probe->destroying);
    probe->destroy(1, ExplosionReason::Rainbow, 0, false, ExplosionReason::Match, CandyColor::None);
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_TRUE(probe->destroying);
    settle();
    EXPECT_NE(candyAt(1, 1), probe);
}

// Two delayed hits on an element that absorbs them: it stays Destroying while one
// is still pending and is Idle again after the last.
TEST_F(CandyDestroyTest, DelayedHitsThatAreAbsorbedReturnTheElementToIdle) {
    loadPlain();
    ProbeElement* probe = placeProbe(1, 1, kStone);
    probe->delay = -1.0f;
    probe->destroyDelay(0.1f, 1, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    probe->destroyDelay(0.3f, 2, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_EQ(probe->state, ElementState::Destroying);
    EXPECT_EQ(probe->pendingDestroys, 2);
    stepSeconds(0.2f);
    EXPECT_EQ(probe->hits.size(), 1u);
    EXPECT_EQ(probe->state, ElementState::Destroying);
    EXPECT_EQ(probe->pendingDestroys, 1);
    stepSeconds(0.2f);
    EXPECT_EQ(probe->hits.size(), 2u);
    EXPECT_EQ(probe->state, ElementState::Idle);
    EXPECT_EQ(probe->pendingDestroys, 0);
    EXPECT_EQ(candyAt(1, 1), probe);
}

TEST_F(CandyDestroyTest, AReservedCandyIgnoresExactlyOneDelayedHit) {
    loadPlain();
    ProbeElement* probe = placeProbe(1, 1, kStone);
    probe->skipNextHit = true;
    probe->destroyDelay(0.05f, 1, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_FALSE(probe->skipNextHit);
    EXPECT_EQ(probe->pendingDestroys, 0);
    EXPECT_EQ(probe->state, ElementState::Idle);
    stepSeconds(0.1f);
    EXPECT_TRUE(probe->hits.empty());

    probe->destroyDelay(0.05f, 2, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    stepSeconds(0.1f);
    EXPECT_EQ(probe->hits.size(), 1u);
    EXPECT_TRUE(probe->destroying);
    settle();
}

// Candies merging into a new special glide into its cell in 0.25 s.
TEST_F(CandyDestroyTest, AMergingCandySlidesIntoTheNewSpecial) {
    loadPlain();
    CandySprite* candy = putColor(1, 0, 2);
    const engine::Vec2 target = board->getCellPos(1.0f, 2.0f);
    const int before = pooled(CandyType::Color);
    const int score = level->score;
    candy->destroy(4, ExplosionReason::Match, 60, false, pro::IntVec2{1, 2});
    EXPECT_TRUE(candy->destroying);
    EXPECT_EQ(level->score, score + 60);
    stepSeconds(0.25f - 1.0f / 60.0f);
    EXPECT_EQ(candyAt(1, 0), candy);
    EXPECT_LT(candy->getPositionX(), target.x);
    const int done = framesUntil([&] { return pooled(CandyType::Color) == before + 1; });
    EXPECT_LE(done, 2);
    EXPECT_EQ(candyAt(1, 0), nullptr);
    EXPECT_NEAR(candy->getPositionX(), target.x, 0.01f);
    EXPECT_NEAR(candy->getPositionY(), target.y, 0.01f);
}

// A candy of a goal flies to the goal bar: it is on its way (flyingCount) for the
// lead-in and the 0.9 s flight, then counts, and only then goes back to its pool.
TEST_F(CandyDestroyTest, AGoalCandyFliesToTheGoalBarAndCountsOnArrival) {
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.targets = {{{toInt(TargetId::Color1), 5}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* red = putColor(1, 1, 1);
    CandySprite* blue = putColor(1, 2, 2);
    const int before = pooled(CandyType::Color);
    red->destroy(1, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    blue->destroy(1, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    stepSeconds(0.15f);
    EXPECT_EQ(candyAt(1, 1), nullptr);
    EXPECT_EQ(red->getParent(), services->screen->flightLayer);
    EXPECT_EQ(board->flyingCount, 1);
    EXPECT_EQ(level->targets[0].remaining, 5);
    // The blue candy is no goal: it is simply gone.
    EXPECT_EQ(pooled(CandyType::Color), before + 1);

    // Lead-in 0.75 s and flight 0.9 s after the 0.13 s on the cell.
    const int arrived = framesUntil([&] { return board->flyingCount == 0; });
    EXPECT_TRUE(withinOneStep(9 + arrived, 0.13f + 0.75f + 0.9f)) << 9 + arrived;
    EXPECT_EQ(level->targets[0].remaining, 4);
    EXPECT_EQ(pooled(CandyType::Color), before + 2);
    EXPECT_EQ(red->getParent(), nullptr);
    const engine::Vec2 icon = services->screen->targetIcons[0]->getPosition();
    EXPECT_NEAR(red->getPositionX(), icon.x, 0.5f);
    EXPECT_NEAR(red->getPositionY(), icon.y, 0.5f);
}

TEST_F(CandyDestroyTest, AnExtraMovesElementFliesToTheMovesCounter) {
    loadPlain();
    ProbeElement* extra = placeProbe(1, 1, CandyKind(CandyType::ExtraMove, CandyColor::None, 3));
    const int moves = level->remaining;
    extra->destroy(1, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
    stepSeconds(0.2f);
    EXPECT_EQ(board->flyingCount, 1);
    EXPECT_EQ(level->remaining, moves);
    EXPECT_GE(framesUntil([&] { return board->flyingCount == 0; }), 0);
    EXPECT_EQ(level->remaining, moves + 3);
}

// Specials destroyed in bonus time send coins to the coin counter 1.5 s later.
TEST_F(CandyDestroyTest, SpecialsBrokenInBonusTimeAwardCoins) {
    struct Case {
        CandyType type;
        int coins;
    };
    for (const Case& c : {Case{CandyType::Horizontal, 1}, Case{CandyType::Minibomb, 1},
                          Case{CandyType::Bomb, 3}, Case{CandyType::Rainbow, 5}}) {
        SCOPED_TRACE(toInt(c.type));
        loadPlain();
        ProbeElement* special = placeProbe(1, 1, CandyKind(c.type, CandyColor::Color1));
        special->destroy(1, ExplosionReason::BonusTime, 0, false, ExplosionReason::Match, CandyColor::None);
        stepSeconds(1.5f - 2.0f / 60.0f);
        EXPECT_EQ(services->bonusCoins, 0);
        stepSeconds(3.0f / 60.0f);
        EXPECT_EQ(services->bonusCoins, c.coins);
        TearDown();
        SetUp();
    }
}

TEST_F(CandyDestroyTest, AnElementAlreadyGoingIgnoresFurtherHits) {
    loadPlain();
    ProbeElement* probe = placeProbe(1, 1, kStone);
    probe->delay = 0.3f;
    probe->destroy(1, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    probe->destroy(2, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
    probe->destroyDelay(0.05f, 3, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
    stepSeconds(0.1f);
    EXPECT_EQ(probe->hits.size(), 1u);
    const int before = pooled(CandyType::Stone);
    EXPECT_GE(framesUntil([&] { return pooled(CandyType::Stone) == before + 1; }), 0);
    stepSeconds(0.1f);
    EXPECT_EQ(probe->hits.size(), 1u);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

}  // namespace
