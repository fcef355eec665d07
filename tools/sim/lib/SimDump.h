// The JSON dump of a simulated game: level, seed, frames and game seconds, the
// state ("playing", "won", "failed"), moves left, score, stars, turn, goals, the
// moves played with the game's judgement of each, and the current board cell by
// cell (null for a cell that does not exist; otherwise candy, bottom, ground,
// tops bottom first, curtain — each a kind {type, color, level, extra} or null).
#pragma once

#include <ostream>

namespace sim {

class SimGame;

void writeDump(const SimGame& game, std::ostream& out);

}  // namespace sim
