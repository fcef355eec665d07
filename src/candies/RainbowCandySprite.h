// The rainbow: a special without a colour of its own. Set off, it sends a beam to
// every candy of one colour and destroys them all at the same moment; combined
// with another special it first turns every candy of that colour into a special
// of that kind, which then go off one after another; combined with another
// rainbow it clears the whole board.
//
// Only its own swap, a booster, a lawnmower and bonus time set a rainbow off;
// lines, bombs, beams and neighbours leave it standing.
//
// Owned like every element by SpawnManager's pools. Beams and the centre effect
// belong to the play layer's effect layer; the board's busyCount stays raised
// while the centre effect turns.
#pragma once

#include "candies/CandySprite.h"

class RainbowCandySprite : public CandySprite {
public:
    // Seconds between two beams leaving the rainbow.
    static constexpr float kBeamStep = 0.12f;
    // Seconds from the start of a double rainbow to the hit on its own cell.
    static constexpr float kBigRainbowDelay = 1.9166666f;

    static RainbowCandySprite* create();

    // The base set-up; no target colour yet.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isMatchable() const override { return true; }
    bool isMovable() const override { return true; }
    // -1 (the rainbow stays) for any reason but its own swap, a booster, a
    // lawnmower and bonus time; otherwise the blast its function selects.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Beams from (row, col) to every living candy of `color` (None: the board's most
    // common colour). With function 0 the targets are destroyed together
    // 1.12 + 0.12 n seconds from now (n targets); with a conversion function they
    // first become specials of that kind. `source`, when given, is hidden at once.
    // Returns (n - 1) x 0.12 + 1.2.
    static float destroyRainbow(int row, int col, Board* board, CandyFunction function, CandyColor color,
                                int uid, ExplosionReason reason, bool countsForGoal, bool grassFlag,
                                CandySprite* source);
    // Two rainbows: every living explodable candy is hit 1.9166666 + 0.06 d seconds
    // from now, d its distance in cells. Returns 1.9166666.
    static float destroyBigRainbow(int row, int col, Board* board, int uid, ExplosionReason reason,
                                   bool countsForGoal, bool grassFlag);
    // The colour a rainbow clears when none was given: the most common colour of the
    // living matchable candies, or at random one of the two most common when the
    // second has more than seven candies.
    static CandyColor chooseColor(const Board* board);

    // The colour to clear; written by the combination with a plain candy.
    CandyColor targetColor = CandyColor::None;

protected:
    ENGINE_ALLOW_CREATE;
    RainbowCandySprite() = default;
};
