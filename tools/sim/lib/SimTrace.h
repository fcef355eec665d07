// The event trace of a simulated game: one JSON object a line, each with `t`
// (game seconds since the level started, four decimals) and `ev`, written in the
// order the events happen. The game's own events come through the GameTrace
// sink; score and goal changes through the level's callbacks; moves and the end
// of the game from the simulator. docs/sim-output.md describes every event and
// field.
//
// Ownership: the trace does not own its output stream, which must outlive it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "level/GameTrace.h"
#include "support/Grid.h"

namespace sim {

class SimTrace : public GameTrace {
public:
    // `frames` is read for the time of every event (the simulator's frame counter).
    // With a null stream nothing is written; judgements are still kept.
    SimTrace(std::ostream* out, const uint64_t* frames) : out_(out), frames_(frames) {}

    void onCreate(int row, int col, const CandyKind& kind, CreatedBy by) override;
    void onDestroy(int row, int col, const CandyKind& kind, ExplosionReason reason) override;
    void onReplace(int row, int col, const CandyKind& kind, CreatedBy by) override;
    void onCombine(CandyFunction function) override;
    void onTurn(int turn, int movesLeft) override;
    void onShuffle() override;
    void onSwapJudged(int result) override;

    void onScore(int points, int total);
    void onGoal(int index, int remaining);
    // A move of the script; `judged` false when the game judged no swap (a first
    // tap, a booster, a refused touch): result is then null.
    void onMove(const std::string& move, bool judged, int result);
    // why: what ended a game whose board could not go on; empty otherwise.
    void onEnd(const char* state, const std::string& why);

    // The last judgement since the previous call, if any.
    bool takeJudgement(int* result);
    // Writes nothing from now on (a look-ahead's trial in a forked copy of the game).
    void silence() { out_ = nullptr; }

private:
    // Writes one event line: its time and name, then what `body` adds.
    template <typename Body>
    void line(const char* ev, const Body& body);

    std::ostream* out_;
    const uint64_t* frames_;
    bool judged_ = false;
    int judgement_ = 0;
};

}  // namespace sim
