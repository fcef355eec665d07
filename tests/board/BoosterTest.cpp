// What the player brings into a level or uses in it, on a real board: start
// items placed one every half second and taken from the stock, boosters without a
// board effect, and the tutorial's enforced move. What the play field adds (the
// granted special of a continue, the spoon, time bombs revived after a continue)
// is tests/play/MatchGameLayerBoostersTest.cpp.
//
// Effects come from small documents of our own (tests/fixtures/board/
// booster_assets): the spawn effect's "spawn" lasts 0.5 s, the hammer 1.0 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/FileUtils.h"
#include "level/Level.h"

namespace {

using testing_support::LevelSketch;

// The board's own booster rules, served by the recording services: the start-item
// slots hold the line, the bomb and the rainbow, three of each in stock.
class BoosterTest : public testing_support::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        searchFirst("board/booster_assets");
    }
    bool buildBoards() override {
        if (!BoardFixture::buildBoards()) return false;
        services->startItems[0] = BoosterType::Linear;
        services->startItems[1] = BoosterType::Bomb;
        services->startItems[2] = BoosterType::Rainbow;
        for (BoosterType t : services->startItems) services->boosterStock[t] = 3;
        return true;
    }

    CandySprite* lock(int row, int col, CandyType overlay) {
        CandySprite* top = putTop(row, col, CandyKind(overlay, CandyColor::None, 1));
        if (top) top->onAttach();  // locks its cell, as when placed at set-up
        return top;
    }

    int count(BoosterType t) const { return services->boosterStock.at(t); }
};

// ---------------------------------------------------------------- start items

TEST_F(BoosterTest, ThreeStartItemsWithTwoFreeCandiesPlaceTwoHalfASecondApart) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3))) << loadError;
    // Free: the 1 and the 2. Under ice, tied, or not a plain candy: the rest.
    ASSERT_TRUE(setCandies("1 2 t9\nt11 3 4"));
    ASSERT_NE(lock(1, 1, CandyType::Frozen), nullptr);
    ASSERT_NE(lock(1, 2, CandyType::Tied), nullptr);
    for (bool& chosen : level->startItems) chosen = true;

    int done = 0;
    EXPECT_TRUE(board->applyStartItems([&done] { ++done; }));
    // All three pieces are spent, slot by slot, even the one that finds no candy.
    EXPECT_EQ(services->spentBoosters,
              (std::vector<BoosterType>{BoosterType::Linear, BoosterType::Bomb, BoosterType::Rainbow}));
    EXPECT_EQ(count(BoosterType::Linear), 2);
    EXPECT_EQ(count(BoosterType::Bomb), 2);
    EXPECT_EQ(count(BoosterType::Rainbow), 2);
    for (bool chosen : level->startItems) EXPECT_FALSE(chosen);

    const auto specialsInRowZero = [this] {
        int n = 0;
        for (int c = 0; c < 2; ++c) n += candyAt(0, c)->kind.type != CandyType::Color ? 1 : 0;
        return n;
    };
    stepFrames(29);
    EXPECT_EQ(specialsInRowZero(), 0);
    stepFrames(2);  // 0.52 s: the line item
    ASSERT_EQ(specialsInRowZero(), 1);
    const CandyType first =
        candyAt(0, 0)->kind.type == CandyType::Color ? candyAt(0, 1)->kind.type : candyAt(0, 0)->kind.type;
    EXPECT_TRUE(first == CandyType::Horizontal || first == CandyType::Vertical) << static_cast<int>(first);
    stepFrames(27);
    EXPECT_EQ(specialsInRowZero(), 1);
    stepFrames(3);  // 1.02 s: the bomb; no candy is left for the rainbow
    EXPECT_EQ(specialsInRowZero(), 2);
    EXPECT_TRUE(candyAt(0, 0)->kind.type == CandyType::Bomb || candyAt(0, 1)->kind.type == CandyType::Bomb);
    EXPECT_EQ(done, 0);
    stepFrames(28);  // 1.48 s
    EXPECT_EQ(done, 0) << "play waits for the second spawn effect";
    stepFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(candyText().substr(6), "H0\nB0 3 4") << "locked cells and non-plain candies are never used";
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

TEST_F(BoosterTest, StartItemsWithoutPiecesOrCandidatesEndAtOnce) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 3))) << loadError;
    ASSERT_TRUE(setCandies("t9 t11 F"));
    services->boosterStock[BoosterType::Bomb] = 0;
    for (bool& chosen : level->startItems) chosen = true;

    int done = 0;
    EXPECT_FALSE(board->applyStartItems([&done] { ++done; }));
    EXPECT_EQ(done, 1);
    // Pieces owned are spent although nothing could be placed; the bomb had none.
    EXPECT_EQ(count(BoosterType::Linear), 2);
    EXPECT_EQ(count(BoosterType::Bomb), 0);
    EXPECT_EQ(count(BoosterType::Rainbow), 2);
    for (bool chosen : level->startItems) EXPECT_FALSE(chosen);

    // Nothing chosen: nothing spent, done at once.
    done = 0;
    EXPECT_FALSE(board->applyStartItems([&done] { ++done; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(count(BoosterType::Linear), 2);
    stepSeconds(2.0f);
    EXPECT_EQ(candyText(), "H0 B0 F");
}

// ---------------------------------------------------------------- the spoon

TEST_F(BoosterTest, BoostersWithoutABoardEffectOnlyClearTheHint) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 3))) << loadError;
    ASSERT_TRUE(setCandies("1 2 3"));
    board->hintCandies.add(candyAt(0, 0));
    candyAt(0, 1)->skipNextHit = true;
    int done = 0;
    EXPECT_TRUE(board->useBooster(BoosterType::Bomb, candyAt(0, 2), nullptr, [&done] { ++done; }));
    EXPECT_TRUE(board->hintCandies.empty());
    EXPECT_FALSE(candyAt(0, 1)->skipNextHit) << "reservations are cleared";
    stepSeconds(1.0f);
    EXPECT_EQ(candyText(), "1 2 3");
    EXPECT_EQ(done, 0);
}

// ---------------------------------------------------------------- continues

// ---------------------------------------------------------------- tutorial moves

// Step 0 shows the swap of (1,1) and (1,2); step 1 a group over three cells.
// (1,1) right (or (1,2) left) makes the column 6 6 6 at column 2; (4,2) up makes
// 7 7 7 in row 3.
class TutorialMoveTest : public BoosterTest {
protected:
    bool buildTutorial() {
        LevelSketch sketch = LevelSketch::filled(5, 4);
        sketch.board().layout = {"1234", "4612", "2361", "7715", "1375"};
        sketch.board().layout[0][2] = '6';
        std::string json = sketch.json();
        json.insert(1,
                    "\n  \"tutorials\": [{\"num\": [1, 1, 1, 1, 1, 2], \"key\": \"Swap\"},"
                    " {\"num\": [1, 1, 0, 2, 1, 1, 2, 2], \"key\": \"Line\"}],");
        return loadText(json);
    }

    int trySwap(int row, int col, pro::Direction dir) {
        pro::IntVec2 target;
        int result = board->canSwapCandies({row, col}, dir, &target, true, true, nullptr);
        board->checkTutorial(result, candyAt(row, col), candyAt(target.row, target.col));
        return result;
    }

    // What the play field does after a move: the groups go, reservations too.
    void dropGroups() {
        board->clearCandiesReserved();
        while (!board->pendingLists.empty()) {
            delete board->pendingLists[0];
            board->pendingLists.removeAt(0);
        }
    }
};

TEST_F(TutorialMoveTest, TheShownSwapIsAcceptedEitherWayRoundAndAnyOtherRefused) {
    ASSERT_TRUE(buildTutorial()) << loadError;
    ASSERT_EQ(candyText(), "1 2 6 4\n4 6 1 2\n2 3 6 1\n7 7 1 5\n1 3 7 5");
    struct Case {
        const char* name;
        int row;
        int col;
        pro::Direction dir;
        bool accepted;
    };
    const Case cases[] = {
        {"the shown swap", 1, 1, pro::Direction::Right, true},
        {"the same two candies the other way round", 1, 2, pro::Direction::Left, true},
        {"another swap that makes a line", 4, 2, pro::Direction::Up, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = trySwap(c.row, c.col, c.dir);
        if (c.accepted) {
            EXPECT_GT(result, 0);
            EXPECT_FALSE(board->pendingLists.empty());
        } else {
            EXPECT_EQ(result, 0) << "the refused animation plays and the move does not count";
            EXPECT_TRUE(board->pendingLists.empty()) << "no group is created";
        }
        dropGroups();
    }

    // Step 1 lists three cells: the group on them is accepted, the other refused.
    layer->turn().turnCount = 1;
    EXPECT_GT(trySwap(1, 1, pro::Direction::Right), 0);
    EXPECT_FALSE(board->pendingLists.empty());
    dropGroups();
    EXPECT_EQ(trySwap(4, 2, pro::Direction::Up), 0);
    EXPECT_TRUE(board->pendingLists.empty());
    dropGroups();

    // A turn without a step leaves every move alone.
    layer->turn().turnCount = 2;
    EXPECT_GT(trySwap(4, 2, pro::Direction::Up), 0);
    EXPECT_FALSE(board->pendingLists.empty());
    dropGroups();
}

}  // namespace
