// The checker's per-board checks: the board's shape, portals, cell values, and
// the elements placed at the start (ranges, and whether multi-cell elements fit).
#include "level/CandyKind.h"
#include "level/LevelCheckInternal.h"
#include "level/LevelInfo.h"

namespace levelcheck {

// Builds the path from the inside out: the grid's key under the board, then the row, then the
// column.
std::string cellPath(const std::string& board, const char* grid, int row, int col) {
    return jsonPathIndex(jsonPathIndex(jsonPathKey(board, grid), row), col);
}

std::string cellName(int row, int col) {
    return "(" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

namespace {

// Sides are one-bit flags, so 0 and sums such as 3 (up and left together) are refused.
bool isSingleSide(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// Refuses 0 as well, so a caller has to rule out "no rails" before treating false as a bad piece.
bool isRailPiece(int road) { return road == 1 || road == 3 || (road >= 9 && road <= 12); }

// Whether an element of the given size anchored at (row, col) fits on the grid,
// and whether every cell it covers exists.
void checkFootprint(const BoardInfo& board, int row, int col, pro::IntVec2 size, const std::string& path,
                    const std::string& what, LevelReport& report) {
    // This test comes first because the loop below indexes cells directly. A 2 x 2 element at row
    // 8 gives 8 + 2 = 10, more than the 9 rows, and is stopped here.
    if (row + size.row > kBoardRows || col + size.col > kBoardCols) {
        report.error(path, what + " at " + cellName(row, col) + " covers " + std::to_string(size.row) +
                               " x " + std::to_string(size.col) +
                               " cells and does not fit on the 9 x 12 grid");
        return;
    }
    for (int r = row; r < row + size.row; ++r)
        for (int c = col; c < col + size.col; ++c)
            if (!board.cells[r][c].exists) {
                report.error(path, what + " at " + cellName(row, col) + " covers " + cellName(r, c) +
                                       ", which is not part of the board");
                // One missing cell is enough to reject the element, so it yields a single finding
                // instead of one for each hole.
                return;
            }
}

void checkPortals(const BoardInfo& board, const std::string& path, LevelReport& report) {
    int exits[64] = {};
    int entrances[64] = {};
    for (const auto& row : board.cells)
        for (const CellInfo& cell : row) {
            if (!cell.exists) continue;
            ++entrances[cell.holeIn];
            ++exits[cell.holeOut];
        }
    for (const auto& row : board.cells)
        for (const CellInfo& cell : row) {
            if (!cell.exists) continue;
            auto at = [&] { return cellPath(path, "map", cell.row, cell.col); };
            if (cell.holeIn > 0 && exits[cell.holeIn] == 0)
                report.designError(at(), "portal entrance " + std::to_string(cell.holeIn) + " at " +
                                             cellName(cell.row, cell.col) + " has no exit with that number");
            if (cell.holeOut > 0 && entrances[cell.holeOut] == 0)
                report.warning(at(), "portal exit " + std::to_string(cell.holeOut) + " at " +
                                         cellName(cell.row, cell.col) + " has no entrance with that number");
            if (cell.holeOut > 0 && exits[cell.holeOut] > 1) {
                report.warning(at(), "portal exit " + std::to_string(cell.holeOut) + " appears " +
                                         std::to_string(exits[cell.holeOut]) +
                                         " times; only the first is used");
                exits[cell.holeOut] = 1;  // say it once
            }
        }
}

void checkCell(const CellInfo& cell, const BoardInfo& board, const std::string& path, LevelReport& report) {
    // Paths and names are built only for a finding: most cells have none.
    auto at = [&] { return cellPath(path, "map", cell.row, cell.col); };
    auto name = [&] { return cellName(cell.row, cell.col); };
    auto at2 = [&] { return jsonPathKey(path, "map2") + " " + name(); };
    if (!isSingleSide(cell.gravity))
        report.warning(at(), "gravity " + std::to_string(cell.gravity) + " at " + name() +
                                 " is not 1, 2, 4 or 8: the cell never creates elements");
    if (cell.groundSize > 9) {
        report.error(at(), "ground size code " + std::to_string(cell.groundSize) + " at " + name() +
                               " does not exist (1..9)");
    } else if (cell.groundSize > 0) {
        checkFootprint(board, cell.row, cell.col, getGroundSize(cell.groundSize), at(), "the ground", report);
    }
    if (cell.changerColor > kMatchColorCount)
        report.error(at2(), "colour changer colour " + std::to_string(cell.changerColor) +
                                " is not a match colour (1..7)");
    if (cell.road != 0 && !isRailPiece(cell.road))
        report.designError(at2(),
                           "rail piece " + std::to_string(cell.road) + " does not exist (1, 3, 9..12)");
}

// The candy-layer element of a cell. Cells covered by a 2 x 2 element anchored
// above or to the left are skipped: the board fills them with the element's parts
// and never reads their layout entry.
void checkCandyLayer(const CellInfo& cell, const InitCandyInfo& init, const BoardInfo& board,
                     const std::string& path, LevelReport& report, ElementCensus& census,
                     bool covered[kBoardRows][kBoardCols]) {
    const int r = cell.row, c = cell.col;
    auto at = [&] { return cellPath(path, "layout", r, c); };
    auto name = [&] { return cellName(r, c); };
    // The level is passed along because a rail id stands for a train, a station or a wagon
    // depending on it.
    const CandyType type = LevelInfo::getCandyType(static_cast<InitCandyId>(init.id), init.level);
    if (init.id > kMaxKnownInitCandyId && init.id != toInt(InitCandyId::Empty))
        report.warning(at(), "element id " + std::to_string(init.id) + " at " + name() +
                                 " is not an element; it reads as a plain candy");
    // None is left out, so empty cells do not enter the census.
    if (type != CandyType::None) ++census.byType[toInt(type)];

    // The order matters: 9..15 exist for no element, then 8 is refused unless the element is a
    // firework, and what remains is a usable fixed colour. It is recorded just for types whose
    // colour has a meaning, so a stone with colour 3 adds nothing.
    if (init.color > toInt(CandyColor::Firework)) {
        report.error(at(), "colour " + std::to_string(init.color) + " at " + name() +
                               " does not exist (0 = random, 1..7)");
    } else if (init.color == toInt(CandyColor::Firework) && type != CandyType::Firework) {
        report.error(at(), "colour 8 at " + name() + " is the firework colour; a candy cannot carry it");
    } else if (init.color > 0 && isColoredType(type)) {
        census.fixedColor[init.color] = true;
    }

    switch (type) {
        case CandyType::Table:
        case CandyType::Door:
        case CandyType::Umbrella: {
            const std::string what = type == CandyType::Table  ? "the table"
                                     : type == CandyType::Door ? "the door"
                                                               : "the umbrella";
            if (init.level < 1)
                report.error(at(),
                             what + " at " + name() + " needs a level of at least 1 on its top-left cell");
            // A failed footprint does not end the case: the cells that are on the grid are still
            // marked below, so their unused layout entries cause no further findings.
            checkFootprint(board, r, c, {2, 2}, at(), what, report);
            // The board is scanned row by row from the top-left, so the other three cells are
            // marked before their turn comes. A door at (3, 4) covers (3, 5), (4, 4) and (4, 5);
            // the grid test guards the array when the anchor is in the last row or column.
            for (int dr = 0; dr < 2; ++dr)
                for (int dc = 0; dc < 2; ++dc)
                    if (isOnGrid(r + dr, c + dc)) covered[r + dr][c + dc] = true;
            break;
        }
        case CandyType::Train:
        case CandyType::Wagon:
        case CandyType::Station:
            // Tests just for missing rails; whether the piece itself exists is reported by
            // checkCell.
            if (cell.road == 0)
                report.warning(at(), "rail element at " + name() + " stands on a cell without rails");
            break;
        case CandyType::Lawnmower:
            // The facing takes a full byte of the second code, and 0, the value of an unset field,
            // is warned about too.
            if (!isSingleSide(init.mowerDir))
                report.warning(jsonPathKey(path, "layout2") + " " + name(),
                               "the lawnmower's facing side " + std::to_string(init.mowerDir) +
                                   " is not 1 (up), 2 (left), 4 (down) or 8 (right)");
            break;
        default:
            break;
    }
}

// Floor layers, overlays, curtains and block areas, placed on every existing cell.
void checkOtherLayers(const CellInfo& cell, const InitCandyInfo& init, const BoardInfo& board,
                      const std::string& path, LevelReport& report, ElementCensus& census) {
    const int r = cell.row, c = cell.col;
    auto at = [&] { return cellPath(path, "layout", r, c); };
    auto name = [&] { return cellName(r, c); };
    if (init.bottom >= 1 && init.bottom <= 6) {
        // Maps the code to a type and drops the level it also carries: 4 counts as a tile and 5 as
        // an ice cookie.
        const CandyType bottom = init.bottom == 1   ? CandyType::Carpet
                                 : init.bottom <= 4 ? CandyType::Tile
                                                    : CandyType::IceCookie;
        ++census.byType[toInt(bottom)];
    } else if (init.bottom != 0) {
        report.warning(at(), "floor layer " + std::to_string(init.bottom) + " at " + name() +
                                 " does not exist (1..6); none is laid");
    }
    if (init.frozen > 0) ++census.byType[toInt(CandyType::Frozen)];
    // Unlike the other overlays, a tied one counts by its level: level 3 adds 3 to the census,
    // while frozen at level 3 adds 1.
    if (init.tied > 0) census.byType[toInt(CandyType::Tied)] += init.tied;
    if (init.chained > 0) ++census.byType[toInt(CandyType::Chained)];
    if (init.curtain > 0) {
        ++census.byType[toInt(CandyType::Curtain)];
        checkFootprint(board, r, c, {3, 3}, at(), "the curtain", report);
    }
    if (init.blockArea > 0) {
        ++census.byType[toInt(CandyType::BlockArea)];
        // Three rows by four columns with this cell as top-left, so the last anchor that fits on
        // the grid is (6, 8): 6 + 3 = 9 and 8 + 4 = 12.
        checkFootprint(board, r, c, {3, 4}, at(), "the block area", report);
        // Both values are unsigned bytes. The goal id has an upper bound of 34, while the count
        // may be anything from 1 to 255.
        if (cell.areaParam1 < 1 || cell.areaParam1 > kMaxTargetId || cell.areaParam2 < 1)
            report.error(jsonPathKey(path, "map2") + " " + name(),
                         "the block area needs a goal 1..34 and a count of at least 1 in its cell's second "
                         "code, found " +
                             std::to_string(cell.areaParam1) + " and " + std::to_string(cell.areaParam2));
    }
}

bool existsAt(const BoardInfo& board, int row, int col) {
    return isOnGrid(row, col) && board.cells[row][col].exists;
}

// Whether a swap on the board could ever make a group. A swap of two neighbouring
// cells only makes a group that holds one of the two and not the other: a line of
// three holding both holds the same candies as before the swap, and a settled
// board has no group. So when every three cells in a row or a column that hold one
// cell of a neighbouring pair hold both, and no 2 x 2 block of cells exists, no
// swap can ever make a line or a square. Neither can a cascade make a special
// then (that takes four in a line, a crossing or a square), so the board never
// offers a move unless a special stands on it or comes from the refill. Walls and
// elements that cannot move are not looked at: they only take moves away.
bool canEverOfferMove(const LevelInfo& info, const BoardInfo& board) {
    for (int i = 1; i < info.genCount; ++i)
        if (LevelInfo::getCandyType(static_cast<InitCandyId>(info.genKinds[i]), 0) != CandyType::Color)
            return true;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (!board.cells[r][c].exists) continue;
            const InitCandyInfo& init = board.initCandies[r][c];
            const CandyType type = LevelInfo::getCandyType(static_cast<InitCandyId>(init.id), init.level);
            // Only plain candies and empty cells are known to offer nothing more.
            if (type != CandyType::Color && type != CandyType::None) return true;
            if (existsAt(board, r + 1, c) && existsAt(board, r, c + 1) && existsAt(board, r + 1, c + 1))
                return true;  // a square
        }
    // Every line of three cells, and whether it holds exactly one of a neighbouring pair.
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            for (const pro::IntVec2 step : {pro::IntVec2{0, 1}, pro::IntVec2{1, 0}}) {
                const pro::IntVec2 line[3] = {
                    {r, c}, {r + step.row, c + step.col}, {r + 2 * step.row, c + 2 * step.col}};
                bool whole = true;
                for (const pro::IntVec2& p : line) whole = whole && existsAt(board, p.row, p.col);
                if (!whole) continue;
                for (const pro::IntVec2& p : line)
                    for (const pro::IntVec2 side :
                         {pro::IntVec2{-1, 0}, pro::IntVec2{1, 0}, pro::IntVec2{0, -1}, pro::IntVec2{0, 1}}) {
                        const pro::IntVec2 q = p + side;
                        bool inLine = false;
                        for (const pro::IntVec2& m : line) inLine = inLine || m == q;
                        if (!inLine && existsAt(board, q.row, q.col)) return true;
                    }
            }
    return false;
}

}  // namespace

void checkBoard(const LevelInfo& info, const BoardInfo& board, LevelReport& report, ElementCensus& census) {
    const std::string path = jsonPathIndex("boards", board.index);
    if (board.maxRow < 0) {
        report.error(jsonPathKey(path, "map"), "no cell exists: the board is empty");
        return;
    }
    if (board.link == 1 && board.index == info.boardCount - 1)
        report.warning(jsonPathKey(path, "link"), "the last board links on, but there is no next board");
    checkPortals(board, path, report);
    if (!canEverOfferMove(info, board))
        report.designError(
            jsonPathKey(path, "map"),
            "no swap on this board can ever make a line or a square (no three cells in a row "
            "that a swap can complete from outside, no 2 x 2 block, no special): the board never "
            "offers a move, and the game ends the level after reshuffling in vain");
    bool covered[kBoardRows][kBoardCols] = {};
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const CellInfo& cell = board.cells[r][c];
            if (!cell.exists) continue;
            checkCell(cell, board, path, report);
            const InitCandyInfo& init = board.initCandies[r][c];
            if (!covered[r][c]) checkCandyLayer(cell, init, board, path, report, census, covered);
            checkOtherLayers(cell, init, board, path, report, census);
            if (cell.groundSize >= 1 && cell.groundSize <= 9) ++census.byType[toInt(CandyType::Ground)];
            if (cell.dropExit) census.hasDropExit = true;
        }
    }
}

}  // namespace levelcheck
