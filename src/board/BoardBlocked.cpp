// Cells under a block area: everything standing on such a cell is hidden and
// taken out of the board's layers while the area is there, and comes back to the
// same layers and places when the area leaves. Also the two lookups that curtains
// and block areas need, and the one-time link of padlocks with their chains.
#include "board/Board.h"
#include "board/Cell.h"
#include "candies/BlockAreaCandySprite.h"
#include "candies/CandySprite.h"
#include "candies/ChainedCandySprite.h"

namespace {

bool isOverlayType(int t) { return t >= toInt(CandyType::Frozen) && t <= toInt(CandyType::Chained); }
bool isFloorType(int t) { return t >= toInt(CandyType::Carpet) && t <= toInt(CandyType::IceCookie); }
bool isCandyType(int t) { return t >= toInt(CandyType::Color) && t <= toInt(CandyType::Umbrella); }

}  // namespace

void Board::setBlockedCandy(int row, int col, CandySprite* e, bool blocked) {
    if (!e) return;
    const int t = toInt(e->kind.type);
    if (blocked) {
        e->setVisible(false);
        blockedCandies.add(e);
        if (isCandyType(t)) {
            if (getCandy(row, col) == e) setCandy(row, col, nullptr);
        } else if (e->kind.type == CandyType::Ground) {
            if (getGroundCandy(row, col) == e) setGroundCandy(row, col, nullptr);
        } else if (isFloorType(t)) {
            if (getBottomCandy(row, col) == e) setBottomCandy(row, col, nullptr);
        } else if (isOverlayType(t)) {
            (void)getTopCandies(row, col).remove(e);
        } else if (e->kind.type == CandyType::Curtain) {
            (void)curtains.remove(e);
        }
        return;
    }
    e->setVisible(true);
    (void)blockedCandies.remove(e);
    if (isCandyType(t)) {
        setCandy(row, col, e);
    } else if (e->kind.type == CandyType::Ground) {
        setGroundCandy(row, col, e);
    } else if (isFloorType(t)) {
        setBottomCandy(row, col, e);
    } else if (isOverlayType(t)) {
        addTopCandy(row, col, e);
    } else if (e->kind.type == CandyType::Curtain) {
        curtains.add(e);
    }
}

void Board::setBlocked(int row, int col, bool blocked) {
    if (!isOnGrid(row, col)) return;
    if (blocked) {
        setBlockedCandy(row, col, getCandy(row, col), true);
        setBlockedCandy(row, col, getGroundCandy(row, col), true);
        setBlockedCandy(row, col, getBottomCandy(row, col), true);
        // Innermost first, so that restoring in list order rebuilds the same stack.
        pro::List<CandySprite*>& tops = getTopCandies(row, col);
        while (!tops.empty()) {
            CandySprite* top = tops[0];
            setBlockedCandy(row, col, top, true);
            // Whatever else the stack holds leaves it all the same.
            if (!tops.empty() && tops[0] == top) tops.removeAt(0);
        }
        setBlockedCandy(row, col, getCurtainCandy(row, col), true);
        return;
    }
    pro::List<CandySprite*> here;
    for (CandySprite* e : blockedCandies)
        if (e && e->row == row && e->col == col) here.add(e);
    for (CandySprite* e : here) setBlockedCandy(row, col, e, false);
}

CandySprite* Board::getCurtainCandy(int row, int col) const {
    for (CandySprite* e : curtains)
        if (e && e->row == row && e->col == col) return e;
    return nullptr;
}

BlockAreaCandySprite* Board::getAcceptableBlockArea(const CandyKind& kind) const {
    for (CandySprite* e : blockAreas) {
        auto* area = dynamic_cast<BlockAreaCandySprite*>(e);
        if (area && area->isAcceptableTarget(kind)) return area;
    }
    return nullptr;
}

void Board::linkPadlocksWithChains() {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (!cells[r][c] || !cells[r][c]->info.exists) continue;
            if (auto* padlock = dynamic_cast<PadlockCandySprite*>(getCandy(r, c))) padlock->linkWithChains();
        }
}
