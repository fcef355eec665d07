// Special candies set off on real boards of plain candies, stepping the director
// through the real destroy pipeline: when each candy breaks and what is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "candies/SpecialFixture.h"

namespace {

using testing_support::kStep;
using testing_support::LevelSketch;

constexpr float kRowBase = 0.36666667f;

class SpecialScenarioTest : public testing_support::SpecialFixture {};

// The whole road of a striped candy set off on a board of plain candies: its own
// cell is free after 0.13 s, and the k-th candy beside it breaks at
// 0.36666667 + 0.06 k s.
TEST_F(SpecialScenarioTest, RowOfPlainCandiesBreaksInAWaveFromTheStripedCandy) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 8))) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 3 4 1 2 3 4\n"
                   "2 3 4 1 2 3 4 1\n"
                   "3 4 1 2 3 4 1 2"));
    CandySprite* striped = put(1, 2, CandyKind(CandyType::Horizontal));
    ASSERT_NE(striped, nullptr);
    engine::RefPtr<CandySprite> keep = striped;
    striped->destroy(9, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);

    std::map<int, float> breaks;
    float cellFreed = -1.0f;
    std::vector<engine::RefPtr<CandySprite>> row;
    row.reserve(8);
    for (int c = 0; c < 8; ++c) row.emplace_back(candyAt(1, c));
    for (int f = 1; f <= 60; ++f) {
        step(1);
        const float t = static_cast<float>(f) * kStep;
        if (cellFreed < 0.0f && candyAt(1, 2) != striped) cellFreed = t;
        for (int c = 0; c < 8; ++c)
            if (c != 2 && row[c]->destroying && !breaks.count(c)) breaks[c] = t;
    }
    EXPECT_NEAR(cellFreed, 0.13f, kStep);
    for (int c = 0; c < 8; ++c) {
        if (c == 2) continue;
        SCOPED_TRACE("column " + std::to_string(c));
        ASSERT_TRUE(breaks.count(c));
        EXPECT_NEAR(breaks[c], kRowBase + 0.06f * static_cast<float>(std::abs(c - 2)), kStep);
    }
    // The rows beside the line keep every candy.
    step(30);
    EXPECT_EQ(candyText(),
              "1 2 3 4 1 2 3 4\n"
              "_ _ _ _ _ _ _ _\n"
              "3 4 1 2 3 4 1 2");
}

// A bomb set off on a board of plain candies clears 21 cells: its own and the
// 5 x 5 square around it without the corners.
TEST_F(SpecialScenarioTest, BombClearsTwentyOneCellsOfPlainCandies) {
    ASSERT_TRUE(load(LevelSketch::filled(7, 7))) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 3 4 5 1 2\n"
                   "3 4 5 1 2 3 4\n"
                   "5 1 2 3 4 5 1\n"
                   "2 3 4 5 1 2 3\n"
                   "4 5 1 2 3 4 5\n"
                   "1 2 3 4 5 1 2\n"
                   "3 4 5 1 2 3 4"));
    CandySprite* bomb = put(3, 3, CandyKind(CandyType::Bomb));
    ASSERT_NE(bomb, nullptr);
    bomb->destroy(2, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    const auto times = breakTimes(1.5f);
    EXPECT_EQ(times.size(), 21u);
    EXPECT_NEAR(times.at({3, 4}), 0.625f, kStep);
    EXPECT_NEAR(times.at({3, 1}), 0.685f, kStep);  // two cells to the left
    EXPECT_EQ(candyText(),
              "1 2 3 4 5 1 2\n"
              "3 4 _ _ _ 3 4\n"
              "5 _ _ _ _ _ 1\n"
              "2 _ _ _ _ _ 3\n"
              "4 _ _ _ _ _ 5\n"
              "1 2 _ _ _ 1 2\n"
              "3 4 5 1 2 3 4");
}

// Two bombs swapped together: the cell three rows away breaks at 0.62 s, and 37
// cells are cleared.
TEST_F(SpecialScenarioTest, DoubleBombReachesThreeRowsAwayAtPointSixTwo) {
    ASSERT_TRUE(load(LevelSketch::filled(9, 9))) << loadError;
    std::string text;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            text += std::to_string(1 + (r * 2 + c) % 5) + (c < 8 ? " " : r < 8 ? "\n" : "");
    ASSERT_TRUE(setCandies(text));
    CandySprite* bomb = put(4, 4, CandyKind(CandyType::Bomb));
    ASSERT_NE(bomb, nullptr);
    bomb->function = CandyFunction::DoubleBomb;
    bomb->destroy(2, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    const auto times = breakTimes(1.5f);
    EXPECT_EQ(times.size(), 37u);
    EXPECT_NEAR(times.at({7, 4}), 0.62f, kStep);
    EXPECT_NEAR(times.at({1, 4}), 0.62f, kStep);
    EXPECT_NEAR(times.at({5, 4}), 0.5f, kStep);
    EXPECT_FALSE(times.count({7, 6}));  // beyond sqrt(10)
}

// A firework placed without a colour takes the firework colour; when fireworks
// are a goal of the level, a burst firework leaves its cell after 0.13 s and flies
// to the goal bar.
TEST_F(SpecialScenarioTest, FireworkGoalLeavesItsCellQuicklyAndFlies) {
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.targets = {{{toInt(TargetId::Firework), 3}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* firework = put(1, 1, CandyKind(CandyType::Firework));
    ASSERT_NE(firework, nullptr);
    EXPECT_EQ(firework->kind.color, CandyColor::Firework);
    engine::RefPtr<CandySprite> keep = firework;
    firework->destroy(1, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    int freedAt = 0;
    bool flew = false;
    for (int f = 1; f <= 30; ++f) {
        step(1);
        if (!freedAt && !candyAt(1, 1)) freedAt = f;
        flew = flew || board->flyingCount > 0;
    }
    EXPECT_NEAR(static_cast<float>(freedAt) * kStep, 0.13f, kStep);
    EXPECT_TRUE(flew);
}

}  // namespace
