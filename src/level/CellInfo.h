// The decoded cell codes of a level file: what a board cell is (CellInfo, from
// "map" and "map2") and what stands on it at the start (InitCandyInfo, from
// "layout" and "layout2"). See docs/level-format.md for the bit layout.
#pragma once

#include <cstdint>

#include "support/Grid.h"

// Every board is laid out on a grid of 9 rows by 12 columns.
inline constexpr int kBoardRows = 9;
inline constexpr int kBoardCols = 12;

constexpr bool isOnGrid(int row, int col) {
    return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
}
constexpr bool isOnGrid(const pro::IntVec2& p) { return isOnGrid(p.row, p.col); }

struct CellInfo {
    int row = 0;
    int col = 0;
    bool exists = false;       // the cell belongs to the board; otherwise a hole
    bool passThrough = false;  // a hole that falling elements pass through
    bool spawner = false;      // always creates new elements
    bool dropExit = false;     // goal items that must come down leave here
    int holeIn = 0;            // portal entrance number 1..63
    int holeOut = 0;           // portal exit number 1..63
    int gravity = 1;           // Direction new elements arrive from; 0 in the file reads as 1
    int walls = 0;             // bit 0 upper side, bit 1 left side (bits 2, 3 kept, unused)
    int conveyer = 0;          // ConveyerType of a belt piece
    int groundSize = 0;        // ground size code 1..9 with this cell as top-left
    int changerColor = 0;      // colour 1..7 of a colour changer
    int road = 0;              // rail piece for trains
    int areaParam1 = 0;        // block area: its level
    int areaParam2 = 0;        // block area: its extra
    pro::IntVec2 nextConveyer = pro::IntVec2::MINUS_ONE;
    pro::IntVec2 prevConveyer = pro::IntVec2::MINUS_ONE;

    // Decodes the cell code ("map") and the second cell code ("map2").
    void init(int row, int col, int32_t code, int32_t code2);
};

struct InitCandyInfo {
    int id = 0;         // InitCandyId of the candy-layer element (255 = none)
    int color = 0;      // CandyColor; 0 = random
    int level = 0;      // level of the candy-layer element
    int bottom = 0;     // floor layer: 1 carpet, 2..4 tile level 1..3, 5..6 ice cookie level 1..2
    int frozen = 0;     // frozen overlay level 0..3
    int tied = 0;       // tied overlay level 0..3
    int chained = 0;    // 1 = chained overlay of level 1
    int curtain = 0;    // 1..3 = curtain of variant 0..2
    int blockArea = 0;  // 1 = block area anchored here
    int buttonGroup = 0;
    int chainGroup = 0;
    int mowerDir = 0;  // a lawnmower's facing TDirection bit

    // Decodes the initial-element code ("layout") and its second code ("layout2").
    void init(int32_t code, int32_t code2);
};
