// The plain candy of one of the seven colours: it matches, moves, hits its
// neighbours when it breaks, and bursts into its colour's shards. Marked candies,
// keys, time bombs and balloons build on its reaction.
//
// Owned like every element by SpawnManager's pools.
#pragma once

#include "candies/CandySprite.h"

class ColorCandySprite : public CandySprite {
public:
    static ColorCandySprite* create();

    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    bool isEffectiveToNeighbors() const override { return true; }
    // Sound, the burst (a colour ring under the candy when a rainbow hits it) and a
    // quick shrink; 0.13 s until the candy leaves.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Sends a plain or marked candy into the tank of a lawnmower of its colour that
    // still needs charge (LawnmowerFeed.cpp); false when none takes it.
    bool feedLawnmower(int uid, bool countsForGoal);

protected:
    ENGINE_ALLOW_CREATE;
    ColorCandySprite() = default;
    // The shards and the shrink of a candy that does not fly to the goal bar.
    void showBurst();
};
