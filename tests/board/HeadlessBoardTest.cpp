// A board played with nothing around it but the recording services: no play field,
// no scene. A level is built, a swap is played, its cascade and the refill run to
// the end, and the board, the score and what the board asked for are checked.
#include <gtest/gtest.h>

#include <string>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "engine/Director.h"
#include "level/Level.h"

namespace {

using testing_support::LevelSketch;

class HeadlessBoardTest : public testing_support::BoardFixture {};

TEST_F(HeadlessBoardTest, ASwapCascadesAndRefillsWithNoPlayFieldOrScene) {
    // Spawners along the top row; the swap of (0, 1) down makes 1 1 1 there.
    LevelSketch sketch = LevelSketch::single({"SSSS", "oooo", "oooo"}, {"1213", "4154", "5345"});
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    ASSERT_EQ(board->layer, services.get());
    ASSERT_EQ(sources().count(), 4) << "one candy source a spawner cell";
    ASSERT_EQ(candyText(), "1 2 1 3\n4 1 5 4\n5 3 4 5");

    const int generated = level->generatedCount;
    pro::IntVec2 target;
    ASSERT_EQ(board->canSwapCandies({0, 1}, pro::Direction::Down, &target, true, true, nullptr), 3);
    board->playSwapAnimation(candyAt(0, 1), target, nullptr);
    ASSERT_TRUE(settle()) << candyText();

    // The line went and the spawners filled the row again: every cell holds a
    // plain candy, nothing is left to break, the rest of the board is untouched.
    const std::string text = candyText();
    EXPECT_EQ(text.find('_'), std::string::npos) << text;
    EXPECT_EQ(text.substr(8), "4 2 5 4\n5 3 4 5") << text;
    EXPECT_GE(level->generatedCount - generated, 3) << "the spawners made the row's new candies";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(board->canBeBroken(r, c), 0) << r << "," << c << "\n" << text;
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    // Score reached the level only through the labels the board asked for.
    ASSERT_FALSE(services->scoreLabels.empty());
    int shown = 0;
    for (const auto& label : services->scoreLabels) shown += label.score;
    EXPECT_GT(shown, 0);
    EXPECT_EQ(level->score, shown);
    EXPECT_GE(services->particles.size(), 3u) << "a destruction effect for each candy of the line";
    EXPECT_EQ(services->particles.front().color, CandyColor::Color1);
    EXPECT_EQ(layer->turn().lockCount, 0);
}

}  // namespace
