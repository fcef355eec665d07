// Consistency checks that must hold on every board at every frame, shared by the
// tests and the simulator's --check-invariants:
//   - every element in a layer slot (candy, ground, floor, overlay stack) carries
//     that slot's row and column;
//   - no element stands in two slots (in one layer or across layers);
//   - the counters never go below zero: the board's busyCount and flyingCount, the
//     play layer's lockCount, each element's pendingDestroys.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Board;
class CandySprite;

// One line per broken rule ("candy at (2, 3) says it is at (2, 4)"); empty when
// everything holds.
std::vector<std::string> findBoardFaults(const Board& board);

// Calls `visit` for every element in a layer slot of the board, with the slot's
// layer name ("candy", "ground", "floor", "overlay"), row and column.
void forEachBoardElement(const Board& board,
                         const std::function<void(const CandySprite*, const char*, int, int)>& visit);
