// The bomb and the minibomb: specials that blast an area around their cell. Each
// has its own blast and a doubled one for two of them swapped together; the bomb
// class also owns the bomb lines, the three-wide row and column bands of a bomb
// combined with a striped candy or a minibomb, which the striped candies call too.
//
// Every area blast shows its explosion at the centre, hits a fixed list of cells
// after a fixed delay (the candy with a delayed destroy for 500 points, the cell
// with a delayed cell hit, both for the bomb reason whatever set the bomb off)
// and pushes the movable candies around it outwards and back.
//
// Owned like every element by SpawnManager's pools. The blast routines use only
// their arguments and may be started from any cell.
#pragma once

#include "candies/CandySprite.h"

class BombCandySprite : public CandySprite {
public:
    // Seconds from the start of each blast to its first ring of hits, which is
    // also the delay the blast returns.
    static constexpr float kBombDelay = 0.625f;
    static constexpr float kBigBombDelay = 0.5f;
    static constexpr float kBombLineDelay = 1.3f;

    static BombCandySprite* create();

    // The layout image, showing the gem of its own colour.
    void updateImage() override;

    bool isSinglyExplodable() const override { return true; }
    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    // The blast its function selects (own, doubled, bomb lines, none when absorbed).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // The 5 x 5 square without its corners: the eight neighbours at 0.625 s, the
    // ring around them at 0.685 s. Returns 0.625.
    static float destroyBomb(int row, int col, Board* board, int uid, ExplosionReason reason,
                             bool countsForGoal, bool grassFlag);
    // Two bombs: the 7 x 7 square without the corners beyond a distance of 3.2
    // cells, in three rings at 0.5, 0.56 and 0.62 s. Returns 0.5.
    static float destroyBigBomb(int row, int col, Board* board, int uid, ExplosionReason reason,
                                bool countsForGoal, bool grassFlag);
    // Rows row - 1 .. row + 1 as lines 0.6 s from now, then the columns col - 1 ..
    // col + 1 0.4 s later; the board's flyingCount stays raised until the columns
    // have started. Returns 1.3.
    static float destroyBombLinearH(int row, int col, Board* board, int uid, ExplosionReason reason,
                                    bool countsForGoal, bool grassFlag);
    // The same with the columns first.
    static float destroyBombLinearV(int row, int col, Board* board, int uid, ExplosionReason reason,
                                    bool countsForGoal, bool grassFlag);
    // The bomb lines a BombLineH or BombLineV function asks for (any special with
    // such a function fires them); -1 and nothing for any other function.
    static float destroyBombLines(CandyFunction function, int row, int col, Board* board, int uid,
                                  ExplosionReason reason, bool countsForGoal, bool grassFlag);

protected:
    ENGINE_ALLOW_CREATE;
    BombCandySprite() = default;
};

class MinibombCandySprite : public CandySprite {
public:
    static constexpr float kMinibombDelay = 0.25f;
    static constexpr float kBigMinibombDelay = 0.625f;

    static MinibombCandySprite* create();

    // The layout image, showing the gem of its own colour.
    void updateImage() override;

    bool isSinglyExplodable() const override { return true; }
    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // A plus of five cells: the four sides at 0.25 s. Returns 0.25.
    static float destroyMinibomb(int row, int col, Board* board, int uid, ExplosionReason reason,
                                 bool countsForGoal, bool grassFlag);
    // Two minibombs: the diamond of radius 2 (13 cells) at 0.625 s, no shock wave.
    // Returns 0.625.
    static float destroyBigMinibomb(int row, int col, Board* board, int uid, ExplosionReason reason,
                                    bool countsForGoal, bool grassFlag);

protected:
    ENGINE_ALLOW_CREATE;
    MinibombCandySprite() = default;
};
