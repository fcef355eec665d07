#include "board/BoardInvariants.h"

#include <map>
#include <sstream>

#include "board/Board.h"
#include "candies/CandySprite.h"
#include "play/MatchGameLayer.h"

namespace testing_support {

namespace {

std::string at(int row, int col) {
    std::ostringstream out;
    out << "(" << row << ", " << col << ")";
    return out.str();
}

}  // namespace

std::vector<std::string> checkBoardInvariants(const Board& board) {
    std::vector<std::string> faults;
    std::map<const CandySprite*, std::string> seen;  // element -> the first slot it was found in

    auto visit = [&](const CandySprite* e, const char* layerName, int row, int col) {
        if (!e) return;
        const std::string slot = std::string(layerName) + " at " + at(row, col);
        if (e->row != row || e->col != col) faults.push_back(slot + " says it is at " + at(e->row, e->col));
        if (e->pendingDestroys < 0)
            faults.push_back(slot + " has pendingDestroys " + std::to_string(e->pendingDestroys));
        const auto [it, fresh] = seen.emplace(e, slot);
        if (!fresh) faults.push_back(slot + " also stands as " + it->second);
    };

    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            visit(board.candies[r][c], "candy", r, c);
            visit(board.grounds[r][c], "ground", r, c);
            visit(board.bottoms[r][c], "floor", r, c);
            for (const CandySprite* top : board.tops[r][c]) visit(top, "overlay", r, c);
        }

    if (board.busyCount < 0) faults.push_back("busyCount is " + std::to_string(board.busyCount));
    if (board.flyingCount < 0) faults.push_back("flyingCount is " + std::to_string(board.flyingCount));
    if (board.layer && board.layer->lockCount < 0)
        faults.push_back("lockCount is " + std::to_string(board.layer->lockCount));
    return faults;
}

::testing::AssertionResult boardInvariantsHold(const Board& board) {
    const std::vector<std::string> faults = checkBoardInvariants(board);
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (const std::string& f : faults) result << "\n  " << f;
    return result;
}

}  // namespace testing_support
