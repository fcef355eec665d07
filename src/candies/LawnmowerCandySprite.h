// The lawnmower: a candy-layer element of a colour, facing one side (`extra`: 1
// up, 2 left, 4 down, 8 right). Plain candies of its colour that are matched fly
// into its tank (deliveries); `level` is the charge still needed. When charged,
// the board's quiet phase starts it: it drives to the board's edge in a straight
// lane, hitting one cell every 0.09 s, stripping overlays, floors and elements,
// and is then removed (collected for a lawnmower goal).
//
// A mower whose `extra` names no side has no lane: charged, it mows its own cell
// and is removed where it stands. A mower made with `level` 0 shows a full tank.
//
// Counters: doWork() and the run each raise the board's busyCount once and lower
// it at their end.
#pragma once

#include "candies/CandySprite.h"

namespace engine {
class LoadingBar;
}

class LawnmowerCandySprite : public CandySprite {
public:
    static LawnmowerCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // A delivery charges it by one; every other hit is absorbed. Always -1.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Shows the charge in the tank and plays "fill".
    void fill();
    // Charged and chosen by the quiet phase: "forward", then the run.
    void doWork();
    // The run down the lane, then the removal.
    void destroyClean();

    bool isCharged() const { return kind.level <= 0; }
    // On a quiet board a charged mower does its work (the board asks until one has).
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::Quiet || !isCharged()) return false;
        doWork();
        return true;
    }
    // The side it faces, or 0 when `extra` names none of the four sides.
    int getFacing() const;

    // Seconds per cell of the run.
    static constexpr float kStepTime = 0.09f;
    // Seconds between the hits on one layered obstacle in the lane.
    static constexpr float kLayerHitGap = 0.03f;

    int capacity = 0;                     // charge needed when new
    int pending = 0;                      // candies flying to the mower right now
    engine::LoadingBar* water = nullptr;  // the tank's water: body child "tank", its child "water"

protected:
    ENGINE_ALLOW_CREATE;
    LawnmowerCandySprite() = default;
};
