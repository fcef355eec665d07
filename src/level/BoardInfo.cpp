/*
 * Turns one board object of parsed level JSON into cells, starting candies and belt cycles,
 * gathering faults in a report instead of stopping at the first. The code tables are read into
 * local arrays, and the cells are decoded only once all of them have read well. Belts are then
 * derived from the decoded cells: linking sets the next and previous position of the pieces, and
 * collecting follows those links, so linking has to run first. The extent and the spawner flag are
 * computed last from the cells that exist.
 */
#include "level/BoardInfo.h"

#include "level/JsonRead.h"

namespace {

using leveljson::Value;

std::string cellPath(const std::string& board, int row, int col) {
    return jsonPathIndex(jsonPathIndex(jsonPathKey(board, "map"), row), col);
}

std::string cellName(const pro::IntVec2& p) {
    return "(" + std::to_string(p.row) + ", " + std::to_string(p.col) + ")";
}

// Reads a 9 x 12 array of codes. Short arrays and wrong entries are errors; extra
// rows or columns are ignored with a warning.
bool readGrid(const Value& board, const char* key, const std::string& boardPath, LevelReport& report,
              int32_t out[kBoardRows][kBoardCols]) {
    const std::string path = jsonPathKey(boardPath, key);
    const Value* grid = leveljson::findMember(board, key);
    if (!grid) {
        report.error(path, "missing: every board needs 9 rows of 12 codes");
        return false;
    }
    if (!grid->IsArray()) {
        report.error(path, "expected an array of 9 rows, found " + leveljson::describe(*grid));
        return false;
    }
    // The size is checked before any indexing because rapidjson asserts on an array index out of
    // range. The same holds for each row below.
    if (grid->Size() < kBoardRows) {
        report.error(path, "expected 9 rows, found " + std::to_string(grid->Size()));
        return false;
    }
    if (grid->Size() > kBoardRows)
        report.warning(path, "has " + std::to_string(grid->Size()) + " rows; only the first 9 are read");
    bool ok = true;
    for (int r = 0; r < kBoardRows; ++r) {
        const Value& row = (*grid)[r];
        const std::string rowPath = jsonPathIndex(path, r);
        if (!row.IsArray()) {
            report.error(rowPath, "expected an array of 12 codes, found " + leveljson::describe(row));
            ok = false;
            // A bad row fails the grid but the loop goes on, so one load reports the faults of all
            // rows. After a failure out is only partly filled and must not be used.
            continue;
        }
        if (row.Size() < kBoardCols) {
            report.error(rowPath, "expected 12 codes, found " + std::to_string(row.Size()));
            ok = false;
            continue;
        }
        if (row.Size() > kBoardCols)
            report.warning(rowPath,
                           "has " + std::to_string(row.Size()) + " codes; only the first 12 are read");
        for (int c = 0; c < kBoardCols; ++c) {
            const Value& v = row[c];
            // Plain integers are taken directly; the path text for a cell is built only when the
            // value needs readCode, which also gets the report.
            if (v.IsInt()) {
                out[r][c] = v.GetInt();
            } else if (!leveljson::readCode(v, jsonPathIndex(rowPath, c), report, &out[r][c])) {
                ok = false;
            }
        }
    }
    return ok;
}

// Reads flat (row, column, value) triples into a zero-filled table. Rows must be
// 0..8 and columns 0..11; one or two values left over at the end are ignored.
bool readTriples(const Value& board, const char* key, const std::string& boardPath, LevelReport& report,
                 int32_t out[kBoardRows][kBoardCols]) {
    // Zeroed before the key is looked up, so a board without this key gets a table of zeros and
    // still succeeds: unlike the grids, the triples are optional.
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) out[r][c] = 0;
    const Value* list = leveljson::findMember(board, key);
    if (!list) return true;
    const std::string path = jsonPathKey(boardPath, key);
    if (!list->IsArray()) {
        report.error(path, "expected a flat array of (row, column, value) triples, found " +
                               leveljson::describe(*list));
        return false;
    }
    const int size = static_cast<int>(list->Size());
    if (size % 3 != 0)
        report.warning(path, "has " + std::to_string(size) + " values, not a multiple of 3; the last " +
                                 std::to_string(size % 3) + " are ignored");
    bool ok = true;
    // Testing j + 2 keeps a cut-off triple from being read. With 8 values the triples start at 0
    // and 3; at j = 6 the test 8 < 8 fails, so the last two values are left out.
    for (int j = 0; j + 2 < size; j += 3) {
        int row = 0, col = 0;
        int32_t value = 0;
        // The three results are stored before they are tested together. Joining the calls with &&
        // would skip the later ones after a failure, and their faults would go unreported.
        const bool rowOk =
            leveljson::readInt((*list)[j], jsonPathIndex(path, j), report, &row, 0, kBoardRows - 1);
        const bool colOk =
            leveljson::readInt((*list)[j + 1], jsonPathIndex(path, j + 1), report, &col, 0, kBoardCols - 1);
        const bool valueOk = leveljson::readCode((*list)[j + 2], jsonPathIndex(path, j + 2), report, &value);
        if (!rowOk || !colOk || !valueOk) {
            ok = false;
            continue;
        }
        // The values 4, 7, 15 put 15 at row 4, column 7. If a cell is named twice, the later
        // triple wins.
        out[row][col] = value;
    }
    return ok;
}

}  // namespace

// Resets to a board with no belts and an empty extent, with the minimums past the end and the
// maximums at -1. Each cell still gets its row and column, which the belt helpers use to find its
// neighbours.
void BoardInfo::clear() {
    index = 0;
    link = 0;
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            cells[r][c] = CellInfo{};
            cells[r][c].row = r;
            cells[r][c].col = c;
            initCandies[r][c] = InitCandyInfo{};
        }
    }
    conveyers.clear();
    minRow = kBoardRows;
    minCol = kBoardCols;
    maxRow = -1;
    maxCol = -1;
    hasSpawnerCell = false;
}

bool BoardInfo::init(int boardIndex, const rapidjson::Value& board) {
    // The report is local and dropped on return, so callers of this overload learn only whether
    // the board loaded.
    LevelReport report;
    return init(boardIndex, board, report, jsonPathIndex("boards", boardIndex));
}

bool BoardInfo::init(int boardIndex, const rapidjson::Value& board, LevelReport& report,
                     const std::string& path) {
    clear();
    index = boardIndex;
    if (!board.IsObject()) {
        report.error(path, "expected a board object, found " + leveljson::describe(board));
        return false;
    }
    int32_t map[kBoardRows][kBoardCols] = {};
    int32_t layout[kBoardRows][kBoardCols] = {};
    int32_t map2[kBoardRows][kBoardCols] = {};
    int32_t layout2[kBoardRows][kBoardCols] = {};
    bool ok = readTriples(board, "map2", path, report, map2);
    // The read stands left of && so that it runs even when ok is already false; the other way
    // round, the first fault would hide those in later tables.
    ok = readTriples(board, "layout2", path, report, layout2) && ok;
    if (const Value* v = leveljson::findMember(board, "link")) {
        if (!leveljson::readInt(*v, jsonPathKey(path, "link"), report, &link)) ok = false;
    }
    ok = readGrid(board, "map", path, report, map) && ok;
    ok = readGrid(board, "layout", path, report, layout) && ok;
    if (!ok) {
        // Of the board's fields only index and link can have been set by now. Clearing drops the
        // link again, while the index is kept so that a failed board still knows its position.
        const int keepIndex = index;
        clear();
        index = keepIndex;
        return false;
    }
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            cells[r][c].init(r, c, map[r][c], map2[r][c]);
            initCandies[r][c].init(layout[r][c], layout2[r][c]);
            const CellInfo& cell = cells[r][c];
            // Such a belt type is a warning, not a failure. The check has to come before
            // initConstruct, which sets the type to 0: the piece passes to nothing and names
            // itself as its source, so it counts as standing alone.
            if (cell.exists && cell.conveyer > kMaxConveyerType)
                report.warning(cellPath(path, r, c), "belt type " + std::to_string(cell.conveyer) + " at " +
                                                         cellName({r, c}) + " is not a belt piece (1..12)");
        }
    }
    initConstruct(&report, path);
    return true;
}

// The side a piece leads out to picks the neighbour. TopToRight at (2, 3) passes to (2, 4) and, in
// getPrevConveyerPos, takes from (1, 3). Neither result is checked against the grid: BottomToTop
// in row 0 gives row -1, so callers test isOnGrid before indexing.
pro::IntVec2 BoardInfo::getNextConveyerPos(const pro::IntVec2& pos, ConveyerType type) {
    switch (type) {
        case ConveyerType::LeftToRight:
        case ConveyerType::TopToRight:
        case ConveyerType::BottomToRight:
            return {pos.row, pos.col + 1};
        case ConveyerType::RightToLeft:
        case ConveyerType::BottomToLeft:
        case ConveyerType::TopToLeft:
            return {pos.row, pos.col - 1};
        case ConveyerType::TopToBottom:
        case ConveyerType::RightToBottom:
        case ConveyerType::LeftToBottom:
            return {pos.row + 1, pos.col};
        case ConveyerType::BottomToTop:
        case ConveyerType::LeftToTop:
        case ConveyerType::RightToTop:
            return {pos.row - 1, pos.col};
        default:
            return pro::IntVec2::MINUS_ONE;
    }
}

pro::IntVec2 BoardInfo::getPrevConveyerPos(const pro::IntVec2& pos, ConveyerType type) {
    switch (type) {
        case ConveyerType::LeftToRight:
        case ConveyerType::LeftToTop:
        case ConveyerType::LeftToBottom:
            return {pos.row, pos.col - 1};
        case ConveyerType::RightToLeft:
        case ConveyerType::RightToBottom:
        case ConveyerType::RightToTop:
            return {pos.row, pos.col + 1};
        case ConveyerType::TopToBottom:
        case ConveyerType::TopToRight:
        case ConveyerType::TopToLeft:
            return {pos.row - 1, pos.col};
        case ConveyerType::BottomToTop:
        case ConveyerType::BottomToLeft:
        case ConveyerType::BottomToRight:
            return {pos.row + 1, pos.col};
        default:
            return toInt(type) > kMaxConveyerType ? pos : pro::IntVec2::MINUS_ONE;
    }
}

pro::IntVec2 BoardInfo::getNextConveyerPos(const CellInfo& cell) {
    if (!cell.exists) return pro::IntVec2::MINUS_ONE;
    return getNextConveyerPos({cell.row, cell.col}, static_cast<ConveyerType>(cell.conveyer));
}

pro::IntVec2 BoardInfo::getPrevConveyerPos(const CellInfo& cell) {
    if (!cell.exists) return pro::IntVec2::MINUS_ONE;
    return getPrevConveyerPos({cell.row, cell.col}, static_cast<ConveyerType>(cell.conveyer));
}

// Can be run again on the same board, since links, cycles, extent and spawner flag are all reset
// before being rebuilt. The belt types are the exception: a piece removed by linkConveyers stays
// removed.
void BoardInfo::initConstruct(LevelReport* report, const std::string& path) {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            cells[r][c].nextConveyer = pro::IntVec2::MINUS_ONE;
            cells[r][c].prevConveyer = pro::IntVec2::MINUS_ONE;
        }
    // collectConveyerCycles only appends, so cycles from an earlier run would otherwise be listed
    // twice.
    conveyers.clear();
    linkConveyers(report, path);
    collectConveyerCycles(report, path);

    // Starting past both ends lets the first existing cell set all four bounds. Cells at (2, 3)
    // and (5, 1) alone give rows 2..5 and columns 1..3.
    minRow = kBoardRows;
    minCol = kBoardCols;
    maxRow = -1;
    maxCol = -1;
    hasSpawnerCell = false;
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const CellInfo& cell = cells[r][c];
            if (!cell.exists) continue;
            if (r < minRow) minRow = r;
            if (r > maxRow) maxRow = r;
            if (c < minCol) minCol = c;
            if (c > maxCol) maxCol = c;
            if (cell.spawner) hasSpawnerCell = true;
        }
    }
}

// Every belt piece is joined to the piece it passes to when that piece takes from
// it. A chain whose last piece passes nowhere is closed into a cycle: elements on
// the last piece move on to the first. A piece that nothing leads into and that
// leads nowhere runs alone and is removed. A belt that merges into the middle of
// another (two pieces passing to the same piece) splits: the branch that the
// receiving piece does not take from is closed on itself. This cannot loop: every
// backward walk follows each piece's single "takes from" neighbour and can visit
// each cell once.
void BoardInfo::linkConveyers(LevelReport* report, const std::string& path) {
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            CellInfo& a = cells[r][c];
            if (!a.exists || a.conveyer == 0) continue;
            const pro::IntVec2 posA{r, c};
            const pro::IntVec2 n = getNextConveyerPos(a);
            if (isOnGrid(n)) {
                CellInfo& next = cells[n.row][n.col];
                // Both pieces must agree. LeftToRight at (2, 3) facing RightToLeft at (2, 4)
                // fails, because the second takes from (2, 5), so the two aren't joined.
                if (next.exists && next.conveyer != 0 && getPrevConveyerPos(next) == posA) {
                    a.nextConveyer = n;
                    next.prevConveyer = posA;
                    continue;
                }
            }
            // A ends a chain: walk back to its first piece.
            pro::IntVec2 visited = posA;
            // The walk goes by belt types, not by prevConveyer, because pieces later in the scan
            // have no links yet. For LeftToRight pieces at (2, 3), (2, 4) and (2, 5) it starts at
            // (2, 5), steps back to (2, 3) and stops there if (2, 2) holds no belt.
            pro::IntVec2 p = getPrevConveyerPos(a);
            for (int steps = 0; steps < kBoardRows * kBoardCols && isOnGrid(p); ++steps) {
                const CellInfo& prev = cells[p.row][p.col];
                if (!prev.exists || getNextConveyerPos(prev) != visited) break;
                visited = p;
                p = getPrevConveyerPos(prev);
            }
            const pro::IntVec2 start = visited;
            if (start == posA) {
                if (report)
                    report->warning(cellPath(path, r, c), "belt piece " + cellName(posA) +
                                                              " has no piece leading into it " +
                                                              "and none to pass to; it is removed");
                // Type 0 makes collectConveyerCycles skip the cell; left as a belt, it would have
                // no next piece to follow.
                a.conveyer = 0;
                continue;
            }
            if (report) {
                // Only picks the wording of the warning; the chain is closed in the same way in
                // both cases.
                const bool merges =
                    isOnGrid(n) && cells[n.row][n.col].exists && cells[n.row][n.col].conveyer != 0;
                if (merges) {
                    report->warning(
                        cellPath(path, r, c),
                        "belt piece " + cellName(posA) + " passes to " + cellName(n) +
                            ", which does not take from it: the belts merge or face each other; " +
                            "this branch runs as its own loop back to " + cellName(start));
                } else {
                    report->warning(
                        cellPath(path, r, c),
                        "belt does not close: the last piece " + cellName(posA) +
                            " passes off the belt, so its element jumps back to the first piece " +
                            cellName(start));
                }
            }
            // Start had no piece passing to it that it takes from, so its prevConveyer is still
            // free and no link is overwritten. In the example above (2, 5) now leads to (2, 3).
            a.nextConveyer = start;
            cells[start.row][start.col].prevConveyer = posA;
        }
    }
}

void BoardInfo::collectConveyerCycles(LevelReport* report, const std::string& path) {
    bool inCycle[kBoardRows][kBoardCols] = {};
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const CellInfo& first = cells[r][c];
            // Cells already placed in a cycle are skipped, so each belt is listed once, starting
            // from its first cell in row order. That need not be the head of the belt: RightToLeft
            // pieces on (2, 5), (2, 4), (2, 3) are listed as (2, 3), (2, 5), (2, 4).
            if (!first.exists || first.conveyer == 0 || inCycle[r][c]) continue;
            ConveyerCycle cycle;
            pro::IntVec2 p{r, c};
            // The links form a permutation of the belt cells, so following them always
            // comes back to the start; the bound only guards against a broken link.
            for (int steps = 0; steps < kBoardRows * kBoardCols; ++steps) {
                cycle.add(p);
                inCycle[p.row][p.col] = true;
                p = cells[p.row][p.col].nextConveyer;
                // The grid test has to come before the inCycle lookup, which would otherwise index
                // with an off-grid position.
                if (p == pro::IntVec2{r, c} || !isOnGrid(p) || inCycle[p.row][p.col]) break;
            }
            if (p != pro::IntVec2{r, c} && report)
                report->error(cellPath(path, r, c), "belt links do not form a cycle");
            conveyers.add(std::move(cycle));
        }
    }
}
