#include "SimBot.h"

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SimDump.h"
#include "SimGame.h"
#include "SimJson.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "engine/StopSignal.h"
#include "level/Level.h"
#include "level/TutorialInfo.h"
#include "play/MatchGameLayer.h"

extern char** environ;

namespace sim {

namespace {

constexpr int kMovesPerCell = 5;  // the move search's order: right, down, tap, left, up
// The place in this table is the remainder of a move's index in the score list, so it must keep
// the order in which the board's search fills that list. None stands for a tap.
constexpr pro::Direction kMoveDirections[kMovesPerCell] = {pro::Direction::Right, pro::Direction::Down,
                                                           pro::Direction::None, pro::Direction::Left,
                                                           pro::Direction::Up};
constexpr double kIdleWaitSeconds = 0.5;  // when no move is found the game reshuffles meanwhile

// The bot's own generator (splitmix64): the same numbers on every machine.
class BotRandom {
public:
    // The multiplication sets neighbouring seeds, such as those of successive runs, far apart in
    // state. The 1 keeps seed 0 from starting at state 0.
    explicit BotRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // The state moves on by a fixed step and the result is mixed from a copy of it. The arithmetic
    // relies on unsigned numbers wrapping at 64 bits.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1. For n of 0 or less it gives 0 and draws nothing, so the sequence
    // does not move on.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint64_t>(n)) : 0; }
    // The generator's whole state, to go on with it later.
    uint64_t state() const { return state_; }
    // Puts the saved state in place directly. Passing it to the constructor would treat it as a
    // seed and begin a different sequence.
    static BotRandom resume(uint64_t state) {
        BotRandom random(0);
        random.state_ = state;
        return random;
    }

private:
    uint64_t state_;
};

// Turns an index of the score list back into a move: cells go row by row, with five entries each.
// Index 23 is cell 4, since 23 / 5 = 4, and entry 3, a swipe to the left.
SimMove moveOf(int index) {
    const int cell = index / kMovesPerCell;
    SimMove m;
    m.row = cell / kBoardCols;
    m.col = cell % kBoardCols;
    m.dir = kMoveDirections[index % kMovesPerCell];
    m.kind = m.dir == pro::Direction::None ? SimMove::Kind::Tap : SimMove::Kind::Swipe;
    m.text = moveText(m);
    return m;
}

// The tutorial's move on a swap step (kind 1) of one or two cells. An information
// step (kind 0) asks for no move: its cells only show where something stands, and
// taking them for a move held the bot on a cell the board would not play.
bool tutorialMove(const MatchGameLayer& layer, SimMove* out) {
    const TutorialInfo* step =
        layer.level ? layer.level->info.getTutorialInfo(layer.turn().turnCount) : nullptr;
    if (!step || step->kind != 1 || step->cells.empty() || step->cells.count() > 2) return false;
    if (layer.turn().tutorialDroppedTurn == layer.turn().turnCount) return false;
    const pro::IntVec2 a = step->cells[0];
    SimMove m;
    m.row = a.row;
    m.col = a.col;
    m.kind = SimMove::Kind::Tap;
    if (step->cells.count() == 2) {
        m.kind = SimMove::Kind::Swipe;
        m.dir = pro::sideDirectionTo(a, step->cells[1]);
        if (m.dir == pro::Direction::None) return false;
    }
    m.text = moveText(m);
    *out = m;
    return true;
}

// The next move of the policy; false when the board offers none.
bool chooseMove(MatchGameLayer& layer, bool hint, BotRandom& random, SimMove* out) {
    // Both policies use the same search. With `hint`, the tutorial's move goes before it and then
    // the first in rank is taken; otherwise the tutorial is ignored and one of the moves scoring
    // at least 1 is drawn.
    Board* board = layer.board;
    if (!board) return false;
    if (hint && tutorialMove(layer, out)) return true;
    // Fills the shared lists for the board as it stands now; an earlier search's contents are of
    // no use after a move.
    board->getSwapPossibilities(g_scoreList, g_rankList);
    const int count = kBoardRows * kBoardCols * kMovesPerCell;
    if (hint) {
        if (g_scoreList[g_rankList[0]] < 1) return false;
        *out = moveOf(g_rankList[0]);
        return true;
    }
    // Collected in index order, so the same board and generator state give the same move. The list
    // is known to hold something before a number is drawn from it.
    std::vector<int> breaking;
    for (int i = 0; i < count; ++i)
        if (g_scoreList[i] >= 1) breaking.push_back(i);
    if (breaking.empty()) return false;
    *out = moveOf(breaking[static_cast<size_t>(random.below(static_cast<int>(breaking.size())))]);
    return true;
}

// Writes into an object the caller has opened and will close. Both the worker's line and the
// summary use it, and parseGameLine() looks for these same keys.
void writeResultFields(JsonWriter& w, const GameResult& g) {
    w.Key("run");
    w.Int(g.run);
    w.Key("seed");
    w.Uint(g.seed);
    w.Key("won");
    w.Bool(g.won);
    w.Key("movesUsed");
    w.Int(g.movesUsed);
    w.Key("score");
    w.Int(g.score);
    w.Key("stars");
    w.Int(g.stars);
    w.Key("gameSeconds");
    w.Double(g.gameSeconds);
}

void summariseGames(BotSummary* s) {
    std::sort(s->games.begin(), s->games.end(),
              [](const GameResult& a, const GameResult& b) { return a.run < b.run; });
    s->runs = static_cast<int>(s->games.size());
    double moves = 0, score = 0, seconds = 0;
    for (const GameResult& g : s->games) {
        if (g.won) ++s->wins;
        ++s->stars[std::clamp(g.stars, 0, 3)];
        moves += g.movesUsed;
        score += g.score;
        seconds += g.gameSeconds;
    }
    if (s->runs > 0) {
        s->passRate = static_cast<double>(s->wins) / s->runs;
        s->meanMovesUsed = moves / s->runs;
        s->meanScore = score / s->runs;
    }
    s->gameSecondsPerWallSecond = s->wallSeconds > 0 ? seconds / s->wallSeconds : 0.0;
}

std::vector<std::string> workerArgs(const BotOptions& o, const std::string& self, int first, int count) {
    const CommonOptions& c = o.common;
    std::vector<std::string> a = {self,
                                  "bot",
                                  c.level,
                                  "--worker",
                                  std::to_string(first) + ":" + std::to_string(count),
                                  "--seed",
                                  std::to_string(c.seed),
                                  "--policy",
                                  policyName(o.policy),
                                  "--max-seconds",
                                  std::to_string(c.maxSeconds)};
    if (c.checkInvariants) a.emplace_back("--check-invariants");
    if (c.continueOnFail) a.insert(a.end(), {"--on-fail", "continue"});
    if (!c.assets.empty()) a.insert(a.end(), {"--assets", c.assets});
    std::string items;
    const char* names[3] = {"linear", "bomb", "rainbow"};
    for (int i = 0; i < 3; ++i)
        if (c.startItems[i]) items += (items.empty() ? "" : ",") + std::string(names[i]);
    if (!items.empty()) a.insert(a.end(), {"--start-items", items});
    if (!o.record.empty()) a.insert(a.end(), {"--record", o.record});
    if (o.lookaheadByReplay) a.insert(a.end(), {"--lookahead-by", "replay"});
    return a;
}

// `fd` is the reading end of the worker's pipe and goes back to -1 once closed, which keeps it out
// of later polls.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // bytes after the last full line
};

bool spawnWorker(const std::vector<std::string>& args, Worker* w, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = std::string("cannot open a pipe to a worker: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The worker's stdout becomes the pipe. Its two original descriptors are then closed, the
    // writing one only after it has been copied.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // These pointers lead into `args`, which must stay unchanged until the process has been
    // started.
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&w->pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end, or the pipe would never report its end and
    // collect() would wait for ever.
    close(fds[1]);
    // posix_spawn returns the error number itself, so the message is made from `rc` and not from
    // errno.
    if (rc != 0) {
        close(fds[0]);
        *error = "cannot start a worker " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    w->fd = fds[0];
    return true;
}

// Reads the workers' lines until every pipe is closed; false at the first error.
bool collect(std::vector<Worker>& workers, int total, BotSummary* out, std::string* error,
             const std::function<void(int, int)>& progress) {
    bool ok = true;
    bool stopPassedOn = false;
    size_t open = workers.size();
    while (open > 0) {
        // A stop asked of this process is asked of its workers too (a terminal's
        // Ctrl-C reaches them anyway, a kill of this process does not); they end
        // their game and close their pipes, and the loop goes on until they have.
        if (const int signal = engine::stopSignal(); signal && !stopPassedOn) {
            for (const Worker& w : workers)
                if (w.pid > 0) kill(w.pid, signal);
            stopPassedOn = true;
        }
        std::vector<pollfd> fds;
        std::vector<Worker*> who;
        for (Worker& w : workers)
            if (w.fd >= 0) {
                fds.push_back({w.fd, POLLIN, 0});
                who.push_back(&w);
            }
        constexpr int kStopCheckMs = 200;  // a stop that lands just before the wait is seen this soon
        if (poll(fds.data(), fds.size(), kStopCheckMs) < 0) {
            if (errno == EINTR) continue;
            *error = std::string("waiting for the workers failed: ") + std::strerror(errno);
            return false;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *who[i];
            char buf[4096];
            const ssize_t n = read(w.fd, buf, sizeof buf);
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.pending.append(buf, static_cast<size_t>(n));
            size_t nl;
            while ((nl = w.pending.find('\n')) != std::string::npos) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                GameResult g;
                std::string why;
                if (!parseGameLine(line, &g, &why)) {
                    if (ok) *error = why;
                    ok = false;
                    continue;
                }
                out->games.push_back(g);
                if (progress) progress(static_cast<int>(out->games.size()), total);
            }
        }
    }
    for (Worker& w : workers) {
        int status = 0;
        if (w.pid > 0 && waitpid(w.pid, &status, 0) == w.pid && ok &&
            (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            *error = "a worker process stopped without finishing its games";
            ok = false;
        }
    }
    if (ok && static_cast<int>(out->games.size()) != total) {
        *error = "the workers played " + std::to_string(out->games.size()) + " of " + std::to_string(total) +
                 " games";
        ok = false;
    }
    return ok;
}

}  // namespace

bool chooseHintMove(MatchGameLayer& layer, SimMove* out) {
    BotRandom unused(0);  // the hint policy draws nothing
    return chooseMove(layer, true, unused, out);
}

bool chooseRandomMove(MatchGameLayer& layer, uint64_t* randomState, SimMove* out) {
    // The generator goes on from the caller's state and hands the new one back, so successive
    // calls make one sequence. If no move is found nothing is drawn and the state stays the same.
    BotRandom random = BotRandom::resume(*randomState);
    const bool found = chooseMove(layer, false, random, out);
    *randomState = random.state();
    return found;
}

namespace {

// The result of a game that has finished.
void resultOf(const SimGame& game, int run, GameResult* out) {
    out->run = run;
    out->seed = game.seed();
    out->won = game.won();
    out->movesUsed = game.movesUsed();
    out->score = game.level()->score;
    // A lost game earns no star, whatever its score passed on the way.
    out->stars = out->won ? game.level()->getStar() : 0;
    out->gameSeconds = game.gameSeconds();
    const Level& level = *game.level();
    out->goalsLeft = 0;
    for (int i = 0; i < level.info.targetCount; ++i)
        out->goalsLeft += std::max(0, level.targets[i].remaining);
    for (int i = 0; i < 3; ++i) out->starScores[i] = level.info.scores[i];
}

int goalUnitsLeft(const SimGame& game) {
    const Level& level = *game.level();
    int left = 0;
    for (int i = 0; i < level.info.targetCount; ++i) left += std::max(0, level.targets[i].remaining);
    return left;
}

SimMove idleMove() {
    SimMove move;
    move.kind = SimMove::Kind::Wait;
    move.seconds = kIdleWaitSeconds;
    move.text = "wait:0.5";
    return move;
}

// Plays one move as the bot does: a special goes off on its second tap.
bool playMove(SimGame& game, const SimMove& move, std::string* error) {
    bool ok = game.perform(move, error);
    if (ok && move.kind == SimMove::Kind::Tap) ok = game.perform(move, error);
    return ok;
}

// A new game of the same seed with `history` played again, waiting for input
// after it. The game is deterministic: the same seed and moves give the same
// board, so a replay stands for a copy of the game at that point.
bool replay(SimGame& game, const CommonOptions& common, const std::vector<SimMove>& history,
            std::string* error) {
    if (!game.start(common, nullptr, error)) return false;
    for (const SimMove& move : history) {
        if (!game.waitForInput(error)) return false;
        if (game.ended()) return true;
        if (!playMove(game, move, error)) return false;
    }
    return game.waitForInput(error);
}

// The candidates the look-ahead tries: the best-scored moves of the game's own
// move search, at most this many.
constexpr int kLookaheadCandidates = 6;

// How a candidate of the look-ahead came out once the board settled.
struct Trial {
    bool won = false;
    int left = 0;
    int score = 0;
};

// Whether `trial` beats the best so far (the first candidate always does): a won
// game first, then the fewest goal units left, then the highest score; the move
// search's order breaks ties.
bool beats(const Trial& trial, const Trial& best, bool first) {
    return first || (trial.won && !best.won) ||
           (trial.won == best.won &&
            (trial.left < best.left || (trial.left == best.left && trial.score > best.score)));
}

// What a forked trial writes into its pipe: whether it played, and how it came out.
struct TrialReport {
    int ok = 0;
    Trial trial;
};

Trial trialOf(const SimGame& game) {
    Trial t;
    t.won = game.ended() && game.won();
    t.left = goalUnitsLeft(game);
    t.score = game.level()->score;
    return t;
}

// Plays `move` on a copy of this process (fork): the child plays it on its copy
// of `game`, which is waiting for input, lets the board settle and writes how it
// came out into a pipe, then ends without running any exit code of the parent
// (no flushed streams, no destructors). The copy is the game itself at this point,
// so this is the replay's trial without replaying the game so far.
bool forkedTrial(SimGame& game, const SimMove& move, Trial* out, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = std::string("cannot open a pipe for a look-ahead trial: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("cannot fork a look-ahead trial: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        game.silenceTrace();  // the trial's events are not the game's
        std::string why;
        TrialReport report;
        if (playMove(game, move, &why) && game.waitForInput(&why)) {
            report.ok = 1;
            report.trial = trialOf(game);
        }
        const char* bytes = reinterpret_cast<const char*>(&report);
        size_t done = 0;
        while (done < sizeof report) {
            const ssize_t n = write(fds[1], bytes + done, sizeof report - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(report.ok ? 0 : 1);
    }
    close(fds[1]);
    TrialReport report;
    char* bytes = reinterpret_cast<char*>(&report);
    size_t got = 0;
    while (got < sizeof report) {
        const ssize_t n = read(fds[0], bytes + got, sizeof report - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof report || !report.ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "a look-ahead trial of " + move.text + " failed (" +
                 (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                      : "exit " + std::to_string(WEXITSTATUS(status))) +
                 ")";
        return false;
    }
    *out = report.trial;
    return true;
}

// The candidates of the turn the game is waiting at: the tutorial's move alone on
// a tutorial turn, else the best-scored moves of the game's own move search, at
// most kLookaheadCandidates.
std::vector<SimMove> lookaheadCandidates(SimGame& game) {
    std::vector<SimMove> candidates;
    MatchGameLayer& layer = *game.layer();
    SimMove move;
    if (tutorialMove(layer, &move)) {
        candidates.push_back(move);
        return candidates;
    }
    if (layer.board) {
        layer.board->getSwapPossibilities(g_scoreList, g_rankList);
        const int count = kBoardRows * kBoardCols * kMovesPerCell;
        for (int i = 0; i < count && static_cast<int>(candidates.size()) < kLookaheadCandidates; ++i)
            if (g_scoreList[g_rankList[i]] >= 1) candidates.push_back(moveOf(g_rankList[i]));
    }
    return candidates;
}

// The look-ahead's choice among `candidates`: each is tried by `tryMove` and the
// best trial (see `beats`) wins; with one candidate or none there is nothing to
// try (none: the bot waits). Both forms of the policy choose through here.
template <typename TryMove>
bool bestCandidate(const std::vector<SimMove>& candidates, const TryMove& tryMove, SimMove* out) {
    if (candidates.size() <= 1) {
        *out = candidates.empty() ? idleMove() : candidates[0];
        return true;
    }
    size_t best = 0;
    Trial bestTrial;
    for (size_t c = 0; c < candidates.size(); ++c) {
        Trial trial;
        if (!tryMove(candidates[c], &trial)) return false;
        if (beats(trial, bestTrial, c == 0)) {
            best = c;
            bestTrial = trial;
        }
    }
    *out = candidates[best];
    return true;
}

// The look-ahead's move for the turn the game is waiting at: every candidate is
// played on a forked copy of the game and judged when the board has settled.
bool chooseLookaheadMove(SimGame& game, SimMove* out, std::string* error) {
    return bestCandidate(
        lookaheadCandidates(game),
        [&](const SimMove& move, Trial* trial) { return forkedTrial(game, move, trial, error); }, out);
}

// The same policy by replay (--lookahead-by replay): every candidate is played on
// a new game of the same seed with the moves so far (the game is deterministic,
// so the replay is the game at that point). Quadratic in the game's length; kept
// as the plain form of the policy, which the forked one is checked against. Only
// one game is alive at a time (they share the C library's generator and the
// element pools), so there is no live game to record.
bool playLookaheadReplayed(const CommonOptions& common, int run, GameResult* out, std::string* error) {
    std::vector<SimMove> history;
    for (;;) {
        std::vector<SimMove> candidates;
        {
            SimGame game;
            if (!replay(game, common, history, error)) return false;
            if (game.ended()) {
                if (!game.finish(error)) return false;
                resultOf(game, run, out);
                return true;
            }
            candidates = lookaheadCandidates(game);
        }
        const auto replayed = [&](const SimMove& move, Trial* trial) {
            SimGame game;
            history.push_back(move);
            const bool ok = replay(game, common, history, error);
            history.pop_back();
            if (ok) *trial = trialOf(game);
            return ok;
        };
        SimMove chosen;
        if (!bestCandidate(candidates, replayed, &chosen)) return false;
        history.push_back(chosen);
    }
}

}  // namespace

bool playBotGame(const BotOptions& options, int run, GameResult* out, std::string* error) {
    CommonOptions common = options.common;
    common.seed = options.common.seed + static_cast<unsigned>(run);
    const std::string prefix = "run " + std::to_string(run) + " (seed " + std::to_string(common.seed) + "): ";
    std::string why;
    if (options.policy == BotPolicy::Lookahead && options.lookaheadByReplay) {
        if (playLookaheadReplayed(common, run, out, &why)) return true;
        *error = prefix + why;
        return false;
    }
    SimGame game;
    std::ofstream trace;
    const std::string recorded = options.record + "/" + std::to_string(common.seed);
    if (!options.record.empty()) {
        trace.open(recorded + ".trace.jsonl", std::ios::binary | std::ios::trunc);
        if (!trace) {
            *error = recorded + ".trace.jsonl: cannot write the trace";
            return false;
        }
    }
    if (!game.start(common, options.record.empty() ? nullptr : &trace, &why)) {
        *error = why;
        return false;
    }
    BotRandom random(common.seed);
    while (!game.ended()) {
        if (!game.waitForInput(&why)) {
            *error = prefix + why;
            return false;
        }
        if (game.ended()) break;
        SimMove move;
        if (options.policy == BotPolicy::Lookahead) {
            if (!chooseLookaheadMove(game, &move, &why)) {
                *error = prefix + why;
                return false;
            }
        } else if (!chooseMove(*game.layer(), options.policy == BotPolicy::Hint, random, &move)) {
            move = idleMove();
        }
        if (!playMove(game, move, &why)) {
            *error = prefix + why;
            return false;
        }
    }
    if (!game.finish(&why)) {
        *error = prefix + why;
        return false;
    }
    if (!options.record.empty()) {
        std::ofstream dump(recorded + ".dump.json", std::ios::binary | std::ios::trunc);
        writeDump(game, dump);
        if (!dump || !trace.flush()) {
            *error = recorded + ": cannot write the dump or the trace";
            return false;
        }
    }
    resultOf(game, run, out);
    return true;
}

void summarise(BotSummary* summary) { summariseGames(summary); }

std::string gameLine(const GameResult& game) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    writeResultFields(w, game);
    w.Key("goalsLeft");
    w.Int(game.goalsLeft);
    w.Key("starScores");
    w.StartArray();
    for (int v : game.starScores) w.Int(v);
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}

bool parseGameLine(const std::string& line, GameResult* out, std::string* error) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError() || !d.IsObject()) {
        *error = "a worker wrote something that is not a game result: " + line.substr(0, 200);
        return false;
    }
    if (d.HasMember("error") && d["error"].IsString()) {
        *error = d["error"].GetString();
        return false;
    }
    const auto num = [&d](const char* key) { return d.HasMember(key) && d[key].IsNumber(); };
    if (!num("run") || !num("seed") || !num("movesUsed") || !num("score") || !num("stars") ||
        !num("gameSeconds") || !d.HasMember("won") || !d["won"].IsBool()) {
        *error = "a worker's game result lacks a field: " + line.substr(0, 200);
        return false;
    }
    out->run = d["run"].GetInt();
    out->seed = d["seed"].GetUint();
    out->won = d["won"].GetBool();
    out->movesUsed = d["movesUsed"].GetInt();
    out->score = d["score"].GetInt();
    out->stars = d["stars"].GetInt();
    out->gameSeconds = d["gameSeconds"].GetDouble();
    if (num("goalsLeft")) out->goalsLeft = d["goalsLeft"].GetInt();
    if (d.HasMember("starScores") && d["starScores"].IsArray() && d["starScores"].Size() == 3)
        for (rapidjson::SizeType i = 0; i < 3; ++i)
            if (d["starScores"][i].IsInt()) out->starScores[i] = d["starScores"][i].GetInt();
    return true;
}

// Plays runs workerFirst to workerFirst + workerCount - 1 and stops at the first failure, which it
// sends as a line of its own. Flushing after each line lets the parent report progress game by
// game.
bool runBotWorker(const BotOptions& options, std::ostream& out, std::string* error) {
    for (int i = 0; i < options.workerCount; ++i) {
        GameResult g;
        const int run = options.workerFirst + i;
        if (!playBotGame(options, run, &g, error)) {
            rapidjson::StringBuffer buf;
            JsonWriter w(buf);
            w.StartObject();
            w.Key("run");
            w.Int(run);
            w.Key("error");
            w.String(error->c_str());
            w.EndObject();
            out << buf.GetString() << '\n' << std::flush;
            return false;
        }
        out << gameLine(g) << '\n' << std::flush;
    }
    return true;
}

bool runBot(const BotOptions& options, const std::string& self, BotSummary* out, std::string* error,
            const std::function<void(int, int)>& progress) {
    *out = BotSummary();
    if (!options.record.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options.record, failed);
        if (failed) {
            *error = options.record + ": cannot make the folder for the recorded games: " + failed.message();
            return false;
        }
    }
    const auto began = std::chrono::steady_clock::now();
    const int jobs = std::min(options.jobs, options.runs);
    bool ok = true;
    if (jobs <= 1) {
        for (int run = 0; run < options.runs && ok; ++run) {
            GameResult g;
            ok = playBotGame(options, run, &g, error);
            if (ok) out->games.push_back(g);
            if (ok && progress) progress(run + 1, options.runs);
        }
    } else {
        std::vector<Worker> workers(static_cast<size_t>(jobs));
        int first = 0;
        for (int j = 0; j < jobs && ok; ++j) {
            const int count = options.runs / jobs + (j < options.runs % jobs ? 1 : 0);
            ok =
                spawnWorker(workerArgs(options, self, first, count), &workers[static_cast<size_t>(j)], error);
            first += count;
        }
        std::string collectError;
        const bool collected = collect(workers, options.runs, out, &collectError, progress);
        if (ok && !collected) *error = collectError;
        ok = ok && collected;
    }
    out->wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    rusage mine{}, children{};
    getrusage(RUSAGE_SELF, &mine);
    getrusage(RUSAGE_CHILDREN, &children);
    out->peakResidentMB = static_cast<double>(std::max(mine.ru_maxrss, children.ru_maxrss)) / 1024.0;  // KB
    summariseGames(out);
    return ok;
}

// The text form gives the totals only; the JSON form adds the list of games, in run order after
// summarise().
void writeSummary(const BotSummary& s, bool json, std::ostream& out) {
    if (!json) {
        char line[256];
        out << "runs: " << s.runs << "\nwins: " << s.wins << '\n';
        std::snprintf(line, sizeof line,
                      "passRate: %.4f\nmeanMovesUsed: %.2f\nstars: [%d, %d, %d, %d]\nmeanScore: %.1f\n"
                      "wallSeconds: %.3f\ngameSecondsPerWallSecond: %.1f\npeakResidentMB: %.1f\n",
                      s.passRate, s.meanMovesUsed, s.stars[0], s.stars[1], s.stars[2], s.stars[3],
                      s.meanScore, s.wallSeconds, s.gameSecondsPerWallSecond, s.peakResidentMB);
        out << line;
        return;
    }
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    w.Key("runs");
    w.Int(s.runs);
    w.Key("wins");
    w.Int(s.wins);
    w.Key("passRate");
    w.Double(s.passRate);
    w.Key("meanMovesUsed");
    w.Double(s.meanMovesUsed);
    w.Key("stars");
    w.StartArray();
    for (int c : s.stars) w.Int(c);
    w.EndArray();
    w.Key("meanScore");
    w.Double(s.meanScore);
    w.Key("wallSeconds");
    w.Double(s.wallSeconds);
    w.Key("gameSecondsPerWallSecond");
    w.Double(s.gameSecondsPerWallSecond);
    w.Key("peakResidentMB");
    w.Double(s.peakResidentMB);
    w.Key("games");
    w.StartArray();
    for (const GameResult& g : s.games) {
        w.StartObject();
        writeResultFields(w, g);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << buf.GetString() << '\n';
}

}  // namespace sim
