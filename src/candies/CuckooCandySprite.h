// The cuckoo clock: a candy-layer element that a hit opens; it can only be broken
// while open (or by a lawnmower). `level` is 0 closed, 2 just opened (this turn),
// 1 open; a clock opened in turn T stays open through turn T + 1 and closes when
// turn T + 2 starts.
#pragma once

#include "candies/CandySprite.h"

class CuckooCandySprite : public CandySprite {
public:
    static CuckooCandySprite* create();

    // Always starts closed, whatever the level file says.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // Open (or any lawnmower hit): explodes; closed: opens and absorbs the hit (-1).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Every new turn: just opened -> open, open -> closed.
    void updateState();
    // Every turn start: updateState().
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::NewTurnStart) return false;
        updateState();
        return true;
    }

    bool isOpen() const { return kind.level != 0; }

protected:
    ENGINE_ALLOW_CREATE;
    CuckooCandySprite() = default;
};
