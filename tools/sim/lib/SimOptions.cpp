/*
 * Turns the simulator's command line into an Options value, or into one line saying what is wrong
 * with it. parseOptions picks the command and hands the remaining arguments to parsePlay, parseBot
 * or parseReport, which walk them once through a shared ArgReader. Each loop offers an argument to
 * the shared option parsers first, then to its own options, and last takes it as a level. Checks
 * that depend on several options run after the loop, so the order of the arguments does not matter
 * to them. Errors travel back as false, or as -1 from the shared parsers, with the text in *error.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileChecks.h"

#ifndef GLIMMERBY_ASSET_DIR
// Used when the build does not define the folder. Being a relative path, it is looked up from the
// directory the process was started in.
#define GLIMMERBY_ASSET_DIR "assets"
#endif

namespace sim {

namespace {

namespace fs = std::filesystem;

// Shown for a Help command whose helpFor is none of play, bot or report; see helpText.
const char* const kMainHelp =
    "usage: glimmerby-sim COMMAND [options]   (glimmerby-sim COMMAND --help for one command)\n"
    "\n"
    "Plays levels of the game without a screen: scripted play with a board dump and an\n"
    "event trace, and a bot that plays many games to measure how hard a level is.\n"
    "\n"
    "  play LEVEL [options]        play one game from a list of moves\n"
    "  bot LEVEL --runs N [opts]   play N games with a bot and print a summary\n"
    "  report LEVELS... --runs N --out DIR   play every level with every policy and\n"
    "                              write report.json, report.csv and report.html\n"
    "\n"
    "LEVEL is a level file at any path (also as --level-file PATH), or a number of the\n"
    "shipped level catalogue.\n"
    "Exit code: 0 done, 1 the game could not be played (stepping timed out, an\n"
    "invariant broke, the level did not load), 2 bad arguments, 128 + the signal\n"
    "when SIGTERM or SIGINT stopped it (a second signal ends it at once).\n";

// Defaults, limits and accepted words are written out by hand in these texts. Nothing ties them to
// the option structs or to the parsers below, so a changed default or a new option has to be
// changed here as well.
const char* const kPlayHelp =
    "usage: glimmerby-sim play LEVEL [--seed N] [--moves \"M M ...\"] [--moves-file F]\n"
    "                          [--start-items linear,bomb,rainbow] [--on-fail quit|continue]\n"
    "                          [--dump FILE|-] [--trace FILE|-] [--check-invariants]\n"
    "                          [--max-seconds S] [--assets DIR]\n"
    "\n"
    "Plays one game of LEVEL (a level file at any path, or a number of the shipped\n"
    "catalogue). Before each move the game is stepped, 1/60 s a frame, until it takes\n"
    "input; the move then goes through the game's touch input. After the last move the\n"
    "game plays out: it is stepped until it has ended (won after the bonus phase, or\n"
    "failed) or waits for input again with no goal piece in flight, so that the dump's\n"
    "state is what the game comes to without another move.\n"
    "\n"
    "Moves (separated by spaces; in a moves file also newlines, '#' starts a comment):\n"
    "  R,C,U  R,C,L  R,C,D  R,C,R   swipe from the cell at row R, column C\n"
    "  R,C,T                        one tap (a special goes off on its second tap)\n"
    "  spoon:R,C                    the in-game booster on that cell\n"
    "  wait:S                       S seconds of game time\n"
    "\n"
    "  --seed N              seed of the game's random generator (default 1)\n"
    "  --moves \"M M ...\"     the moves; --moves-file F reads them from a file (both: the\n"
    "                        file's moves come after)\n"
    "  --start-items LIST    start items placed before the first move: linear, bomb, rainbow\n"
    "  --on-fail quit|continue  out of moves: give up (default), or take the continue the\n"
    "                        dialog offers and go on: the video's 5 moves while it is\n"
    "                        offered (the first time), then the paid offers with their\n"
    "                        moves and boosters; the wallet is topped up to the price\n"
    "                        when it holds less, as for a player with enough coins\n"
    "  --dump FILE|-         where the JSON dump of the end state goes (default stdout)\n"
    "  --trace FILE|-        write the event trace (JSON Lines) there\n"
    "  --check-invariants    check the board after every frame; stop at the first fault\n"
    "  --max-seconds S       give up after S seconds of game time (default 600)\n"
    "  --assets DIR          the game's resources (default: the shipped assets)\n"
    "\n"
    "The dump (JSON) holds level, seed, frames, gameSeconds, state (playing, won or\n"
    "failed), movesLeft, score, stars, turn, goals, the moves with the game's judgement\n"
    "of each (null where it judged none: waits, a first tap, the booster), the moves\n"
    "not played because the game had ended, and the board cell by cell. The trace has\n"
    "one event a line: create, destroy, combine, score, goal, move, turn, shuffle, end,\n"
    "each with t, the game seconds since the level started; create and destroy say by\n"
    "what an element was placed or replaced (shape, bonus, changer, ...). Cells are\n"
    "0-based rows and columns of the 9 x 12 grid. docs/sim-output.md describes every\n"
    "field, and the results (-1 not a move, 0 nothing breaks, 10 two specials).\n"
    "\n"
    "Same level, seed and moves give byte-identical dumps and traces.\n";

// parseBot also accepts --worker FIRST:COUNT, which this text does not list.
const char* const kBotHelp =
    "usage: glimmerby-sim bot LEVEL --runs N [--seed S] [--policy random|hint|lookahead] [--jobs J]\n"
    "                         [--json] [--record DIR] [--start-items LIST] [--on-fail quit|continue]\n"
    "                         [--check-invariants] [--max-seconds S] [--assets DIR]\n"
    "\n"
    "Plays N games of LEVEL to their end (game i seeded with S + i) and prints a summary:\n"
    "runs, wins, passRate, meanMovesUsed, stars (how many games ended with 0, 1, 2, 3\n"
    "stars), meanScore, wallSeconds, gameSecondsPerWallSecond, and peakResidentMB (the\n"
    "largest simulator process). A progress bar goes to stderr when it is a terminal.\n"
    "\n"
    "  --runs N              games to play (required, 1 or more)\n"
    "  --seed S              seed of the first game (default 1)\n"
    "  --policy random       a move chosen uniformly among the moves that break something\n"
    "  --policy hint         the move the game's own hint shows (default random)\n"
    "  --policy lookahead    plays each of the six best-scored moves on a copy of the game\n"
    "                        and keeps the one that wins, else leaves the fewest goal\n"
    "                        units, else scores most (slower: six trials a turn)\n"
    "  --lookahead-by fork   the copy is a forked process, at the turn (default)\n"
    "  --lookahead-by replay the copy is a new game of the same seed with the moves so\n"
    "                        far: the same games, a replay a candidate and turn (no\n"
    "                        --record)\n"
    "  --jobs J              worker processes (default 1); results do not depend on it\n"
    "  --json                the summary as JSON, with one entry per game\n"
    "  --record DIR          each game's dump and event trace, as play writes them, to\n"
    "                        DIR/SEED.dump.json and DIR/SEED.trace.jsonl\n"
    "  --check-invariants    check the board after every frame; stop at the first fault\n"
    "  --max-seconds S       a game that runs longer (game time) is an error (default 600)\n"
    "  --start-items, --on-fail, --assets   as for play\n";

const char* const kReportHelp =
    "usage: glimmerby-sim report LEVELS... --runs N --out DIR [--policies LIST] [--jobs J]\n"
    "                            [--seed S] [--start-items LIST] [--on-fail quit|continue]\n"
    "                            [--check-invariants] [--max-seconds S] [--assets DIR]\n"
    "\n"
    "Plays N games of every level with every policy (game i seeded with S + i, as the bot\n"
    "seeds it) and writes into DIR: report.json (everything), report.csv (one row a\n"
    "level and policy) and report.html, a page that needs nothing else to be read, with\n"
    "per level the pass rate and its 95 % interval (Wilson), the moves used, the goals\n"
    "left in lost games, score percentiles, the stars (a lost game has none), suggested\n"
    "star scores, and the difficulty curve over all the levels. A progress bar with the\n"
    "time left goes to stderr when it is a terminal.\n"
    "\n"
    "LEVELS are catalogues (levels.txt: each level it lists, from the files beside it),\n"
    "level files at any path, or numbers of the shipped catalogue.\n"
    "\n"
    "  --runs N              games per level and policy (required, 1 or more)\n"
    "  --out DIR             the report's folder (required; made when missing)\n"
    "  --policies LIST       comma-separated, in the order shown (default random,hint);\n"
    "                        random, hint and lookahead, as for bot --policy\n"
    "  --jobs J              worker processes (default 1); results do not depend on it\n"
    "  --seed, --start-items, --on-fail, --check-invariants, --max-seconds, --assets\n"
    "                        as for bot\n"
    "  --games FILE          sum up games played elsewhere instead of playing them (the\n"
    "                        cluster driver's merged lines; docs/bot-report.md)\n"
    "\n"
    "Suggested star scores: the 5th, 50th and 85th percentiles of the winning games'\n"
    "scores (nearly every win earns a star, half earn two, about one in seven three).\n";

// Reads plain decimal digits only: no sign, space or hex prefix, and an empty string is refused.
// On false, *out keeps its earlier value. The bound is inclusive: with max 1024, "1024" passes and
// "1025" does not.
bool parseUnsigned(const std::string& s, unsigned long max, unsigned long* out) {
    // The length limit bounds the sum before the comparison with max: ten digits give at most
    // 9999999999, which a 64-bit unsigned long holds. It counts leading zeros too, so
    // "00000000001" (eleven characters) is refused although its value is 1.
    if (s.empty() || s.size() > 10) return false;
    unsigned long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + static_cast<unsigned long>(ch - '0');
    }
    if (v > max) return false;
    *out = v;
    return true;
}

// Accepts what strtod reads as a finite number above zero, so "0.5" and "1e2" (100 seconds) both
// pass. *out is written only on success.
bool parseSeconds(const std::string& s, double* out) {
    char* end = nullptr;
    // strtod reports a range error through errno and does not clear it on success, so a value left
    // by an earlier call would make a good number look bad.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // Four ways to fail: text left over after the number ("90s" stops at the s), a range error
    // ("1e400"), "inf" or "nan", which strtod reads without complaint, and zero or less.
    if (s.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v <= 0.0) return false;
    *out = v;
    return true;
}

// Sets flags in `items`, which must have room for three: 0 linear, 1 bomb, 2 rainbow. Flags are
// never cleared here, so a second --start-items adds to the first, and naming an item twice
// changes nothing. Items before an unknown one are already set when this returns false.
bool parseStartItems(const std::string& s, bool* items, std::string* error) {
    std::istringstream in(s);
    std::string item;
    // getline yields nothing after a trailing comma, so "linear," is the same as "linear", and an
    // empty list sets no flag. An empty name in the middle, as in "linear,,bomb", does reach the
    // final else and is an error.
    while (std::getline(in, item, ',')) {
        if (item == "linear")
            items[0] = true;
        else if (item == "bomb")
            items[1] = true;
        else if (item == "rainbow")
            items[2] = true;
        else {
            *error = "--start-items: unknown item \"" + item + "\" (linear, bomb or rainbow)";
            return false;
        }
    }
    return true;
}

bool readMovesFile(const std::string& path, std::vector<SimMove>* moves, std::string* error) {
    // whyNotAFileToRead gives an empty string when the file can be read, otherwise the end of a
    // sentence, which is why the message leads up to it with "it".
    if (const std::string why = whyNotAFileToRead(path); !why.empty()) {
        *error = path.empty() ? "--moves-file needs a file name"
                              : path + ": cannot read the moves file: it " + why;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // The test is on the input stream, not on `text`. Copying an empty file sets the fail bit of
    // `text` alone, so an empty file is not reported here as unreadable.
    if (!in || in.bad()) {
        *error = path + ": cannot read the moves file";
        return false;
    }
    std::string why;
    if (!parseMoves(text.str(), moves, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

// Walks the arguments of one command.
class ArgReader {
public:
    // `first` is the index of the first argument to hand out; parseOptions passes 2, past the
    // program name and the command.
    ArgReader(int argc, const char* const* argv, int first) : argc_(argc), argv_(argv), i_(first) {}
    bool done() const { return i_ >= argc_; }
    // Does no bounds check: call it only after done() has returned false, as the three command
    // loops do.
    std::string next() { return argv_[i_++]; }
    // The value after option `name`; false (with the error set) when there is none.
    bool value(const std::string& name, std::string* out, std::string* error) {
        // Only the end of the arguments counts as a missing value. Whatever comes next is taken
        // even when it starts with a dash, which is what lets "--dump -" mean stdout. It also
        // means that "--seed --json" fails on the text "--json" as a seed, not as a missing value.
        if (i_ >= argc_) {
            *error = name + " needs a value";
            return false;
        }
        *out = argv_[i_++];
        return true;
    }

private:
    int argc_;
    const char* const* argv_;
    int i_;
};

// Options of both commands; returns 1 when taken, 0 when not one of them, -1 on error.
int parseCommon(const std::string& arg, ArgReader& args, CommonOptions* c, std::string* error) {
    std::string v;
    if (arg == "--check-invariants") {
        c->checkInvariants = true;
        return 1;
    }
    if (arg == "--level-file") {  // the same as LEVEL, for the same option as the game's
        if (!args.value(arg, &v, error)) return -1;
        // LEVEL and --level-file fill the same field, so whichever comes second is refused, in
        // either order; takeLevel makes the same test for the plain argument.
        if (!c->level.empty()) {
            *error = "one level only, got \"" + c->level + "\" and \"" + v + "\"";
            return -1;
        }
        // An empty c->level stands for "no level given yet", here and in haveLevel, so an empty
        // name must not be stored as if it were a level.
        if (v.empty()) {
            *error = "--level-file: expected a level file, got an empty name";
            return -1;
        }
        c->level = v;
        return 1;
    }
    // The name is checked before a value is read. Returning 0 must leave the reader where it was,
    // because the caller goes on to try the same argument as one of its own options.
    if (arg != "--seed" && arg != "--max-seconds" && arg != "--start-items" && arg != "--on-fail" &&
        arg != "--assets")
        return 0;
    if (!args.value(arg, &v, error)) return -1;
    if (arg == "--seed") {
        unsigned long s = 0;
        // The limit is the largest 32-bit value, so the cast to unsigned below loses nothing where
        // unsigned has 32 bits.
        if (!parseUnsigned(v, 0xffffffffUL, &s)) {
            *error = "--seed: expected a whole number 0..4294967295, got \"" + v + "\"";
            return -1;
        }
        c->seed = static_cast<unsigned>(s);
    } else if (arg == "--max-seconds") {
        if (!parseSeconds(v, &c->maxSeconds)) {
            *error = "--max-seconds: expected a number of seconds above 0, got \"" + v + "\"";
            return -1;
        }
    } else if (arg == "--start-items") {
        if (!parseStartItems(v, c->startItems, error)) return -1;
    } else if (arg == "--on-fail") {
        if (v != "quit" && v != "continue") {
            *error = "--on-fail: expected quit or continue, got \"" + v + "\"";
            return -1;
        }
        c->continueOnFail = v == "continue";
    } else {
        // Only --assets is left at this point, because of the list of names above. An option added
        // to that list needs its own branch before this one, or its value would be treated as a
        // folder.
        std::error_code ec;
        // The error_code form does not throw on a file system error; a folder that cannot be
        // examined counts as not being one.
        if (!fs::is_directory(v, ec)) {
            *error = "--assets: \"" + v + "\" is not a folder";
            return -1;
        }
        c->assets = v;
    }
    return 1;
}

// An argument of `command` that is none of its options: the level, once.
bool takeLevel(const std::string& command, const std::string& arg, std::string* level, std::string* error) {
    // A lone "-" is not taken for an option, so it passes on as a level name, which haveLevel then
    // looks up like another.
    if (arg.size() > 1 && arg[0] == '-') {
        *error = command + ": unknown option " + arg + " (see glimmerby-sim " + command + " --help)";
        return false;
    }
    if (!level->empty()) {
        *error = command + ": one level only, got \"" + *level + "\" and \"" + arg + "\"";
        return false;
    }
    *level = arg;
    return true;
}

// The level is given and is there: a number of the catalogue in the game's
// resources, or a file.
}  // namespace

// The one place where policies get their names: policyOf compares against these strings, so a name
// changed here changes what the command line accepts. Random leaves the switch and shares the
// final return, which also covers a value outside the enum.
const char* policyName(BotPolicy policy) {
    switch (policy) {
        case BotPolicy::Hint:
            return "hint";
        case BotPolicy::Lookahead:
            return "lookahead";
        case BotPolicy::Random:
            break;
    }
    return "random";
}

// Inverse of policyName, by trying each policy in the list. A new policy must be added to this
// list as well, or its name is refused. Matching is exact, so "Hint" and the empty string fail,
// and *out is then left unwritten.
bool policyOf(const std::string& name, BotPolicy* out) {
    for (BotPolicy p : {BotPolicy::Random, BotPolicy::Hint, BotPolicy::Lookahead})
        if (name == policyName(p)) {
            *out = p;
            return true;
        }
    return false;
}

// An empty string means that --assets was not given.
std::string assetRoot(const std::string& assets) { return assets.empty() ? GLIMMERBY_ASSET_DIR : assets; }

namespace {

// Run after the argument loop, since a level number is looked up in the folder of --assets, which
// may come after LEVEL. Used by play and bot; report collects its inputs without this check.
bool haveLevel(const std::string& command, const CommonOptions& c, std::string* error) {
    const std::string& level = c.level;
    if (level.empty()) {
        *error = command + ": no level given (see glimmerby-sim " + command + " --help)";
        return false;
    }
    // At most six digits, so the std::stoi below can neither throw nor overflow. A longer run of
    // digits is treated as a file name.
    const bool number = level.size() <= 6 && level.find_first_not_of("0123456789") == std::string::npos;
    std::error_code ec;
    // An existing path wins over the catalogue: with a file called "12" in the current directory,
    // "12" means that file, and otherwise level 12 of the catalogue.
    if (number && !fs::exists(level, ec)) {
        const fs::path root = assetRoot(c.assets);
        // The text as typed goes into the file name, so "7" looks for 7.txt and "007" for 007.txt.
        // The lower bound refuses "0" even if there were a 0.txt.
        if (std::stoi(level) >= 1 && fs::is_regular_file(root / "match_data/level" / (level + ".txt"), ec))
            return true;
        *error = command + ": there is no level " + level + " in the catalogue of " + root.string();
        return false;
    }
    if (const std::string why = whyNotAFileToRead(level); !why.empty()) {
        *error = command + ": the level " + level + " " + why + " (give a level file or a level number)";
        return false;
    }
    return true;
}

// An output file of option `name` ("-" is stdout) can be written.
bool canWrite(const std::string& name, const std::string& path, std::string* error) {
    if (path == "-") return true;
    // As with reading, an empty answer means no objection. *error is touched only when there is
    // one.
    const std::string why = whyNotAFileToWrite(path);
    if (!why.empty()) *error = name + ": \"" + path + "\" " + why;
    return why.empty();
}

// Fills out->play and sets the command last, once all checks have passed. *out may be partly
// filled when this returns false.
bool parsePlay(ArgReader& args, Options* out, std::string* error) {
    PlayOptions& p = out->play;
    // Kept apart from p.moves until the end, so that the moves of --moves come before those of the
    // file whichever option was written first.
    std::vector<SimMove> fileMoves;
    while (!args.done()) {
        const std::string arg = args.next();
        // Returns before the level is looked for, so "play --help" works alone. Arguments are
        // taken in order, though: a bad option written before --help is still reported as an
        // error.
        if (arg == "--help" || arg == "-h") {
            out->command = Command::Help;
            out->helpFor = Command::Play;
            return true;
        }
        // Tried first, and takeLevel last, because takeLevel reports whatever dashed argument
        // reaches it as unknown.
        const int common = parseCommon(arg, args, &p.common, error);
        if (common < 0) return false;
        if (common > 0) continue;
        std::string v;
        if (arg == "--moves") {
            if (!args.value(arg, &v, error) || !parseMoves(v, &p.moves, error)) return false;
        } else if (arg == "--moves-file") {
            if (!args.value(arg, &v, error) || !readMovesFile(v, &fileMoves, error)) return false;
        } else if (arg == "--dump") {
            if (!args.value(arg, &p.dump, error) || !canWrite(arg, p.dump, error)) return false;
        } else if (arg == "--trace") {
            if (!args.value(arg, &p.trace, error) || !canWrite(arg, p.trace, error)) return false;
        } else if (!takeLevel("play", arg, &p.common.level, error)) {
            return false;
        }
    }
    if (!haveLevel("play", p.common, error)) return false;
    if (p.dump == p.trace && p.dump == "-") {
        *error = "play: the dump and the trace cannot both go to stdout";
        return false;
    }
    // Brings both paths to one spelling before they are compared: "out/../a.json" and "a.json"
    // both become a.json under the current directory. The work is done on the text of the path, so
    // neither file has to exist yet.
    const auto where = [](const std::string& path) {
        std::error_code ec;
        return fs::absolute(path, ec).lexically_normal();
    };
    // An empty trace means that no trace was asked for; without that test it would be turned into
    // a path as well. Two outputs to one file would overwrite or mix with each other.
    if (p.dump != "-" && !p.trace.empty() && where(p.dump) == where(p.trace)) {
        *error = "play: the dump and the trace cannot both go to " + p.dump;
        return false;
    }
    p.moves.insert(p.moves.end(), fileMoves.begin(), fileMoves.end());
    out->command = Command::Play;
    return true;
}

// --runs and --jobs, which bot and report share; 1 when taken, 0 when not one of
// them, -1 on error.
int parseRunsAndJobs(const std::string& arg, ArgReader& args, int* runs, int* jobs, std::string* error) {
    // Returns 0 before reading a value, as parseCommon does, so that the caller can try the
    // argument elsewhere.
    if (arg != "--runs" && arg != "--jobs") return 0;
    std::string v;
    unsigned long n = 0;
    if (!args.value(arg, &v, error)) return -1;
    if (arg == "--runs") {
        // parseUnsigned lets 0 through, hence the separate lower bound. The upper bound of
        // 100000000 keeps the cast to int within range.
        if (!parseUnsigned(v, 100000000UL, &n) || n < 1) {
            *error = "--runs: expected a whole number of games, 1 or more, got \"" + v + "\"";
            return -1;
        }
        *runs = static_cast<int>(n);
    } else {
        if (!parseUnsigned(v, 1024, &n) || n < 1) {
            *error = "--jobs: expected a number of processes 1..1024, got \"" + v + "\"";
            return -1;
        }
        *jobs = static_cast<int>(n);
    }
    return 1;
}

bool parseBot(ArgReader& args, Options* out, std::string* error) {
    BotOptions& b = out->bot;
    // Records that --runs itself was written, since b.runs alone does not tell a given count from
    // the struct's initial one.
    bool haveRuns = false;
    while (!args.done()) {
        const std::string arg = args.next();
        if (arg == "--help" || arg == "-h") {
            out->command = Command::Help;
            out->helpFor = Command::Bot;
            return true;
        }
        const int common = parseCommon(arg, args, &b.common, error);
        if (common < 0) return false;
        if (common > 0) continue;
        const int counts = parseRunsAndJobs(arg, args, &b.runs, &b.jobs, error);
        if (counts < 0) return false;
        if (counts > 0) {
            // --jobs also comes back as 1, so the name has to be looked at; a plain "haveRuns =
            // true" would let "--jobs 4" pass for the required --runs.
            haveRuns = haveRuns || arg == "--runs";
            continue;
        }
        std::string v;
        if (arg == "--policy") {
            if (!args.value(arg, &v, error)) return false;
            if (!policyOf(v, &b.policy)) {
                *error = "--policy: expected random, hint or lookahead, got \"" + v + "\"";
                return false;
            }
        } else if (arg == "--lookahead-by") {
            if (!args.value(arg, &v, error)) return false;
            if (v != "fork" && v != "replay") {
                *error = "--lookahead-by: expected fork or replay, got \"" + v + "\"";
                return false;
            }
            b.lookaheadByReplay = v == "replay";
        } else if (arg == "--json") {
            b.json = true;
        } else if (arg == "--record") {
            if (!args.value(arg, &b.record, error)) return false;
        } else if (arg == "--worker") {
            unsigned long first = 0, count = 0;
            if (!args.value(arg, &v, error)) return false;
            const size_t colon = v.find(':');
            // "20:5" gives first 20 and count 5. The split is at the first colon, and
            // parseUnsigned refuses what does not fit: ":5" has an empty first part, and "1:2:3"
            // leaves "2:3", which is not all digits.
            if (colon == std::string::npos || !parseUnsigned(v.substr(0, colon), 100000000UL, &first) ||
                !parseUnsigned(v.substr(colon + 1), 100000000UL, &count)) {
                *error = "--worker: expected FIRST:COUNT";
                return false;
            }
            b.worker = true;
            b.workerFirst = static_cast<int>(first);
            b.workerCount = static_cast<int>(count);
        } else if (!takeLevel("bot", arg, &b.common.level, error)) {
            return false;
        }
    }
    if (!haveLevel("bot", b.common, error)) return false;
    // A worker is told its share by --worker, so it may go without --runs.
    if (!haveRuns && !b.worker) {
        *error = "bot: --runs N is required (see glimmerby-sim bot --help)";
        return false;
    }
    // Tested after the loop because either option may be written first.
    if (b.lookaheadByReplay && !b.record.empty()) {
        *error =
            "bot: --record takes the look-ahead by fork (a replayed look-ahead keeps no live game to record)";
        return false;
    }
    out->command = Command::Bot;
    return true;
}

// Differs from the other two commands in taking any number of levels: plain arguments are gathered
// in r.inputs, in the order given, and at least one is required.
bool parseReport(ArgReader& args, Options* out, std::string* error) {
    ReportOptions& r = out->report;
    bool haveRuns = false;
    while (!args.done()) {
        const std::string arg = args.next();
        if (arg == "--help" || arg == "-h") {
            out->command = Command::Help;
            out->helpFor = Command::Report;
            return true;
        }
        const int common = parseCommon(arg, args, &r.common, error);
        if (common < 0) return false;
        if (common > 0) continue;
        const int counts = parseRunsAndJobs(arg, args, &r.runs, &r.jobs, error);
        if (counts < 0) return false;
        if (counts > 0) {
            haveRuns = haveRuns || arg == "--runs";
            continue;
        }
        std::string v;
        if (arg == "--out") {
            if (!args.value(arg, &r.out, error)) return false;
            if (r.out.empty()) {
                *error = "--out: expected a folder, got an empty name";
                return false;
            }
        } else if (arg == "--games") {
            if (!args.value(arg, &r.gamesFile, error)) return false;
            if (const std::string why = whyNotAFileToRead(r.gamesFile); !why.empty()) {
                *error = "--games: " + r.gamesFile + " " + why;
                return false;
            }
        } else if (arg == "--policies") {
            if (!args.value(arg, &v, error)) return false;
            // Drops the default list, or that of an earlier --policies, so the last one written
            // counts as a whole instead of adding to it.
            r.policies.clear();
            std::stringstream list(v);
            std::string name;
            while (std::getline(list, name, ',')) {
                // Serves only to check the name; the list keeps the names as text, in the order
                // written.
                BotPolicy known;
                if (!policyOf(name, &known)) {
                    *error = "--policies: expected names among random, hint, lookahead, got \"" + name + "\"";
                    return false;
                }
                // "hint,random,hint" stops here at the second hint. The scan is linear, and the
                // list cannot grow beyond the number of known policies.
                for (const std::string& seen : r.policies)
                    if (seen == name) {
                        *error = "--policies: " + name + " is listed twice";
                        return false;
                    }
                r.policies.push_back(name);
            }
            // Reached with an empty value, for which the loop above runs no round at all.
            if (r.policies.empty()) {
                *error = "--policies: expected at least one policy";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "report: unknown option " + arg + " (see glimmerby-sim report --help)";
            return false;
        } else {
            // Kept as written: whether it is a catalogue, a level file or a number is not decided
            // here.
            r.inputs.push_back(arg);
        }
    }
    if (r.inputs.empty()) {
        *error = "report: no level given (see glimmerby-sim report --help)";
        return false;
    }
    if (!haveRuns) {
        *error = "report: --runs N is required (see glimmerby-sim report --help)";
        return false;
    }
    if (r.out.empty()) {
        *error = "report: --out DIR is required (see glimmerby-sim report --help)";
        return false;
    }
    out->command = Command::Report;
    return true;
}

}  // namespace

// Takes the command that help is wanted for (helpFor), not the Help command itself; that one falls
// under default and gets the general text.
const char* helpText(Command command) {
    switch (command) {
        case Command::Play:
            return kPlayHelp;
        case Command::Bot:
            return kBotHelp;
        case Command::Report:
            return kReportHelp;
        default:
            return kMainHelp;
    }
}

// Starts from fresh defaults, so nothing from an earlier call stays in *out. Read *out only after
// true; on false, *error has the message.
bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error) {
    *out = Options();
    if (argc < 2) {
        *error = "no command given (see glimmerby-sim --help)";
        return false;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        out->command = Command::Help;
        // "help bot" picks the bot's text. An unknown name is no error: helpFor keeps its default.
        // The reverse order, "bot --help", is handled in the command's own parser.
        if (argc > 2) {
            const std::string which = argv[2];
            if (which == "play") out->helpFor = Command::Play;
            if (which == "bot") out->helpFor = Command::Bot;
            if (which == "report") out->helpFor = Command::Report;
        }
        return true;
    }
    ArgReader args(argc, argv, 2);
    if (command == "play") return parsePlay(args, out, error);
    if (command == "bot") return parseBot(args, out, error);
    if (command == "report") return parseReport(args, out, error);
    *error = "unknown command \"" + command + "\" (play, bot or report; see glimmerby-sim --help)";
    return false;
}

}  // namespace sim
