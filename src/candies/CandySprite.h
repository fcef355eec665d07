// The base of every element that stands on a board cell: plain and special
// candies, obstacles, floor layers, overlays, curtains. An element is a scene-graph
// node that carries its kind, knows its board and cell, shows its picture or
// animation ("body"), answers the rule queries of the board mechanics and runs the
// common destroy pipeline: overlays first, the element's own reaction
// (destroyByFunction), score label, hits on neighbours and floor, goal accounting
// with the flight of collected elements to the goal bar, and the return of the node
// to the element pool.
//
// Ownership: elements are created only by SpawnManager and belong to its pools;
// while shown, the play layer's scene graph holds them too. The board's layers
// only point at them. An element never deletes itself: onDestroy hands it back.
//
// Counters: hits raise and lower `pendingDestroys`; a goal flight raises the
// board's flyingCount until it lands. Every delay is in seconds of game time and
// runs as an action on the element, so it stops when the element leaves the scene.
//
// Definitions: CandySprite.cpp (kind, image, queries, layers, movement, borders)
// and CandyDestroy.cpp (the destroy pipeline, goal flights, bonus coins).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/CandyPath.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "level/CandyKind.h"
#include "level/CandyTypes.h"
#include "support/Grid.h"

namespace engine {
class Timeline;
}

class BlockAreaCandySprite;
class Board;
class Cell;

// The board's turn hooks that ask element families to act (board/BoardTurn.cpp):
// the quiet board, the turn's first phase before it starts, and its start.
enum class TurnHook : int32_t { Quiet, BeforeNewTurn, NewTurnStart };

// Life state of an element on its board.
enum class ElementState : int32_t {
    Off = 0,         // new or pooled
    Appearing = 1,   // just created by a conversion; Idle again 0.3 s later
    Idle = 2,        // on its cell, at rest
    Lifted = 3,      // off its cell and moving
    Destroying = 4,  // the destroy pipeline runs, or a delayed destroy waits
};

// One hit of the destroy pipeline, for the calls that leave most of it at its
// defaults: destroy({.uid = uid, .reason = ExplosionReason::Line, .score = 30}).
struct DestroyArgs {
    int uid = 0;                                       // the explosion's id (CandyList uids)
    ExplosionReason reason = ExplosionReason::Match;   // what hits the element
    int score = 0;                                     // points shown (0: none)
    bool flag = false;                                 // on to destroyByFunction and the floor layer
    ExplosionReason reason2 = ExplosionReason::Match;  // what set the hit off (neighbour and overlay hits)
    CandyColor color = CandyColor::None;               // the colour of what set it off
};

class CandySprite : public engine::Node {
public:
    // A bare element (base answers to every query); families have their own create().
    static CandySprite* create();
    ~CandySprite() override;

    // ---- virtual operations, in the order of the families' tables

    // Copies the kind, keeps the board, resets every field and rebuilds the image.
    virtual bool initWithKind(const CandyKind& kind, Board* board);
    // Rows x columns the element covers; one cell for most.
    virtual pro::IntVec2 getCandySize() const;
    virtual bool isExplodable() const;
    // Special candies that go off on their own when hit or tapped.
    virtual bool isSinglyExplodable() const;
    virtual bool isMatchable() const;
    virtual bool isMovable() const;
    virtual bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const;
    // Its destruction hits the four neighbours.
    virtual bool isEffectiveToNeighbors() const;
    // A conveyer belt may carry it.
    virtual bool isConveyable() const;
    virtual bool isLinearBlockable() const;
    // It protects the cell's floor layer from its own destruction.
    virtual bool isBottomCoverable() const;
    // The destroy pipeline. `score` is the number of points shown (0: none); `flag`
    // goes on unchanged to destroyByFunction and to the floor layer.
    virtual void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                         CandyColor color);
    // Destroy by gliding into `target` (candies merging into a new special).
    virtual void destroy(int uid, ExplosionReason reason, int score, bool flag, const pro::IntVec2& target);
    // destroy() after `delay` seconds; marks the element Destroying meanwhile.
    virtual void destroyDelay(float delay, int uid, ExplosionReason reason, int score, bool flag,
                              ExplosionReason reason2, CandyColor color);
    // The same two from one DestroyArgs; they call the virtual ones, so a family's
    // own override cannot reach the base pipeline through them.
    void destroy(const DestroyArgs& hit) {
        destroy(hit.uid, hit.reason, hit.score, hit.flag, hit.reason2, hit.color);
    }
    void destroyDelay(float delay, const DestroyArgs& hit) {
        destroyDelay(delay, hit.uid, hit.reason, hit.score, hit.flag, hit.reason2, hit.color);
    }
    virtual void onEnterBoard(Board* board);
    virtual void onExitBoard();
    // Recomputes the border of bordered elements (carpets, bubbles); with
    // `neighbours`, the same-type neighbours redraw theirs too.
    virtual void refresh(bool neighbours);
    // Builds or updates `body` from the kind.
    virtual void updateImage();
    // The element's own reaction to a hit: seconds before it disappears, or a
    // negative value when the hit was absorbed and the element stays.
    virtual float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                    ExplosionReason reason2, CandyColor color);
    virtual void onAfterDestroy();
    // The element's part in a turn hook; true when it acted. The board asks the
    // families in the order the game runs them, each family's elements in board
    // order; the base takes no part.
    virtual bool onTurnHook(TurnHook hook);
    // The landing bounce.
    virtual void onEndMove();
    // Called when an overlay is put on a cell or taken off it (overlays, curtains and
    // block areas answer; the base does nothing).
    virtual void onAttach();
    virtual void onDetach();

    // ---- board and layers

    // The board's cell at (row, col); null off board or off the grid.
    Cell* getCell() const;
    // Stores the position, enters the element's layer and makes it Idle.
    void putOnBoard(int row, int col);
    // Leaves the layer without being destroyed; the element is Lifted.
    void putOffBoard();
    // Leaves the layer as a destroyed element (nothing for a detached copy); also
    // frees the slot on a board that has been disabled since it was placed.
    void removeFromBoard();
    // removeFromBoard and onDestroy at once: no animation, no neighbour hits.
    void destroyImmediately(bool lost, bool acquired);
    // End of life: goal accounting, the flight of a collected element, and the
    // return to the pool.
    void onDestroy(bool lost, bool acquired);

    // ---- steps of the destroy pipeline
    void destroyLatter(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                       CandyColor color, float delay);
    void destroyOthers(int uid, ExplosionReason reason, bool flag);
    void destroyNeighbors(int uid, ExplosionReason reason, CandyColor color);
    // Hits the cell's outermost overlay; true when an overlay took the hit.
    bool destroyTop(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                    CandyColor color);
    void destroyBottom(int uid, ExplosionReason reason, bool flag);
    bool hasTop() const;
    // Its own answer, or else the outermost overlay's.
    bool queryExplodableByNeighbor(ExplosionReason reason, CandyColor color) const;
    // The bookkeeping of a hit that did not remove the element.
    void processDelayedDestroy();
    // A board element (not a special) that the level accepts as one of its goals.
    bool needsTargetAction() const;

    // ---- movement
    // Moves the element's candy slot (and an ice block riding on it) to the new cell.
    void reserveMoveTo(int row, int col);
    // A new element from a source: wait `delay`, appear, slide into the cell.
    void addNextMovePos(int row, int col, float delay);
    // One slide into the cell; `extra` is the slide's lean.
    void addNextMovePos(int row, int col, bool flag, int extra);
    // Through a portal from the entrance the element stands on to the exit; false
    // when already there or already taken through this entrance in this refill.
    bool addNextMovePos(int row, int col, pro::Direction outDir, pro::Direction inDir);
    // Turns the path into actions (Lifted until it lands) and clears it.
    void startMoving();
    // Seconds the pending path takes.
    float getMoveLength() const;

    // ---- borders of connected areas
    // One bit per neighbour that is missing or of another type (255 off board).
    int calcBorder() const;

    // Plays a named animation of the element's timeline; `done` runs at its end, or
    // at once when there is no such animation.
    void playAnim(const std::string& name, bool loop, const std::function<void()>& done);
    // The coin reward animation of bonus time.
    void showBonusCoinEffect();
    static int getBottomGrassFlag() { return 0; }

    // The element's layer group by type.
    bool isCandyLayer() const { return isCandyLayerType(kind.type); }
    bool isBottomLayer() const;
    bool isTopLayer() const;
    // Being destroyed: the pipeline has started or a delayed destroy waits.
    bool isDestroying() const { return destroying || state == ElementState::Destroying; }
    // Its end of life has run (onDestroy): it is flying to the goal bar or back in
    // its pool, and no board slot may name it any more. Cleared by initWithKind.
    bool isLifeOver() const { return lifeOver_; }

    // ---- fields (declaration order of the element record)
    CandyKind kind;
    engine::Node* body = nullptr;               // child "body": sprite, border sprite or layout root
    engine::RefPtr<engine::Timeline> timeline;  // the layout's timeline, running on body
    std::string imageName;                      // resource name of the current image
    ElementState state = ElementState::Off;
    Board* board = nullptr;
    int row = -1;
    int col = -1;
    bool detached = false;     // a display copy: no board slot, no goal accounting
    bool skipNextHit = false;  // the next single hit is ignored (also the "reserved" mark)
    CandyPath path;            // moves recorded for the next fall
    int pendingDestroys = 0;   // delayed destroys scheduled and not yet run
    bool destroying = false;   // the pipeline has started; further hits are ignored
    CandyFunction function = CandyFunction::None;  // the blast a combined special performs
    CandySprite* carriedTop = nullptr;             // an ice block riding along in this move

protected:
    ENGINE_ALLOW_CREATE;
    CandySprite();
    bool init() override;

    // Divisor of the body's scale: artwork is drawn for a cell of this many points.
    float imageDivisor = 90.0f;

private:
    // Steps 1..5 of the pipeline for a hit that reached the element itself.
    void destroySelf(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                     CandyColor color);
    // Flies a collected element to the goal icon of `targetIndex` (or, for -1, to
    // the moves counter, or with `area` into that block area); false when the screen
    // has no such destination, in which case nothing has changed.
    bool flyToTarget(int targetIndex, BlockAreaCandySprite* area = nullptr);
    // The end of a fall: the carried overlay goes back to its layer, the element is
    // Idle and bounces 0.05 s later.
    void arrive();
    // The body at the element's origin, scaled from artwork cells to board cells.
    void setBodyScale();
    // The start animation of a freshly loaded layout body.
    void playStartAnimation();
    // The cell size of the board's play layer (the default cell off board).
    engine::Size getBoardCellSize() const;
    // The play layer's element scale (1 off board).
    float getLayerScale() const;

    // Set when the element went back to its pool, so that a second end of life
    // cannot hand the same node out twice; cleared by initWithKind.
    bool returned_ = false;
    bool lifeOver_ = false;
    // The board onExitBoard took the element off. A disabled board keeps its slots
    // (and hands their elements back when it is destroyed), while the element forgets
    // its `board`; an element whose destroy was under way, or that a late blast hits,
    // must still free its slot at its end of life, or the slot would name it once it
    // is back in its pool. Null while on a board, and cleared by initWithKind.
    Board* exitedBoard_ = nullptr;
};
