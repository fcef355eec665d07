// The move search keeps its answer while the board stays as it saw it. The fault
// to catch is a stale answer: after any change the search reads (a candy moved,
// recoloured, taken away or made special, a lock, a wall, a falling or reserved
// candy) the kept answer must be exactly what a search from scratch gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "level/CandyKind.h"

namespace {

using testing_support::LevelSketch;

constexpr int kMoves = kBoardRows * kBoardCols * 5;

// No colour repeats close enough for a move, except the 6s: (0,2) down (or (1,2)
// up) lines up 6 6 6 in row 1.
constexpr const char* kOneMove =
    "1 2 6 4 5 1\n"
    "6 6 5 1 2 3\n"
    "5 1 2 3 4 5\n"
    "2 3 4 5 1 2\n"
    "4 5 1 2 3 4";
constexpr int kMoveDown02 = (0 * kBoardCols + 2) * 5 + 1;

struct Search {
    std::vector<int> scores;
    std::vector<int> ranks;
    bool operator==(const Search&) const = default;
};

class HintSearchCacheTest : public testing_support::BoardFixture {
protected:
    bool build() { return load(LevelSketch::filled(5, 6)) && setCandies(kOneMove); }

    Search search() const {
        Search s{std::vector<int>(kMoves), std::vector<int>(kMoves)};
        EXPECT_EQ(board->getSwapPossibilities(s.scores.data(), s.ranks.data()), kMoves);
        return s;
    }
    Search fresh() const {
        board->forgetMoveSearch();
        return search();
    }
};

TEST_F(HintSearchCacheTest, AnUnchangedBoardGetsTheSameAnswerAgain) {
    ASSERT_TRUE(build()) << loadError;
    const Search first = search();
    EXPECT_EQ(first.scores[kMoveDown02], 3) << "the one move of the board";
    EXPECT_EQ(first.ranks[0], kMoveDown02);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(search(), first);
    EXPECT_EQ(fresh(), first);

    // The hint built from a kept answer is the whole hint, every time.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(board->checkAndGetHints());
        ASSERT_EQ(board->hintCandies.count(), 3);
        EXPECT_EQ(board->hintCandies[0], candyAt(0, 2)) << "the candy that moves down";
    }
}

TEST_F(HintSearchCacheTest, EveryChangeTheSearchReadsGivesAFreshAnswer) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"a candy changes colour", [this] { candyAt(0, 2)->kind.color = CandyColor::Color1; }},
        {"two candies change places",
         [this] {
             board->swapCandiesInternal({0, 2}, {0, 3});
         }},
        {"a candy is taken away", [this] { clearCandy(1, 1); }},
        {"a special appears", [this] { put(4, 0, CandyKind(CandyType::Bomb, CandyColor::Color4)); }},
        {"a cell locks its swaps", [this] { board->getCell(0, 2)->swapLocks = 1; }},
        {"a cell locks its falls", [this] { board->getCell(1, 2)->fallLocks = 1; }},
        {"a cell locks its matches", [this] { board->getCell(1, 0)->matchLocks = 1; }},
        {"a wall goes up between the two cells", [this] { board->getCell(1, 2)->info.walls |= 1; }},
        {"a candy is falling", [this] { candyAt(1, 1)->state = ElementState::Lifted; }},
        {"a candy is reserved", [this] { candyAt(1, 0)->skipNextHit = true; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(build()) << loadError;
        const Search before = search();
        ASSERT_EQ(before.scores[kMoveDown02], 3);
        change.apply();
        const Search after = search();
        EXPECT_NE(after.scores, before.scores) << "the change must matter to the search";
        EXPECT_EQ(after, fresh());
    }
}

TEST_F(HintSearchCacheTest, UndoingAChangeBringsTheFirstAnswerBack) {
    ASSERT_TRUE(build()) << loadError;
    const Search first = search();
    Cell* cell = board->getCell(0, 2);
    cell->swapLocks = 1;
    EXPECT_LT(search().scores[kMoveDown02], 1);
    cell->swapLocks = 0;
    EXPECT_EQ(search(), first);
    CandySprite* moving = candyAt(0, 2);
    moving->kind.color = CandyColor::Color2;
    EXPECT_LT(search().scores[kMoveDown02], 1);
    moving->kind.color = CandyColor::Color6;
    EXPECT_EQ(search(), first);
}

}  // namespace
