// The shipped level with a door: the level makes exactly as many keys as the door
// has locks, so a key that breaks without reaching the door leaves the door shut
// for good, and a player who keeps buying moves plays for ever. Blasts break keys
// all the time (a line or a bomb that runs through a key and then the door); every
// game, played on with continues, must still end, won.
#include <gtest/gtest.h>

#include <string>

#include "SimBot.h"
#include "SimGame.h"
#include "level/Level.h"

namespace {

constexpr const char* kDoorLevel = "10";
constexpr int kDoorGoal = 26;
// Game seconds; the longest of these games, with its continues, takes under four minutes.
constexpr double kMaxSeconds = 600.0;
constexpr int kGames = 40;  // per policy

TEST(ShippedDoorLevel, EveryGameWithContinuesEndsWithTheDoorOpen) {
    sim::BotOptions options;
    options.common.level = kDoorLevel;
    options.common.assets = std::string(GLIMMERBY_SOURCE_DIR) + "/assets";
    options.common.seed = 1;
    options.common.continueOnFail = true;
    options.common.maxSeconds = kMaxSeconds;
    {
        sim::SimGame game;
        std::string error;
        ASSERT_TRUE(game.start(options.common, nullptr, &error)) << error;
        ASSERT_EQ(game.level()->targets[0].id, kDoorGoal) << "the level this test plays has lost its door";
    }
    for (const bool hint : {false, true}) {
        options.policy = hint ? sim::BotPolicy::Hint : sim::BotPolicy::Random;
        // 40 games each: six of these 80 never ended while a blast could make a key
        // miss the door.
        for (int run = 0; run < kGames; ++run) {
            SCOPED_TRACE(std::string(hint ? "hint" : "random") + " policy, seed " + std::to_string(1 + run));
            sim::GameResult game;
            std::string error;
            const bool ended = sim::playBotGame(options, run, &game, &error);
            EXPECT_TRUE(ended) << error;
            EXPECT_TRUE(!ended || game.won);
        }
    }
}

}  // namespace
