// What continuing a lost level costs and brings: the n-th purchase of extra moves
// in a level (n counted from 0, the fifth and every later one use row 5) costs
// gOutofMovesCosts[n] coins, adds gOutofMovesPlus[n] moves and grants the boosters
// of row n. The out-of-moves dialog shows the offer; the play scene applies it.
#pragma once

#include "level/CandyTypes.h"

// The last row; every continue from the sixth on uses it.
inline constexpr int kMaxContinueIndex = 5;
// Booster slots per row; BoosterType::None ends a row early.
inline constexpr int kContinueItemSlots = 4;

extern const int gOutofMovesCosts[kMaxContinueIndex + 1];  // coins
extern const int gOutofMovesPlus[kMaxContinueIndex + 1];   // moves
extern const BoosterType gOutofMovesItemTypes[kMaxContinueIndex + 1][kContinueItemSlots];
extern const int gOutofMovesItemCounts[kMaxContinueIndex + 1][kContinueItemSlots];

// The row of the continue after `continues` earlier ones in the level: 0..5.
int getContinueIndex(int continues);
