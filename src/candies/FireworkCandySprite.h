// The firework: a candy of its own colour (8) that matches with other fireworks.
// A firework in a shaped group is given a line function by the group's shape and
// then fires its row, its column or both with the striped candies' lines; without
// such a function it simply bursts, and hits its four neighbours like a plain
// candy.
//
// Owned like every element by SpawnManager's pools.
#pragma once

#include "candies/CandySprite.h"

class FireworkCandySprite : public CandySprite {
public:
    // Seconds a burst firework takes when it does not fly to the goal bar.
    static constexpr float kBurstDelay = 0.3f;

    static FireworkCandySprite* create();

    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    bool isEffectiveToNeighbors() const override { return true; }
    // Its row (Horizontal), its column (Vertical), both (Cross), or a burst:
    // 0.13 s when it counts for a goal and flies there, else 0.3 s.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    FireworkCandySprite() = default;
};
