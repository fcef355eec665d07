// CandySource: the supply of new elements at one source cell of a board. When the
// refill finds the source cell empty it asks for a new element; the element is
// placed one cell upstream (usually just outside the board) and slides in.
//
// New elements of one source are staggered: each one owes the time still left of
// the previous ones (`delay`, seconds), so a column that empties at once refills
// as a stream 0.13 s apart rather than as a block. The play layer counts the delay
// down every frame (update).
//
// Ownership: the play layer creates one source per source cell when it enables a
// board and deletes it when it disables the board; the cell points at it. A source
// owns nothing: board, cell, level and the element factory outlive it.
#pragma once

class Board;
class CandySprite;
class Cell;
class Level;
class SpawnManager;

class CandySource {
public:
    // Seconds added to `delay` by every new element.
    static constexpr float kSpawnInterval = 0.13f;

    CandySource() = default;
    CandySource(const CandySource&) = delete;
    CandySource& operator=(const CandySource&) = delete;

    // Stores the cell, its board and the running level, takes the element factory,
    // clears the delay and computes the spawn position. False (and the source stays
    // unusable: spawnNewCandy gives null) without a cell or a board.
    bool initWithCell(Cell* cell, Board* board, Level* level);
    // The spawn position: one step upstream of the cell by its gravity (2: the
    // column to the left, 4: the row below, 8: the column to the right, otherwise
    // the row above).
    void resetPos();
    // Time passes: the delay owed shrinks by dt seconds, down to 0.
    void update(float dt);
    // A new element of the kind the level chooses for this column, placed by the
    // play layer at the spawn position (row and column set there, no board slot);
    // startDelay receives the seconds it must wait before it starts moving, and the
    // delay grows by 0.13. Null (nothing changes) when the source is not set up,
    // the board has no play layer, the level is missing or no element of the chosen kind can be made.
    CandySprite* spawnNewCandy(float& startDelay);

    Board* board = nullptr;
    Cell* cell = nullptr;
    Level* level = nullptr;
    SpawnManager* pool = nullptr;
    int spawnRow = -1;
    int spawnCol = -1;
    float delay = 0.0f;  // seconds owed before the next new element may start moving
};
