// The grid: building a board from its level (cells, portals, sources, background
// pieces, initial elements), the queries every board rule uses, and the fixture
// that the board scenario tests stand on.
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "play/MatchGameLayer.h"

namespace {

using testing_support::BoardFixture;
using testing_support::LevelSpec;

class BoardGridTest : public BoardFixture {};

TEST_F(BoardGridTest, FixtureBuildsTheLevelsCandiesAndReadsThemBack) {
    LevelSpec spec = LevelSpec::single({"ooo", "o.o"}, {"123", "4.5"});
    ASSERT_TRUE(load(spec)) << loadError;
    EXPECT_EQ(candyText(), "1 2 3\n4 . 5");
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    ASSERT_TRUE(setCandies("2 _ 3\n1 . 7"));
    EXPECT_EQ(candyText(), "2 _ 3\n1 . 7");
    EXPECT_EQ(candyAt(0, 0)->row, 0);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(BoardGridTest, InvariantCheckNamesAMisplacedOrDoubledElement) {
    ASSERT_TRUE(load(LevelSpec::single({"oo"}, {"12"}))) << loadError;
    CandySprite* a = candyAt(0, 0);
    a->col = 1;
    board->candies[0][1] = a;  // the same element in two slots, one of them wrong
    const std::vector<std::string> faults = testing_support::checkBoardInvariants(*board);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "candy at (0, 0) says it is at (0, 1)");
    EXPECT_EQ(faults[1], "candy at (0, 1) also stands as candy at (0, 0)");
    a->col = 0;
    board->candies[0][1] = nullptr;
    board->busyCount = -1;
    EXPECT_FALSE(testing_support::boardInvariantsHold(*board));
    board->busyCount = 0;
}

TEST(BoardTextTest, TokensReadBackAsTheirKinds) {
    struct Case {
        const char* token;
        CandyKind kind;
    };
    const Case cases[] = {
        {"4", CandyKind(CandyType::Color, CandyColor::Color4)},
        {"H2", CandyKind(CandyType::Horizontal, CandyColor::Color2)},
        {"V7", CandyKind(CandyType::Vertical, CandyColor::Color7)},
        {"B1", CandyKind(CandyType::Bomb, CandyColor::Color1)},
        {"M3", CandyKind(CandyType::Minibomb, CandyColor::Color3)},
        {"R", CandyKind(CandyType::Rainbow)},
        {"F", CandyKind(CandyType::Firework, CandyColor::Firework)},
        {"t18", CandyKind(CandyType::Stone)},
        {"t2:4", CandyKind(CandyType::Marked, CandyColor::Color4)},
    };
    for (const Case& c : cases) {
        CandyKind kind;
        ASSERT_TRUE(testing_support::parseToken(c.token, &kind)) << c.token;
        EXPECT_EQ(kind, c.kind) << c.token;
    }
    CandyKind kind;
    for (const char* bad : {"", "8", "H9", "t0", "t53", "x", "_"})
        EXPECT_FALSE(testing_support::parseToken(bad, &kind)) << bad;
}

}  // namespace
