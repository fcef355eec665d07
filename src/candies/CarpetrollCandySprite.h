// The carpet roll: a candy-layer element that falls like a candy and is broken by
// a blast or a match beside it; it then unrolls carpet over its whole row, from
// its own cell outwards to both ends, one cell further every 0.06 s.
#pragma once

#include "candies/CandySprite.h"

class CarpetrollCandySprite : public CandySprite {
public:
    static CarpetrollCandySprite* create();

    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    // Unrolls the carpet; the roll itself leaves after 0.3 s.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Lays carpet on (row, col) after 0.3 s and on the cells left and right of it
    // 0.06 s later per step; returns the roll's own delay (seconds).
    static float destroySpread(int row, int col, Board* board, int uid, ExplosionReason reason, bool flag1,
                               bool flag2);

protected:
    ENGINE_ALLOW_CREATE;
    CarpetrollCandySprite() = default;
};
