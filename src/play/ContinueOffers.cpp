/*
 * Holds the continue table as parallel arrays that share a row index, and maps a count of earlier
 * continues to its row.
 */
#include "play/ContinueOffers.h"

#include <algorithm>

const int gOutofMovesCosts[kMaxContinueIndex + 1] = {500, 600, 800, 1000, 1200, 1500};
const int gOutofMovesPlus[kMaxContinueIndex + 1] = {5, 5, 5, 5, 5, 10};

namespace {
constexpr BoosterType kNone = BoosterType::None;
constexpr BoosterType kLinear = BoosterType::Linear;
constexpr BoosterType kBomb = BoosterType::Bomb;
constexpr BoosterType kRainbow = BoosterType::Rainbow;
constexpr BoosterType kSpoon = BoosterType::Spoon;
}  // namespace

// Read slot by slot with the counts below: row 5 grants two each of Linear, Bomb and Rainbow.
const BoosterType gOutofMovesItemTypes[kMaxContinueIndex + 1][kContinueItemSlots] = {
    {kNone, kNone, kNone, kNone},      {kBomb, kNone, kNone, kNone},       {kLinear, kBomb, kNone, kNone},
    {kLinear, kBomb, kRainbow, kNone}, {kLinear, kBomb, kRainbow, kSpoon}, {kLinear, kBomb, kRainbow, kNone},
};

const int gOutofMovesItemCounts[kMaxContinueIndex + 1][kContinueItemSlots] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {2, 2, 2, 0},
};

// 0 gives row 0 at 500 coins, 7 gives row 5 at 1500, and a negative count gives row 0.
int getContinueIndex(int continues) { return std::clamp(continues, 0, kMaxContinueIndex); }
