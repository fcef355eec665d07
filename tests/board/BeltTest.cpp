// Conveyor belts between turns: every belt moves its whole load one piece on,
// a belt with anything on it that cannot ride stays still as a whole, and every
// element of a moving belt lands at the same moment, also the one that wraps from
// the exit back to the entrance.
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "BoardInvariants.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"

namespace {

using testing_support::BoardFixture;
using testing_support::LevelSketch;

// A cell that exists and carries a left-to-right belt piece.
constexpr int kBeltRight = 1 | (1 << 28);

class BeltTest : public BoardFixture {
protected:
    // A 4 x 5 board whose rows 0 and 2 carry a belt over columns 0..3; each belt
    // runs left to right and wraps from column 3 back to column 0.
    void loadTwoBelts() {
        LevelSketch sketch = LevelSketch::filled(4, 5);
        for (int row : {0, 2})
            for (int c = 0; c < 4; ++c) sketch.board().mapCodes.push_back({row, c, kBeltRight});
        ASSERT_TRUE(load(sketch)) << loadError;
        ASSERT_TRUE(
            setCandies("1 2 3 4 5\n"
                       "3 4 5 1 2\n"
                       "1 2 3 4 5\n"
                       "3 4 5 1 2"));
    }

    // Runs the pre-turn phase that moves the belts, then lets the belts finish.
    void runBelts() {
        EXPECT_FALSE(board->onBeforeNewTurn());
        stepSeconds(0.5f);
        EXPECT_EQ(board->busyCount, 0);
    }
};

TEST_F(BeltTest, EachBeltIsOneCycleInBeltOrder) {
    loadTwoBelts();
    const Board::ConveyerList belts = board->info.getConveyerList();
    ASSERT_EQ(belts.count(), 2);
    for (const Board::ConveyerCycle& cycle : belts) {
        ASSERT_EQ(cycle.count(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cycle[i].col, i);
    }
    EXPECT_EQ(board->getCell(0, 3)->info.nextConveyer, (pro::IntVec2{0, 0}));
}

TEST_F(BeltTest, BothBeltsMoveTheirWholeLoadOnePieceOn) {
    loadTwoBelts();
    runBelts();
    EXPECT_EQ(candyText(),
              "4 1 2 3 5\n"
              "3 4 5 1 2\n"
              "4 1 2 3 5\n"
              "3 4 5 1 2");
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

// What holds a belt still: a padlock in the candy layer, or a chain over a candy.
struct Blocker {
    const char* name;
    bool overlay;
    CandyKind kind;
};

class BeltBlockedTest : public BeltTest, public testing::WithParamInterface<Blocker> {};

TEST_P(BeltBlockedTest, ABeltCarryingAnElementThatCannotRideStaysWhileTheOtherMoves) {
    loadTwoBelts();
    const Blocker& blocker = GetParam();
    CandySprite* held = blocker.overlay ? putTop(2, 1, blocker.kind) : put(2, 1, blocker.kind);
    ASSERT_NE(held, nullptr);
    const std::string rowTwoBefore = candyText().substr(20, 9);

    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_EQ(board->busyCount, 4) << "only the free belt's four candies ride";
    stepSeconds(0.5f);

    EXPECT_EQ(board->busyCount, 0);
    const std::string text = candyText();
    EXPECT_EQ(text.substr(0, 9), "4 1 2 3 5");
    EXPECT_EQ(text.substr(20, 9), rowTwoBefore);
    EXPECT_EQ(held->row, 2);
    EXPECT_EQ(held->col, 1);
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, BeltBlockedTest,
    testing::Values(Blocker{"Padlock", false, CandyKind(CandyType::Padlock, CandyColor::Color3)},
                    Blocker{"Chain", true, CandyKind(CandyType::Chained, CandyColor::None, 1)}),
    [](const testing::TestParamInfo<Blocker>& info) { return std::string(info.param.name); });

TEST_F(BeltTest, EveryElementOfAMovingBeltLandsInTheSameFrameAndTheLastWrapsAround) {
    loadTwoBelts();
    const std::vector<CandySprite*> riders = {candyAt(0, 0), candyAt(0, 1), candyAt(0, 2), candyAt(0, 3)};
    const engine::Vec2 pastExit = board->getCellPos(0.0f, 4.0f);
    const engine::Vec2 beforeEntrance = board->getCellPos(0.0f, -1.0f);

    EXPECT_FALSE(board->onBeforeNewTurn());
    for (CandySprite* e : riders) EXPECT_EQ(e->state, ElementState::Lifted);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(board->getCandy(0, c), nullptr) << "column " << c;

    // The wrapping candy goes out past the exit, jumps to the spot before the
    // entrance and comes in from there, while the others move one cell straight.
    CandySprite* wrapping = riders[3];
    float farthest = wrapping->getPosition().x;
    float nearest = farthest;
    int farthestFrame = 0;
    int nearestFrame = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        stepFrames(1);
        const float x = wrapping->getPosition().x;
        if (x > farthest) farthest = x, farthestFrame = frame;
        if (x < nearest) nearest = x, nearestFrame = frame;
        EXPECT_FALSE(x > board->getCellPos(0.0f, -0.5f).x && x < board->getCellPos(0.0f, 2.9f).x)
            << "frame " << frame << ": the wrap never crosses the belt";
    }
    // Each within one frame's way (a cell of 75 points in 12 frames) of its spot:
    // the frame that reaches the exit spot also makes the jump.
    EXPECT_NEAR(farthest, pastExit.x, 7.0f);
    EXPECT_NEAR(nearest, beforeEntrance.x, 7.0f);
    EXPECT_LT(farthestFrame, nearestFrame);
    EXPECT_NEAR(riders[0]->getPosition().x, board->getCellPos(0.0f, 0.5f).x, 7.0f);

    // They land together at 0.4 s (24 frames, give or take the frame that decides).
    int landedFrame[4] = {-1, -1, -1, -1};
    for (int frame = 13; frame <= 30; ++frame) {
        stepFrames(1);
        for (int i = 0; i < 4; ++i)
            if (landedFrame[i] < 0 && riders[i]->state == ElementState::Idle) landedFrame[i] = frame;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(landedFrame[i], landedFrame[0]) << "rider " << i;
        EXPECT_EQ(board->getCandy(0, (i + 1) % 4), riders[i]);
        const engine::Vec2 home = board->getCellPos(0.0f, static_cast<float>((i + 1) % 4));
        EXPECT_NEAR(riders[i]->getPosition().x, home.x, 0.01f);
        EXPECT_NEAR(riders[i]->getPosition().y, home.y, 0.01f);
    }
    EXPECT_NEAR(landedFrame[0], 24, 1);
    EXPECT_EQ(board->busyCount, 0);
}

TEST_F(BeltTest, TheFloorAndTheFirstOverlayRideWithTheCandy) {
    // The ice comes with the level, as in play, so that it holds its cell's lock.
    LevelSketch sketch = LevelSketch::filled(1, 5);
    for (int c = 0; c < 4; ++c) sketch.board().mapCodes.push_back({0, c, kBeltRight});
    sketch.board().layoutCodes.push_back({0, 1, 1 | (2 << 8) | (1 << 16)});
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(setCandies("1 2 3 4 5"));
    CandySprite* tile = putBottom(0, 0, CandyKind(CandyType::Tile, CandyColor::None, 1));
    CandySprite* ice = board->getTopCandy(0, 1, CandyType::Frozen);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(ice, nullptr);
    const int swapLocksBefore = board->getCell(0, 1)->swapLocks;
    ASSERT_EQ(swapLocksBefore, 1);
    runBelts();
    EXPECT_EQ(board->getBottomCandy(0, 1), tile);
    EXPECT_EQ(board->getBottomCandy(0, 0), nullptr);
    EXPECT_EQ(board->getTopCandy(0, 2, CandyType::Frozen), ice);
    EXPECT_TRUE(board->getTopCandies(0, 1).empty());
    EXPECT_EQ(board->getCell(0, 2)->swapLocks, swapLocksBefore) << "the ice's lock moves with it";
    EXPECT_EQ(board->getCell(0, 1)->swapLocks, 0);
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

}  // namespace
