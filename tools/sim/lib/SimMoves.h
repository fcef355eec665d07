// The moves of a scripted game: what the simulator does with the touch screen
// between waits for the game to take input.
//
// Text form (moves separated by spaces, tabs or newlines; '#' starts a comment
// in a moves file):
//   R,C,U  R,C,L  R,C,D  R,C,R   a swipe from the cell at row R, column C
//   R,C,T                        one tap (a special goes off on its second tap)
//   spoon:R,C                    the in-game booster on that cell
//   wait:S                       S seconds of game time (S >= 0, may be fractional)
#pragma once

#include <string>
#include <vector>

#include "support/Grid.h"

namespace sim {

struct SimMove {
    enum class Kind { Swipe, Tap, Spoon, Wait };
    Kind kind = Kind::Tap;
    int row = 0;
    int col = 0;
    pro::Direction dir = pro::Direction::None;  // swipes only
    double seconds = 0.0;                       // waits only
    std::string text;                           // the move as written, normalised
};

// Parses one move; false with a message naming the token otherwise.
[[nodiscard]] bool parseMove(const std::string& token, SimMove* out, std::string* error);
// Parses a list of moves; comments ('#' to the end of a line) are skipped.
[[nodiscard]] bool parseMoves(const std::string& text, std::vector<SimMove>* out, std::string* error);
// The text of a swipe, tap or spoon move.
std::string moveText(const SimMove& move);

}  // namespace sim
