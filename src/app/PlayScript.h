// Scripted play for the glimmerby program: a list of moves played on the play
// scene through the real touch input, each as soon as the game takes input, the
// way a player's finger would. It drives the desktop window and the offscreen
// runs that make the documentation's pictures alike.
//
// Text form: the simulator's moves (tools/sim/lib/SimMoves.h: "R,C,D" swipes,
// "R,C,T" taps, "wait:S"), plus
//   hint      the move the game's own hint shows now (the tutorial's on a tutorial
//             turn; a special's tap is tapped twice); while the board offers none
//             the script waits
//   hint*N    N of those
// Booster moves ("spoon:R,C") are the simulator's own and are refused here: on
// the play scene the booster goes through its button.
//
// The script runs in the scheduler at the start of every frame, before the
// game's own updates, and finds the play field in the running scene each time
// (scenes come and go with their fades). Moves that remain when the level has
// ended are dropped. Main thread only; it must outlive its install() until
// uninstall() or the director's reset.
#pragma once

#include <string>
#include <vector>

#include "SimMoves.h"

class MatchGameLayer;

namespace engine {
class Node;
}

namespace app {

struct ScriptMove {
    bool hint = false;  // the game's hint decides; `move` is unused then
    sim::SimMove move;
};

// Parses the text form; false with a message naming the faulty token.
[[nodiscard]] bool parsePlayScript(const std::string& text, std::vector<ScriptMove>* out, std::string* error);

// The play field under `root` (depth first), or null.
MatchGameLayer* findPlayField(engine::Node* root);

class PlayScript {
public:
    explicit PlayScript(std::vector<ScriptMove> moves);
    ~PlayScript();
    PlayScript(const PlayScript&) = delete;
    PlayScript& operator=(const PlayScript&) = delete;

    void install();
    void uninstall();

    // Moves played so far (a hint that chose a special's tap counts as two taps).
    int played() const { return next_; }
    bool done() const { return next_ >= static_cast<int>(moves_.size()); }
    // Frame (counted from install) on which each played move was touched.
    const std::vector<long>& playedAt() const { return playedAt_; }

    // One frame's work; the scheduler calls it, tests may too.
    void onFrame();

private:
    void play(MatchGameLayer& field, const sim::SimMove& move);

    std::vector<ScriptMove> moves_;
    int next_ = 0;
    long frame_ = 0;
    long waitUntil_ = 0;   // frame before which no move is played (a "wait:S" runs)
    int readyFrames_ = 0;  // frames in a row on which the game took input
    MatchGameLayer* lastField_ = nullptr;
    std::vector<long> playedAt_;
    bool installed_ = false;
};

}  // namespace app
