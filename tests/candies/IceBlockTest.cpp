// The ice block over a candy: it takes the hits meant for the candy, one layer
// each, keeps the candy from being swapped while it is there, falls with its
// candy, and goes all at once under a lawnmower.
#include <gtest/gtest.h>

#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/CandySprite.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;
using testing_support::ProbeElement;

class IceBlockTest : public ElementBoardFixture {
protected:
    void SetUp() override {
        ElementBoardFixture::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(4, 3))) << loadError;
        // The top row feeds the board: let it fill, so that nothing falls later.
        ASSERT_TRUE(settle());
    }
    CandySprite* iceAt(int row, int col) const { return board->getTopCandy(row, col, CandyType::Frozen); }
    void hit(CandySprite* e, ExplosionReason reason = ExplosionReason::Match) {
        e->destroy(9, reason, 60, false, ExplosionReason::Match, CandyColor::None);
    }
};

const CandyKind ice(int level) { return CandyKind(CandyType::Frozen, CandyColor::None, level); }

TEST_F(IceBlockTest, ACandyUnderIceLosesTheIceNotItself) {
    CandySprite* candy = putColor(1, 1, 3);
    CandySprite* block = attachTop(1, 1, ice(1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(cellAt(1, 1)->swapLocks, 1);
    EXPECT_TRUE(candy->hasTop());

    hit(candy);
    EXPECT_EQ(iceAt(1, 1), nullptr);
    EXPECT_FALSE(candy->hasTop());
    EXPECT_EQ(cellAt(1, 1)->swapLocks, 0);
    EXPECT_FALSE(candy->destroying);
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyAt(1, 1), candy);
    EXPECT_EQ(candy->state, ElementState::Idle);
    EXPECT_EQ(block->getParent(), nullptr);  // back in its pool
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    // Free of ice, the candy breaks on the next hit.
    hit(candy);
    EXPECT_TRUE(candy->destroying);
}

TEST_F(IceBlockTest, ThickIceLosesOneLayerPerHit) {
    CandySprite* candy = putColor(2, 1, 4);
    CandySprite* block = attachTop(2, 1, ice(3));
    EXPECT_EQ(cellAt(2, 1)->swapLocks, 3);
    EXPECT_EQ(block->imageName, "match/images/candy/IceBlock_3.png");

    const char* const frames[] = {"match/images/candy/IceBlock_2.png", "match/images/candy/IceBlock_1.png"};
    for (int i = 0; i < 2; ++i) {
        hit(candy, i == 0 ? ExplosionReason::Line : ExplosionReason::Bomb);
        EXPECT_EQ(iceAt(2, 1), block);
        EXPECT_EQ(block->kind.level, 2 - i);
        EXPECT_EQ(block->imageName, frames[i]);
        EXPECT_EQ(cellAt(2, 1)->swapLocks, 2 - i);
        EXPECT_FALSE(candy->destroying);
    }
    hit(candy);
    EXPECT_EQ(iceAt(2, 1), nullptr);
    EXPECT_EQ(cellAt(2, 1)->swapLocks, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyAt(2, 1), candy);
    EXPECT_EQ(candy->state, ElementState::Idle);
}

// Through the player's swap: three in a row, the first under ice. The match takes
// the other two; the first loses its ice and stays.
TEST_F(IceBlockTest, AMatchedCandyUnderIceKeepsItsPlaceAndLosesTheIce) {
    ASSERT_TRUE(
        setCandies("2 3 1\n"
                   "1 1 2\n"
                   "3 4 5\n"
                   "4 5 3"));
    CandySprite* covered = candyAt(1, 0);
    attachTop(1, 0, ice(1));
    pro::IntVec2 target;
    ASSERT_GT(board->canSwapCandies({0, 2}, pro::Direction::Down, &target, true, true, nullptr), 0);
    board->playSwapAnimation(candyAt(0, 2), target, nullptr);
    bool exploded = false;
    for (int f = 0; f < 600 && !(exploded && board->pendingLists.empty() && board->busyCount == 0); ++f) {
        if (board->busyCount == 0 && !board->pendingLists.empty()) exploded |= board->explodeCandies();
        (void)loopFrame();
    }
    ASSERT_TRUE(exploded);
    ASSERT_TRUE(settle());
    EXPECT_EQ(iceAt(1, 0), nullptr);
    EXPECT_EQ(cellAt(1, 0)->swapLocks, 0);
    EXPECT_EQ(candyAt(1, 0), covered) << candyText();
    EXPECT_EQ(covered->kind.color, CandyColor::Color1);
    EXPECT_EQ(covered->state, ElementState::Idle);
    EXPECT_GT(level->score, 0);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A breaking neighbour reaches neither the ice nor the candy below it.
TEST_F(IceBlockTest, IceIsNotBrokenByAMatchBesideIt) {
    CandySprite* covered = putColor(1, 1, 2);
    attachTop(1, 1, ice(1));
    CandySprite* beside = putColor(1, 0, 5);
    hit(beside);
    ASSERT_TRUE(settle());
    EXPECT_NE(iceAt(1, 1), nullptr);
    EXPECT_EQ(candyAt(1, 1), covered);
    EXPECT_FALSE(covered->destroying);
}

// An obstacle that a neighbouring match would break is shielded by ice: the match
// reaches neither.
TEST_F(IceBlockTest, IceShieldsAnObstacleFromANeighbouringMatch) {
    ProbeElement* stone = placeProbe(2, 2, CandyKind(CandyType::Stone, CandyColor::None, 1));
    stone->byNeighbour = true;
    CandySprite* block = attachTop(2, 2, ice(1));
    CandySprite* beside = putColor(2, 1, 5);
    hit(beside);
    EXPECT_TRUE(stone->hits.empty());
    EXPECT_EQ(iceAt(2, 2), block);
    EXPECT_EQ(candyAt(2, 2), stone);
}

// A padlock is hit itself even when an overlay stands on its cell.
TEST_F(IceBlockTest, APadlockIsNotShieldedByTheOverlayOnItsCell) {
    ProbeElement* padlock = placeProbe(1, 2, CandyKind(CandyType::Padlock, CandyColor::Color1));
    padlock->delay = -1.0f;
    CandySprite* block = attachTop(1, 2, ice(1));
    hit(padlock);
    EXPECT_EQ(padlock->hits.size(), 1u);
    EXPECT_EQ(iceAt(1, 2), block);
    EXPECT_EQ(block->kind.level, 1);
}

TEST_F(IceBlockTest, ALawnmowerStripsTheIceAndTakesTheCandyInOnePass) {
    CandySprite* candy = putColor(0, 0, 1);
    attachTop(0, 0, ice(2));
    hit(candy, ExplosionReason::Lawnmower);
    EXPECT_EQ(iceAt(0, 0), nullptr);
    EXPECT_EQ(cellAt(0, 0)->swapLocks, 0);
    EXPECT_TRUE(candy->destroying);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->destroyedByType[toInt(CandyType::Color)], 1);
}

// The block rides on its candy for the whole fall and is back in the overlay
// layer on the new cell when the candy lands; the swap lock moves with it.
TEST_F(IceBlockTest, IceFallsWithItsCandy) {
    clearCandy(3, 1);
    clearCandy(2, 1);
    CandySprite* candy = putColor(1, 1, 6);
    CandySprite* block = attachTop(1, 1, ice(2));
    candy->addNextMovePos(3, 1, false, 0);
    EXPECT_EQ(candy->carriedTop, block);
    EXPECT_EQ(candyAt(3, 1), candy);
    EXPECT_EQ(candyAt(1, 1), nullptr);
    EXPECT_EQ(iceAt(3, 1), block);
    EXPECT_EQ(iceAt(1, 1), nullptr);
    EXPECT_EQ(cellAt(1, 1)->swapLocks, 0);
    EXPECT_EQ(cellAt(3, 1)->swapLocks, 2);
    EXPECT_EQ(block->row, 3);

    candy->startMoving();
    EXPECT_EQ(block->getParent(), candy);
    EXPECT_EQ(candy->state, ElementState::Lifted);
    // Two cells down: 0.13 x sqrt(2) s.
    stepSeconds(0.2f);
    EXPECT_EQ(candy->state, ElementState::Idle);
    EXPECT_EQ(candy->carriedTop, nullptr);
    EXPECT_EQ(block->getParent(), layer->getLayer(BoardServices::kZTops));
    const engine::Vec2 cell = board->getCellPos(3.0f, 1.0f);
    EXPECT_NEAR(block->getPositionX(), cell.x, 0.01f);
    EXPECT_NEAR(block->getPositionY(), cell.y, 0.01f);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

}  // namespace
