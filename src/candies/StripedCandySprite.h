// The striped candies: a horizontal one clears its whole row and a vertical one
// its whole column when it goes off. The clearing is a timed wave: two rockets
// leave the candy in opposite directions, each cell they pass is hit 0.06 s after
// the one before, and the candies in the two parallel lines are pushed aside and
// spring back. The two classes are twins, the vertical one turned by 90 degrees.
//
// The line routines (destroyHorizontally, destroyVertically) use only their
// arguments, so fireworks, minibombs, bomb lines and the cross of two striped
// candies start lines from any cell with them.
//
// Owned like every element by SpawnManager's pools. The effects of a line belong
// to the play layer's effect layer and go back to their pools when they end.
#pragma once

#include "candies/CandySprite.h"

class HorizontalCandySprite : public CandySprite {
public:
    // Seconds from the start of a row line to the hit on the first cell beside it
    // minus one step; the striped candy itself leaves after this long.
    static constexpr float kLineDelay = 0.36666667f;
    // Seconds between the hits on two neighbouring cells of a line.
    static constexpr float kLineStep = 0.06f;

    static HorizontalCandySprite* create();

    // The layout image, showing the gem of its own colour.
    void updateImage() override;

    bool isSinglyExplodable() const override { return true; }
    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    // The blast its function selects: its row, the cross of two striped candies,
    // or the bands of a bomb combination; nothing when absorbed by a partner.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Clears row `row` on both sides of column `col`: every usable cell k columns
    // away is hit kLineDelay + k x kLineStep seconds from now. Returns kLineDelay.
    static float destroyHorizontally(int row, int col, Board* board, int uid, ExplosionReason reason,
                                     bool countsForGoal, bool grassFlag);

protected:
    ENGINE_ALLOW_CREATE;
    HorizontalCandySprite() = default;
};

class VerticalCandySprite : public CandySprite {
public:
    // The column line's counterpart of HorizontalCandySprite::kLineDelay.
    static constexpr float kLineDelay = 0.39285713f;

    static VerticalCandySprite* create();

    // The layout image, showing the gem of its own colour.
    void updateImage() override;

    bool isSinglyExplodable() const override { return true; }
    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Clears column `col` above and below row `row`: the cell k rows away is hit
    // kLineDelay + k x 0.06 seconds from now. Returns kLineDelay.
    static float destroyVertically(int row, int col, Board* board, int uid, ExplosionReason reason,
                                   bool countsForGoal, bool grassFlag);

protected:
    ENGINE_ALLOW_CREATE;
    VerticalCandySprite() = default;
};
