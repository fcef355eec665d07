// The candies that match like a plain candy and carry something more: the marked
// candy (a mark for the goal bar), the key (it flies to a door), the time bomb (it
// counts the moves down and fails the level at 0) and the balloon (it climbs one
// cell every turn and escapes at the top).
//
// Owned like every element by SpawnManager's pools.
//
// Definitions: ColorFamilyCandySprite.cpp (marked candy, key, time bomb) and
// BalloonCandySprite.cpp (the climb).
#pragma once

#include "candies/ColorCandySprite.h"

namespace engine {
class Label;
}

class MarkedCandySprite : public ColorCandySprite {
public:
    static MarkedCandySprite* create();

    // Shows the gem of its colour under the mark.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    // Sends its mark to the goal bar (when the level collects marks), then breaks
    // as a plain candy.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // The landing bounce, with the mark's own "bounce".
    void onEndMove() override;

protected:
    ENGINE_ALLOW_CREATE;
    MarkedCandySprite() = default;
};

class KeyCandySprite : public ColorCandySprite {
public:
    static KeyCandySprite* create();

    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Sends a key to the door that needs it most (nothing when no door waits).
    void destroyKey(int uid);

protected:
    ENGINE_ALLOW_CREATE;
    KeyCandySprite() = default;
};

// `level` is the number of moves left before it goes off.
class TimebombCandySprite : public ColorCandySprite {
public:
    static TimebombCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // Plays "explode" and leaves when it ends; no plain-candy burst.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // One move less (turn start); true while moves remain.
    bool updateTime();
    // Before every turn: updateTime(); true when it ticked.
    bool onTurnHook(TurnHook hook) override { return hook == TurnHook::BeforeNewTurn && updateTime(); }
    // "step", then the count; at 0 "alarm" loops and the level is failed.
    void updateText();
    // Gives the bomb `moves` moves again (a failed level continued).
    void revive(int moves);

    engine::Label* timeLabel = nullptr;  // body child "root"/"time"

protected:
    ENGINE_ALLOW_CREATE;
    TimebombCandySprite() = default;
};

// Counters: a climb raises the board's busyCount until the balloon has arrived.
class BalloonCandySprite : public ColorCandySprite {
public:
    static BalloonCandySprite* create();

    // Changes places with the element above it (by the cell's gravity, through a
    // portal too); at the top of the board it bursts and is lost.
    void climbUp();
    // Every turn start: climbUp().
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::NewTurnStart) return false;
        climbUp();
        return true;
    }

    // Seconds of a climb to the next cell, and the unit of a climb through a portal.
    static constexpr float kClimbTime = 0.12f;
    static constexpr float kPortalUnit = 0.24f;

protected:
    ENGINE_ALLOW_CREATE;
    BalloonCandySprite() = default;
};
