// Checks that must hold on every board at every frame, usable from any test:
//   - every element in a layer slot (candy, ground, floor, overlay stack) carries
//     that slot's row and column;
//   - no element stands in two slots (in one layer or across layers);
//   - the counters never go below zero: the board's busyCount and flyingCount, the
//     play layer's lockCount, each element's pendingDestroys.
//
//   EXPECT_TRUE(testing_support::boardInvariantsHold(*board));   // prints what broke
//   std::vector<std::string> faults = testing_support::checkBoardInvariants(*board);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Board;

namespace testing_support {

// One line per broken invariant ("candy at (2, 3) says it is at (2, 4)"); empty
// when everything holds.
std::vector<std::string> checkBoardInvariants(const Board& board);

// The same as a gtest assertion result carrying every fault in its message.
::testing::AssertionResult boardInvariantsHold(const Board& board);

}  // namespace testing_support
