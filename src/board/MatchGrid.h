// What the match rules read of a board, copied once so that a search over every
// cell (the explosion step's scores, the move search) does not ask each candy the
// same questions for every centre and every swap that looks at it.
//
// For each cell: the colour of the candy there if it can take part in a group
// (matchable, at rest, not reserved, coloured), else 0; and whether the cell lets
// a partner in (it has a cell object without a match lock); whether the explosion
// step looks at it as a centre (it exists, without a match lock). A one-cell border of
// zeros around the grid stands for "off the board".
//
// groupSize answers exactly what Board::canBeBroken(pos, nullptr, false, nullptr)
// answers on the board the grid was read from: the same centre and partner tests,
// the same shape rules (board/MatchShape.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "level/BoardInfo.h"
#include "support/Grid.h"

class Board;

class MatchGrid {
public:
    void read(const Board& board);
    // The size of the shape centred on (row, col), or 0; the cell must be on the grid.
    int groupSize(int row, int col) const;
    // The explosion step's score of a cell: its group size where the cell exists
    // without a match lock, else 0.
    int explosionScore(int row, int col) const {
        return (cell_[at(row, col)] & kCentre) ? groupSize(row, col) : 0;
    }
    // Exchanges the candies of two cells on the grid, as Board::swapCandiesInternal
    // does on the board; the cells keep their locks.
    void swap(const pro::IntVec2& a, const pro::IntVec2& b);

    bool operator==(const MatchGrid& other) const {
        return std::memcmp(cell_, other.cell_, sizeof cell_) == 0;
    }

private:
    static constexpr int kStride = kBoardCols + 2;
    static constexpr int kSize = (kBoardRows + 2) * kStride;
    static int at(int row, int col) { return (row + 1) * kStride + col + 1; }

    // One byte a cell: the colour of a candy that can be in a group (0 when none
    // can) in the low four bits, then whether the cell lets a partner in, then
    // whether the explosion step looks at it as a centre.
    static constexpr uint8_t kColour = 0x0f;
    static constexpr uint8_t kOpen = 0x10;
    static constexpr uint8_t kCentre = 0x20;
    uint8_t cell_[kSize] = {};
};
