// The command line of glimmerby-sim: its commands, their options and help texts.
// Parsing never prints; it returns false with one line that says what is wrong.
#pragma once

#include <string>
#include <vector>

#include "SimMoves.h"

namespace sim {

// What a run of the program was asked to do.
enum class Command { None, Help, Play, Bot, Report };

// Options both commands share.
struct CommonOptions {
    std::string level;   // a level file at any path, or a number of the shipped catalogue
    std::string assets;  // search root of the game's resources; empty: the built-in one
    unsigned seed = 1;   // seed of the C library's generator
    bool checkInvariants = false;
    double maxSeconds = 600.0;                   // game seconds before stepping stops with an error
    bool startItems[3] = {false, false, false};  // linear, bomb, rainbow
    bool continueOnFail = false;                 // answer to the out-of-moves offer
};

struct PlayOptions {
    CommonOptions common;
    std::vector<SimMove> moves;
    std::string dump = "-";  // file name, "-" for stdout
    std::string trace;       // file name, "-" for stdout, empty for none
};

// How the bot picks its moves (SimBot.h has the rules).
enum class BotPolicy { Random, Hint, Lookahead };
// "random", "hint", "lookahead"; and back (false for an unknown name).
const char* policyName(BotPolicy policy);
[[nodiscard]] bool policyOf(const std::string& name, BotPolicy* out);

struct BotOptions {
    CommonOptions common;
    int runs = 0;
    BotPolicy policy = BotPolicy::Random;
    // The look-ahead tries each candidate on a forked copy of the game (false), or
    // on a replay of the game so far (true: --lookahead-by replay, slower, the same
    // games).
    bool lookaheadByReplay = false;
    int jobs = 1;
    bool json = false;
    // Where each game's dump and event trace go (game i: seed S + i, files
    // SEED.dump.json and SEED.trace.jsonl); empty: nowhere.
    std::string record;
    // Internal: this process is one of the runner's workers and plays runs
    // [workerFirst, workerFirst + workerCount), one JSON line each on stdout.
    bool worker = false;
    int workerFirst = 0;
    int workerCount = 0;
};

struct ReportOptions {
    CommonOptions common;             // common.level unused: the levels come from inputs
    std::vector<std::string> inputs;  // catalogues, level files, level numbers
    std::vector<std::string> policies = {"random", "hint"};
    int runs = 0;
    int jobs = 1;
    std::string out;  // folder of report.json, report.csv, report.html
    // --games FILE: the games were played elsewhere (the cluster driver,
    // tools/sim/dask_report.py): one JSON line a game, a worker's line with its
    // "level" and "policy"; the report sums them up instead of playing.
    std::string gamesFile;
};

struct Options {
    Command command = Command::None;
    Command helpFor = Command::None;  // with Command::Help: the command asked about
    PlayOptions play;
    BotOptions bot;
    ReportOptions report;
};

// Parses argv[1..]; false with the reason in *error (one line, no program name).
[[nodiscard]] bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

// The folder of the game's resources: `assets`, or the built-in one when empty.
std::string assetRoot(const std::string& assets);

// The help text of the program (Command::None) or of one command.
const char* helpText(Command command);

}  // namespace sim
