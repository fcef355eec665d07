// One simulated game: a level loaded from a file or the shipped catalogue, the
// real play scene (GamePlayScene, with its play field, goal bar and dialogs) on a
// headless scene, stepped 1/60 s a frame on a fresh director, played through the
// game's own touch input.
//
//   sim::SimGame game;
//   if (!game.start(options, &error)) ...          // the opening runs on the first waits
//   for (const SimMove& m : moves) if (!game.perform(m, &error)) ...
//   if (!game.finish(&error)) ...                  // plays out: until it ended, or awaits input
//                                                  // with nothing in flight
//   sim::writeDump(game, std::cout);               // SimDump.h
//
// The driver answers the scene's dialogs as a player would, without waiting: out
// of moves, it gives up and closes the retry dialog, or (--on-fail continue) takes
// the continue the dialog offers: the video while the dialog offers it (before the
// level's first continue; the simulator's host always has a video: five more
// moves), else the paid offer of that continue, with its moves and boosters, as a
// player with enough coins would (the wallet is first topped up to the price when
// it holds less). A won level's complete dialog is closed as soon as it opens. The
// game has ended when the scene leaves play (GamePlayScene::_onLeave).
//
// Every step can fail: after `maxSeconds` of game time, on the first broken
// invariant with --check-invariants, or once SIGTERM or SIGINT asked the process
// to stop (engine/StopSignal.h); the error is one line naming the frame.
//
// The process-wide parts of the game (director, element pools, play flags, the
// random generator, the trace sink, the host bridge, the scene's way of leaving)
// are reset by start() and belong to this game
// until it is destroyed: one game at a time per process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SimInvariants.h"
#include "SimMoves.h"
#include "SimOptions.h"
#include "SimTrace.h"
#include "engine/Ref.h"

class GamePlayScene;
class Level;
class OutofMovesDialog;
class MatchGameLayer;

namespace engine {
class Scene;
}

namespace sim {

class SimHost;

// A move that was played and what the game's swap judgement said of it.
struct MoveRecord {
    std::string move;
    bool judged = false;  // false: no swap judgement (first tap, booster, wait, refused touch)
    int result = 0;
};

class SimGame {
public:
    SimGame();
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    // Loads the level, seeds the generator, builds the play field and begins the
    // level's opening. `trace` (may be null) receives the event trace.
    [[nodiscard]] bool start(const CommonOptions& options, std::ostream* trace, std::string* error);

    // Steps until the game takes input or has ended.
    [[nodiscard]] bool waitForInput(std::string* error);
    // Waits for input, then plays the move (nothing when the game has ended).
    [[nodiscard]] bool perform(const SimMove& move, std::string* error);
    // After the last move: plays on until the game has ended or waits for input with
    // nothing in flight (a goal piece landing may still win the level), within the
    // time limit; then writes the end event.
    [[nodiscard]] bool finish(std::string* error);

    // ---- reading
    bool ended() const;
    // "playing", "won" or "failed".
    const char* stateName() const;
    bool won() const;
    uint64_t frames() const { return frames_; }
    double gameSeconds() const;
    Level* level() const { return level_.get(); }
    MatchGameLayer* layer() const { return layer_; }
    const std::vector<MoveRecord>& moves() const { return moves_; }
    int movesNotPlayed() const { return notPlayed_; }
    // Moves the game took as turns (swaps and second taps it accepted).
    int movesUsed() const;
    const std::string& levelName() const { return levelName_; }
    unsigned seed() const { return seed_; }

    // The trace writes nothing more (a look-ahead's trial on a forked copy of the game).
    void silenceTrace();

    // One frame; false on a broken invariant or when the time is up.
    [[nodiscard]] bool stepFrame(std::string* error);

private:
    enum class Outcome { Playing, Won, Failed };

    [[nodiscard]] bool loadLevel(const CommonOptions& options, std::string* error);
    void tearDown();
    // Answers the dialog the scene has put up, if any (after each frame).
    void answerDialogs();
    // The out-of-moves dialog's paid continue, with the coins it costs.
    void payForContinue(OutofMovesDialog& offer);
    // Some board counts a goal piece or blast still flying (its flyingCount).
    bool piecesInFlight() const;
    // A dialog other than a tutorial step is on the scene: touches cannot reach the board.
    bool dialogCoversBoard();
    // The in-game booster through the scene, as a press of its button, then a
    // touch on the cell; called off when the touch took no target.
    void useSpoon(int row, int col);

    std::unique_ptr<Level> level_;
    std::unique_ptr<SimHost> host_;
    GamePlayScene* playScene_ = nullptr;  // retained while the game lives
    Outcome outcome_ = Outcome::Playing;
    bool continueOnFail_ = false;
    // Dialogs already answered (retained, so that a new dialog never shares an address).
    std::vector<engine::RefPtr<engine::Ref>> answered_;
    // pro::Popup::getSceneChanges() at the last look for dialogs to answer, and
    // for a dialog over the board (with what it found).
    std::optional<uint64_t> dialogsAnswered_;
    std::optional<uint64_t> coverLooked_;
    bool covered_ = false;
    std::unique_ptr<SimTrace> trace_;
    engine::Scene* scene_ = nullptr;
    MatchGameLayer* layer_ = nullptr;
    SimInvariants invariants_;
    bool checkInvariants_ = false;
    uint64_t frames_ = 0;
    int readyFrames_ = 0;  // frames in a row that ended with the game waiting for input
    uint64_t maxFrames_ = 0;
    int lastScore_ = 0;
    std::vector<MoveRecord> moves_;
    int notPlayed_ = 0;
    bool endWritten_ = false;
    std::string levelName_;
    unsigned seed_ = 1;
};

}  // namespace sim
