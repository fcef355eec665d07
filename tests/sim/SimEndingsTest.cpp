// How a simulated game ends through the play scene's own dialogs: out of moves it
// gives up (the retry dialog is closed and the scene leaves the lost level) or,
// asked to continue, takes the continue offered (the video first, then the paid
// offers) and plays on, as often as it runs out; a won level ends once its complete dialog has been closed;
// after the last move of a script the game plays out until nothing flies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SimBot.h"
#include "SimDump.h"
#include "SimGame.h"
#include "board/Board.h"
#include "candies/CandySprite.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelTestUtil.h"
#include "meta/GameData.h"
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

// Striped candies and bombs on the board.
int specialsOn(const Board& board) {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (const CandySprite* e = board.getCandy(r, c); e && isSpecialType(e->kind.type)) ++n;
    return n;
}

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

// The video is offered only before the level's first continue; later dialogs offer
// the paid continues, whose boosters go on the board. The wallet of 700 coins pays
// the second continue (600) and is topped up for the third (800).
TEST(SimEndings, OutOfMovesTheGameTakesTheVideoThenThePaidOffers) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(basicLevel(true), nullptr, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    GameData* wallet = GameData::getInstance();
    wallet->plusCoin(700 - wallet->getCoin());
    struct Round {
        int coinsAfter;
        int specialsAdded;  // the offer's line and bomb boosters, placed on the board
    };
    const Round rounds[] = {{700, 0}, {100, 1}, {0, 2}};
    int continues = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(continues);
        const int specialsBefore = specialsOn(*game.layer()->board);
        takeAllMoves(game);
        pause(game);
        ASSERT_TRUE(game.waitForInput(&error)) << error;
        ++continues;
        EXPECT_FALSE(game.ended());
        EXPECT_EQ(game.level()->remaining, 5);
        EXPECT_EQ(game.level()->continues, continues);
        EXPECT_FALSE(game.level()->failed);
        EXPECT_TRUE(game.layer()->isWaitingForInput());
        EXPECT_EQ(wallet->getCoin(), round.coinsAfter);
        EXPECT_EQ(specialsOn(*game.layer()->board) - specialsBefore, round.specialsAdded);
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

// The one move of the script lines up the three candies of the goal: the board is
// refilled and waits for input while they still fly to the goal bar. The game is
// played out, so the dump tells the win that comes without another move.
TEST(SimEndings, AfterTheLastMoveTheGamePlaysOutUntilNothingFlies) {
    sim::CommonOptions o = basicLevel(false);
    o.level = GLIMMERBY_FIXTURE_DIR "/level/goal_in_flight.txt";
    sim::SimGame game;
    std::ostringstream trace;
    std::string error;
    ASSERT_TRUE(game.start(o, &trace, &error)) << error;
    sim::SimMove move;
    ASSERT_TRUE(sim::parseMove("1,1,U", &move, &error)) << error;
    ASSERT_TRUE(game.perform(move, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    ASSERT_FALSE(game.ended());
    ASSERT_GT(game.layer()->board->flyingCount, 0) << "the fixture no longer shows pieces in flight at rest";
    ASSERT_TRUE(game.finish(&error)) << error;
    EXPECT_STREQ(game.stateName(), "won");
    EXPECT_EQ(game.level()->targets[0].remaining, 0);
    std::ostringstream dump;
    sim::writeDump(game, dump);
    EXPECT_NE(dump.str().find("\"state\":\"won\""), std::string::npos);
    const std::string lines = trace.str();
    EXPECT_NE(lines.rfind("\"ev\":\"end\",\"state\":\"won\"}"), std::string::npos);
}

// Boards that can never take input end the level instead of spinning for ever:
// a board on which no swap can make a line reshuffles ten times in vain, a single
// colour cascades past any real cascade, fireworks alone stay unsettled too long. The loss is final (no extra
// moves are taken even when asked to continue) and the dump and the trace say why.
TEST(SimEndings, ABoardThatCannotGoOnEndsTheLevelWithAReason) {
    // A goal of books, which never come, keeps a cascade from meeting the goals.
    const char* const books = R"({"target": 11, "count": 1})";
    struct Case {
        const char* level;  // under the fixtures; a "colors" list makes it from basic.txt
        const char* colors;
        const char* goal;
        const char* why;
        int shuffles;
    };
    const Case cases[] = {
        {"board/refill_column.txt", nullptr, nullptr, "no move after 10 reshuffles in a row", 10},
        {"board/refill_diagonal.txt", nullptr, nullptr, "no move after 10 reshuffles in a row", 10},
        {"board/refill_portal.txt", nullptr, nullptr, "no move after 10 reshuffles in a row", 10},
        {"level/basic.txt", "[1, 10]", books, "cascaded through 200 waves", 0},
        {"level/basic.txt", "[1, 65536, 2, 10, 3, 10, 4, 10, 5, 10]", books, "cascaded through 200 waves", 0},
        // Refills of nothing but fireworks: slow waves, each flies.
        {"level/basic.txt", "[8, 10]", books, "went 120 s without settling", 0},
        // Its colour goal is met in the cascade, which never settles: still lost.
        {"level/basic.txt", "[8, 10]", R"({"target": 1, "count": 5})", "went 120 s without settling", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + (c.colors ? c.colors : "") + " " + (c.goal ? c.goal : ""));
        sim::CommonOptions o = basicLevel(true);
        o.level = std::string(GLIMMERBY_FIXTURE_DIR "/") + c.level;
        o.maxSeconds = 300.0;  // past the game's own bounds
        if (c.colors) {
            o.level = (std::filesystem::temp_directory_path() / "glimmerby_stuck_level.txt").string();
            const std::string basic = leveltest::readText(GLIMMERBY_FIXTURE_DIR "/level/basic.txt");
            std::ofstream(o.level) << leveltest::edit(leveltest::edit(basic, "/colors", c.colors),
                                                      "/targets/0", c.goal);
        }
        sim::SimGame game;
        std::ostringstream trace;
        std::string error;
        ASSERT_TRUE(game.start(o, &trace, &error)) << error;
        const int moves = game.level()->remaining;
        // The heavy colour cascades after the first move, the single colour before it.
        ASSERT_TRUE(game.waitForInput(&error)) << error;
        sim::SimMove move;
        if (!game.ended() && sim::chooseHintMove(*game.layer(), &move)) {
            ASSERT_TRUE(game.perform(move, &error)) << error;
        }
        ASSERT_TRUE(game.finish(&error)) << error;
        EXPECT_STREQ(game.stateName(), "failed");
        EXPECT_NE(game.layer()->stuckReason.find(c.why), std::string::npos) << game.layer()->stuckReason;
        EXPECT_EQ(game.level()->continues, 0);
        EXPECT_LE(game.level()->remaining, moves);
        EXPECT_GE(game.level()->remaining, moves - 1);
        EXPECT_LT(game.gameSeconds(), 130.0);
        std::ostringstream dump;
        sim::writeDump(game, dump);
        EXPECT_NE(dump.str().find("\"why\":\"" + game.layer()->stuckReason + "\""), std::string::npos);
        const std::string lines = trace.str();
        EXPECT_NE(lines.find("\"why\":\"" + game.layer()->stuckReason + "\""), std::string::npos);
        int shuffles = 0;
        for (size_t at = lines.find("\"ev\":\"shuffle\""); at != std::string::npos;
             at = lines.find("\"ev\":\"shuffle\"", at + 1))
            ++shuffles;
        EXPECT_EQ(shuffles, c.shuffles);
    }
}

}  // namespace
