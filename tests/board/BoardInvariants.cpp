#include "board/BoardInvariants.h"

#include "board/BoardConsistency.h"

namespace testing_support {

// The rules themselves live with the board, where the simulator's
// --check-invariants uses them too.
std::vector<std::string> checkBoardInvariants(const Board& board) { return findBoardFaults(board); }

::testing::AssertionResult boardInvariantsHold(const Board& board) {
    const std::vector<std::string> faults = checkBoardInvariants(board);
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (const std::string& f : faults) result << "\n  " << f;
    return result;
}

}  // namespace testing_support
