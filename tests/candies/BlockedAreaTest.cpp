// Block areas and the cells they hide: what a cell loses from its layers while it
// is blocked and gets back when it is freed, which area takes a destroyed element,
// and an area that counts its arrivals down to zero, bursts and frees its cells.
#include <gtest/gtest.h>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/BlockAreaCandySprite.h"
#include "candies/BottomCandySprite.h"
#include "engine/Label.h"
#include "level/LevelTarget.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

constexpr int kTileGoal = 30;  // TargetId of tiles

CandyKind area(int goalId, int count) {
    return CandyKind(CandyType::BlockArea, CandyColor::None, goalId, count);
}
CandyKind tile(int level) { return CandyKind(CandyType::Tile, CandyColor::None, level); }

class BlockedAreaTest : public ElementBoardFixture {
protected:
    void SetUp() override {
        ElementBoardFixture::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(5, 9))) << loadError;
        ASSERT_TRUE(settle());
    }
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
    // Placed as the board places a level's block area: entered, then attached.
    BlockAreaCandySprite* addArea(int row, int col, const CandyKind& kind) {
        auto* a = dynamic_cast<BlockAreaCandySprite*>(layer->addNewCurtainCandy(row, col, kind, board));
        if (a) a->onAttach();
        return a;
    }
    std::string countShown(const BlockAreaCandySprite* a) const {
        const auto* label = dynamic_cast<const engine::Label*>(a->countLabel);
        return label ? label->getString() : "(no label)";
    }
};

// A candy under an ice block, a tile below and a curtain over the cell: all four
// leave their layers when the cell is blocked and come back to the same places.
TEST_F(BlockedAreaTest, ABlockedCellHidesEveryLayerAndGetsItBackInPlace) {
    CandySprite* candy = putColor(2, 2, 5);
    CandySprite* ice = attachTop(2, 2, CandyKind(CandyType::Frozen, CandyColor::None, 1));
    CandySprite* floor = putBottom(2, 2, tile(2));
    CandySprite* curtain =
        layer->addNewCurtainCandy(2, 2, CandyKind(CandyType::Curtain, CandyColor::None, 1), board);
    ASSERT_TRUE(candy && ice && floor && curtain);
    const std::string otherCells = candyText();

    board->setBlocked(2, 2, true);
    EXPECT_EQ(board->getCandy(2, 2), nullptr);
    EXPECT_EQ(board->getBottomCandy(2, 2), nullptr);
    EXPECT_TRUE(board->getTopCandies(2, 2).empty());
    EXPECT_EQ(board->getCurtainCandy(2, 2), nullptr);
    EXPECT_EQ(board->blockedCandies.count(), 4);
    for (const CandySprite* e : {candy, ice, floor, curtain}) EXPECT_FALSE(e->isVisible());
    // Restoring a cell that has nothing hidden changes nothing.
    board->setBlocked(0, 0, false);
    EXPECT_EQ(board->blockedCandies.count(), 4);

    board->setBlocked(2, 2, false);
    EXPECT_EQ(board->getCandy(2, 2), candy);
    EXPECT_EQ(board->getBottomCandy(2, 2), floor);
    ASSERT_EQ(board->getTopCandies(2, 2).count(), 1);
    EXPECT_EQ(board->getTopCandies(2, 2)[0], ice);
    EXPECT_EQ(board->getCurtainCandy(2, 2), curtain);
    EXPECT_TRUE(board->blockedCandies.empty());
    for (const CandySprite* e : {candy, ice, floor, curtain}) EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(candyText(), otherCells);
}

TEST_F(BlockedAreaTest, TheAreaThatEnteredFirstTakesTheElement) {
    BlockAreaCandySprite* first = addArea(0, 0, area(kTileGoal, 1));
    BlockAreaCandySprite* second = addArea(0, 4, area(kTileGoal, 2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(board->getAcceptableBlockArea(tile(1)), first);
    EXPECT_EQ(board->getAcceptableBlockArea(CandyKind(CandyType::Color, CandyColor::Color2)), nullptr);
    // Once its only unit is promised, the next area takes over.
    ASSERT_TRUE(first->goal.reserve(tile(1)));
    EXPECT_EQ(board->getAcceptableBlockArea(tile(1)), second);
}

// Five collected tiles (one of three layers, one of two) fly into an area that
// wants five: it counts down on every arrival and after the fifth bursts, frees
// its twelve cells and gives back what it hid.
TEST_F(BlockedAreaTest, ABlockAreaCountsDownToZeroAndFreesItsCells) {
    CandySprite* hidden = candyAt(1, 1);
    ASSERT_NE(hidden, nullptr);
    BlockAreaCandySprite* a = addArea(0, 0, area(kTileGoal, 5));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getLocalZOrder(), 1);
    EXPECT_EQ(a->getCandySize(), (pro::IntVec2{3, 4}));
    EXPECT_EQ(countShown(a), "5");
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c) {
            const Cell* cell = cellAt(r, c);
            const int in = (r < 3 && c < 4) ? 1 : 0;
            EXPECT_EQ(cell->matchLocks + cell->fallLocks + cell->swapLocks + cell->curtainLocks, 4 * in)
                << r << "," << c;
            EXPECT_EQ(board->getCandy(r, c) == nullptr, in == 1) << r << "," << c;
        }
    EXPECT_EQ(board->blockedCandies.count(), 12);

    CandySprite* thick = putBottom(4, 6, tile(3));
    CandySprite* thin = putBottom(4, 7, tile(2));
    ASSERT_TRUE(thick && thin);
    const char* expectedCounts[] = {"4", "3", "2", "1"};
    int arrived = 0;
    auto hitFloor = [&](CandySprite* floor) {
        floor->destroy(3, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
        EXPECT_GT(board->flyingCount, 0);
        ASSERT_NE(framesUntil([&] { return board->flyingCount == 0; }, 300), -1);
        step(30);  // the "accept" pulse, then the count
        if (arrived < 4) {
            EXPECT_EQ(countShown(a), expectedCounts[arrived]);
        }
        ++arrived;
    };
    hitFloor(thick);
    hitFloor(thick);
    hitFloor(thick);
    EXPECT_EQ(board->getBottomCandy(4, 6), nullptr);
    hitFloor(thin);
    EXPECT_EQ(a->goal.remaining, 1);
    EXPECT_EQ(board->blockAreas.count(), 1);
    hitFloor(thin);
    EXPECT_EQ(a->goal.remaining, 0);
    ASSERT_NE(framesUntil([&] { return board->blockAreas.empty(); }, 300), -1);

    EXPECT_TRUE(board->blockedCandies.empty());
    EXPECT_EQ(candyAt(1, 1), hidden);
    EXPECT_TRUE(hidden->isVisible());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const Cell* cell = cellAt(r, c);
            EXPECT_EQ(cell->matchLocks + cell->fallLocks + cell->swapLocks + cell->curtainLocks, 0) << r << c;
        }
    EXPECT_EQ(a->getParent(), nullptr);  // back in its pool
    ASSERT_TRUE(settle());
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A block area that is itself a level goal flies to the goal bar once it bursts.
class BlockAreaGoalTest : public ElementBoardFixture {};

TEST_F(BlockAreaGoalTest, AFilledBlockAreaCountsForABlockAreaGoal) {
    LevelSketch sketch = LevelSketch::filled(4, 5);
    sketch.targets.push_back({34, 1});  // block areas
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(settle());
    auto* a = dynamic_cast<BlockAreaCandySprite*>(layer->addNewCurtainCandy(0, 0, area(kTileGoal, 1), board));
    ASSERT_NE(a, nullptr);
    a->onAttach();
    CandySprite* floor = putBottom(3, 4, tile(1));
    floor->destroy(3, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    ASSERT_NE(framesUntil([&] { return board->blockAreas.empty(); }, 300), -1);
    EXPECT_EQ(board->flyingCount, 1);  // the area itself, on its way to the goal bar
    EXPECT_EQ(a->getParent(), services->screen->flightLayer);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 0);
    testing_support::expectCountersDown(*board, *layer);
}

}  // namespace
