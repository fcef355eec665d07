// Shared between the checker's level-wide and per-board checks.
#pragma once

#include <string>

#include "level/BoardInfo.h"
#include "level/CandyTypes.h"
#include "level/LevelReport.h"

class LevelInfo;

namespace levelcheck {

// What the boards of a level hold at the start, for the goal checks.
struct ElementCensus {
    int byType[kCandyTypeCount] = {};  // elements of each type on all boards
    bool fixedColor[16] = {};          // colours given explicitly to coloured elements
    bool hasDropExit = false;          // some board lets drops leave
};

std::string cellPath(const std::string& board, const char* grid, int row, int col);
std::string cellName(int row, int col);

// Range, fit and wiring checks of one board; fills the census.
void checkBoard(const LevelInfo& info, const BoardInfo& board, LevelReport& report, ElementCensus& census);

}  // namespace levelcheck
