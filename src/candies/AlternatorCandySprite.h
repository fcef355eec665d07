// The alternator: a candy-layer element that closes and opens at every turn start
// and can only be broken while it is open (or by a lawnmower). `level` is 1 while
// closed and 0 while open.
#pragma once

#include "candies/CandySprite.h"

class AlternatorCandySprite : public CandySprite {
public:
    static AlternatorCandySprite* create();

    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // A closed one shows the last frame of "close".
    void updateImage() override;
    // Open (or any lawnmower hit): explodes; closed: the hit is absorbed (-1).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Every new turn: a closed alternator opens, an open one closes.
    void updateState();
    // Every turn start: updateState().
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::NewTurnStart) return false;
        updateState();
        return true;
    }

    bool isClosed() const { return kind.level == 1; }

protected:
    ENGINE_ALLOW_CREATE;
    AlternatorCandySprite() = default;
};
