// CandyPath: where an element goes during one refill, shuffle or transport, as a
// short list of steps (wait, appear, slide, enter a portal, leave a portal).
//
// The refill works out a whole fall before anything moves: every pass that pulls
// an element one cell further appends a step here, and consecutive steps of the
// same kind merge (two slides down become one longer slide), so however many passes
// pulled it, an element ends up with a handful of steps. When the refill is
// complete the element turns its path into one sequence of actions (makeAction)
// and clears it.
//
// A path is a value owned by its element (CandySprite::path). Its buffer grows by
// 8 steps at a time and never shrinks; clear() keeps it for the next fall.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Types.h"
#include "support/Grid.h"
#include "support/List.h"

namespace engine {
class FiniteTimeAction;
}
class Board;

class CandyPath {
public:
    // Seconds per cell of a straight slide when elements fall.
    static constexpr float kUnitTime = 0.13f;
    // A diagonal slide takes this much longer than a straight one of the same length.
    static constexpr float kDiagonalFactor = 1.3f;

    enum class StepKind : uint16_t { Delay = 0, Spawn = 1, Move = 2, HoleIn = 3, HoleOut = 4 };

    // One recorded step. Which fields mean something depends on the kind:
    //   Delay:   seconds.
    //   Spawn:   nothing; the next slide starts hidden and fades the element in.
    //   Move:    direction (bits 1 up, 2 left, 4 down, 8 right; two bits for a
    //            diagonal), length in cells, lean (-1, 0, +1: a slight tilt while
    //            sliding diagonally).
    //   HoleIn:  direction (the entrance cell's gravity), row and column of the
    //            portal entrance the element leaves the board through.
    //   HoleOut: direction (the exit cell's gravity), row and column of the exit.
    struct Step {
        StepKind kind = StepKind::Delay;
        uint16_t direction = 0;
        uint16_t length = 0;
        int16_t lean = 0;
        int16_t row = 0;
        int16_t col = 0;
        float seconds = 0.0f;
    };

    // ---- recording (each add merges with the last step where the kinds allow;
    // the rules are beside append() in the source)
    void addDelay(float seconds);
    void addSpawn();
    // A slide by (dRow, dCol) cells: direction bits from the signs, length |dRow|,
    // else |dCol| (a diagonal moves as many rows as columns). (0, 0) adds nothing.
    void addMove(int dRow, int dCol, int lean);
    // Into the portal entrance at (row, col); `dir` is the entrance cell's gravity.
    void addHoleIn(int row, int col, pro::Direction dir);
    // Out of the portal exit at (row, col); `dir` is the exit cell's gravity.
    void addHoleOut(int row, int col, pro::Direction dir);
    // Appends every step of `other` in order, merging as the adds do.
    void addPath(const CandyPath& other);
    // Replaces the other path's steps by an exact copy of these.
    void copyTo(CandyPath& other) const;
    // No steps; the buffer stays allocated.
    void clear() { steps_.clear(); }

    // ---- measures
    // Cells: 0.5 per portal step, the length of each slide, and each delay as the
    // cells a slide covers meanwhile (seconds / 0.13).
    float getMoveLength() const;
    // Seconds the path takes to play with the refill's unit: 0.065 per portal
    // step, 0.13 x sqrt(length) per slide (x 1.3 when diagonal), the seconds of
    // each delay. The refill compares these to pick the sooner of two diagonal
    // candidates.
    float getTimeLength() const;
    // True when some hole-in step names the entrance at (row, col): an element is
    // never taken through the same portal twice in one refill.
    bool containsHoleIn(int row, int col) const;

    int count() const { return steps_.count(); }
    bool empty() const { return steps_.empty(); }
    const Step& getStep(int i) const { return steps_[i]; }
    const pro::List<Step>& getSteps() const { return steps_; }

    // True when the direction bits are not exactly one of 1, 2, 4, 8.
    static bool isDiagonal(uint16_t direction);

    // ---- animation
    // Appends one action per step to `actions` (a spawn step adds none of its own:
    // it makes the next slide fade the element in; a delay of 0 s adds none either). `cellSize` is the play
    // layer's cell in design points, `unit` the seconds of a one-cell straight slide (0.13 for the refill;
    // transports pass their own). The actions are autoreleased; the caller runs them as one sequence.
    void makeAction(std::vector<engine::FiniteTimeAction*>& actions, const engine::Size& cellSize,
                    float unit) const;
    // The same with the cell size of the board's play layer (the default 75 x 75 points when the
    // board has no layer).
    void makeAction(std::vector<engine::FiniteTimeAction*>& actions, const Board* board, float unit) const;

private:
    void append(const Step& step);

    pro::List<Step> steps_;
};
