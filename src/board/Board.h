// One playing field of a level: the 9 x 12 grid of cells built from the level's
// board definition, the elements standing on the cells in their layers, and the
// rules that run on them — refill, swaps and matches, explosions.
//
// Ownership: the play layer (MatchGameLayer) creates, enables and deletes its
// boards. A board owns its cells and its queue of groups waiting to explode; it
// does not own its elements, which belong to the scene graph while shown and go
// back to the element pools when the board is deleted. The board never owns the
// play layer either. What the board and its elements ask of the play layer is
// board/BoardServices.h; the state of the turn they share is the level's
// (level/TurnState.h).
//
// The class is one header with a section per topic; each topic has its own source:
//   grid and cells       Board.cpp        (cells, layers, queries, board set-up)
//   refill               BoardRefill.cpp  (gravity, sources, diagonal supply)
//   swap and match       BoardSwap.cpp    (swap judgement, shapes, animations)
//   explosions           BoardExplode.cpp (explosion step, cascades, conversions)
//   hints and reshuffle  BoardHints.cpp   (move search, hint pulse, reshuffle)
//   boosters             BoardBoosters.cpp (start items, spoon, continues, tutorial moves)
//   blocked cells        BoardBlocked.cpp (hidden cells, curtain and block-area lookup)
//   turn                 BoardTurn.cpp    (turn hooks: belts, changers, each family's turn start)
//
// Coordinates: a position is (row, column), row 0 at the top; off-grid positions
// hold nothing and every lookup there gives null.
#pragma once

#include <functional>
#include <memory>

#include "board/MatchGrid.h"
#include "engine/Types.h"
#include "level/BoardInfo.h"
#include "level/CandyKind.h"
#include "level/CandyTypes.h"
#include "support/Grid.h"
#include "support/List.h"

class BlockAreaCandySprite;
class CandyList;
class CandySource;
class CandySprite;
class Cell;
class Level;
class BoardServices;

class Board {
public:
    using ConveyerCycle = BoardInfo::ConveyerCycle;
    using ConveyerList = BoardInfo::ConveyerList;
    using CellPredicate = std::function<bool(Cell*)>;
    using CandyPredicate = std::function<bool(Cell*, CandySprite*)>;
    using CandyFilter = std::function<bool(CandySprite*)>;

    // ---- grid and cells

    // A copy of the board definition; layers empty, no level, layer or next board.
    explicit Board(const BoardInfo& info);
    // Deletes the cells and the queued groups; every element still in a layer, in
    // the curtain or the block-area list goes back to its pool.
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Builds the cells, links the portals, draws the background pieces and places
    // the initial elements through the play layer, which must be set first. False
    // (and nothing built) without a level or a play layer.
    [[nodiscard]] bool initWithLevel(Level* level);
    // One board per board layout of the level, appended to `out` (owned by the
    // caller), each served by `services`, linked to the next where `link` is 1 and
    // built; false when a board cannot be built (those made so far stay in `out`).
    [[nodiscard]] static bool buildBoards(Level* level, BoardServices* services, pro::List<Board*>& out);
    // Deletes the boards and the candy sources of the enabled one; both lists end empty.
    static void deleteBoards(pro::List<Board*>& boards, pro::List<CandySource*>& sources);
    // Enabling enters cells and elements on the board, makes the candy sources of
    // its source cells (appended to `sources`, owned by the caller) and unlocks the
    // board; disabling takes them off, deletes the sources and leaves the board
    // locked (busyCount raised).
    void enable(bool enable, pro::List<CandySource*>& sources);

    // The cell object at a grid position (existing or not), null off the grid.
    Cell* getCell(int row, int col) const { return isOnGrid(row, col) ? cells[row][col] : nullptr; }
    Cell* getCell(const pro::IntVec2& pos) const { return getCell(pos.row, pos.col); }
    // The first cell (rows 0..8, then columns 0..11) the predicate accepts, or null.
    Cell* getCell(const CellPredicate& pred) const;
    // Appends every accepted cell (with `unique`, cells already listed are skipped);
    // returns how many were appended.
    int getCells(const CellPredicate& pred, pro::List<Cell*>& list, bool unique) const;
    // Appends the candy-layer element of every existing cell the predicate accepts.
    int getCandies(const CandyPredicate& pred, pro::List<CandySprite*>& list, bool unique) const;
    // The same, skipping elements that are being destroyed.
    int getAliveCandies(const CandyPredicate& pred, pro::List<CandySprite*>& list, bool unique) const;
    // Appends cell and living candy of every accepted existing cell to the lists
    // that are given; returns the count.
    int getAliveCellsAndCandies(const CandyPredicate& pred, pro::List<Cell*>* cellList,
                                pro::List<CandySprite*>* candyList) const;

    // The neighbour in `dir`, null off the grid; with respectWalls a wall between
    // the two cells gives null for the four sides (diagonals ignore walls).
    Cell* getNeighborCell(const pro::IntVec2& pos, pro::Direction8 dir, bool respectWalls) const;
    Cell* getNeighborCell(const Cell* cell, pro::Direction8 dir, bool respectWalls) const;
    // Neighbours in directions 1 << i for i < n (4: sides, 8: sides then diagonals)
    // that are not listed yet and that pred(neighbour, its candy) accepts.
    int getNeighborCells(const Cell* cell, const CandyPredicate& pred, pro::List<Cell*>& list,
                         bool respectWalls, int n) const;
    int getNeighborCells(const pro::List<Cell*>& cells, const CandyPredicate& pred, pro::List<Cell*>& list,
                         bool respectWalls, int n) const;
    // Candy-layer elements of the four existing side neighbours of the element's
    // cell, not listed yet, that pred accepts.
    int getNeighborCandies(const CandySprite* candy, const CandyPredicate& pred,
                           pro::List<CandySprite*>& list, bool respectWalls) const;
    int getNeighborCandies(const pro::List<CandySprite*>& candies, const CandyPredicate& pred,
                           pro::List<CandySprite*>& list, bool respectWalls) const;
    // Writes pos moved one step in `dir` (unchanged for anything but a side) and
    // returns true when `dir` is a side and the result is on the grid.
    bool getNeighborPos(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* out) const;

    // Layer slots; null off the grid.
    CandySprite* getCandy(int row, int col) const { return isOnGrid(row, col) ? candies[row][col] : nullptr; }
    CandySprite* getCandy(const pro::IntVec2& pos) const { return getCandy(pos.row, pos.col); }
    CandySprite* getGroundCandy(int row, int col) const {
        return isOnGrid(row, col) ? grounds[row][col] : nullptr;
    }
    CandySprite* getBottomCandy(int row, int col) const {
        return isOnGrid(row, col) ? bottoms[row][col] : nullptr;
    }
    // Writing a slot off the grid does nothing. The candy layer's elements are
    // placed here (a swap only exchanges two of them), which is where the board
    // notes that it holds lamps.
    void setCandy(int row, int col, CandySprite* candy);
    void setGroundCandy(int row, int col, CandySprite* candy);
    void setBottomCandy(int row, int col, CandySprite* candy);
    // The overlay stack of a cell, bottom first; off the grid a shared empty list.
    pro::List<CandySprite*>& getTopCandies(int row, int col);
    const pro::List<CandySprite*>& getTopCandies(int row, int col) const;
    // The first overlay of that type on the cell, or null.
    CandySprite* getTopCandy(int row, int col, CandyType type) const;
    // Appends to the cell's overlay stack (ignored off the grid).
    void addTopCandy(int row, int col, CandySprite* candy);

    // The play layer's position of a (fractional) cell position, and the same in
    // world coordinates.
    engine::Vec2 getCellPos(float row, float col) const;
    engine::Vec2 getCellWorldPos(const pro::IntVec2& pos) const;

    // True when every candy-layer element is Appearing or Idle (nothing falls,
    // nothing is being destroyed).
    bool checkQuiet() const;

    // The board's layout as the level file gives it (a copy): cells, initial
    // elements, extent, belts, link to the next board.
    BoardInfo info;
    Level* level = nullptr;
    BoardServices* layer = nullptr;                        // set by the play layer
    Board* nextBoard = nullptr;                            // played after this one when `link` is 1
    Cell* cells[kBoardRows][kBoardCols] = {};              // owned; one per position
    CandySprite* candies[kBoardRows][kBoardCols] = {};     // candy layer (types 1..43)
    CandySprite* grounds[kBoardRows][kBoardCols] = {};     // ground layer (44), at the top-left cell
    CandySprite* bottoms[kBoardRows][kBoardCols] = {};     // floor layer (45..47)
    pro::List<CandySprite*> tops[kBoardRows][kBoardCols];  // overlay stack (48..50)
    pro::List<CandySprite*> curtains;                      // curtains add and remove themselves
    pro::List<CandySprite*> blockAreas;                    // block areas add and remove themselves
    pro::List<CandySprite*> blockedCandies;                // elements hidden by block areas
    bool active = false;                                   // the play layer has the board enabled
    // Running board animations (swaps, shuffles, element animations); while above 0
    // the layer takes no touch and the turn does not advance.
    int busyCount = 0;
    // Goal pieces and blasts in flight; the game-end test waits for them.
    int flyingCount = 0;
    int preTurnPhase = 0;  // phase counter of the turn's pre-turn hooks
    // World position of the latest special combination, and of the last destroyed element.
    engine::Vec2 lastBlastPos;

    // ---- refill

    // One refill; true when any element was moved or created.
    bool dropCandies();
    // The element that will fill the empty cell, its path already extended and its
    // board position already moved; null when nothing can fill it now.
    CandySprite* getCanFillCandy(int row, int col, bool straightOnly);
    // Moves (row, col) one step upstream by the cell's gravity and returns that
    // cell (null off the grid or for a gravity other than 1, 2, 4, 8); `walled`
    // tells whether a wall separates the two existing cells.
    Cell* getPrevDropCell(int& row, int& col, bool& walled) const;
    // The element the straight supply brings (pulled unless dryRun); `blocked`
    // tells whether the straight way is shut for good.
    CandySprite* queryStraightDrop(int row, int col, bool& blocked, bool dryRun);
    // The diagonal upstream cell on one side, or null off the grid.
    Cell* getDiagonalDropCell(int row, int col, bool firstSide, bool& walled) const;
    // The element the diagonal supply brings (pulled unless dryRun); the direction
    // argument is not used.
    CandySprite* queryDiagonalDrop(int row, int col, pro::Direction dir, bool firstSide, bool dryRun);
    // The element that would fill the cell, found without changing anything (rising balloons).
    CandySprite* getClimbCandy(int row, int col, bool& diagonal, bool& viaHole, bool& isSource,
                               const CandyFilter& filter);
    // Appends the cells where falling elements come to rest, row by row.
    void getLowestCells(pro::List<Cell*>& out) const;

    // ---- swap and match

    // Examines the candy at pos as the centre of a group; see BoardSwap.cpp. With a
    // list the members are appended and the result is the list's member count;
    // without, the size of the shape or 0. `info` (may be null) receives a MatchInfo.
    int canBeBroken(pro::IntVec2 pos, CandyList* list, bool reserve, int* info);
    // The same without list, reservation or info; 0 off the board, for a missing
    // cell and for a chained cell.
    int canBeBroken(int row, int col);
    // Judges moving the candy at pos one step in dir (a tap when dir is None):
    // -1 not allowed, 0 allowed but nothing breaks, 10 a pair of specials, else a
    // size of what breaks. With createLists the groups are queued in pendingLists.
    int canSwapCandies(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* target, bool createLists,
                       bool byUser, int* info);
    // Exchanges two candy-layer slots and the moved elements' row and column.
    void swapCandiesInternal(const pro::IntVec2& a, const pro::IntVec2& b);
    void swapCandiesInternal(CandySprite* a, CandySprite* b);
    // Performs and shows an accepted swap; raises busyCount until the moving candy
    // arrives, then calls done.
    void playSwapAnimation(CandySprite* candy, const pro::IntVec2& target, const std::function<void()>& done);
    // Shows a refused swap (the board does not change); raises busyCount until the
    // candy is back, then calls done.
    void playNoSwapAnimation(CandySprite* candy, const pro::IntVec2& target,
                             const std::function<void()>& done);
    // Queues a one-member group for a tapped special and calls done.
    void registerSingleSelection(CandySprite* candy, const std::function<void()>& done);
    // Clears the reserved mark (skipNextHit) of the candy in every cell.
    Board* clearCandiesReserved();
    // Hides the hint; with `all` the hint candies are forgotten too.
    void clearHints(bool all);

    pro::List<CandyList*> pendingLists;   // groups waiting to explode, owned
    pro::List<CandySprite*> hintCandies;  // the candies of the hint on show
    bool hintsShown = false;

    // ---- explosions

    // One explosion step; true when at least one group exploded.
    bool explodeCandies();
    // Explodes one group; the caller deletes it.
    void explodeCandyList(CandyList& group);
    // Resolves a two-member group as a combination of two specials; false when the
    // pair has no combination rule.
    bool explodeSpecialCandies(CandyList& group, int score);
    // Gives each firework of a shaped group its line blast and makes the group plain.
    void processFireworks(CandyList& group);
    // Explodes one member of a group.
    void explodeCandy(CandySprite* candy, int uid, ExplosionReason reason, ConvertType convert,
                      CandySprite* special, int score, bool bottomGrass);
    // Replaces the candy at pos by a new element of the conversion type and returns
    // it; null when the type is not 1..7 (the old candy is removed all the same).
    CandySprite* convertCandy(const pro::IntVec2& pos, ConvertType type, int score, bool noEffect);
    // Scores every cell for the cascade search and ranks them; returns 108. The
    // answer is kept with the grid it was found on (board/MatchGrid.h) and copied
    // out again while the board reads the same.
    int getExplosionPossibilities(int* scores, int* ranks);

    // ---- hints and reshuffle (BoardHints.cpp)

    // Scores every move (five per cell: swap right, swap down, tap, swap left, swap
    // up; index (row x 12 + col) x 5 + k) and ranks them, best first; returns 540.
    // The answer is kept with a snapshot of all the search reads: each cell's
    // walls and locks, its candy with kind, state, reserved mark and what it says
    // to isMovable, isMatchable and isSinglyExplodable. While the board matches the
    // snapshot (an idle board asked every frame), the kept answer is copied out.
    int getSwapPossibilities(int* scores, int* ranks);
    // Drops the kept answer: the next search scores every move again (tests).
    void forgetMoveSearch();
    // Fills hintCandies with the best move (or the tutorial's); false when the
    // board is quiet and no move exists. True without looking while not quiet.
    bool checkAndGetHints();
    // Fills hintCandies from the tutorial step of this turn; true when it added any.
    bool checkTutorialHint();
    // Pulses the hint candies three times (1.2 s); nothing while a pulse runs.
    void showHints();
    // Shows the no-moves effect and reshuffles the movable candies in two stages
    // of 1 s each, raising busyCount until done runs. With fewer than two candies
    // to shuffle the level fails (unless a booster is at work) and done runs at once.
    void shakeCandies(bool flag, const std::function<void()>& done);
    void shakeCandiesFormer(const std::function<void()>& done);
    void shakeCandiesLatter(const std::function<void()>& done);

    // ---- boosters, start items and tutorial moves (BoardBoosters.cpp)

    // Spends and places the start items chosen for the level as specials, one
    // every 0.5 s; done runs when the last spawn effect ends (at once when nothing
    // is placed). True when items are being placed.
    bool applyStartItems(const std::function<void()>& done);
    // Places one special of a start-item type during play (a continue's gift),
    // never on a candy a colour goal still needs; raises busyCount meanwhile.
    void applyStartItem(BoosterType type);
    // Applies an in-game booster (the spoon smashes `target` 0.5 s after its
    // hammer starts; done runs when the hammer ends). Always true.
    bool useBooster(BoosterType type, CandySprite* target, CandySprite* target2, std::function<void()> done);
    // Play goes on after a continue: time bombs at 0 get five moves again.
    void onFailedContinue();
    // Holds the player to the tutorial's move: a move the step does not show gets
    // result 0 and its queued groups are dropped.
    void checkTutorial(int& result, CandySprite* a, CandySprite* b);

    // ---- turn (BoardTurn.cpp): the hooks the play layer's frame loop calls

    // Right after a player move: the pre-turn phases start over, reserved marks go.
    void onAfterUserAction();
    // Every frame the board did nothing else: drops on exits leave the board, and
    // when every lamp is lit all lamps are collected. True when a drop left.
    bool onUpdate();
    // The board is quiet: purple boxes emit, the first charged lawnmower runs,
    // trains with tickets start. True when an element started acting.
    bool onQuiet();
    // One pre-turn phase per call (0: time bombs and belts, 1: colour changers);
    // true once all are done. Belts and changers raise busyCount while they move.
    bool onBeforeNewTurn();
    // The turn start of every family, in a fixed order.
    void onNewTurnStart();
    // When play begins (after the start items).
    void onFirstTurnStart();
    // Before the play layer moves on to the next board.
    void onBeforeChange();
    // True when at least one of the level's element goals counts here and none of
    // them has an element left on this board.
    bool hasNoTarget() const;

    // ---- blocked cells (BoardBlocked.cpp)

    // Hides (true) or restores (false) everything on one cell: while hidden, the
    // elements are in no layer, so no rule of the board reaches them.
    void setBlocked(int row, int col, bool blocked);
    // Hides or restores one element (nothing for null).
    void setBlockedCandy(int row, int col, CandySprite* e, bool blocked);
    // The curtain whose cell (its top-left cell) is (row, col), or null.
    CandySprite* getCurtainCandy(int row, int col) const;
    // The first block area, in the order they entered, that still wants the kind.
    BlockAreaCandySprite* getAcceptableBlockArea(const CandyKind& kind) const;
    // Links every padlock with the chain over its cell (once, after set-up).
    void linkPadlocksWithChains();

private:
    // ---- grid and cells (Board.cpp)
    void linkPortalsAndBorders();
    void addBackgroundPieces();
    void addWallPieces(int row, int col);
    void placeInitialElements();
    void placeInitialCandy(int row, int col);
    void returnElementsToPool();
    // ---- turn (BoardTurn.cpp)
    // A belt moves only when everything on it can ride.
    bool canRideConveyer(const ConveyerCycle& cycle) const;
    void moveConveyers();
    // One element one belt piece on: 0.4 s to a neighbour, or 0.2 s out past the
    // exit and 0.2 s in from before the entrance when the belt wraps.
    void rideConveyer(CandySprite* e, const pro::IntVec2& from, const pro::IntVec2& to);
    void applyColorChangers();
    void growBubbles();
    void raiseBalloons();
    bool holdsGoalElement(CandyType type) const;
    bool hasDropExit() const;
    // ---- hints and reshuffle (BoardHints.cpp)
    void scoreMoves(int* scores);
    // canSwapCandies; with a grid read from this board (only for a judgement
    // without lists, info or player) the groups are sized on the grid.
    int judgeSwap(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* target, bool createLists,
                  bool byUser, int* info, MatchGrid* grid);
    // The move search's last answer and the board as it saw it.
    struct MoveSearchCache;
    struct MoveSearchCacheDeleter {
        void operator()(MoveSearchCache* cache) const;
    };
    std::unique_ptr<MoveSearchCache, MoveSearchCacheDeleter> moveSearch_;
    // The explosion step's last scores and ranks and the grid they were found on.
    struct ExplosionSearch {
        MatchGrid grid;
        int scores[kBoardRows * kBoardCols] = {};
        int ranks[kBoardRows * kBoardCols] = {};
        bool valid = false;
    };
    ExplosionSearch explosionSearch_;
    // The cells built as drop exits, in board order (onUpdate collects drops there).
    pro::List<pro::IntVec2> dropExits_;
    // A lamp was placed in the candy layer at some time (setCandy); until then
    // onUpdate has no lamps to look for.
    bool lampsPlaced_ = false;
    bool built_ = false;
};
