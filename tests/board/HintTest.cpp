// The move search and its hint, the hint pulse, and the reshuffle of a board
// with no move left, on real boards through the real animations.
//
// Boards start from a pattern without any move (colour (col + 2 row) mod 5 + 1:
// no colour repeats within five cells of a row, and a column steps by two), and
// each case changes a few cells to make the moves it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "level/Level.h"

namespace {

using testing_support::LevelSketch;

constexpr int kMovesPerCell = 5;
// Move k of a cell: 0 right, 1 down, 2 tap, 3 left, 4 up.
enum Move { kRight = 0, kDown = 1, kTap = 2, kLeft = 3, kUp = 4 };

int moveIndex(int row, int col, Move k) { return (row * kBoardCols + col) * kMovesPerCell + k; }

// The no-move pattern with some cells replaced: (row, col, token) triples.
struct Cell3 {
    int row;
    int col;
    const char* token;
};

std::string patternText(int rows, int cols, const std::vector<Cell3>& changes) {
    std::vector<std::vector<std::string>> grid(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid[static_cast<size_t>(r)].push_back(std::to_string((c + 2 * r) % 5 + 1));
    for (const Cell3& ch : changes) grid[static_cast<size_t>(ch.row)][static_cast<size_t>(ch.col)] = ch.token;
    std::ostringstream out;
    for (int r = 0; r < rows; ++r) {
        if (r) out << '\n';
        for (int c = 0; c < cols; ++c)
            out << (c ? " " : "") << grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    return out.str();
}

class HintTest : public testing_support::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The reshuffle's no-moves effect comes from a small document of our own.
        searchFirst("board/booster_assets");
    }

    // Fresh boards; those of an earlier case go first.
    bool loadFresh(const LevelSketch& sketch) { return load(sketch); }

    bool build(int rows, int cols, const std::vector<Cell3>& changes) {
        if (!loadFresh(LevelSketch::filled(rows, cols))) return false;
        return setCandies(patternText(rows, cols, changes));
    }

    // The best ranked move and its score.
    int bestMove(int* score = nullptr) const {
        board->getSwapPossibilities(g_scoreList, g_rankList);
        if (score) *score = g_scoreList[g_rankList[0]];
        return g_rankList[0];
    }

    // The hint as "row,col" of each candy, in list order.
    std::string hintCells() const {
        std::string out;
        for (const CandySprite* e : board->hintCandies)
            out += (out.empty() ? "" : " ") + std::to_string(e->row) + "," + std::to_string(e->col);
        return out;
    }
};

TEST_F(HintTest, ThePatternHasNoMoveAndTheSearchSaysSo) {
    ASSERT_TRUE(build(5, 6, {})) << loadError;
    int score = 0;
    bestMove(&score);
    EXPECT_LT(score, 1);
    EXPECT_FALSE(board->checkAndGetHints());
    EXPECT_TRUE(board->hintCandies.empty());
}

// A pair of specials (10) outranks a line of three (3) found earlier on the board.
TEST_F(HintTest, APairOfSpecialsIsHintedBeforeALineOfThree) {
    // (0,2) down makes 6 6 6 in row 1; the striped candy and the bomb in row 3 combine.
    ASSERT_TRUE(build(5, 6, {{1, 0, "6"}, {1, 1, "6"}, {0, 2, "6"}, {3, 2, "t9"}, {3, 3, "t11"}}))
        << loadError;
    board->getSwapPossibilities(g_scoreList, g_rankList);
    EXPECT_EQ(g_scoreList[moveIndex(0, 2, kDown)], 3);
    EXPECT_EQ(g_scoreList[moveIndex(3, 2, kRight)], 10);

    int score = 0;
    EXPECT_EQ(bestMove(&score), moveIndex(3, 2, kRight));
    EXPECT_EQ(score, 10);
    ASSERT_TRUE(board->checkAndGetHints());
    EXPECT_EQ(hintCells(), "3,2 3,3");
}

// Among equal moves the first one wins: the earlier cell in row-major order, and
// for one cell the order right, down, tap, left, up.
struct TieCase {
    const char* name;
    std::vector<Cell3> changes;
    int row;
    int col;
    Move move;
    int score;
};

class HintTieTest : public HintTest, public testing::WithParamInterface<TieCase> {};

TEST_P(HintTieTest, TheFirstOfEqualMovesIsRankedFirst) {
    const TieCase& tc = GetParam();
    ASSERT_TRUE(build(5, 6, tc.changes)) << loadError;
    int score = 0;
    const int best = bestMove(&score);
    EXPECT_EQ(best, moveIndex(tc.row, tc.col, tc.move))
        << "got cell " << best / kMovesPerCell / kBoardCols << "," << best / kMovesPerCell % kBoardCols
        << " move " << best % kMovesPerCell;
    EXPECT_EQ(score, tc.score);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, HintTieTest,
    testing::Values(
        // Two lines of three: (1,4) down into row 2 and (3,1) down into row 4. The
        // upper row wins although its column is further right.
        TieCase{"EarlierRowBeatsEarlierColumn",
                {{2, 2, "6"}, {2, 3, "6"}, {1, 4, "6"}, {4, 0, "7"}, {4, 2, "7"}, {3, 1, "7"}},
                1,
                4,
                kDown,
                3},
        // A striped candy moved by the search scores 1 in every direction (and
        // tapped); right comes first.
        TieCase{"RightBeforeDown", {{1, 1, "t9"}}, 1, 1, kRight, 1},
        // A striped candy at the right edge cannot go right: its down and its tap
        // both score 1, and down comes first.
        TieCase{"DownBeforeTap", {{1, 5, "t9"}}, 1, 5, kDown, 1},
        // In the bottom right corner neither right nor down exists: the tap wins
        // over left and up.
        TieCase{"TapBeforeLeftAndUp", {{4, 5, "t9"}}, 4, 5, kTap, 1},
        // A candy with holes to its left and above: left (into the hole, making a
        // line with the two candies beyond) before up (the same above it).
        TieCase{"LeftBeforeUp",
                {{3, 3, "_"}, {3, 1, "6"}, {3, 2, "6"}, {2, 4, "_"}, {0, 4, "6"}, {1, 4, "6"}, {3, 4, "6"}},
                3,
                4,
                kLeft,
                3}),
    [](const testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

// Which candies light up for the four ways a move can break.
TEST_F(HintTest, TheHintListsTheMovingCandyFirstThenTheGroup) {
    struct Case {
        const char* name;
        std::vector<Cell3> changes;
        const char* expected;
    };
    const Case cases[] = {
        // (0,2) moves down and completes row 1 on the neighbour's cell: the moving
        // candy, then the group around (1,2) from the left.
        {"GroupOnTheSecondCell", {{1, 0, "6"}, {1, 1, "6"}, {0, 2, "6"}}, "0,2 1,0 1,1"},
        // (1,2) moves right and the candy coming in completes the column at (1,2):
        // the incoming candy, then the group around the first cell (up, then down).
        {"GroupOnTheFirstCell", {{0, 2, "6"}, {2, 2, "6"}, {1, 3, "6"}}, "1,3 0,2 2,2"},
        // (3,4) moves left into a hole and completes row 3 there.
        {"LeftIntoAHole", {{3, 3, "_"}, {3, 1, "6"}, {3, 2, "6"}, {3, 4, "6"}}, "3,4 3,1 3,2"},
        // A square with one corner missing, filled from the right: a minibomb whose
        // corner is listed last.
        {"SquareCorner", {{0, 0, "6"}, {0, 1, "6"}, {1, 0, "6"}, {1, 2, "6"}}, "1,2 1,0 0,1 0,0"},
        // A single special: only itself.
        {"SingleSpecial", {{0, 0, "t10"}}, "0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(build(5, 6, c.changes)) << loadError;
        ASSERT_TRUE(board->checkAndGetHints());
        EXPECT_EQ(hintCells(), c.expected);
    }
}

// A tutorial step dictates the hint, also on a board without any move: two
// cells as listed, three or more only the candies of their main colour.
TEST_F(HintTest, ATutorialStepDictatesTheHint) {
    LevelSketch sketch = LevelSketch::filled(5, 6);
    std::string json = sketch.json();
    json.insert(1,
                "\n  \"tutorials\": [{\"num\": [1, 1, 2, 3, 2, 2], \"key\": \"Swap\"},"
                " {\"num\": [1, 1, 0, 0, 0, 1, 0, 2], \"key\": \"Line\"},"
                " {\"num\": [2, 1, 0, 0, 0, 1], \"key\": \"Look\"}],");
    ASSERT_TRUE(loadText(json)) << loadError;
    ASSERT_TRUE(setCandies(patternText(5, 6, {{0, 0, "6"}, {0, 1, "7"}, {0, 2, "6"}})));

    ASSERT_TRUE(board->checkAndGetHints()) << "the step's hint stands in for a move";
    EXPECT_EQ(hintCells(), "2,3 2,2") << "in the step's order";
    layer->turn().turnCount = 1;
    ASSERT_TRUE(board->checkAndGetHints());
    EXPECT_EQ(hintCells(), "0,0 0,2") << "only the colour found most often";
    // A step that only shows cells, or no step at all: the move search decides.
    for (int turn : {2, 3}) {
        layer->turn().turnCount = turn;
        EXPECT_FALSE(board->checkAndGetHints()) << turn;
        EXPECT_TRUE(board->hintCandies.empty());
    }
}

TEST_F(HintTest, NothingIsDecidedWhileTheBoardMoves) {
    ASSERT_TRUE(build(5, 6, {})) << loadError;
    board->hintCandies.add(candyAt(0, 0));
    candyAt(2, 2)->state = ElementState::Lifted;
    EXPECT_TRUE(board->checkAndGetHints());
    EXPECT_EQ(board->hintCandies.count(), 1) << "the list is left alone";
    candyAt(2, 2)->state = ElementState::Idle;
    EXPECT_FALSE(board->checkAndGetHints());
    EXPECT_TRUE(board->hintCandies.empty());
}

TEST_F(HintTest, ThePulseRunsThreeTimesAndMayRunAgainAfterOnePointTwoSeconds) {
    ASSERT_TRUE(build(5, 6, {{1, 0, "6"}, {1, 1, "6"}, {0, 2, "6"}})) << loadError;
    ASSERT_TRUE(board->checkAndGetHints());
    CandySprite* moving = board->hintCandies[0];
    CandySprite* other = candyAt(4, 4);
    const float scale = moving->getScale();

    board->showHints();
    EXPECT_TRUE(board->hintsShown);
    stepFrames(12);  // 0.2 s: at the top of the first pulse
    EXPECT_NEAR(moving->getScale(), scale * 1.1f, 1e-3f);
    EXPECT_NEAR(other->getScale(), scale, 1e-6f) << "candies outside the hint stay still";
    board->showHints();  // ignored while the pulse runs
    stepFrames(12);
    EXPECT_NEAR(moving->getScale(), scale, 1e-3f);
    stepFrames(12 * 4 - 2);  // just before 1.2 s
    EXPECT_TRUE(board->hintsShown);
    stepFrames(3);
    EXPECT_FALSE(board->hintsShown);
    EXPECT_NEAR(moving->getScale(), scale, 1e-3f) << "back to its size after three pulses";
    EXPECT_EQ(moving->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- reshuffle

TEST_F(HintTest, TheReshuffleShrinksFromTheBottomExchangesAndGrowsBackInTwoSeconds) {
    // Keys and specials (coloured or not) keep their cells; the rest is shuffled.
    ASSERT_TRUE(build(4, 5, {{0, 0, "B1"}, {2, 2, "H2"}, {3, 4, "t3:1"}})) << loadError;
    CandySprite* bomb = candyAt(0, 0);
    CandySprite* key = candyAt(3, 4);
    ASSERT_EQ(key->kind.type, CandyType::Key);
    CandySprite* striped = candyAt(2, 2);
    CandySprite* top = candyAt(0, 1);
    CandySprite* bottom = candyAt(3, 1);
    const float scale = layer->getElementScale();
    std::map<CandySprite*, int> colourOf;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) colourOf[candyAt(r, c)] = static_cast<int>(candyAt(r, c)->kind.color);
    const std::string before = candyText();

    int done = 0;
    board->shakeCandies(false, [&done] { ++done; });
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_EQ(services->staticEffects, std::vector<std::string>{"match/effects/no_moves.csb"})
        << "the no-moves effect shows";

    // Rows wait (3 - row) / 5 s and shrink in 0.25 s: the bottom row is gone at
    // 0.25 s while the top row (waiting 0.6 s) is untouched.
    stepFrames(16);
    EXPECT_NEAR(bottom->getScale(), 0.0f, 1e-4f);
    EXPECT_NEAR(top->getScale(), scale, 1e-4f);
    stepFrames(35);  // 0.85 s: the top row has shrunk too
    EXPECT_NEAR(top->getScale(), 0.0f, 1e-4f);
    EXPECT_NEAR(bomb->getScale(), scale, 1e-4f) << "the bomb is not shuffled";
    EXPECT_EQ(done, 0);

    stepFrames(12);  // past 1.0 s: the exchange has happened
    EXPECT_EQ(candyAt(0, 0), bomb);
    EXPECT_EQ(candyAt(3, 4), key);
    EXPECT_EQ(candyAt(2, 2), striped);
    EXPECT_NE(candyText(), before);
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(colourOf[candyAt(r, c)], static_cast<int>(candyAt(r, c)->kind.color));

    stepFrames(56);  // 1.95 s
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_EQ(done, 0);
    stepFrames(5);  // 2.03 s
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(done, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            CandySprite* e = candyAt(r, c);
            EXPECT_NEAR(e->getScale(), scale, 1e-4f) << r << "," << c;
            const engine::Vec2 at = layer->getCellPos(board, static_cast<float>(r), static_cast<float>(c));
            EXPECT_NEAR(e->getPosition().x, at.x, 1e-3f) << r << "," << c;
            EXPECT_NEAR(e->getPosition().y, at.y, 1e-3f) << r << "," << c;
        }
    EXPECT_FALSE(level->failed);
}

TEST_F(HintTest, FewerThanTwoShufflableCandiesFailTheLevelUnlessABoosterIsAtWork) {
    // One plain candy; the rest are specials and a candy under ice.
    const std::string board2 = "1 B2 t9\nt11 R 2";
    for (bool boosterActive : {false, true}) {
        SCOPED_TRACE(boosterActive ? "booster at work" : "no booster");
        ASSERT_TRUE(loadFresh(LevelSketch::filled(2, 3))) << loadError;
        ASSERT_TRUE(setCandies(board2));
        CandySprite* ice = putTop(1, 2, CandyKind(CandyType::Frozen, CandyColor::None, 1));
        ASSERT_NE(ice, nullptr);
        ice->onAttach();  // the ice locks its cell, as when it is placed at set-up
        ASSERT_EQ(board->getCell(1, 2)->swapLocks, 1);
        layer->turn().boosterActive = boosterActive;
        const std::string before = candyText();
        int done = 0;
        board->shakeCandies(false, [&done] { ++done; });
        EXPECT_EQ(done, 1) << "the reshuffle ends at once";
        EXPECT_EQ(board->busyCount, 0);
        EXPECT_EQ(level->failed, !boosterActive);
        stepSeconds(2.5f);
        EXPECT_EQ(candyText(), before);
        EXPECT_EQ(done, 1);
    }
}

}  // namespace
