// One board of a level as the level file defines it: the 9 x 12 cells, what
// stands on them at the start, and what is derived right after reading — the belt
// cycles, the extent of the existing cells and whether any cell is a spawner.
// A level's LevelInfo owns its BoardInfos; every Board in play holds its own copy.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "level/CandyTypes.h"
#include "level/CellInfo.h"
#include "level/LevelReport.h"
#include "support/List.h"

class BoardInfo {
public:
    using ConveyerCycle = pro::List<pro::IntVec2>;
    using ConveyerList = pro::List<ConveyerCycle>;

    BoardInfo() = default;
    virtual ~BoardInfo() = default;
    BoardInfo(const BoardInfo&) = default;
    BoardInfo& operator=(const BoardInfo&) = default;

    // Reads one board object of a level file ("boards"[index]) and derives the belts
    // and extent. Faults go to report under path (such as "boards[1]"); false when
    // the board cannot be played as written.
    [[nodiscard]] bool init(int index, const rapidjson::Value& board, LevelReport& report,
                            const std::string& path);
    [[nodiscard]] bool init(int index, const rapidjson::Value& board);

    // Links belt pieces into closed cycles, collects the cycles, and computes the
    // extent and the spawner flag. Belt pieces that cannot run are noted in report
    // (warnings) when one is given; path names the board.
    void initConstruct(LevelReport* report = nullptr, const std::string& path = {});

    void copyFrom(const BoardInfo& other) { *this = other; }

    // Deep copies of the belt cycles, each in running order.
    ConveyerList getConveyerList() const { return conveyers; }
    void getConveyerList(ConveyerList& out) const { out = conveyers; }

    // The neighbour a belt piece of this type passes elements to (MINUS_ONE for type
    // 0 or a value above 12) and the one it takes them from (MINUS_ONE for type 0,
    // the position itself above 12).
    static pro::IntVec2 getNextConveyerPos(const pro::IntVec2& pos, ConveyerType type);
    static pro::IntVec2 getPrevConveyerPos(const pro::IntVec2& pos, ConveyerType type);
    // The same for a cell's own belt piece; MINUS_ONE for a cell that does not exist.
    static pro::IntVec2 getNextConveyerPos(const CellInfo& cell);
    static pro::IntVec2 getPrevConveyerPos(const CellInfo& cell);

    // The cell at a grid position, or null off the grid.
    const CellInfo* getCellInfo(int row, int col) const {
        return isOnGrid(row, col) ? &cells[row][col] : nullptr;
    }
    const InitCandyInfo* getInitCandyInfo(int row, int col) const {
        return isOnGrid(row, col) ? &initCandies[row][col] : nullptr;
    }

    int index = 0;  // position in the level's board list
    int link = 0;   // 1 = play continues on the next board when this one is done
    CellInfo cells[kBoardRows][kBoardCols];
    InitCandyInfo initCandies[kBoardRows][kBoardCols];
    // Extent of the existing cells; 9, 12, -1, -1 when no cell exists.
    int minRow = kBoardRows;
    int minCol = kBoardCols;
    int maxRow = -1;
    int maxCol = -1;
    ConveyerList conveyers;  // one cycle per belt, owned
    bool hasSpawnerCell = false;

private:
    void clear();
    void linkConveyers(LevelReport* report, const std::string& path);
    void collectConveyerCycles(LevelReport* report, const std::string& path);
};
