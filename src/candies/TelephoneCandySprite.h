// The telephone: a candy-layer element of which one at a time rings; only the
// ringing one can be broken (a lawnmower breaks any). At every turn start the
// ringing moves on to the next telephone in board order and wraps around.
#pragma once

#include "candies/CandySprite.h"

class TelephoneCandySprite : public CandySprite {
public:
    static TelephoneCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    // A rainbow always breaks it; a match beside it only while it rings.
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // Ringing (or any lawnmower hit): explodes; silent: the hit is absorbed (-1).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Starts or stops the ringing (nothing when it already is so).
    void setActive(bool on);

    // At the first turn and at every new turn: picks the one telephone of the board
    // that rings in this turn.
    static void onNewTurn(Board* board);

    bool ringing = false;
    // Index of the ringing telephone in the board-order list of the last turn; -1
    // until a telephone has rung. Kept across levels and boards.
    static int _activeIndex;

protected:
    ENGINE_ALLOW_CREATE;
    TelephoneCandySprite() = default;
};
