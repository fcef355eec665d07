// The pretzel tie: an overlay of `level` loops round a cell's candy. While it is
// on the cell the candy can neither fall nor be swapped (fallLocks and swapLocks
// rise by `level`); every hit that reaches the tie undoes one loop, and the last
// loop leaves the candy free. A tie is not reached by a match beside it.
#pragma once

#include "candies/TopCandySprite.h"

class TiedCandySprite : public TopCandySprite {
public:
    static TiedCandySprite* create();

    // Every hit that reaches the tie undoes one loop, whatever its reason.
    void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                 CandyColor color) override;
    using CandySprite::destroy;
    void onAttach() override;
    void onDetach() override;

protected:
    ENGINE_ALLOW_CREATE;
    TiedCandySprite() = default;
};
