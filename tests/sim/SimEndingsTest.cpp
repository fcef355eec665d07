// How a simulated game ends through the play scene's own dialogs: out of moves it
// gives up (the retry dialog is closed and the scene leaves the lost level) or,
// asked to continue, takes the video's five moves and plays on, as often as it runs
// out; a won level ends once its complete dialog has been closed.
#include <gtest/gtest.h>

#include <string>

#include "SimGame.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"

namespace {

sim::CommonOptions basicLevel(bool continueOnFail) {
    sim::CommonOptions o;
    o.level = GLIMMERBY_FIXTURE_DIR "/level/basic.txt";
    o.assets = std::string(GLIMMERBY_SOURCE_DIR) + "/assets";
    o.seed = 3;
    o.checkInvariants = true;
    o.maxSeconds = 120.0;
    o.continueOnFail = continueOnFail;
    return o;
}

// Takes every move left; the game-end test then finds the level lost.
void takeAllMoves(sim::SimGame& game) { game.level()->decRemainMove(game.level()->remaining); }

// Lets a little game time pass, so that the next wait looks at the game again.
void pause(sim::SimGame& game) {
    sim::SimMove wait;
    wait.kind = sim::SimMove::Kind::Wait;
    wait.seconds = 0.1;
    wait.text = "wait:0.1";
    std::string error;
    EXPECT_TRUE(game.perform(wait, &error)) << error;
}

TEST(SimEndings, OutOfMovesTheGameGivesUp) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(basicLevel(false), nullptr, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    takeAllMoves(game);
    pause(game);
    ASSERT_TRUE(game.finish(&error)) << error;
    EXPECT_TRUE(game.ended());
    EXPECT_FALSE(game.won());
    EXPECT_STREQ(game.stateName(), "failed");
    EXPECT_TRUE(game.level()->failed);
    EXPECT_EQ(game.level()->remaining, 0);
}

TEST(SimEndings, OutOfMovesTheGameTakesFiveMoreMovesEachTime) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(basicLevel(true), nullptr, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    for (int continues = 1; continues <= 2; ++continues) {
        SCOPED_TRACE(continues);
        takeAllMoves(game);
        pause(game);
        ASSERT_TRUE(game.waitForInput(&error)) << error;
        EXPECT_FALSE(game.ended());
        EXPECT_EQ(game.level()->remaining, 5);
        EXPECT_EQ(game.level()->continues, continues);
        EXPECT_FALSE(game.level()->failed);
        EXPECT_TRUE(game.layer()->isWaitingForInput());
    }
}

TEST(SimEndings, AWonLevelEndsWhenItsCompleteDialogHasClosed) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(basicLevel(false), nullptr, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    game.level()->decRemainMove(game.level()->remaining - 1);  // a short bonus phase
    game.level()->forcedSuccess = true;
    pause(game);
    ASSERT_TRUE(game.finish(&error)) << error;
    EXPECT_TRUE(game.won());
    EXPECT_STREQ(game.stateName(), "won");
    EXPECT_FALSE(GameState::_isBonusTime);
}

}  // namespace
