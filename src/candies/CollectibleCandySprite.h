// Single-cell goal elements whose `level` counts hits or stages: books (one
// collected book per hit), paper and bear boxes, cups, chandelier drops (brought
// down, never broken), extra moves, tickets (they fly to a train), and the two goal
// tokens that exist only as collected copies: music notes and marks.
//
// Owned like every element by SpawnManager's pools.
#pragma once

#include "candies/CandySprite.h"

class BookCandySprite : public CandySprite {
public:
    static BookCandySprite* create();

    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // "normal" with one book left, else "go%d" (7 - books left); the body at 0.8.
    void updateImage() override;
    // With two books or more one collected book leaves and the pile shrinks (-1);
    // the last book goes itself (0.13 s).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    BookCandySprite() = default;
};

// Types 15 (paper box) and 16 (bear box); `level` counts layers.
class PaperboxCandySprite : public CandySprite {
public:
    static PaperboxCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    bool withBear = false;  // a bear box: the bear shows once the box is open

protected:
    ENGINE_ALLOW_CREATE;
    PaperboxCandySprite() = default;
};

// `level` counts stages (at most 3): cream, mark, cup.
class CupCandySprite : public CandySprite {
public:
    static CupCandySprite* create();

    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    // Hides the mark below three stages and the cream below two.
    void updateImage() override;
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    CupCandySprite() = default;
};

// A chandelier drop: it falls like a candy and is collected at a drop-out cell.
class DropCandySprite : public CandySprite {
public:
    static DropCandySprite* create();

    bool isExplodable() const override { return false; }
    bool isMovable() const override { return true; }
    // The three glints "a", "b", "c" run their own looping timelines.
    void updateImage() override;

protected:
    ENGINE_ALLOW_CREATE;
    DropCandySprite() = default;
};

// `level` extra moves, added when it lands on the moves counter.
class ExtraMoveCandySprite : public CandySprite {
public:
    static ExtraMoveCandySprite* create();

    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    ExtraMoveCandySprite() = default;
};

// A ticket gives one step to a train; without a train it breaks like any element.
//
// Counters: the ticket's flight raises the play layer's lockCount until it lands.
class TicketCandySprite : public CandySprite {
public:
    static TicketCandySprite* create();

    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // How the ticket knows the trains (the train family sets both): whether an
    // element is a locomotive (a train with no carriage linked in front), and what a
    // train does with a ticket that reached it. Unset, no element is a locomotive.
    static bool (*isLocomotive)(const CandySprite* e);
    static void (*giveTicket)(CandySprite* train);

    static constexpr float kFlight = 0.8f;  // seconds
    static constexpr float kShrink = 0.3f;  // scale factor reached on arrival

protected:
    ENGINE_ALLOW_CREATE;
    TicketCandySprite() = default;
};

// A music note: only ever a collected copy (a harp's play), counting for its goal.
class MusicCandySprite : public CandySprite {
public:
    static MusicCandySprite* create();

protected:
    ENGINE_ALLOW_CREATE;
    MusicCandySprite() = default;
};

// A mark: only ever a collected copy (a marked candy's), counting for its goal.
class MarkCandySprite : public CandySprite {
public:
    static MarkCandySprite* create();

protected:
    ENGINE_ALLOW_CREATE;
    MarkCandySprite() = default;
};
