// The running level: moves, score and stars, goals, the three notifications and
// the counters of created and destroyed elements.
#include <gtest/gtest.h>

#include <vector>

#include "level/Level.h"
#include "level/LevelTestUtil.h"

namespace {

using leveltest::edit;
using leveltest::loadLevel;
using leveltest::readFixture;

// Swaps the whole goal list of the fixture through its JSON pointer and loads the result, so a
// test sets its goals while the 20 moves and the star thresholds stay those of basic.txt.
std::unique_ptr<Level> levelWithTargets(const char* targets) {
    return loadLevel(edit(readFixture("basic.txt"), "/targets", targets));
}

TEST(LevelState, StarsFollowTheThresholds) {
    auto level = loadLevel(readFixture("basic.txt"));  // 1000, 2000, 3000
    // Each threshold is tried one point below and exactly on it: 999 gives no star and 1000 gives
    // one, so the comparison is inclusive. 99999 shows that the stars stop at 3.
    const std::pair<int, int> cases[] = {{0, 0},    {999, 0},  {1000, 1}, {1999, 1},
                                         {2000, 2}, {2999, 2}, {3000, 3}, {99999, 3}};
    for (const auto& [score, stars] : cases) {
        // The score is written past addScore, so getStar has to work from the current score and
        // not from a star count kept while adding.
        level->score = score;
        EXPECT_EQ(level->getStar(), stars) << "score " << score;
    }
}

TEST(LevelState, ScoreAndMovesNotifyThePlayScene) {
    auto level = loadLevel(readFixture("basic.txt"));
    std::vector<int> scores, moves;
    level->onScoreChanged = [&](int s) { scores.push_back(s); };
    level->onRemainChanged = [&](int m) { moves.push_back(m); };
    EXPECT_EQ(level->remaining, 20);
    level->addScore(150);
    level->addScore(60);
    level->onNewTurn();
    level->onTick();  // a move-limited level does not count seconds
    level->incRemainMove(0);
    level->incRemainMove(5);
    // The callback gets the new total, not the points added: 150, then 150 + 60 = 210.
    EXPECT_EQ(scores, (std::vector<int>{150, 210}));
    // Only real changes are reported here: the turn takes 20 to 19 and the five extra moves give
    // 24. The tick and the increase by 0 leave no entry.
    EXPECT_EQ(moves, (std::vector<int>{19, 24}));

    level->remaining = 3;
    moves.clear();
    // The return value is what was really taken: 5 are asked for, 3 are left, so 3 comes back and
    // the count stops at 0.
    EXPECT_EQ(level->decRemainMove(5), 3);
    EXPECT_EQ(level->remaining, 0);
    EXPECT_EQ(level->decRemainTime(2), 0);
    EXPECT_EQ(level->decRemainMove(-4), 0);  // nothing is given back
    EXPECT_EQ(level->remaining, 0);
    level->onNewTurn();  // no moves left: nothing to spend
    // The three decrease calls each report 0, even those that took nothing, while the turn at 0
    // reports nothing. That is why there are three entries and not four.
    EXPECT_EQ(moves, (std::vector<int>{0, 0, 0}));

    // Without callbacks nothing breaks.
    level->reset();
    // The reset put the moves back to 20 and dropped the score callback, so this runs with an
    // empty function and the turn below ends at 19.
    level->addScore(1);
    level->onNewTurn();
    EXPECT_EQ(level->remaining, 19);
}

TEST(LevelState, ATimedLevelCountsTicksNotTurns) {
    auto level = loadLevel(readFixture("basic.txt"));
    // Changing the flag after loading is enough, as it is read on each turn and tick. The count of
    // 20 stays and now stands for seconds.
    level->info.moveLimited = false;
    level->onNewTurn();
    EXPECT_EQ(level->remaining, 20);
    level->onTick();
    EXPECT_EQ(level->remaining, 19);
}

TEST(LevelState, AcquiringServesOnlyTheFirstGoalThatNeedsTheKind) {
    auto level = levelWithTargets(
        R"([{"target": 3, "count": 2}, {"target": 3, "count": 4}, {"target": 11, "count": 1}])");
    std::vector<std::pair<int, int>> changes;
    level->onTargetChanged = [&](int i, int left) { changes.emplace_back(i, left); };
    // This candy is a Vertical one and still serves the goals with target 3, so such a goal goes
    // by the colour and not by the type.
    const CandyKind red{CandyType::Vertical, CandyColor::Color3};
    EXPECT_EQ(level->getAcceptableTarget(red, true), 0);
    level->onCandyAcquired(red);
    level->onCandyAcquired(red);
    EXPECT_EQ(level->getAcceptableTarget(red, true), 1);
    level->onCandyAcquired(red);
    level->onCandyAcquired({CandyType::Cup});                            // counts for no goal
    level->onCandyAcquired(red, {CandyType::Bomb, CandyColor::Color3});  // combinations count for none
    // Pairs are goal index and units left. Two candies take goal 0 from 2 to 0, and the third goes
    // on to goal 1, from 4 to 3.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {1, 3}}));
    EXPECT_EQ(level->targets[0].remaining, 0);
    EXPECT_EQ(level->targets[1].remaining, 3);
    EXPECT_EQ(level->getAcceptableTarget({CandyType::Cup}, true), -1);
    EXPECT_FALSE(level->isSuccess());
}

TEST(LevelState, ReservationsAndAddedUnitsAreTrackedPerGoal) {
    auto level = levelWithTargets(
        R"([{"target": 11, "count": 1}, {"target": 11, "count": 2}, {"target": 0, "count": 0}])");
    const CandyKind book{CandyType::Book};
    // Reserving lowers only the unreserved count, not the remaining one. The flag of
    // getAcceptableTarget picks the count that is looked at: false for unreserved, true for
    // remaining.
    ASSERT_TRUE(level->targets[0].reserve(book));
    EXPECT_EQ(level->getAcceptableTarget(book, false), 1);  // goal 0 is fully promised
    EXPECT_EQ(level->getAcceptableTarget(book, true), 0);   // but not yet collected
    std::vector<std::pair<int, int>> changes;
    level->onTargetChanged = [&](int i, int left) { changes.emplace_back(i, left); };
    // Added units raise both counts of the first goal that still needs the kind: remaining 1 + 2 =
    // 3, unreserved 0 + 2 = 2. Goal 1 wants the same kind but gets nothing and reports nothing.
    level->addTarget(book, 2);
    EXPECT_EQ(level->targets[0].remaining, 3);
    EXPECT_EQ(level->targets[0].unreserved, 2);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 3}}));
    level->addTarget({CandyType::Cup}, 2);
    EXPECT_EQ(changes.size(), 1u);
}

TEST(LevelState, SuccessAndProgressFollowTheGoals) {
    auto level = levelWithTargets(
        R"([{"target": 1, "count": 6}, {"target": 2, "count": 4}, {"target": 0, "count": 0}])");
    // Despite its name the value grows with what has been collected. The goals hold 6 + 4 = 10
    // units, so six collected ones give 60, and the goal with count 0 has no weight.
    EXPECT_FLOAT_EQ(level->getRemainingTargetPercent(), 0.0f);
    for (int i = 0; i < 6; ++i) level->onCandyAcquired({CandyType::Color, CandyColor::Color1});
    EXPECT_FLOAT_EQ(level->getRemainingTargetPercent(), 60.0f);
    EXPECT_FALSE(level->isSuccess());
    for (int i = 0; i < 4; ++i) level->onCandyAcquired({CandyType::Color, CandyColor::Color2});
    EXPECT_TRUE(level->isSuccess());
    // Success depends on the goals alone; the level is won with moves left over.
    EXPECT_GT(level->remaining, 0);
    EXPECT_FLOAT_EQ(level->getRemainingTargetPercent(), 100.0f);
    // Added units beyond the file's count do not take the percentage below 0.
    level->addTarget({CandyType::Color, CandyColor::Color1}, 1);  // goal 0 is done: goes nowhere
    // With 50 units open against 10 in the file, the plain share would be negative, so the result
    // has to be held at 0.
    level->targets[0].remaining = 50;
    EXPECT_FLOAT_EQ(level->getRemainingTargetPercent(), 0.0f);

    auto free = levelWithTargets(
        R"([{"target": 0, "count": 0}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])");
    // A level without any units has no total to divide by and counts as won at 100 percent.
    EXPECT_TRUE(free->isSuccess());
    EXPECT_FLOAT_EQ(free->getRemainingTargetPercent(), 100.0f);

    auto forced = levelWithTargets(
        R"([{"target": 1, "count": 6}, {"target": 0, "count": 0}, {"target": 0, "count": 0}])");
    forced->forcedSuccess = true;
    EXPECT_TRUE(forced->isSuccess());
}

TEST(LevelState, ResetRestoresTheStartAndSetsUpGoalItems) {
    auto level = levelWithTargets(
        R"([{"target": 20, "count": 3}, {"target": 15, "count": 2}, {"target": 10, "count": 1}])");
    // The goals have different counts so that a mix-up would show: 3 fills the drop queue, 2
    // becomes the cups to spawn, and the last one sets the balloon flag.
    EXPECT_EQ(level->dropQueue.count(), 3);
    EXPECT_EQ(level->dropBudget, 1);
    EXPECT_EQ(level->cupsToSpawn, 2);
    EXPECT_TRUE(level->hasBalloonGoal);

    // The fields get values unlike their starting ones, so that one which reset passes over would
    // be noticed.
    level->score = 500;
    level->failed = true;
    level->bonusCoins = 10;
    level->continues = 2;
    level->remaining = 1;
    level->startItems[1] = true;
    level->forcedSuccess = true;
    level->onScoreChanged = [](int) {};
    level->onGenerateNewCandy({CandyType::Cup});
    level->onDestroyCandy({CandyType::Cup});
    level->onCandyAcquired({CandyType::Drop});
    level->reset();
    EXPECT_EQ(level->score, 0);
    EXPECT_FALSE(level->failed);
    EXPECT_EQ(level->bonusCoins, 0);
    EXPECT_EQ(level->continues, 0);
    EXPECT_EQ(level->remaining, 20);
    // An empty std::function converts to false. Callbacks do not survive a reset, so a scene has
    // to assign them again afterwards.
    EXPECT_FALSE(level->onScoreChanged);
    EXPECT_EQ(level->targets[0].remaining, 3);
    EXPECT_EQ(level->dropBudget, 1);
    EXPECT_EQ(level->dropQueue.count(), 3);
    EXPECT_EQ(level->cupsToSpawn, 2);
    EXPECT_EQ(level->generatedCount, 0);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Cup)], 0);
    EXPECT_EQ(level->destroyedCount, 0);
    // Start items and a forced win are the play scene's; reset leaves them.
    EXPECT_TRUE(level->startItems[1]);
    EXPECT_TRUE(level->forcedSuccess);
    level->clearItemFlags();
    EXPECT_FALSE(level->startItems[1]);

    auto others = levelWithTargets(
        R"([{"target": 13, "count": 4}, {"target": 29, "count": 9}, {"target": 32, "count": 2}])");
    // These three kinds each fill a spawn counter of their own with the count of their goal.
    EXPECT_EQ(others->markedToSpawn, 4);
    EXPECT_EQ(others->carpetsToSpawn, 9);
    EXPECT_EQ(others->alternatorsToSpawn, 2);
    EXPECT_FALSE(others->hasBalloonGoal);
}

TEST(LevelState, CreatedLostAndDestroyedElementsAreCounted) {
    auto level = levelWithTargets(
        R"([{"target": 13, "count": 4}, {"target": 15, "count": 2}, {"target": 0, "count": 0}])");
    // No goal above asks for keys, so this counter gets its starting value by hand.
    level->keysToSpawn = 2;
    const CandyKind kinds[] = {{CandyType::Marked, CandyColor::Color1},
                               {CandyType::Key, CandyColor::Color2},
                               {CandyType::Cup},
                               {CandyType::Color, CandyColor::Color3}};
    // A placed element takes one off the spawn counter of its kind: marked 4 to 3, keys 2 to 1,
    // cups 2 to 1. The plain candy has no such counter and only raises the totals.
    for (const CandyKind& k : kinds) level->onGenerateNewCandy(k);
    level->onGenerateNewCandy({});  // nothing was placed
    EXPECT_EQ(level->generatedCount, 4);
    EXPECT_EQ(level->markedToSpawn, 3);
    EXPECT_EQ(level->keysToSpawn, 1);
    EXPECT_EQ(level->cupsToSpawn, 1);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Key)], 1);
    // A loss takes the creation back: the totals drop by one and the key is owed again, so
    // keysToSpawn returns to 2.
    level->onLossCandy({CandyType::Key, CandyColor::Color2});
    EXPECT_EQ(level->generatedCount, 3);
    EXPECT_EQ(level->keysToSpawn, 2);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Key)], 0);
    level->onDestroyCandy({CandyType::Cup});
    level->onDestroyCandy({});
    EXPECT_EQ(level->destroyedCount, 1);
    EXPECT_EQ(level->destroyedByType[toInt(CandyType::Cup)], 1);
    // Kinds outside the element types (the pools' effect kinds) are counted without a type entry.
    level->onGenerateNewCandy({toCandyType(53)});
    level->onDestroyCandy({toCandyType(53)});
    // The loss left 3 and this element makes 4. Destroying it does not lower the created count, as
    // the two totals run separately.
    EXPECT_EQ(level->generatedCount, 4);
}

}  // namespace
