// The command line of glimmerby-sim: its commands, their options and help texts.
// Parsing never prints; it returns false with one line that says what is wrong.
#pragma once

#include <string>
#include <vector>

#include "SimMoves.h"

namespace sim {

// What a run of the program was asked to do.
enum class Command { None, Help, Play, Bot };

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

struct BotOptions {
    CommonOptions common;
    int runs = 0;
    bool hintPolicy = false;  // random otherwise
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

struct Options {
    Command command = Command::None;
    Command helpFor = Command::None;  // with Command::Help: the command asked about
    PlayOptions play;
    BotOptions bot;
};

// Parses argv[1..]; false with the reason in *error (one line, no program name).
[[nodiscard]] bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

// The help text of the program (Command::None) or of one command.
const char* helpText(Command command);

}  // namespace sim
