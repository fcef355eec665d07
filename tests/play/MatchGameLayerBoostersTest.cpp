// What the play field does with boosters on a real board: the special a start
// item or a continue grants (never on a candy a colour goal still needs), the spoon
// and its hammer while the player picks a target, time bombs revived after a
// continue, and the start items and their stock, which are the play scene's.
//
// Effects come from small documents of our own (tests/fixtures/board/
// booster_assets): the spawn effect's "spawn" lasts 0.5 s, the hammer 1.0 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "candies/CandySprite.h"
#include "engine/FileUtils.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "play/PlayFieldFixture.h"

namespace {

using testing_support::LevelSketch;

class BoosterFieldTest : public testing_support::PlayFieldFixture {
protected:
    void SetUp() override {
        PlayFieldFixture::SetUp();
        searchFirst("board/booster_assets");
    }
};

// The field takes the start items and their stock from the play scene around it.
TEST_F(BoosterFieldTest, StartItemsComeFromThePlaySceneAndAreSpentThere) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3))) << loadError;
    ASSERT_TRUE(setCandies("1 2 3\n3 1 2"));
    playScene->startItems[0] = BoosterType::Linear;
    playScene->startItems[2] = BoosterType::Bomb;
    playScene->boosterStock[BoosterType::Bomb] = 1;
    for (bool& chosen : level->startItems) chosen = true;

    EXPECT_TRUE(board->applyStartItems(nullptr));
    EXPECT_EQ(playScene->spentBoosters, std::vector<BoosterType>{BoosterType::Bomb})
        << "no line item in stock";
    EXPECT_EQ(playScene->boosterStock[BoosterType::Bomb], 0);
    stepSeconds(1.0f);
    EXPECT_NE(candyText().find('B'), std::string::npos) << candyText();
}

TEST_F(BoosterFieldTest, AGrantedPieceNeverTakesACandyAColourGoalStillNeeds) {
    LevelSketch sketch = LevelSketch::filled(2, 3);
    sketch.targets = {{{1, 10}}};  // ten candies of colour 1
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_EQ(level->targets[0].getColor(), CandyColor::Color1);
    ASSERT_TRUE(setCandies("1 1 2\n1 1 1"));

    board->applyStartItem(BoosterType::Bomb);
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_TRUE(candyAt(0, 2)->skipNextHit) << "the chosen candy is reserved";
    stepFrames(29);
    EXPECT_EQ(candyText(), "1 1 2\n1 1 1");
    stepFrames(2);
    EXPECT_EQ(candyText(), "1 1 B0\n1 1 1");
    EXPECT_EQ(board->busyCount, 1) << "held until the spawn effect ends";
    stepFrames(30);
    EXPECT_EQ(board->busyCount, 0);

    // Only goal candies left, or a booster without a board effect: nothing happens.
    for (BoosterType type : {BoosterType::Rainbow, BoosterType::Spoon, BoosterType::None}) {
        board->applyStartItem(type);
        EXPECT_EQ(board->busyCount, 0);
    }
    stepSeconds(1.0f);
    EXPECT_EQ(candyText(), "1 1 B0\n1 1 1");

    // Once the goal is met its colour is free to use.
    level->targets[0].remaining = 0;
    field->applyStartItem(BoosterType::Rainbow, 2);
    EXPECT_EQ(board->busyCount, 2);
    stepSeconds(1.1f);
    EXPECT_EQ(board->busyCount, 0);
    int rainbows = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) rainbows += candyAt(r, c)->kind.type == CandyType::Rainbow ? 1 : 0;
    EXPECT_EQ(rainbows, 2);
}

TEST_F(BoosterFieldTest, TheSpoonDestroysItsTargetHalfASecondAfterTheHammerStarts) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    ASSERT_TRUE(setCandies("1 2 3\n3 1 2\n2 3 1"));
    field->state = MatchGameLayer::PlayState::Playing;
    CandySprite* target = candyAt(1, 1);
    board->hintCandies.add(target);
    board->hintsShown = true;

    int done = 0;
    EXPECT_FALSE(field->useBooster(BoosterType::Spoon, target, nullptr, [&done] { ++done; }))
        << "only while the player picks a target";
    field->boosterMode = true;
    EXPECT_TRUE(field->useBooster(BoosterType::Spoon, target, nullptr, [&done] { ++done; }));
    EXPECT_TRUE(layer->turn().boosterActive);
    EXPECT_TRUE(board->hintCandies.empty());
    EXPECT_FALSE(board->hintsShown);
    EXPECT_FALSE(field->useBooster(BoosterType::Spoon, candyAt(0, 0), nullptr, nullptr)) << "one at a time";

    stepFrames(29);
    EXPECT_FALSE(target->destroying);
    EXPECT_EQ(target->pendingDestroys, 1);
    stepFrames(2);  // 0.52 s
    EXPECT_TRUE(target->destroying);
    EXPECT_TRUE(layer->turn().boosterActive) << "until the hammer is done";
    stepFrames(27);  // 0.97 s
    EXPECT_TRUE(layer->turn().boosterActive);
    EXPECT_EQ(done, 0);
    stepFrames(3);
    EXPECT_FALSE(layer->turn().boosterActive);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(candyAt(0, 0)->pendingDestroys, 0) << "the refused second use did nothing";
    EXPECT_EQ(layer->turn().turnScore, 0) << "a booster is not a move";
}

TEST_F(BoosterFieldTest, AContinueRestartsTimeBombsAtZeroAndLeavesRunningOnes) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 3))) << loadError;
    CandySprite* spent = put(0, 0, CandyKind(CandyType::Timebomb, CandyColor::Color1, 0));
    CandySprite* running = put(0, 1, CandyKind(CandyType::Timebomb, CandyColor::Color2, 3));
    ASSERT_NE(spent, nullptr);
    ASSERT_NE(running, nullptr);
    field->onFailedContinue();
    EXPECT_EQ(spent->kind.level, 5);
    EXPECT_EQ(running->kind.level, 3);
}

}  // namespace
