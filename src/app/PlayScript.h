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
//   any, any*N  a move chosen at random among those that break something (the
//             simulator bot's random policy, on a generator of its own, so the
//             game's random sequence is left alone); the tutorial's move on a
//             tutorial turn, which lets no other through
//   press:X,Y a tap at the point (X, Y) of the 1280 x 720 design area (y up),
//             played as soon as its turn comes whatever is on screen: the buttons
//             of dialogs (put a wait before it to let the dialog open)
// Booster moves ("spoon:R,C") are the simulator's own and are refused here: on
// the play scene the booster goes through its button.
//
// The script runs in the scheduler at the start of every frame, before the
// game's own updates, and finds the play field in the running scene each time
// (scenes come and go with their fades). Moves that remain when the level has
// ended are dropped, but presses are played (a dialog after a lost level). Main thread only; it must outlive
// its install() until uninstall() or the director's reset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimMoves.h"
#include "engine/Node.h"

class MatchGameLayer;

namespace app {

struct ScriptMove {
    enum class Pick { Given, Hint, Random, Press };
    Pick pick = Pick::Given;  // Hint and Random choose `move` when it is played
    sim::SimMove move;
    engine::Vec2 point;  // Press: where, in design points
};

// Parses the text form; false with a message naming the faulty token.
[[nodiscard]] bool parsePlayScript(const std::string& text, std::vector<ScriptMove>* out, std::string* error);

// The first node of class T at or under `root` (depth first), or null.
template <class T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* node = dynamic_cast<T*>(root)) return node;
    for (engine::Node* child : root->getChildren())
        if (T* node = findNode<T>(child)) return node;
    return nullptr;
}

class PlayScript {
public:
    // `randomSeed` seeds the generator of the random moves.
    explicit PlayScript(std::vector<ScriptMove> moves, uint64_t randomSeed = 1);
    ~PlayScript();
    PlayScript(const PlayScript&) = delete;
    PlayScript& operator=(const PlayScript&) = delete;

    void install();
    void uninstall();

    // Moves played so far (a chosen tap on a special counts as two taps).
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
    uint64_t randomState_ = 1;
};

}  // namespace app
