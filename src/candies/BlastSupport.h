// Small pieces shared by the blasts of the special candies (striped lines,
// bombs, the rainbow, fireworks): which cells a blast may touch, how big the
// effects are drawn, and the push that shakes a candy beside a blast.
//
// Nothing here owns anything; every function works on the board and the
// elements it is given.
#pragma once

#include "engine/Types.h"

class Board;
class Cell;
class CandySprite;
class BoardServices;

namespace blast {

// Effect artwork is drawn for a 90-point cell.
float effectScale();

// The cell at (row, col) when it lies on the grid, exists and is enabled; null
// otherwise, and the blast leaves that position alone.
Cell* usableCell(const Board* board, int row, int col);

// Shows a special candy as itself: its gem in its own colour (colourless specials
// show a pearl) and not the look a rainbow conversion gave it, which a pooled
// element would otherwise carry into its next life.
void showOwnLook(CandySprite* candy);

// True when an overlay (ice, tie, chain) stands on the cell.
bool hasOverlay(const Board* board, int row, int col);

// The candy in a usable cell that a shock wave may shake: a cell whose falling is
// not locked and a candy that can move. Null when there is none.
CandySprite* pushableCandy(const Board* board, int row, int col);

// After `wait` seconds the candy slides by `offset` (0.24 s, easing in) and back
// (0.24 s, easing out). A negative wait starts at once.
void pushAndReturn(CandySprite* candy, const engine::Vec2& offset, float wait);

// Pushes the movable candies around (row, col) outwards: every offset (i, j) other
// than the centre with i*i + j*j <= r2. With D the length of the cell diagonal and
// v the offset in points, a candy waits (|v| / D - 2) x 0.06 + t0 seconds and moves
// by D * D / k / |v| points, so nearer candies are pushed further and earlier.
void shockWave(Board* board, int row, int col, int r2, float k, float t0);

}  // namespace blast
