// The goal elements that cover 2 x 2 cells: the table with its dishes, the locked
// door and the umbrella. Each stands in four candy-layer slots: the master on the
// top-left cell holds the picture and all the state; the three parts (slaves, same
// type, level 0, no picture) pass their hits on to it. When the master goes, its
// three parts leave with it.
//
// Ownership: like every element, in SpawnManager's pools. `master` is a plain
// pointer set by the board when it places the four cells; the parts never outlive
// their master on the board, since the master removes them when it is destroyed.
//
// Definitions: BigCandySprite.cpp (master and parts, the table), DoorCandySprite.cpp
// (locks and key delivery), UmbrellaCandySprite.cpp (colours and the board-wide blast).
#pragma once

#include <array>

#include "candies/CandySprite.h"

class KeyCandySprite;

class BigCandySprite : public CandySprite {
public:
    bool initWithKind(const CandyKind& kind, Board* board) override;
    pro::IntVec2 getCandySize() const override { return {2, 2}; }
    bool isBottomCoverable() const override { return true; }
    // The master takes its three parts off the board with it.
    void onAfterDestroy() override;

    virtual bool isMaster() const { return master == this; }
    virtual BigCandySprite* getMaster() const { return master; }
    virtual void setMaster(BigCandySprite* m) { master = m; }

    // Places a 2 x 2 element as the board does at set-up: the anchor on (row, col) is
    // its own master, and every other cell of its size on the grid and free gets a
    // part (level 0) naming it. Returns the anchor, null when it cannot be made.
    static CandySprite* placeOnBoard(Board* board, int row, int col, const CandyKind& kind);

    BigCandySprite* master = nullptr;

protected:
    BigCandySprite() = default;
    // A part hands the hit to its master (as a hit of the master itself) and stays.
    void forwardToMaster(int uid, ExplosionReason reason, bool flag, ExplosionReason reason2,
                         CandyColor color);
};

// A table laden with dishes (`level`: dishes left, 1..8). A wave of neighbouring
// matches takes at most one dish; the last dish breaks the table.
class TableCandySprite : public BigCandySprite {
public:
    static TableCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    // One dish falls off (-1), or the table breaks with its last dish (the length
    // of "explode").
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    int lastUid = -1;  // the wave that took the last dish

protected:
    ENGINE_ALLOW_CREATE;
    TableCandySprite() = default;
    // The falling copy of dish `n`, shown in the play layer where the dish was.
    void dropDish(int n);
};

// A door with locks (`level`: locks left, 1..5), opened by keys that fly to it.
// No neighbour hits it; a part ignores every hit.
class DoorCandySprite : public BigCandySprite {
public:
    static DoorCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // A delivered key opens one lock (-1), the last one opens the door (the length
    // of "unlock" + 0.1 s); every other hit is ignored.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Sends the key to the door with the fewest locks left among those still waiting
    // for keys; false when no door waits (nothing flies).
    static bool deliverKey(CandySprite* key, int uid);

    std::array<engine::Node*, 5> lockNodes{};  // body children "lock1".."lock5"
    int pendingKeys = 0;                       // keys flying to this door

protected:
    ENGINE_ALLOW_CREATE;
    DoorCandySprite() = default;
};

// An umbrella that collects colours (`level` names the set, see the .cpp): each
// neighbouring match of a colour it still needs fills one piece; when every piece
// is filled it opens and blasts the whole board.
//
// Counters: the last colour raises the board's busyCount until the blast's sound
// plays (1.33 s after the shake ends). The blast runs on the play layer, since the
// umbrella leaves the board as its shake ends.
class UmbrellaCandySprite : public BigCandySprite {
public:
    static UmbrellaCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // The colours an umbrella of that level needs (index by CandyColor).
    static std::array<bool, 8> neededColors(int level);

    int needed = 0;                         // colours still to collect
    std::array<bool, 8> needColor{};        // by CandyColor
    std::array<engine::Node*, 8> pieces{};  // "root"/"piece_0".."piece_7"

    // Seconds from the blast's start to the first hits; each cell of distance from
    // the umbrella's cell (straight-line, in cells) adds kBlastStep.
    static constexpr float kBlastDelay = 1.3333334f;
    static constexpr float kBlastStep = 0.06f;

protected:
    ENGINE_ALLOW_CREATE;
    UmbrellaCandySprite() = default;
    // The board-wide blast from the umbrella's cell (uid of the last colour's wave);
    // lowers the busyCount the last colour raised, 1.33 s later.
    static void blast(Board* b, int row, int col, const engine::Vec2& at, int uid, bool flag);
};
