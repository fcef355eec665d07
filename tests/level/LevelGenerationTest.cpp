// How the level picks new elements: initial candies avoid their neighbours'
// colours, refills follow the colour weights and the generated kinds, and goal
// items (drops, keys, marked candies, tickets, cups, alternators, carpet rolls,
// fireworks) come in by their rules. Random rules are measured over many draws
// with a fixed seed and tolerances many standard deviations wide, yet far
// narrower than the gap to any plausible wrong rule.
#include <gtest/gtest.h>

#include <vector>

#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelTestUtil.h"
#include "support/Math.h"

namespace {

using leveltest::edit;
using leveltest::loadLevel;
using leveltest::readFixture;

std::string basicWith(std::initializer_list<std::pair<const char*, const char*>> edits) {
    std::string text = readFixture("basic.txt");
    for (const auto& [pointer, json] : edits) text = edit(text, pointer, json);
    return text;
}

constexpr const char* kNoGoals =
    R"([{"target": 0, "count": 0}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])";

// Sets up the first board the way the board does: row by row, each candy told the
// colours of the candies above and to the left. Returns the kinds placed.
std::vector<std::vector<CandyKind>> setUpBoard(Level& level) {
    const BoardInfo& board = *level.info.boards[0];
    std::vector<std::vector<CandyKind>> kinds(kBoardRows, std::vector<CandyKind>(kBoardCols));
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (!board.cells[r][c].exists) continue;
            const CandyColor above = r > 0 ? kinds[r - 1][c].color : CandyColor::None;
            const CandyColor left = c > 0 ? kinds[r][c - 1].color : CandyColor::None;
            kinds[r][c] = level.getInitCandyKind(board, {r, c}, above, left);
            level.onGenerateNewCandy(kinds[r][c]);
        }
    return kinds;
}

int countType(Level& level, CandyType type, int refills, int column = 3, bool allowItems = true) {
    int n = 0;
    for (int i = 0; i < refills; ++i) n += level.generateNewCandy(column, allowItems).type == type;
    return n;
}

TEST(LevelGeneration, InitialCandiesNeverRepeatTheirUpperOrLeftNeighbour) {
    pro::Math::seed(11);
    auto level = loadLevel(basicWith({{"/colors", "[1, 10, 2, 10, 3, 10, 4, 10, 5, 10]"}}));
    const BoardInfo& board = *level->info.boards[0];
    int seen[9] = {};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const CandyKind k = level->getInitCandyKind(board, {4, 4}, CandyColor::Color2, CandyColor::Color5);
        ASSERT_EQ(k.type, CandyType::Color);
        ++seen[toInt(k.color)];
    }
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[5], 0);
    for (int c : {1, 3, 4}) EXPECT_NEAR(seen[c] / double(draws), 1.0 / 3.0, 0.02) << "colour " << c;

    // A whole board set up this way starts without a line of three.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        pro::Math::seed(seed);
        level->reset();
        const auto kinds = setUpBoard(*level);
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                if (c + 2 < kBoardCols) {
                    EXPECT_FALSE(kinds[r][c].color == kinds[r][c + 1].color &&
                                 kinds[r][c].color == kinds[r][c + 2].color);
                }
                if (r + 2 < kBoardRows) {
                    EXPECT_FALSE(kinds[r][c].color == kinds[r + 1][c].color &&
                                 kinds[r][c].color == kinds[r + 2][c].color);
                }
            }
    }
}

TEST(LevelGeneration, InitialElementsKeepTheirFileValues) {
    // (0,0) red candy, (0,1) firework, (0,2) padlock of random colour, (0,3) door
    // needing 3 keys, (0,4) a drop, (0,5) nothing, (0,6) a stone of 2 layers.
    auto level = loadLevel(basicWith(
        {{"/boards/0/layout/0", "[769, 6, 5, 50331682, 19, 255, 33554449, 0, 0, 0, 0, 0]"},
         {"/targets",
          R"([{"target": 20, "count": 2}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])"}}));
    const BoardInfo& board = *level->info.boards[0];
    pro::Math::seed(3);
    EXPECT_EQ(level->getInitCandyKind(board, {0, 0}, CandyColor::Color3, CandyColor::None),
              CandyKind(CandyType::Color, CandyColor::Color3));  // a given colour is kept
    EXPECT_EQ(level->getInitCandyKind(board, {0, 1}, CandyColor::None, CandyColor::None),
              CandyKind(CandyType::Firework, CandyColor::Firework));
    const CandyKind padlock = level->getInitCandyKind(board, {0, 2}, CandyColor::Color1, CandyColor::Color2);
    EXPECT_EQ(padlock.type, CandyType::Padlock);
    EXPECT_TRUE(padlock.color == CandyColor::Color3 || padlock.color == CandyColor::Color4);
    EXPECT_EQ(level->getInitCandyKind(board, {0, 3}, CandyColor::None, CandyColor::None),
              CandyKind(CandyType::Door, CandyColor::None, 3));
    EXPECT_EQ(level->keysToSpawn, 3);
    EXPECT_EQ(level->dropQueue.count(), 2);
    EXPECT_EQ(level->getInitCandyKind(board, {0, 4}, CandyColor::None, CandyColor::None).type,
              CandyType::Drop);
    EXPECT_EQ(level->dropQueue.count(), 1);
    EXPECT_EQ(level->dropBudget, 0);
    EXPECT_EQ(level->getInitCandyKind(board, {0, 5}, CandyColor::None, CandyColor::None), CandyKind());
    EXPECT_EQ(level->getInitCandyKind(board, {0, 6}, CandyColor::None, CandyColor::None),
              CandyKind(CandyType::Stone, CandyColor::None, 2));
    EXPECT_EQ(level->getInitCandyKind(board, {9, 0}, CandyColor::None, CandyColor::None), CandyKind());
}

TEST(LevelGeneration, ColourDrawsThatCannotAvoidTheNeighboursFallBackWithoutLooping) {
    struct Case {
        const char* colors;
        CandyColor avoid1, avoid2;
        CandyColor expected;
    };
    const Case cases[] = {
        {"[1, 5, 2, 5]", CandyColor::Color1, CandyColor::Color2,
         CandyColor::Color1},  // repeat the list's first
        {"[4, 5]", CandyColor::Color4, CandyColor::None, CandyColor::Color4},
        {"[8, 3, 6, 1]", CandyColor::Color6, CandyColor::None, CandyColor::Color6},
        {"[8, 3]", CandyColor::None, CandyColor::None, CandyColor::Color1},  // no match colour at all
        {"[]", CandyColor::None, CandyColor::None, CandyColor::Color1},
        // Usable but nearly never drawn: the draw gives up and takes the usable one.
        {"[3, 1000000, 5, 1]", CandyColor::Color3, CandyColor::None, CandyColor::Color5},
    };
    pro::Math::seed(5);
    for (const Case& c : cases) {
        auto level = loadLevel(basicWith({{"/colors", c.colors}}));
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(level->getRandomColor(c.avoid1, c.avoid2), c.expected) << c.colors;
    }
}

TEST(LevelGeneration, RefillColoursFollowTheWeightsAndTheFireworkColourMakesFireworks) {
    pro::Math::seed(21);
    auto level = loadLevel(basicWith({{"/colors", "[8, 1, 1, 9]"}, {"/targets", kNoGoals}}));
    const int refills = 50000;
    int fireworks = 0;
    for (int i = 0; i < refills; ++i) {
        const CandyKind k = level->generateNewCandy(i % 12, true);
        if (k.type == CandyType::Firework) {
            ++fireworks;
            ASSERT_EQ(k, CandyKind(CandyType::Firework, CandyColor::Firework));
        } else {
            ASSERT_EQ(k, CandyKind(CandyType::Color, CandyColor::Color1));
        }
    }
    EXPECT_NEAR(fireworks / double(refills), 0.1, 0.01);
    EXPECT_EQ(level->generatedCount, refills);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Firework)], fireworks);

    // A firework listed among the generated kinds carries the firework colour too.
    auto listed = loadLevel(basicWith({{"/genkinds", "[6, 100, 4095]"}, {"/targets", kNoGoals}}));
    int listedFireworks = 0;
    for (int i = 0; i < 2000; ++i) {
        const CandyKind k = listed->generateNewCandy(2, true);
        if (k.type == CandyType::Firework) {
            ASSERT_EQ(k.color, CandyColor::Firework);
            ++listedFireworks;
        }
    }
    EXPECT_NEAR(listedFireworks / 2000.0, 0.5, 0.05);
}

TEST(LevelGeneration, GeneratedKindsAreDrawnOnlyInTheirColumns) {
    pro::Math::seed(8);
    auto level = loadLevel(basicWith({{"/genkinds", "[19, 5, 1]"}, {"/targets", kNoGoals}}));
    ASSERT_EQ(level->info.genKinds[1], toInt(CandyType::Drop));  // ids became element types on loading
    const int refills = 40000;
    EXPECT_EQ(countType(*level, CandyType::Drop, refills, 1), 0);
    EXPECT_NEAR(countType(*level, CandyType::Drop, refills, 0) / double(refills), 5.0 / 105.0, 0.008);
    // Past the last column every kind may come.
    EXPECT_NEAR(countType(*level, CandyType::Drop, refills, 12) / double(refills), 5.0 / 105.0, 0.008);
}

TEST(LevelGeneration, DropsComeOneAtATimeAndOnlyFromItemSources) {
    const char* drops =
        R"([{"target": 20, "count": 2}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])";
    auto level = loadLevel(basicWith({{"/targets", drops}}));
    ASSERT_EQ(level->dropBudget, 1);
    ASSERT_EQ(level->dropQueue.count(), 2);

    // With room for a drop, a refill from an item source is a drop one time in three.
    pro::Math::seed(17);
    const int trials = 30000;
    int first = 0;
    for (int i = 0; i < trials; ++i) {
        level->reset();
        first += level->generateNewCandy(4, true).type == CandyType::Drop;
    }
    EXPECT_NEAR(first / double(trials), 1.0 / 3.0, 0.02);

    level->reset();
    EXPECT_EQ(countType(*level, CandyType::Drop, 3000, 4, false), 0);  // not from this source
    const CandyKind firstDrop = [&] {
        for (int i = 0; i < 200; ++i)
            if (CandyKind k = level->generateNewCandy(4, true); k.type == CandyType::Drop) return k;
        return CandyKind();
    }();
    EXPECT_EQ(firstDrop, CandyKind(CandyType::Drop));
    EXPECT_EQ(level->dropBudget, 0);
    EXPECT_EQ(countType(*level, CandyType::Drop, 3000), 0);  // the next waits for a collection
    level->onCandyAcquired(firstDrop);
    EXPECT_EQ(level->dropBudget, 1);
    EXPECT_EQ(countType(*level, CandyType::Drop, 200), 1);  // the second and last
    level->onCandyAcquired(firstDrop);
    EXPECT_TRUE(level->dropQueue.empty());
    EXPECT_EQ(countType(*level, CandyType::Drop, 3000), 0);
}

TEST(LevelGeneration, ADoorOfLevelThreeBringsExactlyThreeKeys) {
    pro::Math::seed(4);
    // A door needing three keys at (4, 6); keys are not among the generated kinds.
    auto level = loadLevel(basicWith({{"/boards/0/layout/4/6", "50331682"}, {"/targets", kNoGoals}}));
    setUpBoard(*level);
    ASSERT_EQ(level->keysToSpawn, 3);
    std::vector<int> keysAt;
    for (int i = 0; i < 400; ++i) {
        const int before = level->generatedCount;
        const CandyKind k = level->generateNewCandy(i % 12, true);
        if (k.type == CandyType::Key) {
            keysAt.push_back(before);
            EXPECT_TRUE(isMatchColor(k.color));
        }
    }
    // One every 8 creations, counting the 108 elements placed at set-up.
    EXPECT_EQ(keysAt, (std::vector<int>{112, 120, 128}));
    EXPECT_EQ(level->keysToSpawn, 0);

    // Listed among the generated kinds, keys come by draw, and still only three.
    pro::Math::seed(4);
    auto listed = loadLevel(basicWith(
        {{"/boards/0/layout/4/6", "50331682"}, {"/genkinds", "[2, 50, 4095]"}, {"/targets", kNoGoals}}));
    setUpBoard(*listed);
    EXPECT_EQ(countType(*listed, CandyType::Key, 600), 3);
}

TEST(LevelGeneration, GoalItemsComeOnAFixedRhythmUnlessListed) {
    struct Case {
        const char* targets;
        const char* genkinds;
        CandyType type;
        std::vector<int> expected;  // creation counts at which the item comes
    };
    const Case cases[] = {
        {R"([{"target": 13, "count": 2}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])",
         "[]",
         CandyType::Marked,
         {0, 3}},
        {R"([{"target": 15, "count": 2}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])",
         "[]",
         CandyType::Cup,
         {0, 6}},
        {R"([{"target": 32, "count": 3}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])",
         "[]",
         CandyType::Alternator,
         {0, 5, 10}},
        {R"([{"target": 24, "count": 1}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])",
         "[]",
         CandyType::Ticket,
         {0, 8, 16, 24, 32, 40, 48, 56}},
        // Cups listed among the generated kinds (here for no column at all) stop the rhythm.
        {R"([{"target": 15, "count": 2}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])",
         "[16, 1, 0]",
         CandyType::Cup,
         {}},
    };
    for (const Case& c : cases) {
        pro::Math::seed(9);
        auto level = loadLevel(basicWith({{"/targets", c.targets}, {"/genkinds", c.genkinds}}));
        std::vector<int> at;
        for (int i = 0; i < 60; ++i) {
            const int before = level->generatedCount;
            const CandyKind k = level->generateNewCandy(3, true);
            if (k.type != c.type) continue;
            at.push_back(before);
            if (c.type == CandyType::Marked) {
                EXPECT_TRUE(isMatchColor(k.color));
            } else {
                EXPECT_EQ(k.color, CandyColor::None);
            }
            if (c.type == CandyType::Alternator) {
                EXPECT_TRUE(k.level == 0 || k.level == 1);
            }
        }
        EXPECT_EQ(at, c.expected) << "type " << toInt(c.type);
    }
}

TEST(LevelGeneration, ListedGoalItemsAreDrawnOnlyWhileTheGoalNeedsThem) {
    pro::Math::seed(13);
    // Marked candies and tickets listed with a heavy weight, but the level has no
    // goal for them: they turn into plain candies.
    auto level = loadLevel(
        basicWith({{"/genkinds", "[36, 500, 4095, 37, 500, 4095, 38, 500, 4095]"}, {"/targets", kNoGoals}}));
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(level->generateNewCandy(3, true).type, CandyType::Color);

    auto alternators = loadLevel(basicWith(
        {{"/genkinds", "[38, 500, 4095]"},
         {"/targets",
          R"([{"target": 32, "count": 4}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])"}}));
    EXPECT_EQ(countType(*alternators, CandyType::Alternator, 3000), 4);
}

TEST(LevelGeneration, CarpetRollsComeOneAtATime) {
    pro::Math::seed(30);
    auto level = loadLevel(basicWith(
        {{"/targets",
          R"([{"target": 29, "count": 12}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])"}}));
    EXPECT_EQ(countType(*level, CandyType::Carpetroll, 100), 1);
    EXPECT_EQ(countType(*level, CandyType::Carpetroll, 3000), 0);  // one is on the board
    level->onDestroyCandy({CandyType::Carpetroll});
    EXPECT_EQ(countType(*level, CandyType::Carpetroll, 100), 1);
    // Laying all the carpet stops them.
    for (int i = 0; i < 12; ++i) level->onGenerateNewCandy({CandyType::Carpet});
    level->onDestroyCandy({CandyType::Carpetroll});
    EXPECT_EQ(countType(*level, CandyType::Carpetroll, 3000), 0);
}

TEST(LevelGeneration, BonusTimeRefillsArePlainCandiesOfAnyMatchColour) {
    pro::Math::seed(2);
    auto level = loadLevel(basicWith(
        {{"/colors", "[1, 10, 8, 10]"},
         {"/genkinds", "[19, 100, 4095]"},
         {"/targets",
          R"([{"target": 13, "count": 9}, {"target": 15, "count": 9}, {"target": 0, "count": 0}])"}}));
    level->keysToSpawn = 5;
    GameState::_isBonusTime = true;
    int seen[9] = {};
    for (int i = 0; i < 7000; ++i) {
        const CandyKind k = level->generateNewCandy(i % 12, false);
        ASSERT_EQ(k.type, CandyType::Color);
        ++seen[toInt(k.color)];
    }
    GameState::_isBonusTime = false;
    EXPECT_EQ(seen[0] + seen[8], 0);
    for (int c = 1; c <= 7; ++c) EXPECT_NEAR(seen[c] / 7000.0, 1.0 / 7.0, 0.03) << "colour " << c;
}

}  // namespace
