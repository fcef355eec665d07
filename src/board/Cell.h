// One grid position of a board: the decoded cell definition, its portal links,
// whether it creates new elements, the lock counters that overlays and curtains
// keep, the missing-neighbour border bits and the background pieces drawn for it.
//
// Ownership: the board creates its 108 cells and deletes them. A cell does not own
// its background pieces (`nodes`): they are children of the play layer's cell-plate,
// decoration and wall layers; the cell only shows, hides and times actions on them.
// A cell does not own its `source` either: the play layer creates and deletes it.
#pragma once

#include <string>

#include "level/CandyTypes.h"
#include "level/CellInfo.h"
#include "support/Grid.h"
#include "support/List.h"

namespace engine {
class Node;
}

class Board;
class CandySource;
class CandySprite;

class Cell {
public:
    explicit Cell(const CellInfo& info);
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // ---- what stands here (null when nothing, or while the cell is off its board)
    CandySprite* getCandy() const;
    CandySprite* getBottomCandy() const;
    // The outermost overlay (the last of the cell's overlay list), or null.
    CandySprite* getTopmostCandy() const;

    // ---- neighbours: null only off the 9 x 12 grid (the cell may not exist)
    Cell* getTopCell() const;
    Cell* getLeftCell() const;
    Cell* getBottomCell() const;
    Cell* getRightCell() const;
    Cell* getTopLeftCell() const;
    Cell* getLeftBottomCell() const;
    Cell* getBottomRightCell() const;
    Cell* getRightTopCell() const;

    // ---- walls: own bit 0 is the upper side, bit 1 the left side; the lower side
    // is the upper wall of the existing cell below, the right side the left wall of
    // the existing cell to the right.
    // True when any of the requested sides (Direction bits) has a wall.
    bool hasWall(pro::TDirection sides) const;
    bool hasBottomWall() const;
    bool hasRightWall() const;

    // Direction8 bits of the neighbours (4 sides, 4 diagonals) that are off the grid
    // or do not exist; 0 for a cell that does not exist.
    int calcBorder(const Board* board) const;

    // ---- background pieces, the border piece first
    void addNode(engine::Node* node);
    // The first piece of that name, or null.
    engine::Node* findNode(const std::string& name) const;
    void setVisible(bool visible);
    // Shown when its first piece (the border) is visible. A cell that does not exist
    // has no border (at most wall pieces of its neighbours) and is never enabled.
    bool isEnabled() const;
    // setVisible, then decides whether the cell creates new elements (isSource).
    void setEnabled(bool enabled);
    void onEnterBoard(Board* board);
    void onExitBoard();

    // ---- hits that reach the cell itself
    // An enabled cell with `floor` set hits its floor layer `delay` seconds later (a
    // delay action on the border piece). Walls are never destroyed.
    void destroyDelay(float delay, pro::TDirection walls, bool floor, int uid, ExplosionReason reason,
                      bool flag);
    // Damages the floor layer unless the candy or an overlay here covers it; a
    // lawnmower strips every level of the floor at once.
    void destroyBottom(int uid, ExplosionReason reason, bool flag);
    // Walls stand for good.
    void destroyWalls(pro::TDirection sides);
    bool getBottomGrassFlag() const { return false; }
    // After `delay` seconds, a cell still without floor gets a carpet (not under a
    // purple box or a harp).
    void spreadCarpet(float delay);

    int getRow() const { return info.row; }
    int getCol() const { return info.col; }
    pro::IntVec2 getPos() const { return {info.row, info.col}; }
    bool exists() const { return info.exists; }

    CellInfo info;
    Board* board = nullptr;         // set while the cell is on its board
    Cell* holeExit = nullptr;       // portal entrance: the exit with the same number
    Cell* holeEntrance = nullptr;   // portal exit: the entrance with the same number
    bool isSource = false;          // creates new elements (computed by setEnabled)
    CandySource* source = nullptr;  // owned by the play layer
    // Lock counters; a counter blocks at 1 or more. Chains block matching; tied,
    // chains and curtains block falling; ice, tied, chains and curtains block
    // swapping; curtains count apart as well.
    int matchLocks = 0;
    int fallLocks = 0;
    int swapLocks = 0;
    int curtainLocks = 0;
    int border = 0;  // Direction8 bits of the missing neighbours
    pro::List<engine::Node*> nodes;
    // Which diagonal side the refill tries first; flipped after every refill.
    bool diagonalParity = true;
    float targetScore = 0.0f;  // scratch of the candle's target search

private:
    // The decision of setEnabled for an enabled, existing cell.
    bool computeIsSource() const;
    Cell* neighbor(int dRow, int dCol) const;
};
