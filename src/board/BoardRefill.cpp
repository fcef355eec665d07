// Refill: after explosions leave holes in the candy layer, elements slide into the
// empty cells from the side each cell's gravity names — straight, around corners
// where the gravity changes, through portals, and diagonally past obstacles — and
// the candy sources bring new elements in at the board's edge.
//
// A refill is worked out in one go before anything moves: every pulled element
// takes its new slot at once (reserveMoveTo) and extends its path, stays Idle, and
// may be pulled again by a later pass, so a long fall becomes one path. Then every
// moved element starts its animation together.
//
// Sections: helpers, the refill, supplies for one cell (source, portal, straight,
// diagonal), the climbing query, the lowest cells.
#include <cstdint>

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"

// ---------------------------------------------------------------- helpers
namespace {

// Gravities that feed a cell: from above, the left, below, the right.
bool isFeedGravity(int g) { return g == 1 || g == 2 || g == 4 || g == 8; }

// Tables, doors and umbrellas span 2 x 2 cells and never fall.
bool isBigPart(const CandySprite* candy) {
    const int t = toInt(candy->kind.type);
    return t >= toInt(CandyType::Table) && t <= toInt(CandyType::Umbrella);
}

// No walk through the grid visits more cells than it has; a longer one runs round
// a loop of portals and gravities that feeds nothing.
constexpr int kMaxWalk = kBoardRows * kBoardCols;
// A refill never needs more passes than this; a board whose gravities chase an
// element round in a circle stops here rather than hang the game.
constexpr int kMaxPasses = 4 * kBoardRows * kBoardCols;

// The wall between two side neighbours, seen from a (Cell::hasWall's rule).
bool wallBetween(const Cell* a, const Cell* b) {
    const int dRow = b->info.row - a->info.row;
    const int dCol = b->info.col - a->info.col;
    pro::TDirection side = 0;
    if (dRow < 0) side = 1;
    if (dCol < 0) side = 2;
    if (dRow > 0) side = 4;
    if (dCol > 0) side = 8;
    return a->hasWall(side);
}

bool isIdle(const CandySprite* candy) { return candy->state == ElementState::Idle; }

}  // namespace

// ---------------------------------------------------------------- the refill

bool Board::dropCandies() {
    // Wait while explosions are still destroying elements (or chains). On the way,
    // note whether any cell could be filled at all: without one, no pass asks any
    // cell anything (most frames of a full board).
    bool anyOpen = false;
    for (int r = info.minRow; r <= info.maxRow; ++r) {
        for (int c = info.minCol; c <= info.maxCol; ++c) {
            const CandySprite* candy = candies[r][c];
            if (candy && candy->state == ElementState::Destroying) return false;
            if (!candy && !anyOpen) {
                const Cell* cell = cells[r][c];
                anyOpen = cell && cell->info.exists && cell->fallLocks < 1;
            }
            const pro::List<CandySprite*>& stack = tops[r][c];
            if (!stack.empty()) {
                const CandySprite* top = stack[stack.count() - 1];
                if (top && top->kind.type == CandyType::Chained && top->state == ElementState::Destroying)
                    return false;
            }
        }
    }

    int passes = 0;
    auto pass = [&](bool straightOnly) {
        ++passes;
        int filled = 0;
        for (int r = info.minRow; r <= info.maxRow; ++r) {
            for (int c = info.minCol; c <= info.maxCol; ++c) {
                if (candies[r][c]) continue;  // most cells: asked first, without their cell
                const Cell* cell = cells[r][c];
                if (!cell || !cell->info.exists || cell->fallLocks >= 1) continue;
                if (getCanFillCandy(r, c, straightOnly)) ++filled;
            }
        }
        return filled;
    };

    bool any = false;
    while (anyOpen && passes < kMaxPasses) {
        int filled = 0;
        while (passes < kMaxPasses) {
            const int n = pass(true);
            if (n == 0) break;
            filled += n;
        }
        filled += pass(false);
        if (filled == 0) break;
        any = true;
    }

    if (any) {
        for (int r = info.minRow; r <= info.maxRow; ++r) {
            for (int c = info.minCol; c <= info.maxCol; ++c) {
                CandySprite* candy = candies[r][c];
                if (candy && isIdle(candy) && !candy->path.empty()) candy->startMoving();
            }
        }
    }
    // The next refill tries the other diagonal side first. This happens on every
    // refill that was not held back by explosions, whether or not it moved anything.
    for (int r = info.minRow; r <= info.maxRow; ++r)
        for (int c = info.minCol; c <= info.maxCol; ++c)
            if (cells[r][c]) cells[r][c]->diagonalParity = !cells[r][c]->diagonalParity;
    return any;
}

// ---------------------------------------------------------------- one cell

CandySprite* Board::getCanFillCandy(int row, int col, bool straightOnly) {
    Cell* cell = getCell(row, col);
    if (!cell || !cell->info.exists) return nullptr;

    // A source brings a new element, staggered behind the ones before it.
    if (cell->isSource) {
        if (!cell->source) return nullptr;
        float startDelay = 0.0f;
        CandySprite* candy = cell->source->spawnNewCandy(startDelay);
        if (candy) candy->addNextMovePos(row, col, startDelay);
        return candy;
    }

    // A portal exit takes the element standing on its entrance.
    if (cell->info.holeOut > 0) {
        const Cell* entrance = cell->holeEntrance;
        if (entrance && entrance->info.exists && entrance->isEnabled() && entrance->fallLocks < 1) {
            CandySprite* candy = candies[entrance->info.row][entrance->info.col];
            if (candy && candy->isMovable() && isIdle(candy) &&
                candy->addNextMovePos(row, col, static_cast<pro::Direction>(entrance->info.gravity),
                                      static_cast<pro::Direction>(cell->info.gravity)))
                return candy;
        }
    }

    bool blocked = false;
    if (CandySprite* candy = queryStraightDrop(row, col, blocked, false)) return candy;
    if (blocked && !straightOnly)
        return queryDiagonalDrop(row, col, pro::Direction::None, cell->diagonalParity, false);
    return nullptr;
}

Cell* Board::getPrevDropCell(int& row, int& col, bool& walled) const {
    walled = false;
    const Cell* cell = getCell(row, col);
    if (!cell || !isFeedGravity(cell->info.gravity)) return nullptr;
    const pro::IntVec2 up = pro::directionStep(static_cast<uint32_t>(cell->info.gravity));
    row += up.row;
    col += up.col;
    Cell* upstream = getCell(row, col);
    if (!upstream) return nullptr;
    walled = upstream->info.exists && cell->hasWall(static_cast<pro::TDirection>(cell->info.gravity));
    return upstream;
}

// Walks upstream from the empty cell until it meets an element, a source or an
// obstacle. Where the gravity changes on the way the cell is a turning point: the
// element slides to each turning point in turn and then down to the target.
CandySprite* Board::queryStraightDrop(int row, int col, bool& blocked, bool dryRun) {
    blocked = false;
    const Cell* target = getCell(row, col);
    if (!target) {
        blocked = true;
        return nullptr;
    }
    // Turning points, the target first. Plain arrays: this runs for every empty
    // cell of every pass, and zeroing a long array each time would cost more than
    // the walk itself.
    int turnRows[kMaxWalk + 1];
    int turnCols[kMaxWalk + 1];
    int turnCount = 0;
    turnRows[0] = row;
    turnCols[0] = col;
    turnCount = 1;
    int gravity = target->info.gravity;
    bool viaPortal = false;
    int r = row;
    int c = col;

    for (int walk = 0; walk < kMaxWalk; ++walk) {
        bool walled = false;
        const Cell* up = getPrevDropCell(r, c, walled);  // r, c move upstream
        if (!up) {
            blocked = true;
            return nullptr;
        }
        if (up->info.exists ? (walled || up->fallLocks > 0) : !up->info.passThrough) {
            blocked = true;
            return nullptr;
        }
        if (up->info.exists) {
            if (CandySprite* candy = candies[r][c]) {
                if (!candy->isMovable()) {
                    blocked = true;
                    return nullptr;
                }
                // Busy, part of a 2 x 2 piece, or beyond a portal (the exit pulls
                // that one itself): the cell waits.
                if (!isIdle(candy) || isBigPart(candy) || viaPortal) return nullptr;
                if (!dryRun)
                    for (int i = turnCount - 1; i >= 0; --i)
                        candy->addNextMovePos(turnRows[i], turnCols[i], true, 0);
                return candy;
            }
            if (up->isSource) return nullptr;  // it is filled first
            if (up->info.holeOut > 0) {
                const Cell* entrance = up->holeEntrance;
                if (!entrance || !entrance->info.exists || !entrance->isEnabled()) return nullptr;
                r = entrance->info.row;
                c = entrance->info.col;
                viaPortal = true;
                continue;
            }
        }
        if (!viaPortal && up->info.gravity != gravity) {
            turnRows[turnCount] = r;
            turnCols[turnCount] = c;
            ++turnCount;
            gravity = up->info.gravity;
        }
    }
    // Round and round a loop of empty cells: nothing ever comes this way.
    blocked = true;
    return nullptr;
}

Cell* Board::getDiagonalDropCell(int row, int col, bool firstSide, bool& walled) const {
    walled = false;
    const Cell* cell = getCell(row, col);
    if (!cell) return nullptr;
    pro::IntVec2 d;
    switch (cell->info.gravity) {
        case 1:
            d = firstSide ? pro::IntVec2{-1, -1} : pro::IntVec2{-1, 1};
            break;
        case 4:
            d = firstSide ? pro::IntVec2{1, -1} : pro::IntVec2{1, 1};
            break;
        case 2:
            d = firstSide ? pro::IntVec2{-1, -1} : pro::IntVec2{1, -1};
            break;
        case 8:
            d = firstSide ? pro::IntVec2{-1, 1} : pro::IntVec2{1, 1};
            break;
        default:
            return nullptr;
    }
    Cell* diagonal = getCell(row + d.row, col + d.col);
    if (!diagonal || !diagonal->info.exists) return diagonal;

    // Two L-shaped routes lead from the diagonal cell to this one: through the
    // upstream neighbour and through the neighbour on the cross axis. The
    // diagonal is walled off when both routes cross a wall.
    const pro::IntVec2 up = pro::directionStep(static_cast<uint32_t>(cell->info.gravity));
    const Cell* viaUp = getCell(row + up.row, col + up.col);
    const Cell* viaSide = getCell(row + d.row - up.row, col + d.col - up.col);
    auto routeWalled = [&](const Cell* via) { return wallBetween(cell, via) || wallBetween(via, diagonal); };
    walled = routeWalled(viaUp) && routeWalled(viaSide);
    return diagonal;
}

CandySprite* Board::queryDiagonalDrop(int row, int col, pro::Direction /*dir*/, bool firstSide, bool dryRun) {
    const Cell* cell = getCell(row, col);
    if (!cell) return nullptr;
    // The slide leans into its direction: the geometric first side leans -1 for
    // gravity from above or the right, +1 otherwise; the other side the opposite.
    const int g = cell->info.gravity;
    const int firstLean = (g == 1 || g == 8) ? -1 : 1;

    struct Candidate {
        CandySprite* candy = nullptr;
        int lean = 0;
    };
    auto candidate = [&](bool side) {
        bool walled = false;
        const Cell* d = getDiagonalDropCell(row, col, side, walled);
        if (!d || !d->info.exists || walled || d->fallLocks >= 1) return Candidate{};
        CandySprite* candy = candies[d->info.row][d->info.col];
        if (!candy || !candy->isMovable() || !isIdle(candy) || isBigPart(candy)) return Candidate{};
        return Candidate{candy, side ? firstLean : -firstLean};
    };

    const Candidate preferred = candidate(firstSide);
    const Candidate other = candidate(!firstSide);
    // The other side when the preferred one has nothing, or when its element arrives
    // sooner; a tie stays with the preferred side.
    const bool takeOther =
        !preferred.candy || (other.candy && other.candy->getMoveLength() < preferred.candy->getMoveLength());
    const Candidate pick = takeOther ? other : preferred;
    if (pick.candy && !dryRun) pick.candy->addNextMovePos(row, col, false, pick.lean);
    return pick.candy;
}

// ---------------------------------------------------------------- climbing

CandySprite* Board::getClimbCandy(int row, int col, bool& diagonal, bool& viaHole, bool& isSource,
                                  const CandyFilter& filter) {
    diagonal = false;
    viaHole = false;
    isSource = false;
    const Cell* cell = getCell(row, col);
    if (!cell) return nullptr;
    auto passes = [&](CandySprite* candy) { return !filter || filter(candy); };

    if (cell->isSource) {
        isSource = true;
        return nullptr;
    }
    if (cell->info.holeOut > 0 && cell->holeEntrance && cell->holeEntrance->isEnabled()) {
        viaHole = true;
        const Cell* entrance = cell->holeEntrance;
        CandySprite* candy = candies[entrance->info.row][entrance->info.col];
        if (candy && entrance->fallLocks < 1 && candy->isMovable() && isIdle(candy) && passes(candy))
            return candy;
        return nullptr;
    }
    bool blocked = false;
    CandySprite* candy = queryStraightDrop(row, col, blocked, true);
    if (candy && passes(candy)) return candy;
    candy = queryDiagonalDrop(row, col, pro::Direction::None, cell->diagonalParity, true);
    if (candy && passes(candy)) {
        diagonal = true;
        return candy;
    }
    return nullptr;
}

// ---------------------------------------------------------------- lowest cells

// Where falling elements come to rest: every cell that feeds no other cell, neither
// straight (through any pass-through holes in between) nor diagonally. Walls do not
// count here. Sources and portal entrances are never resting places.
void Board::getLowestCells(pro::List<Cell*>& out) const {
    bool keep[kBoardRows][kBoardCols] = {};
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const Cell* cell = cells[r][c];
            keep[r][c] = cell && cell->info.exists && !cell->isSource && cell->info.holeIn == 0;
        }

    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const Cell* cell = cells[r][c];
            if (!cell || !cell->info.exists) continue;
            const Cell* from = cell;
            for (int walk = 0; walk < kMaxWalk && isFeedGravity(from->info.gravity); ++walk) {
                const pro::IntVec2 up = pro::directionStep(static_cast<uint32_t>(from->info.gravity));
                const Cell* next = getCell(from->info.row + up.row, from->info.col + up.col);
                if (!next) break;
                if (next->info.exists) {
                    keep[next->info.row][next->info.col] = false;
                    break;
                }
                if (!next->info.passThrough) break;
                from = next;
            }
            for (bool side : {true, false}) {
                bool walled = false;
                if (const Cell* d = getDiagonalDropCell(r, c, side, walled))
                    keep[d->info.row][d->info.col] = false;
            }
        }
    }

    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (keep[r][c]) out.add(cells[r][c]);
}
