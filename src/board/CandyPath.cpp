#include "board/CandyPath.h"

#include <cmath>
#include <cstdlib>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"

namespace {

// A portal step plays in half a unit of time and counts as half a cell.
constexpr float kHoleTime = CandyPath::kUnitTime * 0.5f;
constexpr float kHoleCells = 0.5f;
// Entering a portal shrinks the element to this; leaving it grows it back.
constexpr float kHoleShrink = 0.8f;
constexpr float kHoleGrow = 1.25f;
// Degrees of tilt per unit of lean while sliding diagonally.
constexpr float kLeanDegrees = 6.0f;

// Row and column signs of a move's direction bits (diagonals combine two).
pro::IntVec2 directionSigns(uint16_t bits) {
    pro::IntVec2 s;
    if (bits & 1) s.row -= 1;
    if (bits & 4) s.row += 1;
    if (bits & 2) s.col -= 1;
    if (bits & 8) s.col += 1;
    return s;
}

// A displacement in cells (rows grow downward) as design points (y grows upward).
engine::Vec2 toScreen(float dRow, float dCol, const engine::Size& cell) {
    return {dCol * cell.width, -dRow * cell.height};
}

}  // namespace

// Merge rules: a step of the same kind as the last one is folded into it. Delays
// add their seconds; slides in the same direction add their lengths (the earlier
// slide's lean stays); a repeated spawn or portal step is dropped. Slides in
// different directions stay separate steps.
void CandyPath::append(const Step& step) {
    if (!steps_.empty()) {
        Step& last = steps_.last();
        if (last.kind == step.kind) {
            switch (step.kind) {
                case StepKind::Delay:
                    last.seconds += step.seconds;
                    return;
                case StepKind::Move:
                    if (last.direction == step.direction) {
                        last.length = static_cast<uint16_t>(last.length + step.length);
                        return;
                    }
                    break;
                case StepKind::Spawn:
                case StepKind::HoleIn:
                case StepKind::HoleOut:
                    return;
            }
        }
    }
    steps_.add(step);
}

void CandyPath::addDelay(float seconds) {
    Step s;
    s.kind = StepKind::Delay;
    s.seconds = seconds;
    append(s);
}

void CandyPath::addSpawn() {
    Step s;
    s.kind = StepKind::Spawn;
    append(s);
}

void CandyPath::addMove(int dRow, int dCol, int lean) {
    if (dRow == 0 && dCol == 0) return;
    uint16_t bits = 0;
    if (dRow < 0) bits |= 1;
    if (dRow > 0) bits |= 4;
    if (dCol < 0) bits |= 2;
    if (dCol > 0) bits |= 8;
    Step s;
    s.kind = StepKind::Move;
    s.direction = bits;
    s.length = static_cast<uint16_t>(dRow != 0 ? std::abs(dRow) : std::abs(dCol));
    s.lean = static_cast<int16_t>(lean);
    append(s);
}

void CandyPath::addHoleIn(int row, int col, pro::Direction dir) {
    Step s;
    s.kind = StepKind::HoleIn;
    s.direction = static_cast<uint16_t>(pro::toBits(dir));
    s.row = static_cast<int16_t>(row);
    s.col = static_cast<int16_t>(col);
    append(s);
}

void CandyPath::addHoleOut(int row, int col, pro::Direction dir) {
    Step s;
    s.kind = StepKind::HoleOut;
    s.direction = static_cast<uint16_t>(pro::toBits(dir));
    s.row = static_cast<int16_t>(row);
    s.col = static_cast<int16_t>(col);
    append(s);
}

void CandyPath::addPath(const CandyPath& other) {
    if (&other == this) {
        // Appending to ourselves: walk a copy, as the steps grow while we go.
        const CandyPath copy = other;  // NOLINT(performance-unnecessary-copy-initialization)
        addPath(copy);
        return;
    }
    for (const Step& s : other.steps_) append(s);
}

void CandyPath::copyTo(CandyPath& other) const {
    if (&other == this) return;
    other.steps_.clear();
    for (const Step& s : steps_) other.steps_.add(s);
}

bool CandyPath::isDiagonal(uint16_t direction) {
    return direction != 1 && direction != 2 && direction != 4 && direction != 8;
}

float CandyPath::getMoveLength() const {
    float cells = 0.0f;
    for (const Step& s : steps_) {
        switch (s.kind) {
            case StepKind::Delay:
                cells += s.seconds / kUnitTime;
                break;
            case StepKind::Move:
                cells += static_cast<float>(s.length);
                break;
            case StepKind::HoleIn:
            case StepKind::HoleOut:
                cells += kHoleCells;
                break;
            case StepKind::Spawn:
                break;
        }
    }
    return cells;
}

float CandyPath::getTimeLength() const {
    float seconds = 0.0f;
    for (const Step& s : steps_) {
        switch (s.kind) {
            case StepKind::Delay:
                seconds += s.seconds;
                break;
            case StepKind::Move: {
                float t = kUnitTime * std::sqrt(static_cast<float>(s.length));
                if (isDiagonal(s.direction)) t *= kDiagonalFactor;
                seconds += t;
                break;
            }
            case StepKind::HoleIn:
            case StepKind::HoleOut:
                seconds += kHoleTime;
                break;
            case StepKind::Spawn:
                break;
        }
    }
    return seconds;
}

bool CandyPath::containsHoleIn(int row, int col) const {
    for (const Step& s : steps_)
        if (s.kind == StepKind::HoleIn && s.row == row && s.col == col) return true;
    return false;
}

// Portal geometry, in cell units: an element entering a portal slides half a cell
// away from the side its cell is fed from (with gravity from above: down into the
// hole) and ends on the middle of the entrance cell's far edge. Leaving, it jumps
// from that point to the middle of the exit cell's near edge (the side the exit is
// fed from) and slides half a cell into the exit cell.
void CandyPath::makeAction(std::vector<engine::FiniteTimeAction*>& actions, const engine::Size& cellSize,
                           float unit) const {
    using namespace engine;
    const float half = unit * 0.5f;
    bool spawnPending = false;
    // Where the last hole-in left the element (row, column in cells); a hole-out
    // with no hole-in before it starts from its own edge, so it does not jump.
    bool haveEdge = false;
    float edgeRow = 0.0f;
    float edgeCol = 0.0f;

    for (const Step& s : steps_) {
        switch (s.kind) {
            case StepKind::Delay:
                // A wait of nothing (the first element of a source owes no time) plays
                // the same without an action of its own.
                if (s.seconds > 0.0f) actions.push_back(DelayTime::create(s.seconds));
                break;
            case StepKind::Spawn:
                spawnPending = true;
                break;
            case StepKind::Move: {
                float duration = unit * std::sqrt(static_cast<float>(s.length));
                if (isDiagonal(s.direction)) duration *= kDiagonalFactor;
                const pro::IntVec2 sign = directionSigns(s.direction);
                const float len = static_cast<float>(s.length);
                FiniteTimeAction* move =
                    MoveBy::create(duration, toScreen(static_cast<float>(sign.row) * len,
                                                      static_cast<float>(sign.col) * len, cellSize));
                if (spawnPending) {
                    move = Spawn::create(move, Sequence::create(DelayTime::create(half), Show::create(),
                                                                FadeIn::create(half)));
                } else if (s.lean != 0) {
                    move = Spawn::create(move,
                                         RotateTo::create(unit, static_cast<float>(s.lean) * kLeanDegrees));
                }
                actions.push_back(move);
                spawnPending = false;
                break;
            }
            case StepKind::HoleIn: {
                const pro::IntVec2 from = pro::directionStep(s.direction);
                const float dRow = -0.5f * static_cast<float>(from.row);
                const float dCol = -0.5f * static_cast<float>(from.col);
                actions.push_back(Spawn::create(MoveBy::create(half, toScreen(dRow, dCol, cellSize)),
                                                FadeOut::create(half), ScaleBy::create(half, kHoleShrink)));
                haveEdge = true;
                edgeRow = static_cast<float>(s.row) + dRow;
                edgeCol = static_cast<float>(s.col) + dCol;
                break;
            }
            case StepKind::HoleOut: {
                const pro::IntVec2 from = pro::directionStep(s.direction);
                const float nearRow = static_cast<float>(s.row) + 0.5f * static_cast<float>(from.row);
                const float nearCol = static_cast<float>(s.col) + 0.5f * static_cast<float>(from.col);
                const engine::Vec2 jump =
                    haveEdge ? toScreen(nearRow - edgeRow, nearCol - edgeCol, cellSize) : engine::Vec2::ZERO;
                const engine::Vec2 in = toScreen(-0.5f * static_cast<float>(from.row),
                                                 -0.5f * static_cast<float>(from.col), cellSize);
                actions.push_back(Sequence::create(
                    MoveBy::create(0.0f, jump), Spawn::create(MoveBy::create(half, in), FadeIn::create(half),
                                                              ScaleBy::create(half, kHoleGrow))));
                haveEdge = false;
                break;
            }
        }
    }
}

void CandyPath::makeAction(std::vector<engine::FiniteTimeAction*>& actions, const Board* board,
                           float unit) const {
    const engine::Size cell = board && board->layer ? board->layer->getCellSize() : gMatchDefCellSize;
    makeAction(actions, cell, unit);
}
