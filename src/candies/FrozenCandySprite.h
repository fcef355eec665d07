// The ice block: an overlay of `level` layers over a cell's candy. While it is on
// the cell the candy cannot be swapped (the cell's swapLocks rise by `level`); a
// hit on the candy breaks one layer of ice instead, and the last layer leaves the
// candy free. The block falls with its candy.
#pragma once

#include "candies/TopCandySprite.h"

class FrozenCandySprite : public TopCandySprite {
public:
    static FrozenCandySprite* create();

    bool isMovable() const override { return true; }
    bool isBottomCoverable() const override { return true; }
    // Every hit that reaches the block breaks one layer, whatever its reason; the
    // last layer goes through the common pipeline and leaves the cell.
    void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                 CandyColor color) override;
    using CandySprite::destroy;
    void onAttach() override;
    void onDetach() override;

protected:
    ENGINE_ALLOW_CREATE;
    FrozenCandySprite() = default;
};
