/*
 * Walks the layer slots of a board and collects a line of text for each broken rule.
 * findBoardFaults passes a callback to forEachBoardElement, which feeds it one element and slot at
 * a time, and afterwards reads the counters. A fault doesn't end the walk, so one call can report
 * several.
 */
#include "board/BoardConsistency.h"

#include <map>

#include "board/Board.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "level/Level.h"

namespace {

std::string at(int row, int col) { return "(" + std::to_string(row) + ", " + std::to_string(col) + ")"; }

}  // namespace

// Empty slots are skipped. The fixed order, row by row and candy before ground, floor and
// overlays, decides which slot findBoardFaults treats as an element's first.
void forEachBoardElement(const Board& board,
                         const std::function<void(const CandySprite*, const char*, int, int)>& visit) {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (board.candies[r][c]) visit(board.candies[r][c], "candy", r, c);
            if (board.grounds[r][c]) visit(board.grounds[r][c], "ground", r, c);
            if (board.bottoms[r][c]) visit(board.bottoms[r][c], "floor", r, c);
            for (const CandySprite* top : board.tops[r][c])
                if (top) visit(top, "overlay", r, c);
        }
}

std::vector<std::string> findBoardFaults(const Board& board) {
    std::vector<std::string> faults;
    std::map<const CandySprite*, std::string> seen;  // element -> the first slot it was found in
    forEachBoardElement(board, [&](const CandySprite* e, const char* layerName, int row, int col) {
        const std::string slot = std::string(layerName) + " at " + at(row, col);
        // Checked first: an element out of play may already carry another cell's place.
        if (SpawnManager::getInstance()->isPooled(e)) {
            // Returning here also keeps the element out of `seen`, so a pooled element in two
            // slots gives two of these lines and no duplicate line.
            faults.push_back(slot + " is back in its pool");
            return;
        }
        if (e->isLifeOver()) faults.push_back(slot + " has ended its life");
        // An element with no board set passes.
        if (e->board && e->board != &board) faults.push_back(slot + " is on another board");
        if (e->row != row || e->col != col) faults.push_back(slot + " says it is at " + at(e->row, e->col));
        if (e->pendingDestroys < 0)
            faults.push_back(slot + " has pendingDestroys " + std::to_string(e->pendingDestroys));
        // emplace keeps the first slot on a repeat. An element placed at (2, 4) but also held at
        // (2, 3) fails the place check there, then is reported here at (2, 4).
        const auto [it, fresh] = seen.emplace(e, slot);
        if (!fresh) faults.push_back(slot + " also stands as " + it->second);
    });
    if (board.busyCount < 0) faults.push_back("busyCount is " + std::to_string(board.busyCount));
    if (board.flyingCount < 0) faults.push_back("flyingCount is " + std::to_string(board.flyingCount));
    if (board.level && board.level->turn.lockCount < 0)
        faults.push_back("lockCount is " + std::to_string(board.level->turn.lockCount));
    return faults;
}
