// Trains: a locomotive (TrainCandySprite) pulls a line of wagons along the rail
// pieces of the board and stops in a station (StationCandySprite). Tickets give
// the locomotive steps to drive; every step moves each car one cell in 0.4 s, and
// a candy standing in the locomotive's way reappears behind the last car. When the
// last car has entered the station, the wagons vanish and the locomotive flies to
// the goal bar.
//
// Ownership: the cars are ordinary board elements (pool-owned); `prev`, `next`
// and the locomotive's `wagons` only point at them. `carried` points at elements
// of the candy layer that are on their way behind the train.
//
// Counters: the board's busyCount is held from startMoving() to stopMoving(), so
// the turn waits for the whole drive; each step meets in notifyMoveDone() through
// pendingMoves.
//
// Rails: the cell's rail piece (`road`, with the belt piece values) links the two
// neighbours that BoardInfo::getNextConveyerPos / getPrevConveyerPos give; trains
// use both directions. Level-design faults the game does not check, and what the
// train does there: a rail that leads off the grid, to a missing cell or into a
// cell without a rail piece (and without a station) stops the train at the last
// cell it can reach, as a blocked rail does: the ticket stays, busyCount goes
// back. A rail ring without a station is driven round for as long as tickets
// last. Wagons linked to no locomotive stand where they are for good: nothing
// drives them and nothing breaks them.
#pragma once

#include <array>
#include <string>

#include "candies/CandySprite.h"
#include "support/List.h"

class TrainCandySprite;

// Turn animations by index (0 is the empty name), built once at start.
extern const std::array<std::string, 17> gTrainTurnNames;
extern const std::array<std::string, 17> gWagonTurnNames;

// One car of a train; a wagon when it is not a TrainCandySprite.
class WagonCandySprite : public CandySprite {
public:
    static WagonCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // Blasts leave cars alone; gravity too (base isMovable).
    bool isExplodable() const override { return false; }

    // ---- the step of one car (the locomotive calls them in order)
    // A car that has not arrived takes the cell of the car in front as its next cell.
    virtual void onBeforeMove();
    // Plays the turn, leaves the cell, glides to moveTo in 0.4 s, then onAfterMove.
    virtual void doMove();
    // Enters moveTo, or the station there; then tells the locomotive.
    virtual void onAfterMove();
    // The car disappears into the station on moveTo.
    virtual void onArrive();

    // Links this car behind `ahead` and, along the rail, every wagon behind it.
    void initLinkWith(WagonCandySprite* ahead);
    // The standing animation of the heading towards moveTo (a fresh timeline).
    void setCurrentDirection();
    // The index of the turn animation of the step to moveTo; stores the heading
    // and sets midTurn when the step runs from one curve piece into another.
    int getStringForRotatingaction();

    // The locomotive at the head of this car's train (itself for a locomotive);
    // null for a wagon linked to no locomotive.
    TrainCandySprite* getLocomotive();
    // The rail piece of a cell (0 off the grid or without rail).
    int railAt(const pro::IntVec2& pos) const;
    pro::IntVec2 getPos() const { return {row, col}; }

    WagonCandySprite* prev = nullptr;  // the car in front (null for a locomotive)
    WagonCandySprite* next = nullptr;  // the car behind (null for the last car)
    pro::IntVec2 moveTo = pro::IntVec2::MINUS_ONE;
    bool arrived = false;    // the car is in the station
    int heading = 0;         // direction bits; diagonals in curves (3, 6, 9, 12)
    bool midTurn = false;    // this step runs from one curve piece into another
    float baseSpeed = 1.0f;  // the timeline speed at set-up

protected:
    ENGINE_ALLOW_CREATE;
    WagonCandySprite() = default;

    // The car's layout document and its turn and standing animation names.
    const char* layoutFile() const;
    const std::string& turnName(int index) const;
    std::string standingName(int heading) const;
    // Plays a named animation once when the timeline knows it.
    bool playOnce(const std::string& name);
    // Helper of doMove: the turn animation(s) of this step.
    void playTurn();
    // The last car puts the first carried element on the cell it is leaving.
    void dropCarried();
};

class TrainCandySprite : public WagonCandySprite {
public:
    static TrainCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // Chooses the first cell to drive to and links the wagons behind.
    void onEnterBoard(Board* board) override;
    // The locomotive's next cell comes from resetPos, not from a car in front.
    void onBeforeMove() override {}

    // initial: the side without a wagon ahead, link the wagons; otherwise the rail
    // neighbour that is not the cell it came from.
    void resetPos(bool initial);
    // Starts driving (raises busyCount); true when the train moves.
    bool startMoving();
    // On a quiet board a locomotive with a ticket sets off; true when it did.
    bool onTurnHook(TurnHook hook) override {
        return hook == TurnHook::Quiet && !prev && tickets > 0 && startMoving();
    }
    // One step of the whole train; false (and stopMoving) without a ticket or with
    // an immovable element ahead.
    bool move();
    // Gives busyCount back and puts the smoke out.
    void stopMoving();
    // A car finished its step; when all have, the train drives on or stops.
    void notifyMoveDone();
    // A ticket has reached the locomotive: one more step.
    void addTicket() { ++tickets; }

    // The last car of the train (the locomotive without wagons).
    WagonCandySprite* getLastCar();

    pro::List<WagonCandySprite*> wagons;  // nearest first, not owning
    int tickets = 0;
    pro::IntVec2 prevPos = pro::IntVec2::MINUS_ONE;
    pro::List<CandySprite*> carried;  // run over, waiting to go behind the last car
    int pendingMoves = 0;

protected:
    ENGINE_ALLOW_CREATE;
    TrainCandySprite() = default;

private:
    // An element on moveTo that stops the train: not movable and not a station.
    bool isBlockedAhead() const;
    // The train leaves the board at the station; the locomotive flies to the goal.
    void finishInStation();
    bool moving_ = false;  // busyCount is held
};

// The station a train drives into; shows the opening towards its rail.
class StationCandySprite : public CandySprite {
public:
    static StationCandySprite* create();
    bool isExplodable() const override { return false; }
    void onEnterBoard(Board* board) override;

protected:
    ENGINE_ALLOW_CREATE;
    StationCandySprite() = default;
};
