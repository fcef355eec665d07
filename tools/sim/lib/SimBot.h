// The playing bot: plays games of a level to their end with one of three policies
// and sums them up; with several jobs the games run in worker processes (the C
// library's generator is per process), each game seeded with seed + its index,
// so the results do not depend on how many processes share the work.
//
// Policies: `random` picks uniformly among the moves the game's own move search
// scores as breaking something (a swipe from a cell in one of four directions, or
// a tap on a special, played as two taps); `hint` plays the move the game's hint
// would show (the tutorial's move on a tutorial turn); `lookahead` plays each of
// the six best-scored moves on a copy of the game (a forked process, or a replay
// of the game so far) and keeps the one that wins, else leaves the fewest goal
// units, else scores most (docs/bot-report.md).
// The bot's own choices come from a generator of its own, so they leave the
// game's random sequence alone.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SimOptions.h"

class MatchGameLayer;

namespace sim {

struct GameResult {
    int run = 0;
    unsigned seed = 0;
    bool won = false;
    int movesUsed = 0;
    int score = 0;
    int stars = 0;
    double gameSeconds = 0.0;
    // For the report (in the workers' lines, not in the bot's --json): the units
    // of the goals still to collect at the end, and the level's star scores.
    int goalsLeft = 0;
    int starScores[3] = {0, 0, 0};
};

struct BotSummary {
    int runs = 0;
    int wins = 0;
    double passRate = 0.0;
    double meanMovesUsed = 0.0;
    int stars[4] = {0, 0, 0, 0};
    double meanScore = 0.0;
    double wallSeconds = 0.0;
    double gameSecondsPerWallSecond = 0.0;
    // Peak resident memory of the largest simulator process (this one or a worker), MB.
    double peakResidentMB = 0.0;
    std::vector<GameResult> games;  // by run index
};

// The move the `hint` policy would play on the layer's board now (the tutorial's
// move on a tutorial turn); false when the board offers none. The game's own
// screenshot runs script their play with it.
[[nodiscard]] bool chooseHintMove(MatchGameLayer& layer, SimMove* out);
// The move the `random` policy would play, drawn from the bot's own generator
// whose whole state is *randomState (any value to begin with; advanced by the draw).
[[nodiscard]] bool chooseRandomMove(MatchGameLayer& layer, uint64_t* randomState, SimMove* out);

// Plays game `run` (seeded with options.common.seed + run) in this process.
[[nodiscard]] bool playBotGame(const BotOptions& options, int run, GameResult* out, std::string* error);

// Plays every game, in this process (jobs 1) or in `jobs` worker processes
// started from `self` (this program's path). `progress` (may be null) hears of
// every finished game.
[[nodiscard]] bool runBot(const BotOptions& options, const std::string& self, BotSummary* out,
                          std::string* error, const std::function<void(int done, int total)>& progress);

// The worker's side: plays its range and writes one JSON line per game.
[[nodiscard]] bool runBotWorker(const BotOptions& options, std::ostream& out, std::string* error);

void writeSummary(const BotSummary& summary, bool json, std::ostream& out);

// Sorts summary->games by run and sums them up (runs, wins, stars, means); the
// counts must start at zero.
void summarise(BotSummary* summary);

// Parses one line a worker wrote; false when it is not a game result.
[[nodiscard]] bool parseGameLine(const std::string& line, GameResult* out, std::string* error);
std::string gameLine(const GameResult& game);

}  // namespace sim
